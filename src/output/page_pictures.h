#pragma once
// Page pictures: a page drawn once into our metafile and played again on
// every paint of the view, on the clipboard and on paper. Also the picture
// files written beside a plain-text chart file, named from a ring of numbers.
#include <cstdint>
#include <string>

#include "platform/surface.h"
#include "platform/wmf.h"

// 1 from the start: pictures of the view's pages get a black outline.
extern std::int16_t page_outline;
// Set while a page is rendered for the clipboard.
extern std::int16_t clipboard_render;

// A page's size in device pixels of a surface with that resolution,
// portrait or turned.
struct page_pixels {
  int width = 0, height = 0;
};
page_pixels paper_pixels(int logpixels_x, int logpixels_y, bool landscape);
// The quarter-inch margins of the view at the zoom (cut toward zero).
int view_margin(int logpixels);

// Renders page `page` (0-based over the job) of the job into a picture: the
// page background and the page, measured on `measure`, in device pixels of
// `measure` at the current zoom; the picture's origin is the page's corner
// less the margins (the view places it). Landscape pages are turned. A fatal
// message during the page ends the rendering by its error exit.
platform::Metafile render_page_picture(platform::Surface& measure, std::int16_t job, std::int16_t page, bool landscape);
// Draws page `page` of the job on a printer page or a PDF page at zoom 1:
// half an inch below the paper's top, the paper filled first.
void print_job_page(platform::Surface& paper, std::int16_t job, std::int16_t page, bool landscape);

// ---- picture files beside a chart file
// The chart file being written (set by Save Chart File); its pictures go
// beside it.
extern std::string chart_file_path;
// The next free name of the ring "<folder><base><n>.WMF", n from 1 to 998:
// the first number whose file does not exist; the file after it is deleted
// so the gap moves on (with every number taken, 1 and 2 are deleted and 1
// used). Only picture files this program writes are ever deleted: a file of
// the name that is not a placeable metafile with its checksum stays.
// `chart_path` is the chart file's path; the base is the first 6 characters
// of its name before the last full stop, "CHART" when that leaves none. The
// names are in the case of the chart file's name (typed_in_capitals).
std::string chart_picture_name(const std::string& chart_path);
// Whether a file name (a path's last part) was typed in capitals: the
// letters of its extension, or of the whole name when its extension has
// none, are all capitals. Names a program adds to it take that case.
bool typed_in_capitals(const std::string& name);
// Writes the picture as the next picture file of `chart_file_path` and names
// it to the document being written (the chart file's picture line and
// offsets line).
// The picture is placed where the pen stands and moves nothing, so its
// offsets are 0. A picture file that cannot be written is left out; the
// lines stay.
void write_chart_picture(const platform::Metafile& picture);
// Fills the output hook that the page frame's pictures reach it by.
void install_page_picture_hooks();
