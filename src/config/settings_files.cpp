/*
 * Reads the program's settings text files line by line into process-wide settings and writes the
 * display settings back. Each reader opens its file through open_settings_file, pulls lines with
 * next_line until an end marker, and tries keys with the ini_ helpers, which leave a setting as it
 * was when its value is unusable. The tax reader passes its open file on to table readers, which
 * consume lines from the same position. Order matters: check_afr_ini_version compares against what
 * read_ini_version, check_ini_version and read_tax_ini have left behind, so it belongs after them.
 */
#include "config/settings_files.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "config/block_io.h"
#include "config/config.h"
#include "config/tax_settings.h"
#include "config/rate_text.h"
#include "shell/dates.h"
#include "shell/numbers.h"
#include "platform/system.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "shell/texts.h"

const char* const program_version = "7.7";
std::string installed_version_text = "7.7";
std::string notice_year_text = "2023";
// Set by check_ini_version; while it is 1, check_afr_ini_version gives no version or tax code
// message of its own.
int version_mismatch = 0;
std::string screen_resolution_text = "Auto-detect";
std::int16_t afr_download_wait = 1;
std::int16_t frame_maximized = 1;
std::int16_t table_2010cm_optional_month = 360;
// Month index of the date below: 2023 * 12 + 6 - 23873 = 409, June 2023. The two are set together
// by read_tax_ini and must stay in step.
std::int16_t table_2010cm_required_month = 409;
calendar_date table_2010cm_required_date = {.year = 2023, .month = 6, .day = 2};
// These defaults are repeated in tax_ini_unusable and reset_settings_defaults; a change here has
// to be made in all three places.
char table_2010cm_menu_label[80] = "Table 2010CM (optional 1/1/2021, required TBD)";
char table_2010cm_revision[80] = "proposed 5-2022";
// While this is null, read_ini_line returns the text as it stands in the file, even when asked for
// a scrambled line.
char (*ini_descramble)(char c, int position) = nullptr;

namespace {

const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// True for an empty line and for one of blanks and tabs only, so the table readers can step over
// spacing between rows.
bool is_blank_line(const char* line) { return *skip_blanks(line) == 0; }

// Reads blank-separated numbers filling `values`; only blanks may follow.
bool parse_numbers(const char* line, double* values, int count) {
  const char* p = line;
  for (int i = 0; i < count; ++i) {
    p = skip_blanks(p);
    char piece[ini_line_size];
    std::size_t n = 0;
    while (*p && *p != ' ' && *p != '\t' && n + 1 < sizeof piece) piece[n++] = *p++;
    piece[n] = 0;
    // An empty piece means the line ran out of numbers early. Entries already converted stay in
    // `values`, so callers must not use the array after a false result.
    if (n == 0 || !parse_number(&values[i], piece, 0)) return false;
  }
  return *skip_blanks(p) == 0;
}

// The one line-reading loop of the readers: false at the end of the file
// and after a failed read. Where `overlong` is given, a line longer than the
// buffer is read to its end and given as an empty line, its rest never taken
// for lines of its own, and *overlong is set.
// Lines handed out by next_line since the reader of a file set it to 0, so
// that a message can say where in the file a fault is.
int lines_read = 0;

// Hands out the next line without its line end. Without `overlong`, a long line comes back in
// pieces of up to 131 characters, each counted in lines_read; with it, one physical line counts
// once.
bool next_line(std::FILE* file, char* line, bool* overlong = nullptr) {
  if (std::feof(file) || std::ferror(file)) return false;
  ++lines_read;
  const long start = overlong ? std::ftell(file) : -1;
  int length = read_ini_line(file, line, ini_line_size, 0);
  // A read error can leave a partial line in the buffer, so the line is refused instead of being
  // parsed as a shortened value.
  if (std::ferror(file)) return false;
  // A full buffer was consumed, so the last byte is read again to see whether the line really
  // ended there. If ftell gave no position, start is -1 and the test is skipped.
  if (start >= 0 && std::ftell(file) - start >= ini_line_size - 1 && std::fseek(file, -1, SEEK_CUR) == 0 &&
      std::fgetc(file) != '\n') {
    long rest = 0;  // characters of the line past the buffer, its line end aside
    for (int c; (c = std::fgetc(file)) != EOF && c != '\n';) rest += c != '\r' ? 1 : 0;
    if (std::ferror(file)) return false;
    // A line of exactly 131 characters followed by CR LF leaves rest at 0 and is kept whole; one
    // of 132 characters gives rest 1 and is blanked.
    if (rest > 0) {
      line[0] = 0;
      *overlong = true;
    }
    return true;
  }
  // A blank line inside the file has length 0 but has not met the end of file, so it is still
  // handed out. An empty read at the end gives false.
  return length > 0 || !std::feof(file);
}

// A number of a settings file that is finite and within [low, high].
bool in_range(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

bool is_endfile(const char* line) { return begins_with(line, "[ENDFILE]"); }

}  // namespace

// The returned file belongs to the caller, who closes it with close_file. `status` lets a reader
// tell a file that could not be opened from one that was refused.
std::FILE* open_settings_file(const char* name, bool report, open_status* status) {
  std::string error;
  open_status why = open_status::opened;
  std::FILE* file = open_regular_file(config_file_path(name), settings_file_limit, error, &why);
  if (status) *status = why;
  // A missing file is each reader's own matter; anything else is said.
  if (!file && report && why != open_status::cannot_open) report_message(error, MSG_WARNING);
  return file;
}

std::string installed_data_path;

std::string config_file_path(const char* name) {
  return data_file_path(config_path.empty() ? std::string("./") : config_path, name);
}

std::string config_write_path(const char* name) {
  return folder_file_path(config_path.empty() ? std::string("./") : config_path, name);
}

// The copy in `folder` wins over the installed one. When neither exists the path in `folder` is
// returned, so messages and failed opens name that folder.
std::string data_file_path(const std::string& folder, const char* name) {
  std::string path = folder_file_path(folder, name);
  std::error_code ec;
  if (installed_data_path.empty() || std::filesystem::exists(path, ec)) return path;
  std::string shipped = folder_file_path(installed_data_path, name);
  return std::filesystem::exists(shipped, ec) ? shipped : path;
}

std::string folder_file_path(const std::string& folder, const char* name) {
  // The exact spelling wins, found without listing the folder.
  const std::string exact = join_path(folder, name);
  // The exact spelling is tried first, so it also wins where the folder holds several names
  // differing only in case. The listing below takes the first match it meets, and that order is
  // not fixed.
  if (name[0] != '\0' && ::access(exact.c_str(), F_OK) == 0) return exact;
  std::error_code ec;
  // Stepped with an error code: a folder that fails half-way is left, never thrown out of.
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string found = it->path().filename().string();
    if (strcasecmp(found.c_str(), name) == 0) return join_path(folder, found);
  }
  return join_path(folder, name);
}

// Reads at most size - 1 bytes, stopping after a line feed, and returns the text length without
// the line end. The rest of a longer line stays in the file for the next call. The buffer needs at
// least one byte even when size is 0, as it is terminated before the size is checked.
int read_ini_line(std::FILE* file, char* buffer, int size, int scrambled) {
  int length = 0;
  buffer[0] = 0;
  if (size <= 0) return 0;
  while (length < size - 1) {
    int c = std::fgetc(file);
    if (c == EOF) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[length] = 0;
  // The text ends at the first CR, LF or zero byte; whatever follows it among the bytes just read
  // is dropped.
  int cut = 0;
  while (cut < length && buffer[cut] != '\n' && buffer[cut] != '\r' && buffer[cut] != 0) ++cut;
  buffer[cut] = 0;
  // Descrambling works by position in the line, counted from 0, and runs after the cut so that
  // line end bytes are never passed to it.
  if (scrambled && ini_descramble)
    for (int i = 0; i < cut; ++i) buffer[i] = ini_descramble(buffer[i], i);
  return cut;
}

// The key is given with its '='. Null means another key, while a pointer to an empty string means
// the key is there without a value; callers treat the two differently. The result points into
// `line` and goes stale when the next line is read.
const char* ini_value(const char* key, const char* line) {
  if (!begins_with(line, key)) return nullptr;
  return skip_blanks(line + std::strlen(key));
}

// Returns 1 whenever the key matches, even if the value is unusable and `out` is left alone. The
// result says the line is dealt with, not that a value was taken; the other ini_ helpers follow
// the same rule.
int ini_short(const char* key, const char* line, std::int16_t& out) {
  const char* value = ini_value(key, line);
  if (!value) return 0;
  std::int16_t parsed = 0;
  if (*value && parse_integer(&parsed, value, 0)) out = parsed;
  return 1;
}

int ini_double(const char* key, const char* line, double& out, double low, double high) {
  const char* value = ini_value(key, line);
  if (!value) return 0;
  double parsed = 0;
  if (*value && parse_number(&parsed, value, 0) && in_range(parsed, low, high)) out = parsed;
  return 1;
}

// The file holds percentages and the program fractions: a value of 37 is stored as 0.37. The range
// is checked before the division, so 0 and 100 are both accepted.
int ini_percent(const char* key, const char* line, double& out) {
  double percent = 0;
  bool parsed = false;
  const char* value = ini_value(key, line);
  if (!value) return 0;
  if (*value && parse_number(&percent, value, 0) && in_range(percent, 0, 100)) parsed = true;
  if (parsed) out = percent / 100;
  return 1;
}

int ini_text(const char* key, const char* line, std::size_t size, char* out) {
  const char* value = ini_value(key, line);
  if (!value) return 0;
  std::size_t length = std::strlen(value);
  // The length must stay below `size` to leave room for the terminator, so an 80-byte field takes
  // up to 79 characters. A longer text is not truncated; the old one stays, as it does for an
  // empty value.
  if (length > 0 && length < size) std::memcpy(out, value, length + 1);
  return 1;
}

// Version texts: a major number, a point and a minor number.
namespace {
struct version_parts {
  std::int16_t major = 0;
  long minor = 0;
};

// Splits at the first point, which may not be the first character. Anything after the minor digits
// is ignored: "7.7a" gives 7 and 7, and the callers settle such suffixes by comparing the whole
// texts.
bool split_version(const char* text, version_parts& parts) {
  if (!text || !*text || !std::strchr(text + 1, '.')) return false;
  if (!parse_integer(&parts.major, text, '.')) return false;
  const char* p = std::strchr(text, '.') + 1;
  parts.minor = 0;
  while (*p >= '0' && *p <= '9' && parts.minor < 100000) parts.minor = parts.minor * 10 + (*p++ - '0');
  return true;
}
}  // namespace

// Not symmetric: with equal numbers, `b` may carry a later suffix. "7.7" against "7.7a" gives 0,
// but "7.7a" against "7.7" gives 1. An unreadable version on either side counts as different.
int versions_differ(const char* a, const char* b) {
  version_parts pa, pb;
  if (!split_version(a, pa) || !split_version(b, pb) || pa.major != pb.major) return 1;
  return (pa.minor == pb.minor && strcasecmp(a, b) <= 0) ? 0 : 1;
}

// Compares the numbers before the text, so "7.10" is not older than "7.9" although it sorts before
// it as a string. An unreadable version counts as not older.
int version_not_older(const char* a, const char* b) {
  version_parts pa, pb;
  if (!split_version(a, pa) || !split_version(b, pb)) return 1;
  if (pa.major < pb.major) return 0;
  if (pa.major == pb.major && pa.minor < pb.minor) return 0;
  if (pa.major == pb.major && pa.minor == pb.minor && strcasecmp(a, b) < 0) return 0;
  return 1;
}

// "vlm.ini"

const char* get_ini_version() { return read_ini_version(0); }

// Starts from the program's own version, so a missing file, key or value later compares as equal
// in check_ini_version. The returned pointer is into installed_version_text and holds only until
// that string changes.
const char* read_ini_version(int report) {
  installed_version_text = program_version;
  open_status status = open_status::opened;
  std::FILE* file = open_settings_file("vlm.ini", report != 0, &status);
  if (!file) {
    // open_settings_file stays silent about a file that cannot be opened and reports the other
    // refusals itself, so this adds the one missing case without doubling a message.
    if (report && status == open_status::cannot_open)
      report_message("Please reinstall VLM as the vlm.ini configuration file is missing.", MSG_WARNING);
    return installed_version_text.c_str();
  }
  char line[ini_line_size];
  while (next_line(file, line)) {
    if (is_endfile(line)) break;
    if (const char* value = ini_value("Version=", line)) {
      installed_version_text = *value ? value : program_version;
      break;
    }
  }
  close_file(file, "vlm.ini", MSG_QUIET_CLOSE);
  return installed_version_text.c_str();
}

const char* read_notice_year() {
  notice_year_text = "2023";
  std::FILE* file = open_settings_file("vlm.ini");
  if (!file) return notice_year_text.c_str();
  char line[ini_line_size];
  while (next_line(file, line)) {
    if (is_endfile(line)) break;
    if (const char* value = ini_value("CopyrightYear=", line)) {
      std::int16_t year = 0;
      // The value is kept as text, but only when it reads as a year of 2023 or later; an older or
      // unreadable one leaves "2023".
      if (*value && parse_integer(&year, value, 0) && year >= 2023) notice_year_text = value;
      break;
    }
  }
  close_file(file, "vlm.ini", MSG_QUIET_CLOSE);
  return notice_year_text.c_str();
}

// Returns 1 on a mismatch. version_mismatch is not cleared here when the versions agree, so it
// lasts until reset_settings_defaults.
int check_ini_version() {
  const char* installed = read_ini_version(1);
  if (!versions_differ(program_version, installed)) return 0;
  version_mismatch = 1;
  report_message("Your vlm.ini version " + std::string(installed) + " is inconsistent with this program's version " +
                     program_version +
                     ". If you got a message requesting a reboot when you installed VLM, please do that now. If "
                     "not, please reinstall the latest version.",
                 MSG_WARNING);
  return 1;
}

// "display.ini"

int read_display_ini(std::int16_t& width, std::int16_t& height, int apply_wait) {
  width = height = 0;
  // What is left out of the file is said once a session: it is read again
  // each time the Setup window opens.
  static bool said_file = false, said_line = false;
  open_status why = open_status::opened;
  std::FILE* file = open_settings_file("display.ini", !said_file, &why);
  if (!file) {
    said_file = said_file || why != open_status::cannot_open;
    return 0;
  }
  int taken = 0;
  char line[ini_line_size];
  bool overlong = false;
  while (next_line(file, line, &overlong)) {
    if (is_endfile(line)) break;
    if (const char* value = ini_value("Resolution=", line)) {
      // Both halves go into locals first, so a value with only one good number changes nothing.
      // "1024x768" gives 1024 and 768; a value without an x, such as "Auto-detect", is not taken.
      std::int16_t w = 0, h = 0;
      const char* x = std::strpbrk(value, "xX");
      if (x && parse_integer(&w, value, 'x') && parse_integer(&h, x + 1, 0)) {
        screen_resolution_text = value;
        width = w;
        height = h;
        taken = 1;
      }
    } else if (const char* wait = ini_value("AFRDownloadWaitTicks=", line)) {
      std::int16_t ticks = 0;
      if (apply_wait && *wait && parse_integer(&ticks, wait, 0)) afr_download_wait = ticks;
    } else if (const char* maximized = ini_value("Maximized=", line)) {
      if (*maximized == '0' || *maximized == '1') frame_maximized = static_cast<std::int16_t>(*maximized - '0');
    }
  }
  close_file(file, "display.ini", MSG_QUIET_CLOSE);
  if (overlong && !said_line) {
    said_line = true;
    report_message(platform::path_text(config_file_path("display.ini")) + ": a line longer than " +
                       std::to_string(ini_line_size - 1) + " characters was left out.",
                   MSG_WARNING);
  }
  if (!taken) width = height = 0;
  return taken;
}

// Rewrites the whole file from the current settings, so other lines it held are lost. A null
// resolution writes screen_resolution_text; a given one is written without updating that variable.
void write_display_ini(const char* resolution) {
  // The write path never falls back to the installed data folder, unlike the path used for
  // reading.
  std::string target = config_write_path("display.ini");
  std::string text = "Resolution=" + std::string(resolution ? resolution : screen_resolution_text.c_str()) +
                     "\r\nAFRDownloadWaitTicks=" + std::to_string(afr_download_wait) +
                     "\r\nMaximized=" + std::to_string(frame_maximized != 0 ? 1 : 0) + "\r\n[ENDFILE]\r\n";
  int error = 0;
  save_result result = save_file_safely(
      target,
      [&](block_output& out) { return out.put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }, -1,
      "display settings", &error);
  if (result != save_result::saved) report_write_error("display settings", target, error);
}

// "afr.ini"

int afr_file::read() {
  header = ended = false;
  lines.clear();
  std::FILE* file = open_settings_file("afr.ini", true);
  if (!file) return 0;
  char line[ini_line_size];
  read_ini_line(file, line, ini_line_size, 0);
  if (!std::ferror(file) && begins_with(line, "[Applicable Federal Rates]")) {
    header = true;
    while (next_line(file, line)) {
      if (is_endfile(line)) {
        ended = true;
        break;
      }
      // Filed under the key up to its '=' (upper case), as a key is matched.
      const char* equals = std::strchr(line, '=');
      if (!equals) continue;
      // The key keeps its '=': "afr202207=3.6" is filed under "AFR202207=" with "3.6" as its
      // value. Repeated keys are all kept so that rate() can notice them.
      std::string key(line, static_cast<std::size_t>(equals - line + 1));
      for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      lines[key].push_back(equals + 1);
    }
    // After a read error the lines gathered may be incomplete; clearing `header` makes every
    // lookup give AFR_BAD_FILE.
    if (std::ferror(file)) header = ended = false;
  }
  close_file(file, "afr.ini", MSG_QUIET_CLOSE);
  return 1;
}

// `rate` is written only when AFR_RATE is returned. The order of checks decides the answer: an
// unavailable or suspended month is reported even if the file lacks its end marker, while a number
// counts only in a file that has one.
int afr_file::rate(const char* key, double& rate) const {
  if (!header) return AFR_BAD_FILE;
  std::string wanted(key);
  for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool taken = false;
  double value = 0;
  if (auto found = lines.find(wanted); found != lines.end()) {
    for (const std::string& after : found->second) {
      if (taken) return AFR_BAD_FILE;  // the key occurs twice
      if (begins_with(after.c_str(), "unavailable")) return AFR_UNAVAILABLE;
      if (begins_with(after.c_str(), "suspended")) return AFR_SUSPENDED;
      double percent = 0;
      const char* text = skip_blanks(after.c_str());
      // A value that is no number does not set `taken`, so a later line with the same key can
      // still supply the rate. 3.6 becomes 0.036, which is checked against afr_rate_limit as a
      // fraction.
      if (*text && parse_number(&percent, text, 0)) {
        value = percent / 100;
        taken = true;
      }
    }
  }
  if (!ended) return AFR_BAD_FILE;
  if (!taken) return AFR_ABSENT;
  if (!in_range(value, 0, afr_rate_limit)) return AFR_OUT_OF_RANGE;
  rate = value;
  return AFR_RATE;
}

int read_afr_rate(const char* key, double& rate) {
  afr_file file;
  // The result of read() can be ignored: without a file `header` stays false and rate() answers
  // AFR_BAD_FILE. Each call reads the whole file, so looking up many months is better done with
  // one afr_file.
  file.read();
  return file.rate(key, rate);
}

void check_afr_ini_version() {
  std::FILE* file = open_settings_file("afr.ini");
  if (!file) return;
  char line[ini_line_size];
  std::string version, tax_code_date;
  read_ini_line(file, line, ini_line_size, 0);
  if (begins_with(line, "[Applicable Federal Rates]")) {
    while (next_line(file, line)) {
      if (is_endfile(line)) break;
      if (const char* value = ini_value("Version=", line)) {
        // A repeated key is reported, but reading goes on and the later value replaces the earlier
        // one.
        if (!version.empty()) report_message("Version appears twice in afr.ini file.", MSG_ERROR);
        version = value;
      } else if (const char* date = ini_value("TaxCodeDate=", line)) {
        if (!tax_code_date.empty()) report_message("TaxCodeDate appears twice in afr.ini file.", MSG_ERROR);
        tax_code_date = date;
      }
    }
  }
  close_file(file, "afr.ini", MSG_QUIET_CLOSE);
  if (version_mismatch) return;
  // With 7.7 installed, "7.8" in the file brings the update message and "7.6" brings none. Any
  // difference in version also skips the tax code comparison, which is made only when the versions
  // match or the file names none.
  if (!version.empty() && version != installed_version_text) {
    if (version_not_older(version.c_str(), installed_version_text.c_str()))
      report_message("A new VLM version " + version + " is available. Your version " + installed_version_text +
                         " is out-of-date. Please install the latest version.",
                     MSG_WARNING);
  } else if (!tax_code_date.empty() && tax_code_date != tax_params.tax_code_date) {
    report_message("Your VLM installation is out of sync. Your installation reflects the Internal Revenue Code " +
                       std::string(tax_params.tax_code_date) + " but should reflect the Code " + tax_code_date +
                       ". Please reinstall the latest version.",
                   MSG_WARNING);
  }
}

// "tax.ini"

namespace {
// Set to 0 by read_tax_ini and raised by read_trust_brackets for each table accepted; it is the
// index of the next row to fill.
int trust_rows = 0;  // rows of trust_tax_brackets read from tax.ini so far

bool parse_settings_date(const char* text, std::int16_t& year, std::int16_t& month, std::int16_t& day) {
  return parse_date(&year, &month, &day, text, 0, false, 2000) == 1;
}
}  // namespace

namespace {
// A damaged part of tax.ini is named with the file and the line where the
// reading stopped; the program goes on with its built-in figures for it.
void tax_ini_damaged(const char* what, int line = lines_read) {
  report_message(platform::path_text(config_file_path("tax.ini")) + ", line " + std::to_string(line) + ": " + what +
                     " is damaged. VLM uses its built-in figures for it; please reinstall VLM.",
                 MSG_ERROR);
}
}  // namespace

void read_trust_brackets(std::FILE* file, std::int16_t year) {
  // The index is held to the last row so the pointer stays within the storage when the rows are
  // full; the loop then stops before writing a point and the table is reported as damaged.
  tax_point* points = trust_bracket_row_points(std::min(trust_rows, trust_bracket_max_rows - 1));
  int count = 0;
  bool normal = false;
  char line[ini_line_size];
  for (;;) {
    // The count is tested before the next line is read, so a table that reaches
    // trust_bracket_max_points is refused even if its End line would follow.
    if (trust_rows >= trust_bracket_max_rows || count >= trust_bracket_max_points) break;
    if (!next_line(file, line)) {
      // Running out of lines is accepted here; read_tax_ini checks afterwards whether the file was
      // cut short and then discards all it gave.
      normal = true;
      break;
    }
    if (begins_with(line, "TrustAndEstateIncomeTaxBrackets=End")) {
      normal = true;
      break;
    }
    if (is_blank_line(line)) continue;
    double values[3];
    if (!parse_numbers(line, values, 3)) break;
    // Amounts rise from one point to the next (the tax between two points
    // is interpolated over their distance), and rates are percentages.
    if (!in_range(values[0], 0, 1e12) || !in_range(values[1], 0, 1e12) || !in_range(values[2], 0, 100) ||
        (count > 0 && values[0] <= points[count - 1].amount))
      break;
    points[count++] = {values[0], values[1], values[2] / 100};
  }
  if (count > 0 && trust_rows < trust_bracket_max_rows) {
    const tax_point& last = points[count - 1];
    // A closing point 100000 higher carries the top rate on, giving interpolation a last segment.
    // A last point of 10000 with tax 2000 at 37% adds 110000 with tax 39000. Each row therefore
    // needs room for one point more than trust_bracket_max_points.
    points[count] = {last.amount + 100000, last.tax + last.rate * 100000, last.rate};
    ++count;
  }
  if (normal && count > 0) {
    trust_tax_brackets[trust_rows] = {year, static_cast<std::int16_t>(count), 0, points};
    ++trust_rows;
    reset_trust_tax_brackets(trust_rows);
  } else {
    reset_trust_tax_brackets(trust_rows);
    tax_ini_damaged("the trust and estate income tax table");
  }
}

// Years before the sunset year go into all four tables and must run from 2012 without a gap; years
// from the sunset year on go only into the sunset tables. The sunset year must already be set, so
// its line has to come before this table in the file.
void read_basic_exclusions(std::FILE* file) {
  exclusion_row* standard[] = {gift_exclusions, estate_exclusions};
  exclusion_row* sunset[] = {gift_exclusions_sunset, estate_exclusions_sunset};
  int next_standard = 2012, next_sunset = 2012;
  double gst = 5000000;
  bool corrupt = false;
  int bad_line = 0;  // the first line found wrong; the table is read on to its end
  char line[ini_line_size];
  // Row for a year: 2012 is the first row filled from the file and 2030 lies 18 rows further. The
  // end mark after 2030 needs one more row.
  auto row_of = [](exclusion_row* table, int year) { return table + exclusion_first_read_row(table) + (year - 2012); };
  while (next_line(file, line)) {
    if (begins_with(line, "BasicExclusion=END")) break;
    if (is_blank_line(line)) continue;
    double values[3];
    // The year is checked before it becomes an integer: a number beyond
    // int has no integer value.
    if (is_endfile(line) || !parse_numbers(line, values, 3) || !in_range(values[0], 2012, 2030) ||
        values[0] != std::floor(values[0]) || !in_range(values[1], 0, 1e12) || !in_range(values[2], 0, 1e12)) {
      corrupt = true;
      break;
    }
    int year = static_cast<int>(values[0]);
    if (year >= tax_params.sunset_year && year >= 2012 && year <= 2030) {
      for (exclusion_row* table : sunset) {
        // Missing years are filled by copying the row before. With a sunset year of 2026 and rows
        // for 2026 and 2028, 2027 gets the amounts of 2026.
        for (int fill = next_sunset; fill < year; ++fill) {
          const exclusion_row* previous = row_of(table, fill) - 1;
          *row_of(table, fill) = {static_cast<std::int16_t>(fill), previous->exclusion, previous->credit};
        }
        *row_of(table, year) = {static_cast<std::int16_t>(year), values[1], values[2]};
      }
      next_sunset = std::max(next_sunset, year + 1);
    } else if (year == next_standard && year >= 2012 && year <= 2030) {
      for (auto* tables : {standard, sunset})
        for (int i = 0; i < 2; ++i) *row_of(tables[i], year) = {static_cast<std::int16_t>(year), values[1], values[2]};
      next_standard = year + 1;
      next_sunset = std::max(next_sunset, year + 1);
      // The GST exemption becomes the largest exclusion among the rows before the sunset year, and
      // at least 5000000.
      gst = std::max(gst, values[1]);
    } else if (!corrupt) {
      corrupt = true;
      bad_line = lines_read;
    }
  }
  if (corrupt) {
    // Putting both ends back to 2012 places the end mark on the first row filled from the file,
    // which cuts off everything this table wrote while keeping the rows ahead of it.
    next_standard = next_sunset = 2012;
    tax_ini_damaged("the basic exclusion table", bad_line != 0 ? bad_line : lines_read);
  } else {
    tax_params.gst_exemption_from_2010 = gst;
  }
  // The row after the last one gets the year -1 as an end mark, covering rows left from an
  // earlier, longer table.
  for (exclusion_row* table : standard) *row_of(table, next_standard) = {-1, 0, 0};
  for (exclusion_row* table : sunset) *row_of(table, next_sunset) = {-1, 0, 0};
}

void read_annual_exclusions(std::FILE* file) {
  int this_year = platform::services().today().year;
  char line[ini_line_size];
  while (next_line(file, line)) {
    if (begins_with(line, "AnnualExclusionForGifts=END") || is_endfile(line)) break;
    double values[2];
    if (!parse_numbers(line, values, 2) || !in_range(values[1], 0, 1e12)) continue;
    // The last row in file order that is not in the future wins, so rows must be listed by rising
    // year. In 2024, rows for 2023, 2024 and 2025 leave the 2024 amount. If no row qualifies, the
    // earlier amount stays.
    if (values[0] <= this_year) tax_params.annual_gift_exclusion = values[1];
  }
}

namespace {
// Said once a run: the program goes on with its built-in values.
bool tax_ini_told = false;

void tax_ini_unusable(const std::string& why) {
  // read_tax_ini stores values as it goes, so a file found bad at the end has already changed
  // settings. They are put back on every call; only the message is limited to once.
  reset_tax_settings();
  table_2010cm_optional_month = 360;
  table_2010cm_required_month = 409;
  table_2010cm_required_date = {.year = 2023, .month = 6, .day = 2};
  std::strcpy(table_2010cm_menu_label, "Table 2010CM (optional 1/1/2021, required TBD)");
  std::strcpy(table_2010cm_revision, "proposed 5-2022");
  if (tax_ini_told) return;
  tax_ini_told = true;
  report_message("Please reinstall VLM as the tax.ini file that VLM needs for current tax table rates " + why +
                     ". VLM uses its built-in tax rates until then.",
                 MSG_WARNING);
}
}  // namespace

// Reads the file in one pass, storing values at once, and judges the file as a whole afterwards. A
// file that cannot be opened leaves the settings as they are, while one that is refused,
// unreadable, empty or cut short puts the built-in ones back.
void read_tax_ini() {
  open_status status = open_status::opened;
  std::FILE* file = open_settings_file("tax.ini", false, &status);
  if (!file) {
    if (status == open_status::cannot_open)
      report_message("Please reinstall VLM as the tax.ini file that VLM needs for current tax table rates is missing.",
                     MSG_WARNING);
    else
      tax_ini_unusable(status == open_status::too_large ? "is too large" : "is not a file");
    return;
  }
  trust_rows = 0;
  lines_read = 0;
  bool ended = false, any = false, exclusions = false;
  char line[ini_line_size];
  while (next_line(file, line)) {
    any = true;
    std::int16_t number = 0;
    char text[80] = "";
    // Each helper returns 1 on a key match even when it refuses the value, so the chain stops at
    // the first matching key and the line is not tried further.
    if (ini_percent("OrdinaryIncomeTaxRate=", line, tax_params.ordinary_income_rate) ||
        ini_percent("CapitalGainTaxRate=", line, tax_params.capital_gain_rate) ||
        ini_percent("MedicareSurtaxRate=", line, tax_params.niit_rate) ||
        ini_text("TaxCodeDate=", line, sizeof tax_params.tax_code_date, tax_params.tax_code_date) ||
        ini_double("GiftTaxAnnualExclusion=", line, tax_params.annual_gift_exclusion)) {
      continue;
    }
    if (const char* value = ini_value("TrustAndEstateIncomeTaxBrackets=", line)) {
      if (*value && parse_integer(&number, value, 0)) read_trust_brackets(file, number);
    } else if (ini_value("2017ActSunsetYear=", line)) {
      // Starting from the current year means an unreadable value keeps it. A year outside 2018 to
      // 2030, such as 2035, is replaced by 2026 and reported; 2030 is also the last year the basic
      // exclusion table accepts.
      number = tax_params.sunset_year;
      ini_short("2017ActSunsetYear=", line, number);
      tax_params.sunset_year = number;
      if (number < 2018 || number > 2030) {
        tax_params.sunset_year = 2026;
        tax_ini_damaged("the 2017ActSunsetYear value");
      }
    } else if (begins_with(line, "BasicExclusion=START")) {
      exclusions = true;
      read_basic_exclusions(file);
    } else if (begins_with(line, "AnnualExclusionForGifts=START")) {
      read_annual_exclusions(file);
    } else if (ini_text("Table2010CMOptionalDate=", line, 30, text)) {
      // Set only when the date parses, so they are read after that test. The year limits also keep
      // the month index within 16 bits: December 2200 gives 2539.
      std::int16_t y, m, d;
      if (*text && parse_settings_date(text, y, m, d) && y >= 1989 && y <= 2200)
        table_2010cm_optional_month = static_cast<std::int16_t>(settings_month_index(y, m));
    } else if (ini_text("Table2010CMRequiredDate=", line, 30, text)) {
      std::int16_t y, m, d;
      if (*text && parse_settings_date(text, y, m, d) && y >= 1989 && y <= 2200) {
        table_2010cm_required_month = static_cast<std::int16_t>(settings_month_index(y, m));
        table_2010cm_required_date = {.year = y, .month = m, .day = d};
      }
    } else if (ini_text("Table2010CMMenuLabel=", line, sizeof table_2010cm_menu_label, table_2010cm_menu_label) ||
               ini_text("Table2010CMIRSPublicationRevision=", line, sizeof table_2010cm_revision,
                        table_2010cm_revision)) {
      continue;
    } else if (is_endfile(line)) {
      ended = true;
      break;
    }
  }
  // Taken before the check below, whose own seek and read could change the error state of the
  // stream.
  bool failed = std::ferror(file) != 0;
  // Every line of a whole file ends with a line end; a file cut short may
  // have stopped inside a value or a table.
  bool cut = !ended && any && (std::fseek(file, -1, SEEK_END) != 0 || std::fgetc(file) != '\n' || std::ferror(file));
  close_file(file, "tax.ini", MSG_QUIET_CLOSE);
  if (failed)
    tax_ini_unusable("cannot be read");
  else if (!any)
    tax_ini_unusable("is empty");
  else if (cut)
    tax_ini_unusable("is incomplete");
  else if (!exclusions)
    report_message(platform::path_text(config_file_path("tax.ini")) +
                       " has no basic exclusion table (BasicExclusion=START to BasicExclusion=END). VLM uses its "
                       "built-in exclusion amounts; please reinstall VLM.",
                   MSG_WARNING);
}

void reset_settings_defaults() {
  // Lets tax_ini_unusable give its message again after a reset.
  tax_ini_told = false;
  installed_version_text = program_version;
  notice_year_text = "2023";
  version_mismatch = 0;
  screen_resolution_text = "Auto-detect";
  afr_download_wait = 1;
  frame_maximized = 1;
  table_2010cm_optional_month = 360;
  table_2010cm_required_month = 409;
  table_2010cm_required_date = {.year = 2023, .month = 6, .day = 2};
  std::strcpy(table_2010cm_menu_label, "Table 2010CM (optional 1/1/2021, required TBD)");
  std::strcpy(table_2010cm_revision, "proposed 5-2022");
  reset_tax_settings();
}

const char* read_narrative_revised_date(const char* name) {
  // Static so the returned pointer outlives the call; the next call overwrites the text, so a
  // caller that needs two dates must copy the first.
  static std::string text;
  text = "date n/a";
  std::FILE* file = open_settings_file(name);
  if (!file) return text.c_str();
  char line[ini_line_size];
  read_ini_line(file, line, ini_line_size, 0);
  if (begins_with(line, "|Revised")) {
    // Skips the 8 characters of "|Revised": a first line of "|Revised 5/1/2023" gives "5/1/2023".
    // With nothing after the word, "date n/a" stays.
    const char* rest = skip_blanks(line + 8);
    if (*rest) text = rest;
  }
  close_file(file, name, MSG_QUIET_CLOSE);
  return text.c_str();
}
