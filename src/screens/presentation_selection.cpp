#include "screens/presentation_selection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "case/case_records.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/layout.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "output/page_table.h"
#include "screens/screen_hooks.h"
#include "screens/status_texts.h"
#include "shell/messages.h"

selection_list selection_lists[selection_list_count];

namespace {
constexpr int narrative_list_limit = 49;
constexpr int chart_string_size = sizeof(totlist_record::str_presentation[0]);

using id_list = std::vector<std::int16_t>;

// The pages each program offers, per list; diagrams and the first program's
// graphs depend on the diagram style.
id_list program_pages(int program, int list, int style) {
  switch (program * 10 + list) {
    case 0 * 10 + SELECT_CHARTS: return {0, 52, 1, 2, 4, 3, 5, 6};
    case 0 * 10 + SELECT_GRAPHS: return style == 1 ? id_list{53, 57, 8, 9} : id_list{8, 9};
    case 1 * 10 + SELECT_CHARTS: return {12, 13, 14};
    case 1 * 10 + SELECT_GRAPHS: return {15, 16, 17};
    case 2 * 10 + SELECT_CHARTS: return {18, 19, 20, 21, 22, 23, 54, 24, 25, 26};
    case 2 * 10 + SELECT_DIAGRAMS: return style == 1 ? id_list{47, 46, 45, 49, 48, 51, 50} : id_list{30, 31, 32, 33};
    case 2 * 10 + SELECT_GRAPHS: return {27, 28, 29};
    case 3 * 10 + SELECT_CHARTS: return {34, 35, 36, 37, 55, 56, 38};
    case 3 * 10 + SELECT_DIAGRAMS: return style == 1 ? id_list{44, 43} : id_list{42};
    case 3 * 10 + SELECT_GRAPHS: return {39, 40, 41};
    default: return {};
  }
}

// The lists of a program in presentation order.
std::vector<int> list_order(int program) {
  switch (program) {
    case PROGRAM_DEDUCTIONS:
      return config_66->narratives_first ? std::vector<int>{SELECT_NARRATIVES, SELECT_CHARTS, SELECT_GRAPHS}
                                         : std::vector<int>{SELECT_CHARTS, SELECT_GRAPHS, SELECT_NARRATIVES};
    case PROGRAM_COSTS: return {SELECT_CHARTS, SELECT_GRAPHS};
    default: return {SELECT_CHARTS, SELECT_DIAGRAMS, SELECT_GRAPHS};
  }
}

void finish_list(selection_list& list) {
  list.items.clear();
  for (auto& text : list.texts) list.items.push_back(text.data());
  list.items.push_back(nullptr);
}

void build_page_list(int program, int kind) {
  selection_list& list = selection_lists[kind];
  const int p = program & 3;
  for (std::int16_t id : program_pages(program, kind, config_42->diagram_style)) {
    list.ids.push_back(id);
    list.texts.emplace_back(page_table[id].title);
    bool checked = false;
    for (int i = 0; i < totlist->num_charts[p] && i < 20; ++i) checked = checked || totlist->chart_format[p][i] == id;
    list.marks.push_back(checked ? 1 : 0);
  }
}

std::string text_of(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// The narrative list entry at a menu position, -1 when none is there.
int narrative_at_position(int position) {
  for (std::size_t e = 0; e < narr_entry.size(); ++e)
    if (narr_entry[e].menu_position == position) return static_cast<int>(e);
  return -1;
}

bool narrative_selected(int entry) {
  for (int k = 0; k < totlist->num_text && k < 20; ++k)
    if (totlist->text_format[k] == entry) return true;
  return false;
}

void build_narrative_list() {
  selection_list& list = selection_lists[SELECT_NARRATIVES];
  for (int position = 0;
       position < static_cast<int>(narr_entry.size()) && static_cast<int>(list.ids.size()) < narrative_list_limit;
       ++position) {
    const int e = narrative_at_position(position);
    if (e < 0) continue;
    const narr_entry_t& entry = narr_entry[e];
    if (entry.enabled) {
      list.ids.push_back(static_cast<std::int16_t>(e));
      list.texts.push_back(text_of(entry.name, sizeof entry.name));
      list.marks.push_back(narrative_selected(e) ? 1 : 0);
    } else if (narrative_selected(e)) {
      report_message("Disabled " + text_of(entry.name, sizeof entry.name) +
                         " narrative has been removed from input case.",
                     MSG_NOTE);
    }
  }
  for (int k = 0; k < totlist->num_text && k < 20; ++k)
    if (totlist->text_format[k] >= static_cast<int>(narr_entry.size()) || totlist->text_format[k] < 0) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "removing custom narrative %d from input case because it does not exist in your current "
                    "configuration.",
                    totlist->text_format[k] + 1);
      report_message(text, MSG_WARNING);
      break;
    }
}

// Appends a text and a blank to the status, kept within its field.
void append_chart_string(char* status, const char* abbreviation) {
  std::string text = status;
  text += abbreviation;
  text += ' ';
  if (text.size() > chart_string_size - 1) return;  // what does not fit is left off
  std::memcpy(status, text.c_str(), text.size() + 1);
}

int checked_count(const selection_list& list) {
  return static_cast<int>(
      std::count_if(list.marks.begin() + 1, list.marks.end(), [](std::int16_t m) { return m != 0; }));
}

void append_selected_pages(int program, const selection_list& list) {
  const int p = program & 3;
  for (std::size_t i = 0; i < list.ids.size(); ++i) {
    if (!list.marks[i + 1] || totlist->num_charts[p] >= 20) continue;
    totlist->chart_format[p][totlist->num_charts[p]++] = list.ids[i];
    append_chart_string(totlist->str_presentation[p], page_table[list.ids[i]].abbrev);
  }
}

void append_selected_narratives(int program) {
  const selection_list& list = selection_lists[SELECT_NARRATIVES];
  const int p = program & 3;
  if (checked_count(list) == 0) return;
  if (totlist->num_charts[p] < 20) totlist->chart_format[p][totlist->num_charts[p]++] = 11;
  int n = 0;
  for (std::size_t i = 0; i < list.ids.size() && n < 20; ++i) {
    if (!list.marks[i + 1]) continue;
    totlist->text_format[n++] = list.ids[i];
    const narr_entry_t& entry = narr_entry[list.ids[i]];
    append_chart_string(totlist->str_presentation[p], text_of(entry.abbreviation, sizeof entry.abbreviation).c_str());
  }
  totlist->num_text = static_cast<std::int16_t>(n);
}

void refresh_line(const char* status) {
  if (screen_hooks().refresh_line_status) screen_hooks().refresh_line_status(status);
}

void set_status(char* field, std::size_t size, const char* text) {
  std::snprintf(field, size, "%s", text);
  refresh_line(field);
}

// What each selected page sets and whether it clears all_noncharitable_charts.
enum selection_flag : unsigned {
  F_ANY_TOT = 1u << 0,
  F_ANY_BASIS = 1u << 1,
  F_SURV = 1u << 2,
  F_BRACKET = 1u << 3,
  F_RETURN = 1u << 4,
  F_LIFE = 1u << 5,
  F_PAY = 1u << 6,
  F_OLD = 1u << 7,
  F_TEXT = 1u << 8,
  F_ACT = 1u << 9,
  F_GRAPHICS = 1u << 10,
  F_COMPARISON = 1u << 11,
  F_ANY_NONCHARITABLE = 1u << 12,
  F_CLEARS_ALL_NONCHARITABLE = 1u << 13,
};

unsigned page_flags(int id) {
  constexpr unsigned C = F_CLEARS_ALL_NONCHARITABLE;
  constexpr unsigned rate_of_return = F_ANY_TOT | F_ANY_BASIS | F_BRACKET | F_LIFE | F_COMPARISON | C;
  switch (id) {
    case 0:
    case 7: return F_ANY_TOT | F_ANY_BASIS | C;
    case 4:
    case 10: return F_PAY | F_ANY_TOT | F_ANY_BASIS | C;
    case 1: return F_ANY_TOT | F_COMPARISON | C;
    case 2:
    case 20:
    case 34:
    case 35:
    case 36:
    case 37:
    case 55: return F_COMPARISON | C;
    case 3: return F_ANY_TOT | F_ANY_BASIS | F_ACT | C;
    case 5: return F_ANY_TOT | F_COMPARISON | F_ANY_NONCHARITABLE;
    case 6: return F_ANY_TOT | F_ANY_BASIS | F_ACT | F_ANY_NONCHARITABLE;
    case 8: return F_GRAPHICS | F_ANY_TOT | F_COMPARISON;
    case 9:
    case 27:
    case 28:
    case 29:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44: return F_GRAPHICS | F_COMPARISON | C;
    case 11: return F_TEXT | F_ANY_TOT | F_PAY;
    case 12:
    case 13: return rate_of_return;
    case 15:
    case 16: return F_GRAPHICS | rate_of_return;
    case 14: return F_RETURN | rate_of_return;
    case 17: return F_GRAPHICS | F_RETURN | rate_of_return;
    case 18:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26: return C;
    case 30:
    case 45:
    case 46:
    case 47:
    case 53:
    case 57: return F_OLD | F_GRAPHICS | C;
    case 31: return F_OLD | F_GRAPHICS | F_COMPARISON | C;
    case 32:
    case 48:
    case 49: return F_GRAPHICS;
    case 33:
    case 50:
    case 51: return F_GRAPHICS | F_COMPARISON | C;
    case 38: return F_SURV | C;
    case 52: return F_ANY_TOT | F_ANY_BASIS | F_COMPARISON | C;
    case 54:
    case 56: return F_COMPARISON;
    default: return 0;
  }
}

// A preset's rows: the list, the positions checked, and the diagram style it
// needs (-1 any).
struct preset_row {
  int program, preset, list, style;
  std::vector<int> positions;
};
const std::vector<preset_row>& preset_rows() {
  // clang-format off
  static const std::vector<preset_row> rows = {
      {0, 1, SELECT_CHARTS, -1, {0}},
      {0, 1, SELECT_GRAPHS, -1, {0, 1}},
      {0, 1, SELECT_NARRATIVES, -1, {0, 5, 8}},
      {0, 2, SELECT_CHARTS, -1, {4, 5}},
      {0, 2, SELECT_NARRATIVES, -1, {3, 4}},
      {0, 3, SELECT_CHARTS, -1, {0, 4, 5}},
      {0, 3, SELECT_NARRATIVES, -1, {6}},
      {0, 4, SELECT_CHARTS, -1, {1}},
      {0, 4, SELECT_GRAPHS, -1, {2}},
      {0, 4, SELECT_NARRATIVES, -1, {7, 8}},
      {1, 5, SELECT_CHARTS, -1, {0}},
      {1, 5, SELECT_GRAPHS, -1, {0}},
      {1, 6, SELECT_CHARTS, -1, {1}},
      {1, 6, SELECT_GRAPHS, -1, {1}},
      {1, 7, SELECT_CHARTS, -1, {2}},
      {1, 7, SELECT_GRAPHS, -1, {2}},
      {2, 1, SELECT_CHARTS, -1, {0}},
      {2, 1, SELECT_DIAGRAMS, 1, {1, 2}},
      {2, 1, SELECT_DIAGRAMS, 0, {0}},
      {2, 3, SELECT_CHARTS, -1, {0, 4, 5, 6}},
      {2, 3, SELECT_DIAGRAMS, 1, {2}},
      {2, 4, SELECT_CHARTS, -1, {0, 3}},
      {2, 4, SELECT_GRAPHS, -1, {0, 1, 2}},
      {2, 4, SELECT_DIAGRAMS, 0, {1}},
      {2, 8, SELECT_CHARTS, -1, {1, 2}},
      {2, 8, SELECT_DIAGRAMS, 1, {3, 4, 5, 6}},
      {2, 8, SELECT_DIAGRAMS, 0, {2, 3}},
      {3, 1, SELECT_CHARTS, -1, {1}},
      {3, 1, SELECT_DIAGRAMS, 1, {0, 1}},
      {3, 1, SELECT_DIAGRAMS, 0, {0}},
      {3, 3, SELECT_CHARTS, -1, {0, 3, 4, 5}},
      {3, 3, SELECT_DIAGRAMS, 1, {1}},
      {3, 4, SELECT_CHARTS, -1, {1, 2}},
      {3, 4, SELECT_GRAPHS, -1, {0, 1, 2}},
  };
  // clang-format on
  return rows;
}
}  // namespace

void build_selection_lists(int program) {
  for (auto& list : selection_lists) list = selection_list{};
  for (int kind : list_order(program)) {
    selection_list& list = selection_lists[kind];
    list.shown = true;
    list.marks.push_back(0);
    if (kind == SELECT_NARRATIVES)
      build_narrative_list();
    else
      build_page_list(program, kind);
    list.marks[0] = static_cast<std::int16_t>(checked_count(list));
    finish_list(list);
  }
}

void rebuild_program_selection(int program, int refresh_line_flag) {
  const int p = program & 3;
  totlist->num_charts[p] = 0;
  totlist->str_presentation[p][0] = '\0';
  if (p == 0) totlist->num_text = 0;
  for (int kind : list_order(p)) {
    if (kind == SELECT_NARRATIVES)
      append_selected_narratives(p);
    else
      append_selected_pages(p, selection_lists[kind]);
  }
  if (p == totlist->prog_num && refresh_line_flag) refresh_line(totlist->str_presentation[p]);
  apply_page_selection();
}

void refresh_page_selections(int refresh_line_flag) {
  if (totlist == nullptr) return;
  for (int p = 0; p < NUM_PROGRAMS; ++p) {
    build_selection_lists(p);
    rebuild_program_selection(p, refresh_line_flag);
  }
  build_selection_lists(totlist->prog_num & 3);
}

void apply_page_selection() {
  if (totlist == nullptr) return;
  const int p = totlist->prog_num & 3;
  unsigned flags = 0;
  bool all_noncharitable = true;
  bool dump = true;
  for (int i = 0; i < totlist->num_charts[p] && i < 20; ++i) {
    const int id = totlist->chart_format[p][i];
    if (id != 10) dump = false;
    if (id > 57) continue;
    const unsigned f = page_flags(id);
    flags |= f;
    if (f & F_CLEARS_ALL_NONCHARITABLE) all_noncharitable = false;
  }
  if (flags & F_TEXT)
    for (int k = 0; k < totlist->num_text && k < 20; ++k) {
      const int e = totlist->text_format[k];
      if (e < 0 || e >= static_cast<int>(narr_entry.size())) continue;
      const std::string abbreviation = text_of(narr_entry[e].abbreviation, sizeof narr_entry[e].abbreviation);
      if (abbreviation == "IS" || abbreviation == "PCP" || abbreviation == "ENV") continue;
      all_noncharitable = false;
      if (abbreviation == "CD") flags |= F_COMPARISON;
    }
  auto bit = [&](unsigned f) { return static_cast<std::int16_t>((flags & f) != 0); };
  totlist->any_tot = bit(F_ANY_TOT);
  totlist->any_basis = bit(F_ANY_BASIS);
  totlist->surv_flag = bit(F_SURV);
  totlist->cash_flag = 0;
  totlist->return_method = bit(F_RETURN);
  totlist->life_flag = bit(F_LIFE);
  totlist->old_flag = bit(F_OLD);
  totlist->text_flag = bit(F_TEXT);
  totlist->act_flag = bit(F_ACT);
  // The presentation's graphics flag: the record's slot that the Save Chart
  // File command reads.
  totlist->cgflag_3 = bit(F_GRAPHICS);
  totlist->bracket_flag = static_cast<std::int16_t>(p == 1 || (flags & F_BRACKET));
  totlist->pay_flag = static_cast<std::int16_t>(p == 0 || (flags & F_PAY));
  totlist->dump_flag = dump;
  if (new62list != nullptr) {
    new62list->comparison_flag = bit(F_COMPARISON);
    new62list->all_noncharitable_charts = all_noncharitable;
    new62list->any_noncharitable_chart = bit(F_ANY_NONCHARITABLE);
  }
  set_status(totlist->str_narrate, sizeof totlist->str_narrate,
             totlist->text_flag ? "Narratives selected" : "No narratives selected");
  if (totlist->surv_flag)
    refresh_payout_survey_status();
  else
    set_status(totlist->str_range, sizeof totlist->str_range, "No payout survey chart selected");
  if (totlist->return_method)
    refresh_tax_savings_return_status();
  else
    set_status(totlist->str_lira_method, sizeof totlist->str_lira_method, "Total Payments from Plan not selected");
  if (p == 2) refresh_plan_type_status();
}

int preset_number(const char* caption) {
  static const char* const captions[] = {"P&roposal",     "Confir&mation", "De&tails",      "C&omparison",
                                         "C&ost of Plan", "Capital &Gain", "Tot P&ayments", "E&state"};
  for (int i = 0; i < 8; ++i)
    if (std::strcmp(caption, captions[i]) == 0) return i + 1;
  return 0;
}

std::vector<std::vector<std::int16_t>> preset_marks(int program, int preset) {
  std::vector<std::vector<std::int16_t>> marks(selection_list_count);
  for (int k = 0; k < selection_list_count; ++k) marks[k].assign(selection_lists[k].ids.size(), 0);
  for (const preset_row& row : preset_rows()) {
    if (row.program != program || row.preset != preset) continue;
    if (row.style >= 0 && row.style != config_42->diagram_style) continue;
    const selection_list& list = selection_lists[row.list];
    for (int position : row.positions) {
      if (row.list == SELECT_NARRATIVES) {
        // A narrative by its entry number, where it is listed (enabled).
        auto at = std::find(list.ids.begin(), list.ids.end(), static_cast<std::int16_t>(position));
        if (at != list.ids.end()) marks[row.list][at - list.ids.begin()] = 1;
      } else if (position < static_cast<int>(list.ids.size())) {
        marks[row.list][position] = 1;
      }
    }
  }
  return marks;
}

void apply_selection_preset(int program, int preset) {
  const auto marks = preset_marks(program, preset);
  for (int k = 0; k < selection_list_count; ++k) {
    selection_list& list = selection_lists[k];
    if (list.marks.empty()) continue;
    for (std::size_t i = 0; i < marks[k].size(); ++i) list.marks[i + 1] = marks[k][i];
    list.marks[0] = static_cast<std::int16_t>(checked_count(list));
  }
}

// ---- the window

namespace {
constexpr std::int16_t margin = 12;
constexpr std::int16_t button_column = 150;
constexpr int list_rows_limit = 50;
constexpr int narrative_rows = 10;

struct window_state {
  std::int16_t window = -1;
  int program = 0;
  std::int16_t positions[selection_list_count] = {};
  std::int16_t slots[selection_list_count] = {};
  std::int16_t highlight[selection_list_count] = {};
  std::vector<int> order;  // the lists in window order
};
window_state ws;

std::int16_t help_topic(int program, int kind) {
  static const std::int16_t charts[] = {152, 168, 175, 186};
  static const std::int16_t graphs[] = {157, 172, 176, 201};
  switch (kind) {
    case SELECT_NARRATIVES: return 162;
    case SELECT_CHARTS: return charts[program];
    case SELECT_DIAGRAMS: return program == PROGRAM_LIFE_INCOME ? 181 : 202;
    default: return graphs[program];
  }
}

const char* list_title(int program, int kind) {
  switch (kind) {
    case SELECT_NARRATIVES: return "Narratives:";
    case SELECT_CHARTS: return "Charts:";
    case SELECT_DIAGRAMS: return "Diagrams:";
    default: return program == PROGRAM_DEDUCTIONS ? "Diagrams/ Graphs:" : "Graphs:";
  }
}

void focus_first_list() {
  if (!ws.order.empty()) focus_field(ws.window, ws.positions[ws.order.front()], nullptr);
}

// Puts marks into the window's lists, item by item, so the lists redraw.
void show_marks(const std::vector<std::vector<std::int16_t>>& marks) {
  for (int kind : ws.order)
    for (std::size_t i = 0; i < marks[kind].size(); ++i)
      set_list_item_mark(ws.window, ws.slots[kind], static_cast<std::int16_t>(i), marks[kind][i]);
  focus_first_list();
}

void clear_all_list_marks() {
  std::vector<std::vector<std::int16_t>> none(selection_list_count);
  for (int k = 0; k < selection_list_count; ++k) none[k].assign(selection_lists[k].ids.size(), 0);
  show_marks(none);
}

template <int preset>
std::int16_t press_preset(std::int16_t, std::int16_t, input_event*) {
  show_marks(preset_marks(ws.program, preset));
  return 1;
}
std::int16_t deselect_all_button(std::int16_t, std::int16_t, input_event*) {
  clear_all_list_marks();
  return 1;
}
std::int16_t deselect_all_key(std::int16_t, std::int16_t, std::int16_t) {
  clear_all_list_marks();
  return 1;
}

// A button whose hot key is the letter after the '&'.
button_record button(field_handler press, const char* caption) {
  const auto hot = static_cast<std::int16_t>(std::strchr(caption, '&') - caption + 1);
  return button_record{nullptr, nullptr, press, 1, 0, -1, hot, caption};
}

std::vector<button_record> program_buttons(int program) {
  // "&Done" has no action of its own: it ends the form.
  std::vector<button_record> b = {button(nullptr, "&Done")};
  auto preset = button;
  switch (program) {
    case PROGRAM_DEDUCTIONS:
      b.push_back(preset(press_preset<1>, "P&roposal"));
      b.push_back(preset(press_preset<4>, "C&omparison"));
      b.push_back(preset(press_preset<3>, "De&tails"));
      b.push_back(preset(press_preset<2>, "Confir&mation"));
      break;
    case PROGRAM_COSTS:
      b.push_back(preset(press_preset<5>, "C&ost of Plan"));
      b.push_back(preset(press_preset<6>, "Capital &Gain"));
      b.push_back(preset(press_preset<7>, "Tot P&ayments"));
      break;
    default:
      b.push_back(preset(press_preset<1>, "P&roposal"));
      b.push_back(preset(press_preset<4>, "C&omparison"));
      b.push_back(preset(press_preset<3>, "De&tails"));
      if (program == PROGRAM_LIFE_INCOME) b.push_back(preset(press_preset<8>, "E&state"));
      break;
  }
  b.push_back(button(deselect_all_button, "Deselect &All"));
  return b;
}

std::int16_t selection_form_done() {
  rebuild_program_selection(ws.program, 1);
  return 1;
}

void presentation_selection_window(std::int16_t window, int finish) {
  ws.window = window;
  ws.order = list_order(ws.program);
  window_record* w = window_at(window);
  const int inner = w->saved_right - w->saved_left;
  // The lists end a margin short of the button column, which is as wide as its
  // captions need: wider than the least in the larger screen fonts.
  const auto buttons = program_buttons(ws.program);
  const int column =
      std::max<int>(button_column, button_column_width(buttons.data(), static_cast<std::int16_t>(buttons.size())) +
                                       form_layout::right_margin);
  const auto list_width = static_cast<std::int16_t>(std::max(inner - 2 * margin - column, 120));
  const std::int16_t top = layout_cursor;
  std::vector<std::int16_t> positions;
  for (int kind : ws.order) {
    selection_list& list = selection_lists[kind];
    const char* title[] = {list_title(ws.program, kind), nullptr};
    add_text_lines(window, title, 0, 0, margin);
    const int limit = kind == SELECT_NARRATIVES ? narrative_rows : list_rows_limit;
    const auto rows = static_cast<std::int16_t>(std::clamp<int>(static_cast<int>(list.ids.size()), 1, limit));
    ws.highlight[kind] = 0;
    ws.positions[kind] =
        create_list_field(window, &ws.highlight[kind], list.marks.data(), "", list.items.data(), 1, rows, 0, nullptr,
                          nullptr, nullptr, help_topic(ws.program, kind), margin, margin, list_width, 0);
    w = window_at(window);
    ws.slots[kind] = w->order[ws.positions[kind]];
    if (field_record* f = field_at(window, ws.slots[kind])) f->part.list.on_edit_item = deselect_all_key;
    positions.push_back(ws.positions[kind]);
  }
  match_list_widths(window, positions.data(), static_cast<std::int16_t>(positions.size()), 1);
  const std::int16_t bottom = layout_cursor;
  layout_cursor_set(top);
  add_button_bar(window, nullptr, nullptr, buttons.data(), static_cast<std::int16_t>(buttons.size()), 3);
  layout_cursor_set(std::max(bottom, layout_cursor));
  if (finish) finish_window_layout(window);
}
}  // namespace

void open_presentation_selection() {
  if (totlist == nullptr) return;
  ws = window_state{};
  ws.program = totlist->prog_num & 3;
  build_selection_lists(ws.program);
  std::int16_t window = open_window({"Presentation Selection", WINDOW_OPTION_LIST, 4, 1});
  if (window < 0) return;
  presentation_selection_window(window, 1);
  focus_first_list();
  run_form(window, selection_form_done, 0, 1, 1);
  ws = window_state{};
}
