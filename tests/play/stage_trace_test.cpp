// Sub-step traces of one character on a tiny stage (a floor with a gap, a wall, a ceiling): falling
// and landing, walking into the wall, a jump, a head hit and walking into the gap, at one and at
// ten sub-steps a frame. The lines are golden; the play frame replays the same runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "movement_driver.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"

namespace {

const std::vector<std::string> kMap = {
    "....................", "....................", "....................", "....................",
    "....................", "....................", "....................", "..............#.....",
    "..............#.....", ".....###......#.....", "..............#.....", "..............#.....",
    "########..##########", "....................", "....................",
};

struct TRACERUN {
  std::vector<std::string> lines;
  double startY = 0, minY = 0;
  int headHits = 0, killed = 0, wallContacts = 0, landings = 0;
};

// Frames of the scenario: walk (pixels a frame, negative to the left), an optional jump of h half
// blocks from the ground.
TRACERUN Trace(int n, int column, int row, int frames, double walk, int jump) {
  cTinyStage stage(kMap, n);
  cChara& c = stage.AddChara(column, row);
  TRACERUN run;
  bool jumped = false;
  int step = 0;
  for (int frame = 0; frame < frames && !run.killed; ++frame) {
    for (int e = 1; e <= n; ++e) {
      stage.world.m_nSubStep = e;
      stage.world.m_vTriggerLog.clear();
      const SUBSTEPRESULT r = RunCharaSubStep(c, [&](cChara& ch) {
        if (walk != 0) {
          ch.m_dWalkSpeed = walk / n;
          ch.m_bDecelX = 0;
        }
        if (jump && !jumped && ch.IsOnBlock()) {
          ch.m_dSpeedY = CalcJumpSpeed(stage.world, static_cast<std::int8_t>(jump), ch.m_nOperation);
          ch.m_bJumping = ch.m_bRiseEnded = 1;
          ch.m_bRiding = 0;
          jumped = true;
          run.startY = run.minY = ch.m_dY;
        }
      });
      run.lines.push_back(TraceLine(++step, c) + (r.bKill ? " kill" : "") + (r.bErase ? " erase" : ""));
      if (jumped) run.minY = std::min(run.minY, c.m_dY);
      run.headHits += c.m_bContactT;
      run.wallContacts += c.m_bContactR + c.m_bContactL;
      run.landings += c.m_bContactB;
      if (r.bKill || r.bErase) {
        run.killed = 1;
        break;
      }
    }
  }
  return run;
}

class StageTraceTest : public ::testing::TestWithParam<int> {};

TEST_P(StageTraceTest, FallAndLand) {
  const int n = GetParam();
  const TRACERUN run = Trace(n, 2, 5, 50, 0, 0);
  EXPECT_EQ(CompareGoldenLines("trace_fall_n" + std::to_string(n) + ".txt", run.lines), "");
  EXPECT_GT(run.landings, 0);
}

TEST_P(StageTraceTest, WalkIntoTheWall) {
  const int n = GetParam();
  const TRACERUN run = Trace(n, 10, 11, 35, 4, 0);
  EXPECT_EQ(CompareGoldenLines("trace_wall_n" + std::to_string(n) + ".txt", run.lines), "");
  EXPECT_GT(run.wallContacts, 0);
  EXPECT_EQ(run.killed, 0);
}

TEST_P(StageTraceTest, JumpReachesItsHeight) {
  const int n = GetParam();
  const TRACERUN run = Trace(n, 2, 11, 40, 0, 2);
  EXPECT_EQ(CompareGoldenLines("trace_jump_n" + std::to_string(n) + ".txt", run.lines), "");
  EXPECT_NEAR(run.startY - run.minY, 2 * 16.0, 1.0);
  EXPECT_EQ(run.headHits, 0);
}

TEST_P(StageTraceTest, HeadHit) {
  const int n = GetParam();
  const TRACERUN run = Trace(n, 6, 11, 30, 0, 4);
  EXPECT_EQ(CompareGoldenLines("trace_headhit_n" + std::to_string(n) + ".txt", run.lines), "");
  EXPECT_GT(run.headHits, 0);
  // The top stops in the first pixel row under the ceiling's cell, keeping its fraction.
  EXPECT_GE(run.minY, (9 + 10) * 32.0 + 32);
  EXPECT_LT(run.minY, (9 + 10) * 32.0 + 33);
}

TEST_P(StageTraceTest, WalkIntoTheGap) {
  const int n = GetParam();
  const TRACERUN run = Trace(n, 11, 11, 60, -3, 0);
  EXPECT_EQ(CompareGoldenLines("trace_gap_n" + std::to_string(n) + ".txt", run.lines), "");
  EXPECT_EQ(run.killed, 1);  // it falls out below the stage
}

INSTANTIATE_TEST_SUITE_P(SubSteps, StageTraceTest, ::testing::Values(1, 10));

}  // namespace
