#include "forms/prompts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/keys.h"
#include "forms/layout.h"
#include "forms/windows.h"
#include "shell/memory.h"
#include "shell/metrics.h"
#include "shell/text_wrap.h"
#include "shell/texts.h"

using namespace platform;
using namespace form_layout;

namespace {
// The callers' line arrays hold 20 lines; a longer text keeps its first 20.
constexpr std::size_t wrapped_line_limit = 20;

int line_pitch() { return current().line_height(1) + line_spacing; }
int widest_char() { return current().widest_char_width(1); }

void control_offsets(std::int16_t kind, int prompt_lines, int& control, int& prompt) {
  int before_last = prompt_lines > 1 ? (prompt_lines - 1) * line_pitch() : 0;
  switch (kind) {
    case FIELD_TEXT:
    case FIELD_INTEGER:
    case FIELD_REAL:
      control = before_last + edit_offset;
      prompt = edit_prompt_offset;
      break;
    case FIELD_YES_NO:
      control = before_last + choice_offset;
      prompt = choice_prompt_offset;
      break;
    case FIELD_LIST:
      control = list_offset;
      prompt = list_prompt_offset;
      break;
    default: control = prompt = 0; break;
  }
}

// Room the yes/no pair takes beside its prompt: the two radio buttons as
// add_yes_no_field places them, each as wide as its measured caption needs.
const char* pair_captions[2] = {"Yes", "No"};
int yes_no_width() {
  auto& ui = current();
  return ui.text_width(1, pair_captions[0]) + ui.text_width(1, pair_captions[1]) + 83;
}

// An edit control beside a widened prompt keeps at least this many widest
// characters (or the layout's width, when that is less).
constexpr int edit_room_chars = 12;

// The control columns a window's prompts moved: a prompt that needs more than
// the layout's column in the font in use moves its control right, and the
// other controls of that column (laid out before it or after, beside prompts
// indented or not) move with it, so they stay aligned.
struct moved_column {
  Handle hwnd;
  int design_left, left;
};
std::vector<moved_column> moved_columns;

// Each move of a column, with the count of fields the form had when a prompt
// asked for it: trimming the form below that count takes the move back.
struct column_move {
  Handle hwnd;
  std::int16_t field_count;
  int design_left, from;
};
std::vector<column_move> column_moves;

bool is_prompted_control(std::int16_t window, const field_record& f) {
  if (f.slot_state != 0 || f.partner < 0) return false;
  if (f.kind != FIELD_TEXT && f.kind != FIELD_INTEGER && f.kind != FIELD_REAL && f.kind != FIELD_YES_NO) return false;
  const field_record* prompt = field_at(window, f.partner);
  return prompt != nullptr && prompt->kind == FIELD_TEXT_LINES && prompt->left < f.left;
}

// Moves the prompted controls laid out at column `from` to column `to`; edit
// controls keep their right edge. An edit control that would be left
// narrower than a few characters (one sized to end before a column beside
// it) stays where it is.
void move_column(std::int16_t window, int from, int to) {
  window_record* w = window_at(window);
  auto& ui = current();
  int delta = to - from;
  for (std::int16_t i = 0; i < w->field_count; ++i) {
    field_record* f = field_at(window, w->order[i]);
    if (f == nullptr || f->left != from || !is_prompted_control(window, *f)) continue;
    if (f->kind != FIELD_YES_NO && f->right - to < 4 * widest_char()) continue;
    f->left = f->saved_left = static_cast<std::int16_t>(to);
    if (f->right <= to) f->right = f->saved_right = static_cast<std::int16_t>(to + 1);
    field_at(window, f->partner)->right = static_cast<std::int16_t>(to);
    bool pair = f->kind == FIELD_YES_NO;
    for (Handle control : {f->control, pair ? f->part.choice.no_control : Handle{0}}) {
      if (control == 0) continue;
      Rect r = ui.window_rect(control);
      ui.move_window(control, r.left + delta, r.top, pair ? r.width() : std::max(r.width() - delta, 1), r.height(),
                     true);
    }
  }
}

// The column of a prompted control: the layout's at least; right of a prompt
// that the font in use makes wider, as far as the control keeps its room,
// the window widening within the frame where it must.
int control_column(std::int16_t window, std::int16_t kind, const char* prompt, int prompt_left, int design_left) {
  window_record* w = window_at(window);
  if (kind == FIELD_LIST || w->hwnd == 0) return design_left;
  auto found = std::find_if(moved_columns.begin(), moved_columns.end(),
                            [&](const moved_column& m) { return m.hwnd == w->hwnd && m.design_left == design_left; });
  int wanted = found != moved_columns.end() ? found->left : design_left;
  int inner = w->saved_right - w->saved_left;
  int room = kind == FIELD_YES_NO ? yes_no_width()
                                  : std::min(inner - right_margin - design_left, edit_room_chars * widest_char());
  if (!is_spaces_or_tabs(prompt)) {
    // One line where the window has the room (wrapping keeps a text whole
    // that is narrower than its width less the continuation indent), else
    // the narrowest column that holds the prompt in two lines.
    int gap = prompt_gap_chars * widest_char();
    int indent = current_screen_metrics().continuation_indent * widest_char();
    int one_line = prompt_left + gap + indent + current().text_width(1, prompt) + 1;
    int column = one_line;
    if (one_line + room > inner - right_margin && no_wrap_once == 0) {
      int low = design_left, high = one_line;
      while (low < high) {
        int mid = (low + high) / 2;
        if (wrap_text_lines(prompt, mid - prompt_left - gap, 1, widest_char(), true).size() <= 2)
          high = mid;
        else
          low = mid + 1;
      }
      column = low;
    }
    wanted = std::max(wanted, column);
  }
  if (wanted + room > inner - right_margin) {
    int outer = w->right - w->left;
    widen_window(window,
                 std::min(outer + wanted + room - (inner - right_margin), std::max<int>(outer, frame_client_width)));
    inner = w->saved_right - w->saved_left;
  }
  // What the frame cannot give comes off the prompt, which then wraps.
  int column = std::max(std::min(wanted, inner - right_margin - room), prompt_left + 1);
  if (column == design_left && found == moved_columns.end()) return column;
  if (found == moved_columns.end()) {
    auto gone = [](const auto& m) { return !current().is_window(m.hwnd); };
    std::erase_if(moved_columns, gone);
    std::erase_if(column_moves, gone);
    moved_columns.push_back({w->hwnd, design_left, column});
    column_moves.push_back({w->hwnd, w->field_count, design_left, design_left});
    move_column(window, design_left, column);
  } else if (found->left != column) {
    column_moves.push_back({w->hwnd, w->field_count, design_left, found->left});
    move_column(window, found->left, column);
    found->left = column;
  }
  return column;
}

}  // namespace

void move_columns_back_to_fields_before(std::int16_t window, std::int16_t from) {
  window_record* w = window_at(window);
  if (w == nullptr || w->hwnd == 0) return;
  for (auto m = moved_columns.begin(); m != moved_columns.end();) {
    auto first = std::find_if(column_moves.begin(), column_moves.end(), [&](const column_move& c) {
      return c.hwnd == w->hwnd && c.design_left == m->design_left && c.field_count >= from;
    });
    if (m->hwnd != w->hwnd || first == column_moves.end()) {
      ++m;
      continue;
    }
    if (first->from != m->left) move_column(window, m->left, first->from);
    m->left = first->from;
    m = m->left == m->design_left ? moved_columns.erase(m) : m + 1;
  }
  std::erase_if(column_moves, [&](const column_move& c) { return c.hwnd == w->hwnd && c.field_count >= from; });
}

namespace {
void free_lines_of(field_record& f) {
  text_lines_part& t = f.part.lines;
  if (t.lines != nullptr) {
    for (int i = 0; i < t.line_count; ++i) std::free(t.lines[i]);
    free_and_null(&t.lines);
  }
  t.line_count = 0;
}
}  // namespace

char** copy_lines(const std::vector<std::string>& lines) {
  auto** out = static_cast<char**>(std::calloc(lines.size() + 1, sizeof(char*)));
  if (out == nullptr) return nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out[i] = static_cast<char*>(std::malloc(lines[i].size() + 1));
    if (out[i] != nullptr) std::memcpy(out[i], lines[i].c_str(), lines[i].size() + 1);
  }
  return out;
}

std::int16_t add_field_to_order(std::int16_t window, std::int16_t slot) {
  window_record* w = window_at(window);
  if (w == nullptr || slot < 0 || w->field_count >= window_field_slots) return -1;
  w->order[w->field_count] = slot;
  return w->field_count++;
}

std::int16_t add_prompted_control(std::int16_t window, std::int16_t* slot_out, std::int16_t* number_out,
                                  std::int16_t kind, const char* prompt, std::int16_t top_aligned, std::int16_t help_id,
                                  std::int16_t prompt_left, std::int16_t control_left) {
  window_record* w = window_at(window);
  if (slot_out != nullptr) *slot_out = -1;
  if (number_out != nullptr) *number_out = -1;
  if (w == nullptr) return 0;
  control_left = static_cast<std::int16_t>(control_column(window, kind, prompt, prompt_left, control_left));
  w = window_at(window);
  std::vector<std::string> lines;
  if (!is_spaces_or_tabs(prompt)) {
    int width = control_left - prompt_left - prompt_gap_chars * widest_char();
    lines = wrap_text_lines(prompt, width, 1, widest_char(), true);
    if (lines.size() > wrapped_line_limit) lines.resize(wrapped_line_limit);
  }
  int n = static_cast<int>(lines.size());
  int control_offset = 0, prompt_offset = 0;
  control_offsets(kind, n, control_offset, prompt_offset);
  std::int16_t prompt_slot = -1;
  int line_height = current().line_height(1);
  if (n > 0) {
    int top = layout_cursor + prompt_offset;
    prompt_slot =
        create_field(window, FIELD_TEXT_LINES, prompt_left, static_cast<std::int16_t>(top),
                     static_cast<std::int16_t>(control_left), static_cast<std::int16_t>(top + n * line_pitch()));
    if (prompt_slot >= 0) {
      set_window_property(PROP_FIT_TO_TEXT, window, prompt_slot, 1);
      set_window_property(PROP_FONT, window, prompt_slot, 1);
      set_window_property(PROP_LINE_COUNT, window, prompt_slot, n);
      set_window_property(PROP_LINE_GAP, window, prompt_slot, line_spacing);
      set_window_property(PROP_LINES_COLOUR, window, prompt_slot, text_colour_normal);
      set_window_property(PROP_LINES_CENTRED, window, prompt_slot, 0);
      set_window_property(PROP_LINES, window, prompt_slot, property_value::of_pointer(copy_lines(lines)));
      add_field_to_order(window, prompt_slot);
    }
  }
  int top = top_aligned ? layout_cursor + 3 : layout_cursor + control_offset;
  int right = w->saved_right - w->saved_left - right_margin;
  std::int16_t slot = create_field(window, kind, control_left, static_cast<std::int16_t>(top),
                                   static_cast<std::int16_t>(std::max<int>(right, control_left + 1)),
                                   static_cast<std::int16_t>(top + line_height));
  if (slot < 0) return 0;
  set_window_property(PROP_FIT_TO_TEXT, window, slot, 1);
  set_window_property(PROP_FONT, window, slot, 1);
  set_window_property(PROP_HELP_ID, window, slot, help_id);
  field_at(window, slot)->partner = prompt_slot;
  std::int16_t number = add_field_to_order(window, slot);
  if (slot_out != nullptr) *slot_out = slot;
  if (number_out != nullptr) *number_out = number;
  int height = std::max(control_offset + line_height + line_spacing, n * line_pitch());
  if (kind == FIELD_TEXT || kind == FIELD_INTEGER || kind == FIELD_REAL) height += 4;
  height += field_spacing;
  layout_cursor = static_cast<std::int16_t>(layout_cursor + height);
  return static_cast<std::int16_t>(height);
}

std::int16_t text_width_of_items(const char* const* texts, std::int16_t count) {
  int widest = 0;
  for (int i = 0; i < count && texts != nullptr && texts[i] != nullptr; ++i)
    widest = std::max(widest, current().text_width(1, texts[i]));
  return static_cast<std::int16_t>(widest + (current_screen_metrics().continuation_indent + 1) * widest_char());
}

void set_wrapped_text(std::int16_t window, std::int16_t slot, const char* text) {
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (w == nullptr || f == nullptr || f->kind != FIELD_TEXT_LINES) return;
  int width = w->saved_right - w->saved_left - right_margin - f->left - prompt_gap_chars * f->char_width;
  std::vector<std::string> lines = wrap_text_lines(text != nullptr ? text : "", width, 1, widest_char(), true);
  if (lines.size() > wrapped_line_limit) lines.resize(wrapped_line_limit);
  free_lines_of(*f);
  f->part.lines.lines = copy_lines(lines);
  f->part.lines.line_count = static_cast<std::int16_t>(lines.size());
  repaint_field(window, slot);
}

std::int16_t add_yes_no_field(std::int16_t window, std::int16_t* bound, const char* prompt, const char* const* captions,
                              field_handler before_enter, field_handler after_leave, field_handler on_change,
                              std::int16_t help_id, std::int16_t prompt_left, std::int16_t control_left) {
  std::int16_t slot = -1, number = -1;
  pair_captions[0] = captions != nullptr ? captions[0] : "Yes";
  pair_captions[1] = captions != nullptr ? captions[1] : "No";
  add_prompted_control(window, &slot, &number, FIELD_YES_NO, prompt, 0, help_id, prompt_left, control_left);
  field_record* f = field_at(window, slot);
  if (f == nullptr) return -1;
  choice_part& c = f->part.choice;
  set_window_property(PROP_CHOICE_BOUND, window, slot, property_value::of_pointer(bound));
  if (captions != nullptr) {
    c.yes_caption = captions[0];
    c.no_caption = captions[1];
  }
  set_window_property(PROP_BEFORE_ENTER, window, slot, property_value::of_routine(before_enter));
  set_window_property(PROP_AFTER_LEAVE, window, slot, property_value::of_routine(after_leave));
  c.on_change = on_change;
  layout_cursor = static_cast<std::int16_t>(layout_cursor - 4);
  auto& ui = current();
  Handle hwnd = window_at(window)->hwnd;
  int yes_width = ui.text_width(1, c.yes_caption);
  int no_width = ui.text_width(1, c.no_caption);
  int height = f->line_height + 1;
  std::uint32_t style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  f->control = ui.create_control(ControlKind::radio_button, hwnd, CMD_BUTTON_BASE + 2 * slot, style, c.yes_caption,
                                 f->left + 1, f->top + 1, yes_width + 31, height);
  c.no_control = ui.create_control(ControlKind::radio_button, hwnd, CMD_BUTTON_BASE + 2 * slot + 1, style, c.no_caption,
                                   f->left + yes_width + 51, f->top + 1, no_width + 31, height);
  bool yes = bound != nullptr && *bound != 0;
  ui.button_set_check(f->control, yes);
  ui.button_set_check(c.no_control, !yes);
  return number;
}

void set_yes_no_value(std::int16_t window, std::int16_t position, std::int16_t* bound) {
  field_record* f = field_at_position(window, position);
  if (f == nullptr || f->kind != FIELD_YES_NO) return;
  window_record* w = window_at(window);
  std::int16_t slot = w->order[position];
  set_window_property(PROP_CHOICE_BOUND, window, slot, property_value::of_pointer(bound));
  choice_sync_focus(window, slot);
  auto& ui = current();
  bool yes = f->part.choice.choice != 0;
  if (f->control != 0) ui.button_set_check(f->control, yes);
  if (f->part.choice.no_control != 0) ui.button_set_check(f->part.choice.no_control, !yes);
}

std::int16_t add_text_lines(std::int16_t window, const char* const* lines, std::int16_t centre, std::int16_t emphasis,
                            std::int16_t left) {
  window_record* w = window_at(window);
  if (w == nullptr) return -1;
  std::vector<std::string> copies;
  for (int i = 0; lines != nullptr && lines[i] != nullptr; ++i) copies.emplace_back(lines[i]);
  int n = static_cast<int>(copies.size());
  int width = w->saved_right - w->saved_left - 2 * left;
  std::int16_t slot =
      create_field(window, FIELD_TEXT_LINES, left, layout_cursor, static_cast<std::int16_t>(left + std::max(width, 1)),
                   static_cast<std::int16_t>(layout_cursor + n * line_pitch()));
  if (slot < 0) return -1;
  set_window_property(PROP_FIT_TO_TEXT, window, slot, 1);
  set_window_property(PROP_FONT, window, slot, 1);
  set_window_property(PROP_LINE_COUNT, window, slot, n);
  set_window_property(PROP_LINE_GAP, window, slot, line_spacing);
  set_window_property(PROP_LINES_COLOUR, window, slot, emphasis ? text_colour_emphasis : text_colour_normal);
  set_window_property(PROP_LINES_CENTRED, window, slot, centre ? 1 : 0);
  set_window_property(PROP_LINES, window, slot, property_value::of_pointer(copy_lines(copies)));
  std::int16_t number = add_field_to_order(window, slot);
  layout_cursor = static_cast<std::int16_t>(layout_cursor + field_spacing + n * line_pitch() - text_block_rise);
  return number;
}
