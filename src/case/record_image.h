#pragma once
// File images of the case records. A record lives in memory with native
// pointers and padding; in the case file it is a little-endian image with no
// gaps, each field at its fixed offset, doubles as IEEE 754 and pointer slots
// as 4-byte words. These tables and routines convert between the two, field by
// field, so every byte of an image read is written back as it was.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

enum class field_kind : std::uint8_t {
  i16,         // 16-bit signed integers
  f64,         // doubles
  chars,       // texts and letters, copied byte for byte (tails after the NUL kept)
  bytes,       // reserved bytes
  pointer,     // case_pointer slots: the file word only
  sale_flags,  // flag word and double
};

struct field_layout {
  const char* name;
  std::uint32_t file_offset;
  field_kind kind;
  std::uint32_t count;        // elements over every dimension (bytes for chars)
  std::size_t memory_offset;  // offset of the member in the in-memory record
  std::uint32_t row = 0;      // elements of the last dimension of an array of arrays (the bytes of
                              // one text of a char[9][12]); 0 when the field has one dimension or none
};

struct record_layout {
  const char* name;
  std::uint32_t file_size;
  std::size_t memory_size;
  const field_layout* fields;
  std::size_t field_count;
};

// Bytes of one element of the kind in the file.
std::uint32_t file_element_size(field_kind kind);

// Writes the record's image; the span must be layout.file_size bytes long.
void record_to_image(const record_layout& layout, const void* record, std::span<std::uint8_t> image);
std::vector<std::uint8_t> record_to_image(const record_layout& layout, const void* record);
// Fills the record from an image. An image of the wrong size is refused
// (returns false) and the record is left untouched. Live pointers are kept as
// they are: only the slot's file word is taken; the reader rebuilds or clears
// the pointers afterwards.
bool record_from_image(const record_layout& layout, void* record, std::span<const std::uint8_t> image);
