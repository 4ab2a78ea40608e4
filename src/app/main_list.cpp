/*
 * Keeps the main window's input lines and its buttons in one line table, from which the list is
 * drawn, run and given help. presentation_menu fills the table for a program, rows first and
 * buttons last, and build_main_list makes the list field and the button bar from it. A chosen row
 * or pressed button goes through run_line_handler, which opens the line's screen under its help
 * topic. A row's status is a pointer into the case records, so refresh_line_status finds the row
 * to redraw by the address of its text. Lines have to be registered and counted before the list is
 * built, and registered again once the records were made anew.
 */
#include "app/main_list.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "case/case_records.h"
#include "case/case_snapshot.h"
#include "app/frame.h"
#include "app/save_prompts.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/gift_date.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/layout.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "narratives/followup_window.h"
#include "screens/gift_options.h"
#include "screens/lives_term.h"
#include "screens/personalization.h"
#include "screens/plan_type.h"
#include "screens/principal_basis.h"
#include "screens/screen_hooks.h"
#include "screens/presentation_selection.h"
#include "screens/status_texts.h"
#include "screens/tax_rates.h"
#include "screens/investment.h"
#include "screens/projection_lines.h"
#include "screens/wealth_replacement.h"
#include "platform/platform.h"
#include "app/gift_date_window.h"
#include "app/help.h"
#include "app/opening_window.h"
#include "app/startup_screens.h"
#include "app/view_title.h"
#include "app/frame_services.h"
#include "app/startup.h"
#include "output/pagination.h"
#include "shell/memory.h"
#include "shell/metrics.h"
#include "shell/messages.h"
#include "shell/text_wrap.h"

namespace {
constexpr std::int16_t margin = 12;
constexpr std::int16_t main_list_position = 18;
constexpr std::int16_t main_list_style = 272;
// Counts the whole item in bytes: text, tab and status together.
constexpr int item_text_limit = 255;

// The first line_count - 3 entries are list rows and the last three are the buttons, so a row's
// index in the list is also its index here.
main_list_line lines[main_line_limit] = {};
int line_count = 0;
int current_line = 0;
// The position is an index into the window's order array and the slot is the value found there;
// field calls take one or the other, so the two must not be swapped. Both are -1 while there is no
// list.
std::int16_t list_slot = -1;
std::int16_t list_position = -1;
std::int16_t list_selection = 0;
std::int16_t list_marks[main_line_limit + 1] = {};
// The rows' items, "text" TAB "status", owned here.
std::string item_texts[main_line_limit];
// Points into item_texts and ends with a null pointer, hence one entry more than the lines. A
// pointer has to be taken again after its string is assigned, since the assignment may move the
// characters.
char* items[main_line_limit + 1] = {};
std::int16_t marked_count = 0, marked_cursor = 0;

// A line of a program's table: the summary is read from the case records
// when the lines are registered, since the records may be made anew.
struct line_row {
  const char* text;
  // A function rather than a pointer, so that totlist or leadin is read at the time of
  // registration and not when the table is initialized.
  const char* (*status)();
  // Must match a letter of the text in the same case: 'n' in "Personalization" gives index 5,
  // while 'N' would not be found and would fall back to index 0.
  char hot_key;
  void (*handler)();
  std::int16_t help_id;
};

// The mask keeps the index between 0 and 3 whatever the program number holds.
const char* presentation_status() { return totlist->str_presentation[totlist->prog_num & 3]; }
const char* gift_date_status() { return totlist->str_gift_date; }
const char* lives_status() { return totlist->str_lives; }
const char* principal_status() { return totlist->str_principal; }
const char* personal_status() { return totlist->str_personal; }

const line_row common_rows[] = {
    {"Presentation Selection", presentation_status, 'P', open_presentation_selection, 342},
    {"Gift Date \xB7 IRS Discount Rate", gift_date_status, 'D', gift_date_screen, 343},
};

// With the two common rows and the three buttons these five rows make 10 lines, of which 7 are
// list rows.
const line_row program_0_rows[] = {
    {"Lives and/or Fixed Term", lives_status, 'L', gift_term_screen, 344},
    {"Principal Value \xB7 Cost Basis", principal_status, 'B', principal_screen, 345},
    {"Gift Options", [] { return static_cast<const char*>(totlist->opt_string); }, 'G', gift_options_page, 346},
    {"Narrative Follow-up Questions", [] { return static_cast<const char*>(totlist->str_narrate); }, 'F',
     narrative_followup_command, 347},
    {"Personalization \xB7 Icons", personal_status, 'n', personalization_screen, 348},
};

const line_row program_1_rows[] = {
    {"Lives and/or Fixed Term", lives_status, 'L', gift_term_screen, 344},
    {"Rate of Return for Tax Savings", [] { return static_cast<const char*>(totlist->str_lira_method); }, 'a',
     tax_savings_return_screen, 351},
    {"Principal Value \xB7 Cost Basis", principal_status, 'B', principal_screen, 345},
    {"Income/Cap. Gains Tax Rates", [] { return static_cast<const char*>(totlist->ben_str); }, 'm', tax_rates_screen,
     352},
    {"Gift Options", [] { return static_cast<const char*>(totlist->opt_string); }, 'G', gift_options_page, 346},
    {"Personalization", personal_status, 'n', personalization_screen, 348},
};

// clang-format off
const line_row program_2_rows[] = {
    {"Lives and/or Fixed Term", lives_status, 'L', gift_term_screen, 344},
    {"Type of Plan to Model", [] { return static_cast<const char*>(totlist->str_cash_type); }, 'T', plan_type_screen,
     353},
    {"Year Projection Ends", [] { return static_cast<const char*>(totlist->str_cash_term_ends); }, 'Y',
     projection_end_screen, 354},
    {"Principal Value \xB7 Cost Basis", principal_status, 'B', principal_screen, 336},
    {"Income/Cap. Gains Tax Rates", [] { return static_cast<const char*>(totlist->ben_str); }, 'm', tax_rates_screen,
     352},
    {"Gift Options", [] { return static_cast<const char*>(totlist->opt_string); }, 'G', gift_options_page, 346},
    {"Investment Assumptions", [] { return static_cast<const char*>(totlist->cash_invest); }, 'I',
     projection_investment_screen, 355},
    {"Wealth Replacement", [] { return static_cast<const char*>(totlist->str_wealth); }, 'W',
     wealth_replacement_screen, 356},
    {"Display Present Values", [] { return static_cast<const char*>(totlist->str_cash_pv); }, 's',
     projection_pv_screen, 357},
    {"Personalization \xB7 Icons", personal_status, 'n', personalization_screen, 348},
};
// clang-format on

const line_row program_3_rows[] = {
    {"Trust Type", [] { return static_cast<const char*>(leadin->str_lead_type); }, 'T', lead_trust_type_screen, 358},
    {"Principal Value \xB7 Cost Basis", [] { return static_cast<const char*>(leadin->str_principal); }, 'B',
     lead_principal_screen, 359},
    {"Term Length", [] { return static_cast<const char*>(leadin->str_lead_term); }, 'L', trust_term_screen, 360},
    {"Income/Cap. Gains Tax Rates", [] { return static_cast<const char*>(totlist->ben_str); }, 'm', tax_rates_screen,
     352},
    {"Estate Information", [] { return static_cast<const char*>(leadin->str_lead_estate); }, 'E', lead_estate_screen,
     362},
    {"Gift Options", [] { return static_cast<const char*>(leadin->str_plans); }, 'G', lead_options_screen, 346},
    {"Investment Assumptions", [] { return static_cast<const char*>(totlist->lead_invest); }, 'I',
     lead_investment_screen, 355},
    {"Range of Payouts to Survey", [] { return static_cast<const char*>(totlist->str_range); }, 'a',
     payout_survey_screen, 365},
    {"Display Present Values", [] { return static_cast<const char*>(leadin->str_lead_pv); }, 's', lead_pv_screen, 357},
    {"Personalization \xB7 Icons", personal_status, 'n', personalization_screen, 348},
};

struct program_rows {
  const line_row* rows;
  int count;
};
// Indexed by the program number without a check here; presentation_menu has turned away numbers
// outside 0 to 3 before it reads the table.
const program_rows rows_of_program[4] = {
    {program_0_rows, static_cast<int>(std::size(program_0_rows))},
    {program_1_rows, static_cast<int>(std::size(program_1_rows))},
    {program_2_rows, static_cast<int>(std::size(program_2_rows))},
    {program_3_rows, static_cast<int>(std::size(program_3_rows))},
};

struct button_line {
  const char* caption;
  void (*handler)();
  std::int16_t help_id;
};
// The order is fixed by button_presses, whose routines pass 0, 1 and 2 for View, Print and Menu;
// moving an entry here means moving it there as well. The letter after "&" is the button's hot
// key.
const button_line button_lines[3] = {
    {"V&iew", view_from_main_list, 349},
    {"P&rint", print_from_main_list, 350},
    {"&Menu", show_opening_menu, 634},
};

// Leaves out the three button lines at the end: 10 lines give 7 rows. With fewer than three lines
// registered the result is 0 rather than negative.
int row_count() { return line_count >= 3 ? line_count - 3 : 0; }

// Takes the first occurrence of the letter, so 'a' in "Rate of Return for Tax Savings" is index 1.
// A letter not in the text gives 0, the first character.
std::int16_t hot_key_index(const char* text, char letter) {
  const char* at = std::strchr(text, letter);
  return static_cast<std::int16_t>(at != nullptr ? at - text : 0);
}

// A missing text or status becomes an empty part, but the tab is there in either case, so the
// status keeps its own column.
std::string item_of(const main_list_line& line) {
  std::string item = std::string(line.text != nullptr ? line.text : "") + '\t' + (line.status ? line.status : "");
  if (item.size() > item_text_limit) item.resize(item_text_limit);
  return item;
}

// The saved slot can outlive its field, so the window, the slot, the field and its kind are tested
// in that order before the slot is used.
bool main_list_field_exists() {
  return window_at(main_list_window) != nullptr && list_slot >= 0 && field_at(main_list_window, list_slot) != nullptr &&
         field_at(main_list_window, list_slot)->kind == FIELD_LIST;
}

// Focuses the list with a made-up Enter key event, as if the user had arrived there by keyboard.
// It passes the position, where most other list calls here take the slot.
void focus_main_list_field() {
  if (!main_list_field_exists()) return;
  input_event enter;
  enter.type = EVENT_KEY;
  enter.key = KEY_ENTER;
  focus_field(main_list_window, list_position, &enter);
}

// Runs a line's handler; F1 on a field of its windows without a page of its
// own shows the line's page, not the contents.
void run_line_handler(int line) {
  // The lower bound matters for the buttons: with no lines registered, press_main_button(0)
  // arrives here with -3. Unregistered entries have no handler and are passed over.
  if (line < 0 || line >= main_line_limit || lines[line].handler == nullptr) return;
  // Put back however the handler ends, a long operation's error included.
  struct topic_kept {
    // Holds the topic that was set before; set_screen_help_topic returns it when the line's own
    // topic is put in place.
    std::int16_t id;
    ~topic_kept() { set_screen_help_topic(id); }
  } kept{set_screen_help_topic(lines[line].help_id)};
  lines[line].handler();
}

// The buttons' press routine: the current line becomes the button's line.
void press_main_button(int k) {
  current_line = line_count - 3 + k;
  run_line_handler(current_line);
  // The handler may have rebuilt the list or changed the program, so the field is looked for again
  // here instead of being remembered from before the call.
  if (main_list_field_exists()) reset_list_selection(main_list_window, list_slot);
  focus_main_list_field();
}
std::int16_t press_view(std::int16_t, std::int16_t, input_event*) {
  press_main_button(0);
  return 1;
}
std::int16_t press_print(std::int16_t, std::int16_t, input_event*) {
  press_main_button(1);
  return 1;
}
std::int16_t press_menu(std::int16_t, std::int16_t, input_event*) {
  press_main_button(2);
  return 1;
}
const field_handler button_presses[3] = {press_view, press_print, press_menu};

// Reached through the configuration's hook when the gift date line changes. The text is cut to the
// size of the record's buffer, and the buffer itself is then passed on, because
// refresh_line_status compares addresses: passing summary.c_str() would match no row.
void store_gift_date_summary(const std::string& summary) {
  if (totlist == nullptr) return;
  std::snprintf(totlist->str_gift_date, sizeof totlist->str_gift_date, "%s", summary.c_str());
  refresh_line_status(totlist->str_gift_date);
}
}  // namespace

// Keeps the text and status pointers without copying, so both must stay valid as long as the line
// is registered. A line number out of range is ignored, and a hot key position outside the text
// becomes 0.
void register_main_line(int line, const char* text, const char* status, int hot_key_position, void (*handler)(),
                        std::int16_t help_id) {
  if (line < 0 || line >= main_line_limit) return;
  main_list_line& l = lines[line];
  int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
  if (hot_key_position < 0 || hot_key_position >= length) hot_key_position = 0;
  l.text = text;
  l.status = status;
  l.hot_key_position = static_cast<std::int16_t>(hot_key_position);
  l.hot_key = length > 0 ? text[hot_key_position] : '\0';
  l.handler = handler;
  l.help_id = help_id;
}

// Entries past the new count are not cleared: after going from 15 lines to 10, the last five still
// hold their old values and are merely no longer counted.
void set_main_line_count(int n) { line_count = n < 0 ? 0 : n > main_line_limit ? main_line_limit : n; }
int get_main_line_count() { return line_count; }
// An index out of range gets a shared empty line, so the reference returned is valid for any
// argument.
const main_list_line& main_line(int line) {
  static const main_list_line none{};
  return line >= 0 && line < main_line_limit ? lines[line] : none;
}
std::int16_t main_list_field_slot() { return main_list_field_exists() ? list_slot : -1; }

// Three cases: another program selects it and recomputes the summaries that depend on it; the
// first call for the current program (initial) refreshes fewer of them; the current program chosen
// again returns without touching the list. The summaries must be brought up to date before the
// lines are registered and the list is built from them.
void presentation_menu(std::int16_t program, std::int16_t initial) {
  if (program < 0 || program > 3) return;
  bool changed = totlist == nullptr || program != totlist->prog_num;
  // Another program views the same case: what changes with it (the program
  // number, the rate month and rate of its group, a lead trust's defaults on
  // its first visit) follows from the case and the program chosen, not from
  // anything typed. A case unchanged before is unchanged after, so closing it
  // asks nothing; its file keeps the program it was saved in.
  const bool unchanged = changed && !initial && case_snapshot_exists() && inputs_match_snapshot();
  if (changed || initial) select_program(program);
  if (changed) totlist->prog_num = program;
  if (changed) {
    update_gift_date_line();
    apply_page_selection();
    // Programs 0 to 2 share the principal inputs and gift options refreshed here; program 3 needs
    // just the rate check.
    if (program <= 2) {
      refresh_principal_inputs();
      check_capital_gains_rates();
      refresh_options_status();
    } else {
      check_capital_gains_rates();
    }
  } else if (initial) {
    update_gift_date_line();
    if (program <= 2) refresh_principal_status();
    check_capital_gains_rates();
  } else {
    return;  // the current program chosen again
  }
  // Taken after the changes above, so that they become part of the snapshot; taken earlier, the
  // case would count as changed at closing.
  if (unchanged) snapshot_case_inputs();
  char title[64];
  // Programs are numbered from 0 inside and from 1 on the screen: program 2 is shown as "(3)".
  std::snprintf(title, sizeof title, "%s (%d)", program_name(program), program + 1);
  set_main_list_title(title);

  // Numbers the lines without gaps: common rows from 0, the program's own rows from 2, then the
  // buttons.
  int n = 0;
  for (const line_row& row : common_rows)
    register_main_line(n++, row.text, row.status(), hot_key_index(row.text, row.hot_key), row.handler, row.help_id);
  const program_rows& own = rows_of_program[program];
  for (int i = 0; i < own.count; ++i) {
    const line_row& row = own.rows[i];
    register_main_line(n++, row.text, row.status(), hot_key_index(row.text, row.hot_key), row.handler, row.help_id);
  }
  // Has to come last, as row_count and press_main_button count the buttons from the end. The hot
  // key position 0 is a filler; build_main_list works out the real one from the "&".
  for (const button_line& b : button_lines) register_main_line(n++, b.caption, nullptr, 0, b.handler, b.help_id);
  set_main_line_count(n);

  // On the initial call open_main_list builds the list itself, after the prompt text that stands
  // above it.
  if (!initial) rebuild_main_list();
  if ((changed || initial) && bldlist != nullptr && bldlist->complex_bldup && program <= 1)
    report_message(
        "The build-up principal option you selected in Program 3 is not available in this program.  The new gift "
        "amount will equal the sum of all build-up amounts entered in Program 3.",
        MSG_NOTE);
}

// The order counts: the window must exist before its title is set, the lines before the list is
// built, and the prompt goes in ahead of the list so that it is laid out above it.
void open_main_list() {
  main_list_window = open_window({"", WINDOW_MAIN_LIST, main_list_position, -1});
  if (main_list_window < 0) return;
  presentation_menu(totlist->prog_num, 1);
  const char* prompt[] = {"Click a line to enter information:", nullptr};
  add_text_lines(main_list_window, prompt, 0, 0, margin);
  build_main_list(main_list_window, 0);
}

void run_main_list_once(std::int16_t show_flag) {
  run_form(main_list_window, nullptr, 1, 0, show_flag);
  exit_check(1);
}

// Has no end condition of its own; leaving the program is up to the calls made inside, such as
// exit_check. The show flag is 1 on the first pass only.
void main_list_loop() {
  open_main_list();
  for (std::int16_t show = 1;; show = 0) run_main_list_once(show);
}

// Makes the list field and buttons from the registered lines, for a new window (rebuild 0) or in
// place of the fields it has (rebuild 1). The highlight and current line start again at the top
// either way.
void build_main_list(std::int16_t window, std::int16_t rebuild) {
  window_record* w = window_at(window);
  if (w == nullptr) return;
  mark_form_fields(window, &marked_count, &marked_cursor, rebuild ? 1 : 0);
  // Cleared first, so that main_list_field_exists answers no until the new list is made, and goes
  // on doing so if its creation fails.
  list_slot = -1;
  list_position = -1;
  int rows = row_count();
  for (int i = 0; i < rows; ++i) {
    item_texts[i] = item_of(lines[i]);
    items[i] = item_texts[i].data();
  }
  items[rows] = nullptr;
  std::fill(std::begin(list_marks), std::end(list_marks), std::int16_t{0});
  current_line = 0;
  list_selection = 0;

  auto& ui = platform::current();
  // The window record is fetched again after calls that work on the window, instead of relying on
  // the pointer from before.
  w = window_at(window);
  std::int16_t inner = static_cast<std::int16_t>(w->saved_right - w->saved_left);
  // A margin on both sides: an inner width of 600 leaves 576 for the list.
  std::int16_t width = static_cast<std::int16_t>(inner - 2 * margin);
  list_position = create_list_field(window, &list_selection, list_marks, "", items, 0, static_cast<std::int16_t>(rows),
                                    main_list_style, nullptr, nullptr, main_line_chosen, 0, margin, margin, width, 0);
  w = window_at(window);
  if (list_position >= 0) {
    list_slot = w->order[list_position];
    std::vector<std::int16_t> keys(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) keys[static_cast<std::size_t>(i)] = lines[i].hot_key_position;
    set_list_hotkeys(window, list_position, keys.data());
    field_record* f = field_at(window, list_slot);
    if (f != nullptr && f->control != 0) {
      // Every row shows: the rows are as tall as the window procedure
      // measures them (the main list's rows have extra height).
      platform::TextMetrics m = ui.screen_font_metrics(1);
      int row_height = m.height + m.external_leading + layout_word(LAYOUT_MAIN_LIST_EXTRA_LINE);
      platform::Rect at = ui.window_rect(f->control);
      // For 7 rows of 20 pixels this gives 145.
      int height = rows * row_height + 5;
      ui.move_window(f->control, at.left, at.top, width, height, true);
      f->bottom = f->saved_bottom = static_cast<std::int16_t>(at.top + height);
      // The list has just changed height, so the layout has to continue below its new bottom;
      // otherwise the button bar added later would be placed by the old height.
      layout_cursor = static_cast<std::int16_t>(at.top + height + form_layout::field_spacing);
      set_list_text_width(window, list_slot, static_cast<std::int16_t>(width - 16));
      for (std::int16_t i = 0; i < rows; ++i) refresh_list_item(window, list_slot, i);
    }
  }

  button_record buttons[3] = {};
  for (int k = 0; k < 3 && line_count >= 3; ++k) {
    const main_list_line& line = lines[line_count - 3 + k];
    const char* amp = line.text != nullptr ? std::strchr(line.text, '&') : nullptr;
    // The position after the "&", counted in the caption with the "&" included: "V&iew" gives 2
    // and "&Menu" gives 1. A caption without one gives -1.
    auto hot = static_cast<std::int16_t>(amp != nullptr ? amp - line.text + 1 : -1);
    buttons[k] = {nullptr, nullptr, button_presses[k], 1, line.help_id, -1, hot, line.text};
  }
  if (line_count >= 3) add_button_bar(window, nullptr, nullptr, buttons, 3, 0);
  if (rebuild) finish_window_layout(window);
  refresh_main_list();
}

// The rebuild replaces the field that had the focus, so the focus is given to the new list
// afterwards.
void rebuild_main_list() {
  if (window_at(main_list_window) == nullptr) return;
  build_main_list(main_list_window, 1);
  focus_main_list_field();
}

// Redraws the rows from the item texts as they stand; it does not read the statuses again, which
// build_main_list and refresh_line_status do.
void refresh_main_list() {
  if (!main_list_field_exists()) return;
  for (std::int16_t i = 0; i < row_count(); ++i) refresh_list_item(main_list_window, list_slot, i);
  if (field_record* f = field_at(main_list_window, list_slot); f->control != 0)
    platform::current().invalidate_rect(f->control, nullptr, true);
}

// The argument is the status buffer itself, such as totlist->str_gift_date, called after its text
// has changed. Rows are matched by address, so equal text in another buffer redraws nothing, and
// the loop goes on after a match because rows may share a buffer.
void refresh_line_status(const char* status) {
  if (status == nullptr) return;
  for (int i = 0; i < row_count(); ++i) {
    if (lines[i].status != status) continue;
    // Without a list there is nothing to redraw; the next build reads the new text through the
    // same pointer.
    if (!main_list_field_exists()) continue;
    item_texts[i] = item_of(lines[i]);
    items[i] = item_texts[i].data();
    refresh_list_item(main_list_window, list_slot, static_cast<std::int16_t>(i));
  }
}

void set_main_list_title(const char* text) {
  window_record* w = window_at(main_list_window);
  if (w != nullptr && w->hwnd != 0) platform::current().set_window_text(w->hwnd, text);
}

void fit_main_list_window() {
  if (window_at(main_list_window) == nullptr) return;
  set_window_attribute(ATTR_RECT, main_list_window, 0, 0, frame_client_width, frame_client_height);
  save_window_rect(main_list_window);
}

void reset_main_line_index() { current_line = 0; }

// The list's routine for a chosen row. An index outside the rows is answered with 1 like the
// others but runs nothing, which keeps the button lines out of reach from the list.
std::int16_t main_line_chosen(std::int16_t, std::int16_t, std::int16_t row) {
  if (row < 0 || row >= row_count()) return 1;
  current_line = row;
  run_line_handler(row);
  return 1;
}

// For a button line this is the caption with its "&", as in "V&iew"; with no valid current line it
// is null.
const char* current_line_title() {
  return current_line >= 0 && current_line < line_count ? lines[current_line].text : nullptr;
}

// The field with the focus decides the page: the highlighted row on the list, the button's own
// page on a button. Otherwise the page of the line used last is shown, or 0 when there is none.
void main_list_help() {
  window_record* w = window_at(main_list_window);
  std::int16_t help_id = current_line >= 0 && current_line < line_count ? lines[current_line].help_id : 0;
  if (field_record* f = w != nullptr ? field_at_position(main_list_window, w->current) : nullptr) {
    if (f->kind == FIELD_LIST) {
      // A negative highlight means no row is highlighted; the list's selected row stands in for
      // it.
      std::int16_t row = f->part.list.highlight >= 0 ? f->part.list.highlight : list_selection;
      if (row >= 0 && row < row_count()) help_id = lines[row].help_id;
    } else if (f->kind == FIELD_BUTTON) {
      help_id = f->help_id;
    }
  }
  // Through the forms' help hook, which the frame connects to the help file.
  if (forms_hooks().show_help)
    forms_hooks().show_help(help_id);
  else
    show_help(help_id);
}

// Takes the text before the first tab and after the last, dropping what lies between: "a\tb\tc"
// gives "a" and "c". Without a tab the whole text goes to first and last stays empty; null leaves
// both empty.
void split_tab_text(const char* text, std::string& first, std::string& last) {
  first.clear();
  last.clear();
  if (text == nullptr) return;
  std::string s(text);
  std::size_t first_tab = s.find('\t');
  if (first_tab == std::string::npos) {
    first = s;
    return;
  }
  first = s.substr(0, first_tab);
  last = s.substr(s.rfind('\t') + 1);
}

namespace {
void powerpoint_information_window() {
  std::int16_t window = open_input_window_unnested("PowerPoint Preview Information", 1);
  if (window < 0) return;
  window_record* w = window_at(window);
  int width = w->saved_right - w->saved_left - 2 * margin;
  auto& ui = platform::current();
  static const char* const paragraphs[] = {
      "Making slides from PowerPoint Preview is a two-step process for each slide:",
      "1) While in PowerPoint Preview, scroll to the presentation page that you want to make into a PowerPoint "
      "slide, then choose Edit / Copy.",
      "2) Switch to PowerPoint, create a blank slide, then choose Edit / Paste.",
      "To change palette or orientation, close PowerPoint Preview and go to Customize / PowerPoint Preview "
      "Options.",
  };
  for (const char* paragraph : paragraphs) {
    int widest = ui.widest_char_width(1);
    std::vector<std::string> wrapped = wrap_text_lines(paragraph, width, 1, widest, false);
    // The empty line separates the paragraphs. It is added before the pointers are collected
    // below, since growing the vector afterwards could leave them dangling.
    wrapped.emplace_back("");
    std::vector<const char*> block;
    for (const auto& line : wrapped) block.push_back(line.c_str());
    block.push_back(nullptr);
    add_text_lines(window, block.data(), 0, 0, margin);
  }
  // The answer goes straight into the configuration field that view_from_main_list tests, so "no"
  // keeps this window away the next time.
  add_yes_no_field(window, &config_50->ppt_info_window, "Keep showing this information window?", nullptr, nullptr,
                   nullptr, mark_powerpoint_options_changed, 441, margin, static_cast<std::int16_t>(width - 150));
  static const button_record go_on[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 2, "C&ontinue"}};
  add_button_bar(window, nullptr, nullptr, go_on, 1, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}
}  // namespace

// The information window comes first and is closed before the preview opens. The PowerPoint flag
// holds for one view: it is cleared only after the preview, which is still titled by it, and must
// be set anew for the next.
void view_from_main_list() {
  if (powerpoint_preview && config_50->ppt_info_window) powerpoint_information_window();
  preview_window_title = powerpoint_preview ? "PowerPoint Preview" : "View";
  print_preview(JOB_PRESENTATION);
  // Every other view (a calculator's, a chart file's) is titled "View".
  preview_window_title = "View";
  powerpoint_preview = 0;
}

void print_from_main_list() { print_presentation(JOB_PRESENTATION); }

// Starts with -1, no program; the value left in the variable is not used here.
void show_opening_menu() {
  std::int16_t program = -1;
  opening_window(&program, 0);
}

// Connects the forms, configuration and screens to the functions here through pointers, so those
// parts can update the list or ask for help without calling the main list by name. Summaries
// changed on a screen or by the gift date reach their rows through these hooks.
void install_main_list_hooks() {
  forms_hooks().current_line_title = current_line_title;
  forms_hooks().main_list_line_help = main_list_help;
  forms_hooks().opening_row_picture = opening_row_picture;
  config_hooks().show_gift_date_line = store_gift_date_summary;
  screen_hooks().refresh_line_status = refresh_line_status;
  screen_hooks().show_wait_cursor = show_wait_cursor;
  screen_hooks().wait_cursor_shown = wait_cursor_shown;
}
