#pragma once
// The follow-up questions of the charitable lead trusts: the payment pattern
// of a lead-trust plan (level, stepped or balloon) with its target deduction,
// the step editor that edits the yearly increases in runs. (The 'l' and 't'
// options' screen, lead_trust_follow_up, is declared with the other options'
// follow-ups.)
#include <cstdint>
#include <functional>

// A run of yearly increases as the step editor shows it: the increase comes
// every `interval` years, the last run year is `end_year`.
struct annuity_step_run {
  std::int16_t end_year = 0;
  std::int16_t interval = 1;
  double increase = 0;
};

// The run that starts at step row `row` (row 0 is the increase of the
// second payment year, first_year + 2) of a term of `years` years.
annuity_step_run recognize_step_run(const double* steps, int row, int years, int first_year);
// Writes the run from `row` into the steps (76 of them); a run that reaches
// the projection end fills the pattern through the last step. `changed` is
// called for every changed step at or before the run's last row.
void apply_step_run(double* steps, int row, int years, int first_year, const annuity_step_run& run,
                    const std::function<void(int row)>& changed = nullptr);

// The row text of a step: the year, then the increase (a rate up to 1, else
// dollars) in ten columns.
void format_step_text(char* buffer, std::size_t size, int year, double step);

// The follow-up of the lead-trust plan current_lead_option: its screen for
// an annuity or unitrust plan, else a note (when `messages`).
void lead_plan_follow_up(int messages);
