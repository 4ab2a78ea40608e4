// The IRS discount rate table editor on the real Qt backend, driven with
// keys: only months after the built-in ones, the grid check of a rate, and
// the re-selection of the case's rate months when one it offers changed.
#include <string>

#include "config/discount_rates.h"
#include "setup/irs_rate_editor.h"
#include "setup_fixture.h"

namespace {

class IrsRateEditor : public SetupWindowTest {
 protected:
  void SetUp() override {
    SetupWindowTest::SetUp();
    install_builtin_irs_rates();
    irs_rate_count() = builtin_irs_months;
  }
};

TEST_F(IrsRateEditor, WithOnlyBuiltInMonthsEditAndRemoveSayTheyAreStoredPermanently) {
  then([] { shot("irs_rates_empty.png"); });
  click("Edi&t");
  click("Re&move");
  click("&Done");
  irs_rate_table_screen();
  EXPECT_TRUE(said("IRS discount rates through 6/2022 stored permanently. No new IRS discount rates to edit."));
  EXPECT_TRUE(said("IRS discount rates through 6/2022 stored permanently. No new IRS discount rates to remove."));
  EXPECT_EQ(irs_rate_count(), builtin_irs_months);
  EXPECT_EQ(changed_options[CHANGED_IRS_RATES], 0);
}

TEST_F(IrsRateEditor, ARateOffTheGridIsRefusedAndOneOnItStoredAsAFraction) {
  append_irs_rate(0.05);
  then([] {
    shot("irs_rates.png");
    focus(0);
  });
  click("Edi&t");
  then([] {
    EXPECT_EQ(title(), "Edit IRS Discount Rate");
    EXPECT_NE(prompts().find("IRS discount rate for 7/2022:"), std::string::npos) << prompts();
    shot("irs_rate_edit.png");
  });
  retype("4.5");
  press(Qt::Key_Tab);
  then([] {
    EXPECT_TRUE(said("Rate must be rounded to the nearest 2/10ths of 1 percent."));
    EXPECT_EQ(focus_entry(), 0);
  });
  retype("4.6");
  press(Qt::Key_Tab);
  click("&Done");
  click("&Done");
  irs_rate_table_screen();
  EXPECT_DOUBLE_EQ(irs_rate_table[builtin_irs_months], 0.046);
  EXPECT_EQ(changed_options[CHANGED_IRS_RATES], 1);
}

TEST_F(IrsRateEditor, RemovingAMonthTheCaseOffersReselectsItsRates) {
  struct Case {
    std::int16_t program;
    bool warned;
  };
  for (const Case& k : {Case{0, true}, Case{3, false}}) {
    irs_rate_count() = builtin_irs_months;
    append_irs_rate(0.05);
    append_irs_rate(0.052);
    totlist->prog_num = k.program;
    totlist->life_off = builtin_irs_months;      // the gift month is the last one
    totlist->lead_off = builtin_irs_months - 6;  // the lead months are older
    ui().messages.clear();
    ui().answers.clear();
    click("Re&move");
    click("&Done");
    irs_rate_table_screen();
    EXPECT_TRUE(said("Remove last IRS discount rate (5.2% for 8/2022)?")) << k.program;
    EXPECT_EQ(irs_rate_count(), builtin_irs_months + 1);
    EXPECT_EQ(said("Your IRS discount rate selection has been reset"), k.warned) << k.program;
  }
}

}  // namespace
