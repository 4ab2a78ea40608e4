#pragma once
// The gift annuity rate table: a published schedule of payout rates by age
// (one life) or pair of ages (two lives), with extra interest for each year
// of deferral, installed as a binary ".gar" file. One table is loaded at a
// time.
//
// File layout (little-endian):
//   OFFSET  SIZE            DESCRIPTION
//   0       10              version text "5.0GD" or "3.3GD", NUL, zero fill
//   10      84              header `cgahead` (below)
//   94      n x 2           deferral band end years, ascending (int16)
//   ..      n x 8           deferral band interest rates, fractions (double)
//   ..      ages x 2        steps per age, youngest to oldest (int16)
//   ..      steps x 4       per age: {int16 older-age threshold, int16 rate x divisor},
//                           thresholds descending; a threshold of 110 or more
//                           holds the one-life rate of the age
//
// `cgahead`:
//   0  int16     youngest age
//   2  int16     oldest age
//   4  int16     n, number of deferral bands
//   6  int16     decimals of a deferred rate
//   8  int16     divisor of the stored rates
//   10 int16     nonzero: deferral and ages taken at the annuity starting date
//   12 int16     a setting printed by the rate-table report
//   14 int16     deferral method: 0 or 2 band by band, else one band's rate throughout
//   16 int16     months before the first payment at which deferral is measured
//   18 char[50]  title, ending with its effective date
//   68 4 x int32 in-memory array references of the writer; ignored
#include <cstdint>
#include <string>
#include <vector>

struct cgahead {
  std::int16_t youngest;
  std::int16_t oldest;
  std::int16_t bands;
  std::int16_t decimals;
  std::int16_t divisor;
  std::int16_t at_start_date;
  std::int16_t report_setting;
  std::int16_t method;
  std::int16_t months_before;
  char title[50];
  std::uint32_t array_refs[4];
};
inline constexpr std::size_t cgahead_size = 84;
inline constexpr std::size_t gar_version_size = 10;

struct gar_step {
  std::int16_t threshold;
  std::int16_t rate;
};

// The loaded table; `loaded` is false when none is.
struct gar_table {
  bool loaded = false;
  cgahead header{};
  std::vector<std::int16_t> band_years;
  std::vector<double> band_rates;
  std::vector<std::int16_t> steps_per_age;
  std::vector<std::vector<gar_step>> rows;
};
extern gar_table current_gar;
// The file name of the loaded table; empty when none is loaded.
extern std::string current_gar_file;

// Loads a table, replacing the current one; 1 on success. A file that cannot
// be read is reported and leaves the current table as it was.
int read_gar_file(const std::string& folder, const std::string& name);
int read_gar_title(const std::string& folder, const std::string& name, std::string& title);
// The part of a table's title that names it in lists and on the About window:
// its first 39 characters without the blanks that pad them. From character 40
// on a title may carry the short label the annuity rate prompts show.
std::string gar_title_name(const std::string& title);
// Rate for one or two lives (percent, stored value / divisor); 0 without a
// table, and for two lives when the table has no two-life rates.
double gar_rate_for_ages(int lives, const std::int16_t* ages);
// Whether the loaded table holds any two-life rate (a step whose threshold is
// an older annuitant's age, below 110).
bool gar_has_two_life_rates();
double gar_deferral_factor(int flag, double rate, double years, int round_flag);
void free_gar_table();

// Builds the bytes of a ".gar" file (the authoring script writes the same).
std::string build_gar_image(const char* version, const cgahead& header, const std::vector<std::int16_t>& band_years,
                            const std::vector<double>& band_rates, const std::vector<std::vector<gar_step>>& rows);
