// Fuzz target of the bitmap reader. A file it accepts must hold exactly its
// pixels, and written back it must read again to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/bmp.h"

// The platform tests link this beside the metafile target and call it by
// another name.
#ifndef VLM_FUZZ_ENTRY
#define VLM_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

extern "C" int VLM_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
  platform::Pixmap picture;
  std::string error;
  platform::BmpStage stage = platform::BmpStage::none;
  if (!platform::read_bmp(std::span(data, size), picture, error, &stage)) {
    if (error.empty() || stage == platform::BmpStage::none) std::abort();
    return 0;
  }
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
    std::abort();
  platform::Pixmap again;
  if (!platform::read_bmp(platform::write_bmp(picture), again, error) || again.pixels != picture.pixels) std::abort();
  return 0;
}
