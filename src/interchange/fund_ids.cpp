/*
 * Reads a small comma-delimited list of fund codes into two parallel global lists, one of codes
 * and one of fixed-width display lines. load_fund_ids fetches the file's bytes and hands them to
 * load_fund_ids_text, which takes two fields from each line with read_csv_field. Both lists grow
 * together, so one index gives a code and its display line.
 */
#include "interchange/fund_ids.h"

#include <cstdint>
#include <cstdio>

#include "config/block_io.h"
#include "config/config.h"
#include "shell/messages.h"

std::vector<std::string> fund_id_codes;
std::vector<std::string> fund_id_lines;

namespace {
constexpr char ctrl_z = '\x1a';

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool ends_field(char c) { return c == '\r' || c == '\n' || c == ctrl_z || c == '\0'; }

void refuse(std::string_view name, const std::string& why) {
  report_message("The " + std::string(name) +
                     " file is not a valid Fund ID file. The file must be a text file and its data must be comma and "
                     "quote delimited. " +
                     why,
                 MSG_NOTE);
}
}  // namespace

std::size_t read_csv_field(std::string& field, std::string_view line, std::size_t at) {
  field.clear();
  while (at < line.size() && is_space(line[at])) ++at;
  if (at < line.size() && line[at] == '"') {
    ++at;
    while (at < line.size() && line[at] != '"' && !ends_field(line[at])) field += line[at++];
    if (at < line.size() && line[at] == '"') ++at;
    while (at < line.size() && is_space(line[at])) ++at;
    if (at < line.size() && line[at] == ',') ++at;
    return at;
  }
  while (at < line.size() && line[at] != ',' && line[at] != '\t' && !ends_field(line[at])) field += line[at++];
  // A bare field may end in a comma or a tab; after a quoted one just a comma is skipped.
  if (at < line.size() && (line[at] == ',' || line[at] == '\t')) ++at;
  return at;
}

int load_fund_ids_text(std::string_view text, std::string_view name) {
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    ++number;
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(start, next - start);
    start = next;
    // The line still includes its '\n', so 130 characters with the line end pass and 131 are
    // refused.
    if (line.size() > fund_id_line_limit) {
      refuse(name, "Line " + std::to_string(number) + " is too long.");
      return 0;
    }
    std::string code, description;
    read_csv_field(description, line, read_csv_field(code, line, 0));
    // A blank line ends the list successfully. As the first line it leaves the earlier lists
    // untouched.
    if (code.empty() && description.empty()) return 1;
    if (code.empty()) {
      refuse(name, "No Fund ID code found on line " + std::to_string(number) + ".");
      return 0;
    }
    if (description.empty()) {
      refuse(name, "No Fund ID description found on line " + std::to_string(number) + ".");
      return 0;
    }
    // The old lists are dropped once the first line has proved valid, so a bad first line keeps
    // them.
    if (number == 1) {
      fund_id_codes.clear();
      fund_id_lines.clear();
    }
    char display[56];
    // The width is fixed at 2 + 20 + 1 + 30 = 53 characters, which fits with the end mark.
    std::snprintf(display, sizeof display, "  %-20.20s %-30.30s", code.c_str(), description.c_str());
    fund_id_codes.push_back(code);
    fund_id_lines.emplace_back(display);
  }
  return 1;
}

int load_fund_ids() {
  const std::string path = config_path + fund_id_file_name;
  std::vector<std::uint8_t> bytes;
  std::string error;
  open_status status = open_status::opened;
  if (!load_file_bytes(path, bytes, error, fund_id_file_limit, &status)) {
    // A missing file is no fault: the Fund ID is then typed.
    if (status != open_status::cannot_open) report_message(error, MSG_NOTE);
    return 0;
  }
  return load_fund_ids_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                            fund_id_file_name);
}
