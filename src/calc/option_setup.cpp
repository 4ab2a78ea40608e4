/*
 * Sets up the gift options of a case: names them, refuses those the program, plan, term or ages do
 * not allow, and brings the settings of the accepted ones into line. normalize_gift_options walks
 * the slots and calls set_up_gift_option, which stores the names, lets option_set_up choose a
 * routine by the option's letter, and then clears leftover build-up entries. A routine's 0 makes
 * normalize_gift_options ask for the option's deletion. The routines work on shared global records
 * such as optlist, totlist, agelist and bldlist, which must be filled beforehand. Pooled-fund
 * names live in fund_names, so move_option_work must be called when an option changes slot.
 */
#include "calc/option_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/factors.h"
#include "calc/payout_solver.h"
#include "calc/gift_options.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "case/option_slots.h"
#include "config/config.h"
#include "shell/messages.h"
#include "shell/numbers.h"

// Built on the first call and handed out by reference, so other code can install its callbacks
// here. A hook may stay empty: the callers in this code test it before calling.
OptionSetupHooks& option_setup_hooks() {
  static OptionSetupHooks hooks;
  return hooks;
}

namespace {

constexpr const char* first_program_name = "Deductions and Benefits";

// Names of a pooled fund or of the organization, copied per slot so that an
// edit of the configuration's lists leaves no dangling name.
struct slot_names {
  // The sizes include the closing zero, so code holds at most 11 characters; copy_text cuts longer
  // names.
  char code[12];
  char part1[26];
  char part2[26];
  char long_name[61];
  char key[12];  // the fund's gift-administration key
};
// Indexed by option slot. A bequest borrows part2 for the organization's name. optlist and
// option_work hold addresses into these records, so a record must keep its contents as long as its
// option uses the slot.
slot_names fund_names[MAX_OPTIONS];

// The extra text of an organization pooled fund: its key; empty for other
// options.
void set_pif_text(int slot, const char* text) {
  // Stores the address, not the text, so the string must outlive the option's stay in the slot.
  // Without a work record there is nothing to set.
  if (option_work != nullptr) option_work->pif_text[slot] = text;
}

// Keeps the addresses of the texts. Callers pass literals, the slot's name_buf or its fund_names
// record, never a local buffer, which would leave optlist pointing at dead storage.
void store_option_names(int slot, const char* part1, const char* part2, const char* code, const char* long_name,
                        const char* rate_kind) {
  optlist->short_name1[slot] = part1;
  optlist->short_name2[slot] = part2;
  optlist->code[slot] = code;
  optlist->long_name[slot] = long_name;
  optlist->rate_kind[slot] = rate_kind;
}

// Returns the first fund with the letter, or null when none has it.
const pifentry_t* fund_of_letter(char letter) {
  // The configured count and the real list length both bound the search. A negative count is
  // raised to 0 first, because as an unsigned size it would become huge and lift the bound.
  std::size_t count = std::min<std::size_t>(pifentry.size(), std::max<int>(config_header->num_pooled_funds, 0));
  for (std::size_t k = 0; k < count; ++k)
    if (pifentry[k].letter == letter) return &pifentry[k];
  return nullptr;
}

template <std::size_t N, std::size_t M>
void copy_text(char (&to)[N], const char (&from)[M]) {
  // strnlen stops at the end of the source array, so a source that fills its array without a
  // closing zero is not read past its end.
  std::size_t n = strnlen(from, M);
  n = std::min(n, N - 1);
  std::memcpy(to, from, n);
  to[n] = 0;
}

void warn(const std::string& text) { report_message(text, OPTION_WARNING_FLAGS); }

// Later principal additions matter to the age checks just in this case; otherwise the deferred
// check counts no added years and the last-addition check passes.
bool build_up_in_projection() { return totlist->prog_num == PROGRAM_LIFE_INCOME && bldlist->complex_bldup; }

// Answers 1 when the age is acceptable and 0 when not. The number counts from 0 here and is raised
// by 1 in the message; report chooses whether a failure is shown or just returned.
std::int16_t last_addition_age_ok(const agelist_record* ages, const bldlist_record* build, int number, const char* name,
                                  std::int16_t report) {
  int lives = lives_in_case(ages);
  if (lives == 0 || !build_up_in_projection()) return 1;
  // The youngest life decides, so the check fails once even that life has reached the table's
  // limit at the last addition. For lives of 60 and 70 with the last addition at index 5, the age
  // tested is 65.
  int youngest = *std::min_element(ages->ages, ages->ages + lives);
  if (youngest + last_addition_index(build) < IRS_TABLE_LAST_AGE) return 1;
  if (report) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Option number %d, %s, age%s for last principal addition would not be less "
                  "than maximum age of %d under the IRS tables.",
                  number + 1, name, lives > 1 ? "s" : "", IRS_TABLE_LAST_AGE);
    report_message(text, MSG_WARNING);
  }
  return 0;
}

// Unlike the last-addition check, this one applies without a build-up too and fails as soon as the
// oldest life reaches the limit.
std::int16_t deferred_age_ok(const agelist_record* ages, const bldlist_record* build, int number, std::int16_t report) {
  int lives = lives_in_case(ages);
  if (lives == 0) return 1;
  int oldest = *std::max_element(ages->ages, ages->ages + lives);
  int added = build_up_in_projection() ? last_addition_index(build) : 0;
  // The extra 1 puts the deferred start at least a year after the last addition. For lives of 60
  // and 70 with the last addition at index 5, 70 + 5 + 1 = 76 is tested; without a build-up it is
  // 71.
  if (oldest + added + 1 < IRS_TABLE_LAST_AGE) return 1;
  if (report) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Option number %d, %s, deferred age would not be less than maximum age of %d "
                  "under the IRS tables.",
                  number + 1, "Deferred Gift Annuity", IRS_TABLE_LAST_AGE);
    report_message(text, MSG_WARNING);
  }
  return 0;
}

const char* annuity_check_name(char letter) {
  switch (letter) {
    case 'c': return "Commuted Payment Gift Annuity";
    case 'd':
    case 'e': return "Deferred Gift Annuity";
    case 'f': return "Flexible Gift Annuity";
    default: return "Charitable Gift Annuity";
  }
}

// Gift annuities are for one or two lives and no term.
bool lives_check(int slot, int number) {
  // The number goes unchanged into the message, so it must already count from 1, unlike in the age
  // and term checks.
  const char* name = annuity_check_name(optlist->optchar[slot]);
  char text[160];
  if (agelist->fixed_term) {
    std::snprintf(text, sizeof text, "fixed term %s", name);
    report_option_not_allowed(text, number);
    return false;
  }
  if (agelist->num_lives > 2) {
    std::snprintf(text, sizeof text, "%s, more than %d lives", name, 2);
    report_option_not_allowed(text, number);
    return false;
  }
  return true;
}

// Returns true when the option must be refused, the reverse of the neighbouring checks. A term of
// exactly 20 years passes and 20.5 does not; the message prints as many decimals as the term
// needs, up to 4.
bool term_over_twenty(int number, int slot) {
  if (!agelist->fixed_term || agelist->term_length <= 20) return false;
  char text[256];
  std::snprintf(text, sizeof text, "Option number %d, %s not allowed for %.*f year fixed term.", number + 1,
                optlist->long_name[slot].address, decimals_needed(agelist->term_length, 4), agelist->term_length);
  warn(text);
  return true;
}

// Outside the deductions program, holds an annuity trust's payout between 5 and 50 percent. With
// enforce the change is reported, with quiet alone it is made silently, and with neither the rate
// stays as entered.
void payout_limits(int slot, int number, std::int16_t enforce, std::int16_t quiet) {
  if (totlist->prog_num == PROGRAM_DEDUCTIONS || (!enforce && !quiet)) return;
  // A reference, so the assignments below change the option itself: an entry of 3 becomes 5, one
  // of 60 becomes 50, and 5 and 50 themselves stay.
  double& rate = optlist->interest[slot];
  const char* pattern = nullptr;
  if (rate < 5) {
    rate = 5;
    pattern = "Option number %d, %s: the annuity has been set to 5%% as the feature to compute "
              "less than 5%% is supported only in %s.";
  } else if (rate > 50) {
    rate = 50;
    pattern = "Option number %d, %s: the annuity has been set to 50%% as the feature to compute "
              "greater than 50%% is supported only in %s.";
  }
  if (!pattern) return;
  // A changed rate must reach eff_rate as well, and dollar_flag is cleared with it, so that these
  // fields do not go on describing the replaced entry.
  optlist->eff_rate[slot] = rate;
  optlist->dollar_flag[slot] = 0;
  if (enforce) {
    char text[300];
    std::snprintf(text, sizeof text, pattern, number + 1, optlist->long_name[slot].address, first_program_name);
    warn(text);
  }
}

// Resets settings that the simpler kinds of option do not use, so that values left by an earlier
// kind in the slot do not carry over. Anything a kind wants to keep must be saved before the call
// or set after it.
void clear_common(int slot) {
  optlist->notes[slot] = 0;
  optlist->freq_name[slot] = "";
  optlist->old_reduction[slot] = 0;
  optlist->cost_flag[slot] = 0;
  optlist->grantor_flag[slot] = 0;
  new60list->target_solve[slot] = 0;
  new62list->target_lead[slot] = 0;
  optlist->unit_type[slot] = 0;
  new62list->compute_netincome[slot] = 0;
}

// Records the principal and the share of it that depreciates. With principal 400, depreciable
// value 300 and salvage value 60 the share is (300 - 60) / 400 = 0.6. A depreciable value or
// principal of zero or less gives 0 and avoids the division.
void rle_fraction(int slot) {
  double principal = new60list->principal[slot];
  optlist->initial_principal[slot] = principal;
  double depreciable = optlist->depreciable_value[slot];
  optlist->depreciable_frac[slot] =
      depreciable > 0 && principal > 0 ? (depreciable - optlist->salvage_value[slot]) / principal : 0;
}

// Derives the discount factor from adj_rate, which must therefore be final before the call. The
// rate is a fraction: 0.25 gives 1 / 1.25 = 0.8.
void pooled_fund_inputs(int slot) {
  optlist->period_add[slot] = optlist->first_period[slot] = optlist->freq_adjust[slot] = 0;
  optlist->orig_adj_rate[slot] = optlist->adj_rate[slot];
  optlist->disc_factor[slot] = 1 / (1 + optlist->adj_rate[slot]);
}

// Writes the ages into the slot's name_buf, to which the short name points. The limit of 20 just
// fits two three-digit ages: "Deferred to 100 101" is 19 characters plus the closing zero.
void deferred_name(int slot, const char* pattern_one, const char* pattern_two) {
  char* buffer = optlist->name_buf[slot];
  if (agelist->num_lives >= 2)
    std::snprintf(buffer, 20, pattern_two, optlist->ages_deferred[slot][0], optlist->ages_deferred[slot][1]);
  else
    std::snprintf(buffer, 20, pattern_one, optlist->ages_deferred[slot][0]);
}

// The shared set-up of the gift annuities.
bool annuity_block(int slot, bool deferred, std::int16_t enforce, std::int16_t quiet) {
  optlist->any_annuity = 1;
  optlist->notes[slot] = 1;
  optlist->cost_flag[slot] = 0;
  optlist->grantor_flag[slot] = 0;
  new60list->target_solve[slot] = 0;
  new62list->target_lead[slot] = 0;
  optlist->unit_type[slot] = 0;
  new62list->compute_netincome[slot] = 0;
  // This call and the hooks below take just the slot and flags and work on the shared records, so
  // the resets above come first.
  set_annuity_payment_factors(optlist, deferred ? 1 : 0, slot);
  if (deferred && enforce) {
    // Asked just when a deferred annuity is set up with enforce. A false answer refuses the
    // option, although the settings above have already been changed; without a hook the set-up
    // goes on.
    auto& refresh = option_setup_hooks().refresh_option_annuity_rate;
    if (refresh && !refresh(slot, 1)) return false;
  }
  std::int16_t& relation = optlist->prop_type[slot];
  // A relation from 2 to 4 does not stand with one life, nor 5 with two, so the value held in
  // totlist for that number of lives takes its place.
  if (agelist->num_lives == 1 && relation >= 2 && relation <= 4) relation = totlist->hold_rat1;
  if (agelist->num_lives == 2 && relation == 5) relation = totlist->hold_rat2;
  if (option_setup_hooks().set_first_period_days) option_setup_hooks().set_first_period_days(slot);
  // The reduction survives in the deductions program when principal and cost basis differ. If
  // neither enforce nor quiet is given it is left alone.
  if ((enforce || quiet) &&
      (new60list->principal[slot] == new60list->cost_basis[slot] || totlist->prog_num != PROGRAM_DEDUCTIONS))
    optlist->old_reduction[slot] = 0;
  return true;
}

// Without enforce the ages are not tested at all. The deferred check runs first, and its failure
// skips the second, so at most one warning appears.
bool age_checks(int number, std::int16_t enforce, const char* name) {
  if (!enforce) return true;
  return deferred_age_ok(agelist, bldlist, number, 1) && last_addition_age_ok(agelist, bldlist, number, name, 1);
}

}  // namespace

// Finds the last year, counted from 0 at the first, with a nonzero principal. Additions at indexes
// 0 and 3 of a five-year build-up give 3. No additions at all also gives 0, the same as a single
// one in the first year.
int last_addition_index(const bldlist_record* build) {
  int last = 0;
  // An end year before the start year still leaves index 0 to look at, and a long span stops at
  // the end of the principal array.
  int years = std::clamp<int>(build->endyr - build->yr, 0, MAX_YEARS - 1);
  for (int k = 0; k <= years; ++k)
    if (build->principal[k] != 0) last = k;
  return last;
}

// The number is printed as given, so callers pass the position counted from 1. The line is cut at
// 299 characters.
void report_option_not_allowed(const char* text, int number) {
  char line[300];
  std::snprintf(line, sizeof line, "Option number %d, %s not allowed.", number, text);
  warn(line);
}

// Must run before option_set_up is built, which takes long_name from here for its messages. For
// pooled funds it also fills the fund_names record from which named_fund later takes the key.
void set_option_type_names(int slot) {
  char letter = optlist->optchar[slot];
  bool grantor = optlist->grantor_flag[slot] != 0;
  const char* buffer = optlist->name_buf[slot];
  switch (letter) {
    case 'a':
      store_option_names(slot, "Charitable", "Annuity Trust", "CRAT", "Charitable Remainder Annuity Trust", "(fixed)");
      return;
    case 'u': {
      static const char* const parts[5][3] = {{"Charitable", "CRUT", "Charitable Remainder Unitrust"},
                                              {"Net Income", "NCRUT", "Charitable Net Income Unitrust"},
                                              {"Makeup", "NMCRUT", "Charitable Makeup Unitrust"},
                                              {"Flip", "FCRUT", "Charitable Flip Unitrust"},
                                              {"Flip Makeup", "FMCRUT", "Charitable Flip Makeup Unitrust"}};
      // The clamp keeps an unexpected type inside the table: -1 is named as type 0 and 7 as type
      // 4. Type 3 gives "Flip", "Unitrust" and the code FCRUT.
      int kind = std::clamp<int>(optlist->unit_type[slot], 0, 4);
      store_option_names(slot, parts[kind][0], "Unitrust", parts[kind][1], parts[kind][2], "(variable)");
      return;
    }
    case 'c':
      // The buffer is passed by address and may still hold old text; deferred_name fills it later
      // in the set-up, once the option has passed its checks.
      store_option_names(slot, "Gift Annuity", buffer, "CPGA", "Commuted Payment Gift Annuity", "(fixed)");
      return;
    case 'd': store_option_names(slot, "Gift Annuity", buffer, "DGA", "Deferred Gift Annuity", "(fixed)"); return;
    case 'e':
      store_option_names(slot, "RLE + Gift Annuity", buffer, "RLE+DGA", "Retained Life Estate + Deferred Gift Annuity",
                         "(fixed)");
      return;
    case 'f': store_option_names(slot, "Flexible", "Gift Annuity", "FGA", "Flexible Gift Annuity", "(fixed)"); return;
    case 'g':
      store_option_names(slot, "Charitable", "Gift Annuity", "GA", "Charitable Gift Annuity", "(fixed)");
      return;
    case 'h':
      store_option_names(slot, "RLE +", "Gift Annuity", "RLE+GA", "Retained Life Estate + Gift Annuity", "(fixed)");
      return;
    case 'l':
      if (grantor)
        store_option_names(slot, "Grantor Lead", "Annuity Trust", "GLAT", "Charitable Lead Annuity Trust", "(fixed)");
      else
        store_option_names(slot, "Non-Grantor Lead", "Annuity Trust", "CLAT", "Charitable Lead Annuity Trust",
                           "(fixed)");
      return;
    case 't':
      if (grantor)
        store_option_names(slot, "Grantor Lead", "Unitrust", "GLUT", "Charitable Lead Unitrust", "(variable)");
      else
        store_option_names(slot, "Non-Grantor", "Lead Unitrust", "CLUT", "Charitable Lead Unitrust", "(variable)");
      return;
    case 'p': store_option_names(slot, "Pooled", "Income Fund", "PIF", "Pooled Income Fund", "(variable)"); return;
    case 'b':
      if (new70list->num_installments[slot] < 2)
        store_option_names(slot, "Bargain", "Sale", "BSALE", "Bargain Sale", "");
      else
        store_option_names(slot, "Installment", "Bargain Sale", "IBSALE", "Installment Bargain Sale", "");
      return;
    case 'r': store_option_names(slot, "Retained", "Life Estate", "RLE", "Retained Life Estate", ""); return;
    case 'o': store_option_names(slot, "Outright", "Gift", "OUTR", "Outright Gift", ""); return;
    case 'q': {
      slot_names& names = fund_names[slot];
      // Emptied first, so an index outside the organization list leaves no name of an earlier
      // option behind.
      names.part2[0] = 0;
      int org = totlist->head_save;
      if (org >= 0 && static_cast<std::size_t>(org) < configuration.charity_rec.size())
        copy_text(names.part2, configuration.charity_rec[org].short_name);
      store_option_names(slot, "Bequest to", names.part2, "BEQ", "Bequest to Charity", "");
      return;
    }
    case 'k': store_option_names(slot, "Kept", "Intact", "KI", "Kept Intact", "(variable)"); return;
    case 's': store_option_names(slot, "Sold and", "Reinvested", "S&R", "Sold and Reinvested", "(variable)"); return;
    default: {
      // An organization pooled fund: its letter is kept in anschar once the
      // option has been accepted as 'x'.
      char fund_letter = letter == 'x' ? optlist->anschar[slot] : letter;
      slot_names& names = fund_names[slot];
      // The whole record is cleared first, so a letter without a fund leaves empty names and just
      // the made-up code, such as "m PIF".
      names = slot_names{};
      if (const pifentry_t* fund = fund_of_letter(fund_letter)) {
        copy_text(names.code, fund->short_name);
        copy_text(names.part1, fund->name_1);
        copy_text(names.part2, fund->name_2);
        copy_text(names.long_name, fund->display_name);
        copy_text(names.key, fund->fund_key);
      } else {
        std::snprintf(names.code, sizeof names.code, "%c PIF", fund_letter);
      }
      store_option_names(slot, names.part1, names.part2, names.code, names.long_name, "(variable)");
      return;
    }
  }
}

std::int16_t check_last_addition_age(const agelist_record* ages, const bldlist_record* build, int number,
                                     std::int16_t report) {
  return last_addition_age_ok(ages, build, number, "", report);
}

std::int16_t check_deferred_age_limit(const agelist_record* ages, const bldlist_record* build, int number,
                                      std::int16_t report) {
  return deferred_age_ok(ages, build, number, report);
}

// Runs the check silently for the case as a whole, since its own message speaks of one option, and
// then reports with the flags the caller chose.
void warn_options_unavailable_by_age(unsigned flags) {
  if (last_addition_age_ok(agelist, bldlist, 0, "", 0)) return;
  char text[256];
  std::snprintf(text, sizeof text,
                "No charitable gift options will be available because age%s for last principal "
                "addition will not be less than maximum age of %d under the IRS tables.",
                agelist->num_lives > 1 ? "s" : "", IRS_TABLE_LAST_AGE);
  report_message(text, flags);
}

std::int16_t any_insure_or_reinvest() {
  if (bldlist->reinvest_flag) return 1;
  // The count is raised to at least 1, so the first slot's insurance flag is looked at even when
  // the case has no options yet.
  int count = std::clamp<int>(optlist->num_options, 1, MAX_PLANS);
  for (int k = 0; k < count; ++k)
    if (bldlist->insure_flag[k]) return 1;
  return 0;
}

// Sets the flag but never clears it, so a caller can run it over several slots and learn whether
// one of them matched; the flag must start at 0.
void mark_term_option(std::int16_t* flag, const optlist_record* options, int slot) {
  if (letter_in(options->optchar[slot], lives_or_term_letters)) *flag = 1;
}

namespace {
// One option being set up: the case's program and plan, and the checks and
// settings of each kind of option. Each kind's routine answers 0 when the
// option is refused, 1 when it is set up.
struct option_set_up {
  option_set_up(int slot_in, int number_in, std::int16_t enforce_in, std::int16_t quiet_in)
      : slot(slot_in), number(number_in), enforce(enforce_in), quiet(quiet_in) {}

  // The fields below are initialized in the order of declaration, and letter, long_name and shown
  // read slot or number, so those two must stay ahead of them.
  const int slot;
  const int number;
  const std::int16_t enforce, quiet;
  // Taken when the object is built. named_fund later changes optchar to 'x', but this copy keeps
  // the letter the option came in with.
  const char letter = optlist->optchar[slot];
  const int p = totlist->prog_num;
  const bool b = bldlist->complex_bldup != 0;
  const bool e = totlist->estate_flag != 0;
  const int plan = bldlist->plan_type, estate = bldlist->estate_type;
  const bool ir = any_insure_or_reinvest() != 0;
  const char* long_name = optlist->long_name[slot];
  const int shown = number + 1;

  // Reports and answers 0 in one step, so a routine can return it directly. The message appears
  // whatever enforce and quiet say.
  std::int16_t refuse() const {
    report_option_not_allowed(long_name, shown);
    return std::int16_t{0};
  }
  static bool in(int value, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
  }

  std::int16_t annuity_trust() const {
    if (p == PROGRAM_LIFE_INCOME && b) return refuse();
    if (term_over_twenty(number, slot)) return 0;
    if (enforce && !last_addition_age_ok(agelist, bldlist, number, long_name, 1)) return 0;
    // The limits come before set_annuity_trust_factors, so the rate is already within range when
    // that call is made.
    payout_limits(slot, number, enforce, quiet);
    optlist->old_reduction[slot] = optlist->cost_flag[slot] = optlist->grantor_flag[slot] = 0;
    new62list->target_lead[slot] = 0;
    optlist->unit_type[slot] = 0;
    new62list->compute_netincome[slot] = 0;
    set_annuity_trust_factors(slot);
    return 1;
  }

  std::int16_t unitrust() const {
    if (term_over_twenty(number, slot)) return 0;
    if (enforce && !last_addition_age_ok(agelist, bldlist, number, long_name, 1)) return 0;
    // The feature is switched off rather than the option refused: silently with quiet alone, with
    // a warning under enforce.
    if (p != PROGRAM_DEDUCTIONS && (enforce || quiet) && new62list->compute_netincome[slot]) {
      new62list->compute_netincome[slot] = 0;
      if (enforce) {
        char text[300];
        std::snprintf(text, sizeof text,
                      "Option number %d, %s: the compute value of life interest feature for "
                      "this option has been turned off because it is supported only in %s.",
                      shown, long_name, first_program_name);
        warn(text);
      }
    }
    optlist->old_reduction[slot] = optlist->grantor_flag[slot] = 0;
    // unit_type and cost_flag are left alone here, unlike in the annuity trust: unit_type tells
    // the kinds of unitrust apart and has already chosen the names.
    new62list->target_lead[slot] = 0;
    set_unitrust_factors(slot);
    return 1;
  }

  // Commuted, deferred, deferred with a retained life estate, and flexible
  // gift annuities.
  std::int16_t deferred_annuity() const {
    // This refusal depends on enforce, while the next one, for a flexible annuity in a build-up
    // projection, holds in any mode.
    if ((letter == 'c' || letter == 'e') && enforce && p != PROGRAM_DEDUCTIONS) return refuse();
    if (letter == 'f' && p == PROGRAM_LIFE_INCOME && b) return refuse();
    if (!lives_check(slot, shown)) return 0;
    if (!age_checks(number, enforce, long_name)) return 0;
    if (letter == 'f') alloc_flex_work();
    if (!annuity_block(slot, true, enforce, quiet)) return 0;
    if (letter == 'c') {
      deferred_name(slot, "Commuted at %d", "Commuted at %d %d");
    } else if (letter == 'f') {
      // In the deductions program a flexible annuity keeps the names "Flexible" and "Gift Annuity"
      // it was given earlier; elsewhere the ages take their place.
      if (p != PROGRAM_DEDUCTIONS) {
        deferred_name(slot, "Deferred to %d", "Deferred to %d %d");
        optlist->short_name1[slot] = "Flexible Annuity";
        optlist->short_name2[slot] = optlist->name_buf[slot];
      }
    } else if (p == PROGRAM_LIFE_INCOME && b) {
      // In a build-up projection the name shows no ages, and the two halves are arranged so that
      // they read "Deferred", "Gift Annuity".
      std::snprintf(optlist->name_buf[slot], 20, "Deferred");
      optlist->short_name1[slot] = optlist->name_buf[slot];
      optlist->short_name2[slot] = "Gift Annuity";
    } else {
      deferred_name(slot, "Deferred to %d", "Deferred to %d %d");
      optlist->short_name1[slot] = letter == 'e' ? "RLE + Gift Annuity" : "Gift Annuity";
      optlist->short_name2[slot] = optlist->name_buf[slot];
    }
    if (letter == 'e') rle_fraction(slot);
    return 1;
  }

  // Immediate gift annuities, with or without a retained life estate.
  std::int16_t immediate_annuity() const {
    if (letter == 'h' && enforce && p != PROGRAM_DEDUCTIONS) return refuse();
    if (!lives_check(slot, shown)) return 0;
    if (enforce && !last_addition_age_ok(agelist, bldlist, number, long_name, 1)) return 0;
    if (!annuity_block(slot, false, enforce, quiet)) return 0;
    if (letter == 'h') rle_fraction(slot);
    return 1;
  }

  // Lead annuity trusts and lead unitrusts.
  std::int16_t lead_trust() const {
    if (enforce && p != PROGRAM_DEDUCTIONS) return refuse();
    optlist->old_reduction[slot] = optlist->cost_flag[slot] = optlist->notes[slot] = 0;
    optlist->unit_type[slot] = 0;
    new62list->compute_netincome[slot] = 0;
    if (letter == 'l')
      set_annuity_trust_factors(slot);
    else
      set_unitrust_factors(slot);
    // grantor_flag is an input for lead trusts and must not be reset like in the other kinds; it
    // has also chosen between the GLAT or GLUT and the CLAT or CLUT names.
    if (optlist->grantor_flag[slot]) {
      optlist->priors[slot] = 0;
      new64list->option_dsue[slot] = 0;
    }
    return 1;
  }

  std::int16_t bargain_sale() const {
    if (enforce && (p == PROGRAM_COSTS || p == PROGRAM_LEAD_TRUST)) return refuse();
    // The condition negates the list of what is allowed: no build-up, used_as other than 1, no
    // insurance or reinvestment, and an estate type or plan outside the sets. The estate type
    // counts when the estate flag is set, the plan otherwise.
    if (p == PROGRAM_LIFE_INCOME && !(!b && bldlist->used_as != 1 && !ir &&
                                      (e ? !in(estate, {ESTATE_MARRIED_COUPLE, ESTATE_SURVIVOR, ESTATE_SINGLE_PERSON})
                                         : !in(plan, {PLAN_STANDARD, PLAN_GIFT_TAX, PLAN_TESTAMENTARY,
                                                      PLAN_SELL_AND_GIVE, PLAN_TESTAMENTARY_IRD}))))
      return refuse();
    set_frequency_name(slot);  // none for fewer than two installments
    optlist->notes[slot] = optlist->cost_flag[slot] = optlist->grantor_flag[slot] = 0;
    new62list->target_lead[slot] = 0;
    optlist->unit_type[slot] = 0;
    new62list->compute_netincome[slot] = 0;
    if (new60list->principal[slot] == new60list->cost_basis[slot]) optlist->old_reduction[slot] = 0;
    optlist->initial_principal[slot] = new60list->principal[slot];
    optlist->cost_basis[slot] = new60list->cost_basis[slot];
    return 1;
  }

  // Outright gifts and bequests.
  std::int16_t outright_or_bequest() const {
    if (enforce && (p == PROGRAM_COSTS || p == PROGRAM_LEAD_TRUST)) return refuse();
    // The two letters differ just in the plans: both testamentary plans refuse an outright gift
    // but let a bequest through.
    if (p == PROGRAM_LIFE_INCOME &&
        (b || ir || (e && in(estate, {ESTATE_MARRIED_COUPLE, ESTATE_SURVIVOR, ESTATE_SINGLE_PERSON})) ||
         (!e && (letter == 'o' ? in(plan, {PLAN_GIFT_TAX, PLAN_TESTAMENTARY, PLAN_SELL_AND_GIVE, PLAN_TESTAMENTARY_IRD})
                               : in(plan, {PLAN_GIFT_TAX, PLAN_SELL_AND_GIVE})))))
      return refuse();
    clear_common(slot);
    return 1;
  }

  std::int16_t retained_life_estate() const {
    if (enforce && (p == PROGRAM_COSTS || p == PROGRAM_LEAD_TRUST)) return refuse();
    if (p == PROGRAM_LIFE_INCOME &&
        (b || bldlist->used_as == 1 || ir || (!e && in(plan, {PLAN_SELL_AND_GIVE, PLAN_TESTAMENTARY_IRD}))))
      return refuse();
    // Just this kind of term is refused; a retained life estate for another fixed term goes on.
    if (agelist->fixed_term == TERM_LIVES_THEN_SHORTER) {
      char text[160];
      std::snprintf(text, sizeof text, "%s for lives then shorter of lives and fixed term", "Retained Life Estate");
      report_option_not_allowed(text, shown);
      return 0;
    }
    clear_common(slot);
    optlist->disc_factor[slot] = totlist->irs_rate;
    rle_fraction(slot);
    return 1;
  }

  // The property kept or sold, without a gift.
  std::int16_t kept_or_sold() const {
    if (enforce && (p == PROGRAM_DEDUCTIONS ||
                    (p == PROGRAM_LIFE_INCOME && !e && in(plan, {PLAN_TESTAMENTARY, PLAN_TESTAMENTARY_IRD}))))
      return refuse();
    {
      // clear_common zeroes cost_flag, so the value is held across the call. A sale gets it back,
      // while property kept intact stays at 0.
      std::int16_t cost = optlist->cost_flag[slot];
      clear_common(slot);
      if (letter == 's') optlist->cost_flag[slot] = cost;
    }
    // The entered percentage becomes a fraction in the costs program, so 6 gives 0.06; in the
    // other programs the rate is 0.
    optlist->adj_rate[slot] = p == PROGRAM_COSTS ? optlist->interest[slot] / 100 : 0;
    optlist->orig_adj_rate[slot] = optlist->adj_rate[slot];
    return 1;
  }

  // Both kinds of pooled income fund: not as the testamentary plan, not for
  // a fixed term, and only for ages the fund accepts.
  std::int16_t pooled_fund_allowed() const {
    if (enforce && p == PROGRAM_LIFE_INCOME && !e && plan == PLAN_TESTAMENTARY_IRD) return refuse();
    if (agelist->fixed_term) {
      char text[160];
      std::snprintf(text, sizeof text, "fixed term %s", "Pooled Income Fund");
      report_option_not_allowed(text, shown);
      return 0;
    }
    if (enforce && !last_addition_age_ok(agelist, bldlist, number, long_name, 1)) return 0;
    return 1;
  }

  std::int16_t pooled_income_fund() const {
    if (!pooled_fund_allowed()) return 0;
    clear_common(slot);
    pooled_fund_inputs(slot);
    return 1;
  }

  // A pooled income fund named by its own letter.
  std::int16_t named_fund() const {
    char fund_letter = letter == 'x' ? optlist->anschar[slot] : letter;
    const pifentry_t* fund = fund_of_letter(fund_letter);
    if (!fund) {
      // With quiet the refusal is silent. The message gives no name, because an unknown letter has
      // none.
      if (!quiet) {
        char text[80];
        std::snprintf(text, sizeof text, "Option number %d not allowed.", shown);
        warn(text);
      }
      return 0;
    }
    if (!pooled_fund_allowed()) return 0;
    // From here on the option counts as 'x' and its fund letter is found in anschar. Both must be
    // written together, or the next set-up would look up the wrong fund.
    optlist->optchar[slot] = 'x';
    optlist->anschar[slot] = fund_letter;
    set_pif_text(slot, fund_names[slot].key);
    optlist->interest[slot] = optlist->eff_rate[slot] = fund->quote_rate;
    // Must precede pooled_fund_inputs, which copies adj_rate and derives the discount factor from
    // it.
    optlist->adj_rate[slot] = fund->highest_return;
    clear_common(slot);
    pooled_fund_inputs(slot);
    return 1;
  }

  std::int16_t by_letter() const {
    switch (letter) {
      case 'a': return annuity_trust();
      case 'u': return unitrust();
      case 'c':
      case 'd':
      case 'e':
      case 'f': return deferred_annuity();
      case 'g':
      case 'h': return immediate_annuity();
      case 'l':
      case 't': return lead_trust();
      case 'b': return bargain_sale();
      case 'o':
      case 'q': return outright_or_bequest();
      case 'r': return retained_life_estate();
      case 'k':
      case 's': return kept_or_sold();
      case 'p': return pooled_income_fund();
      // Letters not listed above are taken for an organization's own fund, so a new kind of option
      // needs a case here and in set_option_type_names.
      default: return named_fund();
    }
  }
};
}  // namespace

// Answers 1 when the option stands and 0 when it is refused. A refusal does not undo changes
// already made to the slot, so the caller should drop the option.
std::int16_t set_up_gift_option(int slot, int number, std::int16_t enforce, std::int16_t quiet) {
  set_option_type_names(slot);
  // Emptied for every kind before the routine runs; named_fund puts the fund's key back, so the
  // order of the two matters.
  set_pif_text(slot, "");
  if (!option_set_up(slot, number, enforce, quiet).by_letter()) return 0;

  if (option_work != nullptr) {
    const char* code = optlist->code[slot];
    std::snprintf(option_work->opt_name[slot], sizeof option_work->opt_name[slot], "%s", code ? code : "");
  }
  // Read again from optlist, because a fund that came in under its own letter is now stored as
  // 'x'.
  const char accepted = optlist->optchar[slot];
  // Outside the life income program there can be more slots than plans, and the build-up arrays
  // are touched just for slots below MAX_PLANS.
  if (slot < MAX_PLANS) {
    // The letters 'd' to 'h' cover the deferred, flexible and immediate annuities, with or without
    // a life estate; the commuted annuity 'c' is outside the range.
    bool annuity = accepted >= 'd' && accepted <= 'h';
    if (annuity || accepted == 'p' || accepted == 'x') {
      for (int year = 0; year < MAX_YEARS; ++year) {
        // Clears the lowest bit and keeps the other flags of the year: a word of 7 becomes 6.
        bldlist->flags[slot][year].word &= static_cast<std::int16_t>(~0x1);
        new53list->bld_exempt_share[slot][year] = 0;
        if (annuity) new53list->bld_gain_share[slot][year] = new53list->bld_turnover[slot][year] = 0;
      }
    }
  }
  return 1;
}

// Rebuilds any_annuity from 0, since annuity_block can set it but does not clear it. The hook at
// the end runs once, after the list has settled.
void normalize_gift_options(std::int16_t enforce, std::int16_t quiet, std::int16_t) {
  const int limit = totlist->prog_num == PROGRAM_LIFE_INCOME ? MAX_PLANS : MAX_OPTIONS;
  optlist->any_annuity = 0;
  auto in_use = [&] { return std::clamp<int>(optlist->num_options, 0, limit); };
  int n = in_use();
  // i is the slot and number the place in the list as the user entered it. If the second of three
  // options is removed, the third is tried in slot 1 but is still reported as option number 3.
  for (int i = 0, number = 0; i < n; ++number) {
    if (set_up_gift_option(i, number, enforce, quiet)) {
      ++i;
      continue;
    }
    int before = optlist->num_options;
    delete_gift_option(i);
    // Without a removal the option is passed over rather than tried again.
    if (optlist->num_options >= before) ++i;
    n = in_use();
  }
  // The surplus is cut after the refusals, so options past the limit can still take the place of
  // refused ones.
  if (optlist->num_options > limit) {
    optlist->num_options = static_cast<std::int16_t>(limit);
    char text[80];
    std::snprintf(text, sizeof text, "%d options allowed, extra options will be ignored!", limit);
    warn(text);
  }
  if (option_setup_hooks().refresh_options_status) option_setup_hooks().refresh_options_status();
}

// Call it after the optlist names of the old slot have been copied to the new one. Those copies
// still point into the old slot's record, and the rebasing below moves them to the new one.
void move_option_work(int to, int from) {
  // Names of a pooled fund point into the slot's own copy of them.
  const char* first = reinterpret_cast<const char*>(&fund_names[from]);
  auto rebase = [&](auto& name) {
    const char* address = name;
    // Literals and other addresses outside the old record stay as they are. A name pointing at
    // part1, 12 bytes into the old record, ends up 12 bytes into the new one.
    if (address >= first && address < first + sizeof fund_names[from])
      name = reinterpret_cast<const char*>(&fund_names[to]) + (address - first);
  };
  fund_names[to] = fund_names[from];
  for (auto* names : {&optlist->short_name1, &optlist->short_name2, &optlist->code, &optlist->long_name})
    rebase((*names)[to]);
  if (option_work == nullptr) return;
  option_work_record& w = *option_work;
  w.pif_text[to] = w.pif_text[from];
  // The key's address was copied from the old slot and needs the same shift; otherwise reuse of
  // that slot would change this option's key.
  rebase(w.pif_text[to]);
  std::memcpy(w.opt_name[to], w.opt_name[from], sizeof w.opt_name[to]);
  w.opt_word[to] = w.opt_word[from];
  std::memcpy(w.first_payment_ages[to], w.first_payment_ages[from], sizeof w.first_payment_ages[to]);
  std::memcpy(w.age_date_text[to], w.age_date_text[from], sizeof w.age_date_text[to]);
  std::memcpy(w.deferral_end_text[to], w.deferral_end_text[from], sizeof w.deferral_end_text[to]);
  for (auto* values : {&w.opt_value, &w.gift_exclusion, &w.estate_exclusion, &w.deferral_years})
    (*values)[to] = (*values)[from];
  w.exhaust_limited[to] = w.exhaust_limited[from];
}

// Returns 1 after reporting every zero rate it finds, not just the first, and 0 when there is
// none. Options other than 'c' to 'h' and those with commute_flag set are not checked.
std::int16_t check_zero_annuity_rate(int slot) {
  char letter = optlist->optchar[slot];
  if (letter < 'c' || letter > 'h' || optlist->commute_flag[slot]) return 0;
  char text[200];
  if (letter == 'f') {
    std::int16_t reported = 0;
    const int first = flexlist->first_start[slot];
    // Checks at most 76 start years. Starts from 2030 to 2033 give offsets 0 to 3, and a last
    // start before the first gives no pass at all.
    const int last = std::min(flexlist->last_start[slot] - first, 75);
    for (int c = 0; c <= last; ++c) {
      if (flexlist->start_rate[slot][c] != 0) continue;
      std::snprintf(text, sizeof text, "zero flexible annuity rate for %d start year for gift option %d not allowed.",
                    first + c, slot + 1);
      report_message(text, MSG_ERROR);
      reported = 1;
    }
    return reported;
  }
  if (build_up_in_projection() && slot < MAX_PLANS) {
    std::int16_t reported = 0;
    int years = std::clamp<int>(bldlist->endyr - bldlist->yr, 0, MAX_YEARS - 1);
    for (int k = 0; k <= years; ++k) {
      // A year without an addition needs no rate, so a zero there is no error.
      if (bldlist->principal[k] == 0) continue;
      // The rates are kept by the addition's position, not by its year.
      const int j = std::clamp<int>(bldlist->princ_pos[k], 0, MAX_YEARS - 1);
      double rate = (letter == 'g' || letter == 'h') ? bldlist->annuity[slot][j] : bldlist->orig_annuity[slot][j];
      if (rate != 0) continue;
      std::snprintf(text, sizeof text, "zero annuity rate for %d principal addition to gift option %d not allowed.",
                    bldlist->yr + k, slot + 1);
      report_message(text, MSG_ERROR);
      reported = 1;
    }
    return reported;
  }
  // Immediate annuities are checked on the rate in interest, the deferred kinds on the one in
  // orig_interest, the same split as between the two build-up arrays above.
  double rate = (letter == 'g' || letter == 'h') ? optlist->interest[slot] : optlist->orig_interest[slot];
  if (rate == 0) {
    std::snprintf(text, sizeof text, "zero annuity rate for gift option %d not allowed.", slot + 1);
    report_message(text, MSG_ERROR);
    return 1;
  }
  return 0;
}
