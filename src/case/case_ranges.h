#pragma once
// The ranges the numbers and dates of a case file must lie in to be read. A
// file holds raw doubles and 16-bit words: a damaged or hand-made one may hold
// numbers no screen takes (not a number, infinite, 1e308, a year of -32768,
// a flag of 2 or a choice past the screen's last),
// which the calculations and pages cannot make sense of. Each field an input
// screen sets gets that screen's limits; a value outside them refuses the
// file, naming the field. Values the program derives itself are recomputed
// before use, so one out of range is reset instead, as is a value in an
// option slot or plan the case does not use.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "case/records_generated.h"

// Which elements of an array field the case uses: all of them, those of the
// option slots in use (first index of 9), of the projection plans in use
// (first index of 3, one per option of Life Income Projections) or of the
// lead trust plans in use.
enum class range_scope : std::uint8_t { whole, option, plan, lead_plan };
enum class range_action : std::uint8_t { refuse, reset };

struct case_field_range {
  int record;
  const char* field;
  double low, high;
  range_action action;
  range_scope scope;
  const char* what;  // what the user knows the field as
  // Not a number stands for "missing" (an IRS rate no table, user or case
  // gave): kept as it is, so such a case opens and asks for its rate.
  bool missing_allowed = false;
};

// The most installments a bargain sale can have: their amounts are one block
// of the file, whose size the format keeps in a signed 16-bit number.
inline constexpr int most_installments = 32767 / 8;

// A date kept as three words (year, month and day fields of one record).
struct case_date_fields {
  int record;
  const char* year;
  const char* month;
  const char* day;
  const char* what;
};

// A date kept as text: checked where it is not empty (and, with
// `required`, also when it is), in the elements the scope keeps.
struct case_date_text {
  int record;
  const char* field;
  std::uint32_t size;  // bytes of one element
  range_scope scope;
  bool required;
  const char* what;
};

std::span<const case_field_range> case_field_ranges();
std::span<const case_date_fields> case_date_field_sets();
std::span<const case_date_text> case_date_texts();

// The largest amount of an installment payment.
double most_installment_payment();

using case_images = std::array<std::vector<std::uint8_t>, case_record_count>;

// Checks the records read (images of the file, empty when not in the file)
// against the tables; values to be reset are reset in the images. Returns
// the first refusal's explanation ("The year of the date of gift (-32768) is
// outside 1850 to 2150."), and sets `field` to "record->field"; empty when
// the file may be read.
std::string check_case_ranges(case_images& images, std::string& field);
