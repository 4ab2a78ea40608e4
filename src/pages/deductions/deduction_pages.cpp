#include "pages/deductions/deduction_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "calc/deduction.h"
#include "calc/option_setup.h"
#include "case/case_records.h"
#include "case/option_predicates.h"
#include "config/config.h"
#include "draw/drawing.h"
#include "draw/graph/painters.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_frame.h"
#include "output/page_hooks.h"
#include "output/page_table.h"
#include "pages/common/chart_notes.h"
#include "pages/common/option_headings.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/output_device.h"

namespace {
constexpr int label_columns = 24;
constexpr int value_columns = 51;
constexpr int rule_columns = 75;

const char* const life_count_words[] = {"Zero ", "One ",   "Two ",   "Three ", "Four ", "Five ",
                                        "Six ",  "Seven ", "Eight ", "Nine ",  "Ten "};

bool term_row_kind() { return agelist->fixed_term == TERM_LONGER || agelist->fixed_term == TERM_SHORTER; }

std::string term_years_text(const char* pattern, int decimals) {
  char text[60];
  std::snprintf(text, sizeof text, pattern, decimals, agelist->term_length);
  return text;
}

// Starts a producer run: the wanted page of the run, output suppressed
// until it begins.
void begin_producer_run(std::int16_t page_index) {
  auto_page_breaks = 1;
  begin_page_run(page_index);
}

// The charitable (non-charitable on NID) share of the principal P.
double deduction_value(double factor, int i, std::int16_t page_id, double base) {
  return deduction_fraction(factor, optlist, i,
                            page_id == PAGE_ID_NONCHARITABLE_DOLLARS ? PAGE_ID_NONCHARITABLE_DOLLARS : 0) *
         base;
}

std::string title_buffer;

void spread_deduction_row(const char* text, int shown, const double* values, int first, int last, int page_id,
                          int left) {
  skip_excel_cell(10);
  double_spread(text, shown, values, first, last, left, label_columns, value_columns, page_id,
                page_id == PAGE_ID_PERCENTAGE_DEDUCTIONS ? -1 : 0);
}

// The AMT page's rows of an option from `from` up to `to`: 0 the label line
// and the charitable deduction, 1 the attributable basis, 2 the preference
// generated.
void print_amt_rows(const char* label, int show_label, const double* deductions, const double* bases,
                    const double* preferences, int first, int last, int left, int from, int to) {
  if (from == 0) {
    if (!show_label)
      advance_lines(2);
    else if (*label != '\0')
      print_text_line(label, left, 2);
  }
  const char* const names[] = {"Charitable Deduction", "Attributable Basis", "AMT Preference Generated"};
  const double* const values[] = {deductions, bases, preferences};
  for (int k = from; k < to; ++k)
    spread_deduction_row(names[k], 1, values[k], first, last, PAGE_ID_AMT_PREFERENCE, left);
}

// Lines that take `down` from the pen at y stand on the page: the last
// line's pen is still inside it (the advance under it needs no room).
bool stands_on_page(double y, double down) { return lines_free_below(y + down - 1.9 * line_height) >= 1; }

// The room a page ends early by (the count's balancing of a part's last
// pages), in the pen's units.
double early_room() { return balanced_early_lines() * unscaled_line(); }

// While it lives, lines written raise no page break, as inside a line
// advance: notes that stand on the page but for the lines it ends early stay
// under their rows.
class NotesKeptOnPage {
 public:
  NotesKeptOnPage() : kept_(in_line_advance) { in_line_advance = 1; }
  ~NotesKeptOnPage() { in_line_advance = kept_; }
  NotesKeptOnPage(const NotesKeptOnPage&) = delete;
  NotesKeptOnPage& operator=(const NotesKeptOnPage&) = delete;

 private:
  std::int16_t kept_;
};

// Where a group of options parts its notes: the group starts the next page
// (or stays here), and its notes from `first_on_next_page` on stand on the
// page after its first (0: the notes are not parted).
struct notes_split {
  bool group_on_next_page = false;
  std::size_t first_on_next_page = 0;
  // The notes staying stand closed up under the rows, with no blank line.
  bool closed_up = false;
};

// A group that fits no page with its notes: it stands where it fits with
// its first notes, at least two lines of them, here or else on the next
// page, as many as its page holds, and the notes go on, three lines or
// more, on the page after it, parted only between two notes (`rows_part`:
// else the group's own rows part). The group's heads
// and rows take `here` down this page, `next` down a page it starts (whose
// body begins at `next_top`: the blank lines over its heads fall away at a
// page's top). A group that fits here goes on; one that fits the next page
// whole goes there; nothing is parted where no such place is found.
notes_split split_notes(double here, double next, const std::vector<std::string>& notes, int left, double next_top,
                        bool rows_part) {
  const std::size_t count = notes.size();
  std::vector<double> travel(count + 1, 0);  // travel[k]: notes 0..k-1 with the blank line above
  std::vector<int> lines(count + 1, 0);
  for (std::size_t k = 1; k <= count; ++k)
    travel[k] = pen_travel([&] { lines[k] = write_note_lines(notes, 0, k, left); });
  if (count == 0 || stands_on_page(pos_y, here + travel[count])) return {};
  if (stands_on_page(next_top, next + travel[count])) return {true, 0};
  // A page of notes alone follows only a page with no room for the first
  // of them.
  for (const bool on_next : {false, true}) {
    const double top = on_next ? next_top : pos_y, rows = on_next ? next : here;
    std::size_t most = 0;
    while (most < count && stands_on_page(top, rows + travel[most + 1])) ++most;
    if (most >= 1 && lines[most] >= 2 && lines[count] - lines[most] >= 3) return {on_next, most};
  }
  // Where no such page is found and the group's rows cannot part instead,
  // the notes go on three lines or more where they can (else two), the
  // page before keeping as many as stand there.
  if (rows_part) {
    // The AMT page's group whose page has room for a note only without the
    // blank line over it keeps the notes that stand there closed up under
    // its rows (the page is then full), rather than leave them all to a
    // page of their own after room for some.
    std::size_t most = 0;
    const auto closed = [&](std::size_t k) { return pen_travel([&] { write_note_lines(notes, 0, k, left, false); }); };
    while (most < count && stands_on_page(pos_y, here + closed(most + 1))) ++most;
    if (most >= 1 && lines[count] - lines[most] >= 3) return {false, most, true};
    return {};
  }
  for (const bool on_next : {false, true})
    for (const int fewest_after : {3, 2})
      for (std::size_t k = count - 1; k >= 1; --k)
        if (lines[k] >= 2 && lines[count] - lines[k] >= fewest_after &&
            stands_on_page(on_next ? next_top : pos_y, (on_next ? next : here) + travel[k]))
          return {on_next, k};
  return {};
}
}  // namespace

const char* deduction_page_title(std::int16_t page_id) {
  const int last = std::max(0, optlist->num_options - 1);
  const bool compare = new60list->compare_amounts != 0;
  const std::string gift = dollars_text(new60list->principal[last]);
  switch (page_id) {
    case PAGE_ID_DOLLAR_DEDUCTIONS:
    case PAGE_ID_DOLLAR_DEDUCTIONS_GRAPH:
      title_buffer = compare ? "Charitable Deductions" : "Charitable Deductions for " + gift + " Gift";
      break;
    case PAGE_ID_PERCENTAGE_DEDUCTIONS:
    case PAGE_ID_PERCENTAGE_DEDUCTIONS_GRAPH: title_buffer = page_table[PAGE_ID_PERCENTAGE_DEDUCTIONS].title; break;
    case PAGE_ID_NONCHARITABLE_DOLLARS:
      title_buffer = compare ? "Non-Charitable Interests" : "Non-Charitable Interests for " + gift + " Gift";
      break;
    case PAGE_ID_AMT_PREFERENCE:
      title_buffer =
          compare ? "AMT Preference"
                  : "AMT Preference for " + gift + " Gift with " + dollars_text(new60list->cost_basis[last]) + " Basis";
      break;
    default:
      report_message("can't format unknown chart option.", MSG_FATAL_PROGRAM | MSG_LONGJMP);
      title_buffer.clear();
  }
  return title_buffer.c_str();
}

std::int16_t page_has_non_bequest_option(std::int16_t page_id, int option) {
  if (page_id == PAGE_ID_BENEFITS_SUMMARY || page_id == PAGE_ID_ACTUARIAL_CALCULATIONS ||
      page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS)
    return optlist->optchar[option] != 'q' ? 1 : 0;
  if (page_id == PAGE_ID_COMPARISON_OF_BENEFITS) {
    for (int i = 0; i < optlist->num_options; ++i)
      if (optlist->optchar[i] != 'q') return 1;
  }
  return 0;
}

void print_deduction_rows(const char* label, int show_label, const double* deductions, const double* bases,
                          const double* preferences, int first, int last, int page_id, int left) {
  if (page_id == PAGE_ID_AMT_PREFERENCE)
    print_amt_rows(label, show_label, deductions, bases, preferences, first, last, left, 0, 3);
  else
    spread_deduction_row(label, show_label, deductions, first, last, page_id, left);
}

std::string print_lives_list(int first, int count, int show_dates, int in_field, int final_run, int left, int width) {
  if (count < 1 || count > 10) {
    report_message("Too many lives!", MSG_FATAL_PROGRAM | MSG_LONGJMP);
    return "";
  }
  const bool dates = show_dates && agelist->isbirth;
  std::string text = std::string(life_count_words[count]) + (count == 1 ? "Life " : "Lives ");
  const int limit = dates ? width - 15 : width - 2;
  char part[40];
  for (int k = first; k < first + count; ++k) {
    if (static_cast<int>(text.size()) > limit) {
      print_text_line(text.c_str(), left, 1);
      text.clear();
    }
    std::snprintf(part, sizeof part, "%d ", agelist->ages[k]);
    text += part;
    if (dates) {
      std::snprintf(part, sizeof part, "[%s] ", agelist->bdays[k]);
      text += part;
    }
  }
  if (!final_run) {
    text += "Then";
    print_text_line(text.c_str(), left, 1);
  } else if (in_field) {
    return text;
  } else {
    print_text_line(text.c_str(), left, 0);
  }
  return "";
}

std::string print_lives_heading(int single_life_with_date, int in_field, int left, int width) {
  const int n = lives_in_case(agelist);
  const int kind = agelist->fixed_term;
  const int decimals = decimals_needed(agelist->term_length, 4);
  if (n == 0) {
    const std::string text = term_years_text("%.*f Year Term", decimals);
    if (in_field) return text;
    print_text_line(text.c_str(), left, 0);
    return "";
  }
  const int split = kind == TERM_LIVES_THEN_SHORTER ? std::clamp<int>(agelist->term_life, 0, n) : 0;
  if (kind == TERM_LIVES_THEN_SHORTER) print_lives_list(0, split, 1, in_field, 0, left, width);
  if (kind != TERM_NONE) {
    const char* words = kind == TERM_LONGER ? "The Longer of " : "The Shorter of ";
    if (single_life_with_date) {
      move_to_column(left);
      emit_text(words);
    } else {
      print_text_line(words, left, 1);
    }
    const bool whole = std::fabs(agelist->term_length - std::round(agelist->term_length)) <= 0.00005;
    print_text_line(whole ? term_years_text("%.*f Year Term or", 0).c_str()
                          : term_years_text("%.*f Year Term or", decimals).c_str(),
                    single_life_with_date ? 0 : left, 1);
  }
  return print_lives_list(split, n - split, 1, in_field, 1, left, width);
}

std::int16_t deduction_table_page(std::int16_t page_id, std::int16_t page_index) {
  if (page_id != PAGE_ID_DOLLAR_DEDUCTIONS && page_id != PAGE_ID_PERCENTAGE_DEDUCTIONS &&
      page_id != PAGE_ID_NONCHARITABLE_DOLLARS && page_id != PAGE_ID_AMT_PREFERENCE) {
    report_message("can't format unknown chart option.", MSG_FATAL_PROGRAM | MSG_LONGJMP);
    return 0;
  }
  begin_producer_run(page_index);
  const int options = std::clamp<int>(optlist->num_options, 0, 9);
  const int n = lives_in_case(agelist);
  const bool amt = page_id == PAGE_ID_AMT_PREFERENCE, nid = page_id == PAGE_ID_NONCHARITABLE_DOLLARS,
             pd = page_id == PAGE_ID_PERCENTAGE_DEDUCTIONS;

  // Rows: each life alone, the term alone, then the option as computed.
  double deduction[11][9] = {}, basis[9] = {}, preference[9] = {};
  const int term_rows = term_row_kind() ? 1 : 0;
  const int last_row = amt ? 0 : std::min(n + term_rows, 10);
  for (int i = 0; i < options; ++i) {
    const double P = pd ? 100 : new60list->principal[i];
    const double B = new60list->cost_basis[i];
    if (!amt)
      for (int k = 0; k < n + term_rows && k < 10; ++k)
        deduction[k][i] = deduction_value(optlist->deduct_rows[k][i], i, page_id, P);
    const double F = optlist->charity_frac[i];
    const double D = deduction[last_row][i] = deduction_value(F, i, page_id, P);
    if (!amt) continue;
    const char letter = optlist->optchar[i];
    const int kind = new62list->property_type[i];
    if ((letter == 'l' || letter == 't') && optlist->grantor_flag[i]) {
      basis[i] = B * (1 - F);
      preference[i] = (1 - F) * (P - B);
    } else if (letter == 'l' || letter == 't' || kind == 2 || kind == 3) {
      basis[i] = D;
    } else {
      basis[i] = F * B;
      preference[i] = (P - B) * F;
    }
  }
  const std::string title = deduction_page_title(page_id);
  if (options == 0) {
    auto_page_breaks = 0;
    return 0;
  }
  const int left = page_left_margin(page_id);
  const int width = page_table[page_id].width;
  draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, title.c_str(), 0, 0, top_lines_with_offset(0), left,
                    width, 0);
  const double body_top = pos_y;
  // Every page of the chart carries the footer of its last page: the term
  // of any option, the lives of the last group.
  std::int16_t rate_flag = 0;
  for (int i = 0; i < options; ++i) mark_term_option(&rate_flag, optlist, i);
  const int mortality = !options_all_of((options - 1) / 3 * 3, options - 1, no_lives_letters) && n > 0;
  set_footer_params(totlist, rate_flag, mortality, left, width, 0);
  const bool single_rows = config_header->single_life_calcs != 0;
  for (int first = 0; first < options; first += 3) {
    const int last = std::min(first + 3, options) - 1;
    const bool no_payout = options_all_of(first, last, no_payout_letters);
    const bool no_lives = options_all_of(first, last, no_lives_letters);

    const auto column_heads = [&] {
      // The heads are no rows of the table: a page that ends under them
      // holds none (the count's balancing does not end a page there).
      const TableHeads heads;
      print_option_headings_payout(optlist, no_payout, 1, first, last, left, label_columns, value_columns);
      draw_rule('-', left, rule_columns, 1);
    };
    // Two blank lines over a group's heads; one where that keeps a later
    // group whole on the page of the group before.
    int blanks_over_heads = 2;
    const auto group_top = [&] {
      advance_lines(blanks_over_heads);
      column_heads();
    };
    // The group's lines, in the order written: each a row of figures, or
    // lines that go with the row above (a life's birth date, the gift date).
    // A page of the group starts only at a row of figures, and at the AMT
    // option's second or third row only where nothing else finds a place.
    enum class page_start { never, option_row, row };
    struct group_line {
      std::function<void()> write;
      page_start starts;
    };
    std::vector<group_line> lines;
    // How far the AMT page closes its group up to keep its notes with its
    // last rows, where its three rows part and the lines under them with the
    // notes miss the last page: 1 the notes stand right under the lines
    // above them, 2 also the lives' birth dates one line under the rule, not
    // two, 3 also the gift date right under them, 4 also the lives heading
    // right under the heads' rule.
    int closed_up = 0;
    // The AMT option's rule under its rows, with the lines about it, gives
    // way to its first notes.
    bool rule_given_way = false;
    const auto option_top = [&] {
      if (new60list->compare_amounts && !pd) {
        skip_excel_cell(10);
        double_spread(nid ? "Principal Value" : "Principal Donated", 1, new60list->principal, first, last, left,
                      label_columns, value_columns, 1, 0);
        advance_lines(1);
        draw_rule('-', left, rule_columns, 0);
        advance_lines(1);
        set_font_bold(get_font_scale());
        print_text_line(nid ? "Non-Charitable Interest" : "Charitable Deduction", left, 0);
        set_font_plain(get_font_scale());
        advance_lines(1);
      }
      if (closed_up < 4) advance_lines(1);
      // The last run of the lives heading stands in the label column of the
      // option row.
      if (no_lives) return std::string();
      return print_lives_heading(n == 1 && agelist->isbirth && agelist->fixed_term == TERM_NONE, 1, left,
                                 label_columns);
    };
    const auto option_foot = [&] {
      if (rule_given_way) return;
      advance_lines(1);
      // A page filled by the rows ends under them: the rule would stand in
      // the footer, and the next page opens with the heads' own.
      if (new60list->compare_amounts && !pd && !no_lives && n != 0 && !(n == 1 && agelist->fixed_term == TERM_NONE))
        return;
      const int under_rule = closed_up >= 2 ? 1 : 2;
      if (lines_fit(0))
        draw_rule('-', left, rule_columns, under_rule);
      else
        advance_lines(under_rule);
    };
    const double* const option_values = deduction[last_row];
    if (amt) {
      lines.push_back({[&] {
                         const std::string heading = option_top();
                         print_amt_rows(heading.c_str(), 1, option_values, basis, preference, first, last, left, 0, 1);
                       },
                       page_start::row});
      lines.push_back({[&] { print_amt_rows("", 1, option_values, basis, preference, first, last, left, 1, 2); },
                       page_start::option_row});
      lines.push_back({[&] {
                         print_amt_rows("", 1, option_values, basis, preference, first, last, left, 2, 3);
                         option_foot();
                       },
                       page_start::option_row});
    } else {
      lines.push_back({[&] {
                         const std::string heading = option_top();
                         print_deduction_rows(heading.c_str(), 1, option_values, basis, preference, first, last,
                                              page_id, left);
                         option_foot();
                       },
                       page_start::row});
    }
    // The rows of each life alone follow when the page part allows them.
    const std::size_t life_lines = lines.size();
    if (!no_lives && (n >= 2 || (n == 1 && agelist->fixed_term != TERM_NONE))) {
      for (int k = 0; k < n; ++k) {
        if (single_rows && !amt) {
          lines.push_back({[&, k] {
                             char label[60];
                             std::snprintf(label, sizeof label, agelist->isbirth ? "One Life %d [%s]" : "One Life %d",
                                           agelist->ages[k], agelist->bdays[k]);
                             print_deduction_rows(label, 1, deduction[k], basis, preference, first, last, page_id,
                                                  left);
                           },
                           page_start::row});
        } else if (agelist->isbirth) {
          lines.push_back({[k, left] {
                             char label[60];
                             std::snprintf(label, sizeof label, "%d [%s]", agelist->ages[k], agelist->bdays[k]);
                             print_text_line(label, left, 1);
                           },
                           page_start::never});
        }
      }
    }
    if (term_row_kind() && n > 0 && single_rows) {
      lines.push_back(
          {[&] {
             const std::string label = term_years_text("%.*f Year Term", decimals_needed(agelist->term_length, 4));
             if (amt)
               print_text_line(label.c_str(), left, 1);
             else
               print_deduction_rows(label.c_str(), 1, deduction[n], basis, preference, first, last, page_id, left);
           },
           amt ? page_start::never : page_start::row});
    }
    if (!no_lives && (agelist->isbirth || agelist->fixdate)) {
      lines.push_back({[&] {
                         if (closed_up < 3) advance_lines(1);
                         const std::string line =
                             std::string(nid ? "Valuation Date" : "Gift Date") + " " + agelist->gift_date;
                         print_text_line(line.c_str(), left, 1);
                         if (agelist->fixdate)
                           print_text_line((std::string("Term Ends ") + agelist->end_date).c_str(), left, 1);
                       },
                       page_start::never});
    }
    // The group's rows, each from a line a page may start at (`least`: the
    // least such start taken) up to the next, and the first line of each.
    struct group_rows {
      std::vector<std::function<void()>> rows;
      std::vector<std::size_t> first_lines;
    };
    const auto rows_from = [&lines](page_start least) {
      group_rows made;
      for (std::size_t k = 0; k < lines.size();) {
        std::size_t end = k + 1;
        while (end < lines.size() && lines[end].starts < least) ++end;
        made.rows.emplace_back([&lines, k, end] {
          for (std::size_t at = k; at < end; ++at) lines[at].write();
        });
        made.first_lines.push_back(k);
        k = end;
      }
      return made;
    };
    group_rows group = rows_from(page_start::row);
    const std::vector<std::function<void()>>& rows = group.rows;
    deduction_note_flags flags;
    flags.property_note = 1;
    flags.non_charitable = nid ? 1 : 0;
    const std::vector<std::string> note_texts = deduction_notes(optlist, first, last, 0, flags);
    const auto notes = [&] { write_note_lines(note_texts, 0, note_texts.size(), left, closed_up == 0); };
    // The group's notes stand under its last rows: a group that does not
    // fit here goes on to the next page whole, or carries its last rows along.
    const double next_top = continued_body_top(body_top);
    const double rows_notes = pen_travel([&] {
      for (const auto& row : rows) row();
      notes();
    });
    if (first > 0 && !stands_on_page(pos_y, pen_travel(group_top) + rows_notes)) {
      blanks_over_heads = 1;
      if (!stands_on_page(pos_y, pen_travel(group_top) + rows_notes)) blanks_over_heads = 2;
    }
    // The AMT page's first group closes up under the page's heading where
    // that keeps it whole there: gone on whole to a page whose top has no
    // blank lines over the heads, it would leave the heading alone.
    if (amt && first == 0 && !stands_on_page(pos_y, pen_travel(group_top) + rows_notes)) {
      for (const int blanks : {1, 0}) {
        blanks_over_heads = blanks;
        if (stands_on_page(pos_y, pen_travel(group_top) + rows_notes)) break;
      }
      if (!stands_on_page(pos_y, pen_travel(group_top) + rows_notes)) blanks_over_heads = 2;
    }
    table_breaks breaks =
        plan_table_breaks(0, pen_travel(group_top), pen_travel(column_heads), rows, pen_travel(notes), next_top);
    // The plan measures a next page's share with the blank lines over the
    // heads, which fall away at a page's top: a group that stands whole
    // there without them goes there whole rather than part its rows.
    if (!breaks.table_on_next_page || breaks.rows_parted || breaks.three_pages) {
      if (!stands_on_page(pos_y, pen_travel(group_top) + rows_notes) &&
          stands_on_page(next_top, pen_travel(column_heads) + rows_notes)) {
        breaks = table_breaks{};
        breaks.table_on_next_page = true;
      }
    }
    // A group that no page holds with its notes parts them instead.
    const auto notes_parted = [&] {
      return split_notes(pen_travel([&] {
                           group_top();
                           for (const auto& row : rows) row();
                         }),
                         pen_travel([&] {
                           column_heads();
                           for (const auto& row : rows) row();
                         }),
                         note_texts, left, next_top, amt);
    };
    notes_split split = breaks.table_on_next_page || breaks.rows_parted ? notes_split{} : notes_parted();
    // Where its notes part nowhere either, the option's own rows part (the
    // AMT page's three) rather than a page go on with no row of figures.
    if (!breaks.table_on_next_page && !breaks.rows_parted && !split.group_on_next_page &&
        split.first_on_next_page == 0) {
      group_rows option_rows = rows_from(page_start::option_row);
      const table_breaks parted = option_rows.rows.size() > rows.size()
                                      ? plan_table_breaks(0, pen_travel(group_top), pen_travel(column_heads),
                                                          option_rows.rows, pen_travel(notes), next_top)
                                      : table_breaks{};
      if (parted.rows_parted) {
        breaks = parted;
        group = std::move(option_rows);
      }
      // Nor there: the rule under the option's rows gives way to the first
      // notes under them, on a page the rows fill but for them; the rest go
      // on. The option's rows stay together.
      if (amt && !breaks.rows_parted) {
        rule_given_way = true;
        const notes_split given = notes_parted();
        if (given.first_on_next_page > 0)
          split = given;
        else
          rule_given_way = false;
      }
      // Where the last of them with the lines under them and the notes miss
      // the page they go on to, the group closes up as little as takes them
      // there, rather than leave its notes alone on a third page.
      for (int level = 1; amt && !breaks.rows_parted && split.first_on_next_page == 0 && level <= 4; ++level) {
        closed_up = level;
        group_rows tight = rows_from(page_start::option_row);
        const table_breaks closed = plan_table_breaks(0, pen_travel(group_top), pen_travel(column_heads), tight.rows,
                                                      pen_travel(notes), next_top);
        if (closed.rows_parted) {
          breaks = closed;
          group = std::move(tight);
        }
      }
      if (!breaks.rows_parted) closed_up = 0;
    }
    if (breaks.table_on_next_page || split.group_on_next_page) {
      break_before_next_text();
    } else if (!breaks.rows_parted && split.first_on_next_page == 0) {
      // A group's heads stand on the page of its first row: the two lines
      // above them, up to four lines of heads and rule, a line, and the
      // first row (on the AMT page its label line and three rows) with its
      // rule.
      check_lines_fit(2 + 4 + 1 + (amt ? 4 : 1) + 1);
      // However many lines the lives' heading over its first row of figures
      // takes.
      if (!stands_on_page(pos_y, pen_travel([&] {
                            group_top();
                            lines.front().write();
                          })))
        break_before_next_text();
    }
    group_top();
    bool stopped = false;
    {
      const ContinuedHeads continued(column_heads, true);
      for (std::size_t k = 0; k < rows.size() && !stopped; ++k) {
        if (group.first_lines[k] == life_lines && !no_lives && single_rows && !amt && n > 6 && after_page_part_hook())
          stopped = true;
        if (breaks.rows_parted && k == breaks.first_row_on_next_page) break_before_next_text();
        if (!stopped) rows[k]();
      }
    }
    if (stopped) break;
    // The notes under the table start a page without its heads.
    if (split.first_on_next_page > 0) {
      write_note_lines(note_texts, 0, split.first_on_next_page, left, !split.closed_up);
      break_before_next_text();
      write_note_lines(note_texts, split.first_on_next_page, note_texts.size(), left);
    } else if (const double down = pen_travel(notes);
               early_room() > 0 && !stands_on_page(pos_y, down) && stands_on_page(pos_y - early_room(), down)) {
      // A page ended early to give the last more would part the notes from
      // their rows: they stay (a break the rows' last lines raised is
      // dropped), and the page ends as it would without it.
      clear_page_break_flags();
      const NotesKeptOnPage kept;
      notes();
    } else {
      notes();
    }
    if (after_page_part_hook()) break;
    advance_lines(1);
  }
  finish_option_chart(rate_flag, mortality, left, width);
  auto_page_breaks = 0;
  return 0;
}

std::int16_t deduction_bar_graph_page(std::int16_t page_id, std::int16_t page_index) {
  if (page_id != PAGE_ID_DOLLAR_DEDUCTIONS_GRAPH && page_id != PAGE_ID_PERCENTAGE_DEDUCTIONS_GRAPH) {
    report_message("can't format unknown chart option.", MSG_FATAL_PROGRAM | MSG_LONGJMP);
    return 0;
  }
  const int options = std::clamp<int>(optlist->num_options, 0, 9);
  if (options == 0) return 0;
  const bool percent = page_id == PAGE_ID_PERCENTAGE_DEDUCTIONS_GRAPH;
  double values[9] = {};
  for (int i = 0; i < options; ++i)
    values[i] = deduction_value(optlist->charity_frac[i], i, page_id, percent ? 100 : new60list->principal[i]);

  // The page index picks the group: upright, from the pages each group was
  // counted (its graph may go on to a second page, below); turned, each
  // graph page is produced on its own.
  auto_page_breaks = 1;
  const bool portrait = is_portrait() != 0;
  const bool assumption_pages = !portrait && config_header->print_assumption_pages;
  if (!portrait && !counting_pass) page_counter = wanted_page = 1;
  const int group = portrait ? select_page_option(page_id, page_index) : assumption_pages ? page_index / 2 : page_index;
  const int first = 3 * group;
  const int last = std::min(first + 3, options) - 1;
  if (last < first) {
    auto_page_breaks = 0;
    return 0;
  }
  const std::string title = deduction_page_title(page_id);
  std::string captions[3];
  const char* labels[3];
  for (int i = first; i <= last; ++i) {
    captions[i - first] = build_option_title(optlist, i, i - first + 1, 1, !percent && new60list->compare_amounts);
    labels[i - first] = captions[i - first].c_str();
  }
  const char* const series[1] = {"Deduction"};
  const int left = page_left_margin(page_id);
  const int width = page_table[page_id].width;
  const bool no_lives = options_all_of(first, last, no_lives_letters);
  std::int16_t rate_flag = 0;
  for (int i = first; i <= last; ++i) mark_term_option(&rate_flag, optlist, i);
  const int mortality = !no_lives && lives_in_case(agelist) > 0;
  std::int16_t answer = 0;

  if (portrait || page_index % 2 == 0 || !assumption_pages) {
    if (portrait || assumption_pages) {
      draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, title.c_str(), 0, 0, top_lines_with_offset(0),
                        left, width, 0);
      set_footer_params(totlist, rate_flag, mortality, left, width, 0);
      advance_lines(4);
      if (!no_lives) {
        print_lives_heading(1, 0, left, width);
        advance_lines(1);
        if (agelist->isbirth || agelist->fixdate)
          print_text_line((std::string("Gift Date ") + agelist->gift_date).c_str(), left, 1);
        if (agelist->fixdate) print_text_line((std::string("Term Ends ") + agelist->end_date).c_str(), left, 1);
      }
      advance_lines(1);
      const auto notes = [&] {
        deduction_note_flags flags;
        flags.bar_words = 1;
        flags.property_note = 1;
        const auto write = [&] { write_deduction_notes(optlist, first, last, first, flags, left, value_columns); };
        // No note, no blank over it: a graph kept on its page down to the
        // footer would leave it to a page of its own.
        if (pen_travel(write) <= 0) return;
        if (!(heading_line_count() >= 2 && logo_present() && heading_lines_shown())) advance_lines(2);
        write();
      };
      if (portrait) {
        if ((answer = static_cast<std::int16_t>(after_page_part_hook())) != 0) return answer;
        // A graph that the lives and a large font leave too little room
        // goes on to the next page, under its title; notes that leave it too
        // little room there too (an option failing its tests) go on to the
        // page after it.
        const bool notes_after = upright_graph_to_readable_page(notes);
        // The count needs only the pages: the graph never turns one.
        if (!counting_pass) {
          const std::function<void()> under = notes_after ? std::function<void()>() : notes;
          const upright_graph_fit fit(upright_graph_bottom(under), left, under);
          plot_bar_chart(nullptr, labels, series, nullptr, values, nullptr, nullptr, 1, first, last + 1, options,
                         percent ? 1 : 0, page_id);
          if ((answer = static_cast<std::int16_t>(after_graph_hook())) != 0) return answer;
        }
        if (notes_after) {
          break_before_next_text();
          take_page_break();
        }
      }
      notes();
      draw_page_footer(totlist, rate_flag, mortality, left, width, 0);
      answer = static_cast<std::int16_t>(page_select_counter());
      auto_page_breaks = 0;
      if (answer != 0) return answer;
      if (portrait) return 1;
      if (assumption_pages) return 0;
    }
  }
  // The landscape graph page: the heading, the graph down to the footer and
  // the footer, the page's width wide.
  const int wide = turned_page_columns(left, width);
  const auto heading = [&] {
    draw_page_heading(totlist->head_save, totlist->prog_num, nullptr, title.c_str(), 0, 0, top_lines_with_offset(0),
                      left, wide, 0);
  };
  {
    const top_margin_kept top(turned_graph_top_lines(heading));
    heading();
  }
  set_footer_params(totlist, rate_flag, mortality, left, wide, 0);
  {
    const graph_room room(page_footer_top() - line_height, wide);
    plot_bar_chart(nullptr, labels, series, nullptr, values, nullptr, nullptr, 1, first, last + 1, options,
                   percent ? 1 : 0, page_id);
  }
  if ((answer = static_cast<std::int16_t>(after_graph_hook())) != 0) return answer;
  draw_page_footer(totlist, rate_flag, mortality, left, wide, 0);
  answer = static_cast<std::int16_t>(page_select_counter());
  auto_page_breaks = 0;
  return answer;
}
