// Fuzz target of the chart file reader. The input is the chart file's text,
// then a NUL byte and the bytes every picture it names is read from (a
// placeable metafile, checked by its own reader). Every page read is laid out
// on the fake surface.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "output/chart_file.h"
#include "platform/fake_surface.h"
#include "platform/wmf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = all.find('\0');
  const std::string_view text = all.substr(0, cut);
  const std::span<const std::uint8_t> picture_bytes =
      cut == std::string_view::npos ? std::span<const std::uint8_t>() : std::span(data + cut + 1, size - cut - 1);
  chart_document document;
  parse_chart_text(text, document, [&](const std::string&, platform::Metafile& picture, std::string& error) {
    return platform::read_placeable(picture_bytes, picture, error);
  });
  platform::FakeSurface surface;
  for (std::size_t page = 0; page < document.pages.size(); ++page) {
    for (const chart_line& line : document.pages[page])
      if (line.text.size() > chart_line_limit) std::abort();
    layout_chart_page(surface, document, static_cast<int>(page), 0, 0, 2, 1.0);
  }
  if (surface.save_depth() != 0) std::abort();
  return 0;
}
