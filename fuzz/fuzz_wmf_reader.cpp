// Fuzz target of the placeable metafile reader. A file the reader accepts is
// played both ways on the fake surface, and written back it must read again
// to the same records.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/fake_surface.h"
#include "platform/wmf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Metafile picture;
  std::string error;
  if (!platform::read_placeable(std::span(data, size), picture, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  platform::FakeSurface surface;
  platform::play_metafile(surface, picture);
  platform::play_metafile_in_box(surface, picture, {0, 0, 640, 480});
  if (surface.save_depth() != 0) std::abort();
  platform::Metafile again;
  if (!platform::read_placeable(platform::write_placeable(picture), again, error) || again.bits != picture.bits)
    std::abort();
  return 0;
}
