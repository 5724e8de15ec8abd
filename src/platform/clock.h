// The millisecond clock that timing and sleeps run on. Tests swap in a manual clock so that pacing and
// polling loops are driven without waiting.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t NowMs() = 0;  // wraps after 2^32 ms, like the multimedia timer
  virtual void SleepMs(unsigned ms) = 0;
  // Sleeps until NowMs reaches the deadline (at once when it has): one timed wait that ends when the
  // millisecond begins, not up to a millisecond after it.
  virtual void SleepUntilMs(std::uint32_t deadline) {
    const std::int32_t left = static_cast<std::int32_t>(deadline - NowMs());
    if (left > 0) SleepMs(static_cast<unsigned>(left));
  }
};

// Milliseconds since the process started, from the steady clock (or the clock set below).
std::uint32_t TickMs();

// nullptr restores the steady clock. Set it while no other thread reads the clock.
void SetClock(Clock* clock);
Clock& CurrentClock();

// A clock that moves only when told to; sleeping advances it by the time slept.
class ManualClock : public Clock {
 public:
  explicit ManualClock(std::uint32_t start = 0) : m_now(start) {}
  std::uint32_t NowMs() override { return m_now.load(); }
  void SleepMs(unsigned ms) override { m_now += ms; }
  void Advance(std::uint32_t ms) { m_now += ms; }
  void Set(std::uint32_t ms) { m_now = ms; }

 private:
  std::atomic<std::uint32_t> m_now;
};

}  // namespace plat
