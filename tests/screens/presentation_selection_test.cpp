// The selection of presentation pages: lists, presets, the rebuilt
// selection and the flags derived from it.
#include "screens/presentation_selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "config/config.h"
#include "output/page_table.h"
#include "screens/screen_hooks.h"

namespace {

// Fills the shared case records by hand, runs the selection code on them and checks the pages,
// narratives, texts and flags it leaves there. Most tests go the same way: set the program's
// charts and narratives, call build_selection_lists to turn them into marks, then
// rebuild_program_selection to write the marks back as chart_format, text_format and the status
// texts. The flags test writes the pages straight into the records and calls apply_page_selection
// instead. In program 0 the narratives together count as one page, number 11. The records are
// globals, so SetUp sets their defaults again before each test.
class PresentationSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    set_configuration(builtin_configuration());
    case_hooks() = CaseHooks{};
    install_page_table_hooks();
    // The lists outlive a test, so they are allocated once; set_case_defaults still has to run
    // each time, as the test before may have changed them.
    if (!case_lists_exist()) alloc_case_lists();
    set_case_defaults(0);
    // Eleven narratives in menu order, every one enabled.
    narr_entry.resize(11);
    for (int e = 0; e < 11; ++e) {
      narr_entry[e] = narr_entry_t{};
      std::snprintf(narr_entry[e].name, sizeof narr_entry[e].name, "Narrative %d", e);
      std::snprintf(narr_entry[e].abbreviation, sizeof narr_entry[e].abbreviation, "N%d", e);
      // Position and index are the same, so the narrative numbers expected below can be read as
      // indexes into narr_entry.
      narr_entry[e].menu_position = static_cast<std::int16_t>(e);
      narr_entry[e].enabled = 1;
    }
    // The built-in configuration puts the narratives first. The fixture turns that off, so a test
    // that needs the built-in order has to load the configuration again.
    config_66->narratives_first = 0;
  }
  void TearDown() override { case_hooks() = CaseHooks{}; }
  static std::vector<int> selection(int program) {
    return std::vector<int>(totlist->chart_format[program],
                            totlist->chart_format[program] + totlist->num_charts[program]);
  }
};

TEST_F(PresentationSelection, NarrativesFollowTheChartsAsOnePage) {
  totlist->prog_num = 0;
  totlist->num_charts[0] = 1;
  totlist->chart_format[0][0] = 0;
  totlist->num_text = 2;
  totlist->text_format[0] = 3;
  totlist->text_format[1] = 7;
  build_selection_lists(0);
  rebuild_program_selection(0, 0);
  // Page 11 was not in chart_format; the two chosen narratives add it, once for both. The status
  // text still names them one by one: "S " for page 0, then "N3 " and "N7 ".
  EXPECT_EQ(selection(0), (std::vector<int>{0, 11}));
  EXPECT_STREQ(totlist->str_presentation[0], "S N3 N7 ");
  EXPECT_EQ(totlist->num_text, 2);
  EXPECT_EQ(totlist->text_flag, 1);
  EXPECT_STREQ(totlist->str_narrate, "Narratives selected");
  // Before the charts when the configuration says so.
  config_66->narratives_first = 1;
  // The first rebuild left page 11 in chart_format, so this also checks that it moves to the front
  // and is not added a second time.
  build_selection_lists(0);
  rebuild_program_selection(0, 0);
  EXPECT_EQ(selection(0), (std::vector<int>{11, 0}));
  EXPECT_STREQ(totlist->str_presentation[0], "N3 N7 S ");
}

// A new configuration opens the presentation with the narratives (the cover
// page and letter among them), the charts after them.
TEST_F(PresentationSelection, ANewConfigurationPutsTheNarrativesFirst) {
  set_configuration(builtin_configuration());
  totlist->prog_num = 0;
  totlist->num_charts[0] = 2;
  totlist->chart_format[0][0] = 0;
  totlist->chart_format[0][1] = 8;
  totlist->num_text = 1;
  totlist->text_format[0] = 1;
  build_selection_lists(0);
  rebuild_program_selection(0, 0);
  EXPECT_EQ(selection(0), (std::vector<int>{11, 0, 8}));
}

TEST_F(PresentationSelection, PresetsReplaceTheWholeSelection) {
  struct Row {
    int program, style, preset;
    std::vector<int> pages, narratives;
  } rows[] = {
      {0, 0, 1, {0, 8, 9, 11}, {0, 5, 8}},
      {0, 1, 1, {0, 53, 57, 11}, {0, 5, 8}},
      {0, 0, 2, {4, 3, 11}, {3, 4}},
      {0, 0, 3, {0, 4, 3, 11}, {6}},
      {0, 0, 4, {52, 11}, {7, 8}},  // the graphs list has no third item
      {0, 1, 4, {52, 8, 11}, {7, 8}},
      {1, 0, 5, {12, 15}, {}},
      {1, 0, 6, {13, 16}, {}},
      {1, 0, 7, {14, 17}, {}},
      {2, 1, 1, {18, 46, 45}, {}},
      {2, 0, 1, {18, 30}, {}},
      {2, 1, 3, {18, 22, 23, 54, 45}, {}},
      {2, 0, 4, {18, 21, 31, 27, 28, 29}, {}},
      {2, 1, 8, {19, 20, 49, 48, 51, 50}, {}},
      {2, 0, 8, {19, 20, 32, 33}, {}},
      {3, 1, 1, {35, 44, 43}, {}},
      {3, 0, 1, {35, 42}, {}},
      {3, 1, 3, {34, 37, 55, 56, 43}, {}},
      {3, 0, 4, {35, 36, 39, 40, 41}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("program " + std::to_string(row.program) + " style " + std::to_string(row.style) + " preset " +
                 std::to_string(row.preset));
    // The style decides which pages a preset stands for: preset 1 of program 0 gives pages 8 and 9
    // with style 0, but 53 and 57 with style 1.
    config_42->diagram_style = static_cast<std::int16_t>(row.style);
    totlist->prog_num = static_cast<std::int16_t>(row.program);
    // Something checked before: a narrative and every chart.
    totlist->num_text = 1;
    // Narrative 10 belongs to none of the expected lists, so it shows up as a failure if a preset
    // only adds to what was chosen before.
    totlist->text_format[0] = 10;
    build_selection_lists(row.program);
    // Marks from index 1 on are set, index 0 being left as built. With everything checked, a
    // preset has to clear items as well as set its own.
    for (auto& list : selection_lists)
      for (std::size_t i = 1; i < list.marks.size(); ++i) list.marks[i] = 1;
    apply_selection_preset(row.program, row.preset);
    rebuild_program_selection(row.program, 0);
    EXPECT_EQ(selection(row.program), row.pages);
    // Only the rows of program 0 expect narratives, so text_format is not compared for the other
    // programs.
    if (row.program == 0) {
      EXPECT_EQ(std::vector<int>(totlist->text_format, totlist->text_format + totlist->num_text), row.narratives);
    }
  }
  // The label is matched with its & in place, wherever it stands; a label that is no preset gives
  // 0, which no row above uses as a preset number.
  EXPECT_EQ(preset_number("E&state"), 8);
  EXPECT_EQ(preset_number("&Done"), 0);
}

TEST_F(PresentationSelection, FlagsFollowTheSelectedPages) {
  // clang-format off
  struct Row {
    int program;
    std::vector<int> pages;
    // The two noncharitable flags are not simply "all" and "any" of one test: page 8 alone sets
    // the first and not the second, while pages 5 and 6 set both. With no page at all, as in the
    // last row, the first is still 1.
    std::int16_t dump, all_noncharitable, any_noncharitable, comparison, graphics, bracket, pay, any_tot;
  } rows[] = {
      {0, {10}, 1, 0, 0, 0, 0, 0, 1, 1},
      {0, {0}, 0, 0, 0, 0, 0, 0, 1, 1},
      {0, {5, 6}, 0, 1, 1, 1, 0, 0, 1, 1},
      {0, {8}, 0, 1, 0, 1, 1, 0, 1, 1},
      {1, {12}, 0, 0, 0, 1, 0, 1, 0, 1},
      {2, {32}, 0, 1, 0, 0, 1, 0, 0, 0},
      {3, {}, 1, 1, 0, 0, 0, 0, 0, 0},
  };
  // clang-format on
  for (const Row& row : rows) {
    // The trace number is the program times 100 plus the first page, so 232 is program 2 with page
    // 32, and 399 is program 3 with no page.
    SCOPED_TRACE(row.program * 100 + (row.pages.empty() ? 99 : row.pages[0]));
    totlist->prog_num = static_cast<std::int16_t>(row.program);
    totlist->num_charts[row.program] = static_cast<std::int16_t>(row.pages.size());
    for (std::size_t i = 0; i < row.pages.size(); ++i)
      totlist->chart_format[row.program][i] = static_cast<std::int16_t>(row.pages[i]);
    apply_page_selection();
    EXPECT_EQ(totlist->dump_flag, row.dump);
    EXPECT_EQ(new62list->all_noncharitable_charts, row.all_noncharitable);
    EXPECT_EQ(new62list->any_noncharitable_chart, row.any_noncharitable);
    EXPECT_EQ(new62list->comparison_flag, row.comparison);
    EXPECT_EQ(totlist->cgflag_3, row.graphics);
    EXPECT_EQ(totlist->bracket_flag, row.bracket);
    EXPECT_EQ(totlist->pay_flag, row.pay);
    EXPECT_EQ(totlist->any_tot, row.any_tot);
  }
  // These texts are read after the last row, which has no pages, so both must say that nothing is
  // selected.
  EXPECT_STREQ(totlist->str_range, "No payout survey chart selected");
  EXPECT_STREQ(totlist->str_lira_method, "Total Payments from Plan not selected");
}

TEST_F(PresentationSelection, NarrativesThatAreGoneLeaveTheCase) {
  totlist->prog_num = 0;
  totlist->num_charts[0] = 1;
  totlist->chart_format[0][0] = 11;
  totlist->num_text = 3;
  totlist->text_format[0] = 2;
  totlist->text_format[1] = 4;
  totlist->text_format[2] = 40;
  // Narrative 4 exists but is disabled, and 40 lies beyond the eleven entries. Both must drop out,
  // leaving 2, and page 11 stays because one narrative remains.
  narr_entry[4].enabled = 0;
  build_selection_lists(0);
  rebuild_program_selection(0, 0);
  EXPECT_EQ(std::vector<int>(totlist->text_format, totlist->text_format + totlist->num_text), std::vector<int>{2});
  EXPECT_EQ(selection(0), std::vector<int>{11});
}

TEST_F(PresentationSelection, TheStatusTextStaysWithinItsField) {
  for (auto& entry : narr_entry) std::snprintf(entry.abbreviation, sizeof entry.abbreviation, "ABCDEFGHI");
  totlist->prog_num = 0;
  build_selection_lists(0);
  for (std::size_t i = 1; i < selection_lists[SELECT_NARRATIVES].marks.size(); ++i)
    selection_lists[SELECT_NARRATIVES].marks[i] = 1;
  // Each abbreviation takes ten characters with its blank, so seven after "S " make 72 and an
  // eighth would make 82. Only the text is cut; all eleven narratives stay selected.
  rebuild_program_selection(0, 0);
  EXPECT_EQ(totlist->num_text, 11);
  // "S " and seven of the eleven abbreviations fit in the 80 characters.
  EXPECT_EQ(std::strlen(totlist->str_presentation[0]), 72u);
}
}  // namespace
