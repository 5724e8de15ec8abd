// What stage play adds to the per-frame trace and digest: the stage's counters, timers, scroll,
// stage and common variables, score and lives, running screen effect and colour, message request
// and windows, hit effects and pictures ("play"); every player, character (block characters among
// them), item and shot with its position and speeds as raw doubles, and for players and characters
// HP, SP, statuses, variables and every flow with its command positions and counters ("objects");
// and the sounds and music asked for since the last traced frame ("sounds"). The digest takes the
// same values in the same order, so a field that differs is named by the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/world/play_services.h"

class cStageScene;
class cStateDigest;

// The play services of the program with every sound and music request noted for the trace; the rest
// passes straight through.
class cTracedPlayServices : public IPlayServices {
 public:
  explicit cTracedPlayServices(IPlayServices& inner) : m_Inner(inner) {}
  void PlaySystemSound(int n) override;
  void PlayDataSound(std::int16_t n) override;
  void PlayCursorSound(int dirWord, int mode) override { m_Inner.PlayCursorSound(dirWord, mode); }
  void PlaySceneBgm(int number, std::uint8_t flag, int slot, int force) override;
  void PlayStageBgm(int number) override;
  WINDOWREPLY AskWindow(const WINDOWREQUEST& request) override { return m_Inner.AskWindow(request); }
  std::uint32_t SeedClockMs() override { return m_Inner.SeedClockMs(); }

 private:
  IPlayServices& m_Inner;
};

// The requests noted since the last traced frame, each as "s<n>" (system sound), "d<n>" (data
// sound) or "m<n>" (music); the trace hooks empty the list after each frame.
std::vector<std::string>& TracedSounds();

// Stage play's part of every frame's digest: that of the play scene while it is the current scene,
// nothing while none is (null).
void FeedStagePlayDigest(cStageScene* scene, cStateDigest& digest);
// `,"objects":[...]` and `,"sounds":[...]` for the trace line; while no play scene is current (null),
// only the sounds, and only when there were any. The frame trace's hooks (SetFrameTracePlay) call
// both with the scene their owner finds current.
void AppendStagePlayKeys(cStageScene* scene, std::string& line);
