#pragma once
// The four settings text files of the configuration folder: "vlm.ini"
// (installed version, notice year, rate table list), "display.ini" (screen
// resolution and the rate download wait; the only one written), "afr.ini"
// (downloaded monthly IRS discount rates) and "tax.ini" (current tax values).
//
// Line format: "Key=value", the key at the line start matched ignoring case,
// the value with leading blanks skipped. Lines are read through a 132-byte
// buffer, so a longer physical line continues as the next line. Lines that
// match no key are skipped; "[ENDFILE]" ends a file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/dates.h"

inline constexpr int ini_line_size = 132;

// Settings filled by the readers (process-wide).
extern const char* const program_version;  // "7.7"
extern std::string installed_version_text;
extern std::string notice_year_text;
extern int version_mismatch;
extern std::string screen_resolution_text;
extern std::int16_t afr_download_wait;            // 0 no download, 1 start and go on, 2+ wait that many ms
extern std::int16_t frame_maximized;              // the main window fills the screen (display.ini "Maximized=")
extern std::int16_t table_2010cm_optional_month;  // month index, May 1989 = 0
extern std::int16_t table_2010cm_required_month;
extern calendar_date table_2010cm_required_date;
extern char table_2010cm_menu_label[80];
extern char table_2010cm_revision[80];

// Month index of the 2010CM settings: May 1989 is 0.
inline int settings_month_index(int year, int month) { return year * 12 + month - 23873; }

// Character descrambler of scrambled text lines (the case file's); set by the
// case file reader.
extern char (*ini_descramble)(char c, int position);

// The installed program's data folder (read-only) when the configuration
// folder is the user's own, else empty. A file the user's folder does not
// hold is read from here.
extern std::string installed_data_path;

// The path of a file of the configuration folder to read, its name matched
// ignoring case: the user's copy, else the installed one, else the given
// spelling in the configuration folder.
std::string config_file_path(const char* name);
// Where a file of the configuration folder is written: always the
// configuration folder itself.
std::string config_write_path(const char* name);
// The same lookup as config_file_path within a given folder.
std::string data_file_path(const std::string& folder, const char* name);
// A file of the folder, its name matched ignoring case; the given spelling
// when no such file exists.
std::string folder_file_path(const std::string& folder, const char* name);

enum class open_status;
// Opens a settings file of the configuration folder for reading: only a
// regular file of at most settings_file_limit bytes. With report, a file that
// is there but refused (a folder, a FIFO, too large) is said in a warning.
std::FILE* open_settings_file(const char* name, bool report = false, open_status* status = nullptr);

int read_ini_line(std::FILE* file, char* buffer, int size, int scrambled);
const char* ini_value(const char* key, const char* line);
int ini_short(const char* key, const char* line, std::int16_t& out);
// A number is taken only when it is finite and within [low, high]; a
// percentage within 0 to 100. Otherwise the setting keeps what it had.
int ini_double(const char* key, const char* line, double& out, double low = 0, double high = 1e12);
int ini_percent(const char* key, const char* line, double& out);
int ini_text(const char* key, const char* line, std::size_t size, char* out);

int versions_differ(const char* a, const char* b);
int version_not_older(const char* a, const char* b);

const char* get_ini_version();
const char* read_ini_version(int report);
const char* read_notice_year();
int check_ini_version();

int read_display_ini(std::int16_t& width, std::int16_t& height, int apply_wait);
void write_display_ini(const char* resolution);

// Result codes of read_afr_rate. AFR_OUT_OF_RANGE: the rate is not a
// number from 0 to afr_rate_limit.
enum afr_status {
  AFR_RATE = 0,
  AFR_ABSENT = 1,
  AFR_UNAVAILABLE = 2,
  AFR_SUSPENDED = 3,
  AFR_BAD_FILE = 4,
  AFR_OUT_OF_RANGE = 5
};
// The highest IRS discount rate taken from a file: 30% (the rate has never
// passed 12%).
inline constexpr double afr_rate_limit = 0.30;
// The rate of one month ("AFR202207=") in "afr.ini".
int read_afr_rate(const char* key, double& rate);
// "afr.ini" read once, for looking up many months: rate() gives what
// read_afr_rate gives for the key. A file that is not there, or is refused,
// reads as no file (AFR_BAD_FILE).
struct afr_file {
  int read();
  int rate(const char* key, double& rate) const;
  bool header = false, ended = false;
  std::unordered_map<std::string, std::vector<std::string>> lines;  // by key ("AFR202207="), what follows it
};
void check_afr_ini_version();
// The support address named in the version messages of "afr.ini".

void read_tax_ini();
void read_trust_brackets(std::FILE* file, std::int16_t year);
void read_basic_exclusions(std::FILE* file);
void read_annual_exclusions(std::FILE* file);
// Restores the defaults of every setting above (tests, and a fresh start).
void reset_settings_defaults();

const char* read_narrative_revised_date(const char* name);
