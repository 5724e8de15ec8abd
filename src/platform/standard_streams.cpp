#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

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

}  // namespace plat
