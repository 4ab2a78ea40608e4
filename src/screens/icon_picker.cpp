#include "screens/icon_picker.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "draw/color_schemes.h"
#include "draw/diagram/elements.h"
#include "draw/drawing.h"
#include "draw/diagram/icons.h"
#include "draw/diagram/pictures.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/input.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "platform/class_controls.h"
#include "platform/platform.h"
#include "shell/messages.h"
#include "shell/metrics.h"

namespace {
constexpr int visible_cells = 5;
constexpr const char* strip_class = "VLMIconPickWinClass";

struct icon_picker {
  std::int16_t window = -1, slot = -1;
  platform::Handle strip = 0;
  int role = 0;
  int selected = 0;
  std::vector<icon_entry> entries;
};
std::vector<std::unique_ptr<icon_picker>> pickers;
// The role of the picker last clicked or scrolled; -1 until then.
int last_role = -1;
// The help topic of each role's picker, by role: F1 after a click or a
// scroll in a strip (which never takes the focus) opens that picker's topic.
std::int16_t role_help[ICON_HEADING_IMAGE + 1] = {};

void remember_role(int role) {
  last_role = role;
  icon_help_ids = role_help;
  icon_help_count = static_cast<std::int16_t>(std::size(role_help));
  help_override = static_cast<std::int16_t>(role);
}

icon_picker* picker_of_strip(platform::Handle strip) {
  for (auto& p : pickers)
    if (p->strip == strip) return p.get();
  return nullptr;
}

int entry_of_name(const std::vector<icon_entry>& entries, const std::string& name) {
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (strcasecmp(entries[i].name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
  return 0;
}

int last_position(const icon_picker& p) { return std::max(static_cast<int>(p.entries.size()) - visible_cells, 0); }

// Picker size by the screen's resolution class (640, 800, 1024, 1280 wide).
struct picker_size {
  int width, height, advance;
};
picker_size size_for_screen() {
  static const picker_size sizes[] = {{250, 50, 60}, {312, 62, 75}, {400, 80, 96}, {500, 100, 120}};
  const int k = std::clamp(current_screen_metrics().resolution_class, 1, 4) - 1;
  return sizes[k];
}

// No picture (the empty choice, or a file that cannot be read): an empty box
// in the role's box colour, in the screen's colour scheme, 2 pixels inside
// the square fitted into the cell.
void draw_empty_square(platform::Surface& surface, const platform::Rect& cell, int role) {
  const int side = std::max(std::min(cell.width(), cell.height()) - 4, 0);
  const int left = cell.left + (cell.width() - side) / 2, top = cell.top + (cell.height() - side) / 2;
  const platform::Rect box{left, top, left + side, top + side};
  const std::int16_t scheme_before = current_color_scheme();
  select_output_color_scheme();
  bool framed = false;
  const std::int16_t fill = text_box_fill(icon_empty_style(role), framed);
  surface.fill_rect(box, color_to_rgb(fill));
  const platform::PenSpec pen_before = surface.select_pen({platform::PS_SOLID, 1, color_to_rgb(0)});
  const platform::BrushSpec brush_before = surface.select_brush({platform::BS_NULL});
  if (framed) surface.rectangle(box);
  surface.select_brush(brush_before);
  surface.select_pen(pen_before);
  select_color_scheme(scheme_before);
}

void paint_cells(platform::Handle window, const icon_picker& p) {
  auto& ui = platform::current();
  std::unique_ptr<platform::Surface> surface = ui.window_surface(window);
  if (!surface) return;
  const platform::Rect client = ui.client_rect(window);
  surface->fill_rect(client, platform::rgb(255, 255, 255));
  const int cell_width = client.width() / visible_cells;
  const int position = ui.scroll_pos(window, platform::SB_HORZ);
  // Pictures are fitted by the strip's own surface: the measure surface of
  // the last page drawn may be gone by now.
  platform::Surface* const measure_before = drawing.measure;
  drawing.measure = surface.get();
  for (int k = 0; k < visible_cells; ++k) {
    const int entry = position + k;
    if (entry >= static_cast<int>(p.entries.size())) break;
    const platform::Rect cell{k * cell_width, 0, (k + 1) * cell_width, client.height()};
    if (entry == p.selected) {
      const platform::PenSpec pen_before =
          surface->select_pen({platform::PS_SOLID, 2, ui.system_colour(platform::COLOR_HIGHLIGHT)});
      const platform::BrushSpec brush_before = surface->select_brush({platform::BS_NULL});
      surface->rectangle({cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1});
      surface->select_brush(brush_before);
      surface->select_pen(pen_before);
    }
    diagram_picture picture;
    const std::string& path = p.entries[static_cast<std::size_t>(entry)].path;
    if (entry != 0 && load_picture_file(path, picture) && picture.width() > 0 && picture.height() > 0) {
      int left = cell.left + 2, top = 2, right = cell.right - 2, bottom = client.height() - 2;
      fit_aspect_in_box(7, picture.width(), picture.height(), left, top, right, bottom);
      draw_picture_in_box(*surface, picture, platform::Rect{left, top, right, bottom});
    } else {
      draw_empty_square(*surface, {cell.left + 2, 2, cell.right - 2, client.height() - 2}, p.role);
    }
  }
  drawing.measure = measure_before;
}

void paint_strip(platform::Handle window, const icon_picker& p) {
  auto& ui = platform::current();
  platform::PaintInfo info;
  const platform::DC dc = ui.begin_paint(window, info);
  paint_cells(window, p);
  ui.end_paint(window, dc);
}

void scroll_strip(platform::Handle window, icon_picker& p, std::uintptr_t wparam) {
  auto& ui = platform::current();
  remember_role(p.role);
  const int before = ui.scroll_pos(window, platform::SB_HORZ);
  int position = before;
  switch (platform::low_word(wparam)) {
    case platform::SB_LINEUP: position -= 1; break;
    case platform::SB_LINEDOWN: position += 1; break;
    case platform::SB_PAGEUP: position -= visible_cells; break;
    case platform::SB_PAGEDOWN: position += visible_cells; break;
    case platform::SB_THUMBPOSITION: position = platform::high_word(wparam); break;
    case platform::SB_TOP: position = 0; break;
    case platform::SB_BOTTOM: position = last_position(p); break;
    default: break;  // thumb tracking and the end of scrolling keep it
  }
  position = std::clamp(position, 0, last_position(p));
  if (position == before) return;
  ui.set_scroll_pos(window, platform::SB_HORZ, position, true);
  ui.invalidate_rect(window, nullptr, true);
  ui.update_window(window);
}

void click_strip(platform::Handle window, icon_picker& p, std::intptr_t lparam) {
  auto& ui = platform::current();
  remember_role(p.role);
  const platform::Rect client = ui.client_rect(window);
  const int cell_width = client.width() / visible_cells;
  const platform::Point point = platform::point_of_lparam(lparam);
  const int x = point.x, y = point.y;
  if (cell_width <= 0 || y < 0 || y > client.height() - 4 || x < 0 || x >= visible_cells * cell_width) return;
  const int entry =
      std::min(ui.scroll_pos(window, platform::SB_HORZ) + x / cell_width, static_cast<int>(p.entries.size()) - 1);
  // A name the record cannot hold is refused with a message and nothing changes.
  if (!set_icon_role_file(p.role, p.entries[static_cast<std::size_t>(entry)].name)) return;
  p.selected = entry;
  ui.invalidate_rect(window, nullptr, true);
  ui.update_window(window);
}
}  // namespace

std::intptr_t icon_strip_proc(platform::Handle window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam) {
  icon_picker* p = picker_of_strip(window);
  if (p != nullptr) {
    switch (message) {
      case platform::WM_PAINT: paint_strip(window, *p); return 0;
      case platform::WM_HSCROLL: scroll_strip(window, *p, wparam); return 0;
      // The strip's class takes no double clicks: the second press of one
      // chooses as any press does.
      case platform::WM_LBUTTONDOWN:
      case platform::WM_LBUTTONDBLCLK: click_strip(window, *p, lparam); break;
      default: break;
    }
  }
  return platform::current().default_window_proc(window, message, wparam, lparam);
}

const char* icon_strip_class() { return strip_class; }

int last_icon_picker_role() { return last_role; }

std::int16_t add_icon_picker(std::int16_t window, int role, const char* prompt, std::int16_t help_id,
                             std::int16_t prompt_left, std::int16_t control_left) {
  window_record* w = window_at(window);
  if (w == nullptr) return -1;
  const picker_size size = size_for_screen();
  const std::int16_t top = layout_cursor;
  if (prompt != nullptr && *prompt != '\0') {
    const char* lines[] = {prompt, nullptr};
    add_text_lines(window, lines, 0, 0, prompt_left);
  }
  const std::int16_t slot =
      create_field(window, FIELD_PICTURE, control_left, top, static_cast<std::int16_t>(control_left + size.width),
                   static_cast<std::int16_t>(top + size.height));
  layout_cursor_set(static_cast<std::int16_t>(top + size.advance));
  if (slot < 0) return -1;
  set_window_property(PROP_HELP_ID, window, slot, help_id);
  if (role > 0 && role < static_cast<int>(std::size(role_help))) role_help[role] = help_id;

  auto p = std::make_unique<icon_picker>();
  p->window = window;
  p->slot = slot;
  p->role = role;
  p->entries = list_icon_files(role).entries;
  p->selected = entry_of_name(p->entries, icon_role_file(role));
  icon_picker* picker = p.get();
  pickers.push_back(std::move(p));
  // The record is found by the strip's handle: made hidden, shown once known.
  using namespace platform;
  picker->strip =
      create_class_control(strip_class, w->hwnd, slot + 1000, WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | WS_HSCROLL,
                           control_left, top, size.width, size.height);
  if (picker->strip == 0) return slot;
  auto& ui = current();
  ui.set_scroll_range(picker->strip, SB_HORZ, 0, last_position(*picker), false);
  ui.set_scroll_pos(picker->strip, SB_HORZ, std::min(picker->selected, last_position(*picker)), false);
  ui.show_window(picker->strip, SW_SHOW);
  return slot;
}

void close_icon_pickers() { pickers.clear(); }

void report_skipped_pictures(int role) {
  const icon_listing listing = list_icon_files(role);
  if (listing.skipped.empty()) return;
  std::string text = "these pictures cannot be chosen and are not listed: ";
  for (std::size_t i = 0; i < listing.skipped.size(); ++i) text += (i ? ", " : "") + listing.skipped[i];
  report_message(text + ".", MSG_WARNING);
}

void change_icons_dialog() {
  close_icon_pickers();
  // Said before the window opens: every person's picker lists the same pictures.
  report_skipped_pictures(ICON_DONOR);
  const std::int16_t window = open_input_window("Change Diagram Icons", 2, 2);
  if (window < 0) return;
  // Columns by the screen's resolution class (640, 800, 1024, 1280 wide).
  static const std::int16_t left_columns[] = {10, 12, 16, 20}, right_columns[] = {280, 350, 448, 560},
                            prompt_widths[] = {100, 140, 165, 220};
  const int k = std::clamp(current_screen_metrics().resolution_class, 1, 4) - 1;
  const int program = totlist->prog_num;
  const bool estate_plan = program == PROGRAM_LIFE_INCOME && totlist->estate_flag;
  const bool spouses = estate_plan && bldlist->estate_type == ESTATE_MARRIED_COUPLE;
  const auto person = [&](std::int16_t column, char* label, std::int16_t size, const char* prompt,
                          std::int16_t label_help, const char* relative, int role, std::int16_t picker_help) {
    const auto field_left = static_cast<std::int16_t>(column + prompt_widths[k]);
    if (relative != nullptr) {
      const std::string line = std::string(prompt) + " " + relative;
      const char* lines[] = {line.c_str(), nullptr};
      add_text_lines(window, lines, 0, 0, column);
    } else {
      // With the spouses' column beside it, a label field of the left column
      // ends before that column instead of at the window's right edge.
      if (spouses && column < right_columns[k]) edit_width_override = static_cast<std::int16_t>(right_columns[k] - 10);
      add_text_field(window, label, prompt, size, nullptr, nullptr, label_help, column, field_left);
    }
    add_icon_picker(window, role, "", picker_help, column, column);
  };
  const std::int16_t left = left_columns[k], first_row = layout_cursor;
  const bool relatives = estate_plan && bldlist->estate_type == ESTATE_SINGLE_PERSON;
  person(left, new62list->label_donor, 40, "Donor icon:", 672, nullptr, ICON_DONOR, 861);
  if (program != PROGRAM_DEDUCTIONS)
    person(left, new62list->label_family, 40, "Family icon:", 674, relatives ? bldlist->second_relative : nullptr,
           ICON_FAMILY, 862);
  if (program != PROGRAM_LEAD_TRUST)
    person(left, new62list->label_beneficiary, 40, "Beneficiary icon:", 673,
           relatives ? bldlist->first_relative : nullptr, ICON_BENEFICIARY, 863);
  if (spouses) {
    // The spouses in a column of their own, from the first row; the rows
    // go on below the longer column.
    const std::int16_t left_bottom = layout_cursor;
    layout_cursor_set(first_row);
    person(right_columns[k], new62list->label_spousea, 11, "Spouse A icon:", 675, nullptr, ICON_SPOUSE_A, 864);
    person(right_columns[k], new62list->label_spouseb, 11, "Spouse B icon:", 676, nullptr, ICON_SPOUSE_B, 865);
    layout_cursor_set(std::max(left_bottom, layout_cursor));
  }
  const std::int16_t prompt_left = left;
  const char* note[] = {"To change charity icon, go to Customize - Organization Information.", nullptr};
  add_text_lines(window, note, 0, 0, prompt_left);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  close_icon_pickers();
}
