#include "app/gift_date_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/compute.h"
#include "calc/input_checks.h"
#include "case/case_hooks.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/discount_rates.h"
#include "config/gar_list.h"
#include "config/gift_date.h"
#include "config/settings_files.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "platform/platform.h"
#include "screens/input_reset.h"
#include "shell/dates.h"
#include "shell/messages.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t control_left = 250;
constexpr std::int16_t help_date = 132, help_rate_list = 171, help_other_rate = 170, help_table = 13,
                       help_compare = 832, help_have_rate = 173, help_missing_rate = 174, help_missing_window = 658;
// Plain lists: a choice takes effect when picked (Enter or a double click), and
// Tab leaves a list without changing it.
constexpr std::int16_t list_style = 0;

const char* const table_names[] = {"Table LN (required prior to 5/1/1989)",
                                   "Table 80CNSMT (optional 5/1/1989, required 7/1/1989)",
                                   "Table 90CM (optional 5/1/1999, required 7/1/1999)",
                                   "Table 2000CM (optional 5/1/2009, required 7/1/2009)"};

// What the open window was built from, and the texts its lists point at.
struct gift_date_state {
  std::int16_t window = -1;
  std::int16_t after_date_count = 0, after_date_cursor = 0;  // mark after the date field
  std::int16_t after_rate_count = 0, after_rate_cursor = 0;  // mark after the rate list
  std::int16_t rate_selection = 0;
  std::int16_t table_selection = 0;
  std::int16_t first_table = 0;
  int built_index = 0;     // month index of the months offered
  int built_required = 0;  // whether 2010CM was required then
  char accepted_date[16] = {};
  std::vector<std::string> rate_texts, table_texts;
  std::vector<char*> rate_items, table_items;
  std::vector<std::int16_t> rate_hot_keys;
  std::vector<std::int16_t> item_choices;  // the rate choice of each list item
  double other_rate = 0;                   // the other rate's field: the case's rate, 0 while it has none
};
gift_date_state gd;

bool lead_program() { return totlist->prog_num == PROGRAM_LEAD_TRUST; }
char* date_text() { return lead_program() ? totlist->lead_date : agelist->gift_date; }
std::size_t date_size() { return lead_program() ? sizeof totlist->lead_date : sizeof agelist->gift_date; }
std::int16_t& rate_choice() { return lead_program() ? totlist->lead_dorate : totlist->life_dorate; }
double& group_rate() { return lead_program() ? totlist->lead_irs_rate : totlist->life_irs_rate; }
int month_index() {
  return lead_program() ? gift_month_index(totlist->leadyear, totlist->leadmonth)
                        : gift_month_index(totlist->giftyear, totlist->giftmonth);
}

// Copies a date text into a record's field, cut to the field.
void put_text(char* field, std::size_t size, const char* text) {
  std::size_t n = strnlen(text, size - 1);
  std::memcpy(field, text, n);
  field[n] = '\0';
}

std::vector<char*> point_at(std::vector<std::string>& texts) {
  std::vector<char*> items;
  for (auto& t : texts) items.push_back(t.data());
  items.push_back(nullptr);
  return items;
}

// The hot key of a month item: a letter of the month's name, chosen so that
// no three consecutive months, nor "Other", share one.
std::int16_t month_hot_key(const std::string& text, int entry) {
  std::size_t at = text.find(" for ");
  if (at == std::string::npos) return 0;
  at += 5;
  if (entry == 0) return static_cast<std::int16_t>(at);  // "Pre-May 1989"
  int month = (entry + irs_first_entry_month) % 12 + 1;
  int letter = month == 3 ? 2 : (month == 7 || month == 10) ? 1 : 0;
  return static_cast<std::int16_t>(at + static_cast<std::size_t>(letter));
}

std::int16_t rate_choice_picked(std::int16_t window, std::int16_t slot, std::int16_t item);
std::int16_t mortality_picked(std::int16_t window, std::int16_t slot, std::int16_t item);
std::int16_t other_rate_left(std::int16_t window, std::int16_t slot, input_event* event);
std::int16_t date_left(std::int16_t window, std::int16_t slot, input_event* event);

void add_rate_list(std::int16_t window) {
  int c = month_index();
  int d = rate_entry_position(c);
  gd.built_index = c;
  gd.built_required = table_2010cm_required(c);
  gd.rate_texts.clear();
  gd.rate_hot_keys.clear();
  gd.item_choices.clear();
  // Before May 1989 the prescribed rate is the only one; afterwards the gift
  // month and the two before it, a month the table lacks showing the case's
  // own rate or asking for one.
  for (int k = c <= 0 ? 2 : 0; k < 3; ++k) {
    const bool kept = rate_choice() == k && !rate_month_in_table(d, k);
    gd.rate_texts.push_back(discount_rate_item_text(d, k, kept ? &group_rate() : nullptr));
    gd.rate_hot_keys.push_back(month_hot_key(gd.rate_texts.back(), d - k + 2));
    gd.item_choices.push_back(static_cast<std::int16_t>(k));
  }
  gd.rate_texts.emplace_back("Other");
  gd.rate_hot_keys.push_back(0);
  gd.item_choices.push_back(RATE_OTHER);
  gd.rate_items = point_at(gd.rate_texts);
  gd.rate_selection = 0;
  for (std::size_t i = 0; i < gd.item_choices.size(); ++i)
    if (gd.item_choices[i] == rate_choice()) gd.rate_selection = static_cast<std::int16_t>(i);
  std::int16_t position =
      add_list_field_custom(window, &gd.rate_selection, nullptr, "IRS discount rate and month:", gd.rate_items.data(),
                            0, static_cast<std::int16_t>(gd.item_choices.size()), list_style, nullptr, nullptr,
                            rate_choice_picked, help_rate_list, prompt_left, control_left);
  if (position >= 0) set_list_hotkeys(window, position, gd.rate_hot_keys.data());
}

void add_rest_of_fields(std::int16_t window) {
  int c = month_index();
  if (rate_choice() == RATE_OTHER) {
    gd.other_rate = case_discount_rate_missing() ? 0 : totlist->irs_rate;
    add_real_field(window, &gd.other_rate, "IRS discount rate:", -100, 100,
                   REAL_PERCENT_FRACTION | REAL_NO_MAXIMUM | REAL_NO_MINIMUM, -1, nullptr, other_rate_left,
                   help_other_rate, prompt_left, control_left);
  }
  if (!lead_program() && agelist->num_lives > 0 && !table_2010cm_required(c)) {
    gd.first_table = static_cast<std::int16_t>(c < first_month_80cnsmt_required  ? TABLE_LN
                                               : c < first_month_90cm_required   ? TABLE_80CNSMT
                                               : c < first_month_2000cm_required ? TABLE_90CM
                                                                                 : TABLE_2000CM);
    gd.table_texts.clear();
    for (int t = gd.first_table; t < TABLE_2010CM; ++t) gd.table_texts.emplace_back(table_names[t]);
    gd.table_texts.emplace_back(table_2010cm_menu_label);
    gd.table_items = point_at(gd.table_texts);
    gd.table_selection = static_cast<std::int16_t>(totlist->ask_mort_table - gd.first_table);
    if (gd.table_selection < 0) gd.table_selection = 0;
    add_list_field_custom(window, &gd.table_selection, nullptr, "IRS mortality table:", gd.table_items.data(), 0,
                          static_cast<std::int16_t>(gd.table_texts.size()), list_style, nullptr, nullptr,
                          mortality_picked, help_table, prompt_left, control_left);
  }
  if (totlist->prog_num == PROGRAM_DEDUCTIONS && rate_choice() != RATE_OTHER)
    add_yes_no_field(window, &new67list->compare_rates,
                     "Compare gift annuity benefits on Summary of Benefits chart under all 3 available rates?", nullptr,
                     nullptr, nullptr, nullptr, help_compare, prompt_left, control_left);
  add_page_buttons(window, 0, 1);
}

// Everything after the mark is built again; the window keeps its focus.
void rebuild_from(std::int16_t window, bool from_date) {
  if (from_date) {
    mark_form_fields(window, &gd.after_date_count, &gd.after_date_cursor, 1);
    add_rate_list(window);
    mark_form_fields(window, &gd.after_rate_count, &gd.after_rate_cursor, 0);
  } else {
    mark_form_fields(window, &gd.after_rate_count, &gd.after_rate_cursor, 1);
  }
  add_rest_of_fields(window);
  finish_window_layout(window);
}

// A month the table lacks: its rate is asked for, kept in the case and,
// when it is the month after the table's last, offered to the table. False
// when the user has none.
bool ask_rate_of_missing_month(int k) {
  const int d = rate_entry_position(month_index());
  const int entry = d - k + 2;
  const int count = irs_rate_count();
  const std::string month = rate_month_name(d, k);
  const std::string last = count > 0 ? irs_entry_month_text(count - 1) : std::string("no month");
  std::string note = "Your IRS discount rate table ends with " + last + " and lacks the rate of " + month +
                     ", which this gift may use. Enter the rate the IRS published for " + month + "; the case keeps it";
  note += entry == count ? ", and it can be added to the table."
                         : ". The table needs every month from " + irs_entry_month_text(count) + " through " + month +
                               " (Customize \x96 IRS Discount Rate Table).";
  report_message(note, MSG_NOTE);
  double rate = 0;
  auto& hooks = config_hooks();
  if (!hooks.ask_missing_rate_window || !hooks.ask_missing_rate_window(month, 1, rate)) return false;
  if (validate_discount_rate(rate, 1) != 0) return false;
  if (entry == count && ask_yes_no({"Add the " + month + " IRS discount rate to your IRS discount rate table?"})) {
    append_irs_rate(rate);
    if (hooks.save_configuration_prompt) hooks.save_configuration_prompt();
  }
  if (rate_month_in_table(d, k))
    elect_rate_choice(k);
  else
    keep_typed_rate_month(k, rate);
  return true;
}

std::int16_t rate_choice_picked(std::int16_t window, std::int16_t, std::int16_t item) {
  int old = rate_choice();
  if (item < 0 || static_cast<std::size_t>(item) >= gd.item_choices.size()) return 1;
  const int choice = gd.item_choices[static_cast<std::size_t>(item)];
  if (choice == old) return 1;
  const int d = rate_entry_position(month_index());
  if (choice != RATE_OTHER && !rate_month_in_table(d, choice)) {
    if (!ask_rate_of_missing_month(choice)) {
      rebuild_from(window, true);
      return 1;
    }
    rebuild_from(window, true);
  } else {
    elect_rate_choice(choice);
    if (choice == RATE_OTHER || old == RATE_OTHER) rebuild_from(window, false);
  }
  if (choice != RATE_OTHER && !lead_program()) check_table_for_date(totlist->ask_mort_table, month_index(), choice);
  return 1;
}

std::int16_t mortality_picked(std::int16_t, std::int16_t, std::int16_t item) {
  int table = item + gd.first_table;
  if (table < TABLE_LN || table > TABLE_2010CM) return 1;
  totlist->ask_mort_table = static_cast<std::int16_t>(table);
  check_table_for_date(table, month_index(), rate_choice());
  return 1;
}

// Another rate is checked leniently (a rate off the IRS grid may serve other
// purposes) and becomes the program group's own rate.
std::int16_t other_rate_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (get_field_value(window, slot) == 0) return 1;
  double rate = gd.other_rate;
  validate_discount_rate(rate, 0);
  totlist->irs_rate = rate;
  group_rate() = rate;
  return 1;
}

std::int16_t date_left(std::int16_t window, std::int16_t slot, input_event*) {
  char* text = date_text();
  std::size_t size = date_size();
  std::int16_t y = 0, m = 0, d = 0;
  if (!parse_date(&y, &m, &d, text, 0, 0, 2000)) {
    std::string typed(text, strnlen(text, size));
    put_text(text, size, gd.accepted_date);
    set_field_text(window, slot, text);
    report_message("improper format for date: " + typed, MSG_ERROR);
    return 0;
  }
  char written[32];
  std::snprintf(written, sizeof written, "%d/%d/%d", m, d, y);
  put_text(text, size, written);
  set_field_text(window, slot, text);
  if (y < 1987)
    report_message(
        "VLM is not designed to reproduce original gift calculations for gift dates before 1/1/1987. Different IRS "
        "mortality tables, gift annuity reporting rules, and discount rates may apply to earlier gifts.",
        MSG_WARNING);
  bool lead = lead_program();
  std::int16_t& year = lead ? totlist->leadyear : totlist->giftyear;
  std::int16_t& month = lead ? totlist->leadmonth : totlist->giftmonth;
  std::int16_t& day = lead ? totlist->leadday : totlist->giftday;
  bool changed = y != year || m != month || d != day;
  year = y;
  month = m;
  day = d;
  std::snprintf(gd.accepted_date, sizeof gd.accepted_date, "%s", text);
  if (!lead && changed) {
    totlist->new_year = 1;
    load_current_gar_file();
    if (agelist->fixed_term && agelist->fixdate) check_term_end_date(MSG_ERROR);
    auto& hooks = case_hooks();
    if (agelist->num_lives > 0 && agelist->isbirth && hooks.recompute_life_ages) hooks.recompute_life_ages(0);
    if (hooks.update_projection_years) hooks.update_projection_years(0);
  }
  update_discount_rate_month(totlist->prog_num);
  int c = month_index();
  // A date from which 2010CM is required takes it, even within the same month.
  if (!lead && table_2010cm_required(c)) totlist->ask_mort_table = TABLE_2010CM;
  if (c != gd.built_index || table_2010cm_required(c) != gd.built_required) rebuild_from(window, true);
  if (c + 2 >= irs_rate_count()) {
    // Said when the date changes, not each time the same date is left again.
    if (changed) {
      char warning[120];
      std::snprintf(warning, sizeof warning, "%d/%d gift date is after your last entry in IRS discount rate table.", m,
                    y);
      report_message(warning, MSG_WARNING);
    }
    // None of the three months has a rate: the gift month's is asked for now.
    if (rate_choice() == RATE_OTHER && c > 0 && ask_rate_of_missing_month(0)) rebuild_from(window, true);
  }
  return 1;
}

// Leaving the window: a comparison asked for needs its page and an annuity.
std::int16_t gift_date_done() {
  if (totlist->prog_num == PROGRAM_DEDUCTIONS && rate_choice() != RATE_OTHER && new67list->compare_rates) {
    bool chart = summary_of_benefits_selected() != 0;
    bool annuity = false;
    for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) annuity = annuity || option_is_gift_annuity(i);
    const char* start = "To compare the benefits of different IRS discount rates, you must also select ";
    if (!chart && !annuity)
      report_message(std::string(start) +
                         "the Summary of Benefits chart under Presentation Selection and a gift annuity under Gift "
                         "Options.",
                     MSG_WARNING);
    else if (!chart)
      report_message(std::string(start) + "the Summary of Benefits chart under Presentation Selection.", MSG_WARNING);
    else if (!annuity)
      report_message(std::string(start) + "a gift annuity under Gift Options.", MSG_WARNING);
  }
  update_gift_date_line();
  if (!lead_program() && config_hooks().select_irs_mortality_table) config_hooks().select_irs_mortality_table();
  return 1;
}
}  // namespace

void build_gift_date_fields(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) {
    rebuild_from(window, true);
    return;
  }
  std::snprintf(gd.accepted_date, sizeof gd.accepted_date, "%s", date_text());
  add_date_field(window, date_text(), "Date of gift:", static_cast<std::int16_t>(date_size()), 2000, nullptr, date_left,
                 help_date, prompt_left, control_left);
  mark_form_fields(window, &gd.after_date_count, &gd.after_date_cursor, 0);
  add_rate_list(window);
  mark_form_fields(window, &gd.after_rate_count, &gd.after_rate_cursor, 0);
  add_rest_of_fields(window);
  finish_window_layout(window);
}

void gift_date_screen() {
  if (!case_lists_exist()) return;
  std::int16_t window = open_input_window_unnested(nullptr, 1);
  if (window < 0) return;
  gd.window = window;
  build_gift_date_fields(window, 0);
  run_form(window, gift_date_done, 0, 1, 1);
  gd.window = -1;
}

namespace {
struct missing_rate_state {
  std::int16_t have_rate = 0;
  double rate = 0;
  bool warned = false;
  bool refused = false;  // the rate typed was refused on leaving its field
  std::int16_t window = -1;
  std::int16_t rate_position = -1;
  std::int16_t pressed[3] = {};
};
missing_rate_state mr;

std::int16_t skip_while_no(std::int16_t, std::int16_t, input_event*) { return mr.have_rate ? 0 : 1; }

// The rate must be on the IRS grid of 2/10 of 1 percent.
std::int16_t missing_rate_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (!mr.have_rate || get_field_value(window, slot) == 0) return 1;
  double rate = mr.rate;
  mr.refused = validate_discount_rate(rate, 1) != 0;
  if (mr.refused) return 0;
  mr.rate = rate;
  return 1;
}

// Asked from the Gift Date window, the question goes below it, so that the
// date typed and the months offered stay in sight while it is answered;
// where the frame has no room below, as low as the frame lets it, never
// higher than its own place.
void place_below_opener(std::int16_t window, std::int16_t opener) {
  window_record* w = window_at(window);
  const window_record* o = window_at(opener);
  if (w == nullptr || o == nullptr || w->hwnd == 0) return;
  const int height = w->bottom - w->top;
  const int top = std::max<int>(w->top, std::min<int>(o->bottom, frame_client_height - height));
  if (top == w->top) return;
  set_window_attribute(ATTR_RECT, window, w->left, static_cast<std::int16_t>(top), w->right,
                       static_cast<std::int16_t>(top + height));
  save_window_rect(window);
  platform::current().move_window(w->hwnd, w->left, w->top, w->right - w->left, height, true);
}

std::int16_t show_missing_rate_help(std::int16_t, std::int16_t, input_event*) {
  if (forms_hooks().show_help) forms_hooks().show_help(help_missing_window);
  return 1;
}

// Only the first button ("C&ontinue" or "&Done") takes the rate, and only
// a rate its field took; the warning about a rate of zero or less stops it
// once.
std::int16_t missing_rate_done() {
  if (!mr.pressed[0]) return 1;
  // Done pressed from a rate its field refused: the question stays for
  // the right one rather than closing with the answer lost.
  if (mr.have_rate && mr.refused) {
    mr.pressed[0] = 0;
    focus_field(mr.window, mr.rate_position, nullptr);
    return 0;
  }
  if (mr.have_rate && mr.rate <= 0 && !mr.warned) {
    mr.pressed[0] = 0;
    mr.warned = true;
    report_message(
        "You have entered a zero or negative IRS discount rate. Please confirm that this is the correct rate for the "
        "month as IRS discount rates ordinarily are greater than zero.",
        MSG_WARNING);
    return 0;
  }
  return 1;
}
}  // namespace

bool missing_rate_window(const std::string& month, int button_flag, double& rate) {
  mr = missing_rate_state{};
  std::int16_t window = open_input_window_unnested("IRS Discount Rate", 1);
  if (window < 0) return false;
  std::string question = "Do you have the " + month + " IRS discount rate?";
  std::string prompt = "IRS discount rate for " + month + ":";
  add_yes_no_field(window, &mr.have_rate, question.c_str(), nullptr, nullptr, nullptr, nullptr, help_have_rate,
                   prompt_left, control_left);
  mr.window = window;
  mr.rate_position = add_real_field(window, &mr.rate, prompt.c_str(), -100, 100,
                                    REAL_PERCENT_FRACTION | REAL_NO_MAXIMUM | REAL_NO_MINIMUM, -1, skip_while_no,
                                    missing_rate_left, help_missing_rate, prompt_left, control_left);
  static const button_record continue_bar[] = {{nullptr, nullptr, nullptr, 1, help_missing_window, -1, 2, "C&ontinue"},
                                               {nullptr, nullptr, show_missing_rate_help, 1, help_missing_window, -1, 1,
                                                "&Help"}};
  static const button_record done_bar[] = {{nullptr, nullptr, nullptr, 1, help_missing_window, -1, 1, "&Done"},
                                           {nullptr, nullptr, nullptr, 1, help_missing_window, -1, 3, "Ca&ncel"},
                                           {nullptr, nullptr, show_missing_rate_help, 1, help_missing_window, -1, 1,
                                            "&Help"}};
  if (button_flag == 0)
    add_button_bar(window, mr.pressed, nullptr, continue_bar, 2, 0);
  else
    add_button_bar(window, mr.pressed, nullptr, done_bar, 3, 0);
  finish_window_layout(window);
  if (gd.window >= 0) place_below_opener(window, gd.window);
  std::int16_t ended = run_form(window, missing_rate_done, 0, 1, 1);
  if (!ended || !mr.pressed[0] || !mr.have_rate) return false;
  rate = mr.rate;
  return true;
}

void install_gift_date_window_hooks() {
  config_hooks().ask_missing_rate_window = [](const std::string& month, int button_flag, double& rate) {
    return missing_rate_window(month, button_flag, rate);
  };
  // A case without a rate is asked for its gift month's before it is computed.
  compute_hooks().ask_missing_discount_rate = [] {
    if (month_index() > 0) ask_rate_of_missing_month(0);
  };
}
