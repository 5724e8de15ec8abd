// The program's play services: the main window plays the sounds and music and serves the requests.
#pragma once

#include <cstdint>

#include "play/world/play_services.h"

class cWindowPlayServices : public IPlayServices {
 public:
  void PlaySystemSound(int n) override;
  void PlayDataSound(std::int16_t n) override;
  void PlayCursorSound(int dirWord, int mode) override;
  void PlaySceneBgm(int number, std::uint8_t flag, int slot, int force) override;
  void PlayStageBgm(int number) override;
  WINDOWREPLY AskWindow(const WINDOWREQUEST& request) override;
  // The clock; 0 once fixed, so that a scripted run seeds every attempt alike and plays the same.
  std::uint32_t SeedClockMs() override;
  void FixSeedClock() { m_bFixedSeed = 1; }

 private:
  bool m_bFixedSeed = false;
};
