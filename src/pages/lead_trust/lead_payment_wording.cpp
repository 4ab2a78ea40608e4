#include "pages/lead_trust/lead_payment_wording.h"

#include <algorithm>
#include <cstring>

#include "calc/interest.h"
#include "calc/lead_projection.h"
#include "calc/result_records.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/diagram/text_box.h"
#include "output/output_state.h"
#include "pages/lead_trust/lead_summary_diagram.h"
#include "pages/common/picture_diagram_page.h"
#include "shell/numbers.h"

namespace {
bool valid(int plan) { return plan >= 0 && plan < 3; }
char letter_of(int plan) { return valid(plan) ? static_cast<char>(leadin->char_opt[plan]) : '\0'; }
int schedule(int plan) { return valid(plan) ? new66list->schedule_type[plan] : 0; }
int term() { return std::clamp<int>(leadin->years, 0, MAX_YEARS - 1); }

// The plan's payment of a year of its term; the yearly arrays hold the term's
// years and the gift year, so a trust of no years has no first payment.
double payment(int plan, int year) {
  const double* v = valid(plan) ? yearly_doubles(yearly_results, plan, yr_payout) : nullptr;
  return v != nullptr && year >= 0 && year <= lead_term(leadin) ? v[year] : 0;
}

// "Annual" for an annuity plan paying a level or balloon schedule.
const char* payment_word(int plan) {
  return letter_of(plan) == 'a' && (schedule(plan) == 0 || schedule(plan) == 2) ? "Annual" : "First year";
}

// The yearly increase of a step schedule: a percentage from 0 to 1, else dollars.
std::string increase_text(int plan) {
  const double step = new66list->step[plan][0];
  if (step >= 0 && step <= 1) {
    char text[48];
    const std::int16_t device = output_device;
    output_device = OUTPUT_SCREEN;
    format_percent(text, step * 100, 2);
    output_device = device;
    return text;
  }
  return diagram_money(step);
}
}  // namespace

void lead_payment_caption(std::string& out, int plan) {
  out += std::string(payment_word(plan)) + " payment\nto " + diagram_organization_name() + "\n" +
         diagram_money(payment(plan, 1));
  if (letter_of(plan) != 'a' || term() <= 1) return;
  if (schedule(plan) == 2) {
    out += new66list->balloon_years[plan] < 2 ? "\nPayment in final year\n" : "\nPayment in final years\n";
    out += diagram_money(payment(plan, term()));
  } else if (schedule(plan) == 1) {
    int uniform = 0, increases = 0;
    lead_step_schedule_shape(uniform, increases, plan);
    if (uniform && increases)
      out += "\nAnnual increase\n" + increase_text(plan);
    else if (!uniform)
      out += "\nPayment increases\nduring term";
  }
}

void lead_payment_sentence(std::string& out, int plan) {
  const int n = term();
  out += std::string(payment_word(plan)) + " payment to " + diagram_organization_name() + " of " +
         diagram_money(payment(plan, 1));
  const char letter = letter_of(plan);
  if (letter == 'u') {
    out += ".  Payments will vary in subsequent years.  ";
  } else if (letter == 'a' && schedule(plan) == 1 && n > 1) {
    int uniform = 0, increases = 0;
    lead_step_schedule_shape(uniform, increases, plan);
    if (uniform && increases)
      out += ".  Payments will increase by " + increase_text(plan) + " annually.  ";
    else if (!uniform)
      out += ".  Payments will increase in subsequent years.  ";
    else
      out += ".  ";
  } else if (letter == 'a' && schedule(plan) == 2 && n > 1) {
    const int balloon = new66list->balloon_years[plan];
    out += " with a balloon payment of " + diagram_money(payment(plan, n));
    out += balloon < 2 ? " in the final year.  " : " in each of the final " + std::to_string(balloon) + " years.  ";
  } else {
    out += ".  ";
  }
  const double* series = valid(plan) ? yearly_doubles(yearly_results, plan, yr_payout) : nullptr;
  const double total =
      series != nullptr ? present_value_series(series, static_cast<std::int16_t>(n), leadin->pv_rate) : 0;
  out += "\nProjected total payments to " + diagram_organization_name() + " of " + diagram_money(total) + " over " +
         std::to_string(n) + (n == 1 ? " year" : " years") + ".  ";
}

void lead_payment_how_it_works_sentence(std::string& out, int plan) {
  const char letter = letter_of(plan);
  out += std::string("During its term, the trust pays ") +
         (letter == 'a' ? "a fixed amount" : "a fixed percentage of its value") + " each year to " +
         diagram_organization_name();
  if (letter == 'a' && schedule(plan) == 1)
    out += ".  If you wish, these payments can increase from year to year according to a schedule you establish at "
           "the time of your gift.";
  else if (letter == 'a' && schedule(plan) == 2)
    out += ".  You establish the payment schedule at the time of your gift. If you wish, you can schedule payments "
           "to be the same small amount each year with a large \"balloon\" payment in the final year or years.";
  else
    out += ".";
}
