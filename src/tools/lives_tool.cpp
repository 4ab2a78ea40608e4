// The two calculators over a set of lives: Life Expectancy (up to ten lives)
// and Present Value of Future Bequest (up to two).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/calculator_state.h"
#include "calc/mortality.h"
#include "case/case_records.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "platform/platform.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "tools/calculators.h"
#include "tools/lives_tool.h"

// Lets the user enter lives by age or birth date and turns them into a life expectancy or the
// present value of a bequest. Both calculators share this code, which works on whichever record lv
// points to, so lives_screen sets lv first, fills the record on its first opening, builds the
// fields and then runs the form. Field callbacks store an accepted entry in the record and
// recompute, or put the former text back and return 0. lw maps each life to its fields, and the
// callbacks use it to find the life a field belongs to.
lives_tool_record life_expectancy_lives{10};
lives_tool_record bequest_lives{2};

namespace {
// Upper limit both for a typed age and for an age worked out again after the determination or
// valuation date changes.
constexpr std::int16_t oldest_age = 109;
constexpr std::int16_t life_column_gap = 370;
constexpr std::int16_t entry_width = 110;

// Must point at the record of the calculator being opened before any other function here runs,
// because bequest() also tells the two calculators apart by this pointer.
lives_tool_record* lv = &life_expectancy_lives;
bool bequest() { return lv == &bequest_lives; }

// Belongs to the window being shown and is filled again by each lives_tool_fields call, except
// editing, which entry_skipped sets. Entries are kept as slots but the sex choices as form
// positions, so a sex position must go through slot_at before it is compared with a slot.
struct lives_window_state {
  std::int16_t mark_count = 0, mark_cursor = 0;
  std::int16_t entry_slots[max_tool_lives] = {};
  std::int16_t sex_positions[max_tool_lives] = {};
  std::int16_t date_position = -1;
  std::int16_t editing = -1;  // the life whose entry field was entered last
  char* table_items[9] = {};
};
lives_window_state lw;

// Cuts the text to N - 1 characters and always ends it with a null. The size comes from the array
// type, so a plain pointer cannot be passed as the target. memmove allows source and target to
// overlap.
template <std::size_t N>
void copy_text(char (&to)[N], const char* from) {
  const std::size_t length = std::min(std::strlen(from), N - 1);
  std::memmove(to, from, length);
  to[length] = '\0';
}

// Writes month/day/year without leading zeros: 3, 7, 2001 gives "3/7/2001". The text is formed in
// a larger buffer and then cut to the size of the record's field.
void store_date_text(char (&text)[lives_date_size], std::int16_t month, std::int16_t day, std::int16_t year) {
  char date[40];
  std::snprintf(date, sizeof date, "%d/%d/%d", month, day, year);
  copy_text(text, date);
}

// The flag is 1 only if there is at least one life and each one was entered by birth date; one
// life given as an age clears it. Call this after any change to count or birth.
void recompute_all_by_birth() {
  bool all = lv->count > 0;
  for (int i = 0; i < lv->count; ++i)
    if (lv->birth[i] == 0) all = false;
  lv->all_by_birth = all ? 1 : 0;
}

void empty_life(int i) {
  lv->ages[i] = 0;
  lv->birth[i] = 0;
  lv->sex[i] = 0;
  lv->birth_dates[i][0] = '\0';
  lv->entries[i][0] = '\0';
}

// The previous entry of a life: its birth date, its age, or nothing.
void put_back_entry(int i) {
  // A place at or beyond count holds no life yet, so its former entry was blank.
  if (i >= lv->count)
    lv->entries[i][0] = '\0';
  else if (lv->birth[i] != 0)
    copy_text(lv->entries[i], lv->birth_dates[i]);
  else
    std::snprintf(lv->entries[i], sizeof lv->entries[i], "%d", lv->ages[i]);
}

void error(const std::string& text) { report_message(text, MSG_ERROR); }

void lives_tool_fields(std::int16_t window, std::int16_t rebuild);
void show_lives(std::int16_t window);

// Takes the case's values again if a case exists, otherwise the defaults, and rebuilds the fields
// from the record. clear_lives_tool does the same but ignores the case.
std::int16_t reload_button(std::int16_t window, std::int16_t, input_event*) {
  reset_lives_tool(false);
  lives_tool_fields(window, 1);
  return 1;
}

// Accepts a new date only if each life entered by birth date still has an age from 0 to 109 on it;
// lives entered as an age keep that age. On refusal the last accepted date, held in saved_date,
// returns to both the record and the field.
std::int16_t lives_date_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  normalize_date_field(window, slot, event);
  std::int16_t year = 0, month = 0, day = 0;
  auto refuse = [&] {
    copy_text(lv->date, lv->saved_date);
    set_field_text(window, slot, lv->date);
    return static_cast<std::int16_t>(0);
  };
  if (!parse_date(&year, &month, &day, lv->date, 0, 0, 2000)) {
    error(std::string("improper format for date: ") + lv->date);
    return refuse();
  }
  // New ages are gathered here first, so that a refusal at a later life leaves the ages of the
  // earlier ones untouched.
  std::int16_t new_ages[max_tool_lives];
  for (int i = 0; i < lv->count; ++i) {
    new_ages[i] = lv->ages[i];
    if (lv->birth[i] == 0) continue;
    std::int16_t by = 0, bm = 0, bd = 0;
    parse_date(&by, &bm, &bd, lv->birth_dates[i], 0, 0, 1900);
    char message[160];
    if (!age_at_date(&new_ages[i], by, bm, bd, year, month, day)) {
      std::snprintf(message, sizeof message,
                    "you must either change the birth date for life #%d or enter a different %s date.", i + 1,
                    bequest() ? "bequest valuation" : "life expectancy determination");
      error(message);
      return refuse();
    }
    if (new_ages[i] < 0 || new_ages[i] > oldest_age) {
      std::snprintf(message, sizeof message, "age for life #%d would be %d but must be between 0 & %d.", i + 1,
                    new_ages[i], oldest_age);
      error(message);
      return refuse();
    }
  }
  for (int i = 0; i < lv->count; ++i) {
    if (new_ages[i] != lv->ages[i]) lv->ages_changed = 1;
    lv->ages[i] = new_ages[i];
  }
  lv->year = year;
  lv->month = month;
  lv->day = day;
  // The parsed date is written back in the uniform form, and saved_date moves on only now, once
  // all checks have passed.
  store_date_text(lv->date, month, day, year);
  copy_text(lv->saved_date, lv->date);
  set_field_text(window, slot, lv->date);
  compute_tool_result();
  return 1;
}

// Only the lives entered and the next new one can be reached.
std::int16_t entry_skipped(std::int16_t window, std::int16_t slot, input_event*) {
  for (int i = 0; i < lv->limit; ++i)
    if (lw.entry_slots[i] == slot) {
      // With two lives entered, indexes 0 and 1 can be edited and index 2 takes a new life, while
      // index 3 and above are skipped. This keeps the lives contiguous from index 0.
      if (i > lv->count) return 1;
      // age_or_birth_date_changed relies on this index to know which life it is validating.
      lw.editing = static_cast<std::int16_t>(i);
      (void)window;
      return 0;
    }
  return 0;
}

// Needs n below count. Later lives move down one place and the last place is emptied: removing
// index 1 of three moves life 3 to index 1, clears index 2 and leaves count at 2. The fields still
// show the old rows until show_lives runs.
void remove_life(int n) {
  for (int k = n; k + 1 < lv->count; ++k) {
    lv->ages[k] = lv->ages[k + 1];
    lv->birth[k] = lv->birth[k + 1];
    lv->sex[k] = lv->sex[k + 1];
    std::memcpy(lv->birth_dates[k], lv->birth_dates[k + 1], sizeof lv->birth_dates[k]);
    std::memcpy(lv->entries[k], lv->entries[k + 1], sizeof lv->entries[k]);
  }
  empty_life(lv->count - 1);
  lv->ages_changed = 1;
  --lv->count;
  recompute_all_by_birth();
}

// A blank entry removes the life, a readable one changes it or adds a new one, and an unreadable
// one is refused with the former entry put back. Ages from birth dates are taken at the record's
// current date.
std::int16_t age_or_birth_date_changed(std::int16_t window, std::int16_t slot, input_event* event) {
  const int n = lw.editing;
  // Acts only if the slot is that of the entry last entered, so a life is not overwritten with
  // another field's text.
  if (n < 0 || n >= lv->limit || lw.entry_slots[n] != slot) return 1;
  normalize_date_field(window, slot, event);
  const std::string text = lv->entries[n];
  auto refuse = [&] {
    put_back_entry(n);
    set_field_text(window, slot, lv->entries[n]);
    return static_cast<std::int16_t>(0);
  };
  if (text.find_first_not_of(' ') == std::string::npos) {
    // The last remaining life cannot be removed, which keeps count at 1 or more.
    if (n == 0 && lv->count <= 1) {
      error("Must enter at least one age");
      return refuse();
    }
    // Blanking the place for a new life changes nothing, so it is accepted without recomputing.
    if (n < lv->count) {
      remove_life(n);
      show_lives(window);
      compute_tool_result();
    }
    return 1;
  }
  typed_age life;
  if (!read_typed_age(&life, text, lv->year, lv->month, lv->day, oldest_age)) return refuse();
  const std::int16_t age = life.age;
  const bool birth = life.birth;
  const bool added = n >= lv->count;
  // Compared before the age is overwritten. Replacing the age 72 by a birth date that also gives
  // 72 does not set the flag.
  if (added || lv->ages[n] != age) lv->ages_changed = 1;
  lv->ages[n] = age;
  lv->birth[n] = birth ? 1 : 0;
  if (birth) {
    store_date_text(lv->birth_dates[n], life.birth_month, life.birth_day, life.birth_year);
    copy_text(lv->entries[n], lv->birth_dates[n]);
    set_field_text(window, slot, lv->entries[n]);
  } else {
    lv->birth_dates[n][0] = '\0';
  }
  if (added) lv->count = static_cast<std::int16_t>(n + 1);
  recompute_all_by_birth();
  compute_tool_result();
  return 1;
}

// Every life's entry and M/F choice shown again (after a life was removed).
void show_lives(std::int16_t window) {
  for (int i = 0; i < lv->limit; ++i) {
    set_field_text(window, lw.entry_slots[i], lv->entries[i]);
    set_yes_no_value(window, lw.sex_positions[i], &lv->sex[i]);
  }
}

// The sex of a life that is not entered yet cannot be chosen.
std::int16_t sex_skipped(std::int16_t window, std::int16_t slot, input_event*) {
  // Unlike entries, the place for a new life is skipped too: its sex can be chosen only after its
  // age or birth date has been accepted.
  for (int i = 0; i < lv->limit; ++i)
    if (slot_at(window, lw.sex_positions[i]) == slot) return i < lv->count ? 0 : 1;
  return 0;
}

// Builds the form from the record: rebuild is 0 for a newly opened window and 1 when Reload or
// clearing replaces the fields. The fields are bound to the record's members, so the record must
// be filled first.
void lives_tool_fields(std::int16_t window, std::int16_t rebuild) {
  mark_form_fields(window, &lw.mark_count, &lw.mark_cursor, rebuild);
  copy_text(lv->saved_date, lv->date);
  for (int k = 0; k < 8; ++k)
    lw.table_items[k] = const_cast<char*>(mortality_table_label(static_cast<std::int16_t>(k)));
  lw.table_items[8] = nullptr;
  const int tool = calculator_state.current_tool;
  // Both calculators use the same place numbers, so 2 and 3 go unused for life expectancy. Tool 15
  // and place 4 would give 154.
  auto help = [&](int place) { return static_cast<std::int16_t>(tool * 10 + place); };
  add_list_field_custom(window, &lv->table, nullptr, "Mortality table:", lw.table_items, 0, 8, LIST_KEEP_HIGHLIGHT,
                        tool_list_entered, tool_list_left, tool_list_changed, help(1), tool_prompt_left,
                        tool_field_left);
  if (bequest()) {
    add_real_field(window, &lv->amount, "Bequest amount anticipated:", 0, 1e9, 0, 2, nullptr, tool_field_changed,
                   help(2), tool_prompt_left, tool_field_left);
    add_real_field(window, &lv->rate, "Annual interest rate for discounting bequest (%):", 0, 100, 0, -1, nullptr,
                   tool_field_changed, help(3), tool_prompt_left, tool_field_left);
  }
  lw.date_position =
      add_date_field(window, lv->date,
                     bequest() ? "Bequest valuation date:" : "Life expectancy determination date:", lives_date_size - 1,
                     2000, nullptr, lives_date_changed, help(4), tool_prompt_left, tool_field_left);
  const char* heading[] = {"Age or birth date:", nullptr};
  add_text_lines(window, heading, 0, 0, tool_prompt_left);
  static const char* const sexes[] = {"M", "F"};
  const std::int16_t top = layout_cursor;
  std::int16_t bottom = top;
  for (int i = 0; i < lv->limit; ++i) {
    // Lives 6 to 10 stand in a second column beside the first five; each
    // life's M/F choice stands beside its entry.
    const std::int16_t column = static_cast<std::int16_t>(i >= 5 ? life_column_gap : 0);
    // Going back to the top starts the second column level with life 1; bottom remembers the
    // lowest point reached by either column.
    if (i == 5) layout_cursor_set(top);
    const std::int16_t row = layout_cursor;
    char prompt[16];
    std::snprintf(prompt, sizeof prompt, "Life #%d:", i + 1);
    const std::int16_t entry_left = static_cast<std::int16_t>(column + 90);
    const std::int16_t position =
        add_text_field(window, lv->entries[i], prompt, 12, entry_skipped, age_or_birth_date_changed, help(5),
                       static_cast<std::int16_t>(tool_prompt_left + column), entry_left);
    // A short entry, so that the M/F choice and the second column fit beside it.
    std::int16_t sex_left = static_cast<std::int16_t>(entry_left + entry_width + 40);
    if (field_record* f = field_at_position(window, position)) {
      sex_left = static_cast<std::int16_t>(f->left + entry_width + 15);
      // The record's edges and the platform control are both narrowed, so that they agree. With a
      // left edge of 90 the entry ends at 200 and the M/F choice starts at 215.
      f->right = f->saved_right = static_cast<std::int16_t>(f->left + entry_width);
      if (f->control != 0) {
        platform::Rect r = platform::current().window_rect(f->control);
        platform::current().move_window(f->control, r.left, r.top, entry_width, r.height(), true);
      }
    }
    lw.entry_slots[i] = slot_at(window, position);
    const std::int16_t below = layout_cursor;
    // Adding the entry moved the cursor down, so it returns to the entry's row for the M/F choice
    // and afterwards goes at least as far down as the entry had left it.
    layout_cursor_set(row);
    lw.sex_positions[i] = add_yes_no_field(
        window, &lv->sex[i], "", sexes, sex_skipped, nullptr,
        [](std::int16_t, std::int16_t, input_event*) { return compute_tool_result(); }, help(6), sex_left, sex_left);
    if (layout_cursor < below) layout_cursor_set(below);
    if (layout_cursor > bottom) bottom = layout_cursor;
  }
  layout_cursor_set(bottom);
  add_result_heading(window);
  if (bequest()) {
    tool_frame.result_field = add_real_field(window, &lv->result, "Present value of bequest:", 0, 1e12, 0, 2, nullptr,
                                             nullptr, help(7), tool_prompt_left, tool_field_left);
    // compute_lives_tool finds the bequest's slot from result_field instead.
    tool_frame.result_slot = -1;
  } else {
    tool_frame.result_field = add_real_field(window, &lv->result, "Life expectancy:", 0, 1e12, 0, 1, nullptr, nullptr,
                                             help(7), tool_prompt_left, tool_field_left);
    tool_frame.result_slot = slot_at(window, tool_frame.result_field);
  }
  add_tool_reload_bar(window, reload_button);
  if (rebuild != 0) finish_window_layout(window);
}

void lives_screen(lives_tool_record& record, const char* title) {
  lv = &record;
  // Later openings skip the reset and so show the inputs left from the last time.
  if (record.first_use) {
    record.first_use = false;
    reset_lives_tool(false);
  }
  std::int16_t window = open_input_window(title, 4, 1);
  if (window < 0) return;
  tool_frame.window = window;
  // No entry of the new window has been entered yet, so an index from an earlier window must not
  // remain.
  lw.editing = -1;
  lives_tool_fields(window, 0);
  compute_tool_result();
  run_tool_form(window);
}

}  // namespace

// Fills the record that lv points to and computes its result, without rebuilding the fields. With
// force, or without a case, it holds one life aged 72 at today's date; otherwise date and lives
// come from the case.
void reset_lives_tool(bool force) {
  if (force || !case_lists_exist()) {
    get_today(&lv->year, &lv->month, &lv->day);
    lv->count = 1;
    lv->all_by_birth = 0;
    lv->ages_changed = 0;
    for (int i = 0; i < max_tool_lives; ++i) empty_life(i);
    lv->ages[0] = 72;
    std::snprintf(lv->entries[0], sizeof lv->entries[0], "72");
  } else {
    lv->year = totlist->giftyear;
    lv->month = totlist->giftmonth;
    lv->day = totlist->giftday;
    // Count is kept between 1 and the size of the arrays, even for a case without lives.
    lv->count = agelist->num_lives < 1 ? 1 : agelist->num_lives;
    if (lv->count > max_tool_lives) lv->count = max_tool_lives;
    lv->all_by_birth = agelist->isbirth;
    lv->ages_changed = agelist->new_ages;
    for (int i = 0; i < max_tool_lives; ++i) {
      empty_life(i);
      if (i >= lv->count) continue;
      lv->ages[i] = agelist->ages[i];
      lv->birth[i] = agelist->birth_flag[i];
      if (agelist->birth_flag[i] != 0) {
        std::snprintf(lv->birth_dates[i], sizeof lv->birth_dates[i], "%.11s", agelist->bdays[i]);
        copy_text(lv->entries[i], lv->birth_dates[i]);
      } else {
        std::snprintf(lv->entries[i], sizeof lv->entries[i], "%d", agelist->ages[i]);
      }
      lv->sex[i] = new53list->gender[i] == 1 ? 1 : 0;
    }
  }
  store_date_text(lv->date, lv->month, lv->day, lv->year);
  copy_text(lv->saved_date, lv->date);
  lv->table = 0;
  if (bequest()) {
    lv->amount = lv->rate = 0;
    // A case with four lives keeps its first two here. The flag copied from the case covered all
    // four, so it is worked out again for the two that remain.
    if (lv->count > 2) {
      for (int i = 2; i < lv->count; ++i) empty_life(i);
      lv->count = 2;
      recompute_all_by_birth();
    }
  }
  compute_lives_tool();
}

// Stores the result in the record in any case, and shows it only if a window and a result field
// are known, so it can also run before the form is built. The rate is entered in percent: 5
// becomes 0.05.
void compute_lives_tool() {
  if (bequest()) {
    lv->result = round_decimal(lv->amount * future_bequest_factor(lv->count, lv->ages, lv->sex, lv->rate / 100,
                                                                  lv->date, 1, 1, lv->table),
                               -2, 1);
    if (tool_frame.window >= 0 && tool_frame.result_field >= 0) {
      std::int16_t slot = slot_at(tool_frame.window, tool_frame.result_field);
      if (slot >= 0) set_real_field(tool_frame.window, slot, lv->result);
    }
    return;
  }
  lv->result = life_expectancy(lv->count, lv->ages, lv->sex, lv->date, 1, 1, lv->table);
  if (tool_frame.window >= 0 && tool_frame.result_slot >= 0)
    set_real_field(tool_frame.window, tool_frame.result_slot, lv->result);
}

std::int16_t clear_lives_tool(std::int16_t window) {
  reset_lives_tool(true);
  lives_tool_fields(window, 1);
  return 1;
}

void life_expectancy_screen() { lives_screen(life_expectancy_lives, "Life Expectancy"); }
void future_bequest_screen() { lives_screen(bequest_lives, "Present Value of Future Bequest"); }
// Selects the record the lives calculator works on (for tests).
void select_lives_tool(bool of_bequest) { lv = of_bequest ? &bequest_lives : &life_expectancy_lives; }
