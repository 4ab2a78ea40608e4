// The gift annuity rate table choice on the real Qt backend, driven with
// keys: the table in use selected on opening, a listed table loaded at once,
// "Other" with its file name, and an unreadable file leaving none.
#include <filesystem>
#include <string>

#include "config/gar_list.h"
#include "config/gar_table.h"
#include "forms/lists.h"
#include "setup/rate_table_choice.h"
#include "setup_fixture.h"

namespace {

// Runs the rate table window against copies of a rate file and vlm.ini in the test's own folder.
// The configured file name and the loaded table are separate global state, and the tests check
// that the window changes them together: both set by a good choice, both emptied by a bad file. As
// the script runs only inside annuity_rate_tables_screen(), the name and table in use must be
// prepared before that call.
class RateTableChoice : public SetupWindowTest {
 protected:
  // The base set-up comes first and the files are copied into its folder afterwards. On the way
  // out the order is reversed: the table is freed before the base cleans up.
  void SetUp() override {
    SetupWindowTest::SetUp();
    for (const char* name : {"acga2024.gar", "vlm.ini"})
      std::filesystem::copy_file(std::filesystem::path(VLM_DATA_DIR) / name, dir / name);
  }
  void TearDown() override {
    free_gar_table();
    SetupWindowTest::TearDown();
  }
  static std::int16_t list_selection() { return get_list_selection(current_form, slot_at(current_form, entry(0))); }
};

TEST_F(RateTableChoice, TheTableInUseIsSelectedAndAListedOneLoadsAtOnce) {
  std::snprintf(configured_gar_name(), configured_gar_name_size, "%s", "acgacurrent.gar");
  then([] {
    EXPECT_EQ(title(), "Gift Annuity Rate Tables");
    EXPECT_EQ(list_selection(), 0);
    shot("rate_tables.png");
    focus(0);
  });
  // The test reads the same kind of file list itself to learn the row of acga2024.gar. The window
  // opens on row 0, so that many Down keys reach it; at index 3, for instance, three.
  read_gar_file_list(1, 1, 0);
  int index = 0;
  while (gar_file_names[index] != nullptr && std::string(gar_file_names[index]) != "acga2024.gar") ++index;
  // A null name ends the list, so stopping on it means the file was not listed and the key count
  // would be meaningless.
  ASSERT_NE(gar_file_names[index], nullptr);
  for (int i = 0; i < index; ++i) press(Qt::Key_Down);
  press(Qt::Key_Return);
  // Checked before Done is clicked: Enter alone stores the name and loads the table.
  then([] {
    EXPECT_STREQ(configured_gar_name(), "acga2024.gar");
    EXPECT_TRUE(current_gar.loaded);
  });
  click("&Done");
  annuity_rate_tables_screen();
  EXPECT_EQ(changed_options[CHANGED_ANNUITY_RATES], 1);
  EXPECT_FALSE(said("No gift annuity rate table selected!"));
}

TEST_F(RateTableChoice, OtherAsksForAFileAndAnUnreadableOneLeavesNoTable) {
  std::snprintf(configured_gar_name(), configured_gar_name_size, "%s", "acga2024.gar");
  read_gar_file(dir.string() + "/", "acga2024.gar");
  then([] { focus(0); });
  // "Other" is the last row, so End finds it however many tables are listed.
  press(Qt::Key_End);  // "Other"
  press(Qt::Key_Return);
  then([] {
    EXPECT_NE(prompts().find("Name of gift annuity rate table file:"), std::string::npos) << prompts();
    EXPECT_EQ(entry_text(1), "acga2024.gar");
    shot("rate_tables_other.png");
    focus(1);
  });
  // Leaving the field tries the file. When it cannot be read, the earlier table is not kept: the
  // name becomes empty and nothing is loaded.
  retype("missing.gar");
  press(Qt::Key_Tab);
  then([] {
    EXPECT_STREQ(configured_gar_name(), "");
    EXPECT_FALSE(current_gar.loaded);
  });
  click("&Done");
  annuity_rate_tables_screen();
  // Done warns about the missing table but still closes the window, and losing the table counts as
  // a change.
  EXPECT_TRUE(said("No gift annuity rate table selected!"));
  EXPECT_EQ(changed_options[CHANGED_ANNUITY_RATES], 1);
}

TEST_F(RateTableChoice, ClosingWithoutAChangeLeavesTheTableAndFlag) {
  std::snprintf(configured_gar_name(), configured_gar_name_size, "%s", "acga2024.gar");
  read_gar_file(dir.string() + "/", "acga2024.gar");
  click("&Done");
  annuity_rate_tables_screen();
  EXPECT_STREQ(configured_gar_name(), "acga2024.gar");
  EXPECT_EQ(changed_options[CHANGED_ANNUITY_RATES], 0);
}

}  // namespace
