/*
 * Turns the bytes of an uncompressed Windows bitmap into a Pixmap, and a Pixmap back into a 24-bit
 * bitmap. Loading from disk checks the file first, reads it whole and hands the bytes to read_bmp,
 * which does the decoding. The header checks there run in a fixed order, because each size or
 * offset is subtracted or multiplied only after an earlier check has bounded it. Refusals go
 * through one helper that sets the message and the optional stage, and the caller's picture is
 * replaced only when decoding succeeds.
 */
#include "platform/bmp.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before its shift, since a value of 128 or more would
// otherwise run into the sign bit of an int.
std::uint32_t get32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Returns false in every case, so a caller can report and leave in one return statement. A null
// stage is allowed.
bool refuse(std::string& error, BmpStage* stage, BmpStage at, const std::string& text) {
  error = text;
  if (stage) *stage = at;
  return false;
}

}  // namespace

bool read_bmp(std::span<const std::uint8_t> bytes, Pixmap& picture, std::string& error, BmpStage* stage) {
  // A successful read leaves the stage at none; error is written only on refusal, so it keeps its
  // old text on success.
  if (stage) *stage = BmpStage::none;
  if (bytes.size() < bmp_file_header_size)
    return refuse(error, stage, BmpStage::file_header, "the file is too short to hold a bitmap file header.");
  if (bytes.size() < bmp_file_header_size + bmp_info_header_size)
    return refuse(error, stage, BmpStage::info_header, "the file is too short to hold a bitmap info header.");
  const std::uint8_t* info = bytes.data() + bmp_file_header_size;
  const auto bad = [&](const std::string& text) { return refuse(error, stage, BmpStage::bitmap, text); };
  std::uint32_t info_size = get32(info);
  auto width = static_cast<std::int32_t>(get32(info + 4));
  auto height = static_cast<std::int32_t>(get32(info + 8));
  unsigned planes = get16(info + 12), bits = get16(info + 14);
  std::uint32_t compression = get32(info + 16), used = get32(info + 32);
  // The upper bound keeps table_at within the file, so the subtraction in the colour table check
  // cannot wrap round.
  if (info_size < bmp_info_header_size || info_size > bytes.size() - bmp_file_header_size)
    return bad("its info header has a wrong size (" + std::to_string(info_size) + " bytes).");
  if (width <= 0 || width > 32767 || height == 0 || height > 32767 || height < -32767)
    return bad("its size of " + std::to_string(width) + " by " + std::to_string(height) + " pixels is out of range.");
  const long long rows = height < 0 ? -static_cast<long long>(height) : height;
  if (rows * width > largest_bmp_pixels) return bad("it has more pixels than a picture may have.");
  if (planes != 1) return bad("it has " + std::to_string(planes) + " colour planes instead of 1.");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
    return bad("it has " + std::to_string(bits) + " bits a pixel; only 1, 4, 8 and 24 are read.");
  if (compression != 0) return bad("it is compressed; only uncompressed bitmaps are read.");
  // A count of 0 means the full table, so 4 bits a pixel gives 16 colours. At 24 bits the count in
  // the header is ignored and no table is expected.
  const std::size_t colours = bits <= 8 ? (used != 0 ? used : (1u << bits)) : 0;
  if (colours > (1u << bits) && bits <= 8) return bad("its colour table is larger than its bit depth allows.");
  const std::size_t table_at = bmp_file_header_size + info_size;
  if (4 * colours > bytes.size() - table_at) return bad("its colour table runs past the end of the file.");
  // The rows start where the file header says; an offset of 0 (some old
  // writers) means right after the colour table.
  std::size_t data_at = get32(bytes.data() + 10);
  if (data_at == 0) data_at = table_at + 4 * colours;
  // Pixels may start after a gap behind the table but never inside it. The upper bound also keeps
  // the size left for the rows from wrapping.
  if (data_at < table_at + 4 * colours || data_at > bytes.size())
    return bad("the offset of its pixels (" + std::to_string(data_at) + ") lies outside the file.");
  // Rows are rounded up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 units, so 16 bytes with one of padding.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (stride * static_cast<std::size_t>(rows) > bytes.size() - data_at)
    return bad("its pixels run past the end of the file; it may be cut short.");
  const std::uint8_t* table = bytes.data() + table_at;
  const std::uint8_t* data = bytes.data() + data_at;
  Pixmap out;
  out.width = width;
  out.height = static_cast<int>(rows);
  out.pixels.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(width), 0);
  for (long long row = 0; row < rows; ++row) {
    const std::uint8_t* line = data + stride * static_cast<std::size_t>(height > 0 ? rows - 1 - row : row);
    for (int x = 0; x < width; ++x) {
      Colour c = 0;
      if (bits == 24) {
        const std::uint8_t* px = line + static_cast<std::size_t>(x) * 3;
        c = rgb(px[2], px[1], px[0]);
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 2 gives bit 8, so
        // byte 1 shifted by 4, and x = 3 gives bit 12, the same byte shifted by 0.
        const unsigned index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index past a short colour table is black.
        if (index < colours) c = rgb(table[4 * index + 2], table[4 * index + 1], table[4 * index]);
      }
      out.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = c;
    }
  }
  picture = std::move(out);
  return true;
}

bool read_bmp_file(const std::string& path, Pixmap& picture, std::string& error, BmpStage* stage) {
  struct stat info {};
  // The checks come before fopen because opening something like a named pipe could block.
  if (::stat(path.c_str(), &info) != 0) return refuse(error, stage, BmpStage::open, "the file cannot be found.");
  if (!S_ISREG(info.st_mode)) return refuse(error, stage, BmpStage::open, "it is not a regular file.");
  if (static_cast<unsigned long long>(info.st_size) > largest_bmp_file)
    return refuse(error, stage, BmpStage::open, "the file is too large for a picture.");
  // Closes the file on every return below; the deleter is not run when fopen gave null.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return refuse(error, stage, BmpStage::open, "the file cannot be opened.");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  // An empty file skips the read and is then refused by read_bmp as too short for a file header.
  const std::size_t n = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get())) return refuse(error, stage, BmpStage::file_header, "the file cannot be read.");
  // If fewer bytes arrive than stat promised, the length checks in read_bmp must see the real
  // count, not the zero-filled tail.
  bytes.resize(n);
  return read_bmp(bytes, picture, error, stage);
}

std::vector<std::uint8_t> write_bmp(const Pixmap& picture) {
  const std::size_t stride = ((static_cast<std::size_t>(picture.width) * 24 + 31) / 32) * 4;
  const std::size_t data = stride * static_cast<std::size_t>(picture.height);
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte info header; with no colour table the pixels
  // start right there.
  put32(out, static_cast<std::uint32_t>(54 + data));
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(picture.width));
  put32(out, static_cast<std::uint32_t>(picture.height));
  put16(out, 1);
  put16(out, 24);
  // Six zero fields complete the 40-byte header: compression, image size, the two resolutions and
  // the two colour counts.
  for (int i = 0; i < 6; ++i) put32(out, 0);
  // The positive height written above promises rows from the bottom, so the last row goes out
  // first.
  for (int row = picture.height - 1; row >= 0; --row) {
    const std::size_t start = out.size();
    for (int x = 0; x < picture.width; ++x) {
      const Colour c = picture.at(x, row);
      out.push_back(static_cast<std::uint8_t>(blue_of(c)));
      out.push_back(static_cast<std::uint8_t>(green_of(c)));
      out.push_back(static_cast<std::uint8_t>(red_of(c)));
    }
    // Pads the row with zeros to the stride: 2 pixels take 6 bytes and grow to 8.
    out.resize(start + stride, 0);
  }
  return out;
}

}  // namespace platform
