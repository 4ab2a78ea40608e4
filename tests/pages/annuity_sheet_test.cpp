// The rows of the gift annuity calculations sheet that depend on the kind
// of annuity and on the rate table, and the narrative rows of the tax tiers,
// written to the plain-text device on the fixed-metric surface. The figures
// are set by hand (the engine is not run): only the rows, their labels and
// the steps they cite are checked here; the golden pages check the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "calc/annuity_tiers.h"
#include "calc/result_records.h"
#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/gar_table.h"
#include "output/line_writer.h"
#include "output/output_fixture.h"
#include "output/output_state.h"
#include "output/text_format.h"
#include "pages/deductions/annuity_calculations.h"
#include "pages/deductions/annuity_tier_pages.h"
#include "pages/common/chart_notes.h"

namespace {
struct SavedSettings {
  std::int16_t end_of_period, rcv;
};

class AnnuitySheet : public OutputFixture {
 protected:
  gar_table saved_gar;
  SavedSettings saved_config{};
  void SetUp() override {
    OutputFixture::SetUp();
    alloc_case_lists();
    alloc_result_records();
    set_case_defaults(0);
    std::memset(static_cast<void*>(option_work), 0, sizeof *option_work);
    saved_gar = current_gar;
    saved_config = {configuration.config_43.deferred_end_of_period, configuration.config_51.calc_rcv};
    configuration.config_43.deferred_end_of_period = 0;
    configuration.config_51.calc_rcv = 0;
    agelist->num_lives = 1;
    agelist->ages[0] = 65;
    std::strcpy(agelist->gift_date, "2/14/2024");
    totlist->irs_rate = 0.05;
    totlist->life_off = 418;
    optlist->num_options = 1;
    optlist->payments[0] = 4;
    optlist->interest[0] = optlist->eff_rate[0] = 6;
    optlist->adj_rate[0] = 0.06 * 1.0186;
    optlist->charity_frac[0] = optlist->deduct_frac[0] = 0.4;
    optlist->exp_return[0] = 20.0;
    new60list->principal[0] = 100000;
    new60list->cost_basis[0] = 100000;
    new62list->property_type[0] = 0;
  }
  void TearDown() override {
    current_gar = saved_gar;
    configuration.config_43.deferred_end_of_period = saved_config.end_of_period;
    configuration.config_51.calc_rcv = saved_config.rcv;
    OutputFixture::TearDown();
  }
  std::string sheet(std::int16_t page_id) {
    return file_text([&](std::FILE* file) {
      begin_test_output(OUTPUT_TEXT, file, surface);
      print_annuity_calculations(0, page_id);
    });
  }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(AnnuitySheet, SubStepsFollowTheKindOfAnnuity) {
  struct Row {
    char letter;
    int at_end;
    const char* present;  // the last sub-step of the value of $1
    const char* absent;
  } rows[] = {
      // Immediate, paid at the end of each quarter: [a], [b], [c].
      {'g', 1, "[c]  Adj. Value of $1 ([7a] x [7b])", "Adjustment for payment at beginning"},
      // Immediate, paid at the beginning: an adjustment [c], the value [d].
      {'g', 0, "[d]  Adj. Value of $1 (([7a] x [7b]) + [7c])", "Deferred Discount Factor"},
      // Deferred, paid at the beginning: [a] to [f], the last citing [d] and [e].
      {'d', 0, "[f]  Value of $1 Deferred ([7d] x [7e])", "Adj. Value of $1 ([7a] x [7b])"},
      // Deferred, paid at the end: [a] to [e].
      {'d', 1, "[e]  Value of $1 Deferred ([7c] x [7d])", "Adjustment for payment at beginning"},
  };
  for (const auto& row : rows) {
    optlist->optchar[0] = row.letter;
    optlist->isend[0] = static_cast<std::int16_t>(row.at_end);
    optlist->other_delay[0] = static_cast<std::int16_t>(row.at_end ? -1 : 0);
    optlist->period_add[0] = row.at_end ? 0 : 0.25;
    optlist->aux_factor[0] = 10;
    const std::string text = sheet(3);
    SCOPED_TRACE(std::string(1, row.letter) + (row.at_end ? " at end" : " at beginning"));
    EXPECT_TRUE(has(text, row.present)) << text;
    EXPECT_FALSE(has(text, row.absent)) << text;
    EXPECT_TRUE(has(text, "Exclusion Ratio ([8] / [11])")) << text;
  }
}

TEST_F(AnnuitySheet, WhatEachPageShows) {
  optlist->optchar[0] = 'g';
  optlist->isend[0] = 1;
  optlist->other_delay[0] = -1;
  // The non-charitable page: the value alone.
  const std::string nia = sheet(6);
  EXPECT_TRUE(has(nia, "Value of Life Interest ([6] x [7c])")) << nia;
  for (const char* part :
       {"CHARITABLE DEDUCTION", "Exclusion Ratio", "Bargain Sale", "California", "Deferred Annuity Rate"})
    EXPECT_FALSE(has(nia, part)) << part;
  // A gift of 2006 shows no California steps even with the setting on.
  configuration.config_51.calc_rcv = 1;
  new53list->gender[0] = 1;
  EXPECT_FALSE(has(sheet(3), "California"));
  // A commuted annuity prints its exclusion ratio to 7 decimals.
  optlist->optchar[0] = 'c';
  optlist->commute_amt[0] = 0.09;
  optlist->aux_factor[0] = 1.5;
  optlist->term_pay[0] = 10;
  const std::string commuted = sheet(3);
  const auto at = commuted.find("Exclusion Ratio");
  ASSERT_NE(at, std::string::npos) << commuted;
  const std::string line = commuted.substr(at, commuted.find('\n', at) - at);
  EXPECT_NE(line.find("0.3333333"), std::string::npos) << line;  // .6 / (20 x .06 x 1.5)
}

// Deferral of 7.5 years over bands ending at 5, 10 and 99 years.
TEST_F(AnnuitySheet, DeferredInterestFactorBandByBand) {
  optlist->optchar[0] = 'd';
  optlist->isend[0] = 1;
  optlist->recalc[0] = 1;
  optlist->orig_interest[0] = 5.3;
  option_work->deferral_years[0] = 7.5;
  std::strcpy(option_work->deferral_end_text[0], "8/14/2031");
  current_gar = gar_table{};
  current_gar.loaded = true;
  current_gar.header.bands = 3;
  current_gar.header.decimals = 1;
  current_gar.band_years = {5, 10, 99};
  current_gar.band_rates = {0.04, 0.03, 0.02};
  struct Row {
    int method;
    const char* first_band;
    const char* second_band;
  } rows[] = {
      {2, "Deferred Interest Factor for years 0-5 (1.04 ^ 5)", "Deferred Interest Factor for years 5-10 (1.03 ^ 2.5)"},
      {0, "Deferred Interest Factor for years 1-5 (1.04 ^ 5)", "Deferred Interest Factor for years 6-10 (1.03 ^ 2.5)"},
  };
  for (const auto& row : rows) {
    current_gar.header.method = static_cast<std::int16_t>(row.method);
    const std::string text = sheet(3);
    SCOPED_TRACE("method " + std::to_string(row.method));
    const auto first = text.find(row.first_band);
    const auto second = text.find(row.second_band);
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    // 1.04^5 = 1.216653 and 1.03^2.5 = 1.076696, each to 6 decimals (by hand);
    // the final row cites both and multiplies them.
    EXPECT_NE(text.find("1.216653", first), std::string::npos);
    EXPECT_NE(text.find("1.076696", second), std::string::npos);
    // The step reference at the start of a row's line.
    const auto reference = [&](std::size_t at) {
      const std::size_t line = text.rfind('\n', at) + 1;
      const std::size_t open = text.find('[', line);
      return text.substr(open, text.find(']', open) - open + 1);
    };
    const std::string final_label = "Deferred Interest Factor (" + reference(first) + " x " + reference(second) + ")";
    const auto final_row = text.find(final_label);
    ASSERT_NE(final_row, std::string::npos) << final_label << "\n" << text;
    // 1.216653 x 1.076696 = 1.309965 to 6 decimals.
    const char* expected = "1.309965";
    EXPECT_NE(text.find(expected, final_row), std::string::npos) << expected;
  }
}

TEST_F(AnnuitySheet, NarrativeRowsOfTheTiers) {
  optlist->optchar[0] = 'g';
  compute_tax_tiers([] {
    tax_tier_inputs in;
    in.property_value = 100000;
    in.payments = 1;
    in.first_year = 2024;
    in.first_year_payments = 0;
    in.annual = 6000;
    in.per_payment = 6000;
    in.charitable_factor = 0.4;
    in.exclusion_ratio = 0.667;
    return in;
  }());
  for (bool gain : {false, true}) {
    const std::string text = file_text([&](std::FILE* file) {
      begin_test_output(OUTPUT_TEXT, file, surface);
      begin_text_block(0, 5, 70, 0, 0);
      write_tax_tiers(0, 2024, gain, TIERS_TEXT_HEADED, 5, 70);
      end_text_block();
    });
    SCOPED_TRACE(gain ? "with the gain column" : "without it");
    EXPECT_EQ(has(text, "Capital"), gain) << text;
    EXPECT_TRUE(has(text, "Tax-free")) << text;
    EXPECT_TRUE(has(text, "2025 to 2038")) << text;
    EXPECT_TRUE(has(text, "2040 onward")) << text;
    EXPECT_TRUE(has(text, "4002.00")) << text;
  }
}
}  // namespace

// The notes on choosing and electing a month's IRS rate, and the gain note,
// hold texts longer than one formatter line: every word must come out.
class LongNotes : public OutputFixture {};

TEST_F(LongNotes, KeepEveryWord) {
  alloc_case_lists();
  set_case_defaults(0);
  const std::string text = file_text([&](std::FILE* file) {
    begin_test_output(OUTPUT_TEXT, file, surface);
    write_irs_rate_choice_note(5, 70);
    advance_lines(1);
  });
  std::string flat;
  for (char c : text) {
    const char d = c == '\n' || c == '\r' ? ' ' : c;
    if (!(d == ' ' && !flat.empty() && flat.back() == ' ')) flat += d;
  }
  for (const char* words : {"whichever produces the results that work best for you. If you choose",
                            "with your tax return that specifies this rate."})
    EXPECT_NE(flat.find(words), std::string::npos) << flat;
}
