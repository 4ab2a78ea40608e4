/*
 * Runs the window in which a chart file is named, read and then chosen for printing or viewing,
 * and a second window that lists files to pick from. Both edit the same buffer, chart_file_spec,
 * which is how a picked name gets back to the first window. Each keeps its name field for as long
 * as it is open and replaces what follows the field: the buttons in one, the list and its button
 * in the other. A closing button leaves its choice in chart_file_action, which
 * print_chart_file_window returns once the form has run.
 */
#include "app/chart_file_window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/save_case.h"
#include "forms/bars.h"
#include "forms/buttons.h"
#include "forms/entry_fields.h"
#include "forms/forms.h"
#include "forms/lists.h"
#include "forms/text_field.h"
#include "forms/windows.h"
#include "platform/platform.h"
#include "app/frame_services.h"
#include "shell/memory.h"

char chart_file_spec[chart_file_spec_size] = {};
std::int16_t chart_file_action = CHART_FILE_NONE;
std::int16_t file_list_filtering = 1;

namespace {
constexpr std::int16_t chart_window_layout = 7;
constexpr std::int16_t file_list_layout = 3;
constexpr std::int16_t file_list_help = 285;
constexpr std::int16_t file_list_rows = 10;
constexpr std::int16_t prompt_left = 10;
constexpr std::int16_t control_left = 230;
constexpr const char* file_kind = "Chart file";
constexpr const char* chart_file_pattern = "*.vlm";

// The chart file window: its file field and the mark after it.
struct chart_window_state {
  // A position counts fields in the window's order; -1 means that the field has not been added,
  // and slot_of answers -1 for it.
  std::int16_t file_position = -1;
  std::int16_t mark_count = 0, mark_cursor = 0;
};
chart_window_state cw;

// The File List window: its pattern field, the mark after it and the
// names its list shows (the list points into them).
struct file_list_state {
  std::int16_t spec_position = -1;
  std::int16_t mark_count = 0, mark_cursor = 0;
  std::int16_t selection = 0;
  std::string folder;
  std::vector<std::string> names;
  // Pointers into the texts of names, with a null pointer at the end. Changing names can leave
  // them dangling, so the two are emptied and filled together.
  std::vector<char*> items;
};
file_list_state fl;

// Turns a position in the window's field order into the slot that field_at and set_field_text
// take. The answer is -1 when the window is gone or the position lies outside 0 to field_count -
// 1.
std::int16_t slot_of(std::int16_t window, std::int16_t position) {
  window_record* w = window_at(window);
  if (w == nullptr || position < 0 || position >= w->field_count) return -1;
  return w->order[position];
}

// A name field as file-name fields are: entering it selects the name, so
// that typing replaces it. (It takes '/', '*' and '?', which file-name
// fields refuse.)
std::int16_t add_name_field(std::int16_t window, const char* prompt, field_handler after_leave) {
  std::int16_t position = add_text_field(window, chart_file_spec, prompt, chart_file_spec_size, nullptr, after_leave,
                                         file_list_help, prompt_left, control_left);
  if (field_record* f = field_at(window, slot_of(window, position))) f->caret_home = 0;
  return position;
}

// The text shown in a text field goes to its buffer, as leaving it would do.
void take_field_text(std::int16_t window, std::int16_t position) {
  // Retrieve and List Files call this first, so that they work from the text on the screen and not
  // from what the buffer last held.
  field_record* f = field_at_position(window, position);
  if (f == nullptr || f->kind != FIELD_TEXT || f->control == 0 || f->part.text.text == nullptr) return;
  std::string shown = platform::current().window_text(f->control);
  // A negative limit counts as 0; cast to size_t as it is, it would become a huge number.
  std::size_t limit = static_cast<std::size_t>(std::max<int>(f->part.text.text_limit, 0));
  if (shown.size() > limit) shown.resize(limit);
  std::memcpy(f->part.text.text, shown.c_str(), shown.size() + 1);
}

void free_file_lists() {
  fl.names.clear();
  fl.items.clear();
}

// The pattern offered first: every chart file of the folder of case
// and chart files.
void default_spec() {
  std::string folder = to_slashes(case_file_folder);
  if (folder.find_first_not_of(" \t") == std::string::npos) folder = program_folder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::string pattern = folder + chart_file_pattern;
  std::snprintf(chart_file_spec, sizeof chart_file_spec, "%s", pattern.c_str());
}

// The choice must outlive the window, so it goes to the global; done then tells run_form to stop.
std::int16_t end_with(std::int16_t window, std::int16_t action) {
  chart_file_action = action;
  if (window_record* w = window_at(window)) w->done = 1;
  return 1;
}
std::int16_t print_pressed(std::int16_t window, std::int16_t, input_event*) {
  return end_with(window, CHART_FILE_PRINT);
}
std::int16_t view_pressed(std::int16_t window, std::int16_t, input_event*) { return end_with(window, CHART_FILE_VIEW); }
std::int16_t close_pressed(std::int16_t window, std::int16_t, input_event*) {
  return end_with(window, CHART_FILE_NONE);
}

// Reads the chart file named; the window then offers Print and View. A
// refused or unreadable name keeps the window as it is, the name selected.
std::int16_t retrieve_pressed(std::int16_t window, std::int16_t, input_event*) {
  take_field_text(window, cw.file_position);
  std::string name = to_slashes(chart_file_spec);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
  // The name is checked first, so a refused one never reaches read_chart_file.
  bool read = check_save_name(name, 1) == 0 && read_chart_file(name) != 0;
  // The focus leaves the pressed button before the rebuild, which removes that button. After a
  // failed read it is also where the user corrects the name.
  focus_field(window, cw.file_position, nullptr);
  if (read) {
    build_chart_file_window(window, 1);
    // The mark's count of fields, used as a position, is the first field after the mark: the Print
    // button once a chart file is loaded.
    focus_field(window, cw.mark_count, nullptr);
  }
  return 1;
}

// Matches the whole name. With "*.vlm" and "a.b.vlm", the star first takes nothing, then "a"; the
// first dot fits, but "v" fails against "b", so the star grows to "a.b" and the rest fits. Backing
// up to the last star is enough, as an earlier one has already found its shortest fit.
bool matches(const char* pattern, const char* name) {
  // Iterative wildcard match; `star` remembers the last * to back up to.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern != '\0' && (*pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                                           std::tolower(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      // The star takes one character more, and the pattern after it is tried again from there.
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // The name is used up, so the pattern must be too; stars left over have been skipped because
  // they match nothing as well.
  return *pattern == '\0';
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace

std::vector<std::string> list_matching_files(const std::string& folder, const std::string& pattern) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  // The program's texts are Windows-1252, so the folder is converted on the way in and each name
  // on the way out.
  std::string where = platform::cp1252_to_utf8(folder.empty() ? std::string(".") : folder);
  std::error_code ec;
  fs::directory_iterator it(fs::path(where), ec);
  // A folder that cannot be read gives an empty list, not an error.
  if (ec) return names;
  std::string wanted = pattern.empty() ? std::string("*") : pattern;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code kind;
    // Subfolders are left out, and so is an entry whose type cannot be read.
    if (!it->is_regular_file(kind)) continue;
    // A name the program's texts cannot hold is not offered.
    auto name = platform::utf8_to_cp1252(it->path().filename().string());
    if (!name) continue;
    if (file_list_filter() && !matches(wanted.c_str(), name->c_str())) continue;
    names.push_back(*name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // Names that differ only in case are ordered by their exact text, so "A.vlm" comes before
    // "a.vlm" however the folder lists them.
    std::string la = lower(a), lb = lower(b);
    return la != lb ? la < lb : a < b;
  });
  return names;
}

std::int16_t print_chart_file_window(const char* title) {
  chart_file_action = CHART_FILE_NONE;
  // Only an empty buffer gets the default, so the last name used is offered again.
  if (chart_file_spec[0] == '\0') default_spec();
  std::int16_t window = open_input_window(title, chart_window_layout, 1);
  if (window < 0) return CHART_FILE_NONE;
  cw.file_position = add_name_field(window, "Chart file:", nullptr);
  // With rebuild 0 the layout is left to the caller, which finishes it once all the fields are in.
  build_chart_file_window(window, 0);
  finish_window_layout(window);
  run_form(window, nullptr, 0, 1, 1);
  if (!chart_file_loaded) chart_file_action = CHART_FILE_NONE;
  return chart_file_action;
}

void build_chart_file_window(std::int16_t window, std::int16_t rebuild) {
  mark_form_fields(window, &cw.mark_count, &cw.mark_cursor, rebuild);
  static const button_record loaded[] = {
      {nullptr, nullptr, print_pressed, 1, file_list_help, -1, 2, "P&rint"},
      {nullptr, nullptr, view_pressed, 1, file_list_help, -1, 2, "V&iew"},
      {nullptr, nullptr, close_pressed, 1, file_list_help, -1, 0, "Done"},
  };
  static const button_record choosing[] = {
      {nullptr, nullptr, retrieve_pressed, 1, file_list_help, -1, 1, "&Retrieve"},
      {nullptr, nullptr, list_files_button, 1, file_list_help, -1, 1, "&List Files"},
      {nullptr, nullptr, close_pressed, 1, file_list_help, -1, 3, "Ca&ncel"},
  };
  // The choice rests on chart_file_loaded alone, so a window opened while a chart file is still
  // loaded starts with Print and View.
  add_button_bar(window, nullptr, nullptr, chart_file_loaded ? loaded : choosing, 3, 0);
  if (rebuild) finish_window_layout(window);
}

std::int16_t list_files_button(std::int16_t window, std::int16_t, input_event*) {
  take_field_text(window, cw.file_position);
  std::int16_t list_window = open_input_window("File List", file_list_layout, 2);
  if (list_window < 0) return 1;
  add_file_spec_fields(list_window, 0);
  finish_window_layout(list_window);
  run_form(list_window, nullptr, 0, 1, 1);
  // The names are freed after run_form returns, since the list shows them through pointers until
  // then.
  free_file_lists();
  // The first window may have gone while the list was open; its fields are touched only if it
  // still exists.
  if (window_at(window) == nullptr) return 1;
  focus_field(window, cw.file_position, nullptr);
  build_chart_file_window(window, 1);
  // The File List changed the shared buffer, but this window's control still shows the old text,
  // so it is set again.
  set_field_text(window, slot_of(window, cw.file_position), chart_file_spec);
  focus_field(window, cw.file_position, nullptr);
  return 1;
}

void add_file_spec_fields(std::int16_t window, std::int16_t rebuild) {
  if (rebuild == 0) {
    std::string prompt = std::string(file_kind) + " name:";
    fl.spec_position = add_name_field(window, prompt.c_str(), file_spec_changed);
    mark_form_fields(window, &fl.mark_count, &fl.mark_cursor, 0);
  } else {
    // The list goes before the names it points into.
    mark_form_fields(window, &fl.mark_count, &fl.mark_cursor, 1);
    free_file_lists();
  }
  fl.folder = file_list_folder();
  std::string pattern = to_slashes(chart_file_spec);
  fl.names = list_matching_files(fl.folder, pattern.substr(fl.folder.size()));
  // The pointers are taken after names is complete, as adding to it could move the texts.
  for (auto& name : fl.names) fl.items.push_back(name.data());
  fl.items.push_back(nullptr);
  fl.selection = -1;  // nothing picked yet
  add_list_field_custom(window, &fl.selection, nullptr, "", fl.items.data(), 0, file_list_rows, 0, nullptr, nullptr,
                        file_list_pick, file_list_help, prompt_left, prompt_left);
  static const button_record done[] = {{nullptr, nullptr, nullptr, 1, file_list_help, -1, 1, "&Done"}};
  add_button_bar(window, nullptr, nullptr, done, 1, 0);
  if (rebuild) finish_window_layout(window);
}

std::int16_t file_spec_changed(std::int16_t window, std::int16_t field, input_event*) {
  if (get_field_value(window, field) == 0) return 1;
  add_file_spec_fields(window, 1);
  // The focus stays in the field, so that the new list can be looked at
  // before moving on.
  return 0;
}

std::int16_t file_list_pick(std::int16_t window, std::int16_t, std::int16_t item) {
  if (item < 0 || item >= static_cast<std::int16_t>(fl.names.size())) return 1;
  // The folder is the one listed when the list was built, not whatever the pattern field shows by
  // now.
  std::string path = fl.folder + fl.names[static_cast<std::size_t>(item)];
  // A path the field cannot hold whole would name another file.
  if (path.size() >= chart_file_spec_size) {
    error_beep();
    return 1;
  }
  set_field_text(window, slot_of(window, fl.spec_position), path.c_str());
  return 1;
}

std::int16_t file_list_filter() { return file_list_filtering != 0 ? 1 : 0; }

std::string file_list_folder() {
  std::string pattern = to_slashes(chart_file_spec);
  std::size_t cut = pattern.find_last_of('/');
  return cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
}
