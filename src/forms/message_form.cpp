#include "forms/message_form.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/layout.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "shell/hooks.h"
#include "shell/metrics.h"

namespace {
// Where the window icon stands, and the text beside it.
constexpr std::int16_t icon_x = 15;
constexpr std::int16_t icon_y = 10;
constexpr std::int16_t text_left = 63;
constexpr std::int16_t message_position_code = 4;
// The text block keeps at least this much height beside the icon.
constexpr int icon_block_height = 40;

using namespace form_layout;

// How many of the lines a scrolling pane shows when they do not all fit the
// work area, 0 when they fit as a plain text block. `fixed` is the height of
// the window without its text: caption, margins and the button row.
int pane_rows(int line_count, int fixed) {
  auto& ui = platform::current();
  int room = frame_client_height - fixed;
  int block =
      std::max(field_spacing + line_count * (ui.line_height(1) + line_spacing) - text_block_rise, icon_block_height);
  if (block <= room) return 0;
  // The pane's rows are owner-drawn list rows; it takes half a row and the
  // field spacing (less the list's rise of 5) below them.
  int row = ui.line_height(1) + list_row_extra;
  return std::max((room - row / 2 - field_spacing + 5) / row, 1);
}
}  // namespace

int run_message_form(const platform::MessageWindow& message) {
  bool question = message.buttons.size() != 1;
  std::int16_t width = static_cast<std::int16_t>(message.width > 0 ? message.width : 300);
  std::int16_t window =
      open_window({message.title.c_str(), question ? WINDOW_QUESTION : WINDOW_MESSAGE, message_position_code, width});
  if (window < 0) return -1;
  set_window_attribute(ATTR_ICON, window, message.icon);
  set_window_attribute(ATTR_ICON_X, window, icon_x);
  set_window_attribute(ATTR_ICON_Y, window, icon_y);
  std::vector<const char*> lines;
  for (const auto& line : message.lines) lines.push_back(line.c_str());
  lines.push_back(nullptr);
  std::int16_t before = layout_cursor;
  window_record* w = window_at(window);
  int rows =
      pane_rows(static_cast<int>(message.lines.size()),
                caption_height + w->bottom_margin + metrics_word(METRICS_BELOW_CURSOR) + before + button_row_height);
  // Lines that would make the window taller than the work area go into a
  // scrolling pane of as many rows as fit, so the buttons always show.
  std::vector<char*> items;
  if (rows > 0) {
    for (const auto& line : message.lines) items.push_back(const_cast<char*>(line.c_str()));
    items.push_back(nullptr);
    // The pane's row indent and scroll bar widen the window so no line is cut.
    int needed = text_left +
                 measure_list_items(window, items.data(), static_cast<std::int16_t>(rows), 0, LIST_NO_HOTKEYS, nullptr,
                                    nullptr) +
                 right_margin;
    if (w->right - w->left < needed) {
      w->right = static_cast<std::int16_t>(w->left + needed);
      platform::current().move_window(w->hwnd, w->left, w->top, w->right - w->left, w->bottom - w->top, true);
      save_window_rect(window);
    }
    create_list_field(window, nullptr, nullptr, nullptr, items.data(), 0, static_cast<std::int16_t>(rows),
                      LIST_NO_HOTKEYS, nullptr, nullptr, nullptr, 0, text_left, text_left, -1, 0);
  } else {
    add_text_lines(window, lines.data(), 0, 0, text_left);
  }
  // The text block gives back part of its spacing; the buttons keep clear of the icon.
  if (layout_cursor < before + icon_block_height) layout_cursor = static_cast<std::int16_t>(before + icon_block_height);
  std::vector<button_record> records;
  for (const auto& caption : message.buttons) {
    const char* amp = std::strchr(caption.c_str(), '&');
    auto hot = static_cast<std::int16_t>(amp != nullptr ? amp - caption.c_str() + 1 : -1);
    records.push_back({nullptr, nullptr, nullptr, 1, 0, -1, hot, caption.c_str()});
  }
  std::vector<std::int16_t> pressed(records.size() + 1, 0);
  add_button_bar(window, pressed.data(), nullptr, records.data(), static_cast<std::int16_t>(records.size()), 0);
  if (rows > 0 && (w = window_at(window)) != nullptr && w->field_count > 1) {
    // The pane goes last in the form order: the window opens on its first
    // button, as without the pane, and Tab reaches the pane to scroll it.
    std::int16_t pane = w->order[0];
    std::copy(w->order + 1, w->order + w->field_count, w->order);
    w->order[w->field_count - 1] = pane;
  }
  finish_window_layout(window);
  // The start-up's hint names a pull-down menu, which a message window (its
  // menu bar held) never has: the keys of a window are shown while it is up.
  const std::int16_t mode = get_status_mode();
  if (mode == start_up_status_mode) set_status_mode(1);
  {
    const platform::MenuBarHold box;
    run_form(window, nullptr, 0, 1, 1);
  }
  if (mode == start_up_status_mode) set_status_mode(mode);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (pressed[i]) return static_cast<int>(i);
  return -1;
}

void connect_message_windows_to_shell() { shell_hooks().run_message_window = run_message_form; }
