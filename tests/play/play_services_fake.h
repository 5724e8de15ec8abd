// The play services as a test sees them: every sound, music and window request recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gamedata/game_records.h"
#include "play/world/play_services.h"

// It installs itself for its lifetime.
class cRecordingPlayServices : public IPlayServices {
 public:
  cRecordingPlayServices() { SetPlayServices(this); }
  ~cRecordingPlayServices() override { SetPlayServices(nullptr); }
  cRecordingPlayServices(const cRecordingPlayServices&) = delete;
  cRecordingPlayServices& operator=(const cRecordingPlayServices&) = delete;
  void PlaySystemSound(int n) override { vSystemSound.push_back(n); }
  void PlayDataSound(std::int16_t n) override { vDataSound.push_back(n); }
  void PlayCursorSound(int dirWord, int mode) override {
    if (((mode & 1) && (dirWord & 3)) || ((mode & 2) && (dirWord & 12))) ++nCursorSounds;
  }
  void PlaySceneBgm(int number, std::uint8_t, int slot, int) override { vBgm.push_back({slot, number}); }
  // With the loop flag the request stored in the progress for the window thread.
  void PlayStageBgm(int number) override {
    vBgm.push_back({6, number});
    vStageBgmLoop.push_back(GameRecords().recSave.m_nBgmParam);
  }
  WINDOWREPLY AskWindow(const WINDOWREQUEST& request) override {
    vWindowRequest.push_back(request);
    return fnWindow ? fnWindow(request) : WINDOWREPLY::Refused;
  }
  std::uint32_t SeedClockMs() override { return nSeedClock; }

  std::vector<int> vSystemSound;
  std::vector<int> vDataSound;
  int nCursorSounds = 0;
  struct BGM {
    int slot, number;
  };
  std::vector<BGM> vBgm;
  std::vector<int> vStageBgmLoop;
  std::vector<WINDOWREQUEST> vWindowRequest;
  // What the window thread does with a request; none: it refuses every one.
  std::function<WINDOWREPLY(const WINDOWREQUEST&)> fnWindow;
  std::uint32_t nSeedClock = 0;
};
