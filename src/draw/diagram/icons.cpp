#include "draw/diagram/icons.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "case/case_records.h"
#include "config/config.h"
#include "draw/diagram/pictures.h"
#include "shell/messages.h"

int icon_organization = -1;
std::string user_icon_folder_override;

namespace {
const char* const person_pictures[] = {"Man.wmf",    "Woman.wmf",  "ManWoman.wmf",
                                       "ManMan.wmf", "WmnWmn.wmf", "Family.wmf"};

org_info_70_t* organization_pictures() {
  const int k = icon_organization >= 0 ? icon_organization : totlist != nullptr ? totlist->head_save : -1;
  if (k < 0 || static_cast<std::size_t>(k) >= org_info_70.size()) return nullptr;
  return &org_info_70[static_cast<std::size_t>(k)];
}

// The record field of a role; null for none.
char* role_field(int role) {
  org_info_70_t* org = role == ICON_CHARITY || role == ICON_HEADING_IMAGE ? organization_pictures() : nullptr;
  switch (role) {
    case ICON_DONOR: return vlm42_icons->donor_file;
    case ICON_BENEFICIARY: return vlm42_icons->beneficiary_file;
    case ICON_FAMILY: return vlm42_icons->family_file;
    case ICON_SPOUSE_A: return vlm42_icons->spousea_file;
    case ICON_SPOUSE_B: return vlm42_icons->spouseb_file;
    case ICON_CHARITY: return org != nullptr ? org->icon_file : nullptr;
    case ICON_HEADING_IMAGE: return org != nullptr ? org->image_file : nullptr;
    default: return nullptr;
  }
}

// Every picture field of the roles holds 80 characters with its terminator.
constexpr std::size_t name_capacity = 80;

bool picture_name(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string ending = name.substr(dot);
  return strcasecmp(ending.c_str(), ".wmf") == 0 || strcasecmp(ending.c_str(), ".bmp") == 0;
}

bool same_folder(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
  if (ea || eb) return a == b;
  return ca.lexically_normal() == cb.lexically_normal();
}

std::string with_slash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The names of a folder's entries (files or not); none when it cannot be read.
std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

bool regular_file(const std::string& path) {
  struct stat s;
  return ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// Why an entry that is not a regular file is not listed; "" for a folder,
// which is passed over without a word.
std::string not_a_file_reason(const std::string& path) {
  struct stat s;
  if (::stat(path.c_str(), &s) != 0) return std::strerror(errno);
  return S_ISDIR(s.st_mode) ? std::string() : std::string("not a file");
}

// A folder's file of that name, ignoring letter case; "" when none.
std::string file_ignoring_case(const std::string& folder, const std::string& name) {
  for (const std::string& entry : folder_names(folder))
    if (strcasecmp(entry.c_str(), name.c_str()) == 0) return folder + entry;
  return {};
}
}  // namespace

std::string icon_role_file(int role) {
  const char* field = role_field(role);
  return field != nullptr ? std::string(field, strnlen(field, name_capacity)) : std::string();
}

int set_icon_role_file(int role, const std::string& name) {
  char* field = role_field(role);
  if (field == nullptr) return 0;
  if (name.size() >= name_capacity) {
    report_message("the picture's name is longer than " + std::to_string(name_capacity - 1) +
                       " characters; rename the file or choose another picture.",
                   MSG_ERROR);
    return 0;
  }
  // The bytes after the terminator stay as they are, as in every record text.
  std::memcpy(field, name.c_str(), name.size() + 1);
  return 1;
}

int icon_empty_style(int role) {
  switch (role) {
    case ICON_DONOR: return 6;
    case ICON_BENEFICIARY: return 7;
    case ICON_FAMILY: return 10;
    case ICON_CHARITY: return 5;
    case ICON_SPOUSE_A: return 8;
    case ICON_SPOUSE_B: return 9;
    case ICON_HEADING_IMAGE: return 1;
    default: return 0;
  }
}

bool is_default_icon(const std::string& name) {
  for (const char* person : person_pictures)
    if (strcasecmp(person, name.c_str()) == 0) return true;
  return false;
}

std::string user_icon_folder() {
  if (!user_icon_folder_override.empty()) return with_slash(user_icon_folder_override);
  return with_slash(user_data_folder()) + "Icons/";
}

icon_listing list_icon_files(int role) {
  icon_listing out;
  out.entries.push_back({});
  const bool organization = role == ICON_CHARITY || role == ICON_HEADING_IMAGE;
  const std::string installed = picture_root() + "Icons/";
  // The user's own first: a name already taken is not listed again.
  std::vector<std::string> folders = {user_icon_folder(), installed + picture_style_folder() + "/", installed};
  if (same_folder(folders[0], installed)) folders.erase(folders.begin());
  std::map<std::string, icon_entry> by_name;  // key: the name in lower case
  for (const std::string& folder : folders) {
    std::vector<std::string> names = folder_names(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (!picture_name(name)) continue;
      const std::string path = folder + name;
      if (!regular_file(path)) {
        // A link loop or a link into a folder that may not be read is named,
        // never followed further.
        const std::string reason = not_a_file_reason(path);
        if (!reason.empty()) out.skipped.push_back(name + " (" + reason + ")");
        continue;
      }
      if (organization && is_default_icon(name)) continue;
      std::string key = name;
      std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
      if (by_name.count(key) != 0) continue;
      if (name.size() >= name_capacity) {
        out.skipped.push_back(name.substr(0, 40) + "... (name longer than " + std::to_string(name_capacity - 1) +
                              " characters)");
        continue;
      }
      // A picture that cannot be read is listed all the same: the picker
      // shows it as an empty square and it may still be chosen.
      by_name[key] = icon_entry{name, path};
    }
  }
  for (auto& [key, entry] : by_name) out.entries.push_back(std::move(entry));
  return out;
}

void copy_icon_sets() {
  const std::string installed = picture_root() + "Icons/";
  const std::string target = user_icon_folder();
  if (same_folder(target, installed)) return;
  std::error_code ec;
  std::filesystem::create_directories(target, ec);
  if (ec) return;
  for (const char* style : {"ClrLight", "Mono", "ClrDark"}) {
    const std::string folder = installed + style + "/";
    for (const std::string& name : folder_names(folder)) {
      if (!is_default_icon(name) && strcasecmp(name.c_str(), "Charity.wmf") != 0) continue;
      if (!regular_file(folder + name) || !file_ignoring_case(target, name).empty()) continue;
      std::filesystem::copy_file(folder + name, target + name, std::filesystem::copy_options::none, ec);
    }
  }
}
