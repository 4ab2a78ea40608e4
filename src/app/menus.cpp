/*
 * Builds the frame's menu bar from constant tables and greys or enables its items to suit the
 * window on top. The item arrays feed menu_table, which build_menu_bar turns into popups.
 * Afterwards update_menu_items gathers the current state through compute_conditions and asks
 * item_enabled about each item by its command id, reading the ids from the bar and not from the
 * tables. The bar therefore has to be built before an update has anything to change.
 * menu_offers_nothing uses both, matching table rows to popups by position.
 */
#include "app/menus.h"

#include <cctype>
#include <cstring>

#include "calc/calculator_state.h"
#include "case/case_records.h"
#include "config/config.h"
#include "forms/keys.h"
#include "forms/windows.h"
#include "app/frame.h"
#include "app/startup_screens.h"
#include "app/frame_services.h"
#include "app/toolbar.h"
#include "shell/messages.h"
#include "shell/memory.h"

using namespace platform;

const char* const demonstration_text = "Self-Running &Demonstration";

namespace {
// In the item texts an ampersand precedes the access key, and each access letter occurs once
// within this menu. Text after the tab is only shown; nothing here binds the key. A new command
// also needs a case in item_enabled, or its state is left as it stands.
const menu_item_record file_items[] = {
    {"&New\tCtrl+N", CMD_NEW},
    {"Te&mplates...", CMD_TEMPLATES},
    {"&Open...\tCtrl+O", CMD_OPEN},
    {"&Save\tCtrl+S", CMD_SAVE},
    {"Save &As...", CMD_SAVE_AS},
    {"Startup &Defaults...", CMD_STARTUP_DEFAULTS},
    {"", menu_separator},
    {"Save C&hart File...", CMD_SAVE_CHART_FILE},
    {"Save &Gift Administration File...", CMD_SAVE_GIFT_ADMINISTRATION_FILE},
    {"Save &The Raiser's Edge Gift Information File...", CMD_SAVE_GIFT_INFORMATION_FILE},
    {"Convert Case Folder for We&b Edition...", CMD_CONVERT_FOR_WEB},
    {"P&rint Chart File...", CMD_PRINT_CHART_FILE},
    {"", menu_separator},
    {"Edit in &Word", CMD_EDIT_IN_WORD},
    {"Transfer to Microsoft Exce&l", CMD_TRANSFER_TO_EXCEL},
    {"Preview for Microsoft Pow&erPoint", CMD_POWERPOINT_PREVIEW},
    {"", menu_separator},
    {"Save &Configuration...", CMD_SAVE_CONFIGURATION},
    {"Print Con&figuration...", CMD_PRINT_CONFIGURATION},
    {"", menu_separator},
    {"Print Set&up...", CMD_PRINT_SETUP},
    {"Print Pre&view...", CMD_PRINT_PREVIEW},
    {"&Print...\tCtrl+P", CMD_PRINT},
    {"", menu_separator},
    {"E&xit", CMD_EXIT},
};
// clang-format off
const menu_item_record edit_items[] = {
    {"&Undo\tCtrl+Z", CMD_UNDO},   {"", menu_separator},        {"Cu&t\tCtrl+X", CMD_CUT},
    {"&Copy\tCtrl+C", CMD_COPY},   {"&Paste\tCtrl+V", CMD_PASTE}, {"Cle&ar\tDel", CMD_CLEAR},
    {"Select A&ll\tCtrl+A", CMD_SELECT_ALL},
};
// clang-format on
const menu_item_record program_items[] = {
    {"(1) &Deductions and Benefits\tAlt+1", CMD_DEDUCTIONS_AND_BENEFITS},
    {"(2) &Costs and Returns\tAlt+2", CMD_COSTS_AND_RETURNS},
    {"(3) &Life Income Projections\tAlt+3", CMD_LIFE_INCOME_PROJECTIONS},
    {"(4) Lead &Trust Projections\tAlt+4", CMD_LEAD_TRUST_PROJECTIONS},
};
const menu_item_record tool_items[] = {
    {"&Present Value...", CMD_PRESENT_VALUE},
    {"&Future Value...", CMD_FUTURE_VALUE},
    {"&Loan Amortization...", CMD_LOAN_AMORTIZATION},
    {"Life &Expectancy...", CMD_LIFE_EXPECTANCY},
    {"Present Value of Future &Bequest...", CMD_FUTURE_BEQUEST},
    {"", menu_separator},
    {"&Income Tax...", CMD_INCOME_TAX},
    {"&Capital Gains Tax...", CMD_CAPITAL_GAINS_TAX},
    {"Es&tate Tax...", CMD_ESTATE_TAX},
    {"&Gift Tax...", CMD_GIFT_TAX},
    {"&Deduction for Gift Annuity Termination...", CMD_ANNUITY_TERMINATION},
    {"", menu_separator},
    {"&Stock Valuation...", CMD_STOCK_VALUATION},
    {"Blended Federal and State Tax &Rates...", CMD_BLENDED_TAX_RATES},
    {"Blended Investment &Assumptions...", CMD_BLENDED_INVESTMENTS},
};
// Font is the one command here that is also offered in a view; the others need the main list on
// top.
const menu_item_record customize_items[] = {
    {"&Font...", CMD_FONT},
    {"Portrait/&Landscape Options...", CMD_ORIENTATION_OPTIONS},
    {"Pow&erPoint Preview Options...", CMD_POWERPOINT_PREVIEW_OPTIONS},
    {"&Chart Format Options...", CMD_CHART_FORMAT_OPTIONS},
    {"", menu_separator},
    {"O&rganization Information...", CMD_ORGANIZATION_INFORMATION},
    {"&Disclaimers...", CMD_DISCLAIMERS},
    {"&Pooled Funds...", CMD_POOLED_FUNDS},
    {"&Narratives...", CMD_NARRATIVES},
    {"&IRS Discount Rate Table...", CMD_IRS_DISCOUNT_RATE_TABLE},
    {"&Gift Annuity Rate Tables...", CMD_GIFT_ANNUITY_RATE_TABLES},
    {"", menu_separator},
    {"Calculation &Options...", CMD_CALCULATION_OPTIONS},
    {"&Setup...", CMD_SETUP},
};
// clang-format off
const menu_item_record view_items[] = {
    {"&Previous Page", CMD_PREVIOUS_PAGE}, {"&Next Page", CMD_NEXT_PAGE}, {"&Zoom", CMD_ZOOM}};
// clang-format on
// clang-format off
const menu_item_record help_items[] = {
    {"&Contents and Index", CMD_HELP_CONTENTS}, {"&Glossary of Terms", CMD_GLOSSARY},
    {"Current &Topic\tF1", CMD_HELP_CURRENT_TOPIC}, {demonstration_text, CMD_DEMONSTRATION},
    {"", menu_separator}, {"&About...", CMD_ABOUT},
};
// clang-format on

// The conditions of the item states, computed once per update.
struct menu_conditions {
  bool main, view, opening, help_busy, title_or_printing, edit_focus, selection, can_undo, view_button, tool_open,
      case_exists;
  std::int16_t output_kind;
  bool gift_info;
  Handle edit;
};

// The window on top of the client: the active child's record.
std::int16_t top_window() {
  // Only the handle is known, so the window table is searched for its index. The result is -1 both
  // when no child is active and when the active child has no record in the table.
  Handle top = current().active_child();
  if (top == 0) return -1;
  for (std::int16_t id = 0; id < window_table_size; ++id)
    if (window_record* w = window_at(id); w != nullptr && w->hwnd == top) return id;
  return -1;
}

menu_conditions compute_conditions() {
  auto& ui = current();
  menu_conditions c{};
  std::int16_t top = top_window();
  window_record* w = window_at(top);
  c.main = top >= 0 && top == main_list_window;
  c.view = w != nullptr && (w->hscroll_view || w->vscroll_view);
  // opening_window_id is set to -1 when that window closes, and top is -1 when there is no top
  // window. Without the range test the two would match and Exit would be enabled.
  c.opening = top >= 0 && top == opening_window_id;
  c.help_busy = help_busy != 0;
  c.title_or_printing = toolbar_hidden != 0;
  Handle focus = ui.focus();
  c.edit_focus = focus != 0 && ui.is_edit_control(focus);
  c.edit = c.edit_focus ? focus : 0;
  if (c.edit_focus) {
    int start = 0, end = 0;
    ui.edit_selection(focus, start, end);
    c.selection = end > start;
    c.can_undo = ui.edit_can_undo(focus);
  }
  c.view_button = top >= 0 && view_button_control(top) != 0;
  c.tool_open = calculator_state.tool_open != 0;
  c.case_exists = case_lists_exist();
  c.output_kind = output_kind_shown;
  c.gift_info = gift_info_available() != 0;
  return c;
}

// Enabled (true) or greyed for the item; false in `known` for items that keep their state.
bool item_enabled(const menu_conditions& c, int id, bool& known, bool& repaint_toolbar_after) {
  // repaint_toolbar_after is set below but not cleared, so one item that needs a repaint is
  // remembered over a whole loop of calls.
  known = true;
  bool main_or_view = c.main || c.view;
  switch (id) {
    case CMD_DEDUCTIONS_AND_BENEFITS:
    case CMD_COSTS_AND_RETURNS:
    case CMD_LIFE_INCOME_PROJECTIONS:
    case CMD_LEAD_TRUST_PROJECTIONS: repaint_toolbar_after = true; return c.main;
    case CMD_SAVE:
    case CMD_SAVE_AS: return c.main || (c.view && c.output_kind == 0);
    case CMD_OPEN:
    case CMD_STARTUP_DEFAULTS:
    case CMD_TEMPLATES:
    case CMD_NEW:
    case CMD_CONVERT_FOR_WEB: return c.main;
    // Besides output kind 0, which the save commands accept, kind 6 may be saved as a chart file
    // from its view.
    case CMD_SAVE_CHART_FILE: return c.main || (c.view && (c.output_kind == 0 || c.output_kind == 6));
    case CMD_SAVE_GIFT_ADMINISTRATION_FILE:
    case CMD_SAVE_GIFT_INFORMATION_FILE: return (c.main || (c.view && c.output_kind == 0)) && c.gift_info;
    case CMD_PRINT_CHART_FILE:
    case CMD_PRINT_CONFIGURATION: return c.main;
    case CMD_SAVE_CONFIGURATION:
    case CMD_PRINT_SETUP:
    case CMD_PRINT:
    case CMD_FONT: return main_or_view;
    case CMD_ORGANIZATION_INFORMATION:
    case CMD_DISCLAIMERS:
    case CMD_CALCULATION_OPTIONS:
    case CMD_CHART_FORMAT_OPTIONS:
    case CMD_POOLED_FUNDS:
    case CMD_NARRATIVES:
    case CMD_IRS_DISCOUNT_RATE_TABLE:
    case CMD_SETUP:
    case CMD_GIFT_ANNUITY_RATE_TABLES:
    case CMD_ORIENTATION_OPTIONS:
    case CMD_POWERPOINT_PREVIEW_OPTIONS: return c.main;
    case CMD_HELP_CONTENTS:
    case CMD_DEMONSTRATION: return !c.help_busy;
    case CMD_ABOUT: return !c.title_or_printing;
    case CMD_EXIT: return c.main || c.view || c.opening;
    case CMD_UNDO: return c.edit_focus && c.can_undo;
    case CMD_CUT:
    case CMD_CLEAR: return c.edit_focus && c.selection;
    case CMD_COPY: return c.view || (c.edit_focus && c.selection);
    case CMD_PASTE: return c.edit_focus && current().clipboard_has_text();
    case CMD_HELP_CURRENT_TOPIC: return !c.help_busy && message_nesting() == 0;
    case CMD_PREVIOUS_PAGE: repaint_toolbar_after = true; return c.view && view_page > 0;
    // view_page counts from zero: with 5 pages the last is page 4, and 4 + 1 < 5 fails, so the
    // item is greyed there.
    case CMD_NEXT_PAGE: repaint_toolbar_after = true; return c.view && view_page + 1 < view_page_count;
    case CMD_ZOOM: return c.view;
    case CMD_SELECT_ALL: return c.edit_focus;
    case CMD_PRINT_PREVIEW:
    case CMD_POWERPOINT_PREVIEW: return c.view_button && !c.tool_open;
    case CMD_EDIT_IN_WORD:
    case CMD_TRANSFER_TO_EXCEL: return main_or_view;
    case CMD_PRESENT_VALUE:
    case CMD_FUTURE_VALUE:
    case CMD_LOAN_AMORTIZATION:
    case CMD_LIFE_EXPECTANCY:
    case CMD_FUTURE_BEQUEST:
    case CMD_INCOME_TAX:
    case CMD_CAPITAL_GAINS_TAX:
    case CMD_ESTATE_TAX:
    case CMD_GIFT_TAX:
    case CMD_ANNUITY_TERMINATION:
    case CMD_BLENDED_TAX_RATES:
    case CMD_BLENDED_INVESTMENTS:
    case CMD_STOCK_VALUATION: return !c.tool_open && !c.view && c.case_exists;
    // An unlisted id is reported as unknown, and update_menu_items then leaves that item's state
    // alone; the returned value is not used.
    default: known = false; return true;
  }
}
}  // namespace

// The length is deduced from the array type, so the counts in menu_table follow the tables. A
// plain pointer would not compile here.
template <std::size_t n>
constexpr std::int16_t item_count(const menu_item_record (&)[n]) {
  return static_cast<std::int16_t>(n);
}

// Row order is the order of the popups on the bar, and menu_offers_nothing relies on it by using
// one index for both. menu_count must equal the number of rows: a larger value would leave zeroed
// rows whose null title build_menu_bar would pass on.
const menu_record menu_table[menu_count] = {
    {"&File", item_count(file_items), file_items},
    {"&Edit", item_count(edit_items), edit_items},
    {"&Programs", item_count(program_items), program_items},
    {"&Tools", item_count(tool_items), tool_items},
    {"&Customize", item_count(customize_items), customize_items},
    {"&View", item_count(view_items), view_items},
    {"&Help", item_count(help_items), help_items},
};

// Popups are appended to whatever bar is there and nothing is removed first, so a second call
// would add the seven menus again.
void build_menu_bar() {
  auto& ui = current();
  MenuHandle bar = ui.menu_bar(frame_window);
  if (bar == 0) bar = ui.create_menu_bar(frame_window);
  for (const auto& menu : menu_table) {
    MenuHandle popup = ui.append_popup_menu(bar, menu.title);
    for (int i = 0; i < menu.count; ++i) {
      if (menu.items[i].id == menu_separator)
        ui.append_menu_separator(popup);
      else
        ui.append_menu_item(popup, menu.items[i].id, menu.items[i].text);
    }
  }
  redraw_menu_bar();
}

void update_menu_items(MenuHandle menu) {
  auto& ui = current();
  menu_conditions c = compute_conditions();
  bool repaint = false;
  for (int i = 0, n = ui.menu_item_count(menu); i < n; ++i) {
    int id = ui.menu_item_id(menu, i);
    if (id < 0) continue;
    bool known = false;
    bool on = item_enabled(c, id, known, repaint);
    if (known) ui.enable_menu_item(menu, id, on ? MF_ENABLED : MF_GRAYED);
    // The wording is rewritten on each update, so a change of the word processor setting shows the
    // next time the menu is refreshed. A nonzero setting names WordPerfect.
    if (id == CMD_EDIT_IN_WORD)
      ui.set_menu_item_text(menu, id, config_42->word_processor ? "Edit in &WordPerfect" : "Edit in &Word");
    if (id == CMD_TRANSFER_TO_EXCEL) ui.set_menu_item_text(menu, id, "Transfer to Microsoft Exce&l");
  }
  // Only the program commands and the two page commands raise this flag. Waiting until the loop
  // ends gives one repaint for a popup, not one for each such item.
  if (repaint) repaint_toolbar();
}

// Each popup gets its own snapshot of the conditions. One call can repaint the toolbar twice, once
// for the Programs menu and once for the View menu.
void update_all_menu_items() {
  auto& ui = current();
  MenuHandle bar = ui.menu_bar(frame_window);
  for (int i = 0, n = ui.menu_item_count(bar); i < n; ++i)
    if (MenuHandle popup = ui.sub_menu(bar, i)) update_menu_items(popup);
}

void redraw_menu_bar() { current().draw_menu_bar(frame_window); }

// True needs a title with this access letter, its popup on the bar, and no enabled item in it; an
// unknown letter or a missing popup gives false. Asking is not free of effects: update_menu_items
// changes item states and may repaint the toolbar.
bool menu_offers_nothing(int character) {
  auto& ui = current();
  const int wanted = std::tolower(character);
  MenuHandle bar = ui.menu_bar(frame_window);
  for (int i = 0; i < menu_count; ++i) {
    const char* amp = std::strchr(menu_table[i].title, '&');
    // The cast keeps a negative char out of tolower, whose behaviour is undefined for it. For 'F'
    // or 'f' the letter after the ampersand in &File matches.
    if (amp == nullptr || std::tolower(static_cast<unsigned char>(amp[1])) != wanted) continue;
    MenuHandle popup = bar != 0 ? ui.sub_menu(bar, i) : 0;
    if (popup == 0) return false;
    // The states may date from an earlier window on top, so they are refreshed before being read.
    update_menu_items(popup);
    for (int k = 0, n = ui.menu_item_count(popup); k < n; ++k) {
      const int id = ui.menu_item_id(popup, k);
      if (id >= 0 && ui.menu_item_state(popup, id) == MF_ENABLED) return false;
    }
    return true;
  }
  return false;
}

std::int16_t gift_info_available() {
  if (totlist == nullptr) return 0;
  // The conditional operator binds last, so all three tests must hold for 1. With the flag set and
  // the program matching, 2 options give 1 and 0 options give 0.
  return totlist->pay_flag && totlist->prog_num == PROGRAM_DEDUCTIONS && optlist->num_options > 0 ? 1 : 0;
}
