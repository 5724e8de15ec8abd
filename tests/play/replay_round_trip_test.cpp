// A replay round trip through the real play frame: the demo stage is played from scripted input
// until the player has died in the pit and the attempt ends; the end of the attempt saves the replay
// as it does in a game. The file is then played back twice in this process and once in a fresh
// one, and every frame's trace line (its state digest, and the fields behind it) must equal the
// recording's, up to and including the frame on which the attempt ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "demo_stage.h"
#include "play/stage/stage_scene.h"
#include "replay_round_trip_fixture.h"
#include "scene/scene_state.h"

namespace {

TEST(ReplayTraceFieldsTest, TheFirstDifferenceNamesItsFrameAndField) {
  const std::vector<std::string> a = {
      R"({"frame":1,"rand":5,"objects":[{"kind":"player","m_dX":1.5},{"kind":"chara","m_dX":3}],"sounds":[]})",
      R"({"frame":2,"rand":6,"objects":[{"kind":"player","m_dX":1.5},{"kind":"chara","m_dX":3}],"sounds":["s9"]})"};
  std::vector<std::string> b = a;
  EXPECT_EQ(FirstDifference(a, b), "");
  b[1] = R"({"frame":2,"rand":6,"objects":[{"kind":"player","m_dX":1.5},{"kind":"chara","m_dX":4}],"sounds":["s9"]})";
  EXPECT_EQ(FirstDifference(a, b), "frame 2: objects[1].m_dX recorded 3, played back 4");
  b = a;
  b[1] = R"({"frame":2,"rand":6,"objects":[{"kind":"player","m_dX":1.5},{"kind":"chara","m_dX":3}],"sounds":[]})";
  EXPECT_EQ(FirstDifference(a, b), R"(frame 2: sounds[0] recorded "s9", played back nothing)");
  b.pop_back();
  EXPECT_EQ(FirstDifference(a, b), "the recording ends on frame 2, the playback on frame 1");
  // A field behind the digest is named before the digest; the digest alone when nothing else differs.
  const std::vector<std::string> c = {R"({"frame":1,"digest":"00aa","rand":5})"};
  EXPECT_EQ(FirstDifference(c, {R"({"frame":1,"digest":"00bb","rand":7})"}), "frame 1: rand recorded 5, played back 7");
  EXPECT_EQ(FirstDifference(c, {R"({"frame":1,"digest":"00bb","rand":5})"}),
            R"(frame 1: digest recorded "00aa", played back "00bb")");
}

// Two traces of the program named in the environment (scripts/test.sh: the same input through the
// normal and the sanitizer build's player) agree frame for frame; else the first frame and field
// that differ are named.
TEST(ReplayTraceFieldsTest, DISABLED_TheNamedTracesAgree) {
  const char* a = std::getenv("KX_TRACE_A");
  const char* b = std::getenv("KX_TRACE_B");
  ASSERT_TRUE(a && b) << "run by scripts/test.sh";
  const std::vector<std::string> first = ReadLines(a), second = ReadLines(b);
  ASSERT_FALSE(first.empty()) << a << " holds no frame";
  EXPECT_EQ(FirstDifference(first, second), "") << a << " against " << b;
}

// The child half of the fresh-process checks (run only by them): plays the replay named in the
// environment from its game folder and writes the trace beside it. KX_ROUND_TRIP_DEMO: the folder
// is the demo game's, whose data start-up loads, played with graphics; KX_ROUND_TRIP_ASKING: the
// fixture stage with its question.
TEST_F(ReplayRoundTripTest, DISABLED_PlayBackTheNamedReplay) {
  const char* dir = std::getenv("KX_ROUND_TRIP_DIR");
  const char* replay = std::getenv("KX_ROUND_TRIP_REPLAY");
  ASSERT_TRUE(dir && replay) << "run by the ReplayRoundTripTest tests";
  const bool demo = std::getenv("KX_ROUND_TRIP_DEMO") != nullptr;
  asking = std::getenv("KX_ROUND_TRIP_ASKING") && !demo;
  if (asking) StartHolds();
  if (demo) maxFrames = kDemoStageFrames;
  previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  if (demo) {
    LoadDemoData();
    StartHolds(false);
  }
  PlayBack(replay, std::filesystem::path(dir) / "child.jsonl");
  std::ofstream(std::filesystem::path(dir) / "child_answer.txt") << answered.first << ' ' << answered.second;
}

TEST_F(ReplayRoundTripTest, AFreshProcessPlaysTheSavedReplayFrameForFrame) {
  const std::vector<std::string> recorded = Record();
  ASSERT_GT(recorded.size(), 100u);
  ASSERT_LT(recorded.size(), static_cast<std::size_t>(kRoundTripMaxFrames)) << "the attempt never ended";
  int deaths = 0;
  std::size_t deathFrame = 0;
  for (std::size_t f = 0; f < recorded.size(); ++f) {
    if (recorded[f].find("\"s9\"") == std::string::npos) continue;
    ++deaths;
    deathFrame = f + 1;
  }
  EXPECT_EQ(deaths, 1) << "the player dies once";
  // The frame of the death is not drawn; the dying player is drawn for nTargetFps + 1 frames, and
  // the last of them starts the next attempt at its caption.
  EXPECT_EQ(recorded.size(), deathFrame + static_cast<std::size_t>(SceneMgr.nTargetFps) + 1);
  EXPECT_EQ(endState, STAGE_CAPTION);
  ExpectPlaysBackAsRecorded(recorded, "");
}

// The question asked in play is answered from scripted input (the second of three rows, not the
// default); the saved replay takes the same answer, on the same frame, in this process and in a
// fresh one, and every frame's digest agrees.
TEST_F(ReplayRoundTripTest, AChoiceMadeInPlayIsTakenAgainByAFreshProcess) {
  asking = true;
  StartHolds();
  gHoldScripted = true;
  gHoldPolls = 0;
  const std::vector<std::string> recorded = Record();
  gHoldScripted = false;
  ASSERT_GT(answered.first, 0) << "the question was never answered";
  ASSERT_EQ(bQuit, 0);
  EXPECT_EQ(answered.second, kxbuild::kQuestionValues[1]);
  const std::pair<int, int> recordedAnswer = answered;
  ASSERT_LT(recorded.size(), static_cast<std::size_t>(kRoundTripMaxFrames)) << "the attempt never ended";
  EXPECT_EQ(endState, STAGE_CAPTION);
  const std::string replay = SavedReplay();
  ASSERT_FALSE(replay.empty());
  const std::vector<std::string> expected = WithoutNextAttemptRequests(recorded);

  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(PlayBack(replay, folder / "first.jsonl"))), "");
  EXPECT_EQ(answered, recordedAnswer);

  EXPECT_EQ(FirstDifference(expected, WithoutNextAttemptRequests(
                                          PlayBackInAFreshProcess(replay, "KX_ROUND_TRIP_ASKING=1", false))),
            "");
  std::ifstream child(folder / "child_answer.txt");
  std::pair<int, int> childAnswer{0, 0};
  child >> childAnswer.first >> childAnswer.second;
  EXPECT_EQ(childAnswer, recordedAnswer);
}

}  // namespace
