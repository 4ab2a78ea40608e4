// Linked into every test program and probe: a save still writes its
// temporary file and renames it over the old one, but does not wait for the
// disk to hold it. No test can see whether a file would outlive a power
// failure, and each wait cost about ten milliseconds on a busy disk, a
// thousand times a run in the tests that save a case's pages over and over.
#include <fcntl.h>
#include <unistd.h>

// A descriptor that is not open still fails, as the system's would.
extern "C" int fsync(int fd) { return ::fcntl(fd, F_GETFD) == -1 ? -1 : 0; }
extern "C" int fdatasync(int fd) { return ::fcntl(fd, F_GETFD) == -1 ? -1 : 0; }
