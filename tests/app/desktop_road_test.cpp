// The program as a desktop program is used: a message stays above the window
// it belongs to, the organization is written when its window closes, Ctrl+S
// saves a case that has its file without a dialog, the dialogs start in the
// case's and the data folder, and switching the diagram style and back keeps
// every page of the presentation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/help.h"
#include "app/interchange_commands.h"
#include "app/main_list.h"
#include "app/save_case.h"
#include "app/save_prompts.h"
#include "app/title_window.h"
#include "case/case_file.h"
#include "case/case_snapshot.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "frame_pump.h"
#include "program_windows.h"
#include "screens/presentation_selection.h"
#include "setup/calculation_options.h"
#include "setup/chart_format.h"
#include "setup/organizations.h"
#include "shell/messages.h"

namespace fs = std::filesystem;

namespace {
class DesktopRoad : public ScreenWindowTest {
 protected:
  void SetUp() override {
    ScreenWindowTest::SetUp();
    if (HasFatalFailure()) return;
    for (auto& flag : changed_options) flag = 0;
    std::memset(data_folder->folder, 0, sizeof data_folder->folder);
  }
  void TearDown() override {
    for (auto& flag : changed_options) flag = 0;
    std::memset(data_folder->folder, 0, sizeof data_folder->folder);
    ScreenWindowTest::TearDown();
  }
  static QWidget* frame_widget() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("vlm_frame")) return w;
    return nullptr;
  }
  // The title of a menu open over the windows (closing it), if one is.
  static void note_open_menu(std::vector<std::string>& opened) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      auto* menu = qobject_cast<QMenu*>(popup);
      opened.push_back(menu != nullptr ? menu->title().remove(QLatin1Char('&')).toStdString() : "a pop-up");
      popup->hide();
    }
  }
  // Shows a message, a question and the About window in turn: `before`
  // scripts what is done over each, given the Alt key of the button that
  // closes it, and `after` checks what came of it once it is closed.
  static void over_a_message_a_question_and_the_about_window(const std::function<void(Qt::Key)>& before,
                                                             const std::function<void()>& after) {
    before(Qt::Key_O);
    show_message_window({"Your IRS discount rate table needs the rates of two months."}, MSG_NOTE | MSG_NO_BELL);
    EXPECT_TRUE(program_backend().script.empty());
    after();
    before(Qt::Key_N);
    EXPECT_EQ(ask_yes_no({"Replace the rates of the two months?"}), 0);
    EXPECT_TRUE(program_backend().script.empty());
    after();
    before(Qt::Key_O);
    title_window();
    EXPECT_TRUE(program_backend().script.empty());
    after();
  }
  // Shows a message box and a message window of the toolkit (as the
  // program's error boxes and questions are shown when they come before the
  // frame's own windows); the window each was owned by.
  static std::vector<QWidget*> owners_of_messages() {
    auto& ui = program_backend();
    std::vector<QWidget*> owners;
    auto answer = [&owners] {
      QWidget* box = QApplication::activeModalWidget();
      owners.push_back(box != nullptr ? box->parentWidget() : nullptr);
      if (box != nullptr)
        if (auto* button = box->findChild<QPushButton*>()) button->click();
    };
    QTimer::singleShot(0, answer);
    ui.QtBackend::system_message_box("VLM", "A message.", platform::BoxIcon::information, platform::BoxButtons::ok,
                                     platform::BOX_OK);
    QTimer::singleShot(0, answer);
    platform::MessageWindow window;
    window.title = "VLM";
    window.lines = {"A message."};
    window.buttons = {"&OK"};
    ui.QtBackend::run_message_window(window);
    return owners;
  }
  static platform::Handle button_of_current_form(const char* caption) {
    window_record* w = window_at(current_form);
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p) {
      field_record* f = field_at_position(current_form, p);
      if (f != nullptr && f->kind == FIELD_BUTTON && f->caption != nullptr && std::strcmp(f->caption, caption) == 0)
        return f->control;
    }
    return 0;
  }
  // A folder as the dialogs name it, with or without its last slash.
  static std::string folder(std::string name) {
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
  }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// A message box without an owner fell behind the main window when the main
// window was clicked, and the program looked frozen. Owned, the window
// manager keeps it above; over a dialog, it belongs to the dialog.
TEST_F(DesktopRoad, AMessageBelongsToTheWindowInFront) {
  QWidget* frame = frame_widget();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(owners_of_messages(), (std::vector<QWidget*>{frame, frame}));
  QDialog dialog(frame);
  dialog.setModal(true);
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(owners_of_messages(), (std::vector<QWidget*>{&dialog, &dialog}));
}

// Alt and a letter typed as a message, a question or the About window
// comes up is the window's, as a message box's: its buttons' letters press
// them, any other rings the bell and opens no menu over the window (Alt+C
// opened Customize over the first start's About and messages, every item
// greyed).
TEST_F(DesktopRoad, AltKeysOverAMessageAQuestionOrTheAboutWindowOpenNoMenu) {
  auto& ui = program_backend();
  std::vector<std::string> opened;
  int bells = 0;
  over_a_message_a_question_and_the_about_window(
      [&](Qt::Key button) {
        ui.scripted = true;
        ui.then([&] { bells = -ui.beeps; });
        for (Qt::Key key : {Qt::Key_C, Qt::Key_H, Qt::Key_F}) {
          ui.press(key, Qt::AltModifier);
          ui.then([&] { note_open_menu(opened); });
        }
        ui.then([&] { bells += ui.beeps; });
        ui.press(button, Qt::AltModifier);
      },
      [&] {
        EXPECT_EQ(opened, std::vector<std::string>{});
        EXPECT_EQ(bells, 3);
      });
}

// A click on the menu bar while a message, a question or the About window is
// up is a click on a window the box keeps from the person, as on a message
// box's owner: the bell rings and no menu opens over the box (it opened with
// every item greyed). Without a box, the same click opens the menu.
TEST_F(DesktopRoad, AClickOnTheMenuBarOverAMessageAQuestionOrTheAboutWindowOpensNoMenu) {
  auto* frame = qobject_cast<QMainWindow*>(frame_widget());
  ASSERT_NE(frame, nullptr);
  QMenuBar* bar = frame->menuBar();
  QAction* customize = nullptr;
  for (QAction* action : bar->actions())
    if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Customize")) customize = action;
  ASSERT_NE(customize, nullptr);
  auto& ui = program_backend();
  std::vector<std::string> opened;
  auto click_and_look = [&] {
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(customize).center());
    note_open_menu(opened);
  };
  click_and_look();
  ASSERT_EQ(opened, std::vector<std::string>{"Customize"});
  opened.clear();
  int bells = 0;
  over_a_message_a_question_and_the_about_window(
      [&](Qt::Key button) {
        ui.scripted = true;
        ui.then([&] {
          const int before = ui.beeps;
          click_and_look();
          bells += ui.beeps - before;
        });
        ui.press(button, Qt::AltModifier);
      },
      [] {});
  EXPECT_EQ(opened, std::vector<std::string>{});
  EXPECT_EQ(bells, 3);
}

// Over an input window, Alt and the letter of a menu whose every item is
// greyed there (Customize, Programs) opens no menu and rings the bell, as a
// key nothing takes (Alt+C opened Customize over the payment dates, every
// item greyed); a menu with something to offer (Help) opens, and on the main
// list Customize opens.
TEST_F(DesktopRoad, AltKeysOfAMenuWithNothingToOfferOverAnInputWindowOpenNoMenu) {
  one_option_case('u', 70);
  presentation_menu(0, 1);
  build_main_list(main_window, 0);
  auto& ui = program_backend();
  std::vector<std::string> opened;
  int bells = 0;
  auto alt = [&](Qt::Key key) {
    ui.then([&] { bells -= ui.beeps; });
    ui.press(key, Qt::AltModifier);
    ui.then([&] {
      bells += ui.beeps;
      note_open_menu(opened);
    });
  };
  ui.scripted = true;
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // Lives and/or Fixed Term
  alt(Qt::Key_C);
  alt(Qt::Key_P);
  ui.then([&] { EXPECT_EQ(bells, 2); });
  alt(Qt::Key_H);
  ui.press(Qt::Key_Escape);  // the lives window
  alt(Qt::Key_C);
  ui.press(Qt::Key_Escape);  // the main list's form ends
  run_form(main_window, nullptr, 1, 0, 1);
  EXPECT_TRUE(ui.script.empty());
  ui.scripted = false;
  EXPECT_EQ(opened, (std::vector<std::string>{"Help", "Customize"}));
  EXPECT_EQ(bells, 2);
}

// The organization window writes the configuration when it closes: nothing
// waits for the question at the end of the session.
TEST_F(DesktopRoad, TheOrganizationIsWrittenWhenItsWindowCloses) {
  const fs::path written = dir / "vlmw32.dat";
  ASSERT_FALSE(fs::exists(written));
  auto& ui = program_backend();
  ui.scripted = true;
  int pages_open = 0;
  ui.press(Qt::Key_Return);  // edits the organization: its pages
  ui.then([&] { pages_open = current_form; });
  ui.press(Qt::Key_Escape);  // closes its pages, not only the first
  ui.then([&] {
    EXPECT_NE(current_form, pages_open);
    // An edit made on the pages.
    changed_options[CHANGED_ORGANIZATION] = 1;
  });
  ui.press(Qt::Key_Escape);  // closes the list
  organization_info_screen();
  EXPECT_TRUE(ui.script.empty());
  ASSERT_TRUE(fs::exists(written));
  EXPECT_EQ(changed_options[CHANGED_ORGANIZATION], 0);
}

// Add, then Escape on the new organization's first page: the pages close and
// the list, with the new organization in it, closes with the next Escape and
// writes the configuration.
TEST_F(DesktopRoad, EscapeClosesTheAddedOrganizationsPagesAndTheListWritesIt) {
  const fs::path written = dir / "vlmw32.dat";
  ASSERT_FALSE(fs::exists(written));
  auto& ui = program_backend();
  const std::size_t before = charity_rec.size();
  ui.scripted = true;
  int list_window = 0;
  ui.then([&] { list_window = current_form; });
  ui.click([] { return button_of_current_form("&Add"); });  // the new organization's pages
  ui.then([&] { EXPECT_NE(current_form, list_window); });
  ui.press(Qt::Key_Escape);  // closes its pages, not only the first
  ui.then([&] { EXPECT_EQ(current_form, list_window); });
  ui.press(Qt::Key_Escape);  // closes the list
  organization_info_screen();
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(charity_rec.size(), before + 1);
  EXPECT_TRUE(fs::exists(written));
  EXPECT_EQ(changed_options[CHANGED_ORGANIZATION], 0);
}

// Ctrl+S writes a case that has its file there, without a dialog; a new case
// asks, with the dialog in the data folder, and Save As always asks, in the
// case's folder.
TEST_F(DesktopRoad, CtrlSSavesANamedCaseAtOnceAndTheDialogsStartInTheCasesFolder) {
  one_option_case('g', 70);
  optlist->interest[0] = optlist->orig_interest[0] = 6;
  auto& ui = program_backend();
  fs::create_directories(dir / "cases");
  const std::string named = path("cases/smith.inp");
  ui.file_answers = {named};
  menu_command(CMD_SAVE);  // a new case: the dialog
  ASSERT_EQ(ui.file_dialogs.size(), 1u);
  EXPECT_EQ(folder(ui.file_dialogs[0].folder), folder(user_data_folder()));
  ASSERT_TRUE(fs::exists(named));
  EXPECT_TRUE(case_has_own_file());

  const std::string saved = read(named);
  agelist->ages[0] = 72;
  presentation_menu(0, 1);
  build_main_list(main_window, 0);
  ui.scripted = true;
  ui.press(Qt::Key_S, Qt::ControlModifier);
  ui.then([] {});
  ui.press(Qt::Key_Escape);
  run_form(main_window, nullptr, 1, 0, 1);
  EXPECT_EQ(ui.file_dialogs.size(), 1u);  // no second dialog
  EXPECT_NE(read(named), saved);
  set_case_defaults(0);
  ASSERT_EQ(read_input_file("", named, 0, 0), 0);
  EXPECT_EQ(agelist->ages[0], 72);

  ui.scripted = false;
  ui.file_answers = {std::nullopt};
  menu_command(CMD_SAVE_AS);  // Save As
  ASSERT_EQ(ui.file_dialogs.size(), 2u);
  EXPECT_EQ(folder(ui.file_dialogs[1].folder), path("cases"));
  EXPECT_EQ(ui.file_dialogs[1].file_name, "smith.inp");

  // Saving at exit writes the named case where it is: no dialog, no copy.
  snapshot_case_inputs();
  agelist->ages[0] = 74;
  config_42->prompt_save_inputs = 1;
  ui.scripted = true;
  ui.press(Qt::Key_Return);  // "&Save"
  EXPECT_EQ(confirm_exit(0), 1);
  EXPECT_EQ(ui.file_dialogs.size(), 2u);
  set_case_defaults(0);
  ASSERT_EQ(read_input_file("", named, 0, 0), 0);
  EXPECT_EQ(agelist->ages[0], 74);
}

// Escape on the main list brings the exit question; Escape in it stays and
// changes nothing, whichever question it is. Its first button, which Return
// presses, never loses work: it saves, or quits when there is nothing to save.
TEST_F(DesktopRoad, EscapeInTheExitQuestionStaysAndReturnLosesNothing) {
  config_42->prompt_save_inputs = 1;
  auto& ui = program_backend();
  fs::create_directories(dir / "cases");
  const std::string named = path("cases/jones.inp");
  const fs::path configuration = dir / "vlmw32.dat";
  const std::string save_inputs = "Save your current inputs before exit?", quit = "Quit VLM?";
  struct Case {
    const char* what;
    bool own_file, case_changed, options_changed;
    std::vector<std::string> asked_by_return;  // the questions Return answers, in turn
    int dialogs_by_return;                     // file dialogs it opens (cancelled)
    int exits;                                 // confirm_exit after them
  };
  const Case cases[] = {
      {"a changed case with its file", true, true, false, {save_inputs, quit}, 0, 1},
      {"a changed new case", false, true, false, {save_inputs}, 1, 0},
      {"changed options", true, false, true, {"You have changed the following options:"}, 0, 1},
      {"nothing changed", true, false, false, {quit}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    one_option_case('g', 70);
    optlist->interest[0] = optlist->orig_interest[0] = 6;
    fs::remove(named);
    fs::remove(configuration);
    ui.file_answers = {named};
    ASSERT_EQ(save_case_file(0), 1);
    if (!c.own_file) std::strcpy(vlm42_icons->case_path, "");
    if (c.case_changed) agelist->ages[0] = 72;
    if (c.options_changed) changed_options[CHANGED_SETUP] = 1;
    const std::string saved = read(named);
    const std::size_t dialogs = ui.file_dialogs.size();

    std::vector<std::string> asked;
    auto note_question = [&] { asked.push_back(texts_of_current_form()); };
    build_main_list(main_window, 0);
    ui.scripted = true;
    ui.press(Qt::Key_Escape);  // on the main list: its form ends, the exit check follows
    run_form(main_window, nullptr, 1, 0, 1);
    ui.then(note_question);
    ui.press(Qt::Key_Escape);
    EXPECT_EQ(confirm_exit(1), 0);
    EXPECT_TRUE(ui.script.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind(c.asked_by_return[0], 0), 0u) << asked[0];
    EXPECT_EQ(read(named), saved);
    EXPECT_EQ(ui.file_dialogs.size(), dialogs);
    EXPECT_FALSE(fs::exists(configuration));
    EXPECT_EQ(changed_options[CHANGED_SETUP], c.options_changed ? 1 : 0);
    EXPECT_EQ(agelist->ages[0], c.case_changed ? 72 : 70);

    asked.clear();
    ui.file_answers = {std::nullopt};
    for (std::size_t i = 0; i < c.asked_by_return.size(); ++i) {
      ui.then(note_question);
      ui.press(Qt::Key_Return);
    }
    EXPECT_EQ(confirm_exit(1), c.exits);
    EXPECT_TRUE(ui.script.empty());
    ui.scripted = false;
    ASSERT_EQ(asked.size(), c.asked_by_return.size());
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i].rfind(c.asked_by_return[i], 0), 0u) << asked[i];
    EXPECT_EQ(ui.file_dialogs.size(), dialogs + static_cast<std::size_t>(c.dialogs_by_return));
    if (c.own_file && c.case_changed) {  // saved where it is
      set_case_defaults(0);
      ASSERT_EQ(read_input_file("", named, 0, 0), 0);
      EXPECT_EQ(agelist->ages[0], 72);
    }
    if (c.options_changed) {
      EXPECT_TRUE(fs::exists(configuration));
      EXPECT_EQ(changed_options[CHANGED_SETUP], 0);
    }
    changed_options[CHANGED_SETUP] = 0;
  }
}

// Alt and the underlined letter press the exit question's buttons: Alt+S
// saves the changed options and lets the program end.
TEST_F(DesktopRoad, AltSSavesTheChangedOptionsAtExit) {
  changed_options[CHANGED_SETUP] = 1;
  auto& ui = program_backend();
  std::string asked;
  ui.scripted = true;
  ui.then([&] { asked = texts_of_current_form(); });
  ui.press(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(confirm_exit(0), 1);
  EXPECT_TRUE(ui.script.empty());
  EXPECT_NE(asked.find("Save these changes while quitting?"), std::string::npos) << asked;
  EXPECT_EQ(changed_options[CHANGED_SETUP], 0);
  EXPECT_TRUE(fs::exists(dir / "vlmw32.dat"));
}

// The folder conversion's browser starts in the data folder, not beside the
// program; its summary closes with OK and the program goes on.
TEST_F(DesktopRoad, TheConversionStartsInTheDataFolderAndEndsWithOK) {
  auto& ui = program_backend();
  ui.file_answers = {std::nullopt};
  menu_command(CMD_CONVERT_FOR_WEB);
  ASSERT_EQ(ui.file_dialogs.size(), 1u);  // the folder browser, cancelled: the command ends there
  EXPECT_EQ(folder(ui.file_dialogs[0].folder), folder(user_data_folder()));
  EXPECT_NE(ui.file_dialogs[0].folder.rfind(path("bin"), 0), 0u);
}

// The diagram style switched from the view's toolbar: to box-and-arrow the
// first program's picture diagram pages (53 and 57) are left out, with a
// note saying so; back to pictures they return.
TEST_F(DesktopRoad, TheDiagramStyleSwitchAndBackKeepsTheFirstProgramsPages) {
  config_42->diagram_style = 1;
  totlist->prog_num = 0;
  auto selected = [] {
    return std::vector<std::int16_t>(totlist->chart_format[0], totlist->chart_format[0] + totlist->num_charts[0]);
  };
  auto has = [&](std::int16_t id) {
    const auto list = selected();
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  for (std::int16_t id : {53, 57})
    if (!has(id) && totlist->num_charts[0] < 20) totlist->chart_format[0][totlist->num_charts[0]++] = id;
  refresh_page_selections(1);
  const std::vector<std::int16_t> pages = selected();
  ASSERT_TRUE(has(53) && has(57));
  auto& ui = program_backend();
  std::string note;
  ui.scripted = true;
  ui.then([&] { note = texts_of_current_form(); });
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(switch_diagram_style());
  EXPECT_TRUE(ui.script.empty());
  EXPECT_EQ(config_42->diagram_style, 0);
  EXPECT_FALSE(has(53) || has(57));
  EXPECT_NE(note.find("are left out of the presentation; switching back to picture diagrams puts them back."),
            std::string::npos)
      << note;
  ui.scripted = false;
  ASSERT_TRUE(switch_diagram_style());
  EXPECT_EQ(selected(), pages);
}
// The file dialogs start in the folder the user last chose a file or folder
// in, else in the open case's own folder, else in the data folder.
TEST_F(DesktopRoad, TheFileDialogsStartInTheLastFolderChosenElseTheCasesFolder) {
  one_option_case('g', 70);
  fs::create_directories(dir / "cases");
  fs::create_directories(dir / "exports");
  ASSERT_EQ(save_input_file("", path("cases/smith.inp"), 0), 1);
  auto& ui = program_backend();
  ui.file_answers = {std::nullopt};
  menu_command(CMD_OPEN);  // Open
  ui.file_answers = {path("exports"), std::nullopt};
  menu_command(CMD_CONVERT_FOR_WEB);  // the folder conversion: its folder, then its file
  ui.file_answers = {std::nullopt};
  menu_command(CMD_SAVE_AS);  // Save As
  ui.file_answers = {std::nullopt};
  menu_command(CMD_OPEN);
  ASSERT_EQ(ui.file_dialogs.size(), 5u);
  const std::string expected[] = {path("cases"), path("cases"), path("exports"), path("exports"), path("exports")};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(folder(ui.file_dialogs[k].folder), expected[k]) << k;
}

// Convert Case Folder keeps the open case open: its inputs, its file and
// whether it was changed since it was saved, and it asks nothing first.
TEST_F(DesktopRoad, TheFolderConversionKeepsTheOpenCase) {
  fs::create_directories(dir / "convert");
  fs::create_directories(dir / "cases");
  one_option_case('u', 55);
  ASSERT_EQ(save_input_file("", path("convert/other.inp"), 1), 1);
  one_option_case('g', 70);
  const std::string own = path("cases/smith.inp");
  ASSERT_EQ(save_input_file("", own, 0), 1);
  std::vector<std::string> said;
  shell_hooks().run_message_window = [&said](const platform::MessageWindow& window) {
    said.push_back(window.lines.empty() ? "" : window.lines[0]);
    return 0;
  };
  auto& ui = program_backend();
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    if (changed) agelist->ages[0] = 72;
    said.clear();
    ui.file_answers = {path("convert"), path(changed ? "changed.inpx" : "kept.inpx")};
    menu_command(CMD_CONVERT_FOR_WEB);
    EXPECT_TRUE(fs::exists(path(changed ? "changed.inpx" : "kept.inpx")));
    EXPECT_NE(read(path(changed ? "changed.inpx" : "kept.inpx")).find("other"), std::string::npos);
    for (const std::string& line : said) EXPECT_EQ(line.find("Save your current inputs"), std::string::npos) << line;
    EXPECT_EQ(optlist->num_options, 1);
    EXPECT_EQ(optlist->optchar[0], 'g');
    EXPECT_EQ(agelist->ages[0], changed ? 72 : 70);
    EXPECT_EQ(std::string(vlm42_icons->case_path), own);
    EXPECT_EQ(inputs_match_snapshot(), changed ? 0 : 1) << last_snapshot_difference();
  }
}

}  // namespace

namespace {

// The program's icon drawn by scripts/make-icon.py, at the size a window
// shows it, as the window gives it back.
QImage icon_image(const QIcon& icon) {
  return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// The main window, an input window inside it and a message window show the
// program's own icon, not the toolkit's.
TEST_F(DesktopRoad, EveryWindowShowsTheProgramsIcon) {
  auto& ui = program_backend();
  const QImage ours = QImage(QStringLiteral(":/vlm/vlm-32.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_FALSE(ours.isNull());
  ASSERT_NE(frame_widget(), nullptr);
  EXPECT_EQ(icon_image(frame_widget()->windowIcon()), ours);

  const std::int16_t window = open_input_window("Icon", 2, 1);
  ASSERT_GE(window, 0);
  QMdiSubWindow* child = nullptr;
  for (auto* w = static_cast<QWidget*>(ui.widget_of(window_at(window)->hwnd)); w != nullptr && child == nullptr;
       w = w->parentWidget())
    child = qobject_cast<QMdiSubWindow*>(w);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(icon_image(child->windowIcon()), ours);
  destroy_form(window, 1);

  QImage message;
  QTimer::singleShot(0, [&message] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    message = icon_image(box->windowIcon());
    if (auto* button = box->findChild<QPushButton*>()) button->click();
  });
  platform::MessageWindow said;
  said.title = "VLM";
  said.lines = {"A message."};
  said.buttons = {"&OK"};
  ui.QtBackend::run_message_window(said);
  EXPECT_EQ(message, ours);
}

// Another program views the same case: saved with Ctrl+S, looked at in
// another program (and back) by Alt and the program's number, the case asks
// nothing before New (it once asked to save, though nothing typed had
// changed); an age typed after the switch is still a change.
TEST_F(DesktopRoad, AnotherProgramLookedAtLeavesASavedCaseUnchanged) {
  const struct {
    const char* what;
    std::vector<Qt::Key> programs;
    std::int16_t shown;
  } cases[] = {
      {"lead trusts for the first time, then back", {Qt::Key_4, Qt::Key_1}, 0},
      {"lead trusts, staying there", {Qt::Key_4}, 3},
      {"life income projections and costs and returns", {Qt::Key_3, Qt::Key_2}, 1},
  };
  std::vector<std::string> said;
  shell_hooks().run_message_window = [&said](const platform::MessageWindow& window) {
    said.push_back(window.lines.empty() ? "" : window.lines[0]);
    return 2;  // Cancel
  };
  config_42->prompt_save_inputs = 1;
  auto& ui = program_backend();
  auto* main_list = static_cast<QWidget*>(ui.widget_of(window_at(main_window)->hwnd));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_case_defaults(0);
    one_option_case('u', 70);
    presentation_menu(0, 1);
    build_main_list(main_window, 0);
    ASSERT_EQ(totlist->lead_first, 1);
    ui.file_answers = {path("smith.inp")};
    QTest::keyClick(main_list, Qt::Key_S, Qt::ControlModifier);
    pump_for(program_backend(), 50);
    ASSERT_TRUE(fs::exists(path("smith.inp")));
    for (Qt::Key key : c.programs) {
      QTest::keyClick(main_list, key, Qt::AltModifier);
      pump_for(program_backend(), 50);
    }
    EXPECT_EQ(totlist->prog_num, c.shown);
    said.clear();
    EXPECT_EQ(confirm_save_before_open(), 1);
    EXPECT_TRUE(said.empty()) << said.front() << " " << last_snapshot_difference();
    agelist->ages[0] = 72;
    EXPECT_EQ(confirm_save_before_open(), 0);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "Save your current inputs before opening new file?");
    fs::remove(path("smith.inp"));
  }
}

// F1 on a field of a main-list line's window that has no page of its own
// shows the line's page (the Lives and/or Fixed Term fields once showed the
// contents); a window opened from a menu keeps the contents.
TEST_F(DesktopRoad, F1InALinesWindowShowsTheLinesPage) {
  fs::create_directories(dir / "share" / "vlm");
  fs::copy(VLM_HELP_PAGES_DIR, dir / "share" / "vlm" / "help", fs::copy_options::recursive);
  help_busy = 0;
  one_option_case('u', 70);
  presentation_menu(0, 1);
  build_main_list(main_window, 0);
  auto& ui = program_backend();
  const auto shown_page = [&ui] {
    auto* help = static_cast<QWidget*>(ui.help_window_widget());
    auto* browser = qobject_cast<QTextBrowser*>(help);
    std::string page = browser != nullptr ? browser->source().fileName().toStdString() : std::string();
    if (help != nullptr) help->hide();
    return page;
  };
  std::vector<std::string> pages;
  ui.scripted = true;
  ui.press(Qt::Key_Home);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Down);
  ui.press(Qt::Key_Return);  // Lives and/or Fixed Term, on its gift term list
  ui.press(Qt::Key_F1);
  ui.then([&] { pages.push_back(shown_page()); });
  ui.press(Qt::Key_Tab);  // the first life
  ui.press(Qt::Key_F1);
  ui.then([&] { pages.push_back(shown_page()); });
  ui.press(Qt::Key_Escape);  // the lives window
  ui.press(Qt::Key_Escape);  // the main list's form ends
  run_form(main_window, nullptr, 1, 0, 1);
  ui.press(Qt::Key_F1);
  ui.then([&] { pages.push_back(shown_page()); });
  ui.press(Qt::Key_Escape);
  calculation_options_list();
  EXPECT_TRUE(ui.script.empty());
  ui.scripted = false;
  EXPECT_EQ(pages, (std::vector<std::string>{"lives-term.html", "lives-term.html", "index.html"}));
}
