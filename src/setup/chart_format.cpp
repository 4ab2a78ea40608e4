#include "setup/chart_format.h"

#include <algorithm>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/presentation_selection.h"
#include "setup/setup_text.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 560;

std::int16_t mark_chart(std::int16_t window, std::int16_t slot, input_event*) {
  return raise_if_changed(window, slot, CHANGED_CHART_FORMAT);
}

std::int16_t check_margin(std::int16_t window, std::int16_t slot, std::int16_t value, int limit, const char* name) {
  raise_if_changed(window, slot, CHANGED_CHART_FORMAT);
  if (value > limit)
    report_message(std::string("margin setting exceeds VLM suggested limit for '") + name +
                       "'.  Printing errors may occur.",
                   MSG_WARNING);
  return 1;
}
std::int16_t check_extra_left_margin(std::int16_t window, std::int16_t slot, input_event*) {
  return check_margin(window, slot, get_integer_field(window, slot), 20, "Additional left margin");
}
std::int16_t check_extra_top_margin(std::int16_t window, std::int16_t slot, input_event*) {
  return check_margin(window, slot, get_integer_field(window, slot), 12, "Additional top margin");
}

std::int16_t narratives_order_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  mark_chart(window, slot, event);
  if (case_lists_exist()) refresh_page_selections(1);
  return 1;
}

struct chart_state {
  std::int16_t rate_answer = 1, month_answer = 0;
  std::int16_t tail_count = 0, tail_cursor = 0;
};
chart_state cs;

void set_irs_rate_line() {
  if (cs.rate_answer == 0) {
    config_header->irs_rate_line = 2;
    cs.month_answer = 0;
  } else {
    config_header->irs_rate_line = cs.month_answer != 0 ? 1 : 0;
  }
}
std::int16_t month_answer_changed(std::int16_t, std::int16_t, input_event*) {
  changed_options[CHANGED_CHART_FORMAT] = 1;
  set_irs_rate_line();
  return 1;
}

void rate_tail(std::int16_t window, std::int16_t rebuild);
std::int16_t rate_answer_changed(std::int16_t window, std::int16_t, input_event*) {
  changed_options[CHANGED_CHART_FORMAT] = 1;
  set_irs_rate_line();
  rate_tail(window, 1);
  return 1;
}

void rate_tail(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &cs.tail_count, &cs.tail_cursor, 1);
  if (cs.rate_answer != 0)
    add_yes_no_field(window, &cs.month_answer, "Print month with IRS discount rate?", nullptr, nullptr, nullptr,
                     month_answer_changed, 333, prompt_left, field_left);
  static const char* const calendar_numbered[] = {"Calendar", "Numbered"};
  add_yes_no_field(window, &config_header->calendar_years,
                   "Print calendar years or numbered years (e.g. 1, 2, 3, etc.) on charts in projection programs?",
                   calendar_numbered, nullptr, mark_chart, nullptr, 259, prompt_left, field_left);
  add_done_bar(window);
  if (rebuild) finish_window_layout(window);
}

std::int16_t yes_no(std::int16_t window, std::int16_t* bound, const char* prompt, std::int16_t help,
                    const char* const* captions = nullptr, field_handler after_leave = mark_chart) {
  return add_yes_no_field(window, bound, prompt, captions, nullptr, after_leave, nullptr, help, prompt_left,
                          field_left);
}
}  // namespace

int convert_page_list(std::int16_t* pages, int count, int style) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    std::int16_t id = pages[i];
    if (style == 0) {
      switch (id) {
        case 43: id = 42; break;
        case 45: id = 30; break;
        case 48: id = 32; break;
        case 50: id = 33; break;
        case 44:
        case 46:
        case 47:
        case 49:
        case 51:
        case 53:
        case 57: id = -1; break;
        default: break;
      }
    } else {
      switch (id) {
        case 30: id = 45; break;
        case 32: id = 48; break;
        case 33: id = 50; break;
        case 42: id = 43; break;
        case 31: id = -1; break;
        default: break;
      }
    }
    if (id >= 0) pages[kept++] = id;
  }
  return kept;
}

namespace {
// Pages a style change left out because the other style has no form of
// them, with where they stood and the style they belong to; switching back
// puts them there again. A case read or a new case starts afresh.
struct set_aside_page {
  int position;
  std::int16_t id;
  int style;
};
std::vector<set_aside_page> set_aside[4];

// Converts the lists to the current style; the number of pages left out.
int convert_lists(bool announce) {
  if (!case_lists_exist()) return 0;
  const int style = config_42->diagram_style == 1 ? 1 : 0;
  bool changed = false;
  int left_out = 0;
  for (int program = 0; program < 4; ++program) {
    const int count = std::clamp<int>(totlist->num_charts[program], 0, 20);
    std::int16_t* list = totlist->chart_format[program];
    std::vector<std::int16_t> kept;
    for (int i = 0; i < count; ++i) {
      std::int16_t page = list[i];
      if (convert_page_list(&page, 1, style) == 1) {
        kept.push_back(page);
      } else {
        set_aside[program].push_back({i, list[i], 1 - style});
        ++left_out;
      }
    }
    auto& aside = set_aside[program];
    for (auto it = aside.begin(); it != aside.end();) {
      if (it->style != style) {
        ++it;
        continue;
      }
      if (std::find(kept.begin(), kept.end(), it->id) == kept.end() && kept.size() < 20)
        kept.insert(kept.begin() + std::min<std::ptrdiff_t>(it->position, static_cast<std::ptrdiff_t>(kept.size())),
                    it->id);
      it = aside.erase(it);
    }
    if (static_cast<int>(kept.size()) != count || !std::equal(kept.begin(), kept.end(), list)) changed = true;
    std::copy(kept.begin(), kept.end(), list);
    totlist->num_charts[program] = static_cast<std::int16_t>(kept.size());
  }
  // A case whose pages already suit the style is left as it was read.
  if (changed) refresh_page_selections(1);
  if (announce && left_out > 0)
    report_message(style == 1 ? "The box-and-arrow Comparison of Benefits diagram has no picture form, so it is "
                                "left out of the presentation; switching back to box-and-arrow diagrams puts it "
                                "back."
                              : "The picture diagram pages that have no box-and-arrow form (How It Works, Full "
                                "Page and Numbers diagrams) are left out of the presentation; switching back to "
                                "picture diagrams puts them back.",
                   MSG_NOTE | MSG_NO_BELL);
  return left_out;
}
}  // namespace

void convert_page_lists_diagram_style() { convert_lists(false); }

void forget_set_aside_diagram_pages() {
  for (auto& aside : set_aside) aside.clear();
}

bool switch_diagram_style() {
  if (case_lists_exist() && totlist->prog_num == PROGRAM_COSTS) return false;
  // Written at once, as the Chart Format window writes it when it closes:
  // no question about it waits for the end of the session.
  settings_written_on_close written(CHANGED_CHART_FORMAT, {{config_42, sizeof *config_42}});
  config_42->diagram_style = config_42->diagram_style == 1 ? 0 : 1;
  convert_lists(true);
  written.close();
  return true;
}

void chart_format_options_screen() {
  std::int16_t window = open_input_window("Chart Format Options", 3, 1);
  if (window < 0) return;
  settings_written_on_close written(CHANGED_CHART_FORMAT, {{config_header, sizeof *config_header},
                                                           {config_42, sizeof *config_42},
                                                           {config_66, sizeof *config_66},
                                                           {graphics_config, sizeof *graphics_config}});
  cs.rate_answer = config_header->irs_rate_line == 2 ? 0 : 1;
  cs.month_answer = config_header->irs_rate_line == 1 ? 1 : 0;
  add_integer_field(window, &config_header->left_margin_offset, "Additional left margin on charts:", -100, 100, nullptr,
                    check_extra_left_margin, 138, prompt_left, field_left);
  add_integer_field(window, &config_header->top_margin_offset, "Additional top margin on charts:", -100, 100, nullptr,
                    check_extra_top_margin, 139, prompt_left, field_left);
  static const char* const before_after[] = {"Before", "After"};
  yes_no(window, &config_66->narratives_first, "View/print narratives before or after charts, diagrams, and graphs?",
         831, before_after, narratives_order_changed);
  static const char* const styles[] = {"Picture", "Box-and-arrow"};
  yes_no(window, &config_42->diagram_style, "Use picture or box-and-arrow style diagrams?", 395, styles);
  yes_no(window, &config_header->print_assumption_pages,
         "Print assumption pages for landscape graphs and box-and-arrow diagrams?", 17);
  // Display setting 7 turns the grid lines off and the question away.
  if (graphics_config->display_setup != 7)
    yes_no(window, &graphics_config->grid_lines, "Use grid lines on graphs?", 329);
  yes_no(window, &config_header->print_program_name, "Print program name on charts?", 330);
  yes_no(window, &config_header->print_chart_title, "Print chart title on charts?", 331);
  add_yes_no_field(window, &cs.rate_answer, "Print IRS discount rate at bottom of charts?", nullptr, nullptr, nullptr,
                   rate_answer_changed, 332, prompt_left, field_left);
  mark_form_fields(window, &cs.tail_count, &cs.tail_cursor, 0);
  rate_tail(window, 0);
  finish_window_layout(window);
  const std::int16_t style_before = config_42->diagram_style;
  run_form(window, nullptr, 0, 1, 1);
  convert_lists(config_42->diagram_style != style_before);
  apply_configuration_header();
  written.close();
}
