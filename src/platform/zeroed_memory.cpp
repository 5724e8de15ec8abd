#include "platform/zeroed_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace plat {

namespace {
// From here on a block is its own mapping: zero pages the kernel hands out on first touch. Below
// it the heap's calloc is cheaper than a system call and clears only what it must.
constexpr std::size_t kOwnMappingBytes = std::size_t{64} << 10;
}  // namespace

void* AllocZeroed(std::size_t bytes) {
  if (bytes < kOwnMappingBytes) return std::calloc(bytes == 0 ? 1 : bytes, 1);
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void FreeZeroed(void* p, std::size_t bytes) {
  if (p == nullptr) return;
  if (bytes < kOwnMappingBytes) {
    std::free(p);
    return;
  }
  ::munmap(p, bytes);
}

}  // namespace plat
