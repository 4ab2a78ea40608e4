#pragma once
// The payment fields that the follow-up screens of a gift option share: how
// often the option pays, when in the period, and the whole months to the
// first payment; each bound to the option slot current_option, with the
// callbacks that keep the option's payment fields, the defaults of the next
// new option and the dependent gift annuity fields in step.
#include <cstdint>
#include <functional>

// The frequency table: "Annual", "Semiannual", "Quarterly", "Monthly",
// "Weekly" (the last only where weekly payments are allowed).
struct payment_frequency {
  const char* text;
  std::int16_t payments;
  std::int16_t months;
};
inline constexpr int frequency_count = 5;
extern const payment_frequency frequency_table[frequency_count];

// The list's row for a count of payments a year (any count not in the table
// is quarterly; weekly is monthly where weekly is not allowed).
std::int16_t frequency_choice_of(std::int16_t payments, bool weekly_allowed);

// The frequency list "Payment frequency:"; returns its position.
std::int16_t add_payment_frequency_field(std::int16_t window, bool weekly_allowed);
// The frequency list (weekly allowed) and "Payment timing:", one width.
std::int16_t add_payment_timing_fields(std::int16_t window);
// The frequency list (no weekly) with the whole months from the annual
// valuation date to the first payment beside it; returns the list's position.
std::int16_t add_first_payment_months_field(std::int16_t window, std::int16_t width);

// Where a changed frequency reaches screens built on these fields: the
// deferred annuity start screens ('c' to 'f', the option's start follows the
// new frequency; 0 keeps the focus in the list) and the immediate annuity's
// timing part ('g', 'h'); and a bargain sale's installment dates. Empty: a
// deferred start is reset to its default with a note; the others need
// nothing more.
struct PaymentFieldHooks {
  std::function<void(int slot)> installment_frequency_changed;
  std::function<std::int16_t(std::int16_t window, std::int16_t field)> deferred_frequency_changed;
  std::function<void(std::int16_t window)> immediate_frequency_changed;
};
PaymentFieldHooks& payment_field_hooks();

// An immediate gift annuity paid at the beginning (at_end 0) or the end of
// each period: its first-period fractions, months to the first payment,
// other-timing word and the case's timing letter follow.
void set_annuity_timing(int i, std::int16_t at_end);
// An immediate gift annuity's whole months from the gift to the first
// payment (optlist->exp_index) turned into its timing: 0 is the beginning,
// a whole period the end, anything between a fraction of the first period.
void apply_months_to_first_payment(int i);
