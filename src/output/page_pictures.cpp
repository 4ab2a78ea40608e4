#include "output/page_pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "config/block_io.h"
#include "config/config_files.h"
#include "export/file_format.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/pagination.h"

std::int16_t page_outline = 1;
std::int16_t clipboard_render = 0;
std::string chart_file_path;

namespace {
constexpr int ring_size = 998;

int twips_to_pixels(std::uint32_t twips, int logpixels) {
  return static_cast<int>(std::lround(static_cast<double>(logpixels) * twips / 1440.0));
}

// Where a picture file of the ring would be, and whether one is there.
std::optional<std::string> existing(const std::string& folder, const std::string& name) {
  return find_file_ignoring_case(folder.empty() ? "." : folder, name);
}

// A picture file of ours: a regular file that starts with a placeable header
// with its key and checksum.
bool ours(const std::string& path) {
  std::string error;
  std::FILE* file = open_regular_file(path, platform::largest_metafile_file, error);
  if (file == nullptr) return false;
  std::uint8_t header[platform::placeable_header_size];
  const bool whole = std::fread(header, 1, sizeof header, file) == sizeof header;
  std::fclose(file);
  if (!whole) return false;
  const std::uint32_t key = header[0] | header[1] << 8 | header[2] << 16 | static_cast<std::uint32_t>(header[3]) << 24;
  const std::uint16_t sum = static_cast<std::uint16_t>(header[20] | header[21] << 8);
  return key == platform::placeable_key && sum == platform::placeable_checksum(header);
}

void delete_if_ours(const std::string& folder, const std::string& name) {
  if (auto path = existing(folder, name); path && ours(*path)) {
    std::error_code ec;
    std::filesystem::remove(*path, ec);
  }
}

void page_background(platform::Surface& s, int logx, int logy, bool landscape) {
  const int mx = view_margin(logx), my = view_margin(logy);
  const page_pixels page = paper_pixels(logx, logy, landscape);
  const platform::Rect rect{-mx, -my, static_cast<int>((page.width - mx) * zoom),
                            static_cast<int>((page.height - my - 10) * zoom)};
  const platform::Colour white = platform::rgb(255, 255, 255);
  s.fill_rect(rect, white);
  if (page_outline && !clipboard_render) {
    platform::PenSpec old = s.select_pen({platform::PS_SOLID, 0, platform::rgb(0, 0, 0)});
    platform::BrushSpec old_brush = s.select_brush({platform::BS_NULL});
    s.rectangle(rect);
    s.select_brush(old_brush);
    s.select_pen(old);
  }
}

// The page's orientation for the length of a scope.
struct PageOrientation {
  std::int16_t kept = is_portrait();
  explicit PageOrientation(bool landscape) { set_portrait(landscape ? 0 : 1); }
  ~PageOrientation() { set_portrait(kept); }
};

// Paper turned for a landscape page for the length of a scope.
struct TurnedPaper {
  bool turned;
  explicit TurnedPaper(bool landscape) : turned(landscape) {
    if (turned) std::swap(paper_width, paper_length);
  }
  ~TurnedPaper() {
    if (turned) std::swap(paper_width, paper_length);
  }
};
}  // namespace

page_pixels paper_pixels(int logpixels_x, int logpixels_y, bool landscape) {
  const std::uint32_t w = landscape ? paper_length : paper_width, l = landscape ? paper_width : paper_length;
  return {twips_to_pixels(w, logpixels_x), twips_to_pixels(l, logpixels_y)};
}

int view_margin(int logpixels) { return static_cast<int>(std::lround(0.25 * logpixels) * zoom); }

platform::Metafile render_page_picture(platform::Surface& measure, std::int16_t job, std::int16_t page,
                                       bool landscape) {
  const int logx = measure.device_caps(platform::LOGPIXELSX), logy = measure.device_caps(platform::LOGPIXELSY);
  const page_pixels size = paper_pixels(logx, logy, landscape);
  platform::WmfRecorder recorder(measure);
  {
    OutputStateScope state;
    PageOrientation orientation(landscape);
    clear_page_break_flags();
    draw_dc = &recorder;
    measure_dc = &measure;
    recorder.set_background_mode(platform::TRANSPARENT);
    recorder.set_map_mode(platform::MM_ANISOTROPIC);
    recorder.set_window_ext(platform::page_extent, platform::page_extent);
    recorder.set_viewport_ext(platform::page_extent, platform::page_extent);
    page_background(recorder, logx, logy, landscape);
    select_base_font();
    // A landscape page is laid out on the turned paper: its footer, graphs
    // and diagrams take the turned paper's size.
    TurnedPaper paper(landscape);
    compute_page_metrics();
    left_origin = 0;
    pos_x = pos_y = page_top = 0;
    render_job_page(job, page);
  }
  const int mx = view_margin(logx), my = view_margin(logy);
  return recorder.finish(
      {-mx, -my, static_cast<int>((size.width - mx) * zoom), static_cast<int>((size.height - my) * zoom)}, logx);
}

void print_job_page(platform::Surface& paper, std::int16_t job, std::int16_t page, bool landscape) {
  const int logx = paper.device_caps(platform::LOGPIXELSX), logy = paper.device_caps(platform::LOGPIXELSY);
  OutputStateScope state;
  PageOrientation orientation(landscape);
  const double kept_zoom = zoom;
  zoom = 1.0;
  struct ZoomBack {
    double z;
    ~ZoomBack() { zoom = z; }
  } zoom_back{kept_zoom};
  draw_dc = measure_dc = &paper;
  clear_page_break_flags();
  const page_pixels size = paper_pixels(logx, logy, landscape);
  paper.set_background_mode(platform::TRANSPARENT);
  paper.set_map_mode(platform::MM_ANISOTROPIC);
  paper.set_window_org(0, 0);
  paper.set_viewport_org(0, 0);
  paper.set_window_ext(platform::page_extent, platform::page_extent);
  paper.set_viewport_ext(platform::page_extent, platform::page_extent);
  paper.fill_rect({0, 0, size.width, size.height}, platform::rgb(255, 255, 255));
  select_base_font();
  TurnedPaper turned(landscape);
  compute_page_metrics();
  // The page stands where the screen shows it: its origin a margin in from
  // the paper's corner (never outside what the printer can print), for the
  // text and the graphs and diagrams alike.
  const int offset_x = paper.device_caps(platform::PHYSICALOFFSETX);
  const int offset_y = paper.device_caps(platform::PHYSICALOFFSETY);
  paper.set_viewport_org(std::max(view_margin(logx), offset_x) - offset_x,
                         std::max(view_margin(logy), offset_y) - offset_y);
  left_origin = 0;
  pos_x = pos_y = page_top = 0;
  render_job_page(job, page);
}

bool typed_in_capitals(const std::string& name) {
  const std::string file = name.substr(name.find_last_of('/') + 1);
  const auto letters_in_capitals = [](std::string_view part, bool& any) {
    any = false;
    for (char c : part) {
      const auto u = static_cast<unsigned char>(c);
      if (std::islower(u)) return false;
      any = any || std::isupper(u);
    }
    return true;
  };
  bool any = false;
  if (const std::size_t dot = file.find_last_of('.'); dot != std::string::npos) {
    const bool capitals = letters_in_capitals(std::string_view(file).substr(dot + 1), any);
    if (any) return capitals;
  }
  return letters_in_capitals(file, any) && any;
}

std::string chart_picture_name(const std::string& chart_path) {
  const std::size_t slash = chart_path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : chart_path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? chart_path : chart_path.substr(slash + 1);
  const bool capitals = typed_in_capitals(base);
  if (std::size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
  if (base.size() > 6) base.resize(6);
  if (base.empty()) base = capitals ? "CHART" : "chart";
  const std::string extension = capitals ? ".WMF" : ".wmf";
  auto name = [&](int n) { return base + std::to_string(n) + extension; };
  int free_slot = 1;
  while (free_slot <= ring_size && existing(folder, name(free_slot))) ++free_slot;
  if (free_slot > ring_size) {
    delete_if_ours(folder, name(1));
    delete_if_ours(folder, name(2));
    free_slot = 1;
    // A slot held by a file of someone else's stays taken: the next one free
    // is used, or the first slot is shared when none is.
    while (free_slot <= ring_size && existing(folder, name(free_slot))) ++free_slot;
    if (free_slot > ring_size) free_slot = 1;
  } else if (free_slot < ring_size) {
    delete_if_ours(folder, name(free_slot + 1));
  }
  if (auto path = existing(folder, name(free_slot))) return *path;
  return folder + name(free_slot);
}

void write_chart_picture(const platform::Metafile& picture) {
  FileFormat* const document = document_writer();
  if (document == nullptr || output_suppressed) return;
  const std::string path = chart_picture_name(chart_file_path);
  document->PlacePictureFile(path.c_str(), is_portrait() != 0);
  const std::vector<std::uint8_t> bytes = platform::write_placeable(picture);
  save_file_safely(
      path, [&](block_output& out) { return out.put(bytes.data(), bytes.size()); }, -1, "picture file data");
}

void install_page_picture_hooks() { output_hooks().write_chart_picture = write_chart_picture; }
