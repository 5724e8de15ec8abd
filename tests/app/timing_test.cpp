#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/timing.h"
#include "platform/clock.h"

namespace {

// A manual clock that counts the sleeps it is asked for.
class CountingClock : public plat::ManualClock {
 public:
  using ManualClock::ManualClock;
  void SleepMs(unsigned ms) override {
    ++sleeps;
    ManualClock::SleepMs(ms);
  }
  int sleeps = 0;
};

// Every test runs on a manual clock; sleeping in the pacing loops advances it by the time slept.
class Timing : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override { plat::SetClock(&clock); }
  void TearDown() override { plat::SetClock(nullptr); }
  // Times (relative to the first) at which `frames` frames pass the limiter, each frame taking `work` ms.
  std::vector<std::uint32_t> FrameStarts(unsigned fps, int frames, unsigned work, bool schedule) {
    std::vector<std::uint32_t> at;
    std::uint32_t first = 0;
    for (int i = 0; i < frames; ++i) {
      if (schedule) WaitFrameDue(fps);
      else WaitFrameTime(fps);
      if (i == 0) first = plat::TickMs();
      at.push_back(plat::TickMs() - first);
      clock.Advance(work);
    }
    return at;
  }
  CountingClock clock{5000};
};

TEST_F(Timing, LimiterDeadlineFollowsTheLastFrameLetThrough) {
  struct Case {
    unsigned fps;
    unsigned work;
    std::uint32_t start;
    std::vector<std::uint32_t> starts;
  } cases[] = {
      {60, 0, 5000, {0, 16, 32, 48}},
      {30, 0, 5000, {0, 33, 66, 99}},
      {60, 5, 5000, {0, 16, 32, 48}},
      // A late frame (40 ms of work) starts the next one at once, with no catch-up afterwards.
      {60, 40, 5000, {0, 40, 80, 120}},
      {0, 3, 5000, {0, 3, 6, 9}},
      // Deadlines across the 32-bit wrap of the clock.
      {60, 0, 0xFFFFFFE0u, {0, 16, 32, 48}},
  };
  for (const Case& c : cases) {
    ResetTimingState();
    clock.Set(c.start);
    EXPECT_EQ(FrameStarts(c.fps, 4, c.work, false), c.starts) << c.fps << " fps, " << c.work << " ms work";
  }
}

TEST_F(Timing, ScheduleLetsThroughSixtyFramesPerSecond) {
  bFrameScheduleD3D = 1;
  std::vector<std::uint32_t> at = FrameStarts(60, 62, 0, true);
  // Frame i is due 1000/60 * i ms into the schedule second; the integer clock passes it at the next ms.
  EXPECT_EQ(std::vector<std::uint32_t>(at.begin(), at.begin() + 8),
            (std::vector<std::uint32_t>{0, 17, 34, 50, 67, 84, 100, 117}));
  EXPECT_EQ(at[59], 984u);
  // The next second starts when its last frame passed.
  EXPECT_EQ(at[60], 984u);
  EXPECT_EQ(at[61], 984u + 17);
}

TEST_F(Timing, EachWaitIsOneSleepToItsDeadline) {
  for (bool schedule : {false, true}) {
    SCOPED_TRACE(schedule ? "schedule" : "limiter");
    ResetTimingState();
    bFrameScheduleD3D = schedule ? 1 : 0;
    clock.sleeps = 0;
    // Frames of 3 ms of work at 60 fps: every frame after the first waits, once.
    FrameStarts(60, 9, 3, schedule);
    EXPECT_EQ(clock.sleeps, 8);
  }
}

TEST_F(Timing, ScheduleCatchesUpOnLateFrames) {
  bFrameScheduleD3D = 1;
  EXPECT_TRUE(IsFrameDue(60));  // frame 0 takes the base time
  clock.Advance(50);
  int passed = 0;
  while (IsFrameDue(60)) ++passed;
  EXPECT_EQ(passed, 3);  // 16.67, 33.33 and 50 are all let through at once; 66.67 is not due
  clock.Advance(17);
  EXPECT_TRUE(IsFrameDue(60));
  EXPECT_FALSE(IsFrameDue(60));
}

TEST_F(Timing, ScheduleOnlyPacesTheDirect3DBackEnd) {
  EXPECT_TRUE(IsFrameDue(60));
  EXPECT_TRUE(IsFrameDue(60));
  bFrameScheduleD3D = 1;
  EXPECT_TRUE(IsFrameDue(0));
  EXPECT_TRUE(IsFrameDue(0));
}

TEST_F(Timing, UnpacedRunsLetEveryFrameStartAtOnce) {
  bFrameScheduleD3D = 1;
  SetUnpaced(true);
  for (bool schedule : {false, true})
    EXPECT_EQ(FrameStarts(60, 4, 0, schedule), (std::vector<std::uint32_t>{0, 0, 0, 0})) << schedule;
  ResetTimingState();
  EXPECT_FALSE(IsUnpaced());
  EXPECT_EQ(FrameStarts(60, 2, 0, false), (std::vector<std::uint32_t>{0, 16}));
}

TEST_F(Timing, TheVerticalBlankWaitEndsAtTheDisplaysNextRefresh) {
  struct Case {
    const char* what;
    unsigned hz;
    std::uint32_t start;
    unsigned work;                    // ms between the waits
    std::vector<std::uint32_t> ends;  // when each wait ended, from the first call
  } cases[] = {
      // Refresh k begins at the first millisecond not before 16.67 k: 17, 34, 50, 67, ...
      {"60 Hz, no work: each wait is a whole refresh", 60, 5000, 0, {17, 34, 50, 67, 84, 100}},
      {"60 Hz, 5 ms of work", 60, 5000, 5, {17, 34, 50, 67, 84, 100}},
      // A frame longer than a refresh waits for the one after it: the display shows every other.
      {"60 Hz, 20 ms of work", 60, 5000, 20, {17, 50, 84, 117, 150, 184}},
      {"75 Hz", 75, 5000, 0, {14, 27, 40, 54, 67, 80}},
      {"across the clock's wrap", 60, 0xFFFFFFF0u, 0, {17, 34, 50, 67, 84, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTimingState();
    clock.Set(c.start);
    std::vector<std::uint32_t> ends;
    for (std::size_t i = 0; i < c.ends.size(); ++i) {
      if (i) clock.Advance(c.work);
      WaitForVerticalBlank(c.hz);
      ends.push_back(plat::TickMs() - c.start);
    }
    EXPECT_EQ(ends, c.ends);
  }
}

TEST_F(Timing, TheRefreshesKeepTheirPhaseAndCountSixtyASecond) {
  NextVerticalBlank(60);  // the display's refreshes start now
  const std::uint32_t origin = plat::TickMs();
  clock.Advance(3 * 3600 * 1000 + 1);
  // Still on the same grid hours later: the refresh after 3 h + 1 ms begins at 3 h + 17 ms.
  EXPECT_EQ(NextVerticalBlank(60) - origin, 3u * 3600 * 1000 + 17);
  WaitForVerticalBlank(60);
  int waits = 0;
  const std::uint32_t from = plat::TickMs();
  while (plat::TickMs() - from < 1000) {
    WaitForVerticalBlank(60);
    ++waits;
  }
  EXPECT_EQ(waits, 60);
}

TEST_F(Timing, NoVerticalBlankWaitUnpacedOrWithoutARefreshRate) {
  WaitForVerticalBlank(0);
  EXPECT_EQ(plat::TickMs(), 5000u);
  SetUnpaced(true);
  WaitForVerticalBlank(60);
  EXPECT_EQ(plat::TickMs(), 5000u);
  EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(Timing, FpsIsZeroDuringTheFirstSecond) {
  EXPECT_EQ(GetFps(0), 0);  // starts the second
  for (int t = 0; t < 100; ++t) {
    EXPECT_EQ(GetFps(1), 0) << t;
    clock.Advance(10);
  }
  EXPECT_EQ(GetFps(1), 100);  // closes the second; this frame is not counted in the next one
  EXPECT_EQ(GetFps(0), 100);
  clock.Advance(500);
  EXPECT_EQ(GetFps(1), 100);
  clock.Advance(500);
  EXPECT_EQ(GetFps(1), 1);
}

TEST_F(Timing, CountFramesModes) {
  EXPECT_EQ(CountFrames(0, 3), 0);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(CountFrames(1, 3));
  EXPECT_EQ(got, (std::vector<int>{0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(CountFrames(2, 3), 1);
  CountFrames(1, 3);
  EXPECT_EQ(CountFrames(2, 3), 0);
  CountFrames(0, 3);
  EXPECT_EQ(CountFrames(2, 3), 1);
}

TEST_F(Timing, FrameTimeAndStopwatch) {
  EXPECT_EQ(GetFrameTime(0), 1);
  StartFrameTimer();
  clock.Advance(7);
  EXPECT_EQ(GetFrameTime(1), 7);
  clock.Advance(5);
  EXPECT_EQ(GetFrameTime(0), 7);
  EXPECT_EQ(GetElapsedTime(1), 12);
  clock.Advance(3);
  EXPECT_EQ(GetElapsedTime(0), 3);
  ResetStopwatch();
  EXPECT_EQ(GetElapsedTime(0), 0);
}

}  // namespace
