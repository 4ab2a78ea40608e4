#include "app/menus.h"

#include "calc/calculator_state.h"
#include "case/case_records.h"
#include "config/config.h"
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
const menu_item_record file_items[] = {
    {"&New\tCtrl+N", 146},
    {"Te&mplates...", 145},
    {"&Open...\tCtrl+O", 101},
    {"&Save\tCtrl+S", 100},
    {"Save &As...", 163},
    {"Startup &Defaults...", 102},
    {"", menu_separator},
    {"Save C&hart File...", 103},
    {"Save &Gift Administration File...", 104},
    {"Save &The Raiser's Edge Gift Information File...", 147},
    {"Convert Case Folder for We&b Edition...", 162},
    {"P&rint Chart File...", 105},
    {"", menu_separator},
    {"Edit in &Word", 136},
    {"Transfer to Microsoft Exce&l", 137},
    {"Preview for Microsoft Pow&erPoint", 143},
    {"", menu_separator},
    {"Save &Configuration...", 106},
    {"Print Con&figuration...", 107},
    {"", menu_separator},
    {"Print Set&up...", 125},
    {"Print Pre&view...", 135},
    {"&Print...\tCtrl+P", 133},
    {"", menu_separator},
    {"E&xit", 118},
};
const menu_item_record edit_items[] = {
    {"&Undo\tCtrl+Z", 120}, {"", menu_separator},    {"Cu&t\tCtrl+X", 121},        {"&Copy\tCtrl+C", 122},
    {"&Paste\tCtrl+V", 123}, {"Cle&ar\tDel", 124}, {"Select A&ll\tCtrl+A", 132},
};
const menu_item_record program_items[] = {
    {"(1) &Deductions and Benefits\tAlt+1", 0},
    {"(2) &Costs and Returns\tAlt+2", 1},
    {"(3) &Life Income Projections\tAlt+3", 2},
    {"(4) Lead &Trust Projections\tAlt+4", 3},
};
const menu_item_record tool_items[] = {
    {"&Present Value...", 148},
    {"&Future Value...", 149},
    {"&Loan Amortization...", 150},
    {"Life &Expectancy...", 151},
    {"Present Value of Future &Bequest...", 152},
    {"", menu_separator},
    {"&Income Tax...", 153},
    {"&Capital Gains Tax...", 154},
    {"Es&tate Tax...", 155},
    {"&Gift Tax...", 156},
    {"&Deduction for Gift Annuity Termination...", 157},
    {"", menu_separator},
    {"&Stock Valuation...", 161},
    {"Blended Federal and State Tax &Rates...", 158},
    {"Blended Investment &Assumptions...", 159},
};
const menu_item_record customize_items[] = {
    {"&Font...", 126},
    {"Portrait/&Landscape Options...", 139},
    {"Pow&erPoint Preview Options...", 144},
    {"&Chart Format Options...", 111},
    {"", menu_separator},
    {"O&rganization Information...", 108},
    {"&Disclaimers...", 109},
    {"&Pooled Funds...", 112},
    {"&Narratives...", 113},
    {"&IRS Discount Rate Table...", 114},
    {"&Gift Annuity Rate Tables...", 134},
    {"", menu_separator},
    {"Calculation &Options...", 110},
    {"&Setup...", 115},
};
const menu_item_record view_items[] = {{"&Previous Page", 129}, {"&Next Page", 130}, {"&Zoom", 131}};
const menu_item_record help_items[] = {
    {"&Contents and Index", 140}, {"&Glossary of Terms", 141}, {"Current &Topic\tF1", 127},
    {demonstration_text, 160}, {"", menu_separator},
    {"&About...", 117},
};

// The conditions of the item states, computed once per update.
struct menu_conditions {
  bool main, view, opening, help_busy, title_or_printing, edit_focus, selection, can_undo, view_button,
      tool_open, case_exists;
  std::int16_t output_kind;
  bool gift_info;
  Handle edit;
};

// The window on top of the client: the active child's record.
std::int16_t top_window() {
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
  known = true;
  bool main_or_view = c.main || c.view;
  switch (id) {
    case 0: case 1: case 2: case 3: repaint_toolbar_after = true; return c.main;
    case 100: case 163: return c.main || (c.view && c.output_kind == 0);
    case 101: case 102: case 145: case 146: case 162: return c.main;
    case 103: return c.main || (c.view && (c.output_kind == 0 || c.output_kind == 6));
    case 104: case 147: return (c.main || (c.view && c.output_kind == 0)) && c.gift_info;
    case 105: case 107: return c.main;
    case 106: case 125: case 133: case 126: return main_or_view;
    case 108: case 109: case 110: case 111: case 112: case 113: case 114: case 115:
    case 134: case 139: case 144: return c.main;
    case 140: case 160: return !c.help_busy;
    case 117: return !c.title_or_printing;
    case 118: return c.main || c.view || c.opening;
    case 120: return c.edit_focus && c.can_undo;
    case 121: case 124: return c.edit_focus && c.selection;
    case 122: return c.view || (c.edit_focus && c.selection);
    case 123: return c.edit_focus && current().clipboard_has_text();
    case 127: return !c.help_busy && message_nesting() == 0;
    case 129: repaint_toolbar_after = true; return c.view && view_page > 0;
    case 130: repaint_toolbar_after = true; return c.view && view_page + 1 < view_page_count;
    case 131: return c.view;
    case 132: return c.edit_focus;
    case 135: case 143: return c.view_button && !c.tool_open;
    case 136: case 137: return main_or_view;
    case 148: case 149: case 150: case 151: case 152: case 153: case 154: case 155: case 156:
    case 157: case 158: case 159: case 161: return !c.tool_open && !c.view && c.case_exists;
    default: known = false; return true;
  }
}
}  // namespace

template <std::size_t n>
constexpr std::int16_t item_count(const menu_item_record (&)[n]) {
  return static_cast<std::int16_t>(n);
}

const menu_record menu_table[menu_count] = {
    {"&File", item_count(file_items), file_items},
    {"&Edit", item_count(edit_items), edit_items},
    {"&Programs", item_count(program_items), program_items},
    {"&Tools", item_count(tool_items), tool_items},
    {"&Customize", item_count(customize_items), customize_items},
    {"&View", item_count(view_items), view_items},
    {"&Help", item_count(help_items), help_items},
};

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
    if (id == 136)
      ui.set_menu_item_text(menu, id, config_42->word_processor ? "Edit in &WordPerfect" : "Edit in &Word");
    if (id == 137) ui.set_menu_item_text(menu, id, "Transfer to Microsoft Exce&l");
  }
  if (repaint) repaint_toolbar();
}

void update_all_menu_items() {
  auto& ui = current();
  MenuHandle bar = ui.menu_bar(frame_window);
  for (int i = 0, n = ui.menu_item_count(bar); i < n; ++i)
    if (MenuHandle popup = ui.sub_menu(bar, i)) update_menu_items(popup);
}

void redraw_menu_bar() { current().draw_menu_bar(frame_window); }

std::int16_t gift_info_available() {
  if (totlist == nullptr) return 0;
  return totlist->pay_flag && totlist->prog_num == 0 && optlist->num_options > 0 ? 1 : 0;
}
