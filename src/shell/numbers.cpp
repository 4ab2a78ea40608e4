#include "shell/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/hooks.h"
#include "shell/messages.h"
#include "shell/output_device.h"

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Amounts are written digit by digit; from 10^18 on the digits would be noise
// and the text longer than any caller's buffer, so such values are written
// with a power of ten ("$1.25E+21"), as a growth compounded over many years
// can make them. A value that is no number (a calculation's fault) gets a
// marker.
constexpr double largest_written = 1e18;
constexpr const char* too_large_mark = "###";

// A value of 10^18 or more: three digits and its power of ten.
std::string power_text(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2E", x);
  return text;
}

// Writes `text` right-aligned in `width` (never cut).
void write_padded(char* buffer, const char* text, int width) {
  int length = static_cast<int>(std::strlen(text));
  int blanks = width > length ? width - length : 0;
  std::memset(buffer, ' ', static_cast<std::size_t>(blanks));
  std::memcpy(buffer + blanks, text, static_cast<std::size_t>(length) + 1);
}

// The export writer's numeric cell. Without a writer this is the writer's own
// failure: reported unless output is suppressed.
void send_double_number(double value, std::int16_t decimals, std::int16_t format) {
  auto& send = shell_hooks().SendDoubleNumber;
  if (send) {
    send(value, decimals, format);
    return;
  }
  if (output_suppressed) return;
  report_message("Error writing external file format in SendDoubleNumber.", MSG_FATAL_PROGRAM);
}

// x by "%.*f" as the C locale writes it (the same digits, rounded from the
// stored double), whatever locale the process runs in.
std::string fixed_text(double x, int decimals) {
  if (decimals < 0) decimals = 6;  // as printf takes a negative precision
  char text[400];
  auto [end, error] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals);
  if (error != std::errc()) return too_large_mark;
  return std::string(text, end);
}

// 10^n as std::pow gives it, for the rounding positions in use kept once.
double power_of_ten(int n) {
  static const auto table = [] {
    std::array<double, 25> t{};
    for (int k = 0; k < static_cast<int>(t.size()); ++k) t[static_cast<std::size_t>(k)] = std::pow(10.0, -k);
    return t;
  }();
  return n <= 0 && -n < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(-n)] : std::pow(10.0, n);
}

// The integer digits of f (0 <= f < 10^18), a point and its first `decimals`
// decimals, cut, as "%.60f" writes them, in integer arithmetic: f is m * 2^e,
// and the digits kept are floor(f * 10^decimals). Empty where that is beyond
// this arithmetic (more than 18 decimals, or a value whose exact expansion
// has more than 60 decimals, which "%.60f" would round); the caller then
// asks printf.
std::string_view exact_digits(double f, int decimals, char (&out)[64]) {
  if (!(f >= 0) || f >= largest_written || decimals > 18) return {};
  int exponent = 0;
  const double fraction = std::frexp(f, &exponent);  // f = fraction * 2^exponent, fraction in [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = exponent - 53;  // f = mantissa * 2^shift
  std::uint64_t scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  unsigned __int128 scaled = 0;
  if (f == 0) {
    scaled = 0;
  } else if (shift >= 0) {
    scaled = (static_cast<unsigned __int128>(mantissa) << shift) * scale;  // f < 2^60
  } else {
    // Bits below the point: the exact expansion has as many decimals as the
    // lowest set bit's place.
    const int low_bit = __builtin_ctzll(mantissa);
    if (-shift - low_bit > 60) return {};
    scaled = (static_cast<unsigned __int128>(mantissa) * scale) >> -shift;  // < 2^53 * 10^18 < 2^113
  }
  const auto whole = static_cast<std::uint64_t>(scaled / scale);
  std::uint64_t part = static_cast<std::uint64_t>(scaled % scale);
  auto [end, error] = std::to_chars(out, out + 24, whole);
  if (error != std::errc()) return {};
  char* p = end;
  *p++ = '.';
  for (int k = decimals - 1; k >= 0; --k) {
    p[k] = static_cast<char>('0' + part % 10);
    part /= 10;
  }
  p += decimals;
  return std::string_view(out, static_cast<std::size_t>(p - out));
}

}  // namespace

std::string decimal_text(double x, int decimals) {
  if (!std::isfinite(x)) return too_large_mark;
  return std::fabs(x) < largest_written ? fixed_text(x, decimals) : power_text(x);
}

namespace {
void write_percent(char* buffer, double x, std::int16_t decimals) {
  if (output_device == OUTPUT_EXCEL && std::isfinite(x)) send_double_number(x, decimals, NUMBER_PERCENTAGE);
  std::string text = decimal_text(x, decimals) + '%';
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}
}  // namespace

void format_number(double x, char* buffer, std::int16_t width, std::int16_t n, std::int16_t dollar) {
  const double value = x;
  const bool negative = x < 0;
  int length = 0;
  if (negative) {
    x = -x;
    length = 1;
  }
  if (n < 0) length += 1 - n;
  if (dollar) length += 1;
  if (!std::isfinite(x)) {
    write_padded(buffer, too_large_mark, width);
    return;
  }
  // The workbook's cell gets the figure itself, not the digits the text
  // keeps: it holds the engine's figure and only shows it as printed.
  const auto send = [&] {
    if (output_device == OUTPUT_EXCEL)
      send_double_number(value, static_cast<std::int16_t>(std::abs(n)), dollar ? NUMBER_MONEY : NUMBER_PLAIN);
  };

  // Half a unit of the last kept digit is added once; the digits below it are
  // then cut as they are written.
  double f = x + 0.5 * power_of_ten(n);
  if (f >= largest_written) {
    send();
    if (x >= largest_written)
      write_padded(buffer, ((negative ? "-" : "") + std::string(dollar ? "$" : "") + power_text(x)).c_str(), width);
    else  // rounded at a position far above the units
      write_padded(buffer, too_large_mark, width);
    return;
  }
  // The digits are those of f's exact decimal expansion: dividing f down and
  // multiplying it back digit by digit rounds in binary and can lose a unit
  // (98765.5 written as 98,765).
  const int decimals = n < 0 ? -n : 0;
  char digits[64];
  std::string exact;
  std::string_view kept = exact_digits(f, decimals, digits);
  if (kept.empty()) {
    exact.assign(static_cast<std::size_t>(decimals) + 96, '\0');
    int written = std::snprintf(exact.data(), exact.size(), "%.*f", std::max(decimals, 60), f);
    exact.resize(static_cast<std::size_t>(written));
    kept = exact;
  }
  send();
  const std::size_t point = kept.find('.');
  const int q = static_cast<int>(point);
  length += q + (q - 1) / 3;

  char* out = buffer;
  for (int i = length; i < width; ++i) *out++ = ' ';
  // A negative amount reads "-$1,500", as an amount is written with its sign.
  char* sign_position = out;
  if (negative) *out++ = '-';
  if (dollar) *out++ = '$';

  bool all_zero = true;
  auto put_digit = [&](char digit) {
    if (digit != '0') all_zero = false;
    *out++ = digit;
  };
  for (int i = 0; i < q; ++i) {
    put_digit(kept[static_cast<std::size_t>(i)]);
    int still = q - 1 - i;
    if (still > 0 && still % 3 == 0) *out++ = ',';
  }
  if (n < 0) {
    *out++ = '.';
    for (int i = 0; i < decimals; ++i) put_digit(kept[point + 1 + static_cast<std::size_t>(i)]);
  }
  *out = '\0';

  // A negative value that shows as zero loses its minus sign.
  if (negative && all_zero) {
    if (width < length)
      std::memmove(sign_position, sign_position + 1, std::strlen(sign_position + 1) + 1);
    else
      sign_position[0] = ' ';
  }
}

void print_number(double x, std::int16_t width, std::int16_t n, std::int16_t dollar) {
  std::string text(48 + static_cast<std::size_t>(std::abs(n)), '\0');
  format_number(x, text.data(), 0, n, dollar);
  auto& hooks = shell_hooks();
  if (width == 0) {
    if (hooks.emit_text) hooks.emit_text(text.c_str());
  } else if (hooks.write_right) {
    hooks.write_right(text.c_str(), width);
  }
}

std::int16_t parse_number(double* destination, const char* text, char terminator) {
  const char* p = text;
  // The sign before or after the dollar sign: "-$5" as written, "$-5" as typed.
  bool negative = false;
  if (*p == '-' && p[1] == '$') {
    negative = true;
    ++p;
  }
  if (*p == '$') ++p;
  if (!negative && *p == '-') {
    negative = true;
    ++p;
  }
  if (!(is_digit(*p) || (*p == '.' && is_digit(p[1])))) return 0;

  // Digits gather in a double: exact for every integer up to 2^53, and a long
  // text cannot wrap it.
  double value = 0;
  int decimals = 0;
  int group = 0;  // integer digits since the start or the last comma
  bool point = false, comma = false;
  for (; *p != '\0' && *p != '\n' && *p != '\r' && *p != '%' && *p != terminator; ++p) {
    char c = *p;
    if (is_digit(c)) {
      value = value * 10 + (c - '0');
      if (point)
        ++decimals;
      else
        ++group;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == ',' && !point && (comma ? group == 3 : group >= 1 && group <= 3)) {
      comma = true;
      group = 0;
    } else {
      *destination = 0;
      return 0;
    }
  }
  if (comma && group != 3) {
    *destination = 0;
    return 0;
  }
  for (int i = 0; i < decimals; ++i) value /= 10;
  *destination = negative ? -value : value;
  return 1;
}

std::int16_t parse_integer(std::int16_t* destination, const char* text, char terminator) {
  const char* p = text;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  // The same first check as parse_number: a point before a digit gets past
  // it, and is then refused like any other character that is not a digit.
  if (!(is_digit(*p) || (*p == '.' && is_digit(p[1])))) return 0;

  // Gathered wider than 16 bits so that a value beyond the range is refused
  // rather than wrapped into a valid-looking one.
  const std::int32_t limit = negative ? 32768 : 32767;
  std::int32_t value = 0;
  int group = 0;
  bool comma = false;
  for (; *p != '\0' && *p != '\n' && *p != '\r' && *p != terminator; ++p) {
    char c = *p;
    if (is_digit(c)) {
      value = value * 10 + (c - '0');
      ++group;
      if (value > limit) break;
    } else if (c == ',' && (comma ? group == 3 : group >= 1 && group <= 3)) {
      comma = true;
      group = 0;
    } else {
      break;
    }
  }
  bool ended = *p == '\0' || *p == '\n' || *p == '\r' || *p == terminator;
  if (!ended || value > limit || (comma && group != 3)) {
    *destination = 0;
    return 0;
  }
  *destination = static_cast<std::int16_t>(negative ? -value : value);
  return 1;
}

double round_decimal(double x, std::int16_t n, std::int16_t mode) {
  double b = std::pow(10.0, n);
  double h = mode ? 0.5 : 0.0;
  if (x < 0) return b * std::ceil(x / b - h);
  return b * std::floor(x / b + h);
}

std::int16_t decimals_needed(double x, std::int16_t m) {
  double tolerance = 0.49 * std::pow(10.0, -m);
  std::int16_t i = 0;
  for (; i < m; ++i) {
    if (std::fabs(round_decimal(x, 0, 1) - x) <= tolerance) break;
    tolerance *= 10;
    x *= 10;
  }
  return i;
}

std::int16_t decimal_places(double x, std::int16_t minimum) {
  std::string text = fixed_text(x, 12);
  if (text.size() > 15) text.resize(15);
  std::size_t point = text.find('.');
  if (point == std::string::npos) return 0;

  // A run of seven '0' or '9' ends the digits worth showing; otherwise the
  // trailing run of either is dropped.
  const std::string decimals = text.substr(point + 1);
  int p = -1;
  int run = 0;
  char run_digit = '\0';
  std::size_t count = 0;
  for (; count < decimals.size() && count < 12; ++count) {
    char c = decimals[count];
    bool counted = c == '0' || c == '9';
    if (counted && c == run_digit) {
      ++run;
    } else {
      run_digit = c;
      run = counted ? 1 : 0;
    }
    if (run == 7) {
      p = static_cast<int>(count + 1) - 7;
      break;
    }
  }
  if (p < 0) p = static_cast<int>(count) - run;
  if (minimum == 0 && p == 1 && x > 100) p = 2;
  return static_cast<std::int16_t>(p > minimum ? p : minimum);
}

void format_percent(char* buffer, double x, std::int16_t m) { write_percent(buffer, x, decimals_needed(x, m)); }

namespace {
std::string rounded_at(double x, std::int16_t n, std::int16_t dollar) {
  char buffer[64];
  format_number(x, buffer, 0, n, dollar);
  return buffer;
}
std::int16_t any_cents(double x) { return x != std::trunc(x) ? -2 : 0; }
}  // namespace

std::string dollars_text(double x) { return rounded_at(x, 0, 1); }
std::string dollars_and_cents_text(double x) { return rounded_at(x, -2, 1); }
std::string amount_with_any_cents_text(double x) { return rounded_at(x, any_cents(x), 0); }
std::string dollars_with_any_cents_text(double x) { return rounded_at(x, any_cents(x), 1); }

std::string percent_text(double x, int most_decimals) {
  char buffer[64];
  format_percent(buffer, x, static_cast<std::int16_t>(most_decimals));
  return buffer;
}

void format_percent_fixed(char* buffer, double x, std::int16_t decimals) { write_percent(buffer, x, decimals); }
