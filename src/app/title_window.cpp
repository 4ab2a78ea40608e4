#include "app/title_window.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "config/config.h"
#include "config/gar_table.h"
#include "config/settings_files.h"
#include "config/tax_settings.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/fields.h"
#include "forms/forms.h"
#include "forms/paint.h"
#include "forms/prompts.h"
#include "forms/status.h"
#include "forms/windows.h"
#include "platform/platform.h"
#include "app/frame.h"
#include "shell/memory.h"
#include "shell/numbers.h"

std::int16_t title_open = 0;

namespace {
// The gift picture's size when it cannot be measured.
constexpr int logo_size = 64;
constexpr std::int16_t title_width = 560;
constexpr std::int16_t margin = 12;
// Text blocks give back part of their spacing; the title's blocks keep it.
constexpr std::int16_t block_gap = 14;

// Copies the logo, unscaled, at the area's corner.
void draw_title_logo(std::int16_t, std::int16_t, std::int16_t left, std::int16_t top, std::int16_t, std::int16_t) {
  if (logo_bitmap != 0 && current_draw_dc != 0)
    platform::current().draw_bitmap(current_draw_dc, logo_bitmap, left, top);
}

std::string program_folder() { return folder_of_path(platform::current().program_path()); }
}  // namespace

std::string irs_rate_month_text(int count) {
  return std::to_string((count + 108) % 12 + 1) + "/" + std::to_string((count + 108) / 12 + 1980) + ".";
}

std::vector<std::string> title_window_lines() {
  std::vector<std::string> lines;
  lines.push_back(std::string("Copyright 1990-") + read_notice_year() + " the makers of VLM.");
  lines.emplace_back("All rights reserved.");
  lines.emplace_back("");
  std::string law = std::string("Reflects Internal Revenue Code ") + tax_params.tax_code_date + ".";
  if (current_gar.loaded) {
    if (strcasecmp(configured_gar_name(), "acgacurrent.gar") == 0) {
      law += "  ACGA rates effective on date of gift.";
    } else {
      std::string title = gar_title_name(
          std::string(current_gar.header.title, strnlen(current_gar.header.title, sizeof current_gar.header.title)));
      if (title.find_first_not_of(' ') != std::string::npos) law += "  " + title + ".";
    }
  }
  lines.push_back(law);
  int count = irs_rate_count();
  std::string rate = "Last IRS discount rate stored is ";
  if (count > 0) {
    char percent[32] = {};
    format_percent_fixed(percent, irs_rate_table[count - 1] * 100.0, 1);
    rate += std::string(percent) + " for " + irs_rate_month_text(count);
  }
  // A configuration never saved (a fresh installation's) has no date to show.
  std::string modified(config_42->last_modified, strnlen(config_42->last_modified, sizeof config_42->last_modified));
  if (modified.find_first_not_of(' ') != std::string::npos)
    rate += "  Configuration last modified on " + modified + ".";
  lines.push_back(rate);
  lines.push_back("VLM application folder is " + program_folder());
  if (auto lib = platform::current().environment("VLMLIB")) lines.push_back("VLMLIB configuration folder is " + *lib);
  lines.push_back(std::string("Gift Annuity Agreements revised ") + read_narrative_revised_date("annagree.nar") + ".");
  return lines;
}

std::int16_t title_continue(std::int16_t, std::int16_t, input_event*) { return 0; }

void title_window() {
  std::int16_t saved_mode = get_status_mode();
  title_open = 1;
  set_status_mode(3);
  std::int16_t window = open_window({"About", WINDOW_COPY, 0, title_width});
  if (window >= 0) {
    layout_cursor = margin;
    const char* name[] = {"VLM", nullptr};
    std::int16_t top = layout_cursor;
    add_text_lines(window, name, 0, 1, margin);
    if (field_record* f = field_at(window, window_at(window)->order[window_at(window)->field_count - 1]))
      f->right = static_cast<std::int16_t>(f->right - 80);
    layout_cursor = static_cast<std::int16_t>(layout_cursor + block_gap);
    std::string version = std::string("Version ") + get_ini_version() + " (Linux)";
    const char* version_line[] = {version.c_str(), nullptr};
    add_text_lines(window, version_line, 0, 0, margin);
    layout_cursor = static_cast<std::int16_t>(layout_cursor + block_gap);
    auto lines = title_window_lines();
    std::vector<const char*> block;
    for (const auto& line : lines) block.push_back(line.c_str());
    block.push_back(nullptr);
    add_text_lines(window, block.data(), 0, 0, margin);
    layout_cursor = static_cast<std::int16_t>(layout_cursor + block_gap);
    // The picture goes in once the lines have widened the window as they
    // need, at its right, in a field the picture's own size.
    int picture_width = logo_size, picture_height = logo_size;
    if (logo_bitmap != 0) platform::current().bitmap_size(logo_bitmap, picture_width, picture_height);
    window_record* w = window_at(window);
    int inner = w->saved_right - w->saved_left;
    if (w->hwnd != 0) inner = std::min(inner, platform::current().client_rect(w->hwnd).width());
    std::int16_t logo =
        create_field(window, FIELD_ICON, static_cast<std::int16_t>(inner - picture_width - margin), top,
                     static_cast<std::int16_t>(inner - margin), static_cast<std::int16_t>(top + picture_height));
    if (logo >= 0) {
      set_window_property(PROP_PLACEMENT, window, logo, PLACE_OWN_RECT);
      set_window_property(PROP_DRAW_ROUTINE, window, logo, property_value::of_routine(draw_title_logo));
    }
    // The button's own press closes the window; its handler only runs first.
    static const button_record buttons[] = {{title_continue, nullptr, nullptr, 1, 0, -1, 2, "C&ontinue"}};
    add_button_bar(window, nullptr, nullptr, buttons, 1, 0);
    finish_window_layout(window);
    const platform::MenuBarHold box;
    run_form(window, nullptr, 0, 1, 1);
  }
  title_open = 0;
  set_status_mode(saved_mode);
}
