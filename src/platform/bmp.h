#pragma once
// Windows bitmap files (.bmp) as a file format of our own: the reader of
// logos and person pictures. Uncompressed bitmaps with the 40-byte info
// header at 1, 4, 8 or 24 bits a pixel are read; anything else is refused
// with a sentence that says what is wrong.
//
// File header (14 bytes), then the info header (40 bytes), little-endian:
//   OFFSET SIZE DESCRIPTION
//        0    2 type mark "BM" (not checked, as the program never did)
//        2    4 file size (not checked)
//       10    4 offset of the pixel rows from the start of the file
//       14    4 info header size: 40 (larger ones are read as 40)
//       18    4 width, pixels, 1 to 32767
//       22    4 height, pixels: positive rows from the bottom, negative from the top
//       26    2 planes, 1
//       28    2 bits per pixel: 1, 4, 8 or 24
//       30    4 compression: 0 (none)
//       46    4 colours used (0: all of the bit depth)
//       54    . colour table (4 bytes a colour: blue, green, red, 0) below 24 bits
//   rows of pixels, each padded to 4 bytes
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace platform {

inline constexpr std::size_t bmp_file_header_size = 14;
inline constexpr std::size_t bmp_info_header_size = 40;
// Larger files are refused without being read; so are pictures of more pixels.
inline constexpr std::size_t largest_bmp_file = 64u * 1024 * 1024;
inline constexpr long long largest_bmp_pixels = 16LL * 1024 * 1024;

// Where a refused bitmap failed: the file could not be opened, its file
// header or its info header is missing or cut short, or the bitmap itself
// (header values, colour table, rows) cannot be read.
enum class BmpStage { none, open, file_header, info_header, bitmap };

// Decodes a bitmap file's bytes. False, with the reason, for a file refused.
bool read_bmp(std::span<const std::uint8_t> bytes, Pixmap& picture, std::string& error, BmpStage* stage = nullptr);
// The same from a file: only a regular file of a sane size is opened.
bool read_bmp_file(const std::string& path, Pixmap& picture, std::string& error, BmpStage* stage = nullptr);
// A 24-bit bitmap file of the pixels (rows from the bottom), for tests and
// for pictures the program hands on.
std::vector<std::uint8_t> write_bmp(const Pixmap& picture);

}  // namespace platform
