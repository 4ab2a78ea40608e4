#pragma once
// Sentences and labels shared by the assumption blocks and tables of both
// projection programs and the rate-of-return pages: cost of sale, management
// fees, income and appreciation, the present-value heading, rate texts and
// the sentence of a gift of several property types.
#include <functional>
#include <limits>
#include <string>

#include "case/case_records.h"

// The assumptions of a page too short for them go on to further pages
// sentence by sentence: each sentence (with the lines it wraps into) is an
// item, counted from where a window opens, and only the items from `from`
// up to `to` are written while it is open; the others take no room.
class assumption_items {
 public:
  explicit assumption_items(int from = 0, int to = std::numeric_limits<int>::max());
  ~assumption_items();
  assumption_items(const assumption_items&) = delete;
  assumption_items& operator=(const assumption_items&) = delete;
  // The items counted so far.
  int counted() const { return at_; }

 private:
  friend void assumption_item(const std::function<void()>& write);
  // Whether the item being written is the first the open window writes (a
  // further page's first).
  bool assumption_item_opens_page();
  friend bool assumption_item_opens_page();
  assumption_items* outer_;
  int at_ = 0, from_, to_, depth_ = 0;
  bool shown_ = true, opening_ = false;
};
// Writes one item of the open window (the lines `write` writes stay
// together), or simply writes where no window is open.
void assumption_item(const std::function<void()>& write);
// Whether the item being written is the first the open window writes (a
// further page's first).
bool assumption_item_opens_page();

// "Cost of sale is ..." over the year records 1..years as a text block;
// nothing when every cost is 0.
void cost_of_sale_note(int first_year, int years, const sale_flags* records, int left, int width);
// "Management fees ...: x% of principal, y% of income and $z base." as a
// text block; nothing when all three are 0.
void management_fee_note(double principal_fee, double income_fee, double flat_fee, int left, int width);
// How a fee is charged, by the share charged to income.
void append_fee_charge_note(std::string& text, double share);
// The income and appreciation line of the option (one line per option when
// the options' first-year rates differ). The tables hold option 0's rows, a
// stride of one option apart.
void income_appreciation_note(const double (*yield)[MAX_YEARS], const double (*appreciation)[MAX_YEARS],
                              const sale_flags (*records)[MAX_YEARS], int options, int slot, int per_option, int left,
                              int page_id);
// "%s%.*f%s%s": the rate in percent, in parentheses when asked, with the
// decimals given (fixed) or the fewest needed up to them, "x%" or "%".
std::string format_rate_text(double percent, int decimals, int times, int parentheses, int fixed);
// "PRESENT VALUE AT r%:" as a line at the margin.
void print_present_value_at_line(int left, double rate, int lines);
// "(r%)" as a line at the margin.
void print_rate_in_parentheses(int left, double rate, int lines);
// The property sentence of a gift of several kinds into the open text block.
void write_property_mix_text(int with_cost_basis);
