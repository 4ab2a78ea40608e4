// The main input list, the main loop, program switching and the opening
// window on the real Qt backend (offscreen), driven by real keys and clicks.
// Pictures of the screens go to build/screens/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_records.h"
#include "case/case_services.h"
#include "calc/compute.h"
#include "app/save_prompts.h"
#include "config/config.h"
#include "config/gift_date.h"
#include "forms/buttons.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "qt_frame.h"
#include "app/commands.h"
#include "app/frame.h"
#include "app/main_list.h"

#include "calc/compute.h"
#include "app/menus.h"
#include "app/opening_window.h"
#include "app/view_title.h"
#include "setup/organizations.h"
#include "app/frame_services.h"
#include "app/help.h"
#include "app/startup.h"
#include "app/title_window.h"
#include "shell/memory.h"

using namespace platform;
using shell_test::backend;

namespace {

std::vector<int> help_topics;

std::string single_blanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

class MainList : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& ui = backend();
    platform::install(&ui);
    ui.boxes.clear();
    ui.notes.clear();
    ui.window_answers.clear();
    ui.beeps = 0;
    ui.script.clear();
    ui.idle_ends = 0;
    ui.scripted = true;
    startup().starting_up = false;
    // Hooks a start-up of another test installed are not this test's.
    compute_hooks() = ComputeHooks{};
    set_configuration(builtin_configuration());
    config_42->prompt_save_inputs = 0;
    std::fill(std::begin(changed_options), std::end(changed_options), std::int16_t{0});
    if (!case_lists_exist()) select_program(0);
    // Each test starts from a new case, whatever an earlier test left in it.
    set_case_defaults(0);
    totlist->prog_num = 0;
    bldlist->complex_bldup = 0;
    create_frame_window();
    build_menu_bar();
    install_case_config_hooks();
    install_main_list_hooks();
    help_topics.clear();
    forms_hooks().show_help = [](std::int16_t id) { help_topics.push_back(id); };
  }
  void TearDown() override {
    backend().scripted = false;
    backend().script.clear();
    // Forms are destroyed with their fields, as the program does.
    for (std::int16_t i = 0; i < window_table_size; ++i)
      if (window_at(i) != nullptr) destroy_form(i, 1);
    main_list_window = -1;
    current_form = -1;
    opening_window_id = -1;
    destroy_frame_resources();
    platform::install(nullptr);
  }

  // What the scripted person does (see QtTestBackend).
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { backend().press(key, modifiers); }
  static void click(const std::function<Handle()>& control) { backend().click(control); }
  static void then(std::function<void()> check) { backend().then(std::move(check)); }

  static std::int16_t top_window() {
    Handle h = backend().active_child();
    return h != 0 ? static_cast<std::int16_t>(backend().control_id(h)) : -1;
  }
  static std::string title_of(std::int16_t window) {
    window_record* w = window_at(window);
    return w != nullptr ? backend().window_text(w->hwnd) : std::string();
  }
  static Handle list_control() {
    field_record* f = field_at(main_list_window, main_list_field_slot());
    return f != nullptr ? f->control : 0;
  }
  static std::vector<std::string> list_rows() {
    std::vector<std::string> rows;
    Handle list = list_control();
    for (int i = 0; list != 0 && i < backend().list_count(list); ++i) rows.push_back(backend().list_text(list, i));
    return rows;
  }
  static Handle button_control(std::int16_t window, const char* caption) {
    window_record* w = window_at(window);
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
      field_record* f = field_at_position(window, p);
      if (f != nullptr && f->kind == FIELD_BUTTON && f->caption != nullptr && std::strcmp(f->caption, caption) == 0)
        return f->control;
    }
    return 0;
  }
  static void save_frame(const char* name) {
    QApplication::processEvents();
    QDir().mkpath(VLM_SCREENS_DIR);
    static_cast<QWidget*>(backend().frame_widget())->grab().save(QString(VLM_SCREENS_DIR) + "/" + name);
  }
  // Runs the main list's form once; the script ends it.
  static void run_main_list() { run_form(main_list_window, nullptr, 1, 0, 1); }
};

// Each program's lines (texts, hot keys, help ids) as the main list holds them;
// the three buttons follow them in every program.
TEST_F(MainList, EachProgramShowsItsLinesUnderItsNumberedName) {
  // clang-format off
  const struct {
    std::int16_t program;
    const char* title;
    std::vector<std::string> texts;
    const char* hot_keys;
    std::vector<int> help_ids;
  } programs[] = {
      {0, "Deductions and Benefits (1)",
       {"Presentation Selection", "Gift Date \xB7 IRS Discount Rate", "Lives and/or Fixed Term",
        "Principal Value \xB7 Cost Basis", "Gift Options", "Narrative Follow-up Questions",
        "Personalization \xB7 Icons"},
       "PDLBGFn", {342, 343, 344, 345, 346, 347, 348}},
      {1, "Costs and Returns (2)",
       {"Presentation Selection", "Gift Date \xB7 IRS Discount Rate", "Lives and/or Fixed Term",
        "Rate of Return for Tax Savings", "Principal Value \xB7 Cost Basis", "Income/Cap. Gains Tax Rates",
        "Gift Options", "Personalization"},
       "PDLaBmGn", {342, 343, 344, 351, 345, 352, 346, 348}},
      {2, "Life Income Projections (3)",
       {"Presentation Selection", "Gift Date \xB7 IRS Discount Rate", "Lives and/or Fixed Term",
        "Type of Plan to Model", "Year Projection Ends", "Principal Value \xB7 Cost Basis",
        "Income/Cap. Gains Tax Rates", "Gift Options", "Investment Assumptions", "Wealth Replacement",
        "Display Present Values", "Personalization \xB7 Icons"},
       "PDLTYBmGIWsn", {342, 343, 344, 353, 354, 336, 352, 346, 355, 356, 357, 348}},
      {3, "Lead Trust Projections (4)",
       {"Presentation Selection", "Gift Date \xB7 IRS Discount Rate", "Trust Type", "Principal Value \xB7 Cost Basis",
        "Term Length", "Income/Cap. Gains Tax Rates", "Estate Information", "Gift Options",
        "Investment Assumptions", "Range of Payouts to Survey", "Display Present Values",
        "Personalization \xB7 Icons"},
       "PDTBLmEGIasn", {342, 343, 358, 359, 360, 352, 362, 346, 355, 365, 357, 348}},
  };
  // clang-format on
  std::snprintf(totlist->str_lives, sizeof totlist->str_lives, "%s", "Male 70, Female 68");
  open_main_list();
  ASSERT_GE(main_list_window, 0);
  EXPECT_EQ(window_at(main_list_window)->hwnd != 0, true);
  for (const auto& p : programs) {
    SCOPED_TRACE(p.title);
    presentation_menu(p.program, 0);
    EXPECT_EQ(totlist->prog_num, p.program);
    EXPECT_EQ(title_of(main_list_window), p.title);
    int rows = static_cast<int>(p.texts.size());
    ASSERT_EQ(get_main_line_count(), rows + 3);
    std::vector<std::string> shown = list_rows();
    ASSERT_EQ(static_cast<int>(shown.size()), rows);
    for (int i = 0; i < rows; ++i) {
      const main_list_line& line = main_line(i);
      EXPECT_EQ(line.text, p.texts[static_cast<std::size_t>(i)]);
      EXPECT_EQ(line.hot_key, p.hot_keys[i]) << line.text;
      EXPECT_EQ(line.text[line.hot_key_position], p.hot_keys[i]) << line.text;
      EXPECT_EQ(line.help_id, p.help_ids[static_cast<std::size_t>(i)]) << line.text;
      EXPECT_EQ(shown[static_cast<std::size_t>(i)], std::string(line.text) + "\t" + line.status);
    }
    const char* buttons[] = {"V&iew", "P&rint", "&Menu"};
    const int button_help[] = {349, 350, 634};
    for (int k = 0; k < 3; ++k) {
      EXPECT_STREQ(main_line(rows + k).text, buttons[k]);
      EXPECT_EQ(main_line(rows + k).help_id, button_help[k]);
      EXPECT_NE(button_control(main_list_window, buttons[k]), Handle{0}) << buttons[k];
    }
    // The summaries are the case's own texts: the gift date line was rebuilt
    // for the program, the lives line reads the lives summary.
    EXPECT_EQ(main_line(1).status, totlist->str_gift_date);
    EXPECT_NE(std::strlen(totlist->str_gift_date), 0u);
    if (p.program != 3) {
      EXPECT_EQ(main_line(2).status, totlist->str_lives);
      EXPECT_EQ(shown[2], "Lives and/or Fixed Term\tMale 70, Female 68");
    }
    std::string file = "main_list_program_" + std::to_string(p.program + 1) + ".png";
    then([file] { save_frame(file.c_str()); });
    press(Qt::Key_Escape);
    run_main_list();
  }
  // The current program chosen again changes nothing: the list is not rebuilt.
  Handle before = list_control();
  presentation_menu(3, 0);
  EXPECT_EQ(list_control(), before);
  EXPECT_EQ(title_of(main_list_window), "Lead Trust Projections (4)");
}

TEST_F(MainList, AChangedSummaryRedrawsOnlyTheLinesShowingIt) {
  open_main_list();
  presentation_menu(2, 0);
  // Lines 2 (lives) and 5 (principal) read two different summaries.
  std::snprintf(totlist->str_principal, sizeof totlist->str_principal, "%s", "$100,000  Basis $20,000");
  std::snprintf(totlist->str_lives, sizeof totlist->str_lives, "%s", "$100,000  Basis $20,000");
  refresh_line_status(totlist->str_principal);
  std::vector<std::string> shown = list_rows();
  ASSERT_EQ(shown.size(), 12u);
  EXPECT_EQ(shown[5], "Principal Value \xB7 Cost Basis\t$100,000  Basis $20,000");
  EXPECT_EQ(shown[2].find("$100,000"), std::string::npos);  // same text, another line
  // The gift date rules hand their new summary to the line.
  std::string summary = update_gift_date_line();
  EXPECT_EQ(std::string(totlist->str_gift_date), summary);
  EXPECT_EQ(list_rows()[1], "Gift Date \xB7 IRS Discount Rate\t" + summary);
}

TEST_F(MainList, ALineOpensItsScreenTitledByTheLineAndHelpFollowsTheHighlight) {
  open_main_list();
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  then([] {
    std::int16_t screen = top_window();
    EXPECT_NE(screen, main_list_window);
    EXPECT_EQ(title_of(screen), "Lives and/or Fixed Term");
    // The screen's own first question: what measures the gift's term.
    field_record* prompt = field_at_position(screen, 0);
    ASSERT_NE(prompt, nullptr);
    ASSERT_EQ(prompt->kind, FIELD_TEXT_LINES);
    EXPECT_STREQ(prompt->part.lines.lines[0], "Gift term:");
    save_frame("main_list_lives_screen.png");
  });
  press(Qt::Key_Escape);
  then([] { EXPECT_EQ(top_window(), main_list_window); });
  // The highlight moved on to the next line: F1 gives that line's help, and
  // on a button the button's own.
  press(Qt::Key_F1);
  press(Qt::Key_Tab);
  press(Qt::Key_F1);
  press(Qt::Key_Escape);
  run_main_list();
  EXPECT_EQ(help_topics, (std::vector<int>{345, 349}));
  EXPECT_STREQ(current_line_title(), "Lives and/or Fixed Term");
}

TEST_F(MainList, TheMenuButtonSwitchesProgramsAndTheListKeepsTheFocus) {
  open_main_list();
  click([] { return button_control(main_list_window, "&Menu"); });
  then([] {
    ASSERT_GE(opening_window_id, 0);
    EXPECT_EQ(title_of(opening_window_id), "Menu");
    // Outside start-up there is no question about showing it again.
    window_record* w = window_at(opening_window_id);
    for (std::int16_t p = 0; p < w->field_count; ++p)
      EXPECT_NE(field_at_position(opening_window_id, p)->kind, FIELD_YES_NO);
    save_frame("opening_window_from_menu.png");
  });
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  then([] {
    EXPECT_EQ(opening_window_id, -1);
    EXPECT_EQ(totlist->prog_num, 1);
    EXPECT_EQ(title_of(main_list_window), "Costs and Returns (2)");
    EXPECT_EQ(list_rows().size(), 8u);
    EXPECT_EQ(backend().focus(), list_control());
  });
  click([] { return button_control(main_list_window, "V&iew"); });
  then([] {
    ASSERT_FALSE(backend().notes.empty());
    // The case cannot be computed: the engine says why and no view opens.
    // The new case's months have no IRS rate in the built-in table and the
    // user gave none: no placeholder rate is used.
    EXPECT_EQ(backend().notes.back().rfind("Error: This case has no IRS discount rate", 0), 0u)
        << backend().notes.back();
    EXPECT_EQ(backend().focus(), list_control());
  });
  press(Qt::Key_Escape);
  run_main_list();
}

TEST_F(MainList, BuildUpOfProgramThreeIsNotedInTheFirstTwoPrograms) {
  open_main_list();
  bldlist->complex_bldup = 1;
  backend().notes.clear();  // the rate tables are not installed here
  presentation_menu(2, 0);
  EXPECT_TRUE(backend().notes.empty());
  presentation_menu(1, 0);
  ASSERT_EQ(backend().notes.size(), 1u);
  // The window wraps the text: compared with its blanks run together.
  EXPECT_EQ(
      single_blanks(backend().notes[0]),
      single_blanks(
          "The build-up principal option you selected in Program 3 is not available in this program.  The new gift "
          "amount will equal the sum of all build-up amounts entered in Program 3."));
  bldlist->complex_bldup = 0;
}

TEST_F(MainList, EscapeAsksToQuitAndNoBringsTheListBack) {
  // The rate tables are not installed here: only the quit questions count.
  static auto questions = [] {
    int n = 0;
    for (const auto& note : backend().notes) n += note.rfind("Quit ", 0) == 0 ? 1 : 0;
    return n;
  };
  then([] {
    EXPECT_EQ(current_form, main_list_window);
    backend().notes.clear();
    backend().window_answers = {1, 0};  // "Do&n't Quit", then "&Quit"
  });
  press(Qt::Key_Escape);
  then([] {
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(current_form, main_list_window);
    EXPECT_TRUE(backend().is_visible(window_at(main_list_window)->hwnd));
  });
  press(Qt::Key_Escape);
  int code = -1;
  try {
    main_list_loop();
  } catch (const ProcessExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(questions(), 2);
}

class OpeningWindow : public MainList {
 protected:
  std::filesystem::path folder;
  std::string saved_runtime, saved_config_path;
  void SetUp() override {
    MainList::SetUp();
    // The start-up points the configuration folder at this test's folder,
    // which is gone after it.
    saved_config_path = config_path;
    folder = std::filesystem::temp_directory_path() / ("vlm-opening-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("VLMLIB", folder.c_str(), 1);
    // The single-instance mark of its own, so a program running beside the
    // tests does not make this start-up ask whether to start another one.
    saved_runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    if (saved_runtime.empty())
      ::unsetenv("XDG_RUNTIME_DIR");
    else
      ::setenv("XDG_RUNTIME_DIR", saved_runtime.c_str(), 1);
    ::unsetenv("VLMLIB");
    std::filesystem::remove_all(folder);
    config_path = saved_config_path;
    MainList::TearDown();
  }
};

TEST_F(OpeningWindow, AtStartUpTheDemoKeepsItOpenAndSwitchingOffTheQuestionOffersToSave) {
  config_51->show_opening_window = 1;
  std::int16_t program = -1;
  then([] {
    ASSERT_GE(opening_window_id, 0);
    EXPECT_EQ(title_of(opening_window_id), "Menu");
    save_frame("opening_window.png");
  });
  for (int i = 0; i < 6; ++i) press(Qt::Key_Down);
  press(Qt::Key_Return);  // "Launch self-running demo"
  then([] {
    EXPECT_EQ(help_topics, std::vector<int>{HELP_DEMONSTRATION});
    EXPECT_GE(opening_window_id, 0);
  });
  click([] {
    window_record* w = window_at(opening_window_id);
    for (std::int16_t p = 0; p < w->field_count; ++p)
      if (field_record* f = field_at_position(opening_window_id, p); f->kind == FIELD_YES_NO)
        return f->part.choice.no_control;
    return Handle{0};
  });
  press(Qt::Key_Escape);
  opening_window(&program, 1);
  EXPECT_EQ(program, -1);  // closed without a choice: the program argument stands
  EXPECT_EQ(config_51->show_opening_window, 0);
  EXPECT_EQ(opening_window_id, -1);
  // The configuration was saved: it is there to read back.
  EXPECT_TRUE(std::filesystem::exists(folder / "vlmw32.dat"));

  // A program chosen at start-up is handed back, not switched to.
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  opening_window(&program, 1);
  EXPECT_EQ(program, 2);
  EXPECT_EQ(totlist->prog_num, 0);
}

// A name too long for the charts' short name, its short name left blank:
// Done offers the name cut after a whole word, in the field, with a note;
// the second Done keeps it. Charts never print an empty short name.
TEST_F(OpeningWindow, ANameTooLongForChartsIsOfferedAShortNameOnDone) {
  ASSERT_TRUE(organization_needs_setup());
  backend().notes.clear();
  then([] { EXPECT_EQ(title_of(current_form), "Your Organization"); });
  backend().type("Riverside Community Foundation");  // 30 letters; the short name holds 24
  press(Qt::Key_D, Qt::AltModifier);
  then([] {
    EXPECT_EQ(title_of(current_form), "Your Organization");  // still open
    ASSERT_EQ(backend().notes.size(), 1u);
    EXPECT_NE(backend().notes[0].find("\"Riverside Community\""), std::string::npos) << backend().notes[0];
    bool shown = false;
    window_record* w = window_at(current_form);
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p)
      if (field_record* f = field_at_position(current_form, p); f->control != 0)
        shown = shown || backend().window_text(f->control) == "Riverside Community";
    EXPECT_TRUE(shown);
  });
  press(Qt::Key_D, Qt::AltModifier);
  first_organization_screen();
  EXPECT_STREQ(charity_rec[0].short_name, "Riverside Community");
  EXPECT_STREQ(charity_rec[0].narrative_name, "Riverside Community Foundation");
  EXPECT_STREQ(org_info[0].reference_name, "Riverside Community Foundation");  // documents: the whole name
  EXPECT_EQ(backend().notes.size(), 1u);
}

// The program as a user starts it: a fresh installation's configuration, no
// argument: the organization is asked for (its sample heading and name are
// replaced by what is given), the title window closes itself, the opening
// window comes up, closing it starts the first program's main list, Escape
// and Quit end it.
TEST_F(OpeningWindow, AFreshStartShowsTheTitleTheOpeningWindowAndTheMainList) {
  ASSERT_TRUE(organization_needs_setup());
  ASSERT_EQ(write_configuration_file(folder.string()), 1);
  startup() = startup_state{};
  // A month the built-in discount-rate table holds: no rate is asked for.
  backend().pinned_today = Date{2022, 6, 14};
  struct Unpin {
    ~Unpin() { backend().pinned_today.reset(); }
  } unpin;
  then([] {
    EXPECT_EQ(title_of(current_form), "Your Organization");
    save_frame("startup_organization.png");
  });
  backend().type("Hope Foundation");
  press(Qt::Key_D, Qt::AltModifier);  // "&Done"
  then([] {
    EXPECT_EQ(charity_rec[0].heading, text_list{"Hope Foundation"});
    EXPECT_STREQ(charity_rec[0].short_name, "Hope Foundation");
    EXPECT_STREQ(charity_rec[0].narrative_name, "Hope Foundation");
    EXPECT_STREQ(org_info[0].officer_name, "");  // not given: nothing in its place
    EXPECT_FALSE(organization_needs_setup());
    // The title window is up; its own timer closes it after three seconds.
    EXPECT_EQ(title_open, 1);
    save_frame("startup_title_window.png");
    QElapsedTimer clock;
    clock.start();
    Message waiting;
    while (!backend().peek_message(waiting, false) && clock.elapsed() < 6000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
  });
  then([] {
    EXPECT_EQ(title_open, 0);
    ASSERT_GE(opening_window_id, 0);
    save_frame("startup_opening_window.png");
  });
  press(Qt::Key_Escape);
  then([] {
    EXPECT_EQ(current_form, main_list_window);
    EXPECT_EQ(title_of(main_list_window), "Deductions and Benefits (1)");
    EXPECT_EQ(list_rows().size(), 7u);
    save_frame("startup_main_list.png");
  });
  press(Qt::Key_Escape);
  int code = -1;
  try {
    win_main("");
  } catch (const ProcessExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  // The client area below the toolbar was recorded for window placement.
  EXPECT_EQ(startup().client_top, toolbar_height);
  EXPECT_GT(startup().client_width, 0);
  EXPECT_GT(startup().client_height, 0);
}

TEST(SplitTabText, FirstAndLastPart) {
  const struct {
    const char* text;
    const char* first;
    const char* last;
  } rows[] = {
      {"Gift Options\tCGA", "Gift Options", "CGA"},
      {"a\tb\tc", "a", "c"},
      {"no tab", "no tab", ""},
      {nullptr, "", ""},
  };
  for (const auto& r : rows) {
    std::string first = "x", last = "x";
    split_tab_text(r.text, first, last);
    EXPECT_EQ(first, r.first);
    EXPECT_EQ(last, r.last);
  }
}

// PowerPoint Preview from the toolbar presses the list's View button: the
// information window comes first while the setup asks for it.
TEST_F(MainList, PowerPointPreviewShowsItsInformationWindowFirst) {
  config_50->ppt_info_window = 1;
  open_main_list();
  then([] { menu_command(CMD_POWERPOINT_PREVIEW); });
  then([] {
    std::int16_t info = top_window();
    EXPECT_EQ(title_of(info), "PowerPoint Preview Information");
    save_frame("powerpoint_information_window.png");
  });
  press(Qt::Key_Escape);
  then([] {
    // The next view, whoever opens it, is a plain one.
    EXPECT_EQ(preview_window_title, "View");
    EXPECT_EQ(powerpoint_preview, 0);
    ASSERT_FALSE(backend().notes.empty());
    EXPECT_EQ(backend().notes.back().rfind("Error: This case has no IRS discount rate", 0), 0u)
        << backend().notes.back();
  });
  press(Qt::Key_Escape);
  run_main_list();
}

// Help > About: the window stays until its button closes it.
TEST_F(MainList, TheTitleWindowClosesWithItsButton) {
  then([] {
    EXPECT_EQ(title_open, 1);
    save_frame("title_window_about.png");
  });
  press(Qt::Key_Return);
  title_window();
  EXPECT_EQ(title_open, 0);
}
}  // namespace

// Keys typed at once, before the one-field window they open is shown, are
// taken by its field: the end year typed with the Enter that opens the
// line replaces the old one.
TEST_F(MainList, KeysTypedBeforeAOneFieldWindowShowsReachItsField) {
  open_main_list();
  presentation_menu(2, 0);
  const int typed = bldlist->yr + 12;
  ASSERT_NE(bldlist->endyr, typed);
  for (int i = 0; i < 4; ++i) press(Qt::Key_Down);  // "Year Projection Ends"
  then([typed] {
    auto* list = static_cast<QWidget*>(backend().widget_of(list_control()));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClicks(list, QString::number(typed));
    QTest::keyClick(list, Qt::Key_Tab);
    QTest::keyClick(list, Qt::Key_Escape);
  });
  press(Qt::Key_Escape);
  run_main_list();
  EXPECT_TRUE(backend().script.empty());
  EXPECT_EQ(bldlist->endyr, typed);
}
