// The narrative follow-up window on the real Qt backend, driven with key
// events: the proposal letter's questions answered over two pages (a state
// chosen, "&Back" reading the template again with the answer kept, the
// rows of an address block typed), the case saved and read again with its
// answers, and the narrative printed to PDF with them.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/page_view.h"
#include "calc/result_records.h"
#include "case/case_file.h"
#include "config/settings_files.h"
#include "forms/lists.h"
#include "narratives/followup_window.h"
#include "narratives/narrative_services.h"
#include "output/output_hooks.h"
#include "output/page_table.h"
#include "program_windows.h"
#include "screens/presentation_selection.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {
using test_support::run;

class NarrativeFollowupRoad : public ScreenWindowTest {
 protected:
  void SetUp() override {
    ScreenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    config_path = VLM_INSTALLED_DATA_DIR;
    one_option_case('a', 65);
    optlist->interest[0] = 5;
    // The proposal letter alone is selected.
    totlist->num_charts[0] = 1;
    totlist->chart_format[0][0] = 11;
    totlist->num_text = 1;
    totlist->text_format[0] = 0;
    totlist->text_flag = 1;
  }
  void TearDown() override {
    config_path.clear();
    clear_page_producers();
    ScreenWindowTest::TearDown();
  }
  // The text of the list field whose help is `help` on the window on top.
  static std::string list_text(std::int16_t help) {
    window_record* w = window_at(current_form);
    if (w == nullptr) return "";
    for (std::int16_t p = 0; p < w->field_count; ++p) {
      field_record* f = field_at(current_form, w->order[p]);
      if (f != nullptr && f->help_id == help && f->kind == FIELD_LIST)
        return get_list_selection_text(current_form, w->order[p]);
    }
    return "";
  }
  static std::string block_text(int n) {
    std::string all;
    char** lines = narrlist->text_add[n];
    for (int k = 0; lines != nullptr && lines[k] != nullptr; ++k) all += std::string(lines[k]) + "\n";
    return all;
  }
};

TEST_F(NarrativeFollowupRoad, AnswersTypedAreKeptSavedAndPrinted) {
  auto& ui = program_backend();
  new45list->answers[32] = 1;  // the letter is addressed with a block of lines
  std::string state_after_back, first_title;
  ui.scripted = true;
  ui.then([&] { first_title = window_at(current_form) != nullptr ? "open" : ""; });
  ui.press(Qt::Key_End);     // the last state, Wyoming
  ui.press(Qt::Key_Return);  // picked
  ui.then([] { save_screen("narrative_followup_page1.png"); });
  ui.press(Qt::Key_N, Qt::AltModifier);  // "&Next"
  ui.press(Qt::Key_B, Qt::AltModifier);  // "&Back": the template is read again
  ui.then([&] { state_after_back = list_text(547); });
  ui.press(Qt::Key_N, Qt::AltModifier);
  ui.type("Jane Donor");
  ui.press(Qt::Key_Tab);
  ui.type("12 Elm Street");
  ui.press(Qt::Key_Tab);
  ui.type("Springfield, IL 62701");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("narrative_followup_page2.png"); });
  ui.press(Qt::Key_D, Qt::AltModifier);  // "&Done"
  narrative_followup_command();
  EXPECT_TRUE(ui.script.empty());
  ui.scripted = false;
  EXPECT_EQ(first_title, "open");
  EXPECT_EQ(state_after_back, "WY - Wyoming");
  EXPECT_STREQ(narrlist->text_state[1], "WY");
  EXPECT_EQ(block_text(12), "Jane Donor\n12 Elm Street\nSpringfield, IL 62701\n");

  // Saved and read again, the answers are there.
  ASSERT_EQ(save_input_file(dir.string(), "followup.inp", 0), 1);
  std::strcpy(narrlist->text_state[1], "NY");
  ASSERT_GE(read_input_file(dir.string(), "followup.inp", 1, 0), 0);
  EXPECT_STREQ(narrlist->text_state[1], "WY");
  EXPECT_EQ(block_text(12), "Jane Donor\n12 Elm Street\nSpringfield, IL 62701\n");

  // Printed, the letter holds them.
  totlist->num_charts[0] = 1;
  totlist->chart_format[0][0] = 11;
  totlist->num_text = 1;
  totlist->text_format[0] = 0;
  apply_page_selection();
  install_page_view_hooks();
  alloc_result_records();
  clear_page_producers();
  install_output_hooks();
  install_page_table_hooks();
  install_narrative_hooks();
  const std::string pdf = path("letter.pdf");
  platform::PrintAnswer answer;
  answer.printer.pdf_path = pdf;
  ui.print_answer = answer;
  EXPECT_GE(print_presentation(0), 1);
  ASSERT_TRUE(fs::exists(pdf));
  if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  run("pdftoppm -f 1 -l 1 -r 60 -png -singlefile '" + pdf + "' '" + std::string(VLM_SCREENS_DIR) +
      "/printed_proposal_letter'");
  const std::string text = run("pdftotext -layout '" + pdf + "' -");
  for (const char* expected : {"Jane Donor", "12 Elm Street", "Springfield, IL 62701", "February 14, 2024", "$100,000"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  EXPECT_EQ(text.find(".ADDRESS"), std::string::npos) << text;
}

// A name and street typed on a Polish keyboard: the fields show and keep the
// nearest letters the program's code page holds, the user is told once, and
// the case file keeps what was shown.
TEST_F(NarrativeFollowupRoad, LettersBeyondTheCodePageAreKeptAsTheNearestOnes) {
  auto& ui = program_backend();
  ui.forget_letter_notices();
  new45list->answers[32] = 1;
  ui.scripted = true;
  ui.press(Qt::Key_N, Qt::AltModifier);  // past the state
  ui.type_text(QString::fromUtf8("\u0141ukasz Wa\u0142\u0119sa"));
  ui.press(Qt::Key_Tab);
  ui.type_text(QString::fromUtf8("ul. \u017Bo\u0142nierska 5, \u0141\u00F3d\u017A"));
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_D, Qt::AltModifier);  // "&Done"
  narrative_followup_command();
  EXPECT_TRUE(ui.script.empty());
  ui.scripted = false;
  const std::string stored = "Lukasz Walesa\nul. Zolnierska 5, L\xF3"
                             "dz\n";
  EXPECT_EQ(block_text(12), stored);
  ASSERT_EQ(ui.letter_notices.size(), 1u);
  EXPECT_NE(ui.letter_notices[0].find("\u201C\u0141\u201D as \u201CL\u201D"), std::string::npos)
      << ui.letter_notices[0];
  ASSERT_EQ(save_input_file(dir.string(), "polish.inp", 0), 1);
  one_option_case('a', 65);
  ASSERT_GE(read_input_file(dir.string(), "polish.inp", 1, 0), 0);
  EXPECT_EQ(block_text(12), stored);
}

// An asset block: the acquisition date with a two-digit year and the
// amounts typed are rewritten as they are left; a row emptied is deleted.
TEST_F(NarrativeFollowupRoad, AssetRowsAreRewrittenAndDeleted) {
  {
    std::FILE* f = std::fopen(path("assets.nar").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(".QUERY ASSETBLOCK13 First asset given:\n.TEXTBLOCK13\n", f);
    std::fclose(f);
  }
  config_path = dir.string() + "/";
  std::snprintf(narr_entry[0].file_name, sizeof narr_entry[0].file_name, "assets.nar");
  auto& ui = program_backend();
  ui.scripted = true;
  ui.type("100 shares of Acme");
  ui.press(Qt::Key_Tab);
  ui.type("3/15/98");
  ui.press(Qt::Key_Tab);
  ui.type("12,500");
  ui.press(Qt::Key_Tab);
  ui.type("20000");
  ui.press(Qt::Key_Tab);
  ui.then([] { save_screen("narrative_followup_assets.png"); });
  ui.press(Qt::Key_D, Qt::AltModifier);
  narrative_followup_command();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(block_text(13), "100 shares of Acme\n3/15/1998\n$12,500.00\n$20,000.00\n");
  // The description emptied: the later lines move up.
  ui.press(Qt::Key_End);
  for (int k = 0; k < 20; ++k) ui.press(Qt::Key_Backspace);
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_D, Qt::AltModifier);
  narrative_followup_command();
  ui.scripted = false;
  EXPECT_EQ(block_text(13), "3/15/1998\n$12,500.00\n$20,000.00\n");
}

TEST_F(NarrativeFollowupRoad, WithoutNarrativesOrQuestionsTheCommandSaysSo) {
  auto& ui = program_backend();
  totlist->text_flag = 0;
  std::string note;
  ui.scripted = true;
  ui.then([&] { note = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  narrative_followup_command();
  ui.scripted = false;
  EXPECT_EQ(note,
            "Narrative Follow-up Questions are asked only when narratives are selected in the Presentation Selection "
            "window.");
  // The cover page asks nothing.
  totlist->text_flag = 1;
  totlist->text_format[0] = 8;
  ui.scripted = true;
  ui.then([&] { note = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  narrative_followup_command();
  ui.scripted = false;
  EXPECT_EQ(note, "No follow-up questions for selected narrative.");
}

// "&Back" on a middle page of a letter of three or more pages goes back one
// page (it closed the whole window); by mouse as by Alt+B, and the pages come
// back as they were.
TEST_F(NarrativeFollowupRoad, BackOnAMiddlePageGoesBackOnePage) {
  auto& ui = program_backend();
  totlist->text_format[0] = 3;  // the acknowledgment letter: more than two pages
  std::vector<std::string> seen;
  auto look = [&] { seen.push_back(window_at(current_form) != nullptr ? texts_of_current_form() : "(none)"); };
  auto back_button = []() -> platform::Handle {
    window_record* w = window_at(current_form);
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
      field_record* f = field_at_position(current_form, p);
      if (f != nullptr && f->kind == FIELD_BUTTON && f->caption != nullptr && std::string(f->caption) == "&Back")
        return f->control;
    }
    return 0;
  };
  ui.scripted = true;
  ui.then(look);  // 0: page 1
  ui.press(Qt::Key_N, Qt::AltModifier);
  ui.then(look);  // 1: page 2
  ui.press(Qt::Key_N, Qt::AltModifier);
  ui.then(look);  // 2: page 3
  ui.press(Qt::Key_B, Qt::AltModifier);
  ui.then(look);  // 3: page 2 again
  ui.click(back_button);
  ui.then(look);                         // 4: page 1 again
  ui.press(Qt::Key_L, Qt::AltModifier);  // "C&lose"
  narrative_followup_command();
  ui.scripted = false;
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_EQ(seen[3], seen[1]);
  EXPECT_EQ(seen[4], seen[0]);
}

}  // namespace
