#include "output/page_table.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "case/case_hooks.h"
#include "config/config.h"
#include "output/orientation.h"
#include "output/page_frame.h"
#include "output/output_state.h"
#include "shell/messages.h"

std::int16_t option_page_counts[option_count_rows][option_count_columns] = {};
option_flows_routine option_has_nonzero_flows = nullptr;

namespace {
constexpr std::int16_t T = PAGE_TEXT, N = PAGE_NARRATIVE, G = PAGE_GRAPH, D = PAGE_DIAGRAM;
}  // namespace

// Producers come from the page libraries (register_page_producer); the checks
// of pages owned by those libraries come with them (null here).
// clang-format off
page_row page_table[PAGE_TABLE_ROWS] = {
    {"S", "Summary of Benefits", 70, 5, 0, 0, nullptr, count_option_pages, T},
    {"DD", "Dollar Deductions", 75, 2, 0, 1, nullptr, count_deduction_pages, T},
    {"PD", "Percentage Deductions", 75, 2, 0, 2, nullptr, count_deduction_pages, T},
    {"AC", "Actuarial Calculations", 70, 5, 0, 3, nullptr, count_option_pages, T},
    {"TP", "Taxation of Gift Annuity Payments", 70, 5, 0, 4, nullptr, count_option_pages, T},
    {"NID", "Non-Charitable Interest Dollars", 75, 2, 0, 5, nullptr, count_deduction_pages, T},
    {"NIA", "Non-Charitable Interest Actuarials", 70, 5, 0, 6, nullptr, count_option_pages, T},
    {"AMT", "AMT Preference Dollars", 75, 2, 4, 7, nullptr, count_deduction_pages, T},
    {"DDG", "Dollar Deductions Bar Graph", 72, 2, 0, 8, nullptr, count_deduction_graph_pages, G},
    {"PDG", "Percentage Deductions Bar Graph", 72, 2, 0, 9, nullptr, count_deduction_graph_pages, G},
    {"TT", "Gift Administration Information", 70, 5, 4, 10, nullptr, count_projection_pages, T},
    {"N", "Narratives", 72, 2, 0, 11, nullptr, nullptr, N},
    {"RC", "Return Based on Cost of Plan", 74, 3, 1, 12, nullptr, count_return_pages, T},
    {"RG", "Cost Reduced by Capital Gains Tax Savings", 74, 3, 1, 13, nullptr, count_return_pages, T},
    {"RP", "Return Based on Total Payments from Plan", 74, 3, 1, 14, nullptr, count_return_pages, T},
    {"GRC", "Return Based on Cost of Plan", 72, 2, 1, 15, nullptr, count_return_pages, G},
    {"GRG", "Cost Reduced by Capital Gains Tax Savings", 72, 2, 1, 16, nullptr, count_return_pages, G},
    {"GRP", "Return Based on Total Payments from Plan", 72, 2, 1, 17, nullptr, count_return_pages, G},
    {"S", "Summary of Benefits", 77, 2, 2, 18, nullptr, count_projection_pages, T},
    {"WS", "Estate without Charitable Plan", 77, 2, 2, 19, nullptr, count_projection_pages, T},
    {"LS", "Estate with Charitable Plan", 76, 2, 2, 20, nullptr, nullptr, T},
    {"CF", "Cash Flow Comparison", 72, 4, 2, 21, nullptr, nullptr, T},
    {"DCF", "Detailed Cash Flow Analysis", 74, 2, 2, 22, nullptr, nullptr, T},
    {"TS", "Taxation Schedule", 76, 2, 2, 23, nullptr, nullptr, T},
    {"UM", "Unitrust Makeup Analysis", 74, 2, 2, 24, nullptr, nullptr, T},
    {"WR", "Wealth Replacement Analysis", 74, 2, 2, 25, nullptr, nullptr, T},
    {"BA", "Build-Up Principal Additions", 72, 4, 2, 26, nullptr, nullptr, T},
    {"SG", "Summary of Benefits Bar Graph", 72, 2, 2, 27, nullptr, count_projection_pages, G},
    {"PG", "Principal Projection Line Graph", 72, 2, 2, 28, nullptr, count_projection_pages, G},
    {"IG", "Income Projection Line Graph", 72, 2, 2, 29, nullptr, count_income_graph_pages, G},
    {"SD", "Summary of Benefits", 72, 2, 2, 30, nullptr, count_summary_diagram_pages, D},
    {"CD", "Comparison of Benefits", 72, 2, 2, 31, nullptr, count_comparison_diagram_pages, D},
    {"WD", "Estate without Charitable Plan", 72, 2, 2, 32, nullptr, count_estate_without_diagram_pages, D},
    {"LD", "Estate with Charitable Plan", 72, 2, 2, 33, nullptr, count_estate_with_diagram_pages, D},
    {"BT", "Benefits and Tax Consequences", 72, 4, 3, 34, nullptr, count_projection_pages, T},
    {"S", "Summary of Benefits", 72, 4, 3, 35, nullptr, count_projection_pages, T},
    {"CF", "Cash Flow Comparison", 73, 4, 3, 36, nullptr, nullptr, T},
    {"DCF", "Detailed Cash Flow Analysis", 76, 2, 3, 37, nullptr, nullptr, T},
    {"PC", "Payout Comparison Survey", 75, 2, 3, 38, nullptr, count_payout_survey_pages, T},
    {"SG", "Summary of Benefits Bar Graph", 72, 2, 3, 39, nullptr, count_projection_pages, G},
    {"PG", "Principal Projection Line Graph", 72, 2, 3, 40, nullptr, count_projection_pages, G},
    {"CPG", "Charitable Payout Projection Line Graph", 72, 2, 3, 41, nullptr, count_payout_graph_pages, G},
    {"SD", "Summary of Benefits", 72, 2, 3, 42, nullptr, count_lead_diagram_pages, D},
    {"SD", "Summary of Benefits - Numbers", 68, 6, 3, 43, nullptr, count_lead_diagram_pages, D},
    {"SH", "Summary of Benefits - How It Works", 68, 6, 3, 44, nullptr, count_lead_diagram_pages, D},
    {"SD", "Summary of Benefits - Numbers", 68, 6, 2, 45, nullptr, count_summary_diagram_pages, D},
    {"SH", "Summary of Benefits - How It Works", 68, 6, 2, 46, nullptr, count_summary_diagram_pages, D},
    {"SF", "Summary of Benefits - Full Page", 68, 6, 2, 47, nullptr, count_summary_diagram_pages, D},
    {"WD", "Estate without Charitable Plan - Numbers", 68, 6, 2, 48, nullptr, count_estate_without_diagram_pages, D},
    {"WH", "Estate without Charitable Plan - How It Works", 68, 6, 2, 49, nullptr,
     count_estate_without_diagram_pages, D},
    {"LD", "Estate with Charitable Plan - Numbers", 68, 6, 2, 50, nullptr, count_estate_with_diagram_pages, D},
    {"LH", "Estate with Charitable Plan - How It Works", 68, 6, 2, 51, nullptr, count_estate_with_diagram_pages, D},
    {"CB", "Comparison of Benefits", 75, 2, 0, 52, nullptr, count_comparison_pages, T},
    {"SD", "Summary of Benefits - How It Works Diagram", 68, 6, 0, 53, nullptr, count_summary_diagram_pages, D},
    {"IA", "Investment Assumptions", 76, 2, 2, 54, nullptr, nullptr, T},
    {"TS", "Taxation Schedule", 76, 2, 3, 55, nullptr, nullptr, T},
    {"IA", "Investment Assumptions", 76, 2, 3, 56, nullptr, nullptr, T},
    {"ND", "Summary of Benefits - Numbers Diagram", 68, 6, 0, 57, nullptr, count_summary_diagram_pages, D},
};
// clang-format on

namespace {
// The table's own checks, kept so that clear_page_producers can put them back.
page_check_routine own_checks[PAGE_TABLE_ROWS] = {};
bool own_checks_kept = false;

void keep_own_checks() {
  if (own_checks_kept) return;
  for (int i = 0; i < PAGE_TABLE_ROWS; ++i) own_checks[i] = page_table[i].page_check;
  own_checks_kept = true;
}

bool valid_id(std::int16_t id) { return id >= 0 && id < PAGE_TABLE_ROWS; }
const char* title_of(std::int16_t id) { return valid_id(id) ? page_table[id].title : ""; }

int program() { return totlist != nullptr ? (totlist->prog_num & 3) : 0; }

// Messages of the checks are shown only while pages are counted, once per count.
std::set<std::string>& said_not_available() {
  static std::set<std::string> said;
  return said;
}

void check_message(const std::string& text, unsigned flags = MSG_WARNING) {
  if (counting_pass) report_message(text, flags);
}

// The selection position of the page in the current program: the first
// position holding it; -1 when it is not selected.
int selection_position(std::int16_t id) {
  if (totlist == nullptr) return -1;
  const int p = program();
  for (int i = 0; i < totlist->num_charts[p] && i < option_count_rows; ++i)
    if (totlist->chart_format[p][i] == id) return i;
  return -1;
}

int num_options() {
  const int n = optlist->num_options;
  return n < 0 ? 0 : n > MAX_OPTIONS ? MAX_OPTIONS : n;
}
int option_groups() { return (num_options() + 2) / 3; }

// Landscape pages followed by an assumptions page each, when asked for.
std::int16_t split_in_landscape(int count) {
  if (!is_portrait() && config_header->print_assumption_pages) count *= 2;
  return static_cast<std::int16_t>(count);
}
// The same, except for diagrams in the maker's own style, which have none.
std::int16_t split_unless_maker_style(int count) {
  if (config_42->diagram_style == 1) return static_cast<std::int16_t>(count);
  return split_in_landscape(count);
}

bool estate_pages_available() {
  return totlist->estate_flag || bldlist->plan_type == PLAN_TESTAMENTARY || bldlist->plan_type == PLAN_TESTAMENTARY_IRD;
}

// The producer run once per option (or group of three options), each run's
// pages stored for select_page_option.
std::int16_t count_per_part(std::int16_t id, int parts) {
  const int i = selection_position(id);
  int total = 0;
  // Each part is counted from the line height the first was: a part may
  // end in a smaller font (a note's), which the next part's drawing, begun
  // on a page of its own, never starts in.
  const double first_line_height = line_height;
  for (int j = 0; j < parts && j < option_count_columns; ++j) {
    line_height = first_line_height;
    // While part j runs, select_page_option must find part j for the pages
    // counted so far, whatever an earlier count left in its place.
    if (i >= 0) option_page_counts[i][j] = 32767;
    const int pages = count_pages_balanced(id, static_cast<std::int16_t>(total));
    if (i >= 0) option_page_counts[i][j] = static_cast<std::int16_t>(pages);
    total += pages;
  }
  return static_cast<std::int16_t>(total);
}

std::string format_title(const char* format, std::int16_t id, const char* suffix) {
  char text[300];
  std::snprintf(text, sizeof text, format, title_of(id), suffix);
  return text;
}
}  // namespace

void register_page_producer(std::int16_t page_id, page_producer producer, page_check_routine check) {
  keep_own_checks();
  if (!valid_id(page_id)) return;
  page_table[page_id].producer = producer;
  if (check != nullptr) page_table[page_id].page_check = check;
}

void forget_page_notes() { said_not_available().clear(); }

void register_page_check(std::int16_t page_id, page_check_routine check) {
  keep_own_checks();
  if (valid_id(page_id) && check != nullptr) page_table[page_id].page_check = check;
}

void clear_page_producers() {
  keep_own_checks();
  for (int i = 0; i < PAGE_TABLE_ROWS; ++i) {
    page_table[i].producer = nullptr;
    page_table[i].page_check = own_checks[i];
  }
}

std::int16_t page_check_pages(std::int16_t page_id) {
  if (!valid_id(page_id)) return 0;
  const page_row& row = page_table[page_id];
  // Without its producer a page could be counted but not rendered.
  if (row.producer == nullptr || row.page_check == nullptr) {
    // Said once per count of a job, not again for each orientation's pass
    // or for a view's recount after a zoom.
    const std::string text = std::string("The ") + row.title + " page is not available.";
    if (counting_pass && said_not_available().insert(text).second) check_message(text, MSG_NOTE);
    return 0;
  }
  return row.page_check(page_id);
}

std::int16_t page_left_margin(std::int16_t page_id) {
  if (!valid_id(page_id)) return 0;
  page_row& row = page_table[page_id];
  if ((page_id >= PAGE_ID_LEAD_NUMBERS_DIAGRAM && page_id <= PAGE_ID_ESTATE_WITH_PLAN_HOW_IT_WORKS) ||
      page_id == PAGE_ID_GIFT_HOW_IT_WORKS_DIAGRAM || page_id == PAGE_ID_GIFT_NUMBERS_DIAGRAM) {
    row.width = is_portrait() ? 68 : 75;
    row.margin = is_portrait() ? 6 : 3;
  }
  return static_cast<std::int16_t>(left_margin_with_offset(row.margin));
}

namespace {
// The fewest lines of text a continued page of a row holds: a page of its
// heading and a line or two is no page to hand anyone. Where it goes on with
// rows of figures, it holds as many of them: the last row or two of a table
// (a result, a total) alone are parted from the rows they come of. A page
// that opens with a block's title holds that block whole, which reads as
// one however few its rows.
constexpr int fewest_continued_lines = 3;

// The largest presentation font (tenths of a point) whose short pages the
// balancing mends by ending the page or two before them early.
constexpr int largest_balanced_pair_font = 143;

// Whether the presentation font is above it: a turned page then holds a few
// rows in all (about six lines at 20 points).
bool few_rows_a_page() { return get_base_font_size() > largest_balanced_pair_font; }

// Whether the row's pages are weighed as a sheet's of a few steps a page:
// the Summary of Benefits and the actuarial sheets, whose rows (a step with
// its citation) take a line or two each, on pages of a few rows.
bool few_steps_a_page(std::int16_t page_id) {
  return few_rows_a_page() && (page_id == PAGE_ID_BENEFITS_SUMMARY || page_id == PAGE_ID_ACTUARIAL_CALCULATIONS ||
                               page_id == PAGE_ID_NONCHARITABLE_ACTUARIALS);
}

// How well a continued page is filled: 2 when it holds enough lines and at
// least one row (a page of notes alone parts them from their table), and
// enough rows of figures when it has any (or a whole block under its title),
// 1 with a row, 0 without; then its rows of figures and its lines, each up
// to the fewest it needs. On a sheet of a few steps a page, a row or two
// after a page of three or fewer (`rows_before`) is enough, as on a middle
// page: asking three moves the sheet's last step alone onto its last page
// rather than two steps with it.
std::tuple<int, int, int> page_fill(const counted_page& p, bool whole_block, bool few_steps, int rows_before) {
  const bool titled = p.titled && whole_block && p.figure_rows > 0;
  const bool few_after_few = few_steps && rows_before <= fewest_continued_lines;
  const bool rows_enough = p.figure_rows == 0 || p.figure_rows >= fewest_continued_lines || titled || few_after_few;
  const bool enough = p.body_lines >= fewest_continued_lines && rows_enough;
  const int grade = p.row_lines > 0 ? (enough ? 2 : 1) : 0;
  const int figures = titled ? fewest_continued_lines : p.figure_rows;
  return {grade, std::min(figures, fewest_continued_lines), std::min(p.body_lines, fewest_continued_lines)};
}

// A count's pages as the balancing weighs them: which continued pages are
// short, and how the last is filled. The last page is short when it is not
// filled; one before it when it opens with a block's title and holds fewer
// lines than a page needs (the title and its first row, the rest gone on),
// or a row or two of figures after a page of more than three that could
// have given it one (a page that opens with a block's title holds the block
// whole when the next page opens with another). A page that opens with the parts of a row the page before ends
// with wants that row too: it counts as short, though as a lesser fault
// than too few rows.
struct balance_plan {
  std::vector<counted_page> pages;
  std::vector<int> short_pages;  // their places in the row
  int parted = 0;                // of those, the pages short only of a row
  std::tuple<int, int, int> last{};
  bool few_steps = false;  // weighed as a sheet's of a few steps a page
  balance_plan(std::vector<counted_page> counted, bool few_steps_a_page)
      : pages(std::move(counted)), few_steps(few_steps_a_page) {
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const counted_page& p = pages[k];
      if (!p.continued) continue;
      const bool is_last = k + 1 == pages.size();
      const bool whole_block = is_last || pages[k + 1].titled;
      const auto fill = page_fill(p, whole_block, few_steps, k > 0 ? pages[k - 1].figure_rows : 0);
      if (is_last) last = fill;
      const bool few_figures = std::get<1>(fill) > 0 && std::get<1>(fill) < fewest_continued_lines;
      // (On a sheet of a few steps a page, a page of a line or two is short
      // wherever it stands: a step and its citation alone are no page to
      // turn to.)
      const bool few_lines = few_steps && p.body_lines < fewest_continued_lines;
      const bool short_page =
          is_last ? std::get<0>(fill) < 2
                  : few_lines || (few_figures && k > 0 && pages[k - 1].figure_rows > fewest_continued_lines) ||
                        (p.titled && p.body_lines < fewest_continued_lines);
      if (short_page || p.parted) short_pages.push_back(p.page);
      if (!short_page && p.parted) ++parted;
    }
  }
  // The faults weighed: the pages short of rows, then those short only of
  // the row their parts belong to.
  std::pair<std::size_t, int> faults() const { return {short_pages.size() - parted, parted}; }
  // Whether every page that held enough rows of figures in `before` still
  // does: a table's first page left with its first row or two moves the
  // fault rather than mends it. A page may give up the row whose parts
  // opened the next page: the row goes on with them. On a sheet of a few
  // steps a page, a continued page may keep two after a page of three or
  // fewer, which is not short of them (page_fill).
  bool keeps_rows_of(const balance_plan& before) const {
    const auto parted = [](const balance_plan& plan, int page) {
      return std::any_of(plan.pages.begin(), plan.pages.end(),
                         [&](const counted_page& p) { return p.page == page && p.parted; });
    };
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const counted_page& now = pages[k];
      const bool two_after_few = few_steps && now.continued && k > 0 && now.figure_rows >= 2 &&
                                 pages[k - 1].figure_rows <= fewest_continued_lines;
      for (const counted_page& was : before.pages)
        if (now.page == was.page && was.figure_rows >= fewest_continued_lines &&
            now.figure_rows < fewest_continued_lines && !two_after_few &&
            !(parted(before, was.page + 1) && !parted(*this, was.page + 1)))
          return false;
    }
    return true;
  }
  // The last short page of the part (its place in the row), or -1.
  int last_short_page() const { return short_pages.empty() ? -1 : short_pages.back(); }
  // Whether the plan keeps what each page held in `before`: a page ended
  // early must not leave the next with notes or labels alone (a table that
  // plans its own break may carry none there), nor keep so little itself
  // that it holds a block's title or a heading alone: that moves the fault
  // rather than mends it. (Nor, on a sheet of a few steps a page, end with
  // a block's title it did not end with, or open with the parts of a row
  // the page before keeps: an annuity's parts go on with it or not at all.)
  bool keeps_what(const balance_plan& before) const {
    for (const counted_page& was : before.pages)
      for (const counted_page& now : pages)
        if (now.page == was.page &&
            ((was.figure_rows > 0 && now.figure_rows == 0) ||
             (now.body_lines < fewest_continued_lines && now.body_lines < was.body_lines) ||
             (few_steps && now.ends_titled && !was.ends_titled) || (few_steps && now.parted && !was.parted)))
          return false;
    return true;
  }
};
}  // namespace

namespace {
// The count run again from the part's first page with the early breaks
// given (page index -> lines), each run starting from the same line height.
std::int16_t count_with_breaks(std::int16_t page_id, std::int16_t page_index, const std::map<int, double>& early,
                               double first_line_height) {
  count_balanced_from(page_id, page_index);
  for (const auto& [index, lines] : early) set_balanced_break(page_id, index, lines);
  line_height = first_line_height;
  return count_pages_by_producer(page_id, page_index);
}

std::vector<int> year_rows_of(int pages) {
  std::vector<int> rows = counted_year_rows();
  rows.resize(static_cast<std::size_t>(pages), 0);
  return rows;
}

// A year table's years shared out among its pages: each page but the last
// ends early enough to hold no more than its share of the years still to
// come, so that the last holds about as many as the others (25 years on two
// pages: 13 and 12, not 23 and 2). The count of pages stays; a page that
// cannot give up rows without the table growing a page keeps them. The
// count last run is of the breaks kept, from the same line height.
void share_year_rows(std::int16_t page_id, std::int16_t page_index, std::int16_t pages, double first_line_height) {
  if (pages < 2) return;
  int total = 0;
  for (const int r : counted_year_rows()) total += r;
  if (total < 2 * pages) return;
  // The breaks the count kept, which the trials below start from.
  std::map<int, double> early;
  for (int k = 0; k + 1 < pages; ++k)
    if (const double kept = balanced_break(page_id, page_index + k); kept > 0) early[page_index + k] = kept;
  std::vector<int> rows = year_rows_of(pages);
  // The pages whose breaks the count of the breaks kept so far looked up.
  std::set<int> consulted = consulted_balanced_breaks();
  bool tried = false;
  for (int k = 0; k + 1 < pages; ++k) {
    int rest = 0;
    for (int j = k; j < pages; ++j) rest += rows[static_cast<std::size_t>(j)];
    const int share = (rest + (pages - k) - 1) / (pages - k);
    const int now = rows[static_cast<std::size_t>(k)];
    if (now <= share) continue;
    const int index = page_index + k;
    // A break the count never looked up moves nothing: every trial would
    // count what the kept breaks count.
    if (consulted.count(index) == 0) continue;
    const double before = early.count(index) != 0 ? early[index] : 0;
    // The lines a year row takes are not known here (a rate change adds a
    // line, the table's font may be smaller): the break moves up from a
    // first guess until the page holds its share, and back a line when the
    // table would grow a page.
    double lines = before + (now - share), best = before;
    std::vector<int> best_rows;
    std::set<int> best_consulted;
    for (int tries = 0; tries < 8 && lines > before; ++tries) {
      early[index] = lines;
      tried = true;
      if (count_with_breaks(page_id, page_index, early, first_line_height) != pages) {
        if (!best_rows.empty()) break;
        lines -= 1;
        continue;
      }
      const std::vector<int> got = year_rows_of(pages);
      const int held = got[static_cast<std::size_t>(k)];
      if (held < now) best = lines, best_rows = got, best_consulted = consulted_balanced_breaks();
      if (held <= share) break;
      lines += held - share;
    }
    if (best > 0)
      early[index] = best;
    else
      early.erase(index);
    if (!best_rows.empty()) rows = best_rows, consulted = best_consulted;
  }
  // The count ends with the breaks it keeps.
  if (tried) count_with_breaks(page_id, page_index, early, first_line_height);
}
}  // namespace

std::int16_t count_pages_shared(std::int16_t page_id, std::int16_t page_index) {
  const double first_line_height = line_height;
  count_balanced_from(page_id, page_index);
  const std::int16_t pages = count_pages_by_producer(page_id, page_index);
  share_year_rows(page_id, page_index, pages, first_line_height);
  count_balanced_from(page_id, -1);
  return pages;
}

std::int16_t count_pages_balanced(std::int16_t page_id, std::int16_t page_index) {
  // Each count starts from the line height the first one had: a producer
  // may end in a footer's smaller lines, and a count in those would find
  // other breaks.
  const double first_line_height = line_height;
  count_balanced_from(page_id, page_index);
  const std::int16_t pages = count_pages_by_producer(page_id, page_index);
  const bool few_steps = few_steps_a_page(page_id);
  balance_plan best(counted_pages(), few_steps);
  const balance_plan plain = best;
  // A short page (the last, or one before it) takes rows from the pages
  // before it: the page before ends early enough for it to hold more (in
  // lines of the page's font), and where that leaves the page before short
  // in turn, the page before that ends early too, so that the rows spread
  // over both. Kept only when the row keeps its count. The page breaks only
  // where the producer lets it, so a few depths are tried for each (the
  // shallow ones last, for the rows of a large font's short pages), and the
  // first plan that leaves none of these pages short is kept; else the one
  // that leaves fewest short, or the page before the last's own break that
  // fills the last page best, as the balancing always kept.
  // (A sheet of a few steps a page also tries a line or three: its steps
  // take a line or two each.)
  std::vector<double> depths = {0, 6, 10, 14, 2, 4};
  if (few_steps) depths.insert(depths.end(), {1, 3});
  std::map<int, double> early;
  bool tried = false;
  for (int below = page_index + pages; pages >= 2 && !best.short_pages.empty();) {
    int short_page = -1;
    for (auto p = best.short_pages.rbegin(); p != best.short_pages.rend() && short_page < 0; ++p)
      if (*p < below) short_page = *p;
    if (short_page <= page_index) break;
    const int before = short_page - 1, earlier = before - 1;
    // The pages these breaks change, as far as they are weighed.
    const int changed = std::max(earlier, page_index + 1);
    bool moved = false;
    for (const double further : depths) {
      if (further > 0 && earlier < page_index) break;
      for (const double lines : depths) {
        if (further == 0 && lines == 0) continue;
        std::map<int, double> trial = early;
        trial[before] = lines;
        if (earlier >= page_index) trial[earlier] = further;
        std::erase_if(trial, [](const auto& kept) { return kept.second <= 0; });
        tried = true;
        if (count_with_breaks(page_id, page_index, trial, first_line_height) != pages) continue;
        const balance_plan plan(counted_pages(), few_steps);
        // The last page's own trials (the page before it ends early) are
        // kept when they fill it better; the others only where they leave
        // fewer pages short, the last no emptier, and every page that held
        // three rows of figures or more as many.
        const bool own_break = short_page == page_index + pages - 1 && further == 0 && lines >= 6;
        const bool better = own_break
                                ? plan.last > best.last || (plan.last == best.last && plan.parted < best.parted)
                                : plan.faults() < best.faults() && plan.last >= best.last && plan.keeps_rows_of(plain);
        if (!plan.keeps_what(plain) || !better) continue;
        best = plan;
        early = trial;
        moved = true;
        if (best.last_short_page() < changed) break;
      }
      if (best.last_short_page() < changed) break;
    }
    below = moved ? earlier : short_page;
  }
  // A page of a font above the font window's 14 points (14.3) holds a few
  // rows: where a short page is left, a page before it that gives up a row
  // is left short in turn, and a second page behind it does not mend that.
  // Every page from one on then ends early by as many lines, so that each
  // takes a row or two from the page before it and the short page from
  // them all. Kept only where it leaves fewer pages short, as above.
  if (pages >= 3 && !best.short_pages.empty() && few_rows_a_page()) {
    const int last = page_index + pages - 1;
    const balance_plan paired = best;
    const std::map<int, double> paired_early = early;
    for (int first = last - 2; first >= page_index; --first)
      for (const double lines : {1.0, 2.0, 3.0, 4.0, 6.0}) {
        std::map<int, double> trial = paired_early;
        for (int k = first; k < last; ++k) trial[k] = std::max(trial[k], lines);
        tried = true;
        if (count_with_breaks(page_id, page_index, trial, first_line_height) != pages) continue;
        const balance_plan plan(counted_pages(), few_steps);
        if (!(plan.faults() < best.faults()) || plan.last < paired.last || !plan.keeps_rows_of(plain) ||
            !plan.keeps_what(plain))
          continue;
        best = plan;
        early = trial;
      }
  }
  // The count ends with the breaks it keeps.
  if (tried) count_with_breaks(page_id, page_index, early, first_line_height);
  share_year_rows(page_id, page_index, pages, first_line_height);
  count_balanced_from(page_id, -1);
  return pages;
}

std::int16_t count_pages_by_producer(std::int16_t page_id, std::int16_t page_index) {
  if (!valid_id(page_id) || page_table[page_id].producer == nullptr) return 0;
  const std::int16_t suppressed = output_suppressed;
  auto_page_breaks = 1;
  output_suppressed = 1;
  wanted_page = -1;
  page_counter = 1;
  pos_x = pos_y = page_top = 0;
  clear_page_break_flags();
  page_table[page_id].producer(page_id, page_index);
  const std::int16_t pages = page_counter;
  output_suppressed = suppressed;
  auto_page_breaks = 0;
  return pages;
}

std::int16_t select_page_option(std::int16_t page_id, std::int16_t n) {
  const int i = selection_position(page_id);
  int sum = 0;
  int j = 0;
  for (; j < num_options() && j < option_count_columns; ++j) {
    const int count = i >= 0 ? option_page_counts[i][j] : 0;
    if (n < sum + count) break;
    sum += count;
  }
  if (!counting_pass) {
    page_counter = 1;
    wanted_page = static_cast<std::int16_t>(n - sum + 1);
    output_suppressed = wanted_page != 1;
  }
  return static_cast<std::int16_t>(j);
}

std::int16_t count_charitable_lead_options() {
  std::int16_t count = 0;
  for (int j = 0; j < leadin->num_options && j < MAX_PLANS; ++j)
    if (leadin->char_opt[j] != 'r' && leadin->char_opt[j] != 'n') ++count;
  return count;
}

std::int16_t income_interest_conflict(std::int16_t page_id) {
  if (program() != 0 || new62list == nullptr || new60list == nullptr) return 0;
  int last = -1;
  for (int j = 0; j < num_options(); ++j)
    if (optlist->optchar[j] == 'u' && optlist->unit_type[j] >= 1 && optlist->unit_type[j] <= 4 &&
        new62list->compute_netincome[j] && !new60list->target_solve[j] &&
        optlist->interest[j] / 100.0 > totlist->irs_rate)
      last = j;
  if (last < 0) return 0;
  const bool bare = page_id == PAGE_ID_DOLLAR_DEDUCTIONS_GRAPH || page_id == PAGE_ID_PERCENTAGE_DEDUCTIONS_GRAPH ||
                    page_id == PAGE_ID_NARRATIVES || page_id == PAGE_ID_GIFT_HOW_IT_WORKS_DIAGRAM ||
                    page_id == PAGE_ID_GIFT_NUMBERS_DIAGRAM;
  char text[400];
  std::snprintf(text, sizeof text,
                "the %s%s cannot be produced with the \"Compute value of income interest\" option selected for gift "
                "option %d.",
                title_of(page_id), bare ? "" : " chart", last + 1);
  check_message(text);
  return 1;
}

std::int16_t enough_projection_years(int years, std::int16_t page_id) {
  if (years > 1) return 1;
  check_message(format_title("not enough years to produce %s chart.%s", page_id, ""));
  return 0;
}

void report_needs_charitable_option(std::int16_t page_id, int diagram) {
  check_message(format_title("cannot produce %s%s unless charitable gift option is selected.", page_id,
                             diagram ? " diagram" : ""));
}
void report_needs_life_income_option(std::int16_t page_id, int diagram) {
  check_message(format_title("cannot produce %s%s unless remainder trust, pooled income fund, or gift annuity is "
                             "selected.",
                             page_id, diagram ? " diagram" : ""));
}
void report_step_balloon_conflict(std::int16_t page_id, int diagram) {
  check_message(format_title("cannot produce %s%s if step or balloon payments are selected.", page_id,
                             diagram ? " diagram" : ""));
}

std::int16_t has_step_or_balloon_lead() {
  if (new66list == nullptr) return 0;
  for (int j = 0; j < leadin->num_options && j < MAX_PLANS; ++j)
    if (leadin->char_opt[j] == 'a' && (new66list->schedule_type[j] == 1 || new66list->schedule_type[j] == 2)) return 1;
  return 0;
}

std::int16_t count_option_pages(std::int16_t page_id) {
  if (page_id != PAGE_ID_NONCHARITABLE_ACTUARIALS && income_interest_conflict(page_id)) return 0;
  return count_per_part(page_id, num_options());
}

std::int16_t count_deduction_pages(std::int16_t page_id) {
  if (page_id != PAGE_ID_NONCHARITABLE_DOLLARS && income_interest_conflict(page_id)) return 0;
  return count_pages_balanced(page_id, 0);
}

std::int16_t count_deduction_graph_pages(std::int16_t page_id) {
  if (income_interest_conflict(page_id)) return 0;
  // An upright graph may go on to a second page under its group's lives.
  if (is_portrait()) return count_per_part(page_id, option_groups());
  return split_in_landscape(option_groups());
}

std::int16_t count_projection_pages(std::int16_t page_id) {
  switch (page_id) {
    case 18:
    case 34:
    case 35: return count_pages_balanced(page_id, 0);
    case 19: {
      const std::int16_t pages = count_pages_balanced(page_id, 0);
      return estate_pages_available() ? pages : 0;
    }
    case 27:
    case 28:
    case 39:
    case 40: return split_in_landscape(1);
    default: return 1;
  }
}

std::int16_t count_comparison_diagram_pages(std::int16_t) {
  int pages = 1;
  if (num_options() == 3) {
    const int years = bldlist->endyr - bldlist->yr;
    bool any = option_has_nonzero_flows == nullptr;
    for (int j = 0; j < 3 && !any; ++j) any = option_has_nonzero_flows(j, years);
    if (any) pages = 2;
  }
  return split_in_landscape(pages);
}

std::int16_t count_estate_without_diagram_pages(std::int16_t) {
  if (!estate_pages_available()) return 0;
  const int pages = totlist->estate_flag && bldlist->estate_type != ESTATE_SURVIVOR ? 2 : 1;
  return split_unless_maker_style(pages);
}

std::int16_t count_estate_with_diagram_pages(std::int16_t) {
  if (!estate_pages_available()) return 0;
  return split_unless_maker_style(num_options());
}

std::int16_t count_income_graph_pages(std::int16_t page_id) {
  if (!enough_projection_years(bldlist->endyr - bldlist->yr, page_id)) return 0;
  return split_in_landscape(1);
}

std::int16_t count_payout_graph_pages(std::int16_t page_id) {
  if (!enough_projection_years(leadin->years, page_id)) return 0;
  if (count_charitable_lead_options() == 0) {
    report_needs_charitable_option(page_id, 0);
    return 0;
  }
  return split_in_landscape(1);
}

std::int16_t count_return_pages(std::int16_t page_id) {
  if ((page_id == PAGE_ID_RETURN_ON_NET_COST || page_id == PAGE_ID_RETURN_ON_NET_COST_GRAPH) && !totlist->cgflag) {
    char text[300];
    std::snprintf(text, sizeof text, "the %s %s can be produced for a gift of appreciated property only.",
                  title_of(page_id), page_id == PAGE_ID_RETURN_ON_NET_COST ? "chart" : "graph");
    check_message(text);
    return 0;
  }
  // An upright graph may go on to a second page under its assumptions.
  if (page_id <= PAGE_ID_RETURN_ON_PAYMENTS || is_portrait()) return count_per_part(page_id, option_groups());
  return split_in_landscape(option_groups());
}

std::int16_t count_summary_diagram_pages(std::int16_t page_id) {
  if (income_interest_conflict(page_id)) return 0;
  int count = 0;
  for (int j = 0; j < num_options(); ++j) {
    const char letter = optlist->optchar[j];
    if (letter != 's' && letter != 'k' && letter != 'l' && letter != 't') ++count;
  }
  if (count == 0) {
    if (program() == 2)
      report_needs_charitable_option(page_id, 1);
    else
      report_needs_life_income_option(page_id, 1);
    return 0;
  }
  return split_unless_maker_style(count);
}

std::int16_t count_payout_survey_pages(std::int16_t page_id) {
  if (has_step_or_balloon_lead()) {
    report_step_balloon_conflict(page_id, 0);
    return 0;
  }
  if (count_charitable_lead_options() == 0) {
    report_needs_charitable_option(page_id, 0);
    return 0;
  }
  return count_pages_balanced(page_id, 0);
}

std::int16_t count_lead_diagram_pages(std::int16_t page_id) {
  const int count = count_charitable_lead_options();
  if (count == 0) {
    report_needs_charitable_option(page_id, 1);
    return 0;
  }
  return split_unless_maker_style(count);
}

std::int16_t count_comparison_pages(std::int16_t page_id) {
  if (income_interest_conflict(page_id)) return 0;
  return count_per_part(page_id, option_groups());
}

void install_page_table_hooks() {
  keep_own_checks();
  case_hooks().page_table = [] { return static_cast<const page_row*>(page_table); };
  case_hooks().first_page_of_program = [](int program, std::string& abbreviation) {
    for (int i = 0; i < PAGE_TABLE_ROWS; ++i)
      if (page_table[i].prog == program) {
        abbreviation = page_table[i].abbrev;
        return i;
      }
    abbreviation.clear();
    return 0;
  };
}
