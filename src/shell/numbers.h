#pragma once
// Numbers typed by the user or read from settings files, rounding of money and
// rates, and the number texts of screens and presentations. House style:
// right-aligned in a width, thousands commas, an optional leading '$', the
// minus sign first ("-$1,500") and never on a value that shows as zero.
// Texts never depend on the machine's locale.
//
// A rounding position n is a power of ten: the last kept digit is worth 10^n
// (-2 keeps cents, 0 whole units). On the spreadsheet device (output_device
// OUTPUT_EXCEL) the formatters also hand the value itself to the export
// writer, so that the cell is numeric and not only text.
#include <cstdint>
#include <string>

// Number formats of the export writer's numeric cells.
enum number_format : std::int16_t {
  NUMBER_MONEY = 1,       // the text has the dollar sign
  NUMBER_PERCENTAGE = 2,  // the writer stores the value divided by 100
  NUMBER_PLAIN = 3,
};

// The number text of x rounded at 10^n (n 0 or negative), blank-filled on the
// left to `width` characters (a smaller width never cuts the text). Values
// of 10^18 and more are written with three digits and a power of ten
// ("$1.25E+21"), so that the text stays short; a value that is no number, or
// one rounded far above its units, as "###".
void format_number(double x, char* buffer, std::int16_t width, std::int16_t n, std::int16_t dollar);
// format_number with width 0, written into the presentation: right-aligned in
// `width` columns, or at the current position when `width` is 0.
void print_number(double x, std::int16_t width, std::int16_t n, std::int16_t dollar);

// An optional '$', an optional '-', digits in comma groups of three and one
// point, up to NUL, line feed, carriage return, '%' or the terminator (0 for
// none). 1 and the value, or 0: when the text does not start like a number
// the destination is untouched, after that a failure stores 0.
std::int16_t parse_number(double* destination, const char* text, char terminator);
// As parse_number without '$', '%' as an end and the point (a point fails
// after the first check). A value beyond the 16-bit range fails like a bad
// character (0 stored, 0 returned).
std::int16_t parse_integer(std::int16_t* destination, const char* text, char terminator);

// x rounded at 10^n: mode non-zero rounds half away from zero, 0 cuts toward zero.
double round_decimal(double x, std::int16_t n, std::int16_t mode);
// x rounded half away from zero to the cent.
inline double to_cents(double x) { return round_decimal(x, -2, 1); }
// Fewest decimals 0..m that show x to within 0.49 units of its m-th decimal.
std::int16_t decimals_needed(double x, std::int16_t m);
// Decimals worth showing for x, at least `minimum`.
std::int16_t decimal_places(double x, std::int16_t minimum);

// x by "%.*f" as the C locale writes it, for the texts that put a number
// among words; as format_number, 10^18 and more with a power of ten and no
// number as "###" (never "nan" or "inf").
std::string decimal_text(double x, int decimals);
// x by "%.*f%%" with decimals_needed(x, m) decimals.
void format_percent(char* buffer, double x, std::int16_t m);
// format_number's texts with the dollar sign, as the screens, pages and
// files write amounts: whole dollars ("$1,500") or dollars and cents
// ("$1,500.25").
std::string dollars_text(double x);
std::string dollars_and_cents_text(double x);
// An amount with its cents only when it is not whole dollars ("1,500",
// "1,500.25"), as status lines and lists write what was typed: without the
// dollar sign, and with it.
std::string amount_with_any_cents_text(double x);
std::string dollars_with_any_cents_text(double x);
// format_percent's text, with at most `most_decimals` decimals.
std::string percent_text(double x, int most_decimals);
// x by "%.*f%%" with the given decimals.
void format_percent_fixed(char* buffer, double x, std::int16_t decimals);
// An option's payout rate (in percent) shows as many decimals as it needs, at
// most these, wherever it stands (tables, captions, diagram titles and box
// texts), so that one rate reads the same on every page.
inline constexpr std::int16_t payout_rate_decimals = 4;
inline void format_payout_rate(char* buffer, double percent) { format_percent(buffer, percent, payout_rate_decimals); }
