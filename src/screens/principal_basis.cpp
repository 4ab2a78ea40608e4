/*
 * Runs the window in which the principal and its cost basis are entered, as a single amount, a
 * gift of several kinds of property, yearly additions, or one amount per option. principal_screen
 * takes a snapshot of the case, builds the window and runs the form; field handlers write to the
 * case records as the user leaves fields, and finish_principal_screen spreads the result over the
 * option slots, runs the checks and compares with the snapshot. The lower window is built in
 * nested parts (comparison rows or gift kind, then amounts, then buttons), so rebuilding one part
 * also replaces what lies below it. The file-scope state in ps links builders and handlers: it
 * holds working bases, field positions and the marks where each part begins, and its positions
 * describe the latest build.
 */
#include "screens/principal_basis.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/option_setup.h"
#include "case/case_records.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/input.h"
#include "forms/lists.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "screens/input_reset.h"
#include "screens/status_texts.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t field_left = 370;
constexpr std::int16_t principal_column = 110;
constexpr std::int16_t basis_column = 270;
constexpr std::int16_t column_width = 120;
constexpr double most_amount = 1000000000;
constexpr std::int16_t buildup_rows = 5;

// The values double as row numbers of property_texts, because the chosen row is stored unchanged
// as the kind. Reordering the texts without these values would change the meaning of stored cases.
enum property_kind_value : std::int16_t {
  PROPERTY_CASH = 0,
  PROPERTY_LONG_TERM = 1,
  PROPERTY_SHORT_TERM = 2,
  PROPERTY_ORDINARY = 3,
  PROPERTY_LOSS = 4,
  PROPERTY_SEVERAL = 5,
};

char property_texts[6][64] = {"Cash",
                              "Long term gain property (held more than 1 year)",
                              "Short term gain property (held 1 year or less)",
                              "Ordinary income property (e.g., life insurance)",
                              "Loss property (cost basis higher than current value)",
                              "Multiple property types (long term, short term, and/or cash)"};
char* property_items[7] = {property_texts[0],
                           property_texts[1],
                           property_texts[2],
                           property_texts[3],
                           property_texts[4],
                           property_texts[5],
                           nullptr};

// What the case gives, as the follow-up answers describe it: the kind of
// property, its amount and basis (each option's when amounts are compared,
// with the amounts of each kind of a gift of several kinds). Values the
// window only tidies (the slots of options not in use) are left out, so
// that opening and closing it changes nothing.
struct property_given {
  std::int16_t compared = 0;
  std::vector<double> values;

  static property_given of_case() {
    property_given p;
    p.compared = new60list->compare_amounts;
    const int options = std::clamp<int>(optlist->num_options, 1, MAX_OPTIONS);
    // A single amount is described by slot 0 alone. With a comparison, each option in use adds its
    // kind, amount and basis.
    for (int k = 0; k < (p.compared ? options : 1); ++k) {
      const std::int16_t kind = new62list->property_type[k];
      p.values.insert(p.values.end(),
                      {static_cast<double>(kind), p.compared ? new60list->principal[k] : totlist->principal,
                       p.compared ? new60list->cost_basis[k] : totlist->cost_basis});
      if (kind == PROPERTY_SEVERAL) {
        const new63list_record& m = *new63list;
        p.values.insert(p.values.end(), {m.cash_amount, m.ltg_value, m.ltg_basis, m.stg_value, m.stg_basis});
      }
    }
    return p;
  }
  // Memberwise comparison: a different number of values counts as a change just as a different
  // value does, for example when the kind becomes PROPERTY_SEVERAL and five amounts are added.
  bool operator==(const property_given&) const = default;
};

struct principal_screen_state {
  std::int16_t window = -1;
  property_given opened;  // the property when the window opened
  std::int16_t compare_answer = 0, shown_compare = 0;
  std::int16_t buildup_answer = 0, shown_buildup = 0;
  // The basis field edits this copy, and on_basis_left carries it into the case. It is reloaded
  // from totlist whenever the field is built.
  double basis = 0;                         // working basis of the single amount
  double compared_basis[MAX_OPTIONS] = {};  // working bases of the compared options
  // Positions are filled for the rows below num_amounts; later entries may be left over from an
  // earlier build.
  std::int16_t principal_position[MAX_OPTIONS] = {};
  std::int16_t basis_position[MAX_OPTIONS] = {};
  // A value of -1 means the field is not in the window at present; the helpers that take a
  // position then do nothing.
  std::int16_t single_basis_position = -1, lt_basis_position = -1, st_basis_position = -1;
  // The kind before the current choice, which on_property_type_chosen needs to carry the old
  // amounts over to the new kind.
  std::int16_t noted_type = 0;
  std::int16_t type_row = 0;
  // Each count and cursor pair is filled by mark_form_fields with a last argument of 0 during
  // building, and handed back with 1 before that part is built again.
  std::int16_t compared_count = 0, compared_cursor = 0;  // below the comparison question
  std::int16_t kind_count = 0, kind_cursor = 0;          // below the build-up question
  std::int16_t amount_count = 0, amount_cursor = 0;      // below the property type or build-up list
  std::vector<std::string> buildup_texts;
  // These pointers lead into the strings of buildup_texts, so they must be taken anew whenever
  // those strings are replaced or the vector grows.
  std::vector<char*> buildup_items;
  std::int16_t buildup_selection = 0;
  std::int16_t buildup_slot = -1;
  std::int16_t last_principal_position = -1;
};
principal_screen_state ps;

bool projection() { return totlist->prog_num == PROGRAM_LIFE_INCOME; }
int most_options() { return projection() ? MAX_PLANS : MAX_OPTIONS; }
// Returns a reference to slot 0, so assigning to it writes straight into the case. The other slots
// follow when the window is finished.
std::int16_t& property_type() { return new62list->property_type[0]; }

// A gain: in the projection program a basis fraction below 1, elsewhere a
// basis that differs from the principal.
std::int16_t has_gain(double principal, double basis, double fraction) {
  // The comparison is exact. In the projection program only the fraction counts, so cost_perc must
  // be brought up to date before the flag is computed. For 100,000 with a basis of 40,000 the
  // fraction is 0.4 and both branches give 1.
  return projection() ? (fraction < 1 ? 1 : 0) : (basis != principal ? 1 : 0);
}
void recompute_case_gain() { totlist->cgflag = has_gain(totlist->principal, totlist->cost_basis, totlist->cost_perc); }
// A principal of zero gives 1, which avoids the division and reads as no gain.
double fraction_of(double basis, double principal) { return principal != 0 ? basis / principal : 1; }

// Cash counts as its own basis. Cash of 10,000, long-term 50,000 with basis 20,000 and short-term
// 40,000 with basis 30,000 give a principal of 100,000, a basis of 60,000 and a fraction of 0.6,
// hence a gain.
void sum_property_mix() {
  const new63list_record& m = *new63list;
  totlist->principal = m.cash_amount + m.ltg_value + m.stg_value;
  totlist->cost_basis = m.cash_amount + m.ltg_basis + m.stg_basis;
  totlist->cost_perc = fraction_of(totlist->cost_basis, totlist->principal);
  recompute_case_gain();
}

// Puts the whole of totlist->principal, as it stands at the call, into the first year and clears
// the other years. With reset_basis the basis also becomes the full principal; otherwise basis and
// fraction are left for the caller to settle.
void reset_buildup(bool reset_basis) {
  mark_principal_changed(1, 1, 0);
  bldlist->principal[0] = totlist->principal;
  for (int k = 1; k < MAX_YEARS; ++k) bldlist->principal[k] = 0;
  bldlist->count = 1;
  for (int k = 0; k < MAX_YEARS; ++k) bldlist->princ_pos[k] = 0;
  bldlist->complex_bldup = 0;
  if (reset_basis) {
    totlist->cost_perc = 1;
    totlist->cost_basis = totlist->principal;
  }
}

// The amounts of a gift of several types from one amount and its basis: the
// long-term property when it has a gain, else cash.
void mix_from(double principal, double basis) {
  new63list_record& m = *new63list;
  // Cleared first so that no earlier short-term amount is added to the new one. A principal of
  // 80,000 with basis 30,000 becomes long-term property; with basis 80,000 it becomes cash.
  m = new63list_record{};
  if (basis < principal) {
    m.ltg_value = principal;
    m.ltg_basis = basis;
  } else {
    m.cash_amount = principal;
  }
}

// Positions count fields in window order, while slots identify the field records; order[]
// translates between them. A missing window or a position out of range, including -1, gives -1.
std::int16_t slot_of(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  return w != nullptr && position >= 0 && position < w->field_count ? w->order[position] : -1;
}

// The form moves on to the field at `position`: unless the user is going
// there anyway, the bell sounds and the focus is sent there.
void focus_to(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  // Handlers can pass the position of a basis field that is not shown: -1 ends here without bell
  // or move.
  if (w == nullptr || position < 0) return;
  if (w->target != position || w->done) {
    error_beep();
    w->target = position;
  }
}

// Keeps a basis field's upper limit equal to the amount it belongs to, so it must be called
// whenever that amount changes.
void set_maximum(std::int16_t window, std::int16_t position, double maximum) {
  const std::int16_t slot = slot_of(window, position);
  if (slot >= 0) set_window_property(PROP_REAL_MAXIMUM, window, slot, property_value::of_double(maximum));
}
void show_value(std::int16_t window, std::int16_t position, double value) {
  const std::int16_t slot = slot_of(window, position);
  if (slot >= 0) set_real_field(window, slot, value);
}

// Handlers receive a slot, but ps keeps positions, so each row's position is translated and
// compared. The search stops at num_amounts because later entries may be stale; -1 means that no
// row matches.
int option_of_position(const std::int16_t* positions, std::int16_t window, std::int16_t slot) {
  for (int k = 0; k < new60list->num_amounts && k < MAX_OPTIONS; ++k)
    if (slot_of(window, positions[k]) == slot) return k;
  return -1;
}

void build_kind_part(std::int16_t window, std::int16_t rebuild);
void build_amount_part(std::int16_t window, std::int16_t rebuild);

// Replaces everything below the build-up question. build_kind_part sets the amount mark again and
// builds that part too, so no separate call is needed.
void rebuild_kind_part(std::int16_t window) {
  mark_form_fields(window, &ps.kind_count, &ps.kind_cursor, 1);
  build_kind_part(window, 1);
  finish_window_layout(window);
}
// Leaves the property type list in place and replaces what is below it, so the list in which the
// user has just chosen survives.
void rebuild_amount_part(std::int16_t window) {
  mark_form_fields(window, &ps.amount_count, &ps.amount_cursor, 1);
  build_amount_part(window, 1);
  finish_window_layout(window);
}

// --- single amount ---

std::int16_t on_principal_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (!take_change(window, slot)) return 1;
  const std::int16_t type = property_type();
  // The basis falls back to the principal when it would exceed it, or when the kind has no basis
  // of its own. With a basis of 60,000, a new principal of 50,000 gives basis 50,000 and fraction
  // 1; a new principal of 80,000 keeps 60,000 and gives 0.75.
  const bool lower = totlist->principal < ps.basis || type == PROPERTY_LOSS || type == PROPERTY_CASH;
  reset_buildup(lower);
  if (ps.single_basis_position >= 0) set_maximum(window, ps.single_basis_position, totlist->principal);
  if (lower) {
    ps.basis = totlist->cost_basis = totlist->principal;
    totlist->cost_perc = 1;
    if (ps.single_basis_position >= 0) show_value(window, ps.single_basis_position, ps.basis);
  } else {
    totlist->cost_perc = fraction_of(ps.basis, totlist->principal);
  }
  recompute_case_gain();
  focus_to(window, ps.single_basis_position);
  return 1;
}

std::int16_t on_basis_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) {
    totlist->cost_basis = ps.basis;
    totlist->cost_perc = fraction_of(ps.basis, totlist->principal);
  }
  // Runs on every leave, changed or not, after basis and fraction have been stored, since either
  // one may decide the flag.
  recompute_case_gain();
  return 1;
}

// --- several property types ---

void part_value_changed(std::int16_t window, double value, double& basis, std::int16_t basis_position) {
  // The basis is a reference into new63list, so lowering it here changes the case before the sum
  // is taken: a value cut from 50,000 to 15,000 with basis 20,000 leaves basis 15,000. The sum
  // must come before reset_buildup, which copies the new total into the first year.
  set_maximum(window, basis_position, value);
  if (value < basis) {
    basis = value;
    show_value(window, basis_position, basis);
  }
  sum_property_mix();
  reset_buildup(false);
  focus_to(window, basis_position);
}
std::int16_t on_long_term_value_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot))
    part_value_changed(window, new63list->ltg_value, new63list->ltg_basis, ps.lt_basis_position);
  return 1;
}
std::int16_t on_short_term_value_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot))
    part_value_changed(window, new63list->stg_value, new63list->stg_basis, ps.st_basis_position);
  return 1;
}
// A part's basis leaves the total principal alone, so the sums are renewed but the yearly amounts
// are not touched.
std::int16_t on_part_basis_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) sum_property_mix();
  return 1;
}
std::int16_t on_cash_left(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) {
    sum_property_mix();
    reset_buildup(false);
  }
  return 1;
}

std::int16_t on_property_type_chosen(std::int16_t window, std::int16_t, std::int16_t chosen) {
  if (chosen < PROPERTY_CASH || chosen > PROPERTY_SEVERAL || chosen == ps.noted_type) return 1;
  const std::int16_t old = ps.noted_type;
  if (bldlist->complex_bldup) reset_buildup(false);
  new63list_record& m = *new63list;
  if (chosen != PROPERTY_SEVERAL) {
    // Leaving a gift of several kinds keeps the part that matches the new kind. With cash 10,000
    // and long-term 50,000 at basis 20,000, choosing long-term keeps 50,000 and 20,000, while a
    // loss takes the whole 60,000. The default case serves both short-term and ordinary income
    // property.
    if (old == PROPERTY_SEVERAL) {
      const double before = totlist->principal;
      switch (chosen) {
        case PROPERTY_LOSS: totlist->principal = m.cash_amount + m.ltg_value + m.stg_value; break;
        case PROPERTY_CASH: totlist->principal = m.cash_amount; break;
        case PROPERTY_LONG_TERM:
          totlist->principal = m.ltg_value;
          totlist->cost_basis = m.ltg_basis;
          break;
        default:
          totlist->principal = m.stg_value;
          totlist->cost_basis = m.stg_basis;
          break;
      }
      if (totlist->principal != before) mark_principal_changed(1, 1, 0);
    }
    // The matching part may have been empty, for example when cash is chosen and no cash was
    // entered. The single amount then starts at 10,000 with an equal basis and no gain.
    if (totlist->principal == 0) {
      totlist->principal = totlist->cost_basis = 10000;
      totlist->cost_perc = 1;
      totlist->cgflag = 0;
      mark_principal_changed(1, 1, 0);
    } else if (chosen == PROPERTY_CASH || chosen == PROPERTY_LOSS) {
      // Neither kind gets a basis field, so the basis is tied to the principal here and no gain
      // remains from the previous kind.
      totlist->cost_basis = totlist->principal;
      totlist->cost_perc = 1;
      totlist->cgflag = 0;
    } else {
      totlist->cost_perc = fraction_of(totlist->cost_basis, totlist->principal);
      recompute_case_gain();
    }
  } else {
    // In the other direction the single amount moves into one part and the rest start at zero. A
    // loss goes to the long-term part and ordinary income to the short-term part, so the parts
    // still add up to the old principal.
    m = new63list_record{};
    if (old == PROPERTY_CASH) m.cash_amount = totlist->principal;
    if (old == PROPERTY_LONG_TERM || old == PROPERTY_LOSS) {
      m.ltg_value = totlist->principal;
      m.ltg_basis = totlist->cost_basis;
    }
    if (old == PROPERTY_SHORT_TERM || old == PROPERTY_ORDINARY) {
      m.stg_value = totlist->principal;
      m.stg_basis = totlist->cost_basis;
    }
  }
  // The kind must be stored before the rebuild, because build_amount_part reads it to decide which
  // fields to add. noted_type is renewed only now, since the code above works from the old kind.
  property_type() = chosen;
  ps.noted_type = chosen;
  ps.basis = totlist->cost_basis;
  rebuild_amount_part(window);
  return 1;
}

// --- build-up ---

std::string buildup_item(int k) {
  char year[16];
  std::snprintf(year, sizeof year, "%d", bldlist->yr + k);
  const double amount = bldlist->principal[k];
  char number[48];
  format_number(amount, number, 0, static_cast<std::int16_t>(-decimals_needed(amount, 2)), 0);
  char text[80];
  // The year is padded on the right to six characters and the amount on the left to fourteen, so
  // the rows have the same length at ordinary sizes.
  std::snprintf(text, sizeof text, "%-6s%14s", year, number);
  return text;
}

// endyr is the first year after the projection: yr 2020 and endyr 2040 give 20 years and a last
// index of 19. The clamp keeps at least one row and stays within the yearly arrays.
int last_year_index() { return std::clamp(bldlist->endyr - bldlist->yr, 1, MAX_YEARS) - 1; }

void refresh_buildup_rows() {
  if (ps.buildup_slot < 0) return;
  for (std::size_t k = 0; k < ps.buildup_texts.size(); ++k) {
    ps.buildup_texts[k] = buildup_item(static_cast<int>(k));
    // Assigning a string may move its characters, so the pointer is renewed before the list draws
    // the row.
    ps.buildup_items[k] = ps.buildup_texts[k].data();
    refresh_list_item(ps.window, ps.buildup_slot, static_cast<std::int16_t>(k));
  }
}

std::int16_t on_buildup_changed(std::int16_t window, std::int16_t, input_event*) {
  // The handler can run without a new answer; comparing with the answer last shown avoids a
  // needless rebuild and a reset of the yearly amounts.
  if (ps.buildup_answer == ps.shown_buildup) return 1;
  ps.shown_buildup = ps.buildup_answer;
  if (ps.buildup_answer) {
    mark_principal_changed(1, 1, 0);
  } else {
    // Editing additions changes the total and its basis but not the amounts of each kind, so those
    // are made again from the total before its kind's fields return.
    if (property_type() == PROPERTY_SEVERAL) mix_from(totlist->principal, totlist->cost_basis);
    reset_buildup(false);
  }
  rebuild_kind_part(window);
  return 1;
}

// The stretch of years being edited: first is an index into the yearly arrays, last_year a
// calendar year as the user types it.
struct addition_run {
  int first = 0;
  std::int16_t last_year = 0;
  double amount = 0;
};
// Kept at file scope because the nested form's fields edit it in place and finish_addition_run
// receives no arguments.
addition_run run;

std::int16_t mark_all_changed(std::int16_t window, std::int16_t slot, input_event*) {
  if (take_change(window, slot)) mark_principal_changed(1, 1, 0);
  return 1;
}

std::int16_t finish_addition_run() {
  const int first = run.first;
  // Turns the calendar year into an index no earlier than the start of the run. With yr 2020,
  // first 2 and last_year 2025, indexes 2 through 5 receive the amount.
  const int last = std::clamp(run.last_year - bldlist->yr, first, MAX_YEARS - 1);
  for (int k = first; k <= last; ++k) bldlist->principal[k] = run.amount;
  // A run that reaches the last projection year also clears the entries after it. The total below
  // covers the whole array, so amounts left beyond the projection would otherwise be counted.
  if (run.last_year >= bldlist->endyr - 1)
    for (int k = last + 1; k < MAX_YEARS; ++k) bldlist->principal[k] = 0;
  refresh_buildup_rows();
  double total = 0;
  std::int16_t count = 0;
  // Each nonzero year gets its ordinal among the nonzero years. Amounts of 10,000, 0 and 5,000
  // give ordinals 0 and 1 for the first and third years, a count of 2 and a total of 15,000.
  for (int k = 0; k < MAX_YEARS; ++k)
    if (bldlist->principal[k] != 0) {
      total += bldlist->principal[k];
      bldlist->princ_pos[k] = count++;
    }
  totlist->principal = total;
  bldlist->count = count;
  // One nonzero year is still an ordinary single gift; from two on it is treated as a build-up.
  bldlist->complex_bldup = count >= 2 ? 1 : 0;
  if (bldlist->complex_bldup || totlist->new_principal) {
    // The fraction is held and the basis follows the new total: at 0.4, a total of 50,000 gives a
    // basis of 20,000.
    totlist->cost_basis = totlist->principal * totlist->cost_perc;
    ps.basis = totlist->cost_basis;
    if (ps.single_basis_position >= 0) {
      set_maximum(ps.window, ps.single_basis_position, totlist->principal);
      show_value(ps.window, ps.single_basis_position, ps.basis);
    }
  }
  return 1;
}

// --- comparison ---

void compare_turned_off() {
  // The first option's amount becomes the single amount. Its parts by kind are made again because
  // the comparison rows do not maintain them.
  if (property_type() == PROPERTY_SEVERAL) mix_from(new60list->principal[0], new60list->cost_basis[0]);
  totlist->principal = new60list->principal[0];
  totlist->cost_basis = new60list->cost_basis[0];
  totlist->cost_perc = new60list->basis_ratio[0];
}

void mark_options_differing_from_first() {
  const int compared = std::clamp<int>(new60list->num_amounts, 1, MAX_OPTIONS);
  for (int k = 1; k < optlist->num_options && k < MAX_OPTIONS; ++k) {
    // Options past the last compared amount use that last amount. With amounts of 100, 200 and 300
    // and five options, the fourth and fifth are tested as 300.
    const double amount = new60list->principal[std::min(k, compared - 1)];
    if (amount != new60list->principal[0]) mark_principal_changed(1, 0, k);
  }
}

std::int16_t on_compare_changed(std::int16_t window, std::int16_t, input_event*) {
  if (ps.compare_answer == ps.shown_compare) return 1;
  ps.shown_compare = ps.compare_answer;
  new60list->compare_amounts = ps.compare_answer;
  if (ps.compare_answer) {
    // The single amount becomes Option 1; the other rows show what their slots already hold. The
    // count is raised to at least two, since one amount is no comparison.
    new60list->principal[0] = totlist->principal;
    new60list->cost_basis[0] = totlist->cost_basis;
    new60list->basis_ratio[0] = totlist->cost_perc;
    new60list->num_amounts = static_cast<std::int16_t>(std::clamp<int>(new60list->num_amounts, 2, most_options()));
  } else {
    compare_turned_off();
  }
  // Must follow the updates above, because it reads both the first option's amount and the number
  // of amounts.
  mark_options_differing_from_first();
  principal_basis_window(window, 1);
  return 1;
}

std::int16_t on_compared_principal_left(std::int16_t window, std::int16_t slot, input_event*) {
  const int k = option_of_position(ps.principal_position, window, slot);
  if (k < 0 || !take_change(window, slot)) return 1;
  if (k < optlist->num_options) mark_principal_changed(1, 0, k);
  // The last row also stands for the options after it. With three amounts and five options, a
  // change in the third row marks the third, fourth and fifth options.
  if (k == new60list->num_amounts - 1)
    for (int j = k + 1; j < optlist->num_options && j < MAX_OPTIONS; ++j) mark_principal_changed(1, 0, j);
  const double principal = new60list->principal[k];
  set_maximum(window, ps.basis_position[k], principal);
  if (principal < ps.compared_basis[k]) {
    ps.compared_basis[k] = new60list->cost_basis[k] = principal;
    new60list->basis_ratio[k] = 1;
    show_value(window, ps.basis_position[k], principal);
  } else {
    new60list->basis_ratio[k] = fraction_of(ps.compared_basis[k], principal);
  }
  // totlist mirrors Option 1 while amounts are compared, so its principal, basis and fraction must
  // follow this row.
  if (k == 0) {
    totlist->principal = principal;
    totlist->cost_basis = new60list->cost_basis[0];
    totlist->cost_perc = new60list->basis_ratio[0];
  }
  focus_to(window, ps.basis_position[k]);
  return 1;
}

std::int16_t on_compared_basis_left(std::int16_t window, std::int16_t slot, input_event*) {
  const int k = option_of_position(ps.basis_position, window, slot);
  if (k < 0) return 1;
  if (take_change(window, slot)) {
    new60list->cost_basis[k] = ps.compared_basis[k];
    new60list->basis_ratio[k] = fraction_of(ps.compared_basis[k], new60list->principal[k]);
    if (k == 0) {
      totlist->cost_basis = new60list->cost_basis[0];
      totlist->cost_perc = new60list->basis_ratio[0];
    }
  }
  // Renewed after the basis and ratio are stored, and also when nothing changed, since a new
  // principal may have altered the gain.
  new60list->amount_word[k] = has_gain(new60list->principal[k], new60list->cost_basis[k], new60list->basis_ratio[k]);
  return 1;
}

// Relies on the position recorded by the latest build. After a rebuild without comparison rows it
// is -1, and the focus is left alone.
void focus_last_principal(std::int16_t window, input_event* event) {
  if (ps.last_principal_position >= 0) focus_field(window, ps.last_principal_position, event);
}

std::int16_t press_add_option(std::int16_t window, std::int16_t, input_event* event) {
  if (new60list->num_amounts >= most_options()) return 1;
  const int k = new60list->num_amounts;
  new60list->num_amounts = static_cast<std::int16_t>(k + 1);
  principal_basis_window(window, 1);
  focus_last_principal(window, event);
  return 1;
}

std::int16_t press_remove_option(std::int16_t window, std::int16_t, input_event* event) {
  const int n = new60list->num_amounts;
  // Once the last row goes, the options that used it take the amount of the row before. They are
  // marked only if that amount differs and an option in use reaches the removed row.
  if (n <= optlist->num_options && n >= 2 && new60list->principal[n - 1] != new60list->principal[n - 2])
    for (int k = n - 1; k < MAX_OPTIONS; ++k) mark_principal_changed(1, 0, k);
  if (n > 2) {
    new60list->num_amounts = static_cast<std::int16_t>(n - 1);
  } else {
    // Removing one of two rows ends the comparison. Setting the answer and the shown answer
    // together keeps on_compare_changed from handling the same switch a second time.
    new60list->compare_amounts = ps.compare_answer = ps.shown_compare = 0;
    compare_turned_off();
    window_record* w = window_at(window);
    // The comparison question is the first field principal_screen adds, so the first yes/no field
    // found is that question, and its display is brought in line with the new answer.
    for (std::int16_t p = 0; w != nullptr && p < w->field_count; ++p)
      if (field_record* f = field_at_position(window, p); f != nullptr && f->kind == FIELD_YES_NO) {
        set_yes_no_value(window, p, &ps.compare_answer);
        break;
      }
  }
  principal_basis_window(window, 1);
  focus_last_principal(window, event);
  return 1;
}

void add_compared_rows(std::int16_t window) {
  const std::int16_t top = layout_cursor;
  for (auto [text, column] : {std::pair{"Principal", principal_column}, {"Basis", basis_column}}) {
    // Both headings start from the same height; without resetting the cursor the second would be
    // placed under the first.
    layout_cursor_set(top);
    const char* lines[] = {text, nullptr};
    std::int16_t position = add_text_lines(window, lines, 0, 0, column);
    if (field_record* f = field_at_position(window, position)) f->right = f->saved_right = column + column_width;
  }
  const int count = std::clamp<int>(new60list->num_amounts, 2, most_options());
  // The clamped count is written back so that option_of_position and the button handlers work with
  // the number of rows built here.
  new60list->num_amounts = static_cast<std::int16_t>(count);
  for (int k = 0; k < count; ++k) {
    // Static storage keeps each row's prompt in existence after this function returns, while the
    // window is still in use.
    static char prompts[MAX_OPTIONS][24];
    std::snprintf(prompts[k], sizeof prompts[k], "Option %d:", k + 1);
    ps.compared_basis[k] = new60list->cost_basis[k];
    const std::int16_t row = layout_cursor;
    edit_width_override = static_cast<std::int16_t>(basis_column - 10);  // clear of the basis beside it
    ps.principal_position[k] =
        add_real_field(window, &new60list->principal[k], prompts[k], 0, most_amount, REAL_NO_MINIMUM, 0, nullptr,
                       on_compared_principal_left, 628, prompt_left, principal_column);
    const std::int16_t below = layout_cursor;
    layout_cursor_set(row);
    // This comes to 2 * 270 - 110 - 10 = 420, which is 150 past the basis column, just as 260 is
    // 150 past the principal column.
    edit_width_override = static_cast<std::int16_t>(2 * basis_column - principal_column - 10);
    ps.basis_position[k] =
        add_real_field(window, &ps.compared_basis[k], "", 0, new60list->principal[k], REAL_PERCENT_OF_MAXIMUM, 0,
                       nullptr, on_compared_basis_left, 629, prompt_left, basis_column);
    // The two fields share a row, so the next row starts below the lower end of either.
    layout_cursor_set(std::max(below, layout_cursor));
  }
  ps.last_principal_position = ps.principal_position[count - 1];
}

void add_buttons(std::int16_t window) {
  if (new60list->compare_amounts) {
    static const button_record bar[] = {{nullptr, nullptr, nullptr, 1, 340, -1, 1, "&Done"},
                                        {nullptr, nullptr, press_add_option, 1, 626, -1, 1, "&Add Option"},
                                        {nullptr, nullptr, press_remove_option, 1, 626, -1, 1, "&Remove Option"}};
    std::int16_t numbers[3] = {-1, -1, -1};
    add_button_bar(window, nullptr, numbers, bar, 3, 0);
    if (new60list->num_amounts >= most_options()) enable_field(window, numbers[1], 1);
  } else {
    static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 340, -1, 1, "&Done"}};
    add_button_bar(window, nullptr, nullptr, done, 1, 0);
  }
}

// A build-up gift gets the list of years, whose rows open edit_principal_additions; other gifts
// get the list of property types. The slot is cleared first so that refresh_buildup_rows does
// nothing while there is no year list.
void build_kind_part(std::int16_t window, std::int16_t) {
  ps.buildup_slot = -1;
  if (ps.buildup_answer) {
    ps.buildup_texts.clear();
    for (int k = 0; k <= last_year_index(); ++k) ps.buildup_texts.push_back(buildup_item(k));
    ps.buildup_items.clear();
    // The pointers are taken after all the strings have been added, because a growing vector moves
    // its strings and would leave earlier pointers dangling.
    for (auto& text : ps.buildup_texts) ps.buildup_items.push_back(text.data());
    ps.buildup_items.push_back(nullptr);
    ps.buildup_selection = 0;
    const std::int16_t position =
        add_list_field_custom(window, &ps.buildup_selection, nullptr, "Build-up additions:", ps.buildup_items.data(), 0,
                              buildup_rows, 0, nullptr, nullptr, edit_principal_additions, 229, prompt_left,
                              field_left);
    ps.buildup_slot = slot_of(window, position);
  } else {
    // The list works on a copy of the kind, so the case keeps the old kind until
    // on_property_type_chosen has moved the amounts.
    ps.type_row = property_type();
    add_list_field(window, &ps.type_row, nullptr, "Property type:", property_items, nullptr, nullptr,
                   on_property_type_chosen, 683, prompt_left, prompt_left + 100);
  }
  // Marked after the list has been added, so rebuild_amount_part replaces the fields under it but
  // not the list.
  mark_form_fields(window, &ps.amount_count, &ps.amount_cursor, 0);
  build_amount_part(window, 0);
}

void build_amount_part(std::int16_t window, std::int16_t) {
  // The earlier fields are gone at this point; handlers test these positions to learn which basis
  // fields exist.
  ps.single_basis_position = ps.lt_basis_position = ps.st_basis_position = -1;
  const std::int16_t type = property_type();
  const bool several = !ps.buildup_answer && type == PROPERTY_SEVERAL;
  // A build-up gift has no principal field here, because its total comes from the yearly amounts.
  if (!ps.buildup_answer && type != PROPERTY_SEVERAL) {
    const char* prompt = projection()            ? "Original principal:"
                         : type == PROPERTY_CASH ? "Amount of cash transferred ($)"
                                                 : "Value of property transferred ($):";
    add_real_field(window, &totlist->principal, prompt, 0, most_amount, REAL_NO_MINIMUM, 0, nullptr, on_principal_left,
                   projection() ? 58 : 4, prompt_left, field_left);
  }
  if (several) {
    layout_cursor_add(2 * 6);
    const char* lt[] = {"Long term gain property:", nullptr};
    add_text_lines(window, lt, 0, 0, prompt_left);
    add_real_field(window, &new63list->ltg_value, "  Value of property transferred ($):", 0, most_amount, 0, 0, nullptr,
                   on_long_term_value_left, 777, prompt_left, field_left);
    ps.lt_basis_position =
        add_real_field(window, &new63list->ltg_basis, "  Cost basis (enter % sign for percentage):", 0,
                       new63list->ltg_value, REAL_PERCENT_OF_MAXIMUM, 0, nullptr, on_part_basis_left, 778, prompt_left,
                       field_left);
    const char* st[] = {"Short term gain property:", nullptr};
    add_text_lines(window, st, 0, 0, prompt_left);
    add_real_field(window, &new63list->stg_value, "  Value of property transferred ($):", 0, most_amount, 0, 0, nullptr,
                   on_short_term_value_left, 779, prompt_left, field_left);
    ps.st_basis_position =
        add_real_field(window, &new63list->stg_basis, "  Cost basis (enter % sign for percentage):", 0,
                       new63list->stg_value, REAL_PERCENT_OF_MAXIMUM, 0, nullptr, on_part_basis_left, 780, prompt_left,
                       field_left);
    const char* cash[] = {"Cash:", nullptr};
    add_text_lines(window, cash, 0, 0, prompt_left);
    add_real_field(window, &new63list->cash_amount, "  Amount of cash transferred ($)", 0, most_amount, 0, 0, nullptr,
                   on_cash_left, 776, prompt_left, field_left);
  }
  // A build-up asks for one overall basis whatever kind is stored. Otherwise the question depends
  // on the kind, and a gift of several kinds asks within its parts.
  const bool asks_basis =
      ps.buildup_answer || type == PROPERTY_LONG_TERM || type == PROPERTY_SHORT_TERM || type == PROPERTY_ORDINARY;
  if (asks_basis) {
    ps.basis = totlist->cost_basis;
    ps.single_basis_position = add_real_field(window, &ps.basis, "Cost basis (enter % sign for percentage):", 0,
                                              totlist->principal, REAL_PERCENT_OF_MAXIMUM, 0, nullptr, on_basis_left,
                                              projection() ? 30 : 14, prompt_left, field_left);
  } else if (!several) {
    // Reached for cash and loss property: with no basis field to correct it, the basis must equal
    // the principal.
    totlist->cost_basis = totlist->principal;
    totlist->cost_perc = 1;
  }
  add_buttons(window);
}

}  // namespace

// Builds everything below the comparison question. With rebuild set it first goes back to the mark
// that principal_screen made and lays the window out at the end; on the first build the caller
// does the layout.
void principal_basis_window(std::int16_t window, std::int16_t rebuild) {
  if (rebuild) mark_form_fields(window, &ps.compared_count, &ps.compared_cursor, 1);
  ps.noted_type = property_type();
  ps.last_principal_position = -1;
  if (new60list->compare_amounts) {
    add_compared_rows(window);
    add_buttons(window);
  } else {
    // Elsewhere the question is not asked and buildup_answer stays 0, so build_kind_part shows the
    // property types.
    if (projection())
      add_yes_no_field(window, &ps.buildup_answer, "Is this a build-up gift?", nullptr, nullptr, nullptr,
                       on_buildup_changed, 228, prompt_left, field_left);
    mark_form_fields(window, &ps.kind_count, &ps.kind_cursor, 0);
    build_kind_part(window, 0);
  }
  if (rebuild) finish_window_layout(window);
}

std::int16_t edit_principal_additions(std::int16_t window, std::int16_t slot, std::int16_t s) {
  const int end = last_year_index();
  if (s < 0 || s > end) return 1;
  // Finds the first later year with a different amount, so a run of equal years is offered for
  // editing as one. With yr 2020 and equal amounts at indexes 2 through 5, row 2 gives t = 6 and
  // last_year 2025. The minimum taken below keeps the year inside the projection.
  int t = s + 1;
  while (t <= bldlist->endyr - bldlist->yr && t < MAX_YEARS && bldlist->principal[t] == bldlist->principal[s]) ++t;
  run.first = s;
  run.last_year = static_cast<std::int16_t>(std::min<int>(t + bldlist->yr - 1, bldlist->endyr - 1));
  run.amount = bldlist->principal[s];
  std::int16_t nested = open_input_window("Principal Additions", 2, 2);
  if (nested < 0) return 1;
  char ends[40];
  std::snprintf(ends, sizeof ends, "Projection Ends %d", bldlist->endyr);
  const char* ends_lines[] = {ends, nullptr};
  add_text_lines(nested, ends_lines, 0, 0, prompt_left);
  char from[80];
  std::snprintf(from, sizeof from, "Principal addition made from %d through:", bldlist->yr + s);
  add_integer_field(nested, &run.last_year, from, static_cast<std::int16_t>(bldlist->yr + s),
                    static_cast<std::int16_t>(bldlist->endyr - 1), nullptr, mark_all_changed, 226, prompt_left,
                    field_left);
  add_real_field(nested, &run.amount, "Principal addition:", 0, most_amount,
                 static_cast<std::int16_t>(s == 0 ? REAL_NO_MINIMUM : 0), 0, nullptr, mark_all_changed, 227,
                 prompt_left, field_left);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, 0, -1, 1, "&Done"}};
  add_button_bar(nested, nullptr, nullptr, done, 1, 0);
  finish_window_layout(nested);
  run_form(nested, finish_addition_run, 0, 1, 1);
  if (bldlist->principal[0] == 0) {
    report_message("First year of build-up cannot be zero.", MSG_ERROR);
    reset_list_selection(window, slot);
    return 1;
  }
  // Selects the last year of the edited run, so the user can go on with the year after it. A run
  // through 2025 from yr 2020 selects row 5.
  const auto chosen = static_cast<std::int16_t>(std::clamp(run.last_year - bldlist->yr, 0, end));
  store_list_selection(window, slot, chosen);
  select_list_item(window, slot, chosen);
  return 1;
}

// Returns 0 in one case, a gift of several kinds with no amount entered; otherwise it returns 1
// after the records agree with one another.
std::int16_t finish_principal_screen() {
  new60list_record& a = *new60list;
  if (a.compare_amounts) {
    if (bldlist->complex_bldup) reset_buildup(false);
    ps.buildup_answer = ps.shown_buildup = 0;
    totlist->principal = a.principal[0];
    totlist->cost_basis = a.cost_basis[0];
    totlist->cost_perc = a.basis_ratio[0];
    const int compared = std::clamp<int>(a.num_amounts, 1, MAX_OPTIONS);
    // The case flag is set if at least one compared amount has a gain, although principal and
    // basis come from Option 1.
    totlist->cgflag = 0;
    for (int k = 0; k < compared; ++k) {
      a.amount_word[k] = has_gain(a.principal[k], a.cost_basis[k], a.basis_ratio[k]);
      if (a.amount_word[k]) totlist->cgflag = 1;
      // Compared amounts have no property type list, so the kind follows from the gain: 100,000 at
      // basis 100,000 is stored as cash, 200,000 at basis 50,000 as long-term property.
      new62list->property_type[k] = a.amount_word[k] ? PROPERTY_LONG_TERM : PROPERTY_CASH;
    }
    // Slots past the compared rows repeat the last one. With three amounts, the slots from index 3
    // on copy index 2.
    for (int k = compared; k < MAX_OPTIONS; ++k) {
      a.principal[k] = a.principal[compared - 1];
      a.cost_basis[k] = a.cost_basis[compared - 1];
      a.basis_ratio[k] = a.basis_ratio[compared - 1];
      a.amount_word[k] = a.amount_word[compared - 1];
      new62list->property_type[k] = new62list->property_type[compared - 1];
    }
  } else {
    a.num_amounts = 2;
    // The flag must be current before the next step, which derives a build-up gift's kind from it
    // because no type was asked.
    recompute_case_gain();
    if (bldlist->complex_bldup) property_type() = totlist->cgflag ? PROPERTY_LONG_TERM : PROPERTY_CASH;
    if (property_type() == PROPERTY_SEVERAL) {
      const new63list_record& m = *new63list;
      // With two or three nonzero parts the kind stays as it is. A single nonzero part is the
      // whole principal already, so just the stored kind changes and the user is told.
      const bool cash = m.cash_amount != 0, lt = m.ltg_value != 0, st = m.stg_value != 0;
      if (!cash && !lt && !st) {
        report_message("You must enter a nonzero amount transferred for long term gain property, short term gain "
                       "property, and/or cash.",
                       MSG_ERROR);
        return 0;
      }
      if (st && !cash && !lt) {
        report_message("Switching from \"Multiple property types\" to \"Short term gain property\" because you only "
                       "entered amounts for that property type.",
                       MSG_WARNING);
        property_type() = PROPERTY_SHORT_TERM;
      } else if (cash && !lt && !st) {
        report_message("Switching from \"Multiple property types\" to \"Cash\" because you only entered a cash amount.",
                       MSG_WARNING);
        property_type() = PROPERTY_CASH;
      } else if (lt && !cash && !st) {
        report_message("Switching from \"Multiple property types\" to \"Long term gain property\" because you only "
                       "entered amounts for that property type.",
                       MSG_WARNING);
        property_type() = PROPERTY_LONG_TERM;
      }
    }
    // The single amount is copied to every option slot, so each option carries the same principal,
    // basis, gain and kind.
    for (int k = 0; k < MAX_OPTIONS; ++k) {
      a.principal[k] = totlist->principal;
      a.cost_basis[k] = totlist->cost_basis;
      a.basis_ratio[k] = totlist->cost_perc;
      a.amount_word[k] = totlist->cgflag;
      new62list->property_type[k] = property_type();
    }
  }
  if (projection()) {
    if (totlist->estate_flag || bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD)
      check_estate_assets(MSG_ERROR);
    if (bldlist->complex_bldup || bldlist->used_as == 1) check_buildup_additions(MSG_ERROR);
    if (!totlist->estate_flag && bldlist->plan_type == PLAN_SELL_AND_GIVE) check_principal_to_sell(MSG_ERROR);
  }
  warn_options_unavailable_by_age(MSG_WARNING);
  // Compared after the slots and kinds have been settled above, since of_case reads them. Opening
  // and closing without an edit should leave the snapshot equal.
  if (!(property_given::of_case() == ps.opened)) mark_property_changed();
  refresh_principal_inputs();
  return 1;
}

void principal_screen() {
  // Starts from fresh state so that no position or mark of an earlier window is taken for a
  // current one.
  ps = principal_screen_state{};
  mark_principal_changed(0, 1, 0);
  // Taken before the code below adjusts the case, because finish_principal_screen measures changes
  // against it.
  ps.opened = property_given::of_case();
  std::int16_t window = open_input_window(nullptr, projection() ? 4 : 2, 1);
  if (window < 0) return;
  ps.window = window;
  new60list_record& a = *new60list;
  // The projection program allows fewer amounts than the record holds. The extra rows are dropped
  // and the later slots repeat the last amount kept.
  if (projection() && a.compare_amounts && a.num_amounts > MAX_PLANS) {
    a.num_amounts = MAX_PLANS;
    for (int k = MAX_PLANS; k < MAX_OPTIONS; ++k) {
      a.principal[k] = a.principal[MAX_PLANS - 1];
      a.cost_basis[k] = a.cost_basis[MAX_PLANS - 1];
      a.basis_ratio[k] = a.basis_ratio[MAX_PLANS - 1];
      a.amount_word[k] = a.amount_word[MAX_PLANS - 1];
      new62list->property_type[k] = new62list->property_type[MAX_PLANS - 1];
    }
  }
  ps.buildup_answer = ps.shown_buildup = projection() ? bldlist->complex_bldup : 0;
  ps.compare_answer = ps.shown_compare = a.compare_amounts;
  add_yes_no_field(window, &ps.compare_answer, "Compare different principal amounts?", nullptr, nullptr, nullptr,
                   on_compare_changed, 627, prompt_left, field_left);
  // The mark is set directly after the comparison question, so a later rebuild keeps that question
  // and replaces the rest.
  mark_form_fields(window, &ps.compared_count, &ps.compared_cursor, 0);
  principal_basis_window(window, 0);
  finish_window_layout(window);
  run_form(window, finish_principal_screen, 0, 1, 1);
  // Released only after the form has ended, because the year list points into these strings while
  // it is shown.
  ps.buildup_texts.clear();
  ps.buildup_items.clear();
  ps.window = -1;
}
