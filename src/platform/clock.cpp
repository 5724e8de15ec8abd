/*
 * Time reads go through CurrentClock, which picks the clock held in gClock or, when that is null,
 * one steady clock counting from its first use.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace plat {
namespace {

class SteadyClock : public Clock {
 public:
  std::uint32_t NowMs() override {
    auto d = std::chrono::steady_clock::now() - m_start;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  }
  void SleepMs(unsigned ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void SleepUntilMs(std::uint32_t deadline) override {
    // The tick is whole milliseconds since m_start: the deadline's tick begins at m_start + deadline.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start);
    // The difference wraps modulo 2^32 and is read as signed, so a deadline past the wrap still
    // lies ahead: deadline 5 at tick 4294967290 leaves 11 ms.
    const std::int32_t left = static_cast<std::int32_t>(deadline - static_cast<std::uint32_t>(elapsed.count()));
    if (left <= 0) return;
    std::this_thread::sleep_until(m_start + elapsed + std::chrono::milliseconds(left));
  }

 private:
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

SteadyClock& Steady() {
  static SteadyClock clock;
  return clock;
}

std::atomic<Clock*> gClock{nullptr};

}  // namespace

// Only the pointer is kept: the clock must outlive its time as the current one.
void SetClock(Clock* clock) { gClock = clock; }

Clock& CurrentClock() {
  Clock* c = gClock.load();
  return c ? *c : Steady();
}

std::uint32_t TickMs() { return CurrentClock().NowMs(); }

}  // namespace plat
