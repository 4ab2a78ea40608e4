/*
 * Asks for an organization's gift acceptance policies and edits them directly in its org_info_72
 * record. The same fields serve a page among the organization pages and a form shown alone, told
 * apart by a page index of -1. gift_minimums_fields adds the fixed questions, then
 * gift_minimums_layout adds the part that depends on the answer about minimums and runs again when
 * that answer changes. The form shown alone edits the first organization, copies its record to the
 * others and saves.
 */
#include "setup/gift_minimums.h"

#include <string>
#include <vector>

#include "case/changed_options.h"
#include "config/config.h"
#include "config/settings_files.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "setup/organizations.h"
#include "setup/setup_text.h"
#include "shell/memory.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 300;
constexpr std::int16_t help_minimums = 0;
constexpr double most_minimum = 1e9;

struct minimums_state {
  std::int16_t page = -1, page_count = 0;
  std::int16_t count = 0, cursor = 0;
};
// Lives outside the functions because the field handler has to lay out the same page again after
// gift_minimums_fields has returned.
minimums_state ms;

// The fields are bound to addresses inside this record, so org_info_72 must not be resized while
// the form is open.
org_info_72_t& policies() { return org_info_72[static_cast<std::size_t>(current_organization)]; }

std::int16_t minimums_answer_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  // The edit is recorded before the rebuild, while the slot still belongs to the layout in which
  // the answer was given.
  mark_organization_edit(window, slot, event);
  gift_minimums_layout(window, 1);
  return 1;
}

void amount(std::int16_t window, double* bound, const char* prompt) {
  add_real_field(window, bound, prompt, 0, most_minimum, 0, 0, nullptr, mark_organization_edit, help_minimums,
                 prompt_left, field_left);
}
}  // namespace

void gift_minimums_layout(std::int16_t window, std::int16_t rebuild) {
  // Uses the count and cursor from the mark set in gift_minimums_fields, so that the part after
  // the two fixed questions can be laid out anew.
  if (rebuild) mark_form_fields(window, &ms.count, &ms.cursor, 1);
  org_info_72_t& p = policies();
  if (p.minimums_in_narratives != 0) {
    // The screen's order differs from the record's.
    amount(window, &p.min_annuity, "Minimum gift annuity funding amount:");
    amount(window, &p.min_annuity_addition, "Minimum additional gift annuity funding amount:");
    amount(window, &p.min_crt, "Minimum charitable remainder trust gift:");
    amount(window, &p.min_pif_initial, "Minimum initial pooled income fund gift:");
    amount(window, &p.min_pif_addition, "Minimum additional pooled income fund gift:");
    amount(window, &p.min_clt, "Minimum charitable lead trust gift:");
  }
  // The form shown alone has no neighbouring pages, so it gets the agreement question and a Done
  // button in place of the page buttons.
  if (ms.page < 0) {
    layout_cursor_add(12);
    static const char* const agreement[] = {"Gift Annuity Agreement:", nullptr};
    add_text_lines(window, agreement, 0, 0, prompt_left);
    add_yes_no_field(window, &p.correction_all_states,
                     "Include payment correction paragraph in agreements (even if state does not require)?", nullptr,
                     nullptr, nullptr, mark_organization_edit, help_minimums, prompt_left, field_left);
    static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
    add_button_bar(window, nullptr, nullptr, done, 1, 0);
  } else {
    add_page_buttons(window, ms.page, ms.page_count);
  }
  // On the first pass the caller finishes the layout; a rebuild has no such caller and must do it
  // here.
  if (rebuild) finish_window_layout(window);
}

void gift_minimums_fields(std::int16_t window, std::int16_t page, std::int16_t page_count) {
  // Clears the mark left by an earlier page before the new page index is set, as the layout
  // chooses its ending by that index.
  ms = minimums_state{};
  ms.page = page;
  ms.page_count = page_count;
  static const char* const heading[] = {"Gift Acceptance Policies:", nullptr};
  add_text_lines(window, heading, 0, 0, prompt_left);
  org_info_72_t& p = policies();
  add_yes_no_field(window, &p.accepts_real_estate, "Do you accept real estate for a gift annuity?", nullptr, nullptr,
                   nullptr, mark_organization_edit, help_minimums, prompt_left, field_left);
  add_yes_no_field(window, &p.minimums_in_narratives,
                   "Include gift minimums in the Long Description and/or Example narrative?", nullptr, nullptr, nullptr,
                   minimums_answer_changed, help_minimums, prompt_left, field_left);
  // Must come after the two fixed questions and before the variable part, since it sets the
  // boundary between what stays and what is rebuilt.
  mark_form_fields(window, &ms.count, &ms.cursor, 0);
  gift_minimums_layout(window, 0);
}

std::int16_t org_gift_minimums_page(const char* title, std::int16_t page, std::int16_t page_count) {
  std::int16_t window = open_input_window(title, 2, 2);
  if (window < 0) return NAV_CLOSE;
  gift_minimums_fields(window, page, page_count);
  finish_window_layout(window);
  // Cleared first so that a result from an earlier page is not returned for this one.
  nav_result = NAV_NONE;
  run_form(window, nullptr, 0, 1, 1);
  return nav_result;
}

void copy_gift_minimums_to_all() {
  // Starts at 1 because record 0 is the source; with no record or just one, nothing is copied. The
  // whole record is assigned, including the answer about the correction paragraph.
  for (std::size_t i = 1; i < org_info_72.size(); ++i) org_info_72[i] = org_info_72[0];
}

void initial_configuration_screen() {
  error_beep();
  std::string title = "VLM " + std::string(get_ini_version()) + " Initial Configuration";
  std::int16_t window = open_input_window(title.c_str(), 2, 1);
  if (window < 0) return;
  add_attention_text(window,
                     "Attention:  The following new settings will be applied to all organizations you have set up "
                     "but you can edit them individually under Customize - Organization.");
  // Has to be set before the fields are added, because policies() follows it and the copy
  // afterwards reads record 0.
  current_organization = 0;
  gift_minimums_fields(window, -1, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  // Copying comes before saving, so the saved configuration holds the answers for all
  // organizations.
  copy_gift_minimums_to_all();
  save_configuration();
}
