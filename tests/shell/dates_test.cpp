/*
 * Checks calendar arithmetic, ages, spans in years and the reading of typed dates against tables
 * of worked cases. A test walks its rows, passes the numbers on as 16-bit values and compares both
 * the result and what was written to the destinations, which are often preset to a value that
 * shows whether they were touched. Refusals appear as message windows recorded by the fake
 * backend, whose pinned date also serves as today for empty date texts.
 */
#include "shell/dates.h"
#include "shell/metrics.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "shell/hooks.h"
#include "shell/messages.h"
#include "support/fake_backend.h"

namespace {

using i16 = std::int16_t;

// Fields are plain int so that rows can hold dates that do not exist, such as 2023-12-32 or month
// 13.
struct Date {
  int y, m, d;
};

class Dates : public ::testing::Test {
 protected:
  FakeBackend fake;  // today is pinned to 2026-12-14
  void SetUp() override {
    // Hooks, output_suppressed and the metrics outlive a test, so they are set again before each
    // one.
    shell_hooks() = ShellHooks{};
    output_suppressed = false;
    select_screen_metrics(1024, 768);  // messages wrap at this class's width
  }
};

i16 s(int v) { return static_cast<i16>(v); }

TEST_F(Dates, MonthLengthsAndDayOfYear) {
  // clang-format off
  struct Month {
    // 1900 divides by 100 but not by 400, so its February has 28 days; 2000 divides by 400 and has
    // 29. A month outside 1 to 12 gives 0 days.
    int year, month, days;
  } months[] = {{1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2023, 4, 30},
                {2023, 12, 31}, {2023, 0, 0}, {2023, 13, 0}};
  // clang-format on
  for (const auto& r : months) EXPECT_EQ(days_in_month(s(r.year), s(r.month)), r.days) << r.year << "-" << r.month;

  struct Day {
    Date date;
    int expected;
  } days[] = {{{2023, 1, 1}, 1}, {{2023, 12, 31}, 365}, {{2024, 12, 31}, 366}, {{2023, 3, 1}, 60}, {{2024, 3, 1}, 61}};
  for (const auto& r : days)
    EXPECT_EQ(day_of_year(s(r.date.y), s(r.date.m), s(r.date.d)), r.expected) << r.date.y << "-" << r.date.m;
}

// Stepping works alike on int and on 16-bit fields; the day is left alone by
// add_months (callers cut it to the month they land in).
TEST_F(Dates, StepByMonthsAndDays) {
  // Counting months from 0, December 2023 plus 25 is 11 + 25 = 36, three full years, hence January
  // 2026. January 2023 minus 13 is -13, which borrows two years and leaves 11, December 2021. The
  // day column is not compared.
  struct Months {
    Date from;
    int months;
    Date to;
  } month_rows[] = {
      {{2023, 11, 30}, 1, {2023, 12, 30}}, {{2023, 11, 30}, 2, {2024, 1, 30}}, {{2023, 12, 1}, 25, {2026, 1, 1}},
      {{2023, 3, 5}, -2, {2023, 1, 5}},    {{2023, 3, 5}, -3, {2022, 12, 5}},  {{2023, 1, 5}, -13, {2021, 12, 5}},
      {{2023, 6, 5}, 0, {2023, 6, 5}},
  };
  for (const auto& r : month_rows) {
    // add_months changes its arguments in place, so each integer width gets its own copy.
    int y = r.from.y, m = r.from.m;
    add_months(y, m, r.months);
    i16 y16 = s(r.from.y), m16 = s(r.from.m);
    add_months(y16, m16, r.months);
    EXPECT_EQ(y * 100 + m, r.to.y * 100 + r.to.m) << r.from.y << "-" << r.from.m << " " << r.months;
    EXPECT_EQ(y16 * 100 + m16, r.to.y * 100 + r.to.m) << r.from.y << "-" << r.from.m << " " << r.months << " (16-bit)";
  }

  // clang-format off
  struct Day {
    // step_day moves on from any day it is given, while carry_past_month_end leaves a valid day
    // alone. 2023-02-28 steps to March 1 but is not carried; 2023-02-29 becomes March 1 with both.
    // The excess is not counted on: 2023-12-32 gives January 1, not January 2.
    Date from, next, carried;  // step_day, carry_past_month_end
  } day_rows[] = {
      {{2023, 1, 30}, {2023, 1, 31}, {2023, 1, 30}},  {{2023, 1, 31}, {2023, 2, 1}, {2023, 1, 31}},
      {{2023, 2, 28}, {2023, 3, 1}, {2023, 2, 28}},   {{2024, 2, 28}, {2024, 2, 29}, {2024, 2, 28}},
      {{2024, 2, 29}, {2024, 3, 1}, {2024, 2, 29}},   {{2023, 12, 31}, {2024, 1, 1}, {2023, 12, 31}},
      {{2023, 2, 29}, {2023, 3, 1}, {2023, 3, 1}},    {{2023, 4, 31}, {2023, 5, 1}, {2023, 5, 1}},
      {{2023, 12, 32}, {2024, 1, 1}, {2024, 1, 1}},
  };
  // clang-format on
  for (const auto& r : day_rows) {
    i16 y = s(r.from.y), m = s(r.from.m), d = s(r.from.d);
    step_day(y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, r.next.y * 10000 + r.next.m * 100 + r.next.d)
        << "after " << r.from.y << "-" << r.from.m << "-" << r.from.d;
    int cy = r.from.y, cm = r.from.m, cd = r.from.d;
    carry_past_month_end(cy, cm, cd);
    EXPECT_EQ(cy * 10000 + cm * 100 + cd, r.carried.y * 10000 + r.carried.m * 100 + r.carried.d)
        << "carried " << r.from.y << "-" << r.from.m << "-" << r.from.d;
  }
}

// Expected counts from the calendar (checked with Python's datetime.date).
TEST_F(Dates, DaysBetween) {
  // clang-format off
  struct Row {
    // A year from March 1, 2000 has 365 days because the leap day is already past; from March 1,
    // 2003 it crosses February 29, 2004 and has 366. The row from 1896 is 9 x 365 + 2 leap days -
    // 1 = 3286.
    Date from, to;
    int expected;
  } rows[] = {
      {{1999, 12, 31}, {2000, 1, 1}, 1},    {{2000, 1, 1}, {1999, 12, 31}, -1},
      {{2000, 3, 1}, {2001, 3, 1}, 365},    {{2003, 3, 1}, {2004, 3, 1}, 366},
      {{2020, 5, 5}, {2020, 5, 5}, 0},      {{1900, 1, 1}, {1901, 1, 1}, 365},
      {{1950, 12, 1}, {2020, 1, 15}, 25247}, {{2020, 1, 15}, {1950, 12, 1}, -25247},
      {{1896, 1, 1}, {1904, 12, 31}, 3286},  // 1900 is not a leap year
      {{1900, 1, 1}, {1989, 9, 18}, 32767},  {{1989, 9, 18}, {1900, 1, 1}, -32767},
  };
  // clang-format on
  for (const auto& r : rows)
    EXPECT_EQ(days_between(s(r.from.y), s(r.from.m), s(r.from.d), s(r.to.y), s(r.to.m), s(r.to.d)), r.expected)
        << r.from.y << "-" << r.from.m << "-" << r.from.d << " to " << r.to.y << "-" << r.to.m << "-" << r.to.d;
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(Dates, DaysBetweenBeyondSixteenBitsIsAnErrorNotAWrappedCount) {
  // 1850-01-01 to 2150-12-31 is 109,937 days.
  EXPECT_EQ(days_between(1850, 1, 1, 2150, 12, 31), 32767);
  EXPECT_EQ(days_between(2150, 12, 31, 1850, 1, 1), -32767);
  // One day more than the longest valid span gives 32768, which does not fit. The result is then
  // the limit with the sign of the direction. That equals a valid count of 32767, so the message
  // is what tells the two apart.
  EXPECT_EQ(days_between(1900, 1, 1, 1989, 9, 19), 32767);
  ASSERT_EQ(fake.windows.size(), 3u);
  EXPECT_EQ(fake.windows[0].lines.at(0), "Error: 1/1/1850 to 12/31/2150 is more than 32767 days.");
}

TEST_F(Dates, AgeAtTheNearestBirthday) {
  struct Row {
    // On 2020-01-15 a birth date of 1950-12-01 is 45 days past one birthday and 321 before the
    // next, so 69. On 2020-07-01 it is 213 against 153, so 70.
    Date birth, date;
    int age;
  } rows[] = {
      {{1950, 12, 1}, {2020, 1, 15}, 69},  // the last birthday is nearer
      {{1950, 12, 1}, {2020, 7, 1}, 70},   // the coming one is nearer
      {{1950, 6, 15}, {2020, 6, 15}, 70},  // on the birthday
      {{1950, 6, 15}, {2020, 6, 14}, 70},  // the day before: the coming age
      {{1950, 6, 15}, {2020, 6, 16}, 70},
      {{1950, 12, 31}, {2021, 1, 1}, 70},  // the birthday was yesterday
      {{1950, 1, 1}, {2020, 12, 31}, 71},  // and tomorrow
      {{2020, 5, 1}, {2020, 5, 1}, 0},
      {{2000, 2, 29}, {2023, 3, 1}, 23},
      // Ties keep the age at the birthday of the date's calendar year:
      // 183 days either side within a 366-day birthday year.
      {{1980, 7, 1}, {2023, 12, 31}, 43},
      {{1980, 12, 31}, {2024, 7, 1}, 44},
  };
  for (const auto& r : rows) {
    i16 age = -1;
    EXPECT_EQ(age_at_date(&age, s(r.birth.y), s(r.birth.m), s(r.birth.d), s(r.date.y), s(r.date.m), s(r.date.d)), 1);
    EXPECT_EQ(age, r.age) << "born " << r.birth.y << "-" << r.birth.m << "-" << r.birth.d << " on " << r.date.y << "-"
                          << r.date.m << "-" << r.date.d;
  }
  EXPECT_TRUE(fake.windows.empty());
}

TEST_F(Dates, AgeOfABirthDateAfterTheDateIsAnError) {
  struct Row {
    Date birth, date;
    const char* message;
  } rows[] = {
      {{2020, 5, 2}, {2020, 5, 1}, "Error: 5/2/2020 birth date must come before 5/1/2020."},
      {{2021, 1, 1}, {2020, 12, 31}, "Error: 1/1/2021 birth date must come before 12/31/2020."},
  };
  for (const auto& r : rows) {
    fake.windows.clear();
    // The preset 7 must survive: a refused birth date leaves the age alone. A birth on the date
    // itself is accepted above as age 0, while one day later is refused here.
    i16 age = 7;
    EXPECT_EQ(age_at_date(&age, s(r.birth.y), s(r.birth.m), s(r.birth.d), s(r.date.y), s(r.date.m), s(r.date.d)), 0);
    EXPECT_EQ(age, 7);
    ASSERT_EQ(fake.windows.size(), 1u);
    EXPECT_EQ(fake.windows[0].lines.at(0), r.message);
  }
}

// A life is typed as an age or a birth date; anything else, a birth date
// after the date, or an age past the oldest is refused with a message and
// leaves the life as it was.
TEST_F(Dates, ATypedAgeIsAnAgeOrABirthDateAsOfTheDate) {
  struct Row {
    const char* text;
    i16 result, age;
    bool birth;
    Date born;
    const char* message;
  } rows[] = {
      {"72", 1, 72, false, {0, 0, 0}, nullptr},
      {"0", 1, 0, false, {0, 0, 0}, nullptr},
      {"109", 1, 109, false, {0, 0, 0}, nullptr},
      {"7/1/1954", 1, 72, true, {1954, 7, 1}, nullptr},  // 72 since July, 73 next July
      {"1/10/50", 1, 77, true, {1950, 1, 10}, nullptr},  // nearer 77; two-digit years are in the 1900s
      {"110", 0, 7, false, {0, 0, 0}, "Error: age must be between 0 & 109."},
      {"2/18/1917", 0, 7, false, {0, 0, 0}, "Error: age must be between 0 & 109."},  // nearer 110
      {"7x", 0, 7, false, {0, 0, 0}, "Error: improper format: 7x.  Enter age (e.g. 72) or birth date (e.g. 2/18/1917)"},
      {"1/1/2027", 0, 7, false, {0, 0, 0}, "Error: 1/1/2027 birth date must come before 12/14/2026."},
  };
  for (const auto& r : rows) {
    fake.windows.clear();
    typed_age life;
    life.age = 7;
    // The date is 2026-12-14 and the oldest age is 109. A birth on 7/1/1954 is 166 days past 72
    // and 199 before 73, so 72. The limit applies to the nearest age: 2/18/1917 has completed 109
    // years but is 66 days from 110, and is refused.
    EXPECT_EQ(read_typed_age(&life, r.text, 2026, 12, 14, 109), r.result) << r.text;
    EXPECT_EQ(life.age, r.age) << r.text;
    EXPECT_EQ(life.birth, r.birth) << r.text;
    if (r.birth) {
      EXPECT_EQ(life.birth_year, r.born.y) << r.text;
      EXPECT_EQ(life.birth_month, r.born.m) << r.text;
      EXPECT_EQ(life.birth_day, r.born.d) << r.text;
    }
    if (r.message == nullptr) {
      EXPECT_TRUE(fake.windows.empty()) << r.text;
    } else {
      ASSERT_EQ(fake.windows.size(), 1u) << r.text;
      EXPECT_EQ(fake.windows[0].lines.at(0), r.message);
    }
  }
}

// Expected values counted from the calendar by hand.
TEST_F(Dates, YearsBetweenDatesCountsBothDays) {
  struct Row {
    // A span ending the day before an anniversary is a whole number of years. Otherwise the days
    // are shared out by calendar year: 2000-03-15 to 2001-03-15 is 292 days of 2000 over 366 plus
    // 74 days of 2001 over 365, slightly more than 1. The last row is 184 days of 2000, all of
    // 2001 and 2002, and 10 days of 2003.
    Date from, to;
    double expected;
  } rows[] = {
      {{2000, 1, 1}, {2004, 12, 31}, 5},
      {{2000, 3, 15}, {2001, 3, 14}, 1},
      {{2000, 3, 15}, {2001, 3, 15}, 292.0 / 366 + 74.0 / 365},
      {{2023, 1, 1}, {2023, 12, 31}, 1},
      {{2024, 1, 1}, {2024, 12, 31}, 1},
      {{2023, 1, 1}, {2023, 1, 1}, 1.0 / 365},
      {{2024, 3, 1}, {2024, 3, 31}, 31.0 / 366},
      {{2000, 2, 29}, {2001, 2, 28}, 1},  // anniversary on March 1 in a common year
      {{2000, 2, 29}, {2004, 2, 28}, 4},
      {{2000, 3, 1}, {2001, 2, 28}, 1},
      {{2000, 3, 1}, {2004, 2, 29}, 4},
      {{2000, 3, 1}, {2004, 2, 28}, 3 + 306.0 / 366 + 59.0 / 366},
      {{2000, 12, 31}, {2001, 12, 30}, 1},
      {{2000, 7, 1}, {2003, 1, 10}, 2 + 184.0 / 366 + 10.0 / 365},
  };
  for (const auto& r : rows)
    EXPECT_NEAR(years_between_dates(s(r.from.y), s(r.from.m), s(r.from.d), s(r.to.y), s(r.to.m), s(r.to.d)), r.expected,
                1e-12)
        << r.from.y << "-" << r.from.m << "-" << r.from.d << " to " << r.to.y << "-" << r.to.m << "-" << r.to.d;
}

TEST_F(Dates, TodayComesFromThePlatformClock) {
  i16 y = 0, m = 0, d = 0;
  get_today(&y, &m, &d);
  EXPECT_EQ(y, 2026);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 14);

  fake.pinned_today = {2027, 3, 5};
  char date_text[16], time_text[16];
  format_date_time_now(date_text, time_text);
  EXPECT_STREQ(date_text, "3/5/2027");
  // The time is checked by its shape: hours 0 to 23 without a leading zero and minutes with two
  // digits, so 9:05 passes and 09:05 does not.
  EXPECT_TRUE(std::regex_match(time_text, std::regex("(1?[0-9]|2[0-3]):[0-5][0-9]"))) << time_text;
}

TEST_F(Dates, ParseDate) {
  struct Row {
    const char* text;
    char terminator;
    // The base is added to two-digit years, so 25 becomes 1925 or 2025. Years 0 and 100 are taken
    // as typed and refused; the accepted range runs from 1850 to 2150.
    int empty_allowed, base;
    int result;
    Date expected;  // what the destinations hold afterwards
  } rows[] = {
      {"1/2/25", 0, 0, 1900, 1, {1925, 1, 2}},
      {"1/2/25", 0, 0, 2000, 1, {2025, 1, 2}},
      {"1/2/99", 0, 0, 1900, 1, {1999, 1, 2}},
      {"2/29/2000", 0, 0, 1900, 1, {2000, 2, 29}},
      {"1-2.2000", 0, 0, 1900, 1, {2000, 1, 2}},
      {"1,2,2000", 0, 0, 1900, 1, {2000, 1, 2}},
      {"01/02/2000", 0, 0, 1900, 1, {2000, 1, 2}},
      {"12/31/1850", 0, 0, 1900, 1, {1850, 12, 31}},
      {"1/1/2150", 0, 0, 1900, 1, {2150, 1, 1}},
      {"1/2/2000 and more", ' ', 0, 1900, 1, {2000, 1, 2}},
      {"", 0, 1, 1900, 1, {2026, 12, 14}},  // today
      {"", 0, 0, 1900, 0, {2026, 12, 14}},
      {"2/29/1900", 0, 0, 1900, 0, {1900, 2, 29}},
      {"4/31/2001", 0, 0, 1900, 0, {2001, 4, 31}},
      {"13/1/2000", 0, 0, 1900, 0, {2000, 13, 1}},
      {"1/0/2000", 0, 0, 1900, 0, {2000, 1, 0}},
      {"1/2/1849", 0, 0, 1900, 0, {1849, 1, 2}},
      {"1/2/2151", 0, 0, 1900, 0, {2151, 1, 2}},
      {"1/2/0", 0, 0, 1900, 0, {0, 1, 2}},
      {"1/2/100", 0, 0, 1900, 0, {100, 1, 2}},
      {"1/2/67536", 0, 0, 1900, 0, {0, 1, 2}},  // would wrap to 2000 in 16 bits
      {"1/2/2000 and more", 0, 0, 1900, 0, {0, 1, 2}},
      {"1/2/2000/3", 0, 0, 1900, 0, {2000, 1, 2}},
      {"1/2", 0, 0, 1900, 0, {0, 1, 2}},
      {"1//2000", 0, 0, 1900, 0, {2000, 1, 0}},
      {" 1/2/2000", 0, 0, 1900, 0, {2026, 12, 14}},
      {"x", 0, 1, 1900, 0, {2026, 12, 14}},
  };
  for (const auto& r : rows) {
    // A failed parse still writes to the destinations, so a caller must go by the result. Text
    // that is empty or does not start with a digit leaves today there; otherwise the pieces stay
    // as read, as with 4/31/2001.
    i16 y = -1, m = -1, d = -1;
    EXPECT_EQ(parse_date(&y, &m, &d, r.text, r.terminator, s(r.empty_allowed), s(r.base)), r.result)
        << '"' << r.text << '"';
    EXPECT_EQ(y, r.expected.y) << '"' << r.text << '"';
    EXPECT_EQ(m, r.expected.m) << '"' << r.text << '"';
    EXPECT_EQ(d, r.expected.d) << '"' << r.text << '"';
  }
}

TEST_F(Dates, ParseMonthDay) {
  // clang-format off
  struct Row {
    // With no year to check against, 2/29 is accepted and 2/30 is not. A refused text that starts
    // with a digit sets both destinations to 1.
    const char* text;
    char terminator;
    int result, month, day;
  } rows[] = {
      {"2/29", 0, 1, 2, 29},  {"12/31", 0, 1, 12, 31}, {"2/29 x", ' ', 1, 2, 29},
      {"2/30", 0, 0, 1, 1},   {"13/1", 0, 0, 1, 1},    {"0/5", 0, 0, 1, 1},
      {"2/29/2000", 0, 0, 1, 1}, {"2/29 x", 0, 0, 1, 1},
      {"x", 0, 0, -1, -1},  // not a digit first: left alone
      {"", 0, 0, -1, -1},
  };
  // clang-format on
  for (const auto& r : rows) {
    i16 m = -1, d = -1;
    EXPECT_EQ(parse_month_day(&m, &d, r.text, r.terminator), r.result) << '"' << r.text << '"';
    EXPECT_EQ(m, r.month) << '"' << r.text << '"';
    EXPECT_EQ(d, r.day) << '"' << r.text << '"';
  }
}

TEST_F(Dates, ParseDatePartReadsOnePiece) {
  // clang-format off
  struct Row {
    // One leading separator is skipped, so "/12-5" reads 12 and stops at offset 3, while "//5" has
    // an empty piece, gives 0 and stops at the second slash. A character that is no digit,
    // separator or terminator makes the value 0, but reading goes on to the next separator or the
    // end: "1 2" stops at 3.
    const char* text;
    char terminator;
    int value, stop;
  } rows[] = {
      {"12/5", 0, 12, 2}, {"/12-5", 0, 12, 3}, {"-", 0, 0, 1},   {"//5", 0, 0, 1},
      {"1 2", ' ', 1, 1}, {"1 2", 0, 0, 3},    {"ab/1", 0, 0, 2}, {"", 0, 0, 0},
  };
  // clang-format on
  for (const auto& r : rows) {
    i16 value = -1;
    // The function returns the place where it stopped, so subtracting the start of the text gives
    // the offset.
    EXPECT_EQ(parse_date_part(r.text, &value, r.terminator) - r.text, r.stop) << '"' << r.text << '"';
    EXPECT_EQ(value, r.value) << '"' << r.text << '"';
  }
}

}  // namespace
