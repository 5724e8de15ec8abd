/*
 * Holds the process-wide switch for wide lanes, which starts on where the build and the processor
 * both support AVX2.
 */
#include "gfx/vector_lanes.h"

#include <atomic>

namespace lanes {
namespace {

bool ProcessorHasAvx2() {
#if KX_LANES_WIDE
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

std::atomic<bool> gWideOn{ProcessorHasAvx2()};

}  // namespace

bool WideOn() { return gWideOn.load(std::memory_order_relaxed); }

// Asking for wide lanes without AVX2 leaves them off.
void SetWideOn(bool on) { gWideOn.store(on && ProcessorHasAvx2(), std::memory_order_relaxed); }

}  // namespace lanes
