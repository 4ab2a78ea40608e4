#include "output/page_picture.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "export/file_format.h"
#include "output/document_events.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_metrics.h"

std::int16_t picture_depth = 0;

namespace {
struct open_picture {
  std::unique_ptr<platform::WmfRecorder> recorder;
  platform::Surface* measure = nullptr;
  platform::FontSpec kept_font;
  bool in_place = false;
};
// Innermost last; pictures nest as the output state stack does.
std::vector<open_picture> pictures;

int twips(double units, int per_inch) {
  return static_cast<std::int16_t>(static_cast<long>(units / (per_inch > 0 ? per_inch : 96) * 1440));
}
}  // namespace

void begin_page_picture(bool in_place) {
  platform::Surface* measure = measure_dc;
  if (measure == nullptr && output_hooks().output_surface) measure = output_hooks().output_surface();
  if (measure == nullptr) return;
  ++picture_depth;
  const double x = pos_x, y = pos_y, top = page_top;
  push_output_state();
  if (in_place) pos_x = x, pos_y = y, page_top = top;
  open_picture p;
  p.in_place = in_place;
  p.measure = measure;
  p.kept_font = measure->state().font;
  p.recorder = std::make_unique<platform::WmfRecorder>(*measure);
  draw_dc = p.recorder.get();
  measure_dc = measure;
  select_base_font();
  draw_dc->set_background_mode(platform::TRANSPARENT);
  pictures.push_back(std::move(p));
  if (output_hooks().init_line_width) output_hooks().init_line_width();
}

bool page_picture_in_place() { return picture_depth > 0 && !pictures.empty() && pictures.back().in_place; }

platform::Rect page_picture_drawn_box() {
  return pictures.empty() ? platform::Rect{0, 0, 0, 0} : pictures.back().recorder->drawn_box();
}

std::optional<platform::Metafile> end_page_picture(const platform::Rect* frame) {
  if (picture_depth == 0 || pictures.empty()) return std::nullopt;
  --picture_depth;
  open_picture p = std::move(pictures.back());
  pictures.pop_back();
  const double inner_y = pos_y;
  const int per_inch = measure_logpixels_x();
  if (frame != nullptr) p.recorder->frame_window(*frame);
  platform::Metafile picture =
      p.recorder->finish(frame != nullptr ? platform::Rect{0, 0, frame->width(), frame->height()}
                                          : platform::Rect{0, 0, graph_area_width, graph_area_height},
                         per_inch > 0 ? per_inch : 96);
  p.measure->select_font(p.kept_font);
  pop_output_state();
  // Where pictures do not stand in the text, the hook writes the picture
  // file and its picture line; the pen's offsets follow on a line of their
  // own. Without the hook the picture is left out.
  auto& write = output_hooks().write_chart_picture;
  if (!pictures_stand_in_text() && write) {
    write(picture);
    if (FileFormat* document = document_writer())
      document->PictureOffsets(twips(pos_x, measure_logpixels_x()), twips(pos_y + inner_y, measure_logpixels_y()));
  }
  return picture;
}
