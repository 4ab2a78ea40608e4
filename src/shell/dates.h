#pragma once
// Gregorian calendar arithmetic on dates given as three 16-bit integers,
// always in the order year, month, day, and the reading of typed dates
// (month, day, year separated by any of "/", ",", "-" and ".").
#include <concepts>
#include <cstdint>
#include <string>

// A calendar date, held year first like every function here.
struct calendar_date {
  std::int16_t year = 0, month = 0, day = 0;
};

// Years accepted in typed dates.
inline constexpr std::int16_t first_date_year = 1850;
inline constexpr std::int16_t last_date_year = 2150;

// The month's length (0 for month 0 and for months beyond 12).
std::int16_t days_in_month(std::int16_t year, std::int16_t month);
// Stepping a date held in any integer type, months 1 to 12.
// The month moved by `months` (either way), the year following it.
template <std::integral Int>
constexpr void add_months(Int& year, Int& month, int months) {
  int m = month + months, y = year;
  while (m > 12) {
    m -= 12;
    ++y;
  }
  while (m <= 0) {
    m += 12;
    --y;
  }
  month = static_cast<Int>(m);
  year = static_cast<Int>(y);
}
// A day beyond the month's length becomes the first of the next month.
template <std::integral Int>
void carry_past_month_end(Int& year, Int& month, Int& day) {
  if (day <= days_in_month(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month))) return;
  day = 1;
  add_months(year, month, 1);
}
// The next day.
template <std::integral Int>
void step_day(Int& year, Int& month, Int& day) {
  ++day;
  carry_past_month_end(year, month, day);
}

// January 1 is day 1.
std::int16_t day_of_year(std::int16_t year, std::int16_t month, std::int16_t day);
// Signed days from the first date to the second. Spans beyond 32767 days do
// not fit: they are reported as an error and given as +/-32767.
std::int16_t days_between(std::int16_t year1, std::int16_t month1, std::int16_t day1, std::int16_t year2,
                          std::int16_t month2, std::int16_t day2);
// 1 and the age at the nearest birthday; 0 after an error message (age left
// unchanged) when the birth date is later than the date.
std::int16_t age_at_date(std::int16_t* age, std::int16_t birth_year, std::int16_t birth_month, std::int16_t birth_day,
                         std::int16_t year, std::int16_t month, std::int16_t day);
// A life as typed: an age (72) or a birth date (2/18/1917; two-digit years
// are in the 1900s, so never in the future), read as of a date. The birth
// date's parts are kept when one was typed.
struct typed_age {
  std::int16_t age = 0;
  bool birth = false;
  std::int16_t birth_year = 0, birth_month = 0, birth_day = 0;
};
// 1 and the life; 0 after an error message when the text is neither an age
// nor a birth date, the birth date is later than the date, or the age is
// outside 0 to `oldest`.
std::int16_t read_typed_age(typed_age* life, const std::string& text, std::int16_t year, std::int16_t month,
                            std::int16_t day, std::int16_t oldest);
// The years covered from the first date to the second, both days included.
double years_between_dates(std::int16_t year1, std::int16_t month1, std::int16_t day1, std::int16_t year2,
                           std::int16_t month2, std::int16_t day2);

// Today's local date from the platform clock.
void get_today(std::int16_t* year, std::int16_t* month, std::int16_t* day);
// "month/day/year" (at least 11 bytes) and "hour:minutes" (at least 6 bytes).
void format_date_time_now(char* date_text, char* time_text);

// 1 when the text is a valid date from first_date_year to last_date_year, else
// 0. Today's date is stored first; an empty text gives today when
// `empty_allowed` is set. A year of 1 to 99 gets `base` (1900 or 2000) added.
// After the year the text must end or hold the terminator (0 for none).
std::int16_t parse_date(std::int16_t* year, std::int16_t* month, std::int16_t* day, const char* text, char terminator,
                        std::int16_t empty_allowed, std::int16_t base);
// 1 for a valid month and day (February 29 included). A text that does not
// start with a digit leaves both untouched; other failures set 1/1.
std::int16_t parse_month_day(std::int16_t* month, std::int16_t* day, const char* text, char terminator);
// Reads one number of a date text after one leading separator (0 stored when
// the piece is not an integer); returns the position that stopped the piece.
const char* parse_date_part(const char* position, std::int16_t* destination, char terminator);
