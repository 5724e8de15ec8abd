// Replay round trips through the real play frame: a stage is played from scripted input until the
// attempt ends, and the end of the attempt saves the replay as it does in a game. The file is then
// played back, here or in a fresh process, and every frame's trace line (its state digest, and the
// fields behind it) is compared with the recording's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../gfx/gfx_fixture.h"
#include "app/input.h"
#include "gfx/dd_text.h"
#include "platform/clock.h"
#include "play/stage/play_trace.h"
#include "replay_trace_diff.h"
#include "stage_scene_fixture.h"

inline constexpr int kRoundTripMaxFrames = 2000;
// The demo stages' attempts end within this many frames (past the longest time limit).
inline constexpr int kDemoStageFrames = 6000;

// The input of frame f (from 1) of a recording.
using ROUNDTRIPWORDS = void (*)(int f, std::uint16_t& dir, std::uint16_t& buttons);

// The input of the fixture stage: idle, walk right, a jump over the gap, a few steps back to the
// left, then right into the pit.
void ScriptedWords(int f, std::uint16_t& dir, std::uint16_t& buttons);

// The hold loop's own input, per poll: when gHoldScripted (a recording) the cursor goes down one
// row once the message's countdown is over and decide follows; else none (playback takes the
// recorded row and the message goes on by itself).
extern bool gHoldScripted;
extern int gHoldPolls;

class ReplayRoundTripTest : public StageSceneTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The fixture stage as the game folder holds it, with replays recorded and saved at every
  // attempt's end.
  void BuildStage(bool question = false);
  // The demo game written into the test's folder (the current folder from now on), its database,
  // System record and common palette loaded as start-up loads them.
  void BuildDemo();
  // What start-up reads from the demo folder, which is the current folder.
  void LoadDemoData();
  // The demo's stage at `path` loaded as a free-play start loads it, recording replays that the
  // end of each attempt saves.
  void StartDemoStage(const std::string& path);

  // Frames until the attempt ends (the scene leaves play), each traced into `trace`. Playback feeds
  // live input that must be ignored.
  std::vector<std::string> Run(const std::filesystem::path& trace, bool playback);

  // A message holds the stage on thPause, which runs its frames on the manual clock; in playback
  // the message goes on as soon as its countdown is over. The message window draws into a surface
  // of its own, so a graphics device and the message font are started, on a folder of system
  // pictures of its own unless the current folder is a game folder (ownPictures false).
  void StartHolds(bool ownPictures = true);

  std::vector<std::string> Record();
  // The replay file the end of the attempt saved, as a game path.
  std::string SavedReplay();
  std::vector<std::string> PlayBack(const std::string& replay, const std::filesystem::path& trace);
  // Runs DISABLED_PlayBackTheNamedReplay of this binary (or of KX_ROUND_TRIP_PLAYER's when
  // crossBuild) on `replay` of the test's folder, with `env` ("NAME=value ...") added; its trace.
  std::vector<std::string> PlayBackInAFreshProcess(const std::string& replay, const std::string& env, bool crossBuild);
  // The replay the attempt saved plays back as `recorded` went: twice here (nothing of one playback may
  // reach the next), then once in a fresh process of this binary or of KX_ROUND_TRIP_PLAYER's (the same
  // tests of another build), with `env` added.
  void ExpectPlaysBackAsRecorded(const std::vector<std::string>& recorded, const std::string& env);

  // The question of the fixture stage, when `asking`: asked in frame kAskFrom; the frame of play
  // that first saw its answer in fA, and that answer.
  static constexpr int kAskFrom = 3;
  static constexpr std::size_t kQuestionFlow = 3;  // after the demo player's three
  static constexpr std::uint16_t kButton2 = 2;
  bool asking = false;
  bool holding = false;  // StartHolds ran
  std::pair<int, int> answered{0, 0};
  ROUNDTRIPWORDS script = ScriptedWords;
  int maxFrames = kRoundTripMaxFrames;
  plat::ManualClock clock;
  int savedAutoSec = 0;
  std::unique_ptr<TempGameDir> pictures;  // the system pictures the device starts with
  DDFONTDEF fontDefs[3];
  cFont fonts[3];
  cTracedPlayServices traced{services};
  int endState = -1;
  std::unique_ptr<cStageScene> scene;
};
