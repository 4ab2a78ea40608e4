#pragma once
// What the drawing probes share: the output started on the fake surface
// (whose call record the tests compare) in the colour scheme a test asks for,
// the paper turned for landscape, a Qt image for a PNG, the page metrics of
// the surface in use, a page begun as drawn (not counted), and the result
// written out as a PNG or a call record.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "config/config.h"
#include "draw/drawing.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_table.h"
#include "output/pagination.h"
#include "output/test_producer.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "shell/output_device.h"
#include "support/gui_application.h"

namespace probe_drawing {

inline bool ends_with(const std::string& text, const char* end) {
  const std::string e = end;
  return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
}

// A request "ROW:PAGE:ORIENTATION:FILE": page PAGE of page row ROW drawn in
// orientation p, l or L (landscape after assumption pages) to FILE.
struct draw_request {
  int row = 0;
  int page = 0;
  char orientation = 'p';
  std::string out;
};
inline bool parse_draw_request(const std::string& text, draw_request& request) {
  char path[1024] = "";
  if (std::sscanf(text.c_str(), "%d:%d:%c:%1023s", &request.row, &request.page, &request.orientation, path) != 4)
    return false;
  request.out = path;
  return true;
}

// The hooks installed and the screen output started on `fake`; the colour
// scheme asked for by name in VLM_PROBE_SCHEME (Mono, ClrLight, ClrDark) on
// the screen and the printer, else the configuration's.
inline void begin_probe_output(platform::FakeSurface& fake) {
  install_output_hooks();
  install_page_table_hooks();
  install_drawing_hooks();
  begin_test_output(OUTPUT_SCREEN, nullptr, fake);
  if (const char* scheme = std::getenv("VLM_PROBE_SCHEME"); scheme != nullptr) {
    const std::string name = scheme;
    windows_config->screen_colors = name == "ClrDark" ? 2 : name == "ClrLight" ? 1 : 0;
    // The pages drawn as printed take the printer's scheme.
    windows_config->printer_colors = windows_config->screen_colors;
  }
}

// Letter paper upright ('p') or turned (any other orientation letter).
inline void turn_probe_paper(char orientation) {
  set_portrait(orientation == 'p' ? 1 : 0);
  if (orientation != 'p') {
    paper_width = 15840;
    paper_length = 12240;
  }
}

// For a file ending in .png, a page-sized Qt image drawn on from now on;
// otherwise none (the fake surface records the calls).
inline std::unique_ptr<platform::Surface> probe_image(const std::string& out, char orientation) {
  if (!ends_with(out, ".png")) return nullptr;
  ensure_gui_application();
  auto image = orientation == 'p' ? platform::make_image_surface(816, 1056) : platform::make_image_surface(1056, 816);
  draw_dc = measure_dc = image.get();
  return image;
}

// The base font and page metrics of the surface in use, drawing attached.
inline void measure_probe_page() {
  select_base_font();
  compute_page_metrics();
  compute_lines_per_page();
  attach_drawing_to_output();
}

// A page begun at the top, drawn rather than counted.
inline void start_probe_page() {
  pos_x = pos_y = page_top = 0;
  clear_page_break_flags();
  counting_pass = 0;
  output_suppressed = 0;
}

// The image saved as a PNG, or else the call record written one call a line;
// false when the PNG cannot be written.
inline bool write_probe_result(platform::Surface* image, const platform::FakeSurface& fake, const std::string& out) {
  if (image != nullptr) return platform::save_image_png(*image, out);
  std::ofstream file(out, std::ios::binary);
  for (const std::string& call : fake.calls) file << call << '\n';
  return true;
}

}  // namespace probe_drawing
