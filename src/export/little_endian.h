/*
 * Appends return the record itself, so calls chain in field order, and wider fields are split by
 * shifts down to u8, which makes the byte order independent of the host's.
 */
#pragma once
// The little-endian binary records of the document writers: bytes appended
// field by field, and fields written into an image at an offset.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace little_endian {

struct bytes {
  std::vector<std::uint8_t> v;
  bytes& u8(unsigned x) {
    v.push_back(static_cast<std::uint8_t>(x));
    return *this;
  }
  // Low byte first: 0x1234 is appended as 34 12, and bits above the sixteenth are dropped.
  bytes& u16(unsigned x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
  bytes& u32(std::uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
  bytes& f64(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    for (int i = 0; i < 8; ++i) u8(static_cast<unsigned>(bits >> (8 * i)) & 0xFF);
    return *this;
  }
  bytes& zeros(std::size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  bytes& hex(std::initializer_list<std::uint8_t> list) {
    v.insert(v.end(), list);
    return *this;
  }
  // Adds neither a length nor a terminating zero.
  bytes& text(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  // Each byte widened to 16 bits.
  bytes& wide(const std::string& s) {
    // Without the cast, a signed char of 0xE9 would widen to E9 FF instead of E9 00.
    for (char c : s) u16(static_cast<unsigned char>(c));
    return *this;
  }
  bytes& append(const std::vector<std::uint8_t>& more) {
    v.insert(v.end(), more.begin(), more.end());
    return *this;
  }
};

// Overwrites without growing the image, so at + 1 must already lie inside it.
inline void put16(std::vector<std::uint8_t>& image, std::size_t at, unsigned x) {
  image[at] = static_cast<std::uint8_t>(x & 0xFF);
  image[at + 1] = static_cast<std::uint8_t>((x >> 8) & 0xFF);
}
inline void put32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t x) {
  put16(image, at, x & 0xFFFF);
  put16(image, at + 2, x >> 16);
}

}  // namespace little_endian
