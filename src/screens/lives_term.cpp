/*
 * Asks whether a gift runs for lives, for a fixed term or for both, and stores the term, the ages
 * or birth dates and, where wanted, the genders in the case records. gift_term_screen resets the
 * shared state ts, builds the fields and runs the form; a new choice rebuilds what lies below the
 * list through build_term_fields, which ends in build_term_tail. The leave handlers check a field
 * and store it at once, returning 0 to refuse and 1 to accept, and set new_ages when a value
 * changed. The gender form may follow when the first form ends.
 */
#include "screens/lives_term.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "case/case_records.h"
#include "config/config.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/input.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "screens/status_texts.h"
#include "shell/dates.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 300;
constexpr std::int16_t life_prompt_left[2] = {10, 330};
constexpr std::int16_t life_field_left[2] = {80, 400};
// Bounds the loops over lives, whatever num_lives holds. The form shows them as two columns of
// five.
constexpr int max_lives = 10;
constexpr std::int16_t oldest_age = 109;
constexpr std::int16_t text_size = 12;
// The RCV gender question belongs to discount-rate months up to December 2005.
constexpr std::int16_t last_gender_month = 200;

// The values are also the row numbers of gift_term_list, so a chosen row is stored in term_choice
// as it is.
enum term_choice_value : std::int16_t { CHOICE_LIVES = 0, CHOICE_TERM = 1, CHOICE_BOTH = 2 };

// What the handlers share while the form is open. A position of -1 means that the field is not on
// the form at present; a slot is the window's own number for the field at a position.
struct term_screen_state {
  std::int16_t window = -1;
  std::int16_t term_choice = CHOICE_LIVES;
  std::int16_t term_type_choice = 0;
  std::int16_t term_row = 0, type_row = 0;  // the lists' own selections
  std::int16_t current_life = 0;
  // Counts from 1 as the user sees it; agelist->term_life holds one less.
  std::int16_t life_number = 2;
  std::int16_t fields_count = 0, fields_cursor = 0;
  std::int16_t tail_count = 0, tail_cursor = 0;
  std::int16_t term_position = -1, type_position = -1, first_life_position = -1, life_number_position = -1;
  std::int16_t life_slots[max_lives] = {};
  // Results of the two buttons; gift_term_screen reads entry 1, the Close button.
  std::int16_t more_close[2] = {0, 0};
  bool more_bar = false;
  char term_text[text_size + 1] = {};
  char life_texts[max_lives][text_size + 1] = {};
};
term_screen_state ts;

char gift_term_items[3][40] = {"Lives", "Fixed term of years", "Lives and fixed term of years"};
// The order matters: on_term_type_chosen stores row + 1 as fixed_term, and row 2 is tested by
// number elsewhere.
char term_type_items[3][48] = {"Fixed term or lives, whichever is longer", "Fixed term or lives, whichever is shorter",
                               "Lives, then shorter of fixed term or lives"};
char* gift_term_list[4] = {gift_term_items[0], gift_term_items[1], gift_term_items[2], nullptr};
char* term_type_list[4] = {term_type_items[0], term_type_items[1], term_type_items[2], nullptr};

void error(const std::string& text) { report_message(text, MSG_ERROR); }

// Stops at the field's size, so a case text that fills its array without a terminator is not read
// past its end.
std::string text_of(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// Turns a position on the form into the slot number that handlers receive; -1 when there is no
// such window or position.
std::int16_t slot_of(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  return w != nullptr && position >= 0 && position < w->field_count ? w->order[position] : -1;
}
// The position the focus is moving to. A leave handler uses it to let the user go where a problem
// can be cured; a negative value counts as leaving the form.
std::int16_t target_of(std::int16_t window) {
  window_record* w = window_at(window);
  return w != nullptr ? w->target : -1;
}
// The area from the term field to the life-number field (or the last life
// field when there is none); closing the window leaves it too.
bool target_in_term_area(std::int16_t window) {
  const std::int16_t t = target_of(window);
  if (t < 0) return false;
  const std::int16_t first = ts.term_position >= 0 ? ts.term_position : ts.first_life_position;
  // The life fields have consecutive positions: with the first at 3 and no life-number field, the
  // last is 3 + 10 - 1 = 12.
  const std::int16_t last = ts.life_number_position >= 0
                                ? ts.life_number_position
                                : static_cast<std::int16_t>(ts.first_life_position + max_lives - 1);
  return first >= 0 && t >= first && t <= last;
}
bool target_is_life_field(std::int16_t window) {
  const std::int16_t t = target_of(window);
  return ts.first_life_position >= 0 && t >= ts.first_life_position && t < ts.first_life_position + max_lives;
}

std::string term_length_text() {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals_needed(agelist->term_length, 4), agelist->term_length);
  return text;
}
// The last valid term as the field shows it.
std::string term_shown() {
  if (agelist->fixdate) return text_of(agelist->end_date, sizeof agelist->end_date);
  if (agelist->fixed_term == TERM_NONE) return "20";
  return term_length_text();
}

// The gift day itself does not count as before. Years are compared first because day_of_year
// orders dates only within one year: for a gift on 3/15/2004, an end on 2/1/2005 passes on the
// year alone.
bool end_date_before_gift(std::int16_t year, std::int16_t month, std::int16_t day) {
  if (year != totlist->giftyear) return year < totlist->giftyear;
  return day_of_year(year, month, day) < day_of_year(totlist->giftyear, totlist->giftmonth, totlist->giftday);
}

// month/day/year of an accepted date fits a 12-character case text.
void store_date_text(char (&field)[12], std::int16_t month, std::int16_t day, std::int16_t year) {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%d", month, day, year);
  std::snprintf(field, sizeof field, "%.11s", text);
}

// One life without a birth date is enough to clear isbirth, and so is an empty list.
void recompute_isbirth() {
  bool all = agelist->num_lives > 0;
  for (int i = 0; i < agelist->num_lives && i < max_lives; ++i)
    if (!agelist->birth_flag[i]) all = false;
  agelist->isbirth = all ? 1 : 0;
}

// Fills the field's buffer from the case record: blank past the last life, else the birth date if
// there is one, else the age. It does not touch the window; redisplay_life does.
void show_life_text(int i) {
  char* text = ts.life_texts[i];
  if (i >= agelist->num_lives)
    text[0] = '\0';
  else if (agelist->birth_flag[i])
    std::snprintf(text, text_size + 1, "%s", text_of(agelist->bdays[i], sizeof agelist->bdays[i]).c_str());
  else
    std::snprintf(text, text_size + 1, "%d", agelist->ages[i]);
}
void redisplay_life(std::int16_t window, int i) {
  show_life_text(i);
  if (ts.window == window) set_field_text(window, ts.life_slots[i], ts.life_texts[i]);
}

// Life i leaves the list: the later lives move up one place.
void delete_life(std::int16_t window, int i) {
  agelist_record& a = *agelist;
  // Age, flag, date and gender must move together. Deleting the second of four lives (i = 1)
  // copies the third and fourth down; the old fourth entry stays in place but lies beyond the new
  // count of 3.
  for (int k = i; k + 1 < a.num_lives && k + 1 < max_lives; ++k) {
    a.ages[k] = a.ages[k + 1];
    a.birth_flag[k] = a.birth_flag[k + 1];
    std::memcpy(a.bdays[k], a.bdays[k + 1], sizeof a.bdays[k]);
    new53list->gender[k] = new53list->gender[k + 1];
  }
  a.num_lives = static_cast<std::int16_t>(a.num_lives - 1);
  // Goes down with num_lives because build_term_fields restores the count from it after a
  // fixed-term choice has set num_lives to 0.
  a.old_lives = static_cast<std::int16_t>(std::max(0, a.old_lives - 1));
  a.new_ages = 1;
  recompute_isbirth();
  // Runs to the last field, not just the last life, so that the field that fell empty is blanked
  // too.
  for (int k = i; k < max_lives; ++k) redisplay_life(window, k);
}

// --- handlers ---

std::int16_t on_gift_term_chosen(std::int16_t window, std::int16_t, std::int16_t item) {
  // Choosing the current row again must not rebuild the fields or mark the ages as new.
  if (item < CHOICE_LIVES || item > CHOICE_BOTH || item == ts.term_choice) return 1;
  ts.term_choice = item;
  agelist->new_ages = 1;
  build_term_fields(window, 1);
  return 1;
}

std::int16_t on_term_type_chosen(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item < 0 || item > 2) return 1;
  const bool changed = item != ts.term_type_choice;
  ts.term_type_choice = item;
  agelist->fixed_term = static_cast<std::int16_t>(item + 1);
  // Only the tail depends on the term type, since row 2 alone brings the life-number field; the
  // fields above stay as they are.
  if (changed) {
    agelist->new_ages = 1;
    build_term_tail(window, 1);
  }
  return 1;
}

// Only row 2 puts conditions on leaving: a term in years and at least two lives. The focus may
// still move to the field that can meet the condition, the term field for the first and a life
// field for the second.
std::int16_t on_term_type_left(std::int16_t window, std::int16_t, input_event*) {
  if (ts.term_type_choice != 2) return 1;
  const std::int16_t t = target_of(window);
  if (agelist->fixdate) {
    if (t != ts.term_position) {
      error("must specify term in years to select lives/shorter of term & lives.");
      return 0;
    }
    return 1;
  }
  if (agelist->num_lives < 2 && (t < 0 || (t != ts.type_position && !target_is_life_field(window)))) {
    error("cannot select lives/shorter of term & lives with only one life.");
    return 0;
  }
  return 1;
}

// The years a term may run.
bool term_years_in_range(double years, bool from_date) {
  // PROGRAM_DEDUCTIONS takes up to 110 years, the other programs up to 20. A typed term must be
  // above 0, while one counted from an end date may be 0, because on_term_left has already refused
  // dates before the gift.
  if (totlist->prog_num == PROGRAM_DEDUCTIONS) {
    if (!from_date && years <= 0) {
      error("term must be greater than zero.");
      return false;
    }
    if (years > 110) {
      error("term must not be more than 110.");
      return false;
    }
    return true;
  }
  if ((from_date && (years < 0 || years > 20)) || (!from_date && (years <= 0 || years > 20))) {
    error("term must be between 1 & 20 years.");
    return false;
  }
  return true;
}

// Puts the last accepted term back into the field; the 0 is the caller's own result, which refuses
// the move.
std::int16_t term_refused(std::int16_t window, std::int16_t slot) {
  set_field_text(window, slot, term_shown().c_str());
  return 0;
}

// Takes one text as either an end date or a number of years. The date form is tried first, and
// only a text that is no date is read as a number.
std::int16_t on_term_left(std::int16_t window, std::int16_t slot, input_event* event) {
  normalize_date_field(window, slot, event);
  const std::string text = ts.term_text;
  // Kept so that leaving the field without a real change does not set new_ages.
  const double old_length = agelist->term_length;
  const std::int16_t old_fixdate = agelist->fixdate;
  if (text.find_first_not_of(' ') == std::string::npos) {
    error("Must either enter term in years or date of term end.");
    return term_refused(window, slot);
  }
  std::int16_t year = 0, month = 0, day = 0;
  if (parse_date(&year, &month, &day, text.c_str(), 0, 0, 2000)) {
    totlist->termyear = year;
    totlist->termmonth = month;
    totlist->termday = day;
    if (end_date_before_gift(year, month, day)) {
      char message[160];
      std::snprintf(message, sizeof message, "term end date of %d/%d/%d must be after gift date of %d/%d/%d.", month,
                    day, year, totlist->giftmonth, totlist->giftday, totlist->giftyear);
      error(message);
      return term_refused(window, slot);
    }
    // This term type works with years only, so an end date is refused unless the user is on the
    // way to the type list, where another type can be chosen.
    if (agelist->fixed_term == TERM_LIVES_THEN_SHORTER && target_of(window) != ts.type_position) {
      error("must specify term in years to select lives/shorter of term & lives.");
      return term_refused(window, slot);
    }
    const double years = fixed_term_years();
    if (!term_years_in_range(years, true)) return term_refused(window, slot);
    // The hold copies survive a switch to lives only, which clears term_length and fixdate;
    // settle_term restores the term from them.
    agelist->term_length = agelist->hold_length = years;
    agelist->fixdate = agelist->hold_fix = 1;
    store_date_text(agelist->end_date, month, day, year);
  } else {
    double years = 0;
    if (!parse_number(&years, text.c_str(), 0)) {
      error("improper format: " + text + ".  Enter term length (e.g. 20) or end date (e.g. 1/1/2010).");
      return term_refused(window, slot);
    }
    if (!term_years_in_range(years, false)) return term_refused(window, slot);
    agelist->fixdate = agelist->hold_fix = 0;
    agelist->term_length = agelist->hold_length = years;
  }
  if (agelist->term_length != old_length || agelist->fixdate != old_fixdate) agelist->new_ages = 1;
  set_field_text(window, slot, term_shown().c_str());
  // The term is already stored at this point and only the move is refused. Moves within the term
  // area stay open, or the second life could not be entered.
  if (agelist->fixed_term == TERM_LIVES_THEN_SHORTER && agelist->num_lives < 2 && !target_in_term_area(window)) {
    error("cannot select lives/shorter of term & lives with only one life.");
    return 0;
  }
  return 1;
}

// A life field more than one place past the last entered life takes no focus.
std::int16_t before_life_entered(std::int16_t, std::int16_t slot, input_event*) {
  for (int i = 0; i < max_lives; ++i)
    if (ts.life_slots[i] == slot) {
      // Here 1 means skip the field. With two lives entered, Life #3 (i = 2) may be entered but
      // Life #4 may not, so the list never gets a gap.
      if (i > agelist->num_lives) return 1;
      ts.current_life = static_cast<std::int16_t>(i);
      return 0;
    }
  return 0;
}

bool two_lives_wanted() { return agelist->fixed_term == TERM_LIVES_THEN_SHORTER && agelist->num_lives < 2; }

// Stores an age or birth date for the life that before_life_entered noted in current_life. A blank
// text deletes the life, and a text in the first free field appends one.
std::int16_t on_life_left(std::int16_t window, std::int16_t slot, input_event* event) {
  const int i = ts.current_life;
  if (i < 0 || i >= max_lives || ts.life_slots[i] != slot) return 1;
  normalize_date_field(window, slot, event);
  const std::string text = ts.life_texts[i];
  agelist_record& a = *agelist;
  auto refused = [&] {
    redisplay_life(window, i);
    return static_cast<std::int16_t>(0);
  };
  if (text.find_first_not_of(' ') == std::string::npos) {
    // With three lives, blanking one still leaves two, so the test applies only below three.
    if (a.fixed_term == TERM_LIVES_THEN_SHORTER && i < 2 && a.num_lives < 3 && !target_in_term_area(window)) {
      error("Must enter at least two ages");
      return refused();
    }
    // With two lives the first may be blanked, because delete_life moves the second up; a sole
    // life may not.
    if (i == 0 && a.num_lives < 2) {
      error("Must enter at least one age");
      return refused();
    }
    if (i < a.num_lives) delete_life(window, i);
    return 1;
  }
  typed_age life;
  if (!read_typed_age(&life, text, totlist->giftyear, totlist->giftmonth, totlist->giftday, oldest_age))
    return refused();
  const std::int16_t age = life.age;
  const bool birth = life.birth;
  const bool appended = i >= a.num_lives;
  // Must be worked out before the assignments below overwrite the values it compares with.
  const bool changed = appended || a.ages[i] != age || a.birth_flag[i] != (birth ? 1 : 0) ||
                       (birth && text != text_of(a.bdays[i], sizeof a.bdays[i]));
  a.ages[i] = age;
  a.birth_flag[i] = birth ? 1 : 0;
  if (birth) {
    store_date_text(a.bdays[i], life.birth_month, life.birth_day, life.birth_year);
    recompute_isbirth();
  } else {
    a.isbirth = 0;
  }
  if (appended) {
    a.num_lives = static_cast<std::int16_t>(i + 1);
    a.old_lives = static_cast<std::int16_t>(a.old_lives + 1);
  }
  if (changed) a.new_ages = 1;
  // The life stays stored; the user is only kept in the term area until a second one is entered.
  if (two_lives_wanted() && !target_in_term_area(window)) {
    error("Must enter at least two ages");
    return 0;
  }
  return 1;
}

// Returns 1 to skip the field. With exactly two lives the term can only follow the first, so 2 is
// filled in without asking; from three lives on there is a choice to make.
std::int16_t before_life_number_entered(std::int16_t window, std::int16_t slot, input_event*) {
  if (agelist->fixed_term != TERM_LIVES_THEN_SHORTER) return 1;
  if (agelist->num_lives > 2) return 0;
  if (agelist->num_lives == 2) {
    agelist->term_life = 1;
    set_integer_field(window, slot, 2);
  }
  return 1;
}

std::int16_t on_life_number_left(std::int16_t window, std::int16_t slot, input_event*) {
  const std::int16_t n = ts.life_number;
  // Allowed numbers run from 2 to num_lives, and term_life keeps one less: Life #3 is stored as 2.
  if (n > 1 && n <= agelist->num_lives) {
    if (agelist->term_life != n - 1) agelist->new_ages = 1;
    agelist->term_life = static_cast<std::int16_t>(n - 1);
    return 1;
  }
  error("must be after first life and before last.");
  set_integer_field(window, slot, agelist->num_lives);
  return 0;
}

// Before the term fields are built: the term as it stands for the choice.
void settle_term() {
  agelist_record& a = *agelist;
  if (ts.term_choice == CHOICE_LIVES) {
    a.term_length = 0;
    a.fixdate = 0;
  } else {
    // TERM_NONE means that the choice was lives only until now, so the held term comes back. A
    // held end date counts only if it is not before the gift date; otherwise the held length is
    // used.
    if (a.fixed_term == TERM_NONE) {
      a.fixdate = a.hold_fix;
      if (!a.fixdate || end_date_before_gift(totlist->termyear, totlist->termmonth, totlist->termday)) {
        a.fixdate = a.hold_fix = 0;
        a.term_length = a.hold_length;
      } else {
        a.term_length = fixed_term_years();
      }
    }
    std::snprintf(ts.term_text, sizeof ts.term_text, "%s",
                  a.fixdate ? text_of(a.end_date, sizeof a.end_date).c_str() : term_length_text().c_str());
  }
}

// Asked when the tail is built, to pick the buttons, and again after the form, to decide whether
// gender_screen follows.
bool gender_window_wanted() {
  return totlist->prog_num == PROGRAM_DEDUCTIONS && ts.term_choice != CHOICE_TERM && config_51->calc_rcv &&
         totlist->life_off <= last_gender_month;
}

}  // namespace

// Reads the end date from totlist, not from the text in agelist, so termyear, termmonth and
// termday must be stored before the call.
double fixed_term_years() {
  return years_between_dates(totlist->giftyear, totlist->giftmonth, totlist->giftday, totlist->termyear,
                             totlist->termmonth, totlist->termday);
}

// Builds what lies below the gift term list for the current choice. With rebuild 0 the caller has
// set the form mark and finishes the layout itself; with 1 the part is replaced from that mark and
// laid out here.
void build_term_fields(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &ts.fields_count, &ts.fields_cursor, 1);
  agelist_record& a = *agelist;
  ts.term_position = ts.type_position = ts.first_life_position = ts.life_number_position = -1;
  // Must run before fixed_term is replaced below, since its old value TERM_NONE is the sign to
  // bring back the held term.
  settle_term();
  if (ts.term_choice != CHOICE_LIVES)
    ts.term_position =
        add_date_field(window, ts.term_text, "Years in fixed term or date fixed term ends:", text_size + 1, 2000,
                       nullptr, on_term_left, 35, prompt_left, field_left);
  if (ts.term_choice == CHOICE_BOTH) {
    if (a.fixed_term == TERM_NONE) a.fixed_term = TERM_LONGER;
    // Codes 1 to 3 become rows 0 to 2; the clamp keeps another value from selecting a row that
    // does not exist.
    ts.term_type_choice = static_cast<std::int16_t>(std::clamp(a.fixed_term - 1, 0, 2));
    ts.type_row = ts.term_type_choice;
    ts.type_position = add_list_field(window, &ts.type_row, nullptr, "Term type:", term_type_list, nullptr,
                                      on_term_type_left, on_term_type_chosen, 55, prompt_left, field_left);
    set_list_hotkey(window, ts.type_position, 0, 34);
    set_list_hotkey(window, ts.type_position, 1, 34);
    set_list_hotkey(window, ts.type_position, 2, 7);
  } else if (ts.term_choice == CHOICE_LIVES) {
    a.fixed_term = TERM_NONE;
    ts.term_type_choice = 0;
  } else {
    // A term without lives is stored as TERM_LONGER too; num_lives being 0 is what lets
    // gift_term_screen tell it from lives and term.
    a.fixed_term = TERM_LONGER;
    ts.term_type_choice = 0;
  }
  if (ts.term_choice == CHOICE_TERM) {
    a.num_lives = 0;
    a.isbirth = 0;
  } else {
    ts.current_life = 0;
    // Returning from a fixed term only: the ages were left in the record, so restoring the count
    // brings the lives back.
    if (a.num_lives == 0) a.num_lives = a.old_lives;
    const char* heading[] = {"Age or birth date:", nullptr};
    add_text_lines(window, heading, 0, 0, prompt_left);
    const std::int16_t top = layout_cursor;
    std::int16_t bottom = top;
    for (int i = 0; i < max_lives; ++i) {
      const int column = i / 5;
      // The second column starts again at the top of the first; the bottom is kept so that the
      // next field can go below the longer column.
      if (i == 5) {
        bottom = layout_cursor;
        layout_cursor_set(top);
      }
      show_life_text(i);
      char prompt[16];
      std::snprintf(prompt, sizeof prompt, "Life #%d:", i + 1);
      // The first column's fields end before the second column's prompts;
      // the second column's are as wide.
      edit_width_override =
          static_cast<std::int16_t>(life_prompt_left[1] - 10 + column * (life_field_left[1] - life_field_left[0]));
      const std::int16_t position =
          add_date_field(window, ts.life_texts[i], prompt, text_size + 1, 1900, before_life_entered, on_life_left, 206,
                         life_prompt_left[column], life_field_left[column]);
      if (i == 0) ts.first_life_position = position;
      ts.life_slots[i] = slot_of(window, position);
    }
    layout_cursor_set(std::max(bottom, layout_cursor));
  }
  build_term_tail(window, 0);
  if (rebuild) finish_window_layout(window);
}

// Builds the life-number field and the buttons as a part with its own mark, so that a new term
// type can replace them alone.
void build_term_tail(std::int16_t window, std::int16_t rebuild) {
  mark_form_fields(window, &ts.tail_count, &ts.tail_cursor, rebuild);
  ts.life_number_position = -1;
  if (ts.term_choice == CHOICE_BOTH && ts.term_type_choice == 2) {
    ts.life_number = static_cast<std::int16_t>(agelist->term_life + 1);
    ts.life_number_position =
        add_integer_field(window, &ts.life_number, "Life # to which fixed term first applies:", 2, max_lives,
                          before_life_number_entered, on_life_number_left, 56, prompt_left, field_left);
  }
  ts.more_bar = gender_window_wanted();
  if (ts.more_bar) {
    static const button_record more_close[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&More"},
                                               {nullptr, nullptr, nullptr, 1, 0, -1, 1, "C&lose"}};
    add_button_bar(window, ts.more_close, nullptr, more_close, 2, 0);
  } else {
    static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
    add_button_bar(window, nullptr, nullptr, done, 1, 0);
  }
  if (rebuild) finish_window_layout(window);
}

// Passed to run_form as its check. It recounts isbirth over the final list, then warns only when
// birth dates and plain ages are mixed; the result is 1 either way, so a mix does not hold the
// user back.
std::int16_t check_birth_dates_complete() {
  recompute_isbirth();
  refresh_lives_status();
  update_projection_years(1);
  bool some_birth = false;
  for (int i = 0; i < agelist->num_lives && i < max_lives; ++i)
    if (agelist->birth_flag[i]) some_birth = true;
  if (!agelist->isbirth && some_birth)
    report_message("Not all beneficiaries were entered with birth dates; only ages will be used on output charts.",
                   MSG_WARNING);
  return 1;
}

void gift_term_screen() {
  ts = term_screen_state{};
  // The choice is not stored but derived: no fixed term means lives, a term with lives means both,
  // and a term without lives means term only.
  ts.term_choice = agelist->fixed_term == TERM_NONE ? CHOICE_LIVES : agelist->num_lives > 0 ? CHOICE_BOTH : CHOICE_TERM;
  ts.term_type_choice = agelist->fixed_term == TERM_LIVES_THEN_SHORTER ? 2
                        : agelist->fixed_term == TERM_SHORTER          ? 1
                                                                       : 0;
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  ts.window = window;
  ts.term_row = ts.term_choice;
  const std::int16_t list = add_list_field(window, &ts.term_row, nullptr, "Gift term:", gift_term_list, nullptr,
                                           nullptr, on_gift_term_chosen, 54, prompt_left, field_left);
  set_list_hotkey(window, list, 2, 6);
  // Marked after the list is added, so that a rebuild keeps the list and replaces what follows it.
  mark_form_fields(window, &ts.fields_count, &ts.fields_cursor, 0);
  build_term_fields(window, 0);
  finish_window_layout(window);
  run_form(window, check_birth_dates_complete, 0, 1, 1);
  // The Close result counts only if the More and Close buttons were the ones shown; with Done
  // alone, more_close is not tied to a button.
  const bool closed = ts.more_bar && ts.more_close[1];
  const bool wanted = gender_window_wanted();
  ts.window = -1;
  if (wanted && !closed) gender_screen();
}

namespace {
char gender_texts[max_lives][3];

// Blank, M and F pass, and a small m or f is turned into its capital. Anything else is cleared and
// refused.
std::int16_t on_gender_left(std::int16_t window, std::int16_t slot, input_event*) {
  char* text = field_text(window, slot);
  if (text == nullptr) return 1;
  const char c = text[0];
  if (c == '\0' || c == ' ' || c == 'M' || c == 'F') return 1;
  if (c == 'm' || c == 'f') {
    const char upper[2] = {static_cast<char>(c == 'm' ? 'M' : 'F'), '\0'};
    set_field_text(window, slot, upper);
    return 1;
  }
  report_message("Enter 'M' for male, 'F' for female, or leave blank.", MSG_ERROR);
  set_field_text(window, slot, "");
  return 0;
}
}  // namespace

void gender_screen() {
  const int lives = std::clamp<int>(agelist->num_lives, 0, max_lives);
  // Clears genders past the last life, so that none is left over from a longer list. This comes
  // before the window is opened and so holds even if that fails.
  for (int i = lives; i < max_lives; ++i) new53list->gender[i] = 0;
  std::int16_t window = open_input_window(nullptr, 2, 1);
  if (window < 0) return;
  for (int i = 0; i < lives; ++i) {
    const std::int16_t g = new53list->gender[i];
    std::snprintf(gender_texts[i], sizeof gender_texts[i], "%s", g == 1 ? "M" : g == 2 ? "F" : "");
    char prompt[80];
    // isbirth is set only when all lives have birth dates, so a mixed list shows ages in the
    // prompts.
    if (agelist->isbirth)
      std::snprintf(prompt, sizeof prompt, "Gender for life #%d, date of birth %s:", i + 1,
                    text_of(agelist->bdays[i], sizeof agelist->bdays[i]).c_str());
    else
      std::snprintf(prompt, sizeof prompt, "Gender for life #%d, age %d:", i + 1, agelist->ages[i]);
    add_text_field(window, gender_texts[i], prompt, 3, nullptr, on_gender_left, 601, prompt_left, field_left);
  }
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  for (int i = 0; i < lives; ++i) {
    // The cast is needed because toupper is undefined for negative char values.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(gender_texts[i][0])));
    // Stored as 1 for M, 2 for F and 0 for blank, the same codes that filled the fields above.
    new53list->gender[i] = c == 'F' ? 2 : c == 'M' ? 1 : 0;
  }
}
