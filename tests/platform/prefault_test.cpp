#include "platform/prefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The request only makes pages resident: what the buffer holds, up to its unaligned ends, stays.
TEST(PrefaultForWrite, LeavesTheContentsOfTheRangeAndItsNeighboursAlone) {
  std::vector<std::uint8_t> buf(std::size_t{1} << 20);
  for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<std::uint8_t>(i * 131 + 7);
  const std::vector<std::uint8_t> before = buf;
  plat::PrefaultForWrite(buf.data() + 3, buf.size() - 5);
  plat::PrefaultForWrite(buf.data(), 100);  // below the size worth a call
  plat::PrefaultForWrite(nullptr, buf.size());
  EXPECT_EQ(buf, before);
}

}  // namespace
