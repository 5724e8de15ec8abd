#include "app/timing.h"

#include <cmath>
#include <cstdint>

#include "app/app_state.h"
#include "platform/clock.h"
#include "platform/messages.h"

namespace {
std::atomic<bool> gUnpaced{false};
}  // namespace

void SetUnpaced(bool unpaced) { gUnpaced = unpaced; }
bool IsUnpaced() { return gUnpaced.load(std::memory_order_relaxed); }

namespace {

// The clock wraps every 49.7 days: times are compared by their signed difference, never directly.
bool IsBefore(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

struct TimingState {
  std::uint32_t stopwatchStart = 0;
  int lastFrameTime = 1;

  bool fpsStarted = false;
  std::uint32_t fpsSecondStart = 0;
  int fpsCounted = 0;
  int fpsLast = 0;

  bool deadlineSet = false;
  std::uint32_t deadline = 0;

  bool scheduleSet = false;
  std::uint32_t scheduleStart = 0;
  unsigned scheduleIndex = 0;

  // The display's refreshes: one every 1000/hz ms counted from this time, moved on by whole seconds.
  bool blankSet = false;
  std::uint32_t blankOrigin = 0;

  int frameSkip = 0;
};
TimingState gTiming;

}  // namespace

void ResetTimingState() {
  gTiming = TimingState{};
  gUnpaced = false;
}

void ResetStopwatch() { gTiming.stopwatchStart = plat::TickMs(); }

void StartFrameTimer() { gTiming.stopwatchStart = plat::TickMs(); }

int GetElapsedTime(int restart) {
  std::uint32_t now = plat::TickMs();
  int elapsed = static_cast<int>(now - gTiming.stopwatchStart);
  if (restart) gTiming.stopwatchStart = now;
  return elapsed;
}

int GetFrameTime(int measure) {
  if (measure) gTiming.lastFrameTime = static_cast<int>(plat::TickMs() - gTiming.stopwatchStart);
  return gTiming.lastFrameTime;
}

int GetFps(int count) {
  TimingState& s = gTiming;
  if (!s.fpsStarted) {
    s.fpsStarted = true;
    s.fpsSecondStart = plat::TickMs();
  }
  if (!count) return s.fpsLast;
  std::uint32_t now = plat::TickMs();
  if (now - s.fpsSecondStart >= 1000) {
    s.fpsLast = s.fpsCounted;
    s.fpsSecondStart = now;
    s.fpsCounted = 0;
    return s.fpsLast;
  }
  ++s.fpsCounted;
  return s.fpsLast;
}

bool IsFrameTime(unsigned fps) {
  TimingState& s = gTiming;
  std::uint32_t now = plat::TickMs();
  if (!s.deadlineSet) {
    s.deadlineSet = true;
    s.deadline = now;
  }
  if (fps == 0) return true;
  if (IsBefore(now, s.deadline) && !IsUnpaced()) return false;
  s.deadline = now + 1000 / fps;
  return true;
}

bool IsFrameDue(unsigned fps) {
  if (!bFrameScheduleD3D.load() || fps == 0 || IsUnpaced()) return true;
  TimingState& s = gTiming;
  std::uint32_t now = plat::TickMs();
  if (!s.scheduleSet) {
    s.scheduleSet = true;
    s.scheduleStart = now;
  }
  double due = 1000.0 / fps * s.scheduleIndex;
  double sinceStart = static_cast<std::int32_t>(now - s.scheduleStart);
  if (due > sinceStart) return false;
  if (++s.scheduleIndex >= fps) {
    s.scheduleIndex = 0;
    s.scheduleStart = now;
  }
  return true;
}

std::uint32_t NextVerticalBlank(unsigned hz) {
  TimingState& s = gTiming;
  const std::uint32_t now = plat::TickMs();
  if (!s.blankSet) {
    s.blankSet = true;
    s.blankOrigin = now;
  }
  if (hz == 0) return now;
  std::uint32_t since = now - s.blankOrigin;
  s.blankOrigin += since / 1000 * 1000;
  since %= 1000;
  // Refresh k begins at the first millisecond not before 1000/hz * k; the next one is the first that
  // begins after now.
  const std::uint64_t k = static_cast<std::uint64_t>(since) * hz / 1000 + 1;
  return s.blankOrigin + static_cast<std::uint32_t>((k * 1000 + hz - 1) / hz);
}

void WaitForVerticalBlank(unsigned hz) {
  if (hz == 0 || IsUnpaced()) return;
  const std::uint32_t blank = NextVerticalBlank(hz);
  while (IsBefore(plat::TickMs(), blank) && !IsUnpaced()) plat::SleepUntil(blank);
}

int CountFrames(int mode, unsigned n) {
  int& c = gTiming.frameSkip;
  if (mode == 0) {
    c = 0;
    return 0;
  }
  if (mode == 2) return c == 0 ? 1 : 0;
  ++c;
  if (static_cast<unsigned>(c) >= n) {
    c = 0;
    return 1;
  }
  return 0;
}

// Each wait is one sleep to the deadline; the loop goes round again only when the sleep ended early
// (a suspension at the safe point).
void WaitFrameTime(unsigned fps) {
  while (!IsFrameTime(fps)) plat::SleepUntil(gTiming.deadline);
}

void WaitFrameDue(unsigned fps) {
  while (!IsFrameDue(fps)) {
    // IsFrameDue lets the frame through at the first millisecond not before its due time.
    const double due = 1000.0 / fps * gTiming.scheduleIndex;
    plat::SleepUntil(gTiming.scheduleStart + static_cast<std::uint32_t>(std::ceil(due)));
  }
}
