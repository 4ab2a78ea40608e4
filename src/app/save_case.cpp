#include "app/save_case.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "case/case_defaults.h"
#include "case/case_file.h"
#include "case/case_records.h"
#include "config/config.h"
#include "config/config_text.h"
#include "forms/status.h"
#include "platform/platform.h"
#include "shell/memory.h"
#include "shell/messages.h"
#include "app/toolbar.h"

namespace {
// Status line mode while the save dialog is open.
constexpr std::int16_t status_saving = 14;

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string text_of(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

std::string configured_data_folder() {
  std::string folder = text_of(data_folder->folder, sizeof data_folder->folder);
  return folder.find_first_not_of(" \t") == std::string::npos ? std::string() : to_slashes(folder);
}
}  // namespace

namespace {
std::string last_dialog_folder;  // this session's, "" until a choice
}  // namespace

std::string file_dialog_folder(const std::string& fallback) {
  std::error_code ec;
  if (!last_dialog_folder.empty() && std::filesystem::is_directory(last_dialog_folder, ec)) return last_dialog_folder;
  const std::string own = folder_of_path(text_of(vlm42_icons->case_path, sizeof vlm42_icons->case_path));
  return !own.empty() ? own : fallback;
}

void remember_file_dialog_choice(const std::string& chosen, bool is_folder) {
  const std::string folder = is_folder ? chosen : folder_of_path(chosen);
  if (!folder.empty()) last_dialog_folder = folder;
}

void forget_file_dialog_folder() { last_dialog_folder.clear(); }

bool case_has_own_file() {
  if (vlm42_icons->case_path[0] == '\0') return false;
  const std::string case_path = text_of(vlm42_icons->case_path, sizeof vlm42_icons->case_path);
  // The scratch name every new case starts with is not a file of its own.
  if (lower(file_part_of_path(case_path)) == "charts.inp") return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(case_path, ec);
}

int save_case(int template_flag) {
  if (!template_flag && case_has_own_file()) {
    const std::string path = text_of(vlm42_icons->case_path, sizeof vlm42_icons->case_path);
    return save_input_file("", path, 0) ? 1 : 0;
  }
  return save_case_file(template_flag);
}

int save_case_file(int template_flag) {
  if (vlm42_icons->case_path[0] == '\0') build_charts_inp_path();
  std::string case_path = text_of(vlm42_icons->case_path, sizeof vlm42_icons->case_path);
  platform::FileDialogRequest request;
  request.title = "Save";
  request.filters = {{"Input Files (*.inp)", "*.inp"}};
  // The dialog starts where the case is: its own folder, else the data folder.
  if (template_flag) {
    request.folder = templates_folder();
  } else {
    std::string data = configured_data_folder();
    request.folder = file_dialog_folder(!data.empty() ? data : user_data_folder());
  }
  request.file_name = file_part_of_path(case_path);
  std::int16_t saved_mode = get_status_mode();
  set_status_mode(status_saving);
  int written = 0;
  for (;;) {
    auto chosen = platform::current().save_file_dialog(request);
    if (!chosen) break;
    std::string name = *chosen;
    if (!template_flag) remember_file_dialog_choice(name);
    request.file_name = file_part_of_path(name);
    if (check_save_name(name, 0)) continue;
    if (lower(name).find(".inp") == std::string::npos) {
      report_message("Input files must contain the .inp extension.", MSG_ERROR);
      request.file_name.clear();
      continue;
    }
    // The file records its own path, so the case takes the name before it
    // is written; a failed write gives the case its old name back.
    std::string old_path = text_of(vlm42_icons->case_path, sizeof vlm42_icons->case_path);
    set_text_keeping_tail(vlm42_icons->case_path, name);
    if (save_input_file("", name, 0)) {
      written = 1;
      break;
    }
    set_text_keeping_tail(vlm42_icons->case_path, old_path);
  }
  set_status_mode(saved_mode);
  auto& ui = platform::current();
  if (platform::Handle frame = ui.frame_window(); frame != 0) ui.invalidate_rect(frame, nullptr, true);
  // The buttons were drawn greyed while the dialog had the keyboard.
  repaint_toolbar();
  return written;
}
