/*
 * Edits the IRS discount rates stored after the built-in months and keeps the case's selected rate
 * months in step with them. The list shows table entries from builtin_irs_months on, so a list
 * position is a table index less that number. Editing, adding and removing change the table at
 * once but merely note in rs whether the months offered to the case are affected. When the list
 * closes, reselect_case_rates acts on those notes once, however many changes were made.
 */
#include "setup/irs_rate_editor.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "case/changed_options.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/gift_date.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/windows.h"
#include "output/pagination.h"
#include "setup/list_editor.h"
#include "setup/setup_text.h"
#include "shell/messages.h"
#include "shell/numbers.h"

std::function<void(int job, bool print)> show_setup_report;

namespace {
constexpr int last_builtin = builtin_irs_months - 1;  // June 2022

struct rate_state {
  bool gift_reset = false, lead_reset = false;
  double before = 0;
};
rate_state rs;

// Entry 0 is February 1989: 109 months after January 1980 gives 109 % 12 + 1 = 2 and 109 / 12 +
// 1980 = 1989. Entry 400 gives 6/2022. Months follow from the index alone, so the table must have
// no gaps.
int month_of(int entry) { return (entry + 109) % 12 + 1; }
int year_of(int entry) { return (entry + 109) / 12 + 1980; }

void stored_permanently(const char* what) {
  char first[80];
  std::snprintf(first, sizeof first, "IRS discount rates through %d/%d stored permanently.", month_of(last_builtin),
                year_of(last_builtin));
  show_message_window({first, what}, MSG_NOTE);
}

// Whether entry i is one of the three months the case offers from `first`.
bool offered(int i, int first) {
  const int count = irs_rate_count();
  // When three months from `first` would run past the table, its last three are offered instead.
  // With 405 entries and `first` at 403, those are 402 to 404.
  return (first <= i && i < first + 3) || (count < first + 3 && i >= count - 3);
}

// The field handler receives a slot but no table index, so edit_irs_rate sets this before it opens
// the form.
int editing_entry = 0;
std::int16_t check_rate(std::int16_t window, std::int16_t slot, input_event*) {
  double& rate = irs_rate_table[editing_entry];
  if (get_field_value(window, slot) != 0) {
    mark_irs_rate_table_changed();
    changed_options[CHANGED_IRS_RATES] = 1;
  }
  // A rate that fails validation returns 0, which keeps the user in the field.
  if (validate_discount_rate(rate, 1) != 0) return 0;
  return 1;
}

void edit_irs_rate(int i) {
  rs.before = irs_rate_table[i];
  editing_entry = i;
  std::int16_t window = open_input_window("Edit IRS Discount Rate", 2, 2);
  if (window < 0) return;
  char prompt[60];
  std::snprintf(prompt, sizeof prompt, "IRS discount rate for %d/%d:", month_of(i), year_of(i));
  add_real_field(window, &irs_rate_table[i], prompt, -100, 100,
                 REAL_PERCENT_FRACTION | REAL_NO_MINIMUM | REAL_NO_MAXIMUM, 1, nullptr, check_rate, 174, 10, 260);
  add_done_bar(window);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  // The field writes into the table itself, so the rate is compared with its earlier value; one
  // changed and then typed back causes no reset.
  if (irs_rate_table[i] != rs.before && case_lists_exist()) {
    if (offered(i, totlist->life_off)) rs.gift_reset = true;
    if (offered(i, totlist->lead_off)) rs.lead_reset = true;
  }
}

void add_irs_rate() {
  const int before = irs_rate_count();
  ask_missing_discount_rate(1);
  const int now = irs_rate_count();
  // An unchanged count means that no month was added.
  if (now == before) return;
  changed_options[CHANGED_IRS_RATES] = 1;
  if (!case_lists_exist()) return;
  // With life_off at 402 the offered months end at 404. Growing to 405 entries completes them and
  // needs a reset; growing to 406 leaves them as they were.
  if (now <= totlist->life_off + 3) rs.gift_reset = true;
  if (now <= totlist->lead_off + 3) rs.lead_reset = true;
}

void remove_last_irs_rate() {
  const int count = irs_rate_count();
  if (count <= builtin_irs_months) {
    stored_permanently("No new IRS discount rates to remove.");
    return;
  }
  const int last = count - 1;
  char question[120];
  char rate[40];
  format_percent(rate, irs_rate_table[last] * 100, 1);
  std::snprintf(question, sizeof question, "Remove last IRS discount rate (%s for %d/%d)?", rate, month_of(last),
                year_of(last));
  if (!ask_two_buttons(question, "Re&move", "Ca&ncel")) return;
  // Lowering the count is what removes the rate; the entry beyond it is no longer listed.
  --irs_rate_count();
  mark_irs_rate_table_changed();
  changed_options[CHANGED_IRS_RATES] = 1;
  if (!case_lists_exist()) return;
  const int now = irs_rate_count();
  // Strictly less, unlike after an addition: with life_off at 402, going from 406 to 405 entries
  // still leaves 402 to 404 in place, while going to 404 does not.
  if (now < totlist->life_off + 3) rs.gift_reset = true;
  if (now < totlist->lead_off + 3) rs.lead_reset = true;
}

void reselect_case_rates() {
  if (!case_lists_exist()) return;
  const bool g = rs.gift_reset, l = rs.lead_reset;
  // The rate months of the case's own program are handled last in both branches. If just the other
  // kind was affected, its own are updated rather than reset.
  const bool lead_program = totlist->prog_num == PROGRAM_LEAD_TRUST;
  if (lead_program) {
    if (g) reset_discount_rate_month(0);
    if (l)
      reset_discount_rate_month(3);
    else if (g)
      update_discount_rate_month(3);
  } else {
    if (l) reset_discount_rate_month(3);
    if (g)
      reset_discount_rate_month(0);
    else if (l)
      update_discount_rate_month(0);
  }
  if (g || l) update_gift_date_line();
  // The user is told when the months of the case's own program were reset; a reset of the other
  // kind passes without a message.
  if ((g && !lead_program) || (l && lead_program))
    report_message("Your IRS discount rate selection has been reset to reflect the table changes you have just "
                   "completed.",
                   MSG_WARNING);
}
}  // namespace

void irs_rate_table_screen() {
  rs = rate_state{};
  list_editor editor;
  editor.title = "IRS Discount Rate Table";
  editor.help_id = 324;
  editor.empty_item = "No new IRS discount rates to edit";
  editor.items = [] {
    std::vector<std::string> items;
    for (int i = builtin_irs_months; i < irs_rate_count(); ++i) {
      char month[16], item[40];
      std::snprintf(month, sizeof month, "%d/%d", month_of(i), year_of(i));
      std::snprintf(item, sizeof item, "%-10s%6.1f", month, irs_rate_table[i] * 100);
      items.emplace_back(item);
    }
    return items;
  };
  editor.count = [] { return std::max(0, irs_rate_count() - builtin_irs_months); };
  editor.edit = [](int selection) {
    // Returning false keeps press_edit from moving the selection on when there was nothing to
    // edit.
    if (irs_rate_count() <= builtin_irs_months) {
      stored_permanently("No new IRS discount rates to edit.");
      return false;
    }
    edit_irs_rate(builtin_irs_months + selection);
    return true;
  };
  editor.add = [] {
    add_irs_rate();
    // A new month goes at the end, so this is the position of the last one, or 0 when the list is
    // empty.
    return std::max(0, irs_rate_count() - builtin_irs_months - 1);
  };
  // The selection is ignored: taking out a month from the middle would shift the dates of the
  // later ones.
  editor.remove = [](int) { remove_last_irs_rate(); };
  editor.extra = {{"V&iew",
                   [](int) {
                     if (show_setup_report) show_setup_report(JOB_IRS_RATES, false);
                   }},
                  {"P&rint", [](int) {
                     if (show_setup_report) show_setup_report(JOB_IRS_RATES, true);
                   }}};
  // Lets Edit and Remove act on an empty list, where they explain that the built-in rates are
  // permanent.
  editor.always_edit = true;
  run_list_editor(editor);
  reselect_case_rates();
}
