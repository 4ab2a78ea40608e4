#include "pages/common/option_headings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "case/case_records.h"
#include "case/option_predicates.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "pages/common/projection_tables.h"
#include "shell/numbers.h"
#include "shell/output_device.h"

namespace {
const char* text_of(const case_pointer<const char>& p) { return p ? p.address : ""; }

std::string rate_text(double rate) {
  char text[40];
  format_payout_rate(text, rate);
  return text;
}

// Options whose column shows no payout rate.
bool rate_left_blank(int slot) {
  const char letter = optlist->optchar[slot];
  if (totlist->prog_num == PROGRAM_DEDUCTIONS &&
      (letter == 'r' || letter == 'b' || letter == 'o' || letter == 'q' || letter == 'f'))
    return true;
  return option_is_rle_annuity(slot) != 0;
}
}  // namespace

void print_option_headings_payout(const optlist_record* options, int no_payout, int label, int start, int end, int c,
                                  int d, int total) {
  const char* line1[9];
  const char* line2[9];
  for (int i = start; i <= end; ++i) {
    line1[i] = text_of(options->short_name1[i]);
    line2[i] = text_of(options->short_name2[i]);
  }
  // In a large font a name wider than its column would run into the next:
  // the names step their font down as the year tables' figures do.
  const double page = get_font_scale();
  std::vector<std::string> names;
  for (int i = start; i <= end; ++i) names.insert(names.end(), {line1[i], line2[i]});
  const int count = end - start + 1;
  set_font_bold(count > 0 ? year_table_font_scale({}, names, total / count) : page);
  print_column_headings(line1, start, end, c + d, total, 1);
  print_column_headings(line2, start, end, c + d, total, 1);
  set_font_bold(page);
  if (no_payout) {
    set_font_plain(get_font_scale());
    advance_lines(1);
    return;
  }
  print_centered_texts(label ? "Payout Rate" : "", start, end, c, d, total,
                       [&](int i) { return rate_left_blank(i) ? std::string() : rate_text(options->interest[i]); });
  set_font_plain(get_font_scale());
  end_columns_advance_lines(1);
}

std::string build_option_title(const optlist_record* options, int slot, int number, int pooled_rate, int principal) {
  std::string title;
  char text[60];
  if (number > 0) {
    std::snprintf(text, sizeof text, "(%d)  ", number);
    title += text;
  }
  const char letter = options->optchar[slot];
  const bool first_program = totlist->prog_num == PROGRAM_DEDUCTIONS;
  const bool rate = letter == 'a' || letter == 'l' || letter == 't' || letter == 'u' ||
                    (letter == 'c' && !options->commute_flag[slot]) || letter == 'd' || letter == 'g' ||
                    (letter == 'f' && !first_program) || ((letter == 'p' || letter == 'x') && pooled_rate);
  if (rate) title += rate_text(options->interest[slot]) + " ";
  if (letter == 'f' && !first_program)
    title += "FGA ";
  else
    title += std::string(text_of(options->short_name1[slot])) + " ";
  title += text_of(options->short_name2[slot]);
  if (principal) {
    format_number(new60list->principal[slot], text, 0, 0, 1);
    title += std::string(" for ") + text;
  }
  return title;
}

bool options_all_of(int first, int last, std::string_view letters) {
  for (int i = first; i <= last; ++i)
    if (!letter_in(optlist->optchar[i], letters)) return false;
  return true;
}

void finish_option_chart(std::int16_t rate_flag, int mortality, int left, int width) {
  if (after_graph_hook()) return;
  draw_page_footer(totlist, rate_flag, mortality, left, width, 0);
  page_select_counter();
}
