#include "case/record_image.h"

#include <cstring>

#include "case/case_pointer.h"

namespace {
// Every pointer slot has the same shape whatever it points to.
using any_pointer = case_pointer<const void>;
static_assert(sizeof(case_pointer<char*>) == sizeof(any_pointer));
static_assert(sizeof(case_pointer<const double>) == sizeof(any_pointer));

void put16(std::uint8_t* at, std::int16_t value) {
  auto v = static_cast<std::uint16_t>(value);
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}
std::int16_t get16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}
void put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return v;
}
// Doubles travel as their bit patterns, so no value (NaN payloads included)
// is changed on the way.
void put_double(std::uint8_t* at, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
double get_double(const std::uint8_t* at) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

template <class T>
T load(const unsigned char* memory) {
  T value;
  std::memcpy(&value, memory, sizeof value);
  return value;
}
template <class T>
void store(unsigned char* memory, T value) {
  std::memcpy(memory, &value, sizeof value);
}
}  // namespace

std::uint32_t file_element_size(field_kind kind) {
  switch (kind) {
    case field_kind::i16: return 2;
    case field_kind::f64: return 8;
    case field_kind::chars:
    case field_kind::bytes: return 1;
    case field_kind::pointer: return 4;
    case field_kind::sale_flags: return 10;
  }
  return 0;
}

void record_to_image(const record_layout& layout, const void* record, std::span<std::uint8_t> image) {
  const auto* base = static_cast<const unsigned char*>(record);
  for (std::size_t f = 0; f < layout.field_count; ++f) {
    const field_layout& field = layout.fields[f];
    const unsigned char* from = base + field.memory_offset;
    std::uint8_t* to = image.data() + field.file_offset;
    for (std::uint32_t i = 0; i < field.count; ++i) {
      switch (field.kind) {
        case field_kind::i16: put16(to + 2 * i, load<std::int16_t>(from + 2 * i)); break;
        case field_kind::f64: put_double(to + 8 * i, load<double>(from + 8 * i)); break;
        case field_kind::chars:
        case field_kind::bytes: to[i] = from[i]; break;
        case field_kind::pointer: {
          const unsigned char* slot = from + i * sizeof(any_pointer);
          put32(to + 4 * i, load<std::uint32_t>(slot + offsetof(any_pointer, file_word)));
          break;
        }
        case field_kind::sale_flags: {
          const unsigned char* item = from + i * sizeof(sale_flags);
          put16(to + 10 * i, load<std::int16_t>(item + offsetof(sale_flags, word)));
          put_double(to + 10 * i + 2, load<double>(item + offsetof(sale_flags, cost)));
          break;
        }
      }
    }
  }
}

std::vector<std::uint8_t> record_to_image(const record_layout& layout, const void* record) {
  std::vector<std::uint8_t> image(layout.file_size);
  record_to_image(layout, record, image);
  return image;
}

bool record_from_image(const record_layout& layout, void* record, std::span<const std::uint8_t> image) {
  if (image.size() != layout.file_size) return false;
  auto* base = static_cast<unsigned char*>(record);
  for (std::size_t f = 0; f < layout.field_count; ++f) {
    const field_layout& field = layout.fields[f];
    unsigned char* to = base + field.memory_offset;
    const std::uint8_t* from = image.data() + field.file_offset;
    for (std::uint32_t i = 0; i < field.count; ++i) {
      switch (field.kind) {
        case field_kind::i16: store(to + 2 * i, get16(from + 2 * i)); break;
        case field_kind::f64: store(to + 8 * i, get_double(from + 8 * i)); break;
        case field_kind::chars:
        case field_kind::bytes: to[i] = from[i]; break;
        case field_kind::pointer: {
          unsigned char* slot = to + i * sizeof(any_pointer);
          store(slot + offsetof(any_pointer, file_word), get32(from + 4 * i));
          break;
        }
        case field_kind::sale_flags: {
          unsigned char* item = to + i * sizeof(sale_flags);
          store(item + offsetof(sale_flags, word), get16(from + 10 * i));
          store(item + offsetof(sale_flags, cost), get_double(from + 10 * i + 2));
          break;
        }
      }
    }
  }
  return true;
}
