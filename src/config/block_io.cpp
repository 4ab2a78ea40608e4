#include "config/block_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/system.h"
#include "shell/memory.h"
#include "shell/messages.h"

std::uint8_t scramble_char(std::uint8_t byte, long position, int direction) {
  if (byte < 32 || byte > 126) return byte;
  if (position < 0) position = -position;
  long offset = position % scramble_constants::first_modulus + position % scramble_constants::second_modulus +
                scramble_constants::base;
  static_assert(scramble_constants::base >= 1 &&
                scramble_constants::first_modulus + scramble_constants::second_modulus - 2 + scramble_constants::base <=
                    94);
  long shifted = byte + (direction ? offset : 95 - offset);
  if (shifted > 126) shifted -= 95;
  return static_cast<std::uint8_t>(shifted);
}

void scramble_bytes(std::uint8_t* data, std::size_t size, int direction) {
  for (std::size_t i = 0; i < size; ++i) data[i] = scramble_char(data[i], static_cast<long>(i), direction);
}

bool block_input::take(std::uint8_t* out, std::size_t size) {
  if (size > remaining()) return false;
  if (size > 0) std::memcpy(out, bytes_.data() + at_, size);
  at_ += size;
  return true;
}

bool block_input::take_line(std::string& line, std::size_t limit) {
  line.clear();
  if (at_ >= bytes_.size()) return false;
  while (at_ < bytes_.size() && line.size() < limit) {
    char c = static_cast<char>(bytes_[at_++]);
    line.push_back(c);
    if (c == '\n') break;
  }
  return true;
}

std::FILE* open_regular_file(const std::string& path, std::size_t max_bytes, std::string& error, open_status* status) {
  auto refuse = [&](open_status why, std::string message) -> std::FILE* {
    if (status) *status = why;
    error = std::move(message);
    return nullptr;
  };
  // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP)
    return refuse(open_status::not_a_file,
                  platform::path_text(path) + " was not read: its symbolic links lead round in a loop.");
  if (fd < 0) return refuse(open_status::cannot_open, "can't open " + platform::path_text(path) + "!");
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(open_status::not_a_file, platform::path_text(path) + " is not a file and was not read.");
  }
  if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    ::close(fd);
    return refuse(open_status::too_large, platform::path_text(path) + " is too large to be read.");
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return refuse(open_status::cannot_open, "can't open " + platform::path_text(path) + "!");
  }
  if (status) *status = open_status::opened;
  return file;
}

bool load_file_bytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                     std::size_t max_bytes, open_status* status) {
  bytes.clear();
  std::FILE* file = open_regular_file(path, max_bytes, error, status);
  if (file == nullptr) return false;
  std::uint8_t chunk[65536];
  bool ok = true;
  for (;;) {
    std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > max_bytes) {  // it grew while being read
      error = platform::path_text(path) + " is too large to be read.";
      if (status) *status = open_status::too_large;
      ok = false;
      break;
    }
    if (got < sizeof chunk) {
      if (std::ferror(file)) {
        error = "cannot read " + platform::path_text(path) + "!";
        ok = false;
      }
      break;
    }
  }
  std::fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

namespace {
std::string cannot_read(std::string_view block_name, std::string_view path) {
  return "cannot read " + std::string(block_name) + " from " + platform::path_text(path) + "!";
}
}  // namespace

bool read_block(block_input& file, std::string_view block_name, std::uint8_t* buffer, long size, bool scrambled) {
  long bytes = cut_to_16_bits(size);
  if (bytes <= 0) return true;
  if (!file.take(buffer, static_cast<std::size_t>(bytes))) {
    file.fail(cannot_read(block_name, file.path()));
    return false;
  }
  if (scrambled) scramble_bytes(buffer, static_cast<std::size_t>(bytes), SCRAMBLE_READ);
  return true;
}

bool read_records(block_input& file, std::string_view block_name, std::uint8_t* buffer, std::size_t record_size,
                  long count, bool scrambled, bool per_record) {
  if (count <= 0 || record_size == 0) return true;
  if (per_record) {
    // Refuse before reading anything when the records cannot all be there.
    if (record_size * static_cast<std::size_t>(count) > file.remaining()) {
      file.fail(cannot_read(block_name, file.path()));
      return false;
    }
    for (long i = 0; i < count; ++i) {
      std::uint8_t* record = buffer + record_size * static_cast<std::size_t>(i);
      file.take(record, record_size);
      if (scrambled) scramble_bytes(record, record_size, SCRAMBLE_READ);
    }
    return true;
  }
  return read_block(file, block_name, buffer, cut_to_16_bits(static_cast<long long>(record_size) * count), scrambled);
}

std::string line_text(std::string_view line) {
  std::size_t end = line.find_first_of(std::string_view("\n\r\0", 3));
  std::string text(line.substr(0, end));
  std::size_t plus = text.find_first_not_of(' ');
  if (plus != std::string::npos && plus > 0 && text[plus] == '+') text.erase(0, 1);
  return text;
}

std::string safe_line_text(std::string_view text) {
  std::size_t end = text.find_first_of(std::string_view("\n\r\0", 3));
  std::string out(text.substr(0, end));
  std::size_t plus = out.find_first_not_of(' ');
  if (plus != std::string::npos && out[plus] == '+') out.insert(0, 1, ' ');
  if (out.size() > text_line_limit) out.resize(text_line_limit);
  return out;
}

bool read_text_list(block_input& file, std::vector<std::string>& list, bool scrambled, std::string_view what) {
  list.clear();
  std::string line;
  // The end line comes at the latest after text_list_limit texts.
  for (std::size_t n = 0; n <= text_list_limit; ++n) {
    if (!file.take_line(line, 131)) {
      file.fail(cannot_read(what, file.path()));
      return false;
    }
    if (scrambled)
      for (std::size_t i = 0; i < line.size(); ++i)
        line[i] =
            static_cast<char>(scramble_char(static_cast<std::uint8_t>(line[i]), static_cast<long>(i), SCRAMBLE_READ));
    if (!line.empty() && line[0] == '+') return true;
    list.push_back(line_text(line));
  }
  file.fail(cannot_read(what, file.path()));
  list.clear();
  return false;
}

bool block_output::put(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return true;
  if (fail_after >= 0 && written_ + static_cast<long long>(size) > fail_after) {
    std::size_t part = static_cast<std::size_t>(fail_after - written_);
    if (part > 0) std::fwrite(data, 1, part, file_);
    written_ = fail_after;
    if (error == 0) error = ENOSPC;  // the fault stands for a full disk
    return false;
  }
  errno = 0;
  std::size_t put = std::fwrite(data, 1, size, file_);
  written_ += static_cast<long long>(put);
  if (put == size) return true;
  if (error == 0) error = errno != 0 ? errno : EIO;
  return false;
}

void report_write_error(std::string_view what, std::string_view path, int error) {
  std::vector<std::string> lines = {"Write Error: " + platform::path_text(path) + "!",
                                    "  Cannot save " + std::string(what) + " to file."};
  switch (error) {
    case EROFS: lines.push_back("  The disk or file system it is on can only be read."); break;
    case 0:
    case EACCES:
    case EPERM:
      lines.insert(lines.end(),
                   {"  Problem could be one of following:", "  (1) Read only attribute property has been set for file.",
                    "  (2) User does not have write privileges for file."});
      break;
    case ENOSPC: lines.push_back("  The disk is full."); break;
    case EDQUOT: lines.push_back("  The disk quota has been used up."); break;
    case EFBIG: lines.push_back("  The file would pass the largest file size allowed."); break;
    default: lines.push_back("  " + save_error_text(path, error) + "."); break;
  }
  show_message_window(lines, MSG_ERROR);
}

std::string save_error_text(std::string_view path, int error) {
  // Something other than a file in the file's place is named for what it is
  // (the save refuses every kind of it with EISDIR).
  struct stat st {};
  if (error == EISDIR && ::stat(std::string(path).c_str(), &st) == 0) {
    if (S_ISFIFO(st.st_mode)) return "It is a named pipe (FIFO), not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "It is a device, not a file";
    if (S_ISSOCK(st.st_mode)) return "It is a socket, not a file";
    if (S_ISDIR(st.st_mode)) return "It is a folder, not a file";
  }
  if (error == ENOSPC) return "The disk is full";
  if (error == EDQUOT) return "The disk quota has been used up";
  if (error == EFBIG) return "The file would pass the largest file size allowed";
  if (error == ELOOP) return "Its symbolic links lead round in a loop";
  return std::strerror(error);
}

bool write_block(block_output& file, std::string_view, const std::uint8_t* buffer, long size, bool scramble) {
  if (size <= 0) return true;
  std::vector<std::uint8_t> copy(buffer, buffer + size);
  if (scramble) scramble_bytes(copy.data(), copy.size(), SCRAMBLE_WRITE);
  if (file.put(copy.data(), copy.size())) return true;
  report_write_error(file.what(), file.path(), file.error);
  return false;
}

bool write_records(block_output& file, std::string_view block_name, const std::uint8_t* buffer, std::size_t record_size,
                   long count, bool scramble) {
  if (count <= 0 || record_size == 0) return true;
  for (long i = 0; i < count; ++i)
    if (!write_block(file, block_name, buffer + record_size * static_cast<std::size_t>(i),
                     static_cast<long>(record_size), scramble))
      return false;
  return true;
}

bool write_text_line(block_output& file, std::string_view text, bool scramble) {
  std::string line = safe_line_text(text);
  line.push_back('\n');
  std::vector<std::uint8_t> bytes(line.begin(), line.end());
  if (scramble) scramble_bytes(bytes.data(), bytes.size(), SCRAMBLE_WRITE);
  if (file.put(bytes.data(), bytes.size())) return true;
  report_write_error(file.what(), file.path(), file.error);
  return false;
}

bool write_text_list(block_output& file, const std::vector<std::string>& list, bool scramble) {
  for (std::size_t i = 0; i < list.size() && i < text_list_limit; ++i)
    if (!write_text_line(file, list[i], scramble)) return false;
  std::uint8_t end[2] = {'+', '\n'};
  if (scramble) end[0] = scramble_char(end[0], 0, SCRAMBLE_WRITE);
  if (file.put(end, 2)) return true;
  report_write_error(file.what(), file.path(), file.error);
  return false;
}

namespace {

constexpr const char* temporary_prefix = ".vlm-save-";

// The file a save writes: a symbolic link is followed to its target (also a
// target that does not exist yet), so the link stays a link.
std::string save_target(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(target, ec)) return target;
    std::filesystem::path link = std::filesystem::read_symlink(target, ec);
    if (ec) return target;
    target = (link.is_absolute() ? link : std::filesystem::path(target).parent_path() / link).string();
  }
  return target;
}

// Temporary files are named ".vlm-save-<process>-XXXXXX". One whose process
// is gone was left by a save that crashed; it holds case data and goes.
// A crash of an earlier run left them there before this run began, so a
// folder is swept at its first save of the run; reading a large folder on
// every save cost more than the save.
void remove_stale_temporaries(const std::string& folder) {
  static std::mutex swept_lock;
  static std::set<std::string> swept;
  {
    std::lock_guard<std::mutex> hold(swept_lock);
    if (!swept.insert(folder).second) return;
  }
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const std::size_t prefix = std::strlen(temporary_prefix);
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix, temporary_prefix) != 0) continue;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + prefix, &end, 10);
    if (end == name.c_str() + prefix || *end != '-' || pid <= 0) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::string full = folder + name;
    struct stat info {};
    // Only the user's own regular files.
    if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid()) ::unlink(full.c_str());
  }
  ::closedir(dir);
}

void sync_folder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Copies the finished temporary file over the target in place (a file with
// other hard links). 0, or the error number.
int rewrite_in_place(const std::string& temp, const std::string& target) {
  int in = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) {
    int e = errno;
    ::close(in);
    return e;
  }
  int error = 0;
  char chunk[65536];
  off_t total = 0;
  for (;;) {
    ssize_t got = ::read(in, chunk, sizeof chunk);
    if (got < 0) {
      error = errno;
      break;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(out, chunk + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        error = errno;
        break;
      }
      done += put;
    }
    if (error) break;
    total += got;
  }
  if (!error && ::ftruncate(out, total) != 0) error = errno;
  if (!error && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && !error) error = errno;
  ::close(in);
  return error;
}

}  // namespace

save_result save_file_safely(const std::string& path, const std::function<bool(block_output&)>& write_body,
                             long long fail_after, std::string_view what, int* error, bool owner_only) {
  auto failed = [&](save_result result, int number) {
    if (error) *error = number;
    return result;
  };
  // A write past the process's file size limit (ulimit -f) would end the
  // program with SIGXFSZ; ignored, the write fails with EFBIG and the save
  // is refused as on a full disk.
  static const bool size_limit_signal_ignored = [] { return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();
  (void)size_limit_signal_ignored;
  const std::string target = save_target(path);
  // Links that lead round in a loop name no file to save to: the link stays.
  if (std::error_code ec; std::filesystem::is_symlink(target, ec)) return failed(save_result::cannot_open, ELOOP);
  // A read-only file stays read-only: renaming over it would bypass that.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
    return failed(save_result::cannot_open, errno);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return failed(save_result::cannot_open, EISDIR);
  const std::string folder = folder_of_path(target);
  remove_stale_temporaries(folder);
  std::string pattern = folder + temporary_prefix + std::to_string(::getpid()) + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);  // mode 0600 while written
  if (fd < 0) return failed(save_result::cannot_open, errno);
  std::string temp(name.data());
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    int e = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return failed(save_result::cannot_open, e);
  }
  block_output out(file, path, std::string(what));
  out.fail_after = fail_after;
  bool ok = false;
  try {
    ok = write_body(out);
  } catch (const std::exception&) {
    // Nothing thrown while writing may end the program; the save failed.
    ok = false;
  }
  int number = out.error;
  auto step = [&](bool done) {
    if (!done && number == 0) number = errno != 0 ? errno : EIO;
    ok = ok && done;
  };
  errno = 0;
  step(std::fflush(file) == 0);
  step(::fsync(::fileno(file)) == 0);
  // The saved file keeps the old one's permissions and, where allowed, its
  // owner; a new file gets what the umask allows.
  if (ok) {
    mode_t mode;
    if (exists) {
      mode = old.st_mode & 07777;
      if (::fchown(::fileno(file), old.st_uid, old.st_gid) != 0) mode &= ~static_cast<mode_t>(06000);
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    if (owner_only) mode &= static_cast<mode_t>(0700);
    step(::fchmod(::fileno(file), mode) == 0);
  }
  step(std::fclose(file) == 0);
  // Rewritten in place only when it worked; otherwise the whole new file
  // still replaces the name, if no longer shared with the other links.
  if (ok && exists && old.st_nlink > 1 && rewrite_in_place(temp, target) == 0) {
    ::unlink(temp.c_str());
    return failed(save_result::saved, 0);
  }
  if (ok) {
    if (std::rename(temp.c_str(), target.c_str()) == 0) {
      sync_folder(folder);
      return failed(save_result::saved, 0);
    }
    number = errno;
  }
  ::unlink(temp.c_str());
  return failed(save_result::write_failed, number);
}
