#include "shell/dates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/platform.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace {
// Row 0 common years, row 1 leap years; entry 0 stands for "no month".
const std::int16_t month_lengths[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int year_length(int year) { return is_leap(year) ? 366 : 365; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_separator(char c) { return c == '/' || c == ',' || c == '-' || c == '.'; }

// At most `limit` characters and a NUL.
void copy_cut(char* destination, const char* text, std::size_t limit) {
  std::size_t length = std::min(std::strlen(text), limit);
  std::memcpy(destination, text, length);
  destination[length] = '\0';
}

// The day count without the 16-bit limit of days_between, for the spans
// inside this file (never more than about two years).
int day_span(int year1, int month1, int day1, int year2, int month2, int day2) {
  auto doy = [](int y, int m, int d) {
    return day_of_year(static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(d));
  };
  if (year1 == year2) return doy(year2, month2, day2) - doy(year1, month1, day1);
  if (year1 > year2) return -day_span(year2, month2, day2, year1, month1, day1);
  int days = (doy(year1, 12, 31) - doy(year1, month1, day1)) + doy(year2, month2, day2) + 365 * (year2 - year1 - 1);
  for (int y = year1 + 1; y < year2; ++y)
    if (is_leap(y)) ++days;
  return days;
}
}  // namespace

std::int16_t days_in_month(std::int16_t year, std::int16_t month) {
  if (month < 0 || month > 12) return 0;
  return month_lengths[is_leap(year) ? 1 : 0][month];
}

std::int16_t day_of_year(std::int16_t year, std::int16_t month, std::int16_t day) {
  int days = day;
  for (int m = 1; m < month && m <= 12; ++m) days += days_in_month(year, static_cast<std::int16_t>(m));
  return static_cast<std::int16_t>(days);
}

std::int16_t days_between(std::int16_t year1, std::int16_t month1, std::int16_t day1, std::int16_t year2,
                          std::int16_t month2, std::int16_t day2) {
  int days = day_span(year1, month1, day1, year2, month2, day2);
  // The count is 16-bit where it is stored; a longer span must not come out
  // as a wrapped, plausible-looking count.
  if (days > INT16_MAX || days < -INT16_MAX) {
    char text[120];
    std::snprintf(text, sizeof text, "%d/%d/%d to %d/%d/%d is more than %d days.", month1, day1, year1, month2, day2,
                  year2, INT16_MAX);
    report_message(text, MSG_ERROR);
    return static_cast<std::int16_t>(days > 0 ? INT16_MAX : -INT16_MAX);
  }
  return static_cast<std::int16_t>(days);
}

std::int16_t age_at_date(std::int16_t* age, std::int16_t birth_year, std::int16_t birth_month, std::int16_t birth_day,
                         std::int16_t year, std::int16_t month, std::int16_t day) {
  if (year < birth_year ||
      (year == birth_year && day_of_year(year, month, day) < day_of_year(birth_year, birth_month, birth_day))) {
    char text[120];
    std::snprintf(text, sizeof text, "%d/%d/%d birth date must come before %d/%d/%d.", birth_month, birth_day,
                  birth_year, month, day, year);
    report_message(text, MSG_ERROR);
    return 0;
  }
  // The age reached at the birthday in the date's calendar year, moved to the
  // nearer of the birthdays around the date; a tie keeps it.
  int years = year - birth_year;
  bool birthday_passed = birth_month < month || (birth_month == month && birth_day < day);
  if (birthday_passed) {
    if (day_span(year, birth_month, birth_day, year, month, day) >
        day_span(year, month, day, year + 1, birth_month, birth_day))
      ++years;
  } else {
    if (day_span(year, month, day, year, birth_month, birth_day) >
        day_span(year - 1, birth_month, birth_day, year, month, day))
      --years;
  }
  *age = static_cast<std::int16_t>(years);
  return 1;
}

std::int16_t read_typed_age(typed_age* life, const std::string& text, std::int16_t year, std::int16_t month,
                            std::int16_t day, std::int16_t oldest) {
  typed_age read;
  if (parse_date(&read.birth_year, &read.birth_month, &read.birth_day, text.c_str(), 0, 0, 1900)) {
    if (!age_at_date(&read.age, read.birth_year, read.birth_month, read.birth_day, year, month, day)) return 0;
    read.birth = true;
  } else if (!parse_integer(&read.age, text.c_str(), 0)) {
    report_message("improper format: " + text + ".  Enter age (e.g. 72) or birth date (e.g. 2/18/1917)", MSG_ERROR);
    return 0;
  }
  if (read.age < 0 || read.age > oldest) {
    char message[64];
    std::snprintf(message, sizeof message, "age must be between 0 & %d.", oldest);
    report_message(message, MSG_ERROR);
    return 0;
  }
  *life = read;
  return 1;
}

double years_between_dates(std::int16_t year1, std::int16_t month1, std::int16_t day1, std::int16_t year2,
                           std::int16_t month2, std::int16_t day2) {
  if (year1 == year2) return (days_between(year1, month1, day1, year2, month2, day2) + 1) / double(year_length(year1));

  // The day before the anniversary of the first date in the second date's
  // year ends a whole number of years.
  int anniversary_month = month1, anniversary_day = day1;
  if (month1 == 2 && day1 == 29 && !is_leap(year2)) {
    anniversary_month = 3;
    anniversary_day = 1;
  }
  int eve_month, eve_day, extra_year = 0;
  if (anniversary_day > 1) {
    eve_month = anniversary_month;
    eve_day = anniversary_day - 1;
  } else if (anniversary_month > 1) {
    eve_month = anniversary_month - 1;
    eve_day = days_in_month(year2, static_cast<std::int16_t>(eve_month));
  } else {
    eve_month = 12;
    eve_day = 31;
    extra_year = 1;
  }
  if (month2 == eve_month && day2 == eve_day) return year2 - year1 + extra_year;

  int first_part = day_span(year1, month1, day1, year1, 12, 31) + 1;
  int last_part = day_span(year2, 1, 1, year2, month2, day2) + 1;
  return (year2 - year1 - 1) + first_part / double(year_length(year1)) + last_part / double(year_length(year2));
}

void get_today(std::int16_t* year, std::int16_t* month, std::int16_t* day) {
  platform::Date today = platform::current().today();
  *year = static_cast<std::int16_t>(today.year);
  *month = static_cast<std::int16_t>(today.month);
  *day = static_cast<std::int16_t>(today.day);
}

void format_date_time_now(char* date_text, char* time_text) {
  std::int16_t year, month, day;
  get_today(&year, &month, &day);
  // The platform layer gives the date only; the time of day is the system's.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%d", month, day, year);
  copy_cut(date_text, text, 10);
  std::snprintf(text, sizeof text, "%d:%d%d", local.tm_hour, local.tm_min / 10, local.tm_min % 10);
  copy_cut(time_text, text, 5);
}

const char* parse_date_part(const char* position, std::int16_t* destination, char terminator) {
  const char* p = position;
  if (is_separator(*p)) ++p;
  char piece[40];
  int length = 0;
  while (*p != '\0' && *p != terminator && !is_separator(*p) && length < 39) piece[length++] = *p++;
  piece[length] = '\0';
  if (!parse_integer(destination, piece, 0)) *destination = 0;
  return p;
}

std::int16_t parse_date(std::int16_t* year, std::int16_t* month, std::int16_t* day, const char* text, char terminator,
                        std::int16_t empty_allowed, std::int16_t base) {
  get_today(year, month, day);
  if (text == nullptr || *text == '\0') return empty_allowed ? 1 : 0;
  if (!is_digit(*text)) return 0;
  const char* p = parse_date_part(text, month, terminator);
  p = parse_date_part(p, day, terminator);
  p = parse_date_part(p, year, terminator);
  if (*year >= 1 && *year <= 99)
    *year = static_cast<std::int16_t>(*year + base);
  else if (*year < first_date_year || *year > last_date_year)
    return 0;
  if (*month < 1 || *month > 12) return 0;
  if (*day < 1 || *day > days_in_month(*year, *month)) return 0;
  return *p == terminator || *p == '\0' ? 1 : 0;
}

std::int16_t parse_month_day(std::int16_t* month, std::int16_t* day, const char* text, char terminator) {
  if (text == nullptr || !is_digit(*text)) return 0;
  const char* p = parse_date_part(text, month, terminator);
  p = parse_date_part(p, day, terminator);
  if (*month >= 1 && *month <= 12 && *day >= 1 && *day <= month_lengths[1][*month] && (*p == terminator || *p == '\0'))
    return 1;
  *month = 1;
  *day = 1;
  return 0;
}
