#include "platform/zeroed_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace plat {

namespace {
// From here on a block is its own mapping: zero pages the kernel hands out on first touch. Below
// it the heap's calloc is cheaper than a system call and clears only what it must.
constexpr std::size_t kOwnMappingBytes = std::size_t{64} << 10;
// From here on the mapping is whole huge pages, aligned to them, and asks for them: the first touch
// of a page costs about the same whatever its size (under a hypervisor far more than the writing
// itself), so a picture's memory takes one such touch instead of hundreds. The price is the rest of
// the last huge page, resident once the block's end is written.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kHugeMappingBytes = std::size_t{1} << 20;

std::size_t MappedBytes(std::size_t bytes) {
  return bytes < kHugeMappingBytes ? bytes : (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

void* MapHuge(std::size_t size) {
  // Map one huge page more than needed and trim it to the alignment.
  void* raw = ::mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto begin = reinterpret_cast<std::uintptr_t>(raw);
  const auto aligned = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const auto end = begin + size + kHugePageBytes;
  if (aligned > begin) ::munmap(raw, aligned - begin);
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  // Without transparent huge pages the block is ordinary pages: nothing else changes.
  (void)::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}
}  // namespace

void* AllocZeroed(std::size_t bytes) {
  if (bytes < kOwnMappingBytes) return std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (bytes >= kHugeMappingBytes) return MapHuge(MappedBytes(bytes));
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void FreeZeroed(void* p, std::size_t bytes) {
  if (p == nullptr) return;
  if (bytes < kOwnMappingBytes) {
    std::free(p);
    return;
  }
  ::munmap(p, MappedBytes(bytes));
}

}  // namespace plat
