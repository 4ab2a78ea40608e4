/*
 * Builds the texts of year labels and caption lines for projection tables. Both caption functions
 * gather one string, switch to bold italic at the page's current scale, print the line at the
 * caller's column, then set the plain font so that later text does not inherit the caption's
 * style. The year label only returns its text, but also notes a year row for the page counts.
 */
#include "pages/common/projection_services.h"

#include <cstdio>

#include "case/case_records.h"
#include "config/config.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_table.h"
#include "screens/gift_options.h"
#include "shell/numbers.h"

namespace {
const char* text_of(const case_pointer<const char>& p) { return p ? p.address : ""; }
}  // namespace

std::string format_year_label(int calendar_year, int year_number) {
  // Every year row is labelled here: the page counts learn from it how many
  // years each page holds, to share a table's years out among its pages.
  note_year_row();
  char text[16];
  std::snprintf(text, sizeof text, "%d", config_header->calendar_years ? calendar_year : year_number);
  return text;
}

void print_option_caption(int slot, int c, int pooled_rate) {
  std::string text;
  const char letter = optlist->optchar[slot];
  const bool build_up = bldlist->complex_bldup != 0;
  if (build_up) text += "Build-up ";
  const bool annuity = letter == 'd' || letter == 'f' || letter == 'g';
  // Annuity letters lose the rate under a complex build-up, while 'a' and 'u' keep it; 'p' shows
  // one only on the caller's request.
  const bool rate =
      ((letter == 'a' || letter == 'u' || annuity) && !(annuity && build_up)) || (letter == 'p' && pooled_rate);
  if (rate) {
    append_percent(text, optlist->interest[slot] / 100, payout_rate_decimals);
    text += " ";
  }
  text += std::string(text_of(optlist->short_name1[slot])) + " " + text_of(optlist->short_name2[slot]);
  if (letter == 'u' && optlist->unit_type[slot] != 0 && newlist->gains_as_income[slot])
    text += ": Distributable Capital Gains";
  set_font_bold_italic(get_font_scale());
  print_text_line(text.c_str(), c, 1);
  set_font_plain(get_font_scale());
}

void print_lead_option_caption(int plan, int c) {
  std::string text;
  switch (new66list != nullptr ? new66list->schedule_type[plan] : 0) {
    // Also the case without new66list. An annuity of 0.06 gives a rate of 6, while 50000 gives 0
    // and leaves the text empty.
    case 0: {
      // A payout entered in dollars has no rate to show.
      const double rate = leadin->annuity[plan] <= 1 ? leadin->annuity[plan] * 100 : 0;
      if (rate != 0) {
        text = decimal_text(rate, decimals_needed(rate, payout_rate_decimals)) + "%";
      }
      break;
    }
    case 1: text = "Step"; break;
    case 2: text = "Balloon"; break;
    default: break;
  }
  const lead_plan_descriptor* kind = leadin->plan_desc[plan];
  // Falls back to the descriptor for the option letter; if that has no name either, the caption
  // keeps just its rate or schedule word.
  if (kind == nullptr) kind = lead_plan_descriptor_of(static_cast<char>(leadin->char_opt[plan]));
  const char* name = kind != nullptr && kind->full_name != nullptr ? kind->full_name : "";
  text = text.empty() ? std::string(name) : text + " " + name;
  set_font_bold_italic(get_font_scale());
  print_text_line(text.c_str(), c, 1);
  set_font_plain(get_font_scale());
}
