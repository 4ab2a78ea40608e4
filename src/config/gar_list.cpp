#include "config/gar_list.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "config/config.h"
#include "config/config_hooks.h"
#include "config/gar_table.h"
#include "config/settings_files.h"
#include "config/rate_text.h"
#include "shell/dates.h"
#include "shell/numbers.h"
#include "platform/system.h"
#include "shell/memory.h"
#include "shell/messages.h"

char** gar_file_names = nullptr;
char** gar_file_titles = nullptr;
std::int16_t* gar_file_words = nullptr;
std::int16_t gar_extra_index = -1;
bool gar_list_is_builtin = false;

namespace {

struct gar_entry {
  const char* name;
  const char* title;
};

const gar_entry builtin_gar_list[] = {
    {"acga2012.gar", "ACGA rates effective 1/1/2012"},
    {"acga2011.gar", "ACGA rates effective 7/1/2011"},
    {"acga2010.gar", "ACGA rates effective 7/1/2010"},
    {"acga2009.gar", "ACGA rates effective 2/1/2009"},
    {"acga2008.gar", "ACGA rates effective 7/1/2008"},
    {"acga2006.gar", "ACGA rates effective 7/1/2006"},
    {"acga2003a.gar", "ACGA rates effective 7/1/2003"},
    {"acga2003.gar", "ACGA rates effective 1/1/2003"},
    {"acga2002.gar", "ACGA rates effective 7/1/2002"},
    {"acga2001.gar", "ACGA rates effective 7/1/2001"},
    {"acga99.gar", "ACGA rates effective 7/1/1999"},
    {"acga98.gar", "ACGA rates effective 7/1/1998"},
    {"acga97.gar", "ACGA rates effective 3/1/1997"},
    {"acga93.gar", "ACGA rates adopted 10/15/1993"},
    {"cga92.gar", "CGA rates adopted 4/30/1992"},
    {"cga89.gar", "CGA rates adopted 4/6/1989"},
    {"nynj06aff.gar", "ACGA rates for NY/NJ F/F pub. 10/2006"},
    {"nynj06m.gar", "ACGA rates for NY/NJ M pub. 5/2006"},
    {"nynj06f.gar", "ACGA rates for NY/NJ F pub. 5/2006"},
    {"nynj06mf.gar", "ACGA rates for NY/NJ M/F pub. 5/2006"},
    {"nynj06mm.gar", "ACGA rates for NY/NJ M/M pub. 5/2006"},
    {"nynj06ff.gar", "ACGA rates for NY/NJ F/F pub. 5/2006"},
    {"nynj03a48.gar", "ACGA rates for NY/NJ @ 4.8% pub. 9/2003"},
    {"nynj03a49.gar", "ACGA rates for NY/NJ @ 4.9% pub. 9/2003"},
    {"nynj2002.gar", "ACGA rates for NY/NJ effective 7/1/2002"},
    {"nynj2001.gar", "ACGA rates for NY/NJ effective 7/1/2001"},
    {"nynj99.gar", "ACGA rates for NY/NJ adopted 4/18/1999"},
};
constexpr int builtin_gar_count = static_cast<int>(std::size(builtin_gar_list));
constexpr int max_found_tables = 49;
constexpr std::size_t max_title_length = 39;

char* copy_text(const std::string& text, std::size_t limit) {
  std::size_t n = std::min(text.size(), limit);
  char* copy = static_cast<char*>(get_memory(n + 1, 1));
  std::memcpy(copy, text.data(), n);
  return copy;
}

// The date in the last word of a title, two-digit years in the 1900s.
bool title_date(const char* title, std::int16_t& year, std::int16_t& month, std::int16_t& day) {
  const char* last = std::strrchr(title, ' ');
  last = last ? last + 1 : title;
  return parse_date(&year, &month, &day, last, 0, false, 1900) == 1;
}

long day_number(int year, int month, int day) { return (static_cast<long>(year) * 12 + month) * 31 + day; }

}  // namespace

void free_gar_file_list() {
  free_string_list(&gar_file_names);
  free_string_list(&gar_file_titles);
  free_and_null(&gar_file_words);
}

int read_gar_file_list(int add_other, int current_first, int report) {
  std::vector<std::pair<std::string, std::string>> found;
  std::vector<std::string> missing;
  int listed = 0;
  if (std::FILE* file = open_settings_file("vlm.ini")) {
    char line[ini_line_size];
    while (!std::feof(file) && !std::ferror(file) && static_cast<int>(found.size()) < max_found_tables &&
           static_cast<int>(missing.size()) < max_found_tables) {
      if (read_ini_line(file, line, ini_line_size, 0) == 0 && std::feof(file)) break;
      if (strncasecmp(line, "[ENDFILE]", 9) == 0) break;
      const char* value = ini_value("GARFILE=", line);
      if (!value || !*value) continue;
      ++listed;
      std::string title;
      read_gar_title(config_path, value, title);
      if (!title.empty())
        found.emplace_back(value, title);
      else if (report)
        missing.push_back(std::string("    ") + value);
    }
    close_file(file, "vlm.ini", MSG_QUIET_CLOSE);
  }
  bool builtin = found.empty();
  gar_list_is_builtin = builtin;
  if (builtin) {
    listed = builtin_gar_count;
    for (const auto& entry : builtin_gar_list) found.emplace_back(entry.name, entry.title);
  }

  free_gar_file_list();
  const std::size_t size = found.size() + 4;
  gar_file_names = static_cast<char**>(get_memory(size, sizeof(char*)));
  gar_file_titles = static_cast<char**>(get_memory(size, sizeof(char*)));
  gar_file_words = static_cast<std::int16_t*>(get_memory(size, sizeof(std::int16_t)));
  int count = 0;
  auto append = [&](const std::string& name, const std::string& title) {
    gar_file_names[count] = copy_text(name, name.size());
    gar_file_titles[count] = copy_text(gar_title_name(title), max_title_length);
    ++count;
  };
  if (current_first)
    append("acgacurrent.gar",
           builtin ? "ACGA rates effective on date of gift" : "ACGA Rates Effective on Date of Gift");
  // Every found table is listed, also after the pseudo-entry: the arrays have
  // room for it, and the oldest table would otherwise be unreachable.
  for (const auto& [name, title] : found) append(name, title);

  gar_extra_index = -1;
  const char* configured = configured_gar_name();
  if (*configured) {
    bool listed_already = false;
    for (int i = 0; i < count; ++i) listed_already |= strcasecmp(gar_file_names[i], configured) == 0;
    if (!listed_already) {
      std::string title;
      read_gar_title(config_path, configured, title);
      gar_extra_index = static_cast<std::int16_t>(count);
      append(configured, title.empty() ? std::string(configured) : title);
    }
  }
  if (add_other) {
    gar_extra_index = static_cast<std::int16_t>(count);
    append("", "Other");
  }

  if (report && !missing.empty()) {
    std::vector<std::string> lines;
    lines.push_back(missing.size() == 1 ? "A gift annuity rate table file is missing:"
                                        : "These gift annuity rate table files are missing:");
    lines.insert(lines.end(), missing.begin(), missing.end());
    lines.push_back(missing.size() == 1 ? "Please reinstall VLM to restore the missing file."
                                        : "Please reinstall VLM to restore the missing files.");
    show_message_window(lines, MSG_WARNING);
  }
  return listed;
}

namespace {
// Set by gar_file_for_gift_date when no dated table covers the gift date:
// the oldest table stands in, and the user is told once per date.
struct uncovered_date {
  bool active = false;
  int year = 0, month = 0, day = 0;
  std::string title;
};
uncovered_date uncovered, reported;
}  // namespace

const char* gar_file_for_gift_date() {
  static std::string result;
  result.clear();
  uncovered.active = false;
  if (!gar_file_names) read_gar_file_list(0, 0, 1);
  int year, month, day;
  case_rate_fields* fields = config_hooks().case_fields ? config_hooks().case_fields() : nullptr;
  if (fields) {
    year = *fields->giftyear;
    month = *fields->giftmonth;
    day = *fields->giftday;
  } else {
    auto today = platform::services().today();
    year = today.year;
    month = today.month;
    day = today.day;
  }
  std::string title;
  for (int i = 0; gar_file_names[i]; ++i) {
    if (strncasecmp(gar_file_names[i], "nynj", 4) == 0) break;
    // The pseudo-name and "Other" are entries of the list, never tables.
    if (gar_file_names[i][0] == '\0' || strcasecmp(gar_file_names[i], "acgacurrent.gar") == 0) continue;
    result = gar_file_names[i];
    title = gar_file_titles[i];
    std::int16_t y, m, d;
    if (title_date(gar_file_titles[i], y, m, d) && day_number(y, m, d) <= day_number(year, month, day))
      return result.c_str();
  }
  if (!result.empty()) uncovered = {true, year, month, day, title + " (" + result + ")"};
  return result.c_str();
}

void note_uncovered_gift_date() {
  if (!uncovered.active) return;
  if (reported.active && reported.year == uncovered.year && reported.month == uncovered.month &&
      reported.day == uncovered.day && reported.title == uncovered.title)
    return;
  reported = uncovered;
  report_message("No gift annuity rate table covers the gift date " + std::to_string(uncovered.month) + "/" +
                     std::to_string(uncovered.day) + "/" + std::to_string(uncovered.year) + ": the oldest table, " +
                     uncovered.title + ", is used.",
                 MSG_NOTE);
}

int load_current_gar_file() {
  if (strcasecmp(configured_gar_name(), "acgacurrent.gar") != 0) return 0;
  std::string name = gar_file_for_gift_date();
  note_uncovered_gift_date();
  if (strcasecmp(name.c_str(), current_gar_file.c_str()) == 0) return 0;
  return read_gar_file(config_path, name);
}

int newest_gar_in_effect() {
  if (!gar_file_names) read_gar_file_list(0, 0, 1);
  if (!gar_file_names[0]) return 0;
  std::int16_t y, m, d;
  if (!title_date(gar_file_titles[0], y, m, d)) return 1;
  auto today = platform::services().today();
  return day_number(today.year, today.month, today.day) >= day_number(y, m, d) ? 1 : 0;
}
