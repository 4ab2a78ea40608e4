#include "screens/icon_picker.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "draw/color_schemes.h"
#include "draw/diagram/icons.h"
#include "draw/diagram/pictures.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "platform/platform.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t list_rows = 4;
constexpr std::int16_t preview_size = 64;
constexpr std::int16_t preview_gap = 12;
constexpr const char* no_picture_text = "(no picture)";

struct icon_picker {
  std::int16_t window = -1, list_slot = -1, preview_slot = -1;
  int role = 0;
  std::int16_t selection = 0;
  std::vector<icon_entry> entries;
  std::vector<std::string> texts;
  std::vector<char*> items;
};
// Each picker keeps its place: the list field points at its selection.
std::vector<std::unique_ptr<icon_picker>> pickers;

icon_picker* picker_of(std::int16_t window, std::int16_t slot) {
  for (auto& p : pickers)
    if (p->window == window && (p->list_slot == slot || p->preview_slot == slot)) return p.get();
  return nullptr;
}

std::int16_t entry_of_name(const std::vector<icon_entry>& entries, const std::string& name) {
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (strcasecmp(entries[i].name.c_str(), name.c_str()) == 0) return static_cast<std::int16_t>(i);
  return 0;
}

// The chosen picture, fitted whole into the preview square; an empty
// framed square for no picture.
void draw_preview(std::int16_t window, std::int16_t slot, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {
  icon_picker* p = picker_of(window, slot);
  window_record* w = window_at(window);
  field_record* f = field_at(window, slot);
  if (p == nullptr || w == nullptr || f == nullptr) return;
  std::unique_ptr<platform::Surface> surface = platform::current().window_surface(w->hwnd);
  if (!surface) return;
  const platform::Rect cell{f->left, f->top, f->right, f->bottom};
  surface->fill_rect(cell, platform::rgb(255, 255, 255));
  surface->select_brush(platform::BrushSpec{});
  surface->rectangle(cell);
  diagram_picture picture;
  const std::size_t k = static_cast<std::size_t>(std::clamp<int>(p->selection, 0, static_cast<int>(p->entries.size()) - 1));
  if (k == 0 || !load_picture_file(p->entries[k].path, picture)) return;
  if (picture.width() <= 0 || picture.height() <= 0) return;
  // The whole picture, centred; a window's pixels are square (the diagrams'
  // own fitting follows the drawing layer's output instead).
  const int room_width = cell.width() - 8, room_height = cell.height() - 8;
  const double scale = std::min(room_width / static_cast<double>(picture.width()),
                                room_height / static_cast<double>(picture.height()));
  const int fit_width = static_cast<int>(picture.width() * scale);
  const int fit_height = static_cast<int>(picture.height() * scale);
  const int left = cell.left + 4 + (room_width - fit_width) / 2, top = cell.top + 4 + (room_height - fit_height) / 2;
  draw_picture_in_box(*surface, picture, platform::Rect{left, top, left + fit_width, top + fit_height});
}

// The choice takes effect at once.
std::int16_t choose_picture(std::int16_t window, std::int16_t slot, std::int16_t item) {
  icon_picker* p = picker_of(window, slot);
  if (p == nullptr || item < 0 || static_cast<std::size_t>(item) >= p->entries.size()) return 1;
  if (set_icon_role_file(p->role, p->entries[static_cast<std::size_t>(item)].name)) p->selection = item;
  if (p->preview_slot >= 0) repaint_field(window, p->preview_slot);
  return 1;
}
}  // namespace

std::int16_t add_icon_picker(std::int16_t window, int role, const char* prompt, std::int16_t help_id,
                             std::int16_t prompt_left, std::int16_t control_left) {
  auto p = std::make_unique<icon_picker>();
  p->window = window;
  p->role = role;
  p->entries = list_icon_files(role).entries;
  for (const icon_entry& e : p->entries) p->texts.push_back(e.name.empty() ? no_picture_text : e.name);
  for (std::string& text : p->texts) p->items.push_back(text.data());
  p->items.push_back(nullptr);
  p->selection = entry_of_name(p->entries, icon_role_file(role));
  icon_picker* picker = p.get();
  pickers.push_back(std::move(p));
  const std::int16_t top = layout_cursor;
  window_record* w = window_at(window);
  if (w == nullptr) return -1;
  std::vector<bool> taken(static_cast<std::size_t>(w->capacity));
  for (std::int16_t s = 0; s < w->capacity; ++s) taken[static_cast<std::size_t>(s)] = field_at(window, s) != nullptr && field_at(window, s)->slot_state == 0;
  add_list_field_custom(window, &picker->selection, nullptr, prompt, picker->items.data(), 0, list_rows, 0, nullptr,
                        nullptr, choose_picture, help_id, prompt_left, control_left);
  // The list is the new list field (the adder answers with a form position).
  field_record* list = nullptr;
  for (std::int16_t s = 0; s < w->capacity && list == nullptr; ++s) {
    field_record* f = field_at(window, s);
    if (f != nullptr && f->slot_state == 0 && f->kind == FIELD_LIST && !taken[static_cast<std::size_t>(s)]) {
      list = f;
      picker->list_slot = s;
    }
  }
  if (list == nullptr) return -1;
  const std::int16_t below_list = layout_cursor;
  picker->preview_slot = add_icon_field(window, static_cast<std::int16_t>(list->right + preview_gap), list->top,
                                        preview_size, preview_size, 0, 0, draw_preview);
  layout_cursor_set(std::max<std::int16_t>(below_list, static_cast<std::int16_t>(top + preview_size + preview_gap)));
  return picker->list_slot;
}

void close_icon_pickers() { pickers.clear(); }

void report_skipped_pictures(int role) {
  const icon_listing listing = list_icon_files(role);
  if (listing.skipped.empty()) return;
  std::string text = "these pictures cannot be shown and are not listed: ";
  for (std::size_t i = 0; i < listing.skipped.size(); ++i) text += (i ? ", " : "") + listing.skipped[i];
  report_message(text + ".", MSG_WARNING);
}

void change_icons_dialog() {
  close_icon_pickers();
  // Said before the window opens: every person's picker lists the same pictures.
  report_skipped_pictures(ICON_DONOR);
  const std::int16_t window = open_input_window("Change Diagram Icons", 2, 2);
  if (window < 0) return;
  constexpr std::int16_t prompt_left = 10, field_left = 240;
  const int program = totlist->prog_num;
  const bool estate_plan = program == 2 && totlist->estate_flag;
  const auto person = [&](char* label, std::int16_t size, const char* prompt, std::int16_t label_help,
                          const char* relative, int role, std::int16_t picker_help) {
    if (relative != nullptr) {
      const std::string line = std::string(prompt) + " " + relative;
      const char* lines[] = {line.c_str(), nullptr};
      add_text_lines(window, lines, 0, 0, prompt_left);
    } else {
      add_text_field(window, label, prompt, size, nullptr, nullptr, label_help, prompt_left, field_left);
    }
    add_icon_picker(window, role, "", picker_help, prompt_left, field_left);
  };
  const bool relatives = estate_plan && bldlist->estate_type == 2;
  person(new62list->label_donor, 40, "Donor icon:", 672, nullptr, ICON_DONOR, 861);
  if (program != 0)
    person(new62list->label_family, 40, "Family icon:", 674, relatives ? bldlist->second_relative : nullptr,
           ICON_FAMILY, 862);
  if (program != 3)
    person(new62list->label_beneficiary, 40, "Beneficiary icon:", 673, relatives ? bldlist->first_relative : nullptr,
           ICON_BENEFICIARY, 863);
  if (estate_plan && bldlist->estate_type == 0) {
    person(new62list->label_spousea, 11, "Spouse A icon:", 675, nullptr, ICON_SPOUSE_A, 864);
    person(new62list->label_spouseb, 11, "Spouse B icon:", 676, nullptr, ICON_SPOUSE_B, 865);
  }
  const char* note[] = {"To change charity icon, go to Customize - Organization Information.", nullptr};
  add_text_lines(window, note, 0, 0, prompt_left);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  close_icon_pickers();
}
