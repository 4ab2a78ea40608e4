#include "output/chart_file.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "config/block_io.h"
#include "platform/system.h"

namespace {
bool starts_with(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// The display text of a line: a tab becomes 8 blanks, the end of line ends it.
std::string display_text(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (out.size() >= chart_line_limit) break;
    if (c == '\t')
      out.append(std::min<std::size_t>(8, chart_line_limit - out.size()), ' ');
    else
      out += c;
  }
  return out;
}

// The path of a picture line, empty when the line is not one.
std::string picture_path(std::string_view line) {
  if (!starts_with(line, ".WMF ")) return {};
  std::string_view rest = line.substr(5);
  for (int word = 0; word < 2; ++word) {  // the scheme and the orientation, either may be empty
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return {};
    rest.remove_prefix(blank + 1);
  }
  rest = rest.substr(0, rest.find('\t'));
  std::string path(rest);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The first two runs of digits after "X_OFFSET"; a run too long for the
// page counts as none.
void offsets_of(std::string_view line, int& x, int& y) {
  int values[2] = {0, 0};
  std::size_t i = 1;
  for (int& value : values) {
    while (i < line.size() && !std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    long v = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
      v = std::min(v * 10 + (line[i] - '0'), 32767L);
      ++i;
    }
    value = static_cast<int>(v);
  }
  x = values[0];
  y = values[1];
}
}  // namespace

bool load_chart_picture(const std::string& path, platform::Metafile& picture, std::string& error) {
  error.clear();
  const std::string name = platform::cp1252_to_utf8(path);
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(name, ec)) return false;
  return platform::read_placeable_file(name, picture, error);
}

void parse_chart_text(std::string_view text, chart_document& document, const chart_picture_loader& load) {
  document.pages.clear();
  document.refused_pictures.clear();
  document.cut_short = false;
  std::vector<chart_line> page;
  std::shared_ptr<const platform::Metafile> picture;
  std::map<std::string, std::shared_ptr<const platform::Metafile>> read_before;
  std::set<std::string> refused_before;
  std::size_t picture_bytes = 0, lines = 0;
  while (!text.empty()) {
    if (++lines > most_chart_lines) {
      document.cut_short = true;
      break;
    }
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '\f') {
      document.pages.push_back(std::move(page));
      page.clear();
      picture.reset();
      continue;
    }
    if (starts_with(line, ".WMF")) {
      const std::string path = picture_path(line);
      picture.reset();
      if (path.empty() || !load || refused_before.count(path)) continue;
      if (auto known = read_before.find(path); known != read_before.end()) {
        picture = known->second;
        continue;
      }
      auto fresh = std::make_shared<platform::Metafile>();
      std::string error;
      if (!load(path, *fresh, error)) {
        if (!error.empty()) document.refused_pictures.push_back(path + ": " + error);
        refused_before.insert(path);
        continue;
      }
      if (fresh->bits.size() > most_chart_picture_bytes - picture_bytes) {
        document.refused_pictures.push_back(path + ": the pictures of a chart file may hold " +
                                            std::to_string(most_chart_picture_bytes >> 20) +
                                            " MB in all, and this one would pass that.");
        refused_before.insert(path);
        continue;
      }
      picture_bytes += fresh->bits.size();
      picture = fresh;
      read_before.emplace(path, picture);
      continue;
    }
    if (line.size() > 9 && starts_with(line, "X_OFFSET")) {
      if (picture) {
        chart_line item;
        item.has_picture = true;
        item.picture = std::move(picture);
        offsets_of(line, item.x_offset, item.y_offset);
        page.push_back(std::move(item));
      }
      picture.reset();
      continue;
    }
    picture.reset();
    chart_line item;
    item.text = display_text(line);
    page.push_back(std::move(item));
  }
}

bool read_chart_document(const std::string& path, chart_document& document, std::string& error) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!load_file_bytes(platform::cp1252_to_utf8(path), bytes, why, largest_chart_file)) {
    error = "Can't open chart file: " + path + "!";
    return false;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Pictures named relative to nothing are taken beside the chart file.
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);
  parse_chart_text(text, document, [&](const std::string& name, platform::Metafile& picture, std::string& e) {
    return load_chart_picture(name.front() == '/' ? name : folder + name, picture, e);
  });
  if (document.cut_short) {
    error = "The chart file " + path + " holds more than " + std::to_string(most_chart_lines) +
            " lines, more than a chart file can show.";
    document = chart_document{};
    return false;
  }
  if (document.pages.empty()) {
    error = "The file that was loaded produced no pages. Perhaps this file is not a chart produced by VLM.";
    return false;
  }
  return true;
}

void layout_chart_page(platform::Surface& surface, const chart_document& document, int page, int x, int y, int column,
                       double scale) {
  if (page < 0 || page >= static_cast<int>(document.pages.size())) return;
  const int logx = surface.device_caps(platform::LOGPIXELSX), logy = surface.device_caps(platform::LOGPIXELSY);
  platform::FontSpec font;
  font.face = "Courier New";
  font.fixed_pitch = true;
  font.height = std::max(1, static_cast<int>(std::lround(logy * 10.0 / 72.0 * scale)));
  const platform::FontSpec old_font = surface.select_font(font);
  const platform::TextMetrics metrics = surface.text_metrics();
  const int advance = std::max(1, metrics.height + metrics.external_leading);
  const int left = x + column * surface.text_extent("0").cx;
  const platform::BackgroundMode old_mode = surface.set_background_mode(platform::TRANSPARENT);
  const platform::Colour old_colour = surface.set_text_colour(platform::rgb(0, 0, 0));
  // The pen and picture sizes stay within a range where device coordinates
  // and their sums are ints, however many lines or offsets the file holds.
  const auto bound = [](double v) { return std::clamp(v, -double(1 << 29), double(1 << 29)); };
  double pen_x = left, pen_y = y;
  for (const chart_line& line : document.pages[static_cast<std::size_t>(page)]) {
    if (line.has_picture && line.picture) {
      const platform::Metafile& p = *line.picture;
      const int upi = std::max(1, p.units_per_inch);
      const int w = static_cast<int>(bound(std::round(static_cast<double>(p.box.width()) * logx / upi * scale)));
      const int h = static_cast<int>(bound(std::round(static_cast<double>(p.box.height()) * logy / upi * scale)));
      const int px = static_cast<int>(pen_x), py = static_cast<int>(pen_y);
      // A graph's picture keeps its titles, axis labels and legend.
      platform::play_metafile_in_box(surface, p, {px, py, px + w, py + h}, true);
      pen_x = bound(pen_x + std::round(logx * line.x_offset * scale / 1440.0));
      pen_y = bound(pen_y + std::round(logy * line.y_offset * scale / 1440.0));
      continue;
    }
    if (!line.text.empty()) surface.text_out(static_cast<int>(pen_x), static_cast<int>(pen_y), line.text);
    pen_x = bound(left);
    pen_y = bound(pen_y + advance);
  }
  surface.set_text_colour(old_colour);
  surface.set_background_mode(old_mode);
  surface.select_font(old_font);
}
