#pragma once
// Block input and output shared by the configuration file and the case input
// file: fixed-size blocks behind one another, optionally passed through the
// position-dependent scrambler, and text lists stored one line per text.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A list of texts stored one line each after the records (headings,
// addresses, disclaimers); in a record its slot is 4 meaningless bytes.
using text_list = std::vector<std::string>;

// The size of a record's file image; each record type declares its own.
template <class Record>
inline constexpr std::size_t image_size = 0;

// ---- little-endian fields of a file image ----
inline void put_i16(std::uint8_t* at, std::int16_t value) {
  auto v = static_cast<std::uint16_t>(value);
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::int16_t get_i16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}
inline void put_u32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint32_t get_u32(const std::uint8_t* at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return v;
}
// Doubles are IEEE 754; the bits are moved untouched, so any stored pattern
// is written back as it was read.
inline void put_f64(std::uint8_t* at, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
inline double get_f64(const std::uint8_t* at) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

// A double stored on its own, as in arrays of monthly rates.
template <>
inline constexpr std::size_t image_size<double> = 8;
inline void to_image(const double& value, std::uint8_t* image) { put_f64(image, value); }
inline void from_image(double& value, const std::uint8_t* image) { value = get_f64(image); }

// ---- the scrambler ----
// The file format's own character rotation. It keeps casual readers from
// editing the files by hand; it is not a security measure and protects nothing.
// Its two moduli and base are part of the format: every case and configuration
// file ever written depends on them, so they never change.
struct scramble_constants {
  static constexpr long first_modulus = 7;
  static constexpr long second_modulus = 13;
  static constexpr long base = 5;
};
inline constexpr int SCRAMBLE_READ = 0;
inline constexpr int SCRAMBLE_WRITE = 1;

// Rotates a printable byte (32 to 126) within the 95 printable characters by
// an offset that depends on its position; other bytes pass unchanged.
// Direction 1 scrambles (writing), 0 undoes it (reading).
std::uint8_t scramble_char(std::uint8_t byte, long position, int direction);
// Every byte of the buffer, positions counted from 0.
void scramble_bytes(std::uint8_t* data, std::size_t size, int direction);

// ---- input ----
// A file read whole into memory; blocks are taken from it in order. The first
// failure's message is kept in `error` for the caller to report.
class block_input {
 public:
  block_input(std::vector<std::uint8_t> bytes, std::string path) : bytes_(std::move(bytes)), path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  std::size_t remaining() const { return bytes_.size() - at_; }
  std::size_t position() const { return at_; }
  // Takes exactly size bytes; false (and nothing taken) when fewer remain.
  bool take(std::uint8_t* out, std::size_t size);
  // One line as a 132-byte line buffer reads it: at most `limit` bytes,
  // through the line feed. False at the end of the file.
  bool take_line(std::string& line, std::size_t limit);
  // Records the first failure.
  void fail(std::string message) {
    if (error.empty()) error = std::move(message);
  }
  std::string error;

 private:
  std::vector<std::uint8_t> bytes_;
  std::string path_;
  std::size_t at_ = 0;
};

// ---- opening files that may be hostile ----
// Why a file was not opened: it is not there (or may not be read), it is a
// folder, FIFO or device, or it is larger than the reader takes.
enum class open_status { opened, cannot_open, not_a_file, too_large };
// Opens a file for reading only when it is a regular file of at most
// max_bytes. A FIFO or device is never waited on: the name is opened without
// blocking and checked before anything is read. Null with the reason and a
// message in `error` otherwise.
std::FILE* open_regular_file(const std::string& path, std::size_t max_bytes, std::string& error,
                             open_status* status = nullptr);
// The largest settings text file the readers take; real ones are a few KB.
inline constexpr std::size_t settings_file_limit = 1u << 20;

// Reads a whole regular file (at most max_bytes). False with a message when
// it cannot; the reason in *status when asked.
bool load_file_bytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                     std::size_t max_bytes = 256u << 20, open_status* status = nullptr);

// A byte count as the versions before per-record blocks computed it: cut to a
// signed 16-bit number.
inline long cut_to_16_bits(long long bytes) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes)); }

// Reads exactly size bytes (as a signed 16-bit number; nothing for 0 or less)
// and descrambles them when asked. A short read records "cannot read %s from
// %s!" and gives false.
bool read_block(block_input& file, std::string_view block_name, std::uint8_t* buffer, long size, bool scrambled);
// Reads count records of record_size into buffer (which holds them all). Per
// record: positions of the scrambler restart with each record. Otherwise one
// block of count x size bytes cut to 16 bits (nothing for 0 or less), which
// for a product above 65,535 fills only part of the buffer.
bool read_records(block_input& file, std::string_view block_name, std::uint8_t* buffer, std::size_t record_size,
                  long count, bool scrambled, bool per_record);

// Typed forms: the record's image is read and converted field by field.
template <class Record>
bool read_record(block_input& file, std::string_view block_name, Record& record, bool scrambled);
template <class Record>
bool read_record_array(block_input& file, std::string_view block_name, std::vector<Record>& records, bool scrambled,
                       bool per_record);

// ---- text lists ----
// A text list holds at most this many texts; its end line ("+") comes at the
// latest as the line after them.
inline constexpr std::size_t text_list_limit = 48;
// The longest text a line can carry: the reader's 132-byte buffer holds 131
// bytes, the text and its line feed.
inline constexpr std::size_t text_line_limit = 130;

// Reads one text list. False (with a message) when the file ends first or the
// end line does not come within 49 lines.
bool read_text_list(block_input& file, std::vector<std::string>& list, bool scrambled, std::string_view what);
// The text a line carries: up to the first line feed, carriage return or NUL;
// one blank taken off a text that the writer had to protect (see
// safe_line_text).
std::string line_text(std::string_view line);
// The text as it can be stored on a line and read back as written: cut at the
// first line feed, carriage return or NUL and at text_line_limit characters;
// a text that begins with blanks and a plus sign gets one more blank so that
// it cannot read as an end line (line_text takes it off again).
std::string safe_line_text(std::string_view text);

// ---- output ----
// Writes to an open file; a write that fails or comes short gives false.
class block_output {
 public:
  block_output(std::FILE* file, std::string path, std::string what = "input file data")
      : file_(file), path_(std::move(path)), what_(std::move(what)) {}
  const std::string& path() const { return path_; }
  // What is being saved, for the write error ("input file data", "configuration").
  const std::string& what() const { return what_; }
  bool put(const std::uint8_t* data, std::size_t size);
  // For tests: writes fail once this many bytes have been written, as on a
  // full disk. Negative: never.
  long long fail_after = -1;
  // The system's error number of the first failed write (0: none yet).
  int error = 0;

 private:
  std::FILE* file_;
  std::string path_;
  std::string what_;
  long long written_ = 0;
};

// Shows the write error window: "Write Error: %s!" (path), "  Cannot save %s
// to file." (what) and what failed: for a file that may not be written (or
// when the cause is unknown, error 0) the two likely causes, otherwise the
// system's reason (a full disk says so).
void report_write_error(std::string_view what, std::string_view path, int error = 0);

// Writes size bytes (nothing for 0 or less), scrambled into a copy when
// asked so the record in memory stays as it is. A short write reports the
// write error for the output's `what` and gives false.
bool write_block(block_output& file, std::string_view block_name, const std::uint8_t* buffer, long size, bool scramble);
// count records of record_size, scrambler positions restarting per record.
bool write_records(block_output& file, std::string_view block_name, const std::uint8_t* buffer, std::size_t record_size,
                   long count, bool scramble);
template <class Record>
bool write_record(block_output& file, std::string_view block_name, const Record& record, bool scramble);
template <class Record>
bool write_record_array(block_output& file, std::string_view block_name, const std::vector<Record>& records,
                        bool scramble);

// The text (made safe, see safe_line_text) and a line feed. False on a failed
// write (reported as a write error).
bool write_text_line(block_output& file, std::string_view text, bool scramble);
// At most text_list_limit texts, then the end line. False on a failed write.
bool write_text_list(block_output& file, const std::vector<std::string>& list, bool scramble);

// ---- safe saving ----
enum class save_result { saved, cannot_open, write_failed };
// Why a save of the file failed, as a sentence without its full stop: the
// system's text for the error number, or what stands in the file's place
// when that is not a file (a folder, a named pipe, a device, a socket).
std::string save_error_text(std::string_view path, int error);
// The one way every file is saved. The file at path is written to a
// temporary file in its folder (readable by the user alone while written),
// which replaces it only when write_body returned true and every byte is on
// disk; otherwise the temporary file is removed and the old file stays whole.
// A symbolic link is followed and its target saved; a file with other hard
// links is rewritten in place once the whole new content is safely on disk,
// so every name keeps seeing it. The saved file keeps the old file's
// permissions; a new one gets those the umask allows. The folder is synced
// after the rename. Temporary files left by a save that crashed are removed
// at the first save of the run into their folder.
// A target that exists but may not be written counts as cannot_open. The
// system's error number of the failure goes to *error when asked (a failed
// write_body has reported its own message). `what` names the data in the
// write error messages of write_body.
// `owner_only` keeps the saved file from the group and others (a file that
// holds social security numbers or birth dates).
save_result save_file_safely(const std::string& path, const std::function<bool(block_output&)>& write_body,
                             long long fail_after = -1, std::string_view what = "input file data", int* error = nullptr,
                             bool owner_only = false);

// ---- template definitions ----
template <class Record>
bool read_record(block_input& file, std::string_view block_name, Record& record, bool scrambled) {
  std::vector<std::uint8_t> image(image_size<Record>);
  if (!read_block(file, block_name, image.data(), static_cast<long>(image.size()), scrambled)) return false;
  from_image(record, image.data());
  return true;
}

template <class Record>
bool read_record_array(block_input& file, std::string_view block_name, std::vector<Record>& records, bool scrambled,
                       bool per_record) {
  constexpr std::size_t size = image_size<Record>;
  std::vector<std::uint8_t> image(size * records.size());
  if (!read_records(file, block_name, image.data(), size, static_cast<long>(records.size()), scrambled, per_record))
    return false;
  for (std::size_t i = 0; i < records.size(); ++i) from_image(records[i], image.data() + i * size);
  return true;
}

template <class Record>
bool write_record(block_output& file, std::string_view block_name, const Record& record, bool scramble) {
  std::vector<std::uint8_t> image(image_size<Record>);
  to_image(record, image.data());
  return write_block(file, block_name, image.data(), static_cast<long>(image.size()), scramble);
}

template <class Record>
bool write_record_array(block_output& file, std::string_view block_name, const std::vector<Record>& records,
                        bool scramble) {
  constexpr std::size_t size = image_size<Record>;
  std::vector<std::uint8_t> image(size * records.size());
  for (std::size_t i = 0; i < records.size(); ++i) to_image(records[i], image.data() + i * size);
  return write_records(file, block_name, image.data(), size, static_cast<long>(records.size()), scramble);
}
