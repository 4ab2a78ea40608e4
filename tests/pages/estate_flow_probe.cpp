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
#include "pages/estate/estate_flow_diagrams.h"
#include "platform/fake_surface.h"
#include "platform/qt/qt_surface.h"
#include "support/gui_application.h"
#include "probe_drawing.h"

namespace {
using namespace probe_drawing;

int draw_estate(const std::string& request) {
  char kind[32] = "";
  int row = 0, slot = 0, mode = 0;
  char orientation = 'p';
  char path[1024] = "";
  if (std::sscanf(request.c_str(), "%31[a-z]:%d:%d:%d:%c:%1023s", kind, &row, &slot, &mode, &orientation, path) != 6)
    return 2;
  const std::string which = kind, out = path;
  std::int16_t (*diagram)(std::int16_t, std::int16_t, std::int16_t) = nullptr;
  if (which == "survivor")
    diagram = estate_plan_diagram;
  else if (which == "two")
    diagram = two_estate_plan_diagram;
  else if (which == "replacement")
    diagram = two_estate_replacement_diagram;
  else if (which == "bequest")
    diagram = bequest_to_charity_diagram;
  else if (which == "heir")
    diagram = simple_will_heir_diagram;
  if (diagram == nullptr || row < 0 || row >= PAGE_TABLE_ROWS) return 2;

  platform::FakeSurface fake;
  begin_probe_output(fake);
  config_header->print_assumption_pages = 0;
  config_42->diagram_style = 1;
  picture_folder = std::string(VLM_PROBE_DATA_DIR) + "/";
  turn_probe_paper(orientation);
  const auto image = probe_image(out, orientation);
  measure_probe_page();
  fake.calls.clear();
  start_probe_page();
  const double column = char_width;
  const std::int16_t result =
      diagram(static_cast<std::int16_t>(row), static_cast<std::int16_t>(slot), static_cast<std::int16_t>(mode));
  std::printf("diagram_result=%d\n", result);
  std::printf("column_restored=%d\n", char_width == column ? 1 : 0);
  if (!write_probe_result(image.get(), fake, out)) return 1;
  draw_dc = measure_dc = nullptr;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const probe_extension estate{"--estate", draw_estate};
  return probe_main(argc, argv, &estate);
}
