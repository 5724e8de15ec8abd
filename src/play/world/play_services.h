// What stage play asks of the parts around it: sounds, music and the window thread's requests.
// Start-up installs the program's (shell/window_play_services.h); tests install a recording fake.
#pragma once

#include <atomic>
#include <cstdint>

#include "scene/window_requests.h"

class cSaveData;

class IPlayServices {
 public:
  virtual ~IPlayServices() = default;
  // Entry n of the sound-effect table (the system sounds are 0-17).
  virtual void PlaySystemSound(int n) = 0;
  // Sound.dat entry n (after the 18 system sounds); nothing for 0.
  virtual void PlayDataSound(std::int16_t n) = 0;
  // A menu's cursor sound (system sound 0) for a cursor move by the direction word: mode 1 counts
  // left and right, 2 up and down, 3 both.
  virtual void PlayCursorSound(int dirWord, int mode) = 0;
  // A scene's music: number and flag as the scene knows them, slot 0-5 front end, 6 the stage.
  virtual void PlaySceneBgm(int number, std::uint8_t flag, int slot, int force) = 0;
  // The stage's music n (0 stops the music), looping as the progress's m_nBgmParam says
  // (RequestStageBgm stores it first).
  virtual void PlayStageBgm(int number) = 0;
  // A dialog the window thread runs for the player (a replay's save, a file to start or load);
  // returns once it is done, with how the player answered.
  virtual WINDOWREPLY AskWindow(const WINDOWREQUEST& request) = 0;
  // The clock reading a new attempt's seed is made from.
  virtual std::uint32_t SeedClockMs() = 0;
};

void SetPlayServices(IPlayServices* services);
// The installed services; a run that never installed them stops here in debug builds.
IPlayServices& PlayServices();
bool IsPlayServicesInstalled();

// The stage's music request (stage start, the music command): the number and its loop flag go into
// the progress, the one place that holds the music the stage plays (the carry-over, the keep-music
// test, the window thread's loop flag, and the slot, challenge and replay files read it there); then
// the window thread plays it.
void RequestStageBgm(cSaveData& save, int number, int loop);
