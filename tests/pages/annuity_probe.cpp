// The case probe with the gift annuity pages: writes a case's presentation
// to a plain-text chart file, as Save Chart File writes it, with the option
// pages of a gift annuity slot (Summary of Benefits, Actuarial Calculations,
// Taxation of Gift Annuity Payments, Non-Charitable Interest Actuarials)
// going to the gift annuity producers as the program's page dispatch sends
// them; a FILE ending in ".rtf" is written as RTF. A FILE ending in ".tax"
// gets the tax tier file of every gift annuity option instead. --rcv computes the case again with "Calculate RCV for
// California?" on. A deferred annuity's first payment date is taken as the
// start screen takes it when entered: its deferral, the dates and ages at
// the start and the first payment, and the immediate rate of the rate table
// grown over the deferral; the case is then computed again.
//
//   vlm_annuity_probe [--rcv] [probe options] --chart FILE CASE
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "calc/annuity_tiers.h"
#include "calc/compute.h"
#include "calc/probe/case_probe.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "config/discount_rates.h"
#include "config/gar_table.h"
#include "draw/drawing.h"
#include "output/output_hooks.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "pages/deductions/annuity_calculations.h"
#include "pages/deductions/annuity_pages.h"
#include "pages/gift_pages.h"
#include "screens/annuity_start.h"
#include "shell/output_device.h"

namespace {
bool california = false;

int write_tax_file(const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 2;
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    const std::string text = tax_tier_file_text(i);
    std::fwrite(text.data(), 1, text.size(), out);
  }
  std::fclose(out);
  std::printf("tax_written=1\n");
  return 0;
}

int write_chart(const std::string& path) {
  // The program starts with the IRS rates it carries; a case comparing the
  // three rates of its gift month needs them.
  bool again = false;
  if (new67list->compare_rates && irs_rate_count() < 3) {
    install_builtin_irs_rates();
    again = true;
  }
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    const char letter = optlist->optchar[i];
    if (letter != 'c' && letter != 'd' && letter != 'e') continue;
    if (current_gar.loaded && !optlist->commute_flag[i]) {
      optlist->orig_interest[i] = gar_rate_for_ages(agelist->num_lives, optlist->ages_cga[i]);
      optlist->recalc[i] = 1;
    }
    std::printf("start_checked=%d\n", refresh_option_annuity_rate(i, 1));
    again = true;
  }
  if (california) configuration.config_51.calc_rcv = 1;
  if (california || again) {
    std::printf("recomputed=%d\n", prepare_output(0));
    for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i)
      std::printf("deduction=%.2f\n", optlist->charity_frac[i] * new60list->principal[i]);
  }
  if (path.size() > 4 && path.substr(path.size() - 4) == ".tax") return write_tax_file(path);
  install_output_hooks();
  install_drawing_hooks();
  install_page_table_hooks();
  register_gift_pages();
  if (!open_chart_file(path)) return 2;
  const bool rtf = path.size() > 4 && path.substr(path.size() - 4) == ".rtf";
  output_device = rtf ? OUTPUT_RTF : OUTPUT_TEXT;
  const int written = write_presentation_file(0);
  std::printf("chart_written=%d\n", written);
  return written ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int a = 0; a < argc; ++a) {
    if (std::strcmp(argv[a], "--rcv") == 0)
      california = true;
    else
      args.push_back(argv[a]);
  }
  const probe_extension chart{"--chart", write_chart};
  return probe_main(static_cast<int>(args.size()), args.data(), &chart);
}
