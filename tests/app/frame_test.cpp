// The frame, its toolbar, tooltips, menus and the command dispatcher on the
// real Qt backend (offscreen), driven as a person would drive them.
#include <map>
#include <gtest/gtest.h>

#include "config/gift_date.h"

#include "calc/calculator_state.h"
#include "calc/result_records.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <utility>

#include "forms/fields.h"

#include "case/case_records.h"
#include "config/config.h"
#include "export/file_format.h"
#include "config/discount_rates.h"
#include "config/gar_table.h"
#include "config/tax_settings.h"
#include "config/settings_files.h"
#include "forms/paint.h"
#include "forms/status.h"
#include "forms/keys.h"
#include "forms/windows.h"
#include "platform/qt/qt_backend.h"
#include "screens/presentation_selection.h"
#include "app/commands.h"
#include "app/frame.h"
#include "app/menus.h"
#include "app/startup_screens.h"
#include "app/frame_services.h"
#include "app/startup.h"
#include "app/save_prompts.h"
#include "forms/forms.h"
#include "app/help.h"
#include "app/title_window.h"
#include "app/toolbar.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/metrics.h"
#include "shell/output_device.h"
#include "support/fake_backend.h"
#include "frame_pump.h"
#include "qt_frame.h"

using namespace platform;

namespace {
using shell_test::backend;
using shell_test::FrameBackend;

// This process's backend, its frame's queue run as the main loop does.
void pump_for(int milliseconds) { pump_for(backend(), milliseconds); }

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& ui = backend();
    platform::install(&ui);
    ui.have_area = true;
    ui.area = {0, 0, 1024, 740};
    ui.menu_height = 20;
    ui.boxes.clear();
    ui.notes.clear();
    ui.beeps = 0;
    startup().starting_up = false;
    output_kind_shown = 0;
    view_page = 0;
    view_page_count = 0;
    toolbar_hidden = 0;
    help_busy = 0;
    calculator_state.tool_open = 0;
    config_42->word_processor = 0;
    if (!case_lists_exist()) alloc_case_lists();
    totlist->prog_num = 0;
    totlist->pay_flag = 1;
    optlist->num_options = 0;
    set_status_mode(0);
    create_frame_window();
    build_menu_bar();
  }
  void TearDown() override {
    // Forms are destroyed with their fields, as the program does.
    for (std::int16_t i = 0; i < window_table_size; ++i)
      if (window_at(i) != nullptr) destroy_form(i, 1);
    main_list_window = -1;
    current_form = -1;
    destroy_frame_resources();
    platform::install(nullptr);
  }
  std::int16_t open(std::int16_t type, const char* title) {
    std::int16_t id = type == WINDOW_INPUT ? open_input_window_unnested(title, 1)
                                           : open_window({title, type, 1, static_cast<std::int16_t>(600)});
    EXPECT_GE(id, 0);
    backend().bring_to_top(window_table[id]->hwnd);
    current_form = id;
    return id;
  }
  std::int16_t open_main_list() {
    main_list_window = open(WINDOW_MAIN_LIST, "Deductions and Benefits");
    return main_list_window;
  }
  static int state(int id) { return backend().menu_item_state(backend().menu_bar(frame_window), id); }
  static void update() { update_all_menu_items(); }
  static QWidget* widget(Handle h) { return static_cast<QWidget*>(backend().widget_of(h)); }
  static void save_screen(QWidget* w, const char* name) {
    QDir().mkpath(VLM_SCREENS_DIR);
    w->grab().save(QString(VLM_SCREENS_DIR) + "/" + name);
  }
};

// Frame geometry and fonts by resolution set (the frame's screen sets).
TEST_F(Frame, GeometryAndFontsFollowTheResolutionSet) {
  // clang-format off
  struct Row {
    bool have_area;
    Rect area;
    int menu_height;
    int frame_width, frame_height, font_height, font_weight, wrap;
    bool large;
  } rows[] = {
      {true, {0, 0, 1024, 740}, 20, 1024, 740, 21, 400, 560, true},  // 1024 x 768 clamped to the work area
      {true, {0, 0, 800, 560}, 18, 800, 560, 16, 600, 440, true},    // large fonts by the set's default
      {true, {0, 0, 1280, 1000}, 20, 1280, 1000, 26, 600, 700, true},
      {true, {0, 0, 640, 480}, 30, 640, 480, 13, 600, 350, false},    // 640 wide: the menu height does not count
      {true, {0, 0, 700, 500}, 30, 640, 495, 13, 600, 350, true},     // wider than 640 with a tall menu bar
      {false, {}, 20, 640, 480, 13, 600, 350, false},                  // no work area: set 1, system fonts
  };
  // clang-format on
  // The restored frame's size: the settings say it was left smaller than
  // the screen.
  const std::int16_t was_maximized = frame_maximized;
  for (const auto& r : rows) {
    destroy_frame_resources();
    frame_maximized = 0;
    write_display_ini(nullptr);
    backend().have_area = r.have_area;
    backend().area = r.area;
    backend().menu_height = r.menu_height;
    create_frame_window();
    pump_for(0);
    Rect frame = backend().window_rect(frame_window);
    EXPECT_EQ(frame.width(), r.frame_width) << r.area.width();
    EXPECT_EQ(frame.height(), r.frame_height) << r.area.width();
    EXPECT_EQ(large_fonts, r.large) << r.area.width();
    EXPECT_EQ(current_screen_metrics().font_height, r.font_height);
    EXPECT_EQ(current_screen_metrics().font_weight, r.font_weight);
    EXPECT_EQ(current_screen_metrics().message_wrap_width, r.wrap);
  }
  // The children: toolbar 30 pixels at the top, status line 20 at the bottom,
  // the client between them.
  Rect inside = backend().client_rect(frame_window);
  EXPECT_EQ(backend().window_rect(toolbar_window), (Rect{0, 0, inside.width(), 30}));
  EXPECT_EQ(backend().window_rect(status_line_window),
            (Rect{0, inside.height() - 20, inside.width(), inside.height()}));
  EXPECT_EQ(backend().window_rect(client_window).top, 30);
  // With the toolbar hidden (title window, printing) the client starts at the top.
  toolbar_hidden = 1;
  backend().send_message(frame_window, WM_NULL, 0, 0);
  EXPECT_EQ(backend().window_rect(client_window), (Rect{0, 0, inside.width(), inside.height() - 20}));
  frame_maximized = was_maximized;
  write_display_ini(nullptr);
}

// A frame left filling the screen is shown filling it from the start: what
// the frame lays out in it (toolbar, status line, client) is laid out once,
// at the size it keeps.
TEST_F(Frame, AMaximizedFrameIsLaidOutAtItsFinalSizeFromTheStart) {
  destroy_frame_resources();
  const std::int16_t was_maximized = std::exchange(frame_maximized, 1);
  write_display_ini(nullptr);
  create_frame_window();
  const Rect laid_out = backend().window_rect(status_line_window);
  pump_for(50);
  EXPECT_TRUE(backend().is_maximized(frame_window));
  EXPECT_EQ(backend().window_rect(status_line_window), laid_out);
  EXPECT_EQ(laid_out.width(), backend().client_rect(frame_window).width());
  frame_maximized = was_maximized;
  write_display_ini(nullptr);
}

TEST_F(Frame, CaptionNamesTheCaseFile) {
  case_file_path = "C:\\Cases\\Smith.inp";
  set_main_caption(1);
  EXPECT_EQ(backend().window_text(frame_window), "VLM [C:\\Cases\\Smith.inp]");
  set_main_caption(0);
  EXPECT_EQ(backend().window_text(frame_window), "VLM");
  case_file_path = "  ";
  set_main_caption(1);
  EXPECT_EQ(backend().window_text(frame_window), "VLM");
  // A name with letters outside the program's code page shows as the file
  // system has it, not as "?" or as its bytes.
  for (const char* name : {"/cases/\u0141\u00F3d\u017A.inp", "/cases/Jos\u00E9 \u4E2D.inp"}) {
    case_file_path = name;
    set_main_caption(1);
    EXPECT_EQ(static_cast<QWidget*>(backend().frame_widget())->windowTitle(),
              QStringLiteral("VLM [") + QString::fromUtf8(name) + QStringLiteral("]"));
  }
  case_file_path.clear();
}

TEST_F(Frame, ToolbarButtonsAndZoomBoxSitWhereTheGapsPutThem) {
  auto& t = toolbar();
  struct Row {
    bool main;
    int index, x;
  } rows[] = {{true, 0, 5}, {true, 4, 111}, {true, 11, 299}, {true, 17, 453}, {false, 9, 261}, {false, 11, 479}};
  for (const auto& r : rows) {
    Handle c = r.main ? t.main_controls[r.index] : t.view_controls[r.index];
    EXPECT_EQ(backend().window_rect(c), (Rect{r.x, 4, r.x + 24, 26})) << r.index;
  }
  EXPECT_EQ(backend().window_rect(t.zoom_box).left, 319);
  EXPECT_EQ(backend().list_count(t.zoom_box), 8);
  EXPECT_EQ(backend().list_current(t.zoom_box), 6);
}

TEST_F(Frame, MenuStatesFollowWhatIsOnTop) {
  open_main_list();
  update();
  // On the main list every File item is enabled but the gift information
  // items, which need a gift option in the first program.
  for (int id : {CMD_NEW, CMD_TEMPLATES, CMD_OPEN, CMD_SAVE, CMD_STARTUP_DEFAULTS, CMD_SAVE_CHART_FILE,
                 CMD_PRINT_CHART_FILE, CMD_CONVERT_FOR_WEB, CMD_EDIT_IN_WORD, CMD_TRANSFER_TO_EXCEL,
                 CMD_SAVE_CONFIGURATION, CMD_PRINT_CONFIGURATION, CMD_PRINT_SETUP, CMD_PRINT, CMD_EXIT})
    EXPECT_EQ(state(id), MF_ENABLED) << id;
  for (int id : {CMD_SAVE_GIFT_ADMINISTRATION_FILE, CMD_SAVE_GIFT_INFORMATION_FILE})
    EXPECT_EQ(state(id), MF_GRAYED) << id;
  EXPECT_EQ(state(CMD_PRINT_PREVIEW), MF_GRAYED);  // no View button stands in yet
  optlist->num_options = 1;
  update();
  for (int id : {CMD_SAVE_GIFT_ADMINISTRATION_FILE, CMD_SAVE_GIFT_INFORMATION_FILE})
    EXPECT_EQ(state(id), MF_ENABLED) << id;
  totlist->prog_num = 1;
  update();
  EXPECT_EQ(state(CMD_SAVE_GIFT_ADMINISTRATION_FILE), MF_GRAYED);

  // An input screen on top: Save, Open and the Customize items are greyed.
  open(WINDOW_INPUT, "Lives");
  update();
  for (int id : {CMD_SAVE, CMD_OPEN, CMD_ORGANIZATION_INFORMATION, CMD_SETUP, CMD_GIFT_ANNUITY_RATE_TABLES,
                 CMD_DEDUCTIONS_AND_BENEFITS, CMD_COSTS_AND_RETURNS, CMD_EXIT, CMD_CONVERT_FOR_WEB})
    EXPECT_EQ(state(id), MF_GRAYED) << id;
  for (int id : {CMD_PRESENT_VALUE, CMD_HELP_CONTENTS, CMD_ABOUT}) EXPECT_EQ(state(id), MF_ENABLED) << id;

  // A view: programs and tools greyed, paging by the page shown.
  std::int16_t view = open(WINDOW_VIEW, "View");
  view_page = 0;
  view_page_count = 3;
  update();
  for (int id : {CMD_DEDUCTIONS_AND_BENEFITS, CMD_COSTS_AND_RETURNS, CMD_LIFE_INCOME_PROJECTIONS,
                 CMD_LEAD_TRUST_PROJECTIONS, CMD_PRESENT_VALUE, CMD_STOCK_VALUATION, CMD_PREVIOUS_PAGE})
    EXPECT_EQ(state(id), MF_GRAYED) << id;
  for (int id : {CMD_SAVE, CMD_SAVE_CHART_FILE, CMD_NEXT_PAGE, CMD_ZOOM, CMD_COPY, CMD_EXIT})
    EXPECT_EQ(state(id), MF_ENABLED) << id;
  view_page = 2;
  output_kind_shown = 3;  // a setup report
  update();
  EXPECT_EQ(state(CMD_PREVIOUS_PAGE), MF_ENABLED);
  EXPECT_EQ(state(CMD_NEXT_PAGE), MF_GRAYED);
  EXPECT_EQ(state(CMD_SAVE), MF_GRAYED);
  EXPECT_EQ(state(CMD_SAVE_CHART_FILE), MF_GRAYED);
  close_window(view);

  // While printing: the help items and About greyed, the glossary not.
  toolbar_hidden = 1;
  help_busy = 1;
  update();
  for (int id : {CMD_HELP_CONTENTS, CMD_HELP_CURRENT_TOPIC, CMD_DEMONSTRATION, CMD_ABOUT})
    EXPECT_EQ(state(id), MF_GRAYED) << id;
  EXPECT_EQ(state(CMD_GLOSSARY), MF_ENABLED);
  EXPECT_EQ(backend().menu_item_text(backend().menu_bar(frame_window), CMD_EDIT_IN_WORD), "Edit in &Word");
  config_42->word_processor = 1;
  update();
  EXPECT_EQ(backend().menu_item_text(backend().menu_bar(frame_window), CMD_EDIT_IN_WORD), "Edit in &WordPerfect");
}

TEST_F(Frame, EachMenuGivesEveryAcceleratorToOneItem) {
  auto& ui = backend();
  const MenuHandle bar = ui.menu_bar(frame_window);
  ASSERT_GT(ui.menu_item_count(bar), 5);
  for (int p = 0; p < ui.menu_item_count(bar); ++p) {
    const MenuHandle popup = ui.sub_menu(bar, p);
    if (popup == 0) continue;
    std::map<char, std::string> seen;
    for (int k = 0; k < ui.menu_item_count(popup); ++k) {
      const std::string text = ui.menu_item_text(popup, ui.menu_item_id(popup, k));
      const std::size_t amp = text.find('&');
      if (amp == std::string::npos || amp + 1 >= text.size()) continue;
      const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])));
      const auto [at, fresh] = seen.emplace(key, text);
      EXPECT_TRUE(fresh) << "\"" << text << "\" and \"" << at->second << "\" share Alt+" << key;
    }
  }
}

TEST_F(Frame, EditItemsFollowTheFocusedTextBox) {
  std::int16_t w = open(WINDOW_INPUT, "Name");
  Handle edit = backend().create_control(ControlKind::edit, window_table[w]->hwnd, 1000, WS_CHILD | WS_VISIBLE, "", 10,
                                         10, 100, 20);
  backend().set_focus(edit);
  QApplication::clipboard()->clear();
  update();
  for (int id : {CMD_UNDO, CMD_CUT, CMD_COPY, CMD_CLEAR, CMD_PASTE}) EXPECT_EQ(state(id), MF_GRAYED) << id;
  EXPECT_EQ(state(CMD_SELECT_ALL), MF_ENABLED);
  QApplication::clipboard()->setText("Smith");
  update();
  EXPECT_EQ(state(CMD_PASTE), MF_ENABLED);
  // Paste, Select All and Cut through the dispatcher.
  menu_command(CMD_PASTE);
  EXPECT_EQ(backend().window_text(edit), "Smith");
  menu_command(CMD_SELECT_ALL);
  update();
  EXPECT_EQ(state(CMD_CUT), MF_ENABLED);
  EXPECT_EQ(state(CMD_UNDO), MF_ENABLED);
  menu_command(CMD_CLEAR);
  EXPECT_EQ(backend().window_text(edit), "");
}

TEST_F(Frame, GreyedCommandsByAcceleratorDoNothing) {
  std::int16_t main = open_main_list();
  QWidget* target = widget(window_table[main]->hwnd);
  // On the main list Ctrl+S reaches Save, which asks for a file name.
  backend().file_dialogs = 0;
  QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
  pump_for(50);
  EXPECT_EQ(backend().file_dialogs, 1);
  // Alt+2 switches to the second program.
  QTest::keyClick(target, Qt::Key_2, Qt::AltModifier);
  pump_for(50);
  EXPECT_EQ(totlist->prog_num, 1);

  // In an input screen Ctrl+S and Alt+3 do nothing; in a view Alt+1 neither.
  std::int16_t input = open(WINDOW_INPUT, "Lives");
  QTest::keyClick(widget(window_table[input]->hwnd), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(widget(window_table[input]->hwnd), Qt::Key_3, Qt::AltModifier);
  pump_for(50);
  std::int16_t view = open(WINDOW_VIEW, "View");
  QTest::keyClick(widget(window_table[view]->hwnd), Qt::Key_1, Qt::AltModifier);
  pump_for(50);
  EXPECT_EQ(backend().file_dialogs, 1);
  EXPECT_EQ(totlist->prog_num, 1);
  // Identifiers without a menu item are never carried out.
  close_window(view);
  close_window(input);
  backend().bring_to_top(window_table[main]->hwnd);
  current_form = main;
  for (int id : {116, 128, 999}) menu_command(id);
  EXPECT_TRUE(backend().notes.empty());
  EXPECT_EQ(backend().file_dialogs, 1);
}

TEST_F(Frame, GiftInformationWithoutAnOptionSaysWhy) {
  open_main_list();
  optlist->num_options = 0;
  // The item is greyed, so the dispatcher refuses it silently.
  menu_command(CMD_SAVE_GIFT_ADMINISTRATION_FILE);
  EXPECT_TRUE(backend().notes.empty());
}

TEST_F(Frame, TooltipsShowAndHideOnTheirTimers) {
  auto& t = toolbar();
  QWidget* save = widget(t.main_controls[3]);
  QWidget* open_button = widget(t.main_controls[2]);
  Handle tip = 0;
  pump_for(20);  // the menu bar settles the frame's layout first
  auto move_to = [](QWidget* w) {
    QPoint centre = w->mapToGlobal(w->rect().center());
    QCursor::setPos(centre);
    QMouseEvent move(QEvent::MouseMove, QPointF(w->rect().center()), QPointF(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  };
  auto shown = [&] {
    tip = tooltips().window;
    return tip != 0 && backend().is_visible(tip);
  };
  move_to(save);
  pump_for(100);
  EXPECT_FALSE(shown());  // not before 200 ms
  pump_for(250);
  ASSERT_TRUE(shown());
  EXPECT_EQ(backend().window_text(tip), "Save");
  QPoint cursor = QCursor::pos();
  Rect at = backend().window_rect(tip);
  EXPECT_EQ(at.left, cursor.x());
  EXPECT_EQ(at.top, cursor.y() + 20);
  save_screen(widget(tip), "frame_tooltip.png");
  // Gone after three seconds; moving on the same button does not bring it back.
  pump_for(3200);
  EXPECT_FALSE(shown());
  move_to(save);
  pump_for(300);
  EXPECT_FALSE(shown());
  // Another button shows its own tip; leaving it hides the tip within 100 ms.
  move_to(open_button);
  pump_for(300);
  ASSERT_TRUE(shown());
  EXPECT_EQ(backend().window_text(tip), "Open");
  QCursor::setPos(open_button->mapToGlobal(QPoint(0, 200)));
  pump_for(200);
  EXPECT_FALSE(shown());
  // A click hides it, and so does leaving the program.
  move_to(save);
  pump_for(300);
  ASSERT_TRUE(shown());
  backend().post_message(t.main_controls[3], WM_LBUTTONDOWN, 0, 0);
  pump_for(20);
  EXPECT_FALSE(shown());
  move_to(open_button);
  pump_for(300);
  ASSERT_TRUE(shown());
  backend().send_message(frame_window, WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(shown());
}

TEST_F(Frame, ToolbarSetsFollowTheStatusModeAndTheExportSetting) {
  auto& t = toolbar();
  open_main_list();
  pump_for(20);
  save_screen(static_cast<QWidget*>(backend().frame_widget()), "frame_main_toolbar.png");
  // The main list as the current form puts the main set back at every
  // message to the frame, so a view is opened over it.
  open(WINDOW_VIEW, "View");
  set_status_mode(20);
  repaint_toolbar();
  pump_for(30);
  EXPECT_FALSE(t.main_showing);
  EXPECT_TRUE(backend().is_visible(t.zoom_box));
  EXPECT_TRUE(backend().is_enabled(t.zoom_box));
  save_screen(static_cast<QWidget*>(backend().frame_widget()), "frame_view_toolbar.png");
  // An input screen opened from the view keeps the set, without zoom.
  open(WINDOW_INPUT, "Font");
  set_status_mode(1);
  repaint_toolbar();
  pump_for(30);
  EXPECT_FALSE(t.main_showing);
  EXPECT_FALSE(backend().is_enabled(t.zoom_box));
  current_form = main_list_window;
  set_status_mode(0);
  repaint_toolbar();
  pump_for(30);
  EXPECT_TRUE(t.main_showing);
  config_42->word_processor = 1;
  repaint_toolbar();
  pump_for(30);
  EXPECT_STREQ(find_tooltip_record(t.main_controls[8])->text, "Edit in WordPerfect");
  EXPECT_EQ(main_toolbar[8].bitmaps[0], 206);
}

TEST_F(Frame, ZoomBoxPageWidthFitsThePage) {
  std::int16_t view = open(WINDOW_VIEW, "View");
  Rect inside = backend().client_rect(window_table[view]->hwnd);
  auto& t = toolbar();
  backend().list_set_current(t.zoom_box, 6);
  backend().send_message(toolbar_window, WM_COMMAND, make_wparam(zoom_box_id, CBN_SELCHANGE),
                         static_cast<std::intptr_t>(t.zoom_box));
  // The widest page (before a job is counted, letter turned: 11 inches, 1056
  // pixels at 96 an inch) with a gap of 10 pixels either side.
  EXPECT_DOUBLE_EQ(preview_zoom, (inside.width() - 20) / 1056.0);
  backend().list_set_current(t.zoom_box, 3);
  backend().send_message(toolbar_window, WM_COMMAND, make_wparam(zoom_box_id, CBN_SELCHANGE), 0);
  EXPECT_DOUBLE_EQ(preview_zoom, 0.75);
  backend().send_message(toolbar_window, WM_USER, 1, 0);
  EXPECT_EQ(backend().list_current(t.zoom_box), 1);
}

TEST_F(Frame, ButtonPicturesFollowTheProgramState) {
  // Which look each button is drawn in, compared on its pixels.
  auto& t = toolbar();
  open_main_list();
  optlist->num_options = 0;
  auto picture_of = [&](int index) { return widget(t.main_controls[index])->grab().toImage(); };
  pump_for(20);
  QImage programme_pressed = picture_of(11);
  QImage programme_normal = picture_of(12);
  EXPECT_NE(programme_pressed, programme_normal);  // the current program's button is drawn pressed
  // A click on the second program's button switches to it, and the pressed look follows.
  QTest::mouseClick(widget(t.main_controls[12]), Qt::LeftButton);
  pump_for(30);
  EXPECT_EQ(totlist->prog_num, 1);
  EXPECT_NE(picture_of(12), programme_normal);
  EXPECT_NE(picture_of(11), programme_pressed);
  totlist->prog_num = 0;
  apply_page_selection();  // the first program's flags again, as switching back sets them
  repaint_toolbar();
  pump_for(20);
  QImage gift = picture_of(6);
  optlist->num_options = 1;
  repaint_toolbar();
  pump_for(20);
  EXPECT_NE(picture_of(6), gift);  // greyed without an option, normal with one
  // While a screen has the keyboard only the help buttons are live.
  QImage help = picture_of(15);
  QImage save = picture_of(3);
  set_status_mode(1);
  repaint_toolbar();
  pump_for(20);
  EXPECT_EQ(picture_of(15), help);
  EXPECT_NE(picture_of(3), save);
  set_status_mode(0);
}

TEST_F(Frame, ToolbarIsLiveAgainAfterTheSaveDialog) {
  auto& t = toolbar();
  const std::int16_t main = open_main_list();
  auto picture_of = [&](int index) { return widget(t.main_controls[index])->grab().toImage(); };
  pump_for(20);
  const QImage save = picture_of(3);
  QImage during;
  backend().during_file_dialog = [&] {
    repaint_toolbar();
    pump_for(20);
    during = picture_of(3);
  };
  QTest::keyClick(widget(window_table[main]->hwnd), Qt::Key_S, Qt::ControlModifier);
  pump_for(50);
  backend().during_file_dialog = nullptr;
  EXPECT_NE(during, save);  // greyed while the dialog was open
  EXPECT_EQ(picture_of(3), save);
}

TEST_F(Frame, OpenMenuScreenshot) {
  open_main_list();
  auto* menu = static_cast<QMenu*>(backend().menu_widget(backend().sub_menu(backend().menu_bar(frame_window), 0)));
  ASSERT_NE(menu, nullptr);
  menu->popup(QPoint(0, 0));
  pump_for(30);
  // Opening the menu made its item states.
  EXPECT_EQ(state(CMD_SAVE_GIFT_ADMINISTRATION_FILE), MF_GRAYED);
  save_screen(menu, "frame_file_menu.png");
  menu->hide();
}

TEST_F(Frame, DocumentCommandsPutTheOutputStateBack) {
  auto folder = std::filesystem::temp_directory_path() / ("vlm-export-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  case_file_folder = folder.string();
  case_file_path = "Smith.inp";
  open_main_list();
  output_device = OUTPUT_SCREEN;
  view_page = 2;
  view_page_count = 5;
  view_first_page = 1;
  // A case the engine can compute: the documents get as far as their writer,
  // which is not there (an earlier start-up may have registered them).
  for (std::int16_t device : {OUTPUT_WORD, OUTPUT_WORDPERFECT, OUTPUT_EXCEL}) register_output_writer(device, nullptr);
  alloc_result_records();
  totlist->num_charts[0] = 1;
  optlist->num_options = 1;
  optlist->optchar[0] = 'o';
  new60list->principal[0] = 100000.0;
  totlist->irs_rate = totlist->life_irs_rate = 0.05;  // the user's own rate: the table may lack today's months
  totlist->life_dorate = RATE_OTHER;
  for (int command : {CMD_SAVE_CHART_FILE, CMD_EDIT_IN_WORD, CMD_TRANSFER_TO_EXCEL}) {
    backend().notes.clear();
    menu_command(command);
    EXPECT_EQ(output_device, OUTPUT_SCREEN) << command;
    EXPECT_EQ(view_page, 2) << command;
    EXPECT_EQ(view_page_count, 5) << command;
    EXPECT_EQ(view_first_page, 1) << command;
    EXPECT_EQ(document_export, 0) << command;
    // Save Chart File's dialog is cancelled; a document without its writer
    // says that it could not be made.
    EXPECT_EQ(backend().notes.size(), command == CMD_SAVE_CHART_FILE ? 0u : 1u) << command;
  }
  // A document that could not be written leaves no file behind, but a file
  // the user chose to replace stays.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::string kept = (folder / "Kept.doc").string();
  std::ofstream(kept).put('x');
  EXPECT_EQ(write_document(kept.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(kept));
  case_file_folder.clear();
  case_file_path.clear();
  std::filesystem::remove_all(folder);
}

TEST_F(Frame, OpenDocumentReportsAFailure) {
  backend().shell_result = 2;
  EXPECT_EQ(open_document("/nowhere/Smith.doc"), 2);
  ASSERT_EQ(backend().boxes.size(), 1u);
  EXPECT_EQ(backend().boxes[0], "Error: Unable to open /nowhere/Smith.doc: the file is not there.");
  // A saved document that no program opens: the user learns where it is.
  backend().shell_result = 31;
  EXPECT_EQ(open_document("/tmp/Smith.doc"), 31);
  ASSERT_EQ(backend().boxes.size(), 2u);
  EXPECT_EQ(backend().boxes[1], "Document Saved: The document was saved as /tmp/Smith.doc. No program on this "
                                "computer is set to open it; open it from there with the program of your choice.");
  backend().shell_result = 42;
  EXPECT_EQ(open_document("/tmp/x.doc"), 42);
  EXPECT_EQ(backend().boxes.size(), 2u);
  backend().shell_result = -1;
}

TEST_F(Frame, AltAndAFieldsHotKeyPicksTheField) {
  std::int16_t w = open(WINDOW_INPUT, "Names");
  window_record* r = window_table[w];
  struct Field {
    char hot;
    bool disabled;
    Handle control;
  } fields[] = {{'n', false, 0}, {'a', true, 0}};
  for (auto& f : fields) {
    std::int16_t slot = create_field(w, FIELD_TEXT, 10, 10, 100, 30);
    ASSERT_GE(slot, 0);
    field_record* record = field_at(w, slot);
    f.control = backend().create_control(ControlKind::edit, r->hwnd, CMD_FIELD_BASE + slot, WS_CHILD | WS_VISIBLE, "",
                                         10, 10 + 30 * slot, 100, 20);
    record->control = f.control;
    record->hot_key = f.hot;
    record->disabled = f.disabled ? 1 : 0;
    r->order[r->field_count++] = slot;
  }
  backend().set_focus(fields[1].control);
  // Alt+N: no menu takes N, the field with that hot key gets the focus.
  QTest::keyClick(widget(fields[1].control), Qt::Key_N, Qt::AltModifier);
  pump_for(30);
  EXPECT_EQ(backend().focus(), fields[0].control);
  EXPECT_EQ(backend().beeps, 0);
  // Alt+A names a disabled field, Alt+Q no field: the bell.
  QTest::keyClick(widget(fields[0].control), Qt::Key_A, Qt::AltModifier);
  QTest::keyClick(widget(fields[0].control), Qt::Key_Q, Qt::AltModifier);
  pump_for(30);
  EXPECT_EQ(backend().focus(), fields[0].control);
  EXPECT_EQ(backend().beeps, 2);
}

// The window's own Alt keys come before the menu bar's: Alt+H goes to the
// field whose hot key is H, not to the Help menu. A letter no field takes
// opens its menu (Edit, live in a text box); Esc closes it and gives the
// keyboard back, so the Return that follows goes to the window and does not
// open the menu again.
TEST_F(Frame, AWindowsAltKeysComeBeforeTheMenuBars) {
  std::int16_t w = open(WINDOW_INPUT, "Rate");
  window_record* r = window_table[w];
  Handle controls[2] = {};
  for (int i = 0; i < 2; ++i) {
    std::int16_t slot = create_field(w, FIELD_TEXT, 10, 10, 100, 30);
    controls[i] = backend().create_control(ControlKind::edit, r->hwnd, CMD_FIELD_BASE + slot, WS_CHILD | WS_VISIBLE, "",
                                           10, 10 + 30 * i, 100, 20);
    field_at(w, slot)->control = controls[i];
    field_at(w, slot)->hot_key = i == 0 ? 'o' : 'h';
    r->order[r->field_count++] = slot;
  }
  MenuHandle bar = backend().menu_bar(frame_window);
  auto popup = [&](int position) {
    return static_cast<QMenu*>(backend().menu_widget(backend().sub_menu(bar, position)));
  };
  int count = backend().menu_item_count(bar);
  QMenu* help = popup(count - 1);
  QMenu* edit = popup(1);
  ASSERT_NE(help, nullptr);
  ASSERT_NE(edit, nullptr);
  auto* frame = static_cast<QWidget*>(backend().widget_of(frame_window));
  frame->activateWindow();
  backend().set_focus(controls[0]);
  pump_for(30);
  QTest::keyClick(widget(controls[0]), Qt::Key_H, Qt::AltModifier);
  pump_for(30);
  EXPECT_EQ(backend().focus(), controls[1]);
  EXPECT_FALSE(help->isVisible());
  QTest::keyClick(widget(controls[1]), Qt::Key_E, Qt::AltModifier);
  pump_for(30);
  ASSERT_TRUE(edit->isVisible());
  QTest::keyClick(edit, Qt::Key_Escape);
  pump_for(30);
  EXPECT_FALSE(edit->isVisible());
  QWidget* keyboard = frame->focusWidget();
  EXPECT_EQ(keyboard, widget(controls[1]));
  QTest::keyClick(keyboard != nullptr ? keyboard : frame, Qt::Key_Return);
  pump_for(30);
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  if (QWidget* open = QApplication::activePopupWidget()) open->hide();
  EXPECT_EQ(backend().beeps, 0);
}

TEST_F(Frame, ScrollViewStepsByLinesAndPages) {
  std::int16_t view = open(WINDOW_VIEW, "View");
  Handle h = window_table[view]->hwnd;
  int height = backend().client_rect(h).height();
  int line = std::max(1, height / 80), page = height / 8 - line;
  backend().set_scroll_range(h, SB_VERT, 0, 400, true);
  // clang-format off
  struct Row {
    std::uint16_t code, thumb;
    int expected;
  } rows[] = {
      {SB_LINEDOWN, 0, line},           {SB_PAGEDOWN, 0, line + page},  {SB_LINEUP, 0, page},
      {SB_THUMBPOSITION, 350, 350},     {SB_BOTTOM, 0, 400},            {SB_PAGEDOWN, 0, 400},
      {SB_TOP, 0, 0},                   {SB_LINEUP, 0, 0},              {SB_ENDSCROLL, 0, 0},
  };
  // clang-format on
  for (const auto& r : rows) {
    scroll_view(h, WM_VSCROLL, make_wparam(r.code, r.thumb));
    EXPECT_EQ(backend().scroll_pos(h, SB_VERT), r.expected) << r.code;
  }
}

TEST_F(Frame, ClosingTheFrameDuringAnInputScreenOnlyBeeps) {
  open_main_list();
  open(WINDOW_INPUT, "Lives");
  set_status_mode(1);
  backend().send_message(frame_window, WM_CLOSE, 0, 0);
  EXPECT_EQ(backend().beeps, 1);
  EXPECT_NE(frame_window, 0u);
  set_status_mode(0);
}

// Names tried for a new document until one is free.
TEST(DocumentName, TriesNumberedNamesUntilOneIsFree) {
  auto folder = std::filesystem::temp_directory_path() / ("vlm-docs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  case_file_folder = folder.string();
  struct Row {
    const char* case_file;
    int wordperfect, excel;
    std::vector<const char*> names;
  } rows[] = {
      {"C:\\Cases\\Smith.inp", 0, 0, {"Smith.doc", "Smith01.doc", "Smith002.doc", "Smith003.doc"}},
      {"ab.inp", 0, 0, {"ab.doc", "ab01.doc", "ab0102.doc", "ab010203.doc", "ab010204.doc"}},
      {"JohnsonTrust.inp", 0, 1, {"JohnsonTrust.xls", "Johnso01.xls", "Johnso02.xls"}},
      {"ab.inp", 1, 0, {"ab.wpd", "ab01.wpd"}},
  };
  for (const auto& r : rows) {
    case_file_path = r.case_file;
    for (const char* expected : r.names) {
      std::string path = document_name(r.wordperfect, r.excel);
      EXPECT_EQ(path, (folder / expected).string()) << r.case_file;
      std::ofstream(path).put('x');
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
  }
  case_file_path.clear();
  case_file_folder.clear();
  std::filesystem::remove_all(folder);
}

TEST_F(Frame, TitleLinesTellTheStateOfTheInstallation) {
  // Month 0 is January 1989: 401 months of rates end with June 2022.
  EXPECT_EQ(irs_rate_month_text(401), "6/2022.");
  EXPECT_EQ(irs_rate_month_text(1), "2/1989.");
  std::vector<double> saved(irs_rate_table, irs_rate_table + irs_rate_count());
  std::int16_t saved_count = irs_rate_count();
  std::string saved_gar = configured_gar_name();
  while (irs_rate_count() < 401) append_irs_rate(0.05);
  irs_rate_count() = 401;
  irs_rate_table[400] = 0.048;
  const config_42_t saved_42 = *config_42;
  const tax_parameters saved_tax = tax_params;
  std::strcpy(config_42->last_modified, "3/4/2025");
  std::strcpy(tax_params.tax_code_date, "January 1, 2026");
  const struct {
    const char* what;
    bool loaded;
    const char* configured;
    const char* lib;
    const char* law;
  } cases[] = {
      {"no table loaded", false, "acgacurrent.gar", nullptr, "Reflects Internal Revenue Code January 1, 2026."},
      {"current rates named whatever is loaded", true, "ACGACurrent.GAR", "/srv/vlm",
       "Reflects Internal Revenue Code January 1, 2026.  ACGA rates effective on date of gift."},
      {"the loaded table's title", true, "own.gar", nullptr,
       "Reflects Internal Revenue Code January 1, 2026.  Board rates 2025."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    current_gar.loaded = c.loaded;
    // The label after the name is the prompts' short name, not the About window's.
    std::strcpy(current_gar.header.title, "Board rates 2025                        Board 25");
    std::strcpy(configured_gar_name(), c.configured);
    if (c.lib)
      setenv("VLMLIB", c.lib, 1);
    else
      unsetenv("VLMLIB");
    auto lines = title_window_lines();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[3], c.law);
    EXPECT_EQ(lines[4], "Last IRS discount rate stored is 4.8% for 6/2022.  Configuration last modified on 3/4/2025.");
    EXPECT_EQ(lines[5].rfind("VLM application folder is ", 0), 0u);
    bool has_lib = lines[6].rfind("VLMLIB configuration folder is ", 0) == 0;
    EXPECT_EQ(has_lib, c.lib != nullptr);
    if (c.lib) {
      EXPECT_EQ(lines[6], std::string("VLMLIB configuration folder is ") + c.lib);
    }
    EXPECT_EQ(lines.back().rfind("Gift Annuity Agreements revised ", 0), 0u);
  }
  // A configuration never saved leaves the date out rather than show none.
  config_42->last_modified[0] = '\0';
  EXPECT_EQ(title_window_lines()[4], "Last IRS discount rate stored is 4.8% for 6/2022.");
  unsetenv("VLMLIB");
  current_gar.loaded = false;
  std::strcpy(configured_gar_name(), saved_gar.c_str());
  irs_rate_count() = saved_count;
  std::copy(saved.begin(), saved.end(), irs_rate_table);
  *config_42 = saved_42;
  tax_params = saved_tax;
}

TEST_F(Frame, TitleWindowAtStartUpClosesItselfAfterThreeSeconds) {
  open_first_screen();  // as at start-up, window 0 is taken
  set_status_mode(4);
  title_auto_close = 1;
  std::int16_t open_seen = 0;
  QTimer::singleShot(400, [&] {
    open_seen = title_open;
    for (std::int16_t i = 0; i < window_table_size; ++i)
      if (window_at(i) != nullptr && window_at(i)->hwnd != 0)
        save_screen(widget(window_at(i)->hwnd), "title_window.png");
  });
  QElapsedTimer clock;
  clock.start();
  title_window();
  // The toolkit's timers may fire up to 5% early.
  EXPECT_GE(clock.elapsed(), 2850);
  EXPECT_LT(clock.elapsed(), 10000);
  title_auto_close = 0;
  EXPECT_EQ(open_seen, 1);
  EXPECT_EQ(title_open, 0);
  EXPECT_EQ(get_status_mode(), 4);
}

// The About window's gift picture stands whole inside the window, right of
// its text, whether the window stands at the frame's left or further right.
TEST_F(Frame, TheAboutWindowShowsTheWholeGiftPicture) {
  open_first_screen();
  for (int left : {0, 180}) {
    SCOPED_TRACE(left);
    QImage shot;
    const std::int16_t first = current_form;
    // Looks every 20 ms, for up to 5 seconds on a busy machine, until the
    // About window is the active child and holds the keyboard: a key sent
    // before then reaches no window of it and the loop never ends.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      window_record* w = current_form == first ? nullptr : window_at(current_form);
      QWidget* keys = QApplication::focusWidget();
      const bool ready = w != nullptr && w->hwnd != 0 && backend().active_child() == w->hwnd && keys != nullptr &&
                         (keys == widget(w->hwnd) || widget(w->hwnd)->isAncestorOf(keys));
      if (!ready && ++tries < 250) return;
      poll.stop();
      if (!ready) {
        ADD_FAILURE() << "the About window never held the keyboard";
        if (w != nullptr) w->done = 1;
        return;
      }
      backend().move_window(w->hwnd, left, w->top, w->right - w->left, w->bottom - w->top, true);
      w->right = static_cast<std::int16_t>(left + w->right - w->left);
      w->left = static_cast<std::int16_t>(left);
      save_window_rect(current_form);
      widget(w->hwnd)->repaint();
      shot = widget(w->hwnd)->grab().toImage();
      save_screen(widget(w->hwnd), left == 0 ? "about_left.png" : "about_moved.png");
      QTest::keyClick(keys, Qt::Key_Return);
    });
    poll.start(20);
    title_window();
    ASSERT_FALSE(shot.isNull());
    // The gift's yellow box: 12 of its 16 glyph columns at four pixels each.
    int x_min = shot.width(), x_max = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y) == QColor(255, 224, 64)) {
          x_min = std::min(x_min, x);
          x_max = std::max(x_max, x);
        }
    EXPECT_EQ(x_max - x_min + 1, 48) << x_min << ".." << x_max << " of " << shot.width();
    EXPECT_LE(x_max, shot.width() - 12 - 8);  // the margin, and the glyph's own blank columns
    EXPECT_GT(x_min, shot.width() / 2);
  }
}

TEST_F(Frame, NetworkHelpIsCopiedWhenTheLocalCopyDiffers) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vlm_help_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string network = (dir / "net.chm").string(), local = (dir / "local.chm").string();
  std::ofstream(network) << "network help";
  EXPECT_EQ(is_network_path("\\\\server\\vlm\\vlmw32.chm"), 1);
  EXPECT_EQ(is_network_path("/opt/vlm/vlmw32.chm"), 0);
  std::ofstream(local) << "other size";
  EXPECT_EQ(help_file_changed(network, local), 1);
  std::ofstream(local) << "same  length";
  EXPECT_EQ(help_file_changed(network, local), 0);
  EXPECT_EQ(copy_help_file(network, local), 1);
  std::ifstream in(local);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "network help");
  backend().notes.clear();
  EXPECT_EQ(help_file_changed((dir / "gone.chm").string(), local), 1);
  EXPECT_EQ(copy_help_file((dir / "gone.chm").string(), local), 0);
  ASSERT_EQ(backend().notes.size(), 2u);
  EXPECT_EQ(backend().notes[0], "Error: unable to open network help file to check size.");
  // The message window wraps the long line; its words are the same.
  std::string warning = backend().notes[1];
  warning.erase(std::remove(warning.begin(), warning.end(), ' '), warning.end());
  std::string expected = "Warning: unable to copy network help file to local temp folder: " + local + ".";
  expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
  EXPECT_EQ(warning, expected);
  fs::remove_all(dir);
}

TEST_F(Frame, OptionCallbacksRaiseTheirGroupOnlyForASetField) {
  using callback = std::int16_t (*)(std::int16_t, std::int16_t, input_event*);
  const struct {
    callback mark;
    changed_option option;
  } cases[] = {
      {mark_orientation_changed, CHANGED_ORIENTATION},
      {mark_powerpoint_options_changed, CHANGED_POWERPOINT},
      {mark_powerpoint_options_changed_2, CHANGED_POWERPOINT},
      {mark_chart_format_changed, CHANGED_CHART_FORMAT},
      {mark_chart_format_changed_2, CHANGED_CHART_FORMAT},
      {mark_organization_changed, CHANGED_ORGANIZATION},
      {mark_organization_changed_2, CHANGED_ORGANIZATION},
      {mark_disclaimers_changed, CHANGED_DISCLAIMERS},
      {mark_disclaimers_changed_2, CHANGED_DISCLAIMERS},
      {mark_pooled_funds_changed, CHANGED_POOLED_FUNDS},
      {mark_pooled_funds_changed_2, CHANGED_POOLED_FUNDS},
      {mark_narratives_changed, CHANGED_NARRATIVES},
      {mark_narratives_changed_2, CHANGED_NARRATIVES},
      {mark_irs_rate_table_changed, CHANGED_IRS_RATES},
      {mark_irs_rate_table_changed_2, CHANGED_IRS_RATES},
      {mark_annuity_rate_tables_changed, CHANGED_ANNUITY_RATES},
      {mark_annuity_rate_tables_changed_2, CHANGED_ANNUITY_RATES},
      {mark_calc_options_changed, CHANGED_CALC_OPTIONS},
      {mark_calc_options_changed_2, CHANGED_CALC_OPTIONS},
      {mark_setup_changed, CHANGED_SETUP},
      {mark_setup_changed_2, CHANGED_SETUP},
      {mark_save_chart_file_changed, CHANGED_SAVE_CHART_FILE},
      {mark_save_chart_file_changed_2, CHANGED_SAVE_CHART_FILE},
  };
  std::int16_t w = open(WINDOW_INPUT, "Setup");
  std::int16_t slot = create_field(w, FIELD_YES_NO, 10, 10, 100, 30);
  ASSERT_GE(slot, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.option));
    std::fill(std::begin(changed_options), std::end(changed_options), std::int16_t{0});
    set_field_value(w, slot, 0);
    EXPECT_EQ(c.mark(w, slot, nullptr), 1);
    EXPECT_EQ(changed_option_lines(), std::vector<std::string>{});
    set_field_value(w, slot, 1);
    EXPECT_EQ(c.mark(w, slot, nullptr), 1);
    for (int i = 0; i < changed_option_count; ++i) EXPECT_EQ(changed_options[i], i == c.option ? 1 : 0) << i;
  }
  std::fill(std::begin(changed_options), std::end(changed_options), std::int16_t{0});
}

}  // namespace

namespace {

// An output started while another is on screen computes into tables of its
// own; when it ends its arrays are freed and the first output's are back. A
// saved chart file being printed computes nothing and leaves them alone.
TEST(Output, NestedOutputsKeepTheArraysOfTheOneShown) {
  install_compute_hooks();
  output_device = OUTPUT_SCREEN;
  set_line_height(12.0);
  keep_line_height(1);  // kept by the formatter of an earlier page
  set_line_height(15.0);
  // The output on screen: a report computes nothing, so the figures of a
  // presentation are stood in for by arrays made here.
  ASSERT_EQ(prepare_output(3), 1);
  EXPECT_EQ(get_line_height(), 15.0);  // the current height stays ...
  keep_line_height(0);
  EXPECT_EQ(get_line_height(), 15.0);  // ... and no kept one survives
  alloc_projection_arrays(yearly_results, 1, 10, 0, 0, 1);
  alloc_option_year_arrays(option_year_arrays, 1, 1);
  void* const shown = yearly_results[0][yr_value];
  double* const shown_amounts = option_year_arrays[0][oy_amount];

  ASSERT_EQ(prepare_output(6), 1);
  EXPECT_EQ(result_stack_depth(), 2);
  EXPECT_EQ(yearly_results[0][yr_value], nullptr);
  EXPECT_EQ(option_year_arrays[0][oy_amount], nullptr);
  alloc_projection_arrays(yearly_results, 1, 5, 0, 0, 1);
  alloc_option_year_arrays(option_year_arrays, 1, 1);
  finish_output(0);
  EXPECT_EQ(result_stack_depth(), 1);
  EXPECT_EQ(yearly_results[0][yr_value], shown);
  EXPECT_EQ(option_year_arrays[0][oy_amount], shown_amounts);

  output_device = OUTPUT_CHART_PRINT;
  EXPECT_EQ(prepare_output(0), 1);
  finish_output(0);
  output_device = OUTPUT_SCREEN;
  EXPECT_EQ(result_stack_depth(), 1);
  EXPECT_EQ(yearly_results[0][yr_value], shown);
  static_cast<double*>(shown)[10] = 1.0;  // still the shown output's own memory

  // The output on screen ends: its arrays go, the tables are empty again.
  finish_output(0);
  EXPECT_EQ(result_stack_depth(), 0);
  EXPECT_EQ(yearly_results[0][yr_value], nullptr);
  EXPECT_EQ(option_year_arrays[0][oy_amount], nullptr);
  finish_output(0);  // one too many changes nothing
  EXPECT_EQ(result_stack_depth(), 0);
  compute_hooks() = {};
}

}  // namespace
