#include "case/file_names.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/system.h"
#include "shell/memory.h"
#include "shell/messages.h"

namespace {
// Files of the program that a save must never replace, by bare name.
constexpr const char* protected_names[] = {
    "vlm.ovl",     "vlm.exe",      "vlm.hlp",      "vlm.dat",      "vlmw.dat",     "vlm.inp",
    "vlmsave.inp", "giftlet.nar",  "acksum.nar",   "giftdesc.nar", "longdesc.nar", "compdesc.nar",
    "coverpg.nar", "envelope.nar", "annagree.nar", "vlmw32.dat",   nullptr,
};

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}
}  // namespace

std::string program_folder() { return folder_of_path(platform::services().program_path()); }

std::string templates_folder() { return program_folder() + "templates/"; }

int check_save_name(const std::string& name, int other_kind) {
  std::string trimmed = name;
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
  if (trimmed.find_first_not_of(" \t\r\n") == std::string::npos) {
    report_message("file name is blank.", MSG_ERROR);
    return 1;
  }
  std::string low = lower(trimmed);
  if (other_kind && low.find(".inp") != std::string::npos && low.find(".inpx") == std::string::npos) {
    report_message(".inp extension reserved for VLM input files.", MSG_ERROR);
    return 1;
  }
  // The bare name follows the last colon and the last folder separator.
  std::size_t cut = low.find_last_of(":\\/");
  std::string bare = cut == std::string::npos ? low : low.substr(cut + 1);
  for (const char* const* p = protected_names; *p != nullptr; ++p) {
    if (bare == *p) {
      report_message("can't overwrite VLM's own files.", MSG_ERROR);
      return 1;
    }
  }
  return 0;
}
