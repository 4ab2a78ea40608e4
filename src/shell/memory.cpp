#include "shell/memory.h"

#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "shell/hooks.h"
#include "shell/messages.h"
#include "shell/texts.h"

std::int16_t error_bell_setting = 1;
std::string case_file_folder;
std::int16_t opening_window_id = -1;
const char* const instance_atom_name = "VLM Atom for single instantiation purposes";

namespace {
bool rescue_pending = true;

platform::InstanceMark& instance_mark() {
  static platform::InstanceMark mark(instance_atom_name);
  return mark;
}

}  // namespace

ShellHooks& shell_hooks() {
  static ShellHooks hooks;
  return hooks;
}

void* get_memory(std::size_t count, std::size_t size) {
  void* block = nullptr;
  if (size == 0 || count <= PTRDIFF_MAX / size) {
    const std::size_t bytes = count * size;
    block = shell_hooks().allocate ? shell_hooks().allocate(bytes) : std::calloc(bytes ? bytes : 1, 1);
  }
  if (block != nullptr) return block;
  const char* text = "VLM has run out of memory. Close other applications and try again.";
  if (rescue_pending && shell_hooks().case_exists && shell_hooks().case_exists()) {
    rescue_pending = false;
    if (shell_hooks().save_rescue_case) shell_hooks().save_rescue_case(join_path(case_file_folder, "vlmsave.inp"));
  }
  rescue_pending = false;
  platform::current().system_message_box(product_name, text, platform::BoxIcon::none, platform::BoxButtons::ok,
                                         platform::BOX_OK);
  exit_program(1);
}

void free_string_list(char*** list) {
  if (*list == nullptr) return;
  for (char** item = *list; *item != nullptr; ++item) free_and_null(item);
  free_and_null(list);
}

void error_beep() {
  if (error_bell_setting) platform::current().beep();
}

int close_file(std::FILE* file, std::string_view name, unsigned flags) {
  if (file != nullptr && std::fclose(file) == 0) return 1;
  if (!(flags & MSG_QUIET_CLOSE)) report_message("can't close " + std::string(name) + ".", flags);
  return 0;
}

// Paths use '/'; a '\\' typed or read from a file is taken as '/'. A drive
// part such as "C:" is only text, but a name holding one is still kept whole,
// as the stored cases expect.
std::string to_slashes(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string join_path(std::string_view folder, std::string_view name) {
  bool name_has_folder = name.find_first_of(":/\\") != std::string_view::npos;
  if (is_spaces_tabs_or_line_ends(folder) || name_has_folder) return to_slashes(name);
  std::string out = to_slashes(folder);
  if (out.back() != ':' && out.back() != '/') out += '/';
  out += to_slashes(name);
  return out;
}

std::string folder_of_path(std::string_view path) {
  std::size_t at = path.find_last_of("/\\");
  if (at == std::string_view::npos) return {};
  return to_slashes(path.substr(0, at + 1));
}

std::string file_part_of_path(std::string_view path) {
  std::size_t at = path.find_last_of(":/\\");
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

void exit_check(int ask) {
  int mode = shell_hooks().status_mode ? shell_hooks().status_mode() : 0;
  bool input_screen_active = mode >= 1 && mode <= 18 && mode != 3;
  if (input_screen_active && opening_window_id == -1) {
    error_beep();
    return;
  }
  if (!shell_hooks().confirm_exit || shell_hooks().confirm_exit(ask)) exit_program(0);
}

void exit_program(int code) {
  if (shell_hooks().free_case_snapshot) shell_hooks().free_case_snapshot();
  if (shell_hooks().destroy_frame_resources) shell_hooks().destroy_frame_resources();
  platform::current().destroy_frame();
  release_instance_mark();
  platform::current().exit_process(code);
  std::abort();  // a backend's exit never returns
}

bool acquire_instance_mark() { return instance_mark().acquire(); }
void release_instance_mark() { instance_mark().release(); }
bool instance_mark_added() { return instance_mark().held(); }
