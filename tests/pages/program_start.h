#pragma once
// What the chart probes do before writing a presentation so that it is the
// one Save Chart File writes: the program's start-up hooks, the diagram
// pictures of the source tree's data folder, the lead trust captions a loaded
// case gets, the start a deferred gift annuity's screen gives it, and the
// pictures of documents recorded over a screen surface with the real fonts
// the program measures with (not the fixed metrics of the fake one).
#include <cstdlib>
#include <memory>
#include <string>

#include "calc/compute.h"
#include "case/case_records.h"
#include "draw/diagram/pictures.h"
#include "draw/drawing.h"
#include "output/chart_probe.h"
#include "output/output_hooks.h"
#include "pages/gift_pages.h"
#include "platform/qt/qt_surface.h"
#include "screens/annuity_start.h"
#include "screens/gift_options.h"
#include "support/gui_application.h"

namespace program_start {

// A deferred, flexible or commuted gift annuity gets its start as the start
// screen sets it: the default start when the case names none, else the one
// named checked again and its deferred rate grown from the immediate one.
// The case is computed again when one did. 1 when nothing failed.
inline int apply_annuity_starts() {
  if (optlist == nullptr || totlist == nullptr || totlist->prog_num == 3) return 1;
  bool again = false, ok = true;
  for (int i = 0; i < optlist->num_options && i < MAX_OPTIONS; ++i) {
    const char letter = optlist->optchar[i];
    if (letter < 'c' || letter > 'f') continue;
    const bool named = optlist->defer_date[i][0] != '\0';
    ok = (named ? refresh_option_annuity_rate(i, 1) : reset_annuity_start_info(i, 0, 0)) != 0 && ok;
    again = true;
  }
  if (again) ok = prepare_output(0) != 0 && ok;
  return ok ? 1 : 0;
}

inline void start_as_the_program() {
  install_drawing_hooks();
  install_presentation_pages();
  picture_folder = std::string(VLM_PROBE_DATA_DIR) + "/";
  // As loading a case does: the plan kinds named after the trust type.
  set_lead_trust_captions();
  apply_annuity_starts();
  // Pictures are recorded over the screen, measured with its fonts; the
  // probe shows no window, so it needs no display.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ensure_gui_application();
  static std::unique_ptr<platform::Surface> screen =
      platform::make_image_surface(1, 1, platform::rgb(255, 255, 255), 96);
  chart_probe_picture_screen = []() -> platform::Surface* { return screen.get(); };
}

}  // namespace program_start
