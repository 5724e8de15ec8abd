// The demo stage played by the real program from scripted input: the player walks right, jumps the
// gap, walks on and falls into the pit; the trace follows it frame by frame and is the same on
// every run.
#include <gtest/gtest.h>

#include <regex>

#include "demo_stage.h"
#include "process_util.h"

namespace {
namespace demo_play_test {

using kxtest::GameFolder;

// 20 frames idle (the fade-in ends on frame 10), right held from frame 21, button 1 held with it
// over frames 71-90 (a full jump just before the gap), right held until the end.
constexpr const char* kScript =
    "20* 0 0\n"
    "50* 2 0\n"
    "20* 2 1\n"
    "400* 2 0\n";
constexpr int kFrames = 300;
// Walking 3 pixels a frame from frame 21, the player's box passes the stage's bottom in the pit on
// this frame.
constexpr int kPitFrame = 261;

struct PLAYERFRAME {
  int frame = 0;
  double x = 0, y = 0;
  bool deathSound = false;
};

struct RUN {
  int nCode = -1;
  std::string text;
  std::vector<PLAYERFRAME> vPlayer;  // the frames of the play scene with a player
};

RUN Play(const GameFolder& g, const std::string& name) {
  const auto script = g.root / "input.txt";
  std::ofstream(script) << kScript;
  const auto trace = g.root / name;
  RUN r;
  r.nCode = kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--test-play",
                                        "data\\stg4\\Stage1.stg4", "--input", script.string(), "--frames",
                                        std::to_string(kFrames), "--trace", trace.string()},
                                       g.Env(), g.root));
  r.text = kxtest::ReadFile(trace);
  const std::regex player(R"(^\{"frame":(\d+),.*\{"kind":"player","m_nKey":0,)"
                          R"("m_dX":([-0-9.e]+),"m_dY":([-0-9.e]+),.*"sounds":\[([^\]]*)\])");
  std::istringstream in(r.text);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, player)) continue;
    r.vPlayer.push_back(
        {std::stoi(m[1]), std::stod(m[2]), std::stod(m[3]), m[4].str().find("\"s9\"") != std::string::npos});
  }
  return r;
}

TEST(DemoPlayTest, ThePlayerWalksJumpsTheGapAndFallsIntoThePit) {
  GameFolder g("demo_play");
  const RUN run = Play(g, "a.jsonl");
  ASSERT_EQ(run.nCode, 0);
  ASSERT_FALSE(run.vPlayer.empty()) << run.text.substr(0, 2000);
  const double cell = 32, border = 10;
  const double gapLeft = (kxbuild::kDemoGapColumn + border) * cell, gapRight = gapLeft + 2 * cell;
  const double pitLeft = (kxbuild::kDemoPitColumn + border) * cell, pitRight = pitLeft + 4 * cell;
  const double standY = run.vPlayer.front().y;

  double startX = run.vPlayer.front().x, minYOverGap = standY;
  bool walkedPastGap = false;
  int deaths = 0, deathFrame = 0;
  double deathX = 0;
  for (const PLAYERFRAME& p : run.vPlayer) {
    if (p.x > gapLeft && p.x < gapRight) minYOverGap = std::min(minYOverGap, p.y);
    if (p.x > gapRight + cell && p.y <= standY + 1) walkedPastGap = true;
    if (p.deathSound) {
      ++deaths;
      deathFrame = p.frame;
      deathX = p.x;
    }
  }
  EXPECT_LT(startX, gapLeft);
  // Over the gap it is high in the air, and it lands on the far side at the floor's height.
  EXPECT_LT(minYOverGap, standY - 2 * cell);
  EXPECT_TRUE(walkedPastGap);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(deathFrame, kPitFrame);
  EXPECT_GE(deathX, pitLeft);
  EXPECT_LT(deathX, pitRight);
  // A dead player stays where it fell.
  EXPECT_EQ(run.vPlayer.back().x, deathX);
}

TEST(DemoPlayTest, TwoRunsOfTheSameInputTraceTheSameBytes) {
  GameFolder g("demo_twice");
  const RUN first = Play(g, "a.jsonl");
  const RUN second = Play(g, "b.jsonl");
  ASSERT_EQ(first.nCode, 0);
  ASSERT_EQ(second.nCode, 0);
  EXPECT_FALSE(first.text.empty());
  EXPECT_EQ(first.text, second.text);
  // The enemy and the placed item are traced as well.
  EXPECT_NE(first.text.find("\"kind\":\"chara\""), std::string::npos);
  EXPECT_NE(first.text.find("\"kind\":\"item\""), std::string::npos);
}

}  // namespace demo_play_test
}  // namespace
