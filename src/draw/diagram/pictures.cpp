#include "draw/diagram/pictures.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "config/config_hooks.h"
#include "draw/color_schemes.h"
#include "draw/diagram/icons.h"
#include "draw/drawing.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "platform/bmp.h"
#include "platform/system.h"
#include "shell/messages.h"

std::string picture_folder;

namespace {

bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of the folder whose name equals `name` ignoring letter case; the
// exact spelling wins.
std::string entry_ignoring_case(const std::string& folder, const std::string& name) {
  if (::access((folder + name).c_str(), F_OK) == 0) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir.get()))
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) return entry->d_name;
  return {};
}

std::string slashes(const char* name) {
  std::string out = name != nullptr ? name : "";
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool blank_text(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Whether a relative name stays inside its folder: no part is "..".
bool stays_inside(const std::string& relative) {
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (relative.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool counting_outside_print_job() {
  auto& printing = draw_hooks().printing;
  return counting_pass != 0 && !(printing && printing());
}

}  // namespace

std::string picture_root() {
  std::string root = picture_folder.empty() ? installed_data_folder() : picture_folder;
  if (!root.empty() && root.back() != '/') root += '/';
  return root;
}

const char* picture_style_folder() {
  switch (output_color_scheme()) {
    case SCHEME_LIGHT: return "ClrLight";
    case SCHEME_DARK: return "ClrDark";
    default: return "Mono";
  }
}

std::string find_ignoring_case(const std::string& folder, const std::string& relative) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= relative.size();) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    std::string part = relative.substr(start, end - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  if (parts.empty()) return {};
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string found = entry_ignoring_case(path, parts[i]);
    if (found.empty()) return {};
    path += found;
    if (i + 1 < parts.size()) {
      if (!is_folder(path)) return {};
      path += '/';
    }
  }
  return is_regular_file(path) ? path : std::string();
}

namespace {
// The pictures found, by folder and name: a diagram draws the same few
// pictures on every page, counted and drawn, and each look-up walks the
// folders with several system calls. Only what was found is kept (a picture
// added later is found then); the memory starts again when the picture
// folder or the user's icon folder is set to another.
std::string found_for_drawing(const std::string& folder, const std::string& relative) {
  static std::unordered_map<std::string, std::string> kept;
  static std::string kept_root, kept_icons;
  constexpr std::size_t most_kept = 256;
  if (kept_root != picture_folder || kept_icons != user_icon_folder_override) {
    kept.clear();
    kept_root = picture_folder;
    kept_icons = user_icon_folder_override;
  }
  std::string key = folder;
  key += '\0';
  key += relative;
  // One look whether the file is still there stands for the walk through
  // the folders (a file removed is not found again from memory).
  if (auto found = kept.find(key); found != kept.end()) {
    if (is_regular_file(found->second)) return found->second;
    kept.erase(found);
  }
  std::string path = find_ignoring_case(folder, relative);
  if (!path.empty()) {
    if (kept.size() >= most_kept) kept.clear();
    kept.emplace(std::move(key), path);
  }
  return path;
}
}  // namespace

std::string part_file_path(const char* name) {
  const std::string folder = picture_root() + "Parts/" + picture_style_folder() + "/";
  const std::string relative = slashes(name);
  if (!stays_inside(relative)) return folder;
  std::string found = found_for_drawing(folder, relative);
  return found.empty() ? folder + relative : found;
}

std::string icon_file_path(const char* name) {
  const std::string given = slashes(name);
  if (!given.empty() && given.front() == '/') return given;
  const std::string icons = picture_root() + "Icons/";
  if (blank_text(given) || !stays_inside(given)) return icons;
  std::string found = found_for_drawing(icons + picture_style_folder() + "/", given);
  if (found.empty()) found = found_for_drawing(user_icon_folder(), given);
  if (found.empty()) found = found_for_drawing(icons, given);
  return found.empty() ? icons + given : found;
}

picture_format picture_format_of(const std::string& path) {
  auto contains_after_first = [&](const char* ending) {
    for (std::size_t i = 1; i + 4 <= path.size(); ++i)
      if (::strncasecmp(path.c_str() + i, ending, 4) == 0) return true;
    return false;
  };
  if (contains_after_first(".wmf")) return PICTURE_METAFILE;
  if (contains_after_first(".bmp")) return PICTURE_BITMAP;
  return PICTURE_NONE;
}

namespace {
// The metafiles read, by path, with what their file was then: a diagram
// draws the same few pictures on every page, when counted and when drawn.
struct metafile_read {
  struct stat file {};
  platform::Metafile metafile;
};
constexpr std::size_t kept_metafiles = 64;

bool unchanged(const struct stat& now, const struct stat& then) {
  return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size &&
         now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec;
}

// A file changed in the last seconds is read again next time: the system
// stamps changes with a coarse clock, so a second change of the same size
// could still carry the same time.
bool settled(const struct stat& file) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return file.st_mtim.tv_sec + 2 < now.tv_sec;
}
}  // namespace

bool read_placeable_metafile(const std::string& path, diagram_picture& picture) {
  static std::unordered_map<std::string, metafile_read> kept;
  struct stat file {};
  const bool regular = ::stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode);
  diagram_picture read;
  if (auto found = kept.find(path); regular && found != kept.end() && unchanged(file, found->second.file)) {
    read.metafile = found->second.metafile;
  } else {
    std::string error;
    if (!platform::read_placeable_file(path, read.metafile, error)) return false;
    if (regular && settled(file)) {
      if (kept.size() >= kept_metafiles) kept.clear();
      kept[path] = {file, read.metafile};
    }
  }
  read.format = PICTURE_METAFILE;
  read.box = read.metafile.box;
  picture = std::move(read);
  return true;
}

bool read_logo_bitmap(const std::string& path, diagram_picture& picture) {
  diagram_picture read;
  std::string error;
  platform::BmpStage stage = platform::BmpStage::none;
  if (!platform::read_bmp_file(path, read.bitmap, error, &stage)) {
    if (counting_outside_print_job()) {
      switch (stage) {
        case platform::BmpStage::open:
          report_message("Unable to open logo image file: " + platform::path_text(path), MSG_WARNING);
          break;
        case platform::BmpStage::file_header:
          report_message("Unable to read BITMAPFILEHEADER from logo image file: " + platform::path_text(path),
                         MSG_WARNING);
          break;
        case platform::BmpStage::info_header:
          report_message("Unable to read BITMAPINFOHEADER from logo image file: " + platform::path_text(path),
                         MSG_WARNING);
          break;
        default:
          // The reason follows, so that the user can tell what to mend.
          report_message("Unable to read bitmap from logo image file: " + platform::path_text(path) + "\n" + error,
                         MSG_WARNING);
          break;
      }
    }
    return false;
  }
  read.format = PICTURE_BITMAP;
  read.box = {0, 0, read.bitmap.width, read.bitmap.height};
  picture = std::move(read);
  return true;
}

bool load_picture_file(const std::string& path, diagram_picture& picture) {
  switch (picture_format_of(path)) {
    case PICTURE_METAFILE: return read_placeable_metafile(path, picture);
    case PICTURE_BITMAP: return read_logo_bitmap(path, picture);
    default: return false;
  }
}

void stretch_bitmap_into_box(platform::Surface& surface, const platform::Pixmap& bitmap, int source_x, int source_y,
                             int source_width, int source_height, int left, int top, int right, int bottom) {
  surface.stretch_bitmap(bitmap, {source_x, source_y, source_x + source_width, source_y + source_height},
                         {left, top, right, bottom});
}

void draw_picture_in_box(platform::Surface& surface, const diagram_picture& picture, const platform::Rect& box) {
  if (picture.format == PICTURE_METAFILE) {
    platform::play_metafile_in_box(surface, picture.metafile, box);
  } else if (picture.format == PICTURE_BITMAP) {
    stretch_bitmap_into_box(surface, picture.bitmap, picture.box.left, picture.box.top, picture.box.right,
                            picture.box.bottom, box.left, box.top, box.right, box.bottom);
  }
}

void fit_aspect_in_box(int placement, int picture_width, int picture_height, int& left, int& top, int& right,
                       int& bottom) {
  if (picture_width <= 0 || picture_height <= 0) return;
  double ratio = 1.0;
  if (platform::Surface* measure = drawing.measure) {
    const int x = measure->device_caps(platform::LOGPIXELSX), y = measure->device_caps(platform::LOGPIXELSY);
    if (x > 0 && y > 0) ratio = static_cast<double>(x) / y;
  }
  const int box_width = right - left, box_height = bottom - top;
  const int h = static_cast<int>(picture_height * (box_width / static_cast<double>(picture_width) / ratio));
  const int w = static_cast<int>(box_height / static_cast<double>(picture_height) * ratio * picture_width);
  int code = placement & 0x0F;
  if (code == 7) code = box_width < w ? 5 : 6;
  switch (code) {
    case 1: top = bottom - h; break;
    case 2: right = left + w; break;
    case 3: left = right - w; break;
    case 4: bottom = top + h; break;
    case 5:
      top += box_height / 2 - h / 2;
      bottom = top + h;
      break;
    case 6:
      left += box_width / 2 - w / 2;
      right = left + w;
      break;
    default: break;
  }
}

void install_picture_hooks() {
  config_hooks().copy_icon_sets = copy_icon_sets;
  output_hooks().icon_file_path = [](const char* name) { return icon_file_path(name); };
  output_hooks().read_logo_bitmap = [](const std::string& path, platform::Pixmap& bitmap) {
    diagram_picture picture;
    if (!read_logo_bitmap(path, picture)) return false;
    bitmap = std::move(picture.bitmap);
    return true;
  };
}
