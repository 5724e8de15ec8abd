// A preloaded library that refuses thread starts, as a system out of threads or of memory for a
// thread's stack does: the chosen calls of pthread_create fail with EAGAIN and start nothing. It
// counts every call in the process, the program's own starts and those of the libraries it uses.
//
//   LD_PRELOAD=$PWD/build/lib/kx_refuse_thread.so KX_REFUSE_THREAD=3 build/bin/kestrix ...
//
// KX_REFUSE_THREAD=K refuses the K-th call (counted from 1); K- refuses the K-th and every one after
// it. Unset, empty or 0: nothing is refused (only counted).
// KX_REFUSE_THREAD_LOG=FILE appends one line per call: its number, "started" or "refused", the
// stack asked for ("stack=BYTES", 0 when the caller gave no attributes), the process's address
// space then ("vm=KB", as /proc/self/status's VmSize) and the file of the code that called (the
// program, or the library that starts a thread of its own). A run with nothing refused thus lists the
// starts that a sweep can refuse one by one, and the room an address-space limit (ulimit -v) leaves
// each.
//
// Under AddressSanitizer the program needs ASAN_OPTIONS=verify_asan_link_order=0, since this library
// comes before the sanitizer's in the list of libraries.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<long> gCalls{0};

struct CHOICE {
  long first = 0;  // 0: none refused
  bool onwards = false;
};

CHOICE ReadChoice() {
  CHOICE c;
  const char* text = std::getenv("KX_REFUSE_THREAD");
  if (!text || !*text) return c;
  char* end = nullptr;
  c.first = std::strtol(text, &end, 10);
  c.onwards = end && *end == '-';
  return c;
}

bool Refused(long call) {
  static const CHOICE choice = ReadChoice();
  if (choice.first <= 0) return false;
  return choice.onwards ? call >= choice.first : call == choice.first;
}

// VmSize in KB, -1 when it cannot be read.
long AddressSpaceKb() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[4096];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  const char* at = std::strstr(text, "VmSize:");
  return at ? std::strtol(at + 7, nullptr, 10) : -1;
}

// One write per line (O_APPEND), so that lines of threads starting at once never mix.
void Log(long call, bool refused, const pthread_attr_t* attr, const void* caller) {
  const char* path = std::getenv("KX_REFUSE_THREAD_LOG");
  if (!path || !*path) return;
  std::size_t stack = 0;
  if (attr) pthread_attr_getstacksize(attr, &stack);
  Dl_info info{};
  const char* object = dladdr(caller, &info) && info.dli_fname ? info.dli_fname : "?";
  char line[512];
  const int n = std::snprintf(line, sizeof line, "%ld %s stack=%zu vm=%ld %s\n", call, refused ? "refused" : "started",
                              stack, AddressSpaceKb(), object);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (n > 0) {
    const ssize_t written = ::write(fd, line, static_cast<std::size_t>(n));
    (void)written;  // a line the log cannot take is lost; the start goes on
  }
  ::close(fd);
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  static const auto real = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
  const long call = ++gCalls;
  const bool refused = Refused(call);
  Log(call, refused, attr, __builtin_return_address(0));
  if (refused) return EAGAIN;
  if (!real) return ENOSYS;
  return real(thread, attr, start, arg);
}
