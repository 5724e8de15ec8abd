// Memory that starts out zero without being written. Large blocks come straight from the kernel as
// untouched zero pages, so a pixel buffer costs nothing for the pages nobody draws into, and the
// pages that are drawn into are touched once (by the drawing) rather than twice (zero fill, then
// drawing). Under a hypervisor every first touch of a page is dear; at start-up these fills were the
// largest single cost before the first frame.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace plat {

// `bytes` of zeroed memory (null when there is none to be had); give it back with FreeZeroed and
// the same size.
void* AllocZeroed(std::size_t bytes);
void FreeZeroed(void* p, std::size_t bytes);

// An allocator for vectors of plain values whose new elements are zero: resizing a vector to a
// larger size writes nothing, since fresh memory is zero already. A vector that shrinks and grows
// again inside its capacity would keep its old values in the regrown part, so the vectors using it
// are sized once and never shrunk.
template <class T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = AllocZeroed(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeZeroed(p, n * sizeof(T)); }

  // Value-initialising construction is left to the zero memory; everything else as usual.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }

  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using ZeroedVector = std::vector<T, ZeroedAllocator<T>>;

}  // namespace plat
