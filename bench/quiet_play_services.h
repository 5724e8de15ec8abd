// Play services that do nothing: benchmarks measure the frame, not sound or replay requests.
#pragma once

#include <cstdint>

#include "play/world/play_services.h"

class cQuietPlayServices : public IPlayServices {
 public:
  void PlaySystemSound(int) override {}
  void PlayDataSound(std::int16_t) override {}
  void PlayCursorSound(int, int) override {}
  void PlaySceneBgm(int, std::uint8_t, int, int) override {}
  void PlayStageBgm(int) override {}
  WINDOWREPLY AskWindow(const WINDOWREQUEST&) override { return WINDOWREPLY::Refused; }
  std::uint32_t SeedClockMs() override { return 0; }
};
