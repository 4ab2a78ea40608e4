#include "shell/numbers.h"
#include "shell/metrics.h"

#include <algorithm>
#include <bit>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "shell/hooks.h"
#include "shell/messages.h"
#include "shell/output_device.h"
#include "support/fake_backend.h"

namespace {

class Numbers : public ::testing::Test {
 protected:
  FakeBackend fake;
  struct Sent {
    double value;
    int decimals, format;
  };
  std::vector<Sent> sent;
  void SetUp() override {
    shell_hooks() = ShellHooks{};
    output_device = OUTPUT_SCREEN;
    output_suppressed = false;
    select_screen_metrics(1024, 768);  // messages wrap at this class's width
  }
  void TearDown() override {
    shell_hooks() = ShellHooks{};
    output_device = OUTPUT_SCREEN;
  }
  void record_sent() {
    shell_hooks().SendDoubleNumber = [this](double value, std::int16_t decimals, std::int16_t format) {
      sent.push_back({value, decimals, format});
      return std::int16_t{1};
    };
  }
  static std::string formatted(double x, int width, int n, int dollar) {
    char buffer[64];
    format_number(x, buffer, static_cast<std::int16_t>(width), static_cast<std::int16_t>(n),
                  static_cast<std::int16_t>(dollar));
    return buffer;
  }
};

TEST_F(Numbers, FormatNumberHouseStyle) {
  struct Row {
    double x;
    int width, n, dollar;
    const char* expected;
  } rows[] = {
      {1234567.891, 0, -2, 0, "1,234,567.89"},
      {1234567.891, 14, -2, 1, " $1,234,567.89"},
      {-1500, 0, 0, 1, "-$1,500"},  // the sign first, as the rows without '$' print it
      {-1234.5, 10, -2, 1, "-$1,234.50"},
      {0.005, 0, -2, 0, "0.01"},  // half a cent goes up
      {0.0049, 0, -2, 0, "0.00"},
      {999.996, 0, -2, 0, "1,000.00"},
      {2.5, 0, 0, 0, "3"},
      {-2.5, 0, 0, 0, "-3"},  // halves go away from zero
      {0.4, 0, 0, 0, "0"},
      {0, 0, -1, 0, "0.0"},
      {999, 0, 0, 0, "999"},
      {1000, 0, 0, 0, "1,000"},
      {123456, 0, 0, 0, "123,456"},
      {0.1234567, 0, -6, 0, "0.123457"},
      {-12.5, 3, -1, 0, "-12.5"},  // a smaller width never cuts the text
      {42, 6, 0, 1, "   $42"},
      // A negative value that shows as zero has no minus sign.
      {-0.001, 0, 0, 0, "0"},
      {-0.004, 8, -2, 0, "    0.00"},
      {-0.004, 8, -2, 1, "   $0.00"},
      {-0.004, 0, -2, 0, "0.00"},
      {-0.004, 0, -2, 1, "$0.00"},
      {-0.004, 5, -2, 0, " 0.00"},  // width equal to the signed text
      {-0.004, 6, -2, 1, " $0.00"},
      // Values with no sensible digits keep the text short: from 10^18 on
      // three digits and a power of ten, no number a marker.
      {1e18, 0, -2, 1, "$1.00E+18"},
      {-1e300, 5, 0, 0, "-1.00E+300"},
      {-1.2345e21, 12, -2, 1, "  -$1.23E+21"},
      {5, 0, 300, 0, "###"},  // a rounding position far above the units
      {std::numeric_limits<double>::infinity(), 0, -2, 0, "###"},
      {std::numeric_limits<double>::quiet_NaN(), 0, -2, 0, "###"},
      {999999999999999.0, 0, 0, 0, "999,999,999,999,999"},
      // An exact half at any size goes up: the digits come from the exact
      // value, not from dividing it down and multiplying it back.
      {98765.5, 0, 0, 1, "$98,766"},
      {1234567.5, 0, 0, 0, "1,234,568"},
      {-98765.5, 0, 0, 0, "-98,766"},
      {0.125, 0, -2, 0, "0.13"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(formatted(r.x, r.width, r.n, r.dollar), r.expected)
        << "x " << r.x << " width " << r.width << " n " << r.n << " dollar " << r.dollar;
}

// Every amount in whole cents below 10^13 cents must show exactly its cents:
// the oracle writes the integer count of cents with commas.
TEST_F(Numbers, FormatNumberShowsEveryCentAmountExactly) {
  auto expected_text = [](long long cents, bool negative) {
    std::string whole = std::to_string(cents / 100);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02lld", cents % 100);
    return std::string(negative && cents != 0 ? "-" : "") + whole + "." + fraction;
  };
  std::mt19937_64 random(20261214);
  std::vector<long long> cases = {0, 1, 5, 10, 99, 100, 101, 995, 999, 100000, 123456789, 9999999999999LL};
  for (int i = 0; i < 20000; ++i) {
    int digits = 1 + static_cast<int>(random() % 13);
    long long top = 1;
    for (int d = 0; d < digits; ++d) top *= 10;
    cases.push_back(static_cast<long long>(random() % static_cast<unsigned long long>(top)));
  }
  for (long long cents : cases) {
    double x = static_cast<double>(cents) / 100;
    ASSERT_EQ(formatted(x, 0, -2, 0), expected_text(cents, false)) << "cents " << cents;
    ASSERT_EQ(formatted(-x, 0, -2, 0), expected_text(cents, true)) << "cents " << cents;
  }
}

// Values where the rounding half, the binary value below or above it, the
// sign of zero or the size of the number decide a digit. Expected texts are
// those of the earlier formatter, which took f's digits from printf's "%.60f".
TEST_F(Numbers, FormatNumberDigitsOfTrickyValues) {
  struct Row {
    double x;
    int width, n, dollar;
    const char* expected;
  } rows[] = {
      {0.005, 0, -2, 0, "0.01"},
      {0.015, 0, -2, 0, "0.02"},
      {0.025, 0, -2, 0, "0.03"},
      {1.005, 0, -2, 0, "1.00"},
      {2.675, 0, -2, 1, "$2.67"},
      {1.115, 0, -2, 0, "1.11"},
      {-1.005, 0, -2, 0, "-1.00"},
      {-0.005, 0, -2, 0, "-0.01"},
      {-0.0049999, 6, -2, 1, " $0.00"},
      {-0.0, 0, -2, 0, "0.00"},
      {-0.0, 5, 0, 1, "   $0"},
      {0.5, 0, 0, 0, "1"},
      {-0.5, 0, 0, 0, "-1"},
      {-0.49999999999999994, 0, 0, 0, "-1"},
      {0.49999999999999994, 0, 0, 0, "1"},
      {4503599627370495.5, 0, 0, 0, "4,503,599,627,370,496"},
      {9007199254740993.0, 0, 0, 1, "$9,007,199,254,740,992"},
      {999999999999999999.0, 0, 0, 0, "1.00E+18"},  // the double is 10^18
      {999999999999999872.0, 0, 0, 0, "999,999,999,999,999,872"},
      {99999999999999.995, 0, -2, 0, "100,000,000,000,000.00"},
      {12345678.125, 0, -2, 0, "12,345,678.13"},
      {12345678.135, 0, -2, 0, "12,345,678.14"},
      {0.1, 0, -18, 0, "0.100000000000000005"},
      {1e-300, 0, -20, 0, "0.00000000000000000000"},
      {5e-324, 0, -2, 0, "0.00"},
      {0.00000000005, 0, -10, 0, "0.0000000001"},
      {0.45, 0, -1, 0, "0.5"},
      {0.35, 0, -1, 0, "0.3"},
      {1234.5678, 0, -4, 1, "$1,234.5678"},
      {-98765.4321, 12, -3, 0, " -98,765.432"},
      {1e17, 0, -1, 0, "100,000,000,000,000,000.0"},
      {123456789012345.67, 0, -2, 1, "$123,456,789,012,345.67"},
      {0.3, 0, -20, 0, "0.29999999999999998889"},
      {2.5, 0, -24, 0, "2.500000000000000000000000"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(formatted(r.x, r.width, r.n, r.dollar), r.expected)
        << "x " << r.x << " width " << r.width << " n " << r.n << " dollar " << r.dollar;
}

// Random values of every size, at every rounding position in use and beyond:
// the digits are those of printf's exact expansion of the value plus half a
// unit, cut at the last kept digit.
TEST_F(Numbers, FormatNumberDigitsAreThoseOfTheExactExpansion) {
  std::mt19937_64 random(7600);
  for (int i = 0; i < 200000; ++i) {
    const int n = -static_cast<int>(random() % 22);
    double x = 0;
    switch (i % 4) {
      case 0: x = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 100); break;
      case 1: x = static_cast<double>(random() % 100000000000LL) / 100 + 0.005; break;
      case 2: x = static_cast<double>(random() % 1000000) * std::pow(10.0, n) * 0.5; break;
      default: x = std::bit_cast<double>(random() >> 2); break;
    }
    if (!(x < 1e17)) continue;
    char reference[200];
    const int decimals = -n;
    std::snprintf(reference, sizeof reference, "%.*f", std::max(decimals, 60), x + 0.5 * std::pow(10.0, n));
    std::string expected(reference);
    expected.resize(expected.find('.') + (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0));
    std::string text = formatted(x, 0, n, 0);
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    ASSERT_EQ(text, expected) << "x " << x << " n " << n;
  }
}

// Whole dollars and a half, to whole dollars: every one goes up.
TEST_F(Numbers, FormatNumberRoundsEveryHalfDollarUp) {
  std::mt19937_64 random(98765);
  for (int i = 0; i < 20000; ++i) {
    long long dollars = static_cast<long long>(random() % 1000000000000LL);
    std::string text = formatted(static_cast<double>(dollars) + 0.5, 0, 0, 0);
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    ASSERT_EQ(text, std::to_string(dollars + 1)) << "dollars " << dollars;
  }
}

TEST_F(Numbers, FormattersHandTheValueToTheSpreadsheetWriter) {
  record_sent();
  char buffer[64];
  format_number(-1500, buffer, 0, 0, 1);
  EXPECT_TRUE(sent.empty()) << "only on the spreadsheet device";

  output_device = OUTPUT_EXCEL;
  format_number(-1500, buffer, 0, 0, 1);
  EXPECT_STREQ(buffer, "-$1,500");
  format_number(12.345, buffer, 0, -2, 0);
  format_percent(buffer, 12.5, 2);
  EXPECT_STREQ(buffer, "12.5%");
  format_percent_fixed(buffer, 7, 3);
  EXPECT_STREQ(buffer, "7.000%");
  struct Expected {
    double value;
    int decimals, format;
  } expected[] = {{-1500, 0, 1}, {12.345, 2, 3}, {12.5, 1, 2}, {7, 3, 2}};  // the figure, not its rounded text
  ASSERT_EQ(sent.size(), std::size(expected));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].value, expected[i].value) << i;
    EXPECT_EQ(sent[i].decimals, expected[i].decimals) << i;
    EXPECT_EQ(sent[i].format, expected[i].format) << i;
  }
}

TEST_F(Numbers, WithoutAnExportWriterTheSpreadsheetDeviceIsAnError) {
  output_device = OUTPUT_EXCEL;
  char buffer[64];
  format_number(2.5, buffer, 0, -1, 0);
  EXPECT_STREQ(buffer, "2.5") << "the text is written regardless";
  ASSERT_EQ(fake.windows.size(), 1u);
  EXPECT_EQ(fake.windows[0].lines.at(0), "Fatal Error (VLM): Error writing external file format in SendDoubleNumber.");

  fake.windows.clear();
  output_suppressed = true;
  format_percent(buffer, 2.5, 1);
  EXPECT_TRUE(fake.windows.empty()) << "nothing is reported while output is suppressed";
  output_suppressed = false;
}

TEST_F(Numbers, PrintNumberWritesAlignedOrAtTheCurrentPosition) {
  std::vector<std::string> calls;
  shell_hooks().write_right = [&](const char* text, std::int16_t columns) {
    calls.push_back("right " + std::to_string(columns) + " " + text);
  };
  shell_hooks().emit_text = [&](const char* text) {
    calls.push_back(std::string("emit ") + text);
    return 0;
  };
  print_number(1234.5, 12, -2, 1);
  print_number(-0.2, 0, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"right 12 $1,234.50", "emit 0"}));

  // On the spreadsheet device the cell value goes with the text.
  record_sent();
  output_device = OUTPUT_EXCEL;
  print_number(7.25, 8, -2, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value, 7.25);
  EXPECT_EQ(calls.back(), "right 8 7.25");
}

TEST_F(Numbers, ParseNumber) {
  const double untouched = -99;
  struct Row {
    const char* text;
    char terminator;
    int result;
    double value;
  } rows[] = {
      {"$1,234.50", 0, 1, 1234.5},
      {"12.5%", 0, 1, 12.5},
      {"5.", 0, 1, 5},
      {".5", 0, 1, 0.5},
      {"$-5", 0, 1, -5},
      {"-.25", 0, 1, -0.25},
      {"1,234,567", 0, 1, 1234567},
      {"42\r\n", 0, 1, 42},
      {"5 x", ' ', 1, 5},
      {"007", 0, 1, 7},
      {"12345678901234.56", 0, 1, 12345678901234.56},  // no 32-bit wrap
      // Not the start of a number: the destination is left alone.
      {"", 0, 0, untouched},
      {".", 0, 0, untouched},
      {"-", 0, 0, untouched},
      {"-$5", 0, 1, -5},  // as an amount is written
      {"--5", 0, 0, untouched},
      {"+5", 0, 0, untouched},
      {" 5", 0, 0, untouched},
      {",5", 0, 0, untouched},
      // Later failures store 0.
      {"1,23", 0, 0, 0},
      {"1,2345", 0, 0, 0},
      {"12,34", 0, 0, 0},
      {"1234,567", 0, 0, 0},
      {"1,,000", 0, 0, 0},
      {"1,234.5,6", 0, 0, 0},
      {"1.2.3", 0, 0, 0},
      {"12a", 0, 0, 0},
      {"5 x", 0, 0, 0},
  };
  for (const auto& r : rows) {
    double value = untouched;
    EXPECT_EQ(parse_number(&value, r.text, r.terminator), r.result) << '"' << r.text << '"';
    EXPECT_DOUBLE_EQ(value, r.value) << '"' << r.text << '"';
  }
}

TEST_F(Numbers, ParseIntegerRefusesValuesBeyondSixteenBits) {
  const std::int16_t untouched = -99;
  struct Row {
    const char* text;
    char terminator;
    int result;
    int value;
  } rows[] = {
      {"-1,000", 0, 1, -1000},
      {"32767", 0, 1, 32767},
      {"-32768", 0, 1, -32768},
      {"12,345", 0, 1, 12345},
      {"5\n", 0, 1, 5},
      {"5 6", ' ', 1, 5},
      {"", 0, 0, untouched},
      {"abc", 0, 0, untouched},
      {"$5", 0, 0, untouched},
      {"-", 0, 0, untouched},
      {".5", 0, 0, 0},  // a point passes the first check, then fails
      {"5.0", 0, 0, 0},
      {"12%", 0, 0, 0},
      {"1,23", 0, 0, 0},
      {"1234,567", 0, 0, 0},
      {"5 6", 0, 0, 0},
      // Beyond the range: refused, never wrapped (67536 would wrap to 2000).
      {"32768", 0, 0, 0},
      {"-32769", 0, 0, 0},
      {"67536", 0, 0, 0},
      {"99,999", 0, 0, 0},
      {"123456789012345678901", 0, 0, 0},
  };
  for (const auto& r : rows) {
    std::int16_t value = untouched;
    EXPECT_EQ(parse_integer(&value, r.text, r.terminator), r.result) << '"' << r.text << '"';
    EXPECT_EQ(value, r.value) << '"' << r.text << '"';
  }
}

TEST_F(Numbers, RoundDecimal) {
  // clang-format off
  struct Row {
    double x;
    int n, mode;
    double expected;
  } rows[] = {
      {-2.5, 0, 1, -3},      {-2.5, 0, 0, -2},     {2.5, 0, 1, 3},           {2.5, 0, 0, 2},
      {1.2345, -2, 1, 1.23}, {-1.239, -2, 0, -1.23}, {1.239, -2, 0, 1.23},   {1250, 2, 1, 1300},
      {1249, 2, 1, 1200},    {0.1234567, -6, 1, 0.123457}, {-0.1234567, -6, 1, -0.123457}, {0, -2, 1, 0},
  };
  // clang-format on
  for (const auto& r : rows)
    EXPECT_NEAR(round_decimal(r.x, static_cast<std::int16_t>(r.n), static_cast<std::int16_t>(r.mode)), r.expected,
                1e-12)
        << "x " << r.x << " n " << r.n << " mode " << r.mode;
}

TEST_F(Numbers, DecimalsNeededAndDecimalPlaces) {
  struct Needed {
    double x;
    int m, expected;
  } needed[] = {{7.25, 4, 2}, {1.0 / 3, 3, 3}, {5, 2, 0}, {0.1, 2, 1}, {2.999, 2, 0}, {12.345, 2, 2}, {7.25, 0, 0}};
  for (const auto& r : needed)
    EXPECT_EQ(decimals_needed(r.x, static_cast<std::int16_t>(r.m)), r.expected) << "x " << r.x << " m " << r.m;

  // clang-format off
  struct Places {
    double x;
    int minimum, expected;
  } places[] = {
      {0.125, 0, 3},     {2.0, 0, 0},   {0.9999999, 0, 0}, {150.5, 0, 2},       {1.0 / 3, 0, 12},
      {150.5, 1, 1},     {50.5, 0, 1},  {2.0, 2, 2},       {-0.125, 0, 3},      {0.1 + 0.2, 0, 1},
      {1.123456789, 0, 9}, {7.10000009, 0, 8},
  };
  // clang-format on
  for (const auto& r : places)
    EXPECT_EQ(decimal_places(r.x, static_cast<std::int16_t>(r.minimum)), r.expected)
        << "x " << r.x << " minimum " << r.minimum;
}

TEST_F(Numbers, PercentTexts) {
  // clang-format off
  struct Row {
    double x;
    int decimals;  // maximum for format_percent, exact for format_percent_fixed
    bool fixed;
    const char* expected;
  } rows[] = {
      {12.5, 2, false, "12.5%"}, {7.25, 4, false, "7.25%"}, {8, 2, false, "8%"},
      {1.0 / 3, 3, false, "0.333%"}, {-2.5, 1, false, "-2.5%"}, {12.5, 2, true, "12.50%"},
      {2.5, 0, true, "2%"},  // "%.*f" rounds an exact half to even
  };
  // clang-format on
  for (const auto& r : rows) {
    char buffer[64];
    if (r.fixed)
      format_percent_fixed(buffer, r.x, static_cast<std::int16_t>(r.decimals));
    else
      format_percent(buffer, r.x, static_cast<std::int16_t>(r.decimals));
    EXPECT_STREQ(buffer, r.expected) << "x " << r.x << " decimals " << r.decimals;
  }
}

// The money texts side by side: whole dollars, dollars and cents, and an
// amount that shows its cents only when it is not whole dollars (a fraction
// of a cent counts), without the dollar sign and with it.
TEST_F(Numbers, MoneyTextsShowTheCentsTheirNamesSay) {
  // clang-format off
  const struct {
    double x;
    const char *dollars, *dollars_and_cents, *amount_any_cents, *dollars_any_cents;
  } rows[] = {
      {1500,     "$1,500",  "$1,500.00",  "1,500",     "$1,500"},
      {1500.25,  "$1,500",  "$1,500.25",  "1,500.25",  "$1,500.25"},
      {1500.5,   "$1,501",  "$1,500.50",  "1,500.50",  "$1,500.50"},
      {-1234.5,  "-$1,235", "-$1,234.50", "-1,234.50", "-$1,234.50"},
      {99.999,   "$100",    "$100.00",    "100.00",    "$100.00"},
      {0,        "$0",      "$0.00",      "0",         "$0"},
  };
  // clang-format on
  for (const auto& r : rows) {
    EXPECT_EQ(dollars_text(r.x), r.dollars) << r.x;
    EXPECT_EQ(dollars_and_cents_text(r.x), r.dollars_and_cents) << r.x;
    EXPECT_EQ(amount_with_any_cents_text(r.x), r.amount_any_cents) << r.x;
    EXPECT_EQ(dollars_with_any_cents_text(r.x), r.dollars_any_cents) << r.x;
  }
}

// The numbers pages put among words ("Income 5.25%", a start year's rate)
// read as "%.*f" writes them, but a rate or ratio that is no number or
// beyond any figure never reads "nan" or "inf" (as "Income nan%" did).
TEST_F(Numbers, DecimalTextsNeverSayNanOrInf) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // clang-format off
  const struct {
    double x;
    int decimals;
    const char* expected;
  } rows[] = {
      {5.25, 2, "5.25"}, {-0.125, 1, "-0.1"}, {1234567.891, 3, "1234567.891"},
      {nan, 2, "###"},   {inf, 1, "###"},     {-inf, 0, "###"},
      {1e308, 4, "1.00E+308"}, {-2.5e19, 0, "-2.50E+19"},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_EQ(decimal_text(r.x, r.decimals), r.expected) << r.x;
  char buffer[64];
  format_percent(buffer, nan, 2);
  EXPECT_STREQ(buffer, "###%");
}

// The percent texts are what the C library's "%.*f%%" writes in the C locale.
TEST_F(Numbers, PercentTextsMatchTheCLibrary) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> any(-1000, 1000);
  std::vector<double> values = {0.125, 0.375, 2.675, 1.005, -0.001, 0, 99.995, 1e-7};
  for (int i = 0; i < 2000; ++i) values.push_back(any(random));
  for (double x : values)
    for (int decimals = 0; decimals <= 6; ++decimals) {
      char ours[64], theirs[64];
      format_percent_fixed(ours, x, static_cast<std::int16_t>(decimals));
      std::snprintf(theirs, sizeof theirs, "%.*f%%", decimals, x);
      ASSERT_STREQ(ours, theirs) << "x " << x << " decimals " << decimals;
    }
}

TEST_F(Numbers, TextsDoNotFollowTheMachinesLocale) {
  const char* comma_locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"};
  const char* chosen = nullptr;
  for (const char* name : comma_locales)
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  char buffer[64];
  format_percent_fixed(buffer, 12.5, 2);
  std::string percent = buffer;
  EXPECT_EQ(decimal_places(0.125, 0), 3);
  double value = 0;
  EXPECT_EQ(parse_number(&value, "1,234.5", 0), 1);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(percent, "12.50%") << chosen;
  EXPECT_EQ(value, 1234.5);
}

}  // namespace
