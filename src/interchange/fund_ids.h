#pragma once
// The organization's list of Fund ID codes, "re.csv" in the configuration
// folder, from which the donor database file's Fund ID is picked. The file
// comes from outside: only a regular file of a sane size is read, and any
// content gives a list or a message, never more.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* fund_id_file_name = "re.csv";
// The largest Fund ID file read; a real one is a few kilobytes.
inline constexpr std::size_t fund_id_file_limit = 1u << 20;
// A line holds at most this many characters with its line end.
inline constexpr std::size_t fund_id_line_limit = 130;

// The codes read and their display lines "  %-20.20s %-30.30s" (code,
// description), in file order.
extern std::vector<std::string> fund_id_codes;
extern std::vector<std::string> fund_id_lines;

// Reads one field of a line from `at`: quoted (up to the next quote, line
// end, Ctrl-Z or the end; no doubled quotes) or bare (up to a comma, tab,
// line end, Ctrl-Z or the end), after leading white space; after a quoted
// field white space and one comma are skipped. Returns the position after it.
std::size_t read_csv_field(std::string& field, std::string_view line, std::size_t at);

// Reads the Fund ID file of the configuration folder (`config_path`). 1 when it was read to
// its end or to its first line without code and description; 0 when it is
// missing, not a regular file, too large or invalid (with a message naming
// the line). The lists are replaced from the first line read; entries before
// an invalid line stay.
int load_fund_ids();
// The same from the file's text; `name` is the name the messages give.
int load_fund_ids_text(std::string_view text, std::string_view name);
