#pragma once
// The compound file (OLE2 structured storage) that holds the Word and Excel
// documents. Its streams are built in memory; the container itself is laid
// out by libgsf and saved whole through a temporary file, so a document is on
// disk complete or not at all.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One stream of bytes in memory, written, sought and read as a storage
// stream is.
class memory_stream {
 public:
  // Writes at the position and moves it on; a position beyond the end fills
  // the gap with zero bytes. False when memory runs out.
  bool write(const void* bytes, std::size_t count);
  // Moves the position; the stream grows only when written.
  void seek(std::size_t position) { position_ = position; }
  // Reads at most count bytes from the position; the number read.
  std::size_t read(void* bytes, std::size_t count);
  std::size_t position() const { return position_; }
  std::size_t size() const { return data_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return data_; }
  void clear() {
    data_.clear();
    position_ = 0;
  }

 private:
  std::vector<std::uint8_t> data_;
  std::size_t position_ = 0;
};

class compound_file {
 public:
  // The stream of that name at the top of the storage, created empty (an
  // existing one is emptied). The reference stays valid until the stream is
  // removed or the file destroyed.
  memory_stream& create_stream(const std::string& name);
  // The stream of that name, or null.
  memory_stream* find_stream(const std::string& name);
  // Removes the stream; false when there is none of that name.
  bool remove_stream(const std::string& name);
  // The whole container as bytes, its streams in order of creation. False
  // when the container cannot be made.
  bool to_bytes(std::vector<std::uint8_t>& out) const;
  // Writes the container to path through a temporary file in its folder,
  // renamed over the path only when whole. False when it was not saved (an
  // old file at path is then left as it was).
  bool save(const std::string& path) const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<memory_stream>>> streams_;
};

// The system's error number of the last document save that failed (a full
// disk, say), 0 when the last one failed for another reason or succeeded.
extern int document_save_error;

// 1 when a document can be saved at path: the name is not a folder, an
// existing file there may be written and its folder takes new files.
int document_path_writable(const std::string& path);
