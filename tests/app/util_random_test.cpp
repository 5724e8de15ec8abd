#include <climits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/random.h"

namespace {

// Each test draws on a thread of its own, whose generator starts at 1.
template <class F>
void OnNewThread(F f) {
  std::thread(f).join();
}

TEST(Random, SequenceFromTheStartingState) {
  std::vector<int> raw, ranged;
  OnNewThread([&] {
    for (int i = 0; i < 5; ++i) raw.push_back(RandNext());
    RandSeed(1);
    for (int i = 0; i < 5; ++i) ranged.push_back(RandRange(0, 99));
  });
  EXPECT_EQ(raw, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  EXPECT_EQ(ranged, (std::vector<int>{41, 67, 34, 0, 69}));
}

TEST(Random, ThreadsHaveIndependentStates) {
  std::vector<int> a, b;
  OnNewThread([&] {
    RandSeed(12345);
    a.push_back(RandNext());
    std::thread([&] { b.push_back(RandNext()); }).join();  // starts at 1 whatever this thread did
    a.push_back(RandNext());
  });
  EXPECT_EQ(b, std::vector<int>{41});
  std::vector<int> again;
  OnNewThread([&] {
    RandSeed(12345);
    again = {RandNext(), RandNext()};
  });
  EXPECT_EQ(a, again);
}

TEST(Random, RangeBounds) {
  OnNewThread([] {
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(RandRange(5, 5), 5);
      int v = RandRange(7, 3);
      EXPECT_GE(v, 3);
      EXPECT_LE(v, 7);
      int w = RandRange(INT_MIN, INT_MAX);  // the widest range neither overflows nor divides by zero
      EXPECT_LE(w, INT_MIN + 32767);
    }
  });
}

}  // namespace
