// The case probe that draws one picture-style estate diagram of the computed
// case straight from its drawing function (no page row needed): the call
// record of the fixed-metric fake written to a text, or a Qt image (a PNG).
//
//   vlm_estate_flow_probe [probe options] --estate KIND:ROW:SLOT:MODE:ORIENTATION:FILE CASE
//
// KIND is survivor, two, replacement, bequest or heir (the simple will);
// ROW the page id passed on; MODE 1 numbers, 0 how it works; ORIENTATION p
// or l; FILE ends in .txt or .png.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "calc/probe/case_probe.h"
#include "config/config.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "output/page_table.h"
#include "output/test_producer.h"
#include "pages/estate_flow_diagrams.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "support/gui_application.h"

namespace {
bool ends_with(const std::string& text, const char* end) {
  const std::string e = end;
  return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
}

int draw_estate(const std::string& request) {
  char kind[32] = "";
  int row = 0, slot = 0, mode = 0;
  char orientation = 'p';
  char path[1024] = "";
  if (std::sscanf(request.c_str(), "%31[a-z]:%d:%d:%d:%c:%1023s", kind, &row, &slot, &mode, &orientation, path) != 6)
    return 2;
  const std::string which = kind, out = path;
  std::int16_t (*diagram)(std::int16_t, std::int16_t, std::int16_t) = nullptr;
  if (which == "survivor") diagram = estate_plan_diagram;
  else if (which == "two") diagram = two_estate_plan_diagram;
  else if (which == "replacement") diagram = two_estate_replacement_diagram;
  else if (which == "bequest") diagram = bequest_to_charity_diagram;
  else if (which == "heir") diagram = simple_will_heir_diagram;
  if (diagram == nullptr || row < 0 || row >= PAGE_TABLE_ROWS) return 2;
  install_output_hooks();
  install_page_table_hooks();
  install_drawing_hooks();

  platform::FakeSurface fake;
  begin_test_output(OUTPUT_SCREEN, nullptr, fake);
  config_header->print_assumption_pages = 0;
  config_42->diagram_style = 1;
  picture_folder = std::string(VLM_PROBE_DATA_DIR) + "/";
  if (const char* scheme = std::getenv("VLM_PROBE_SCHEME"); scheme != nullptr) {
    const std::string name = scheme;
    windows_config->screen_colors = name == "ClrDark" ? 2 : name == "ClrLight" ? 1 : 0;
  }
  set_portrait(orientation == 'p' ? 1 : 0);
  if (orientation != 'p') {
    paper_width = 15840;
    paper_length = 12240;
  }
  std::unique_ptr<platform::Surface> image;
  if (ends_with(out, ".png")) {
    ensure_gui_application();
    image = orientation == 'p' ? platform::make_image_surface(816, 1056) : platform::make_image_surface(1056, 816);
    draw_dc = measure_dc = image.get();
  }
  select_base_font();
  compute_page_metrics();
  compute_lines_per_page();
  attach_drawing_to_output();
  fake.calls.clear();
  pos_x = pos_y = page_top = 0;
  clear_page_break_flags();
  counting_pass = 0;
  output_suppressed = 0;
  const double column = char_width;
  const std::int16_t result =
      diagram(static_cast<std::int16_t>(row), static_cast<std::int16_t>(slot), static_cast<std::int16_t>(mode));
  std::printf("diagram_result=%d\n", result);
  std::printf("column_restored=%d\n", char_width == column ? 1 : 0);
  if (image) {
    if (!platform::save_image_png(*image, out)) return 1;
  } else {
    std::ofstream file(out, std::ios::binary);
    for (const std::string& call : fake.calls) file << call << '\n';
  }
  draw_dc = measure_dc = nullptr;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const probe_extension estate{"--estate", draw_estate};
  return probe_main(argc, argv, &estate);
}
