#pragma once
// Set-up of the gift options: each option's letter is tested against the
// current program, the lives, the term and the build-up inputs; options the
// program cannot compute are refused with a message and removed; accepted
// ones get their names, payment frequency and factor inputs. Also the gift
// option type table (codes and names by letter).
#include <cstdint>
#include <functional>

struct agelist_record;
struct bldlist_record;
struct optlist_record;

// Calls up to the input screens; tests fill them with fakes. Empty slots do
// the least: no status, a rate refresh that passes, no first-period days.
struct OptionSetupHooks {
  std::function<void()> refresh_options_status;
  std::function<int(int slot, int rederive)> refresh_option_annuity_rate;
  std::function<void(int slot)> set_first_period_days;
};
OptionSetupHooks& option_setup_hooks();

inline constexpr std::int16_t IRS_TABLE_LAST_AGE = 110;
inline constexpr unsigned OPTION_WARNING_FLAGS = 33;

// enforce: apply the program rules, the age limits and the rate refresh and
// report corrections; quiet: refuse unknown letters without a message.
void normalize_gift_options(std::int16_t enforce, std::int16_t quiet, std::int16_t unused);
// `number` is the option's position before any removal (messages show it
// plus 1). 1 when accepted.
std::int16_t set_up_gift_option(int slot, int number, std::int16_t enforce, std::int16_t quiet);
void set_option_type_names(int slot);
// The option set-up's per-option working values of slot `from` move onto
// slot `to`, as a removal of an option moves the later ones down.
void move_option_work(int to, int from);
std::int16_t check_zero_annuity_rate(int slot);
std::int16_t check_deferred_age_limit(const agelist_record* ages, const bldlist_record* build, int number,
                                      std::int16_t report);
std::int16_t check_last_addition_age(const agelist_record* ages, const bldlist_record* build, int number,
                                     std::int16_t report);
void warn_options_unavailable_by_age(unsigned flags);
std::int16_t any_insure_or_reinvest();
void mark_term_option(std::int16_t* flag, const optlist_record* options, int slot);
void report_option_not_allowed(const char* text, int number);
// The year offset of the last principal addition of a build-up (0 when none).
int last_addition_index(const bldlist_record* build);
