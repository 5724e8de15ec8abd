/*
 * Stands in for the C library's malloc, calloc, realloc, mmap and pthread_create, failing chosen
 * calls and passing the rest on. CountAllocations sets a filter; an allocation then asks Refused,
 * which has Counted match its thread and origin against that filter and compares its running
 * number with the wanted one. Operator new goes through the same malloc, marked by a thread-local
 * flag. Thread starts have a countdown of their own, which works whether or not counting is on.
 */
#include "refused_allocation.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KX_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace kxtest {
namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gCount{0};
long gNth = 0;
ALLOCTHREADS gThreads = ALLOCTHREADS::kThisOne;
ALLOCCODE gCode = ALLOCCODE::kOurs;
pthread_t gCaller{};
std::atomic<int> gThreadsToRefuse{0};

}  // namespace

#ifdef KX_SANITIZED_ALLOCATOR
bool CanRefuseAllocations() { return false; }
#else
bool CanRefuseAllocations() { return true; }
#endif

void CountAllocations(ALLOCTHREADS threads, ALLOCCODE code, long nth) {
  gCount = 0;
  gNth = nth;
  gThreads = threads;
  gCode = code;
  gCaller = pthread_self();
  // Stored last, with release, to pair with the acquire load in Counted: a thread that sees true
  // also sees the plain fields set above.
  gCounting.store(true, std::memory_order_release);
}

long StopCounting() {
  gCounting = false;
  return gCount;
}

void RefuseThreadStarts(int count) { gThreadsToRefuse = count; }

}  // namespace kxtest

#ifndef KX_SANITIZED_ALLOCATOR
namespace kxtest {
namespace {

thread_local bool tInNew = false;  // an allocation through operator new

// Whether the allocation of `size` bytes whose caller's code is at `from` (a look for room, when
// `room`) is one to count.
bool Counted(std::size_t size, const void* from, bool room = false) {
  if (!gCounting.load(std::memory_order_acquire)) return false;
  // Rejects when the wish and the fact differ: for kOthers on the calling thread, false != true.
  if ((gThreads == ALLOCTHREADS::kThisOne) != (pthread_equal(pthread_self(), gCaller) != 0)) return false;
  // A look for room counts under kRoom alone, so kAll leaves it out, and kRoom counts nothing
  // else.
  if (room || gCode == ALLOCCODE::kRoom) return room && gCode == ALLOCCODE::kRoom;
  if (gCode == ALLOCCODE::kAll) return true;
  if (gCode == ALLOCCODE::kLarge) return size >= (std::size_t{4} << 20);
  if (gCode == ALLOCCODE::kOurs) return tInNew;
  if (tInNew) return false;
  Dl_info info{};
  if (dladdr(from, &info) == 0 || info.dli_fname == nullptr) return false;
  // The slash and ".so" keep the match exact: "/usr/lib/libvorbis.so.0" counts, libvorbisfile.so
  // does not.
  return std::strstr(info.dli_fname, gCode == ALLOCCODE::kLibogg ? "/libogg.so" : "/libvorbis.so") != nullptr;
}

// Whether this allocation is the one to refuse.
bool Refused(std::size_t size, const void* from, bool room = false) {
  if (!Counted(size, from, room)) return false;
  // Numbers start at 1, so an nth of 0 matches none; with 3, the third call sees 2 + 1 and fails,
  // and later ones succeed.
  return gCount.fetch_add(1) + 1 == gNth;
}

// Whether this thread start is one to refuse.
bool ThreadRefused() {
  int left = gThreadsToRefuse.load();
  // A failed exchange reloads `left`, so two threads cannot take the same refusal. On success
  // `left` keeps the value before the decrement: with 1, this start is refused and the next finds
  // 0.
  while (left > 0 && !gThreadsToRefuse.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

}  // namespace
}  // namespace kxtest

extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t n);

void* malloc(std::size_t n) {
  // The return address must be read here, where it lies in malloc's caller; inside Refused it
  // would lie in this binary.
  if (kxtest::Refused(n, __builtin_return_address(0))) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  if (kxtest::Refused(n * size, __builtin_return_address(0))) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  if (kxtest::Refused(n, __builtin_return_address(0))) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(p, n);
}
// The C library's own mappings (its heap's) do not come through here: only calls from outside it.
void* mmap(void* addr, std::size_t n, int prot, int flags, int fd, off_t offset) noexcept {
  const bool room = (flags & MAP_NORESERVE) != 0 && n >= (std::size_t{4} << 20);
  if (room && kxtest::Refused(n, __builtin_return_address(0), true)) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  // A raw system call, since calling mmap by name would come back here.
  return reinterpret_cast<void*>(::syscall(SYS_mmap, addr, n, prot, flags, fd, offset));
}
int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  // pthread_create returns its error code and does not report through errno.
  if (kxtest::ThreadRefused()) return EAGAIN;
  return real(thread, attr, start, arg);
}
}

namespace {
void* New(std::size_t n) {
  kxtest::tInNew = true;
  // malloc(0) may return null, which would look like a refusal below.
  void* p = std::malloc(n != 0 ? n : 1);
  kxtest::tInNew = false;
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return New(n); }
void* operator new[](std::size_t n) { return New(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
