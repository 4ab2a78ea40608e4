#pragma once
// The IRS discount-rate (section 7520) table: every monthly rate since
// February 1989 as a fraction, entry i being month i + 109 counted from
// January 1980. The first 401 months (to June 2022) are built in; later ones
// come from the rate file "afr.ini" that the downloader writes, or from the
// user. A downloaded file only adds months or corrects months after the
// built-in ones, and only with rates on the IRS grid of 2/10 of 1 percent.
#include <cstdint>
#include <string>
#include <vector>

// Entry 0 (February 1989) in months counted from January 1980.
inline constexpr int irs_first_entry_month = 109;
inline constexpr int builtin_irs_months = 401;
// The most months the table holds: the configuration keeps its count in 16
// bits. Months beyond are not added.
inline constexpr int max_irs_months = 32767;
extern const double builtin_irs_rate_percent[builtin_irs_months];

// The download address ("AFRDownloadURL=" of "vlm.ini"); empty: no download.
std::string read_afr_download_url();

// The count a table holding month (year, month) must have.
inline int irs_months_needed(int year, int month) { return (year - 1980) * 12 + month - 109; }
// "%s %d": full month name and year of table entry `entry`.
std::string irs_entry_month_text(int entry);

// Copies the built-in months over entries 0 to 400, growing the table to at
// least the built-in count (the configuration reader calls it).
void install_builtin_irs_rates();
// Appends one month's rate to the table and marks the configuration changed;
// nothing when the table holds max_irs_months already.
void append_irs_rate(double rate);
// The same for several months at once, up to max_irs_months.
void append_irs_rates(const std::vector<double>& rates);
// The stored rate table changed (a month added or a wrong rate replaced):
// the configuration counts as changed until it is written.
void mark_irs_rate_table_changed();
bool irs_rate_table_changed();
void clear_irs_rate_table_changed();

void download_discount_rates();
int update_discount_rates();
int merge_discount_rates(int show, int& status);
int merge_and_report_rates(int show);
int ask_missing_discount_rate(int button_flag);
// 0 when the rate is accepted (rounded to 3 decimals when on the IRS grid).
int validate_discount_rate(double& rate, int strict);

// The downloader's argument list for the configured options and address.
std::vector<std::string> downloader_arguments(const std::string& options, const std::string& url);
// The text of a failure code of the downloader's start.
const char* download_error_text(int code);
