#pragma once
// Results that the test processes of one CTest run share: worked out by the
// first process that needs one, read by the others. They live in
// $TEST_TMPDIR/run, which the run empties before its first test (the
// vlm_test_run fixture), so nothing is read from an earlier run, whose
// programs or data may have changed since. Run outside CTest (no
// TEST_TMPDIR), nothing is shared.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

// The path of the run's file `name`, which `make` writes (to the path it is
// given, saying whether it succeeded) unless a process of the run already
// did; processes asking for it at once wait for the first. A file `make`
// failed to write is not shared: its path is returned for the caller to
// report, and the next process asking tries again. Outside a run, `make`
// writes `alone` and that is returned.
inline std::string run_shared_file(const std::string& name, const std::string& alone,
                                   const std::function<bool(const std::string&)>& make) {
  const char* base = std::getenv("TEST_TMPDIR");
  if (base == nullptr || *base == '\0') {
    make(alone);
    return alone;
  }
  const std::filesystem::path dir = std::filesystem::path(base) / "run";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  const std::string path = (dir / name).string();
  const int lock = ::open((path + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  std::string result = path;
  if (!std::filesystem::exists(path)) {
    // Written under a name of the process's own, the shared name given only
    // when whole; the name keeps its ending, which `make` may rely on.
    const std::string part = (dir / ("part" + std::to_string(::getpid()) + "_" + name)).string();
    if (make(part))
      std::filesystem::rename(part, path, ignored);
    else
      result = part;
  }
  if (lock >= 0) ::close(lock);
  return result;
}
