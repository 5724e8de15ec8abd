#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace plat {
namespace {

// Where WriteStderr writes: descriptor 2, or its copy while a QuietStderr has it shut.
std::mutex gStderrLock;
int gStderr = 2;

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// A descriptor at `fd` exactly: the lowest free number is the one taken, and every number below it is
// open by now. -1 when none could be made.
int OpenAt(int fd) {
  int made = ::open("/dev/null", O_RDWR | O_NOCTTY);
  if (made < 0) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    // Reading (fd 0) wants the read end; writing (1, 2) the write end, whose reader is gone.
    const int keep = fd == 0 ? 0 : 1;
    made = ends[keep];
    ::close(ends[1 - keep]);
    // The other end took the lower number: move the kept end onto it.
    if (made != fd && ::dup2(made, fd) == fd) {
      ::close(made);
      made = fd;
    }
  }
  if (made != fd) {
    if (made >= 0) ::close(made);
    return -1;
  }
  return made;
}

}  // namespace

bool FillClosedStandardStreams() {
  bool ok = true;
  for (int fd = 0; fd <= 2; ++fd)
    if (!IsOpen(fd) && OpenAt(fd) != fd) ok = false;
  return ok;
}

void WriteStderr(std::string_view text) {
  std::lock_guard lk(gStderrLock);
  // What stdio still holds for stderr goes first.
  std::fflush(stderr);
  while (!text.empty()) {
    const ssize_t n = ::write(gStderr, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

QuietStderr::QuietStderr() {
  std::lock_guard lk(gStderrLock);
  std::fflush(stderr);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  saved_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (null >= 0 && saved_ >= 0 && ::dup2(null, 2) == 2) gStderr = saved_;
  if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
  std::lock_guard lk(gStderrLock);
  std::fflush(stderr);
  if (saved_ < 0) return;
  ::dup2(saved_, 2);
  ::close(saved_);
  gStderr = 2;
}

}  // namespace plat
