#pragma once
// Drawing surfaces on the Qt painter: an image in memory, a printer or PDF
// document, and a window's pixels (QtBackend::window_surface). Lines, pixels
// and rectangle edges are set pixel by pixel as Windows sets them (no
// antialiasing); text is antialiased. A QApplication must exist.
#include <memory>
#include <string>

#include "platform/surface.h"

namespace platform {

// A surface that holds pages: start_page begins the next one (the first call
// the first), with its own orientation; end_document closes the file or
// sends the job. False when the printer or file refuses.
class DocumentSurface : public Surface {
 public:
  virtual bool start_page(bool landscape) = 0;
  virtual bool end_document() = 0;
};

// An image filled with the background colour; `dpi` is what LOGPIXELSX and
// LOGPIXELSY report.
std::unique_ptr<Surface> make_image_surface(int width, int height, Colour background = rgb(255, 255, 255),
                                            int dpi = 96);
// The pixels of an image surface (empty for any other surface), and a PNG of them.
Pixmap image_pixels(Surface& surface);
bool save_image_png(Surface& surface, const std::string& path);

// A PDF file of letter pages at the given resolution.
std::unique_ptr<DocumentSurface> make_pdf_document(const std::string& path, const std::string& title, int dpi = 300);
// A job for the named printer (empty: the default printer).
std::unique_ptr<DocumentSurface> make_printer_document(const std::string& printer, const std::string& title);

}  // namespace platform
