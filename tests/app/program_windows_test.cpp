// The program's own windows on the real Qt backend, driven with key events:
// the "Date of gift:" window, the missing-rate window and the help window;
// and the whole road of a case: a gift date entered, the case saved,
// changed, and the exit asked to save it.
#include "app/gift_date_window.h"

#include <sys/stat.h>

#include <QDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QImage>
#include <QTextBrowser>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "calc/calc_hooks.h"
#include "calc/compute.h"
#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/case_services.h"
#include "case/case_snapshot.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/discount_rates.h"
#include "config/gar_table.h"
#include "config/gift_date.h"
#include "config/settings_files.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/message_form.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "frame_pump.h"
#include "program_windows.h"
#include "app/case_commands.h"
#include "app/commands.h"
#include "app/frame.h"
#include "app/help.h"
#include "app/menus.h"
#include "app/frame_services.h"
#include "app/startup.h"
#include "shell/hooks.h"
#include "shell/memory.h"
#include "shell/messages.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// This process's backend, its frame's queue run as the main loop does.
void pump_for(int milliseconds) { pump_for(program_backend(), milliseconds); }

// With the prompt to save inputs on, the gift date window titled as the main
// list's line, and the case as it opened counted unchanged.
class ProgramWindows : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (HasFatalFailure()) return;
    config_42->prompt_save_inputs = 1;
    forms_hooks().current_line_title = [] { return "Gift Date \xB7 IRS Discount Rate"; };
    snapshot_case_inputs();
  }
  void TearDown() override {
    ProgramWindowTest::TearDown();
    free_case_snapshot();
  }
};

// Section 7520 rates (IRS revenue rulings): February 2021 0.6%, March 2021
// 0.8%, April 2021 1.0%.
TEST_F(ProgramWindows, AGiftDateEnteredSavedChangedAndSavedAgainWhereItIs) {
  auto& ui = program_backend();
  ui.scripted = true;
  // The gift date: April 20, 2021 offers April, March and February; the
  // case's gift annuity favours the highest rate, April's.
  ui.type("4/20/2021");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_EQ(totlist->giftyear, 2021);
    EXPECT_EQ(totlist->giftmonth, 4);
    EXPECT_EQ(totlist->giftday, 20);
    EXPECT_EQ(totlist->life_off, 12 * 2021 + 4 - 23872);
    EXPECT_EQ(totlist->life_dorate, 0);
    EXPECT_STREQ(totlist->monthdate, "4/2021");
    EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.010);
    save_screen("gift_date_window.png");
  });
  // February, two months back.
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);
  ui.then([] {
    EXPECT_EQ(totlist->life_dorate, 2);
    EXPECT_STREQ(totlist->monthdate, "2/2021");
    EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.006);
  });
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_STREQ(agelist->gift_date, "4/20/2021");
  EXPECT_EQ(update_gift_date_line().rfind("4/20/2021  0.6% for 2/2021", 0), 0u) << update_gift_date_line();

  // The records also hold values derived from the inputs (the options'
  // discount factors), which the option set-up renews before every output
  // and after every load; renewed here as a calculation would, the file
  // holds them current and reads back byte for byte.
  case_hooks().normalize_gift_options(0, 1, 0);
  // Saved with Ctrl+S on the main list.
  back_to_main_list();
  std::string saved = path("Smith.inp");
  ui.file_answers = {saved};
  QTest::keyClick(static_cast<QWidget*>(ui.widget_of(window_at(main_window)->hwnd)), Qt::Key_S, Qt::ControlModifier);
  pump_for(50);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_STREQ(vlm42_icons->case_path, saved.c_str());
  EXPECT_EQ(ui.window_text(frame_window), "VLM [" + saved + "]");
  EXPECT_EQ(inputs_match_snapshot(), 1);
  auto saved_bytes = read_bytes(saved);

  // Changed: a new date.
  ui.type("5/3/2021");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_EQ(totlist->giftmonth, 5);
  EXPECT_EQ(inputs_match_snapshot(), 0);

  // File > Open asks to save the changed case first; Save writes the named
  // case where it is, without a dialog (no second copy); the Open dialog
  // that follows is cancelled and the program goes on. (The derived values
  // renewed first, as a calculation would.)
  case_hooks().normalize_gift_options(0, 1, 0);
  back_to_main_list();
  std::string asked;
  ui.then([&] { asked = texts_of_current_form(); });
  ui.press(Qt::Key_S);
  ui.post_message(frame_window, WM_COMMAND, make_wparam(CMD_OPEN, 0), 0);
  EXPECT_NO_THROW(pump_for(50));
  EXPECT_EQ(asked, "Save your current inputs before opening new file?");
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(ui.file_dialogs.size(), 2u);
  EXPECT_EQ(ui.file_dialogs[1].title, "Open");
  EXPECT_NE(frame_window, 0u);
  EXPECT_EQ(inputs_match_snapshot(), 1);
  EXPECT_NE(read_bytes(saved), saved_bytes);
  saved_bytes = read_bytes(saved);

  // The saved file reads back as the case that was saved, byte for byte.
  ASSERT_EQ(read_input_file("", saved, 0, 0), 0);
  EXPECT_STREQ(agelist->gift_date, "5/3/2021");
  EXPECT_EQ(totlist->giftmonth, 5);
  ASSERT_EQ(save_input_file(dir.string(), "again.inp", 1), 1);
  auto again = read_bytes(path("again.inp"));
  auto differs = std::mismatch(saved_bytes.begin(), saved_bytes.end(), again.begin(), again.end());
  EXPECT_TRUE(again == saved_bytes) << "first difference at byte " << (differs.first - saved_bytes.begin());
}

// A command that writes a file opens no window of its own: an empty one over
// the whole client area stood behind the export's messages and looked like a
// window left over. The window on top stays, visible, behind them.
TEST_F(ProgramWindows, AFileCommandOpensNoWindowOfItsOwn) {
  const auto open_slots = [] {
    std::vector<int> used;
    for (int i = 0; i < window_table_size; ++i)
      if (window_table[i] != nullptr) used.push_back(i);
    return used;
  };
  const std::vector<int> before = open_slots();
  Backend& ui = current();
  const Handle on_top = ui.active_child();
  begin_file_command();
  begin_file_command();
  EXPECT_EQ(open_slots(), before);
  EXPECT_EQ(ui.active_child(), on_top);
  EXPECT_TRUE(ui.is_visible(on_top));
  end_file_command();
  end_file_command();
  EXPECT_EQ(open_slots(), before);
}

// The window on top when a file command begins is on top again when it
// ends, though the writing brought the program's empty first window up
// meanwhile: the menus are for it, and not all greyed.
TEST_F(ProgramWindows, TheWindowOnTopBeforeAFileCommandIsOnTopAfterIt) {
  Backend& ui = current();
  const Handle main_list = window_at(main_window)->hwnd;
  ASSERT_EQ(ui.active_child(), main_list);
  begin_file_command();
  ui.bring_to_top(window_at(first_window)->hwnd);
  end_file_command();
  EXPECT_EQ(ui.active_child(), main_list);
}

TEST_F(ProgramWindows, ABadDateIsRefusedAndOtherRateOpensItsField) {
  auto& ui = program_backend();
  std::strcpy(agelist->gift_date, "4/20/2021");
  totlist->giftyear = 2021;
  totlist->giftmonth = 4;
  totlist->giftday = 20;
  update_discount_rate_month(0);
  ui.scripted = true;
  ui.type("13/40/2021");
  ui.press(Qt::Key_Tab);
  ui.then([] { EXPECT_EQ(texts_of_current_form(), "Error: improper format for date: 13/40/2021"); });
  ui.press(Qt::Key_Return);  // the message's Continue
  ui.then([] { EXPECT_STREQ(agelist->gift_date, "4/20/2021"); });
  ui.press(Qt::Key_Tab);
  // Other: a field for the rate appears; 5.25 is off the IRS grid, which is
  // allowed for other purposes with a warning.
  ui.press(Qt::Key_End);
  ui.press(Qt::Key_Return);  // picked: the focus goes on to the new field
  ui.then([] {
    EXPECT_EQ(texts_of_current_form(),
              "Date of gift: IRS discount rate and month: IRS discount rate: IRS mortality table:");
  });
  ui.type("5.25");
  ui.press(Qt::Key_Tab);
  ui.then([] { EXPECT_NE(texts_of_current_form().find("does not follow the IRS rule"), std::string::npos); });
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_EQ(totlist->life_dorate, RATE_OTHER);
  EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.0525);
  EXPECT_DOUBLE_EQ(totlist->life_irs_rate, 0.0525);
  EXPECT_STREQ(totlist->monthdate, "");
}

// IRC 7520(a), Reg. 1.7520-2(a)(2): a gift may use the rate of its month or
// of the two before it. A gift of 6/15/2028 with the table ending in 2027
// has none of the three: when the date is entered the user is warned, told
// what the table lacks, and asked for the gift month's rate; the 4.8% typed
// is the case's June 2028 rate, elected and used.
TEST_F(ProgramWindows, AGiftMonthTheTableLacksIsAskedForWhenTheDateIsEntered) {
  auto& ui = program_backend();
  const int count = irs_rate_count();
  std::vector<std::string> shown;
  const auto note_and_continue = [&] {
    ui.then([&] { shown.push_back(texts_of_current_form()); });
    ui.press(Qt::Key_Return);
  };
  ui.scripted = true;
  ui.type("6/15/2028");
  ui.press(Qt::Key_Tab);
  note_and_continue();  // the date is after the table's last month
  note_and_continue();  // what the table lacks
  ui.then([&] { shown.push_back(texts_of_current_form()); });
  ui.press(Qt::Key_Left);  // yes, the rate is at hand
  ui.press(Qt::Key_Return);
  ui.type("4.8");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_D);  // "&Done"
  ui.then([] { save_screen("gift_date_typed_rate.png"); });
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[0].find("6/2028 gift date is after your last entry in IRS discount rate table."), std::string::npos)
      << shown[0];
  EXPECT_NE(shown[1].find("lacks the rate of June 2028"), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("The table needs every month from"), std::string::npos) << shown[1];
  EXPECT_NE(shown[2].find("Do you have the June 2028 IRS discount rate?"), std::string::npos) << shown[2];
  EXPECT_EQ(totlist->life_dorate, 0);
  EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.048);
  EXPECT_DOUBLE_EQ(totlist->life_irs_rate, 0.048);
  EXPECT_STREQ(totlist->monthdate, "6/2028");
  EXPECT_EQ(irs_rate_count(), count);  // not the month after the table's last: not offered to it
}

// The place of a window or control on the screen.
QRect on_screen(void* widget) {
  auto* w = static_cast<QWidget*>(widget);
  return w != nullptr ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect();
}

// Asked from the Gift Date window, the rate question stands below the date
// typed and the months offered, which it once covered from the window's
// top; its answer still reaches the case.
TEST_F(ProgramWindows, TheRateQuestionLeavesTheDateAndTheMonthsInSight) {
  auto& ui = program_backend();
  std::int16_t gift_window = -1;
  QRect question, date_field, months;
  ui.scripted = true;
  ui.then([&] { gift_window = current_form; });
  ui.type("6/15/2028");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // the date is after the table's last month
  ui.press(Qt::Key_Return);  // what the table lacks
  ui.then([&] {
    ASSERT_NE(current_form, gift_window);
    question = on_screen(ui.child_frame_widget(window_at(current_form)->hwnd));
    for (std::int16_t p = 0; p < window_at(gift_window)->field_count; ++p) {
      const field_record* f = field_at_position(gift_window, p);
      if (f == nullptr || f->control == 0) continue;
      if (date_field.isNull() && f->kind == FIELD_TEXT) date_field = on_screen(ui.widget_of(f->control));
      if (months.isNull() && f->kind == FIELD_LIST) months = on_screen(ui.widget_of(f->control));
    }
    QImage screen = static_cast<QWidget*>(ui.widget_of(frame_window))->grab().toImage();
    QDir().mkpath(VLM_SCREENS_DIR);
    screen.save(QString(VLM_SCREENS_DIR) + "/rate_question_below_gift_date.png");
  });
  ui.press(Qt::Key_Left);  // yes, the rate is at hand
  ui.press(Qt::Key_Tab);
  ui.type("4.8");
  ui.press(Qt::Key_D, Qt::AltModifier);
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_FALSE(question.isNull());
  ASSERT_FALSE(date_field.isNull());
  ASSERT_FALSE(months.isNull());
  EXPECT_FALSE(question.intersects(date_field))
      << "question at y " << question.top() << ", date field " << date_field.top() << "-" << date_field.bottom();
  EXPECT_FALSE(question.intersects(months))
      << "question at y " << question.top() << ", months " << months.top() << "-" << months.bottom();
  EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.048);
}

// Types a gift date of 6/15/2028, after the rate table's last month, past
// the two notes on it, and answers the rate question with `rate` and Done.
void give_a_date_after_the_table_with_rate(ProgramBackend& ui, const char* rate) {
  ui.type("6/15/2028");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // the date is after the table's last month
  ui.press(Qt::Key_Return);  // what the table lacks
  ui.press(Qt::Key_Left);    // yes, the rate is at hand
  ui.press(Qt::Key_Tab);
  ui.type(rate);
  ui.press(Qt::Key_D, Qt::AltModifier);
}

// The warning that the gift month is after the table's last entry belongs to
// entering that date: the window opened again and the same date left with
// Tab says nothing more, and the rate given for the month stays the case's.
TEST_F(ProgramWindows, TheSameGiftDateLeftAgainIsNotWarnedOfAgain) {
  auto& ui = program_backend();
  std::string after_leaving_again;
  ui.scripted = true;
  give_a_date_after_the_table_with_rate(ui, "4.8");
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  ui.press(Qt::Key_Tab);
  ui.then([&] { after_leaving_again = texts_of_current_form(); });
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(after_leaving_again.find("after your last entry"), std::string::npos) << after_leaving_again;
  EXPECT_NE(after_leaving_again.find("Date of gift:"), std::string::npos) << after_leaving_again;
  EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.048);
  EXPECT_STREQ(totlist->monthdate, "6/2028");
}

// The question "Do you have the ... rate?" answered by a key a new user
// tries on a yes/no pair, then left by Tab: what the buttons showed is the
// answer kept, so the rate typed next is the case's. Left and Up once moved
// only the focus, and Tab put No back.
class YesByKey : public ProgramWindows, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(YesByKey, AnswersTheRateQuestionAndTabKeepsIt) {
  auto& ui = program_backend();
  ui.scripted = true;
  ui.type("6/15/2028");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Return);  // the date is after the table's last month
  ui.press(Qt::Key_Return);  // what the table lacks
  ui.press(GetParam());
  ui.press(Qt::Key_Tab);
  ui.type("4.8");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_D, Qt::AltModifier);
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.048);
  EXPECT_STREQ(totlist->monthdate, "6/2028");
}

INSTANTIATE_TEST_SUITE_P(ProgramWindows, YesByKey, ::testing::Values(Qt::Key_Left, Qt::Key_Up, Qt::Key_Y));

// IRC 7520(a)(2): the rate is rounded to the nearest 2/10ths of 1 percent.
// A rate off those steps, typed in the rate question and Done pressed, is
// refused and the question stays open for the right one (4.6%); it once
// closed with the answer lost, and the case had no rate.
TEST_F(ProgramWindows, ARateOffTheIrsStepsKeepsTheRateQuestionOpen) {
  auto& ui = program_backend();
  std::string after_refusal;
  ui.scripted = true;
  give_a_date_after_the_table_with_rate(ui, "4.5");
  ui.press(Qt::Key_Return);  // "Rate must be rounded ..."
  ui.then([&] { after_refusal = texts_of_current_form(); });
  clear_entry(ui);
  ui.type("4.6");
  ui.press(Qt::Key_D, Qt::AltModifier);
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(after_refusal.find("Do you have the June 2028 IRS discount rate?"), std::string::npos) << after_refusal;
  EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.046);
}

// A new case dated 6/15/2028, the table ending in 2027: none of its three
// months has a rate and the user gave none, so the case has no rate (not
// the new case's 10% placeholder) and the main list says so. View asks for
// the gift month's rate; answered No, it says why it stops and computes
// nothing; answered with 4.8%, it computes with it.
TEST_F(ProgramWindows, ACaseWithoutARateAsksForItBeforeAnythingIsComputed) {
  auto& ui = program_backend();
  std::strcpy(agelist->gift_date, "6/15/2028");
  totlist->giftyear = 2028;
  totlist->giftmonth = 6;
  totlist->giftday = 15;
  optlist->interest[0] = 6;  // the new case's gift annuity, without a rate table
  update_discount_rate_month(0);
  ASSERT_EQ(case_discount_rate_missing(), 1);
  EXPECT_NE(update_gift_date_line().find("6/15/2028  IRS discount rate missing"), std::string::npos);
  std::vector<std::string> shown;
  const auto note_and_continue = [&] {
    ui.then([&] { shown.push_back(texts_of_current_form()); });
    ui.press(Qt::Key_Return);
  };
  ui.scripted = true;
  note_and_continue();  // what the table lacks
  ui.then([&] { shown.push_back(texts_of_current_form()); });
  ui.press(Qt::Key_Escape);  // no rate at hand
  note_and_continue();       // why nothing is computed
  EXPECT_EQ(prepare_output(0), 0);
  pop_result_arrays();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[0].find("lacks the rate of June 2028"), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("Do you have the June 2028 IRS discount rate?"), std::string::npos) << shown[1];
  EXPECT_NE(shown[2].find("This case has no IRS discount rate"), std::string::npos) << shown[2];
  EXPECT_EQ(compute_ok, 0);
  EXPECT_EQ(case_discount_rate_missing(), 1);

  ui.press(Qt::Key_Return);  // the note
  ui.press(Qt::Key_Left);    // yes, the rate is at hand
  ui.press(Qt::Key_Return);
  ui.type("4.8");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_D);  // "&Done"
  EXPECT_EQ(prepare_output(0), 1);
  pop_result_arrays();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_DOUBLE_EQ(totlist->irs_rate, 0.048);
  EXPECT_STREQ(totlist->monthdate, "6/2028");
}

TEST_F(ProgramWindows, TheMissingRateWindowAddsOnlyARateOnTheIrsGrid) {
  auto& ui = program_backend();
  int count = irs_rate_count();
  ui.scripted = true;
  // No rate: nothing added.
  ui.press(Qt::Key_Escape);
  EXPECT_EQ(ask_missing_discount_rate(0), 0);
  EXPECT_EQ(irs_rate_count(), count);
  // Yes, 5.3 refused (strictly), then 5.2 taken.
  ui.press(Qt::Key_Left);
  ui.press(Qt::Key_Return);
  ui.then([] { save_screen("missing_rate_window.png"); });
  ui.type("5.3");
  ui.press(Qt::Key_Tab);
  ui.then(
      [] { EXPECT_EQ(texts_of_current_form(), "Error: Rate must be rounded to the nearest 2/10ths of 1 percent."); });
  ui.press(Qt::Key_Return);
  ui.type("5.2");
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_O);
  EXPECT_EQ(ask_missing_discount_rate(0), 1);
  EXPECT_TRUE(ui.script.empty());
  ASSERT_EQ(irs_rate_count(), count + 1);
  EXPECT_DOUBLE_EQ(irs_rate_table[count], 0.052);
}

// A rate of zero or less: the field warns when it is left, Continue warns
// once more, and a second Continue takes the rate without a third warning.
TEST_F(ProgramWindows, TheMissingRateWindowWarnsOfAZeroOrNegativeRateOnlyInTheWindow) {
  auto& ui = program_backend();
  int count = irs_rate_count();
  int warnings = 0;
  auto shown = shell_hooks().run_message_window;
  ASSERT_TRUE(shown);
  shell_hooks().run_message_window = [&warnings, shown](const platform::MessageWindow& w) {
    if (!w.lines.empty() && w.lines[0].find("zero or negative") != std::string::npos) ++warnings;
    return shown(w);
  };
  ui.scripted = true;
  ui.press(Qt::Key_Left);  // yes
  ui.press(Qt::Key_Return);
  ui.type("-1");
  ui.press(Qt::Key_Tab);     // the field's warning
  ui.press(Qt::Key_Return);  // its Continue; the focus is on the window's "C&ontinue"
  ui.press(Qt::Key_Return);  // the window's warning
  ui.press(Qt::Key_Return);  // its Continue
  ui.press(Qt::Key_Return);  // back to the question
  ui.press(Qt::Key_Tab);
  ui.press(Qt::Key_Tab);
  ui.then([&] { EXPECT_EQ(warnings, 2); });
  ui.press(Qt::Key_Return);  // "C&ontinue" again: the rate is taken
  EXPECT_EQ(ask_missing_discount_rate(0), 1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(warnings, 2);
  ASSERT_EQ(irs_rate_count(), count + 1);
  EXPECT_DOUBLE_EQ(irs_rate_table[count], -0.01);
}

// 2010CM required from a day within a month (June 2, 2023 here): the day
// decides whether a table may still be chosen.
TEST_F(ProgramWindows, TheDayThe2010TableIsRequiredRemovesTheTableChoice) {
  auto& ui = program_backend();
  const auto saved_month = table_2010cm_required_month;
  const auto saved_date = table_2010cm_required_date;
  table_2010cm_required_month = static_cast<std::int16_t>(12 * 2023 + 6 - 23872 - 1);  // June 2023, May 1989 = 0
  table_2010cm_required_date = {.year = 2023, .month = 6, .day = 2};
  ASSERT_GT(agelist->num_lives, 0);
  ui.scripted = true;
  ui.type("6/1/2023");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_NE(texts_of_current_form().find("IRS mortality table:"), std::string::npos);
    EXPECT_NE(totlist->ask_mort_table, TABLE_2010CM);
  });
  ui.press(Qt::Key_Backtab, Qt::ShiftModifier);
  ui.type("6/2/2023");
  ui.press(Qt::Key_Tab);
  ui.then([] {
    EXPECT_EQ(texts_of_current_form().find("IRS mortality table:"), std::string::npos);
    EXPECT_EQ(totlist->ask_mort_table, TABLE_2010CM);
  });
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_TRUE(ui.script.empty());
  table_2010cm_required_month = saved_month;
  table_2010cm_required_date = saved_date;
}

TEST_F(ProgramWindows, StartupDefaultsRestoresTheBuiltInCaseAfterAskingAndTheCaseThenCountsAsChanged) {
  auto& ui = program_backend();
  totlist->principal = 333000;
  snapshot_case_inputs();
  ui.scripted = true;
  ui.then([] { save_screen("startup_defaults.png"); });
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // "Restore Original Startup Defaults"
  ui.then([] {
    EXPECT_EQ(texts_of_current_form(),
              "Do you want to replace the current inputs with the original startup default values?");
  });
  ui.press(Qt::Key_Return);  // "Restore"
  startup_defaults_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(totlist->principal, 10000);
  EXPECT_EQ(inputs_match_snapshot(), 0);
  // The window closed: only the first screen and the main list are open.
  int open_windows = 0;
  for (std::int16_t i = 0; i < window_table_size; ++i) open_windows += window_at(i) != nullptr ? 1 : 0;
  EXPECT_EQ(open_windows, 2);
}

// The pages installed as the program installs them: share/vlm/help beside bin.
class HelpWindow : public ProgramWindows {
 protected:
  void SetUp() override {
    ProgramWindows::SetUp();
    fs::create_directories(dir / "share" / "vlm");
    fs::copy(VLM_HELP_PAGES_DIR, dir / "share" / "vlm" / "help", fs::copy_options::recursive);
    help_busy = 0;
  }
  static QTextBrowser* browser() { return static_cast<QTextBrowser*>(program_backend().help_window_widget()); }
  static std::string shown_page() {
    return browser() == nullptr ? std::string() : browser()->source().fileName().toStdString();
  }
};

TEST_F(HelpWindow, EveryLineAndProgramHasItsPageAndTheRestShowTheContents) {
  auto& ui = program_backend();
  const struct {
    const char* what;
    std::int16_t id;
    int result;
    const char* page;  // "" no window asked for
    int beeps;
  } cases[] = {
      {"the contents", 1, 0, "index.html", 0},
      {"the gift date line", 343, 0, "gift-date.html", 0},
      {"a field of the gift date window", 171, 0, "gift-date.html", 0},
      {"the lead trust principal", 359, 0, "lead-principal.html", 0},
      {"the Menu button", 634, 0, "menu.html", 0},
      {"a topic without a page: the glossary", 418, 0, "index.html", 0},
      {"no help, 999", 999, 999, "", 0},
      {"no help, 9999", 9999, 9999, "", 0},
      {"help does not exist here", -1, -1, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (browser()) browser()->clear();
    ui.beeps = 0;
    EXPECT_EQ(show_help(c.id), c.result);
    EXPECT_EQ(ui.beeps, c.beeps);
    if (c.page[0] != '\0') {
      EXPECT_EQ(shown_page(), c.page);
      ASSERT_NE(browser(), nullptr);
      EXPECT_TRUE(browser()->isVisible());
      EXPECT_EQ(browser()->windowTitle().toStdString(), "VLM Help");
    }
  }
  // Every page the table names, and every page the contents link to, exists.
  for (std::int16_t id = 1; id < 1000; ++id)
    EXPECT_TRUE(fs::exists(dir / "share" / "vlm" / "help" / help_page_of(id))) << id;
  show_help(1);
  QString contents = browser()->toHtml();
  for (const char* page : {"program-1.html", "program-2.html", "program-3.html", "program-4.html", "gift-date.html"})
    EXPECT_TRUE(contents.contains(page)) << page;
  // The help window follows a link to a program's page.
  browser()->setSource(QUrl(QStringLiteral("program-3.html")));
  EXPECT_EQ(shown_page(), "program-3.html");
  EXPECT_TRUE(browser()->toPlainText().contains(QStringLiteral("Life Income Projections")));
  // A link to a FIFO or a folder is not followed (reading a FIFO would block
  // the program): the page's text stays.
  const fs::path help = dir / "share" / "vlm" / "help";
  ASSERT_EQ(::mkfifo((help / "pipe.html").c_str(), 0600), 0);
  fs::create_directory(help / "folder.html");
  for (const char* link : {"pipe.html", "folder.html"}) {
    browser()->setSource(QUrl(QString::fromLatin1(link)));
    EXPECT_TRUE(browser()->toPlainText().contains(QStringLiteral("Life Income Projections"))) << link;
  }
}

// A help page's pictures, style sheet and links are read only when they are
// regular files of a few megabytes: a FIFO would block the program in its
// open and a 5 GB file fill the memory. Each is left out with one note; what
// can be read is shown.
TEST_F(HelpWindow, PicturesStyleSheetsAndLinksThatAreNoSmallFilesAreLeftOutWithANote) {
  const fs::path help = dir / "share" / "vlm" / "help";
  ASSERT_EQ(::mkfifo((help / "fifo.png").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((help / "pipe.css").c_str(), 0600), 0);
  fs::create_directory(help / "folder.png");
  for (const char* huge : {"huge.png", "huge.html"}) {
    std::ofstream(help / huge).put('x');
    fs::resize_file(help / huge, 5ull << 30);  // sparse: nothing is written
  }
  std::ofstream(help / "words.png") << "not a picture";
  QImage dot(4, 4, QImage::Format_RGB32);
  dot.fill(Qt::red);
  ASSERT_TRUE(dot.save(QString::fromStdString((help / "dot.png").string())));
  std::ofstream(help / "hostile.html")
      << "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"pipe.css\"></head><body><p>Page text</p>"
         "<img src=\"fifo.png\"><img src=\"fifo.png\"><img src=\"folder.png\"><img src=\"huge.png\">"
         "<img src=\"words.png\"><img src=\"dot.png\"><a href=\"huge.html\">big</a></body></html>";
  ASSERT_TRUE(program_backend().show_help_page("VLM Help", (help / "hostile.html").string()));
  const QString text = browser()->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Page text"))) << text.toStdString();
  for (const char* note :
       {"pipe.css was left out: it is not a file.", "fifo.png was left out: it is not a file.",
        "folder.png was left out: it is not a file.", "huge.png was left out: it is larger than 4 MB.",
        "words.png was left out: it is not a picture."})
    EXPECT_EQ(text.count(QString::fromLatin1(note)), 1) << note << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("dot.png"))) << text.toStdString();
  const QVariant picture =
      browser()->document()->resource(QTextDocument::ImageResource,
                                      QUrl::fromLocalFile(QString::fromStdString((help / "dot.png").string())));
  EXPECT_EQ(picture.value<QImage>().size(), QSize(4, 4));
  // The huge page of a link is not opened: the page stays, and says why.
  browser()->setSource(QUrl(QStringLiteral("huge.html")));
  EXPECT_EQ(shown_page(), "hostile.html");
  EXPECT_TRUE(browser()->toPlainText().contains(QStringLiteral("huge.html was left out: it is larger than 4 MB.")));
}

TEST_F(HelpWindow, F1OnTheGiftDateShowsItsPageAndMissingPagesSaySo) {
  auto& ui = program_backend();
  ui.scripted = true;
  ui.press(Qt::Key_F1);
  ui.then([] {
    EXPECT_EQ(shown_page(), "gift-date.html");
    QDir().mkpath(VLM_SCREENS_DIR);
    browser()->resize(560, 620);
    EXPECT_TRUE(browser()->grab().save(QString(VLM_SCREENS_DIR) + "/help_gift_date.png"));
  });
  // Esc closes the help window, then the screen.
  ui.then([] { EXPECT_TRUE(browser()->isVisible()); });
  ui.press(Qt::Key_Escape);
  ui.then([] { EXPECT_FALSE(browser()->isVisible()); });
  ui.press(Qt::Key_Escape);
  gift_date_screen();
  EXPECT_TRUE(ui.script.empty());
  // Without the pages: the error, and the program goes on.
  fs::remove_all(dir / "share" / "vlm" / "help");
  ui.then([] { EXPECT_EQ(texts_of_current_form(), "Error: unable to access VLM help file."); });
  ui.press(Qt::Key_Return);
  EXPECT_EQ(show_help(343), 0);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(help_busy, 0);
}

}  // namespace
