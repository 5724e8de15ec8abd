// Every stage of the demo game, loaded from the folder the builder writes, played from scripted input
// that walks, jumps and fires until the attempt ends; the replay its end saved is played back twice
// in this process and once in a fresh one (this binary, or KX_ROUND_TRIP_PLAYER's: another build's
// tests), and every frame's trace line must equal the recording's up to the frame the attempt ended on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "play/stage/stage_scene.h"
#include "replay_round_trip_fixture.h"

namespace {

constexpr std::uint16_t kLeft = 1, kRight = 2, kJump = 1, kFire = 2;

// Right from frame 10 with a step back now and then, a jump every 90 frames and bursts of fire.
void Forward(int f, std::uint16_t& dir, std::uint16_t& buttons) {
  dir = f > 10 ? kRight : 0;
  if (f % 300 >= 240 && f % 300 < 256) dir = kLeft;
  buttons = 0;
  if (f % 90 >= 20 && f % 90 < 38) buttons |= kJump;
  if (f % 16 < 8) buttons |= kFire;
}

// The boss: fire at it while walking into it, until its touch and its shots have taken the
// player's HP.
void AtTheBoss(int f, std::uint16_t& dir, std::uint16_t& buttons) {
  dir = f > 10 ? kRight : 0;
  buttons = f > 10 ? kFire : 0;
}

struct DEMOSTAGE {
  const char* name;  // the instance's name
  const char* path;  // the game path a node or the free list starts
  ROUNDTRIPWORDS words;
  bool asks;  // a message with a choice holds the stage
};

// clang-format off
const DEMOSTAGE kStages[] = {
    {"Meadow", "data\\stg4\\Stage1.stg4", Forward, true},
    {"Fortress", "data\\stg4\\Fortress.stg4", Forward, false},
    {"Grotto", "data\\stg4\\Grotto.stg4", Forward, false},
    {"Keep", "data\\stg4\\Keep.stg4", AtTheBoss, false},
    {"c01_1", "data\\stg4\\c01-1.stg4", Forward, false},
    {"c01_2", "data\\stg4\\c01-2.stg4", Forward, false},
    {"c02_1", "data\\stg4\\c02-1.stg4", Forward, false},
};
// clang-format on

const DEMOSTAGE& Stage(const char* name) {
  return *std::find_if(std::begin(kStages), std::end(kStages),
                       [name](const DEMOSTAGE& s) { return std::string(s.name) == name; });
}

TEST_P(ReplayRoundTripTest, EveryDemoStagePlaysBackFrameForFrame) {
  const DEMOSTAGE& stage = Stage(GetParam());
  BuildDemo();
  // The stages show pictures and messages: a graphics device and the message font are there.
  StartHolds(false);
  gHoldScripted = stage.asks;
  gHoldPolls = 0;
  StartDemoStage(stage.path);
  script = stage.words;
  maxFrames = kDemoStageFrames;
  const std::vector<std::string> recorded = Run(folder / "record.jsonl", false);
  gHoldScripted = false;
  ASSERT_LT(recorded.size(), static_cast<std::size_t>(kDemoStageFrames)) << "the attempt never ended";
  if (stage.asks) {
    // The question was answered with its second row, which the replay must take again.
    EXPECT_TRUE(std::any_of(recorded.begin(), recorded.end(),
                            [](const std::string& l) { return l.find("\"m_nMsgChosen\":1") != std::string::npos; }));
  }
  ExpectPlaysBackAsRecorded(recorded, "KX_ROUND_TRIP_DEMO=1");
}

INSTANTIATE_TEST_SUITE_P(, ReplayRoundTripTest,
                         ::testing::Values("Meadow", "Fortress", "Grotto", "Keep", "c01_1", "c01_2", "c02_1"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
