#include "app/random.h"

namespace {
thread_local std::uint32_t tRandState = 1;
}  // namespace

int RandNext() {
  tRandState = tRandState * 214013u + 2531011u;
  return static_cast<int>((tRandState >> 16) & 0x7FFF);
}

int RandRange(int a, int b) {
  std::int64_t lo = a < b ? a : b;
  std::int64_t hi = a < b ? b : a;
  // 64-bit, so that the widest ranges neither overflow nor divide by zero.
  return static_cast<int>(lo + RandNext() % (hi - lo + 1));
}

void RandSeed(std::uint32_t seed) { tRandState = seed; }

std::uint32_t RandState() { return tRandState; }
