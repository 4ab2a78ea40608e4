#pragma once
// Drawing surfaces on the Qt painter: an image in memory, a printer or PDF
// document, and a window's pixels (QtBackend::window_surface). Lines, pixels
// and rectangle edges are set pixel by pixel as Windows sets them (no
// antialiasing); text is antialiased. A QApplication must exist.
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace platform {

// An image filled with the background colour; `dpi` is what LOGPIXELSX and
// LOGPIXELSY report.
std::unique_ptr<Surface> make_image_surface(int width, int height, Colour background = rgb(255, 255, 255),
                                            int dpi = 96);
// The pixels of an image surface (empty for any other surface), and a PNG of them.
Pixmap image_pixels(Surface& surface);
bool save_image_png(Surface& surface, const std::string& path);

// A PDF file at the given resolution, on paper of the given size in twips
// (letter unless told). The file is written beside its place and put there
// only when the document ends well.
std::unique_ptr<DocumentSurface> make_pdf_document(const std::string& path, const std::string& title, int dpi = 300,
                                                   int paper_width = 12240, int paper_length = 15840);
// A job for the named printer (empty: the default printer).
std::unique_ptr<DocumentSurface> make_printer_document(const std::string& printer, const std::string& title,
                                                       int paper_width = 12240, int paper_length = 15840);
// A PNG file's bytes of an image surface (empty for any other surface).
std::vector<std::uint8_t> image_png(Surface& surface);

}  // namespace platform
