#pragma once
// Page pictures: while one is open, what is drawn goes into a metafile
// recorder (`draw_dc`) and is measured on the surface that was measuring
// before; the output state around it is pushed and comes back when the
// picture ends. Graphs and diagrams on RTF, chart-file and document outputs
// are recorded this way and inserted into the document as pictures.
#include <cstdint>
#include <optional>

#include "platform/wmf.h"

// Open page pictures.
extern std::int16_t picture_depth;

// Pushes the output state, makes a recorder the draw surface and selects the
// base presentation font with a transparent background.
// `in_place`: the pen stays where it is on the page, so that the picture
// records the page's own coordinates (cut to a frame when it ends).
void begin_page_picture(bool in_place = false);
// Whether the innermost open picture records the page's coordinates.
bool page_picture_in_place();
// Closes the open picture and pops the output state; none when no picture is
// open. In chart-file output the picture is written beside the chart file
// (output hook `write_chart_picture`), then the offsets line. With `frame`
// (the recorder's own units) the picture is that part of the drawing only.
// The box of what the innermost open picture has drawn so far (see
// WmfRecorder::drawn_box); empty when none is open.
platform::Rect page_picture_drawn_box();
std::optional<platform::Metafile> end_page_picture(const platform::Rect* frame = nullptr);
