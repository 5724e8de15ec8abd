// Loaded before libfiu's POSIX preload library (LD_PRELOAD=this:fiu_run_preload.so:
// fiu_posix_preload.so): makes the N-th call through one of libfiu's failure points fail, and only
// that call, so that a sweep can walk a run's calls one by one.
//
//   KX_FIU_POINT  the failure point's name, e.g. libc/mm/malloc or posix/io/rw/write; while nothing
//                 fails, a comma-separated list of points to count
//   KX_FIU_NTH    which call fails, counting from 1; 0 (or unset) fails none and only counts
//   KX_FIU_COUNT  where the counts go: the file KX_FIU_COUNT.K gets the count of the K-th point
//                 (from 0) of the list
//
// The saves commit with renameat2, or with link where a file must never be replaced (replays),
// neither of which libfiu wraps: both are wrapped here, under libfiu's point for rename, so that a
// sweep of posix/io/dir/rename reaches every save's last step.
//
// The callback runs inside malloc and write themselves, so it only counts, and writes a count with
// raw system calls: no allocation, no stdio. The player may end by _exit, which runs no destructor,
// so a count is written as it goes: at every call for the first 4096, then at every 4096th (a count
// that large is only a range to draw call numbers from).
#include <dlfcn.h>
#include <fcntl.h>
#include <fiu-control.h>
#include <fiu.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxPoints = 16;
std::atomic<long> calls[kMaxPoints];
char names[kMaxPoints][64];
int pointCount = 0;
long nth = 0;
const char* countFile = nullptr;

// "KX_FIU_COUNT.K" holds N.
void WriteCount(int k, long n) {
  if (!countFile) return;
  char path[4096];
  int len = 0;
  for (const char* c = countFile; *c && len < 4000; ++c) path[len++] = *c;
  path[len++] = '.';
  if (k >= 10) path[len++] = static_cast<char>('0' + k / 10);
  path[len++] = static_cast<char>('0' + k % 10);
  path[len] = 0;
  char digits[24];
  int d = 0;
  do {
    digits[sizeof digits - 1 - d++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && d < static_cast<int>(sizeof digits) - 1);
  const long fd = syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  syscall(SYS_write, fd, digits + sizeof digits - d, d);
  syscall(SYS_write, fd, "\n", 1);
  syscall(SYS_close, fd);
}

int DecideFailure(const char* name, int*, void**, unsigned int*) {
  int k = 0;
  while (k < pointCount - 1 && __builtin_strcmp(names[k], name) != 0) ++k;
  const long call = calls[k].fetch_add(1) + 1;
  if (call <= 4096 || call % 4096 == 0) WriteCount(k, call);
  return call == nth;
}

// After libfiu's own preload libraries have started (their constructors run before this one, as
// this library comes first in LD_PRELOAD): enabling a point allocates, through their malloc.
__attribute__((constructor)) void StartFailing() {
  const char* list = std::getenv("KX_FIU_POINT");
  if (!list || !*list) return;
  const char* n = std::getenv("KX_FIU_NTH");
  nth = n ? std::atol(n) : 0;
  countFile = std::getenv("KX_FIU_COUNT");
  if (countFile && !*countFile) countFile = nullptr;
  // libfiu's POSIX wrappers find the function they stand for on their first call, with dlsym, which
  // takes the dynamic loader's lock; libfiu's table of points calls strdup while it holds its own
  // lock, which a dlopen's malloc on another thread then waits for: the two would deadlock. Made here,
  // before any thread, that first call leaves nothing to find later.
  std::free(strdup("warm"));
  fiu_init(0);
  for (const char* at = list; *at && pointCount < kMaxPoints;) {
    int len = 0;
    while (at[len] && at[len] != ',') ++len;
    if (len > 0 && len < static_cast<int>(sizeof names[0])) {
      __builtin_memcpy(names[pointCount], at, len);
      names[pointCount][len] = 0;
      fiu_enable_external(names[pointCount], 1, nullptr, 0, DecideFailure);
      ++pointCount;
    }
    at += len + (at[len] == ',');
  }
}

__attribute__((destructor)) void EndFailing() {
  for (int k = 0; k < pointCount; ++k) WriteCount(k, calls[k].load());
}

}  // namespace

namespace {

bool RenameFails() {
  if (!fiu_fail("posix/io/dir/rename")) return false;
  errno = EIO;
  return true;
}

}  // namespace

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned int);
  static const auto next = reinterpret_cast<Renameat2>(dlsym(RTLD_NEXT, "renameat2"));
  return RenameFails() ? -1 : next(fromDir, from, toDir, to, flags);
}

extern "C" int link(const char* from, const char* to) {
  using Link = int (*)(const char*, const char*);
  static const auto next = reinterpret_cast<Link>(dlsym(RTLD_NEXT, "link"));
  return RenameFails() ? -1 : next(from, to);
}
