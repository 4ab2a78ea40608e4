#include "app/pending_screens.h"

#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/forms.h"
#include "forms/prompts.h"
#include "forms/windows.h"
#include "app/pending_services.h"

namespace {
constexpr std::int16_t text_left = 12;
constexpr std::int16_t done_help_id = 340;
}  // namespace

void screen_not_available() {
  // Untitled input windows take the current line's text as their title.
  std::int16_t window = open_input_window(nullptr, 1, 1);
  if (window < 0) return;
  const char* lines[] = {"This screen is not available yet.", nullptr};
  add_text_lines(window, lines, 0, 0, text_left);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, done_help_id, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
}

void gift_term_screen() { screen_not_available(); }
void principal_screen() { screen_not_available(); }
void gift_options_page() { screen_not_available(); }
void personalization_screen() { screen_not_available(); }
void tax_savings_return_screen() { screen_not_available(); }
void tax_rates_screen() { screen_not_available(); }
void plan_type_screen() { screen_not_available(); }
void projection_end_screen() { screen_not_available(); }
void projection_investment_screen() { screen_not_available(); }
void wealth_replacement_screen() { screen_not_available(); }
void projection_pv_screen() { screen_not_available(); }
void lead_trust_type_screen() { screen_not_available(); }
void lead_principal_screen() { screen_not_available(); }
void trust_term_screen() { screen_not_available(); }
void lead_estate_screen() { screen_not_available(); }
void lead_options_screen() { screen_not_available(); }
void lead_investment_screen() { screen_not_available(); }
void payout_survey_screen() { screen_not_available(); }
void lead_pv_screen() { screen_not_available(); }

void refresh_principal_inputs() {}
void refresh_principal_status() {}
int check_capital_gains_rates() { return 1; }
void refresh_options_status() {}

void open_presentation_selection() { screen_not_available(); }
std::string preview_window_title = "View";
void print_preview(int) { report_not_available("Viewing the presentation"); }
void print_presentation(int) { report_not_available("Printing the presentation"); }

