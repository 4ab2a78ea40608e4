/*
 * Keeps named byte streams in memory and packs them through libgsf into one OLE compound file.
 * Callers fill the streams from create_stream, then save has to_bytes build the whole container in
 * memory before the file at the path is written. A failure while packing therefore leaves that
 * file untouched.
 */
#include "export/compound_file.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "config/block_io.h"

// Overwrites from position_ on and grows the data only when the write runs past its end. If memory
// runs out it returns false with the data and position as they were.
bool memory_stream::write(const void* bytes, std::size_t count) {
  try {
    if (position_ + count > data_.size()) data_.resize(position_ + count);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  if (count != 0) std::memcpy(data_.data() + position_, bytes, count);
  position_ += count;
  return true;
}

// Returns the count actually read, which is short near the end: with 10 bytes held and position 8,
// asking for 5 gives 2, and the next call 0.
std::size_t memory_stream::read(void* bytes, std::size_t count) {
  if (position_ >= data_.size()) return 0;
  const std::size_t n = std::min(count, data_.size() - position_);
  std::memcpy(bytes, data_.data() + position_, n);
  position_ += n;
  return n;
}

memory_stream& compound_file::create_stream(const std::string& name) {
  if (memory_stream* existing = find_stream(name)) {
    existing->clear();
    return *existing;
  }
  // The stream is held by pointer, so references handed out earlier stay good when streams_ grows.
  streams_.emplace_back(name, std::make_unique<memory_stream>());
  return *streams_.back().second;
}

memory_stream* compound_file::find_stream(const std::string& name) {
  for (auto& [stream_name, stream] : streams_)
    if (stream_name == name) return stream.get();
  return nullptr;
}

// Destroys the stream as well, so pointers and references to it must not be used afterwards.
bool compound_file::remove_stream(const std::string& name) {
  auto found = std::find_if(streams_.begin(), streams_.end(), [&](const auto& s) { return s.first == name; });
  if (found == streams_.end()) return false;
  streams_.erase(found);
  return true;
}

namespace {
// Drops a GObject reference on every way out.
template <class T>
struct gobject_ref {
  T* object;
  explicit gobject_ref(T* o) : object(o) {}
  ~gobject_ref() {
    if (object != nullptr) g_object_unref(object);
  }
  gobject_ref(const gobject_ref&) = delete;
  gobject_ref& operator=(const gobject_ref&) = delete;
};
}  // namespace

bool compound_file::to_bytes(std::vector<std::uint8_t>& out) const {
  gobject_ref<GsfOutput> sink(gsf_output_memory_new());
  if (sink.object == nullptr) return false;
  gobject_ref<GsfOutfile> storage(gsf_outfile_msole_new(sink.object));
  if (storage.object == nullptr) return false;
  bool ok = true;
  for (const auto& [name, stream] : streams_) {
    gobject_ref<GsfOutput> child(gsf_outfile_new_child(storage.object, name.c_str(), FALSE));
    if (child.object == nullptr) {
      ok = false;
      break;
    }
    // libgsf writes at most a few megabytes at a time well; the streams are
    // handed over in blocks.
    const std::vector<std::uint8_t>& bytes = stream->bytes();
    constexpr std::size_t block = 1 << 16;
    // A stream of 150000 bytes goes out as 65536, 65536 and 18928; an empty one skips the loop but
    // still gets its entry.
    for (std::size_t at = 0; ok && at < bytes.size(); at += block)
      ok = gsf_output_write(child.object, std::min(block, bytes.size() - at), bytes.data() + at) != FALSE;
    // The close stands before ok in the condition so that it runs even after a failed write.
    ok = gsf_output_close(child.object) != FALSE && ok;
    if (!ok) break;
  }
  // Closing the storage completes the container in the sink, so size and bytes are read only after
  // this.
  ok = gsf_output_close(GSF_OUTPUT(storage.object)) != FALSE && ok;
  if (!ok) return false;
  const gsf_off_t size = gsf_output_size(sink.object);
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.object));
  if (size < 0 || (size > 0 && data == nullptr)) return false;
  try {
    // The bytes belong to the sink, which is released on return, hence the copy.
    out.assign(data, data + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int document_save_error = 0;

bool compound_file::save(const std::string& path) const {
  // Reset first, so a failure in to_bytes returns false with the error still 0.
  document_save_error = 0;
  std::vector<std::uint8_t> bytes;
  if (!to_bytes(bytes)) return false;
  return save_file_safely(
             path, [&](block_output& out) { return out.put(bytes.data(), bytes.size()); }, -1, "document",
             &document_save_error) == save_result::saved;
}

int document_path_writable(const std::string& path) {
  if (path.empty() || path.back() == '/') return 0;
  const std::size_t slash = path.find_last_of('/');
  // The folder is "." for "a.doc", "/" for "/a.doc" and "/x" for "/x/a.doc".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat existing {};
  // A path that does not exist yet passes; an existing one must be a writable regular file, and
  // the folder must be writable in both cases.
  if (::stat(path.c_str(), &existing) == 0 && (!S_ISREG(existing.st_mode) || ::access(path.c_str(), W_OK) != 0))
    return 0;
  return ::access(folder.c_str(), W_OK) == 0 ? 1 : 0;
}
