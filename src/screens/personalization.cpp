#include "screens/personalization.h"

#include <cstdio>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/icon_picker.h"
#include "screens/status_texts.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 130;
constexpr std::int16_t list_rows = 5;
constexpr std::int16_t text_size = 51;  // 50 characters
// Below the texts when the bar also holds "Change Icons".
constexpr std::int16_t icon_bar_gap = 5;

struct personal_state {
  std::vector<std::string> organization_texts, disclaimer_texts;
  std::vector<char*> organization_items, disclaimer_items;
  std::int16_t organization_row = 0, disclaimer_row = 0;
};
personal_state ps;

std::string numbered(std::size_t i, const std::string& text) {
  char number[16];
  std::snprintf(number, sizeof number, "%zu)", i + 1);
  return text.empty() ? std::string(number) : std::string(number) + " " + text;
}

void point_items(std::vector<std::string>& texts, std::vector<char*>& items) {
  items.clear();
  for (auto& text : texts) items.push_back(text.data());
  items.push_back(nullptr);
}

std::int16_t press_change_icons(std::int16_t, std::int16_t, input_event*) {
  change_icons_dialog();
  return 1;
}

std::int16_t store_organization(std::int16_t, std::int16_t, std::int16_t item) {
  if (item >= 0 && static_cast<std::size_t>(item) < charity_rec.size()) totlist->head_save = item;
  return 1;
}

}  // namespace

std::int16_t warn_no_disclaimer(std::int16_t, std::int16_t, std::int16_t choice) {
  if (choice >= 0 && static_cast<std::size_t>(choice) <= disclaimers.size()) totlist->num_disc = choice;
  if (static_cast<std::size_t>(choice) == disclaimers.size())
    report_message("printing no disclaimer is recommended only if you are providing a disclaimer with your gift "
                   "presentations in a separate document.",
                   MSG_WARNING);
  return 1;
}

void personalization_screen() {
  ps = personal_state{};
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  add_text_field(window, totlist->name, "Prepared for:", text_size, nullptr, nullptr, 147, prompt_left, field_left);
  add_text_field(window, totlist->initials, "Prepared by:", text_size, nullptr, nullptr, 146, prompt_left, field_left);
  add_text_field(window, personalization_date, "Date:", static_cast<std::int16_t>(sizeof personalization_date), nullptr,
                 nullptr, 148, prompt_left, field_left);
  add_text_field(window, vlm42_icons->optional_header, "Optional text:", 22, nullptr, nullptr, 407, prompt_left,
                 field_left);
  if (charity_rec.size() > 1) {
    for (std::size_t i = 0; i < charity_rec.size(); ++i) {
      const text_list& heading = charity_rec[i].heading;
      ps.organization_texts.push_back(numbered(i, heading.empty() ? "(Blank Charity Heading)" : heading.front()));
    }
    point_items(ps.organization_texts, ps.organization_items);
    ps.organization_row = totlist->head_save;
    add_list_field_custom(window, &ps.organization_row, nullptr, "Organization:", ps.organization_items.data(), 0,
                          list_rows, 0, nullptr, nullptr, store_organization, 149, prompt_left, field_left);
  }
  if (!disclaimers.empty()) {
    for (std::size_t i = 0; i < disclaimers.size(); ++i)
      ps.disclaimer_texts.push_back(numbered(i, disclaimers[i].empty() ? "" : disclaimers[i].front()));
    ps.disclaimer_texts.push_back(numbered(disclaimers.size(), "Print no disclaimer"));
    point_items(ps.disclaimer_texts, ps.disclaimer_items);
    ps.disclaimer_row = totlist->num_disc;
    add_list_field_custom(window, &ps.disclaimer_row, nullptr, "Disclaimer:", ps.disclaimer_items.data(), 0, list_rows,
                          0, nullptr, nullptr, warn_no_disclaimer, 151, prompt_left, field_left);
  }
  if (config_42->diagram_style == 1 && totlist->prog_num != PROGRAM_COSTS) {
    layout_cursor_add(icon_bar_gap);
    static const button_record bar[] = {{nullptr, nullptr, press_change_icons, 1, 0, -1, -1, "Change Icons"},
                                        {nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
    add_button_bar(window, nullptr, nullptr, bar, 2, 0);
  } else {
    static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
    add_button_bar(window, nullptr, nullptr, done, 1, 0);
  }
  finish_window_layout(window);
  run_form(
      window,
      [] {
        update_personalization_status();
        return static_cast<std::int16_t>(1);
      },
      0, 1, 1);
  ps = personal_state{};
}
