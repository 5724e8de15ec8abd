#include "platform/zeroed_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Blocks of every kind (heap, own mapping, huge-page mapping, at and around the sizes that choose
// between them) start out zero, hold what is written to both ends, and give back only themselves:
// a neighbour made between two of them keeps its contents when they go.
TEST(ZeroedMemory, BlocksOfEverySizeStartZeroAndFreeOnlyThemselves) {
  const std::size_t sizes[] = {1,       (64u << 10) - 1, 64u << 10,      (1u << 20) - 1, 1u << 20,
                               1228800, 2u << 20,        (2u << 20) + 1, 4194304 + 12345};
  for (std::size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    auto* a = static_cast<std::uint8_t*>(plat::AllocZeroed(bytes));
    auto* keep = static_cast<std::uint8_t*>(plat::AllocZeroed(bytes));
    auto* b = static_cast<std::uint8_t*>(plat::AllocZeroed(bytes));
    ASSERT_TRUE(a && keep && b);
    EXPECT_TRUE(std::all_of(a, a + bytes, [](std::uint8_t v) { return v == 0; }));
    for (std::uint8_t* p : {a, keep, b}) {
      p[0] = 0x5A;
      p[bytes - 1] = 0xA5;
    }
    std::fill(keep, keep + bytes, 0x33);
    plat::FreeZeroed(a, bytes);
    plat::FreeZeroed(b, bytes);
    EXPECT_TRUE(std::all_of(keep, keep + bytes, [](std::uint8_t v) { return v == 0x33; }));
    plat::FreeZeroed(keep, bytes);
  }
  // A vector grown through the allocator reads zero in its new part.
  plat::ZeroedVector<std::uint32_t> v;
  v.resize(300000);
  EXPECT_EQ(std::count(v.begin(), v.end(), 0u), 300000);
}

}  // namespace
