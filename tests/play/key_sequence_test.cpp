// The key gate of flows against a synthetic input history: sequences with their tolerance, the
// one-frame-late rule, mirroring by facing, combine modes and frame limits, cursor moves, and the
// edge and hold modes of starting.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "gamedata/game_records.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

namespace {

// Feeds scripted key presses, frame by frame, to a character's flow and checks when its key
// conditions accept them. Sequence builds a character whose one flow has the given conditions and
// returns its run; Matches then asks that character whether the history up to now satisfies them.
// The tests of starting step the character instead and read which flows started. The numbers here
// pick key lists in a condition, unlike the key masks given to input.Hold.
enum : int {
  KEY_NONE_LIST = 0,
  KEY_LEFT_LIST = 1,
  KEY_RIGHT_LIST = 2,
  KEY_DOWN_LIST = 4,
  KEY_DOWN_RIGHT_LIST = 8,
  BUTTON1_LIST = 11
};
constexpr std::uint16_t kButton1 = 1;

class KeySequenceTest : public FlowTest {
 protected:
  // A character whose one flow has these key conditions (in time order).
  cFlowRun& Sequence(std::vector<cKeyCond> keys, int tolerance = 3, int holdMode = 0, int trigger = TRIGGER_NONE) {
    // Each call points chara at a new character, so Matches must get the run made last. The
    // tolerance stored here is separate from the one Matches passes on.
    cFlow f = MakeFlow(trigger, {MakeCmd(1, 0)});
    f.m_vKeyCond = std::move(keys);
    f.m_cKeyFrames = static_cast<std::int8_t>(tolerance);
    f.m_bKeyHold = static_cast<std::int8_t>(holdMode);
    chara = &AddFlowChara({f});
    return chara->m_vFlowRun.At(0);
  }
  bool Matches(cFlowRun& run, int tolerance) { return chara->EvalKeySequence(run, tolerance); }
  cChara* chara = nullptr;
};

TEST_F(KeySequenceTest, ALaterStepWithinTheToleranceMatches) {
  // Down for 3 frames, nothing for 2, then down+right.
  input.Hold(KEY_DOWN, 0, 3).Hold(0, 0, 2).Hold(KEY_DOWN | KEY_RIGHT, 0, 1);
  // Down fills frames 0 to 2 and down+right comes in frame 5, so two empty frames lie between them
  // and 2 is the smallest tolerance that works.
  cFlowRun& run = Sequence({MakeKeyCond({{KEY_DOWN_LIST, 1}}), MakeKeyCond({{KEY_DOWN_RIGHT_LIST, 1}})});
  EXPECT_TRUE(Matches(run, 3));
  EXPECT_TRUE(Matches(run, 2));
  EXPECT_FALSE(Matches(run, 1));
  EXPECT_FALSE(Matches(run, 0));
  // Straight after each other needs no tolerance.
  cInputScript direct;
  direct.Hold(KEY_DOWN, 0, 3).Hold(KEY_DOWN | KEY_RIGHT, 0, 1);
  StageWorld().m_vPlayer.front().m_lpInput = &direct.state;
  EXPECT_TRUE(Matches(run, 0));
  // The last step must hold now.
  direct.Hold(0, 0, 1);
  EXPECT_FALSE(Matches(run, 3));
}

TEST_F(KeySequenceTest, AStepOneFrameLateCountsOnlyUnderTheLenientRuleOrWhenTheNextStepDoesNotMatchThere) {
  // Button 1 and right pressed in the same frame: "button 1, then right" finds button 1 only one
  // frame late, where right matches too.
  input.Hold(0, 0, 3).Hold(KEY_RIGHT, kButton1, 2);
  cFlowRun& run = Sequence({MakeKeyCond({{BUTTON1_LIST, 1}}), MakeKeyCond({{KEY_RIGHT_LIST, 1}})});
  // Right starts in frame 3, and button 1 is still up in frame 2. One frame later it is down, but
  // so is right, and the strict rule refuses that match.
  EXPECT_FALSE(Matches(run, 3));
  GameRecords().recSystem.m_bRule669 = 1;
  EXPECT_TRUE(Matches(run, 3));
  EXPECT_FALSE(Matches(run, 0));  // no tolerance: no late search either
  GameRecords().recSystem.m_bRule669 = 0;
  // Right held for at least 2 frames does not match at the late cursor: accepted.
  cFlowRun& longer = Sequence({MakeKeyCond({{BUTTON1_LIST, 1}}), MakeKeyCond({{KEY_RIGHT_LIST, 1}}, 0, 0, 2, 9)});
  EXPECT_TRUE(Matches(longer, 3));
}

TEST_F(KeySequenceTest, ARelativeConditionReadsLeftForRightWhileFacingLeft) {
  cKeyCond right = MakeKeyCond({{KEY_RIGHT_LIST, 1}});
  right.m_bRelativeDir = 1;
  cFlowRun& run = Sequence({right});
  struct CASE {
    std::uint16_t dir;
    int facing;
    bool match;
  };
  // Facing 0 is left and mirrors the condition; facing 1 reads it as written. Left+up fails
  // because a diagonal has its own list and does not count as its horizontal part.
  for (const CASE& c : {CASE{KEY_LEFT, 0, true}, CASE{KEY_RIGHT, 0, false}, CASE{KEY_RIGHT, 1, true},
                        CASE{KEY_LEFT, 1, false}, CASE{KEY_LEFT | KEY_UP, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.dir << " facing " << c.facing);
    input.Hold(c.dir, 0, 1);
    chara->m_nDir = c.facing;
    EXPECT_EQ(Matches(run, 3), c.match);
  }
  // Up-left reads as up-right.
  cKeyCond upRight = MakeKeyCond({{7, 1}});
  upRight.m_bRelativeDir = 1;
  cFlowRun& diagonal = Sequence({upRight});
  chara->m_nDir = 0;
  input.Hold(KEY_LEFT | KEY_UP, 0, 1);
  EXPECT_TRUE(Matches(diagonal, 3));
}

TEST_F(KeySequenceTest, CombineModesAndFrameLimits) {
  input.Hold(0, 0, 2).Hold(KEY_RIGHT, kButton1, 4);
  struct CASE {
    const char* name;
    cKeyCond cond;
    bool match;
  };
  // The number after the keys is the combine mode: 0 wants all, 1 one or more, 2 exactly one. In a
  // key pair 1 means held and 2 released. Right has been held for 4 frames, inside 3 to 5 but
  // short of 5 to 9.
  const CASE cases[] = {
      {"all of right and button 1", MakeKeyCond({{KEY_RIGHT_LIST, 1}, {BUTTON1_LIST, 1}}, 0), true},
      {"all of right and left", MakeKeyCond({{KEY_RIGHT_LIST, 1}, {KEY_LEFT_LIST, 1}}, 0), false},
      {"one or more of right and left", MakeKeyCond({{KEY_RIGHT_LIST, 1}, {KEY_LEFT_LIST, 1}}, 1), true},
      {"exactly one of right and button 1", MakeKeyCond({{KEY_RIGHT_LIST, 1}, {BUTTON1_LIST, 1}}, 2), false},
      {"exactly one of right and left", MakeKeyCond({{KEY_RIGHT_LIST, 1}, {KEY_LEFT_LIST, 1}}, 2), true},
      {"left released", MakeKeyCond({{KEY_LEFT_LIST, 2}}), true},
      {"right released", MakeKeyCond({{KEY_RIGHT_LIST, 2}}), false},
      {"held 3 to 5 frames", MakeKeyCond({{KEY_RIGHT_LIST, 1}}, 0, 0, 3, 5), true},
      {"held 5 to 9 frames", MakeKeyCond({{KEY_RIGHT_LIST, 1}}, 0, 0, 5, 9), false},
      {"no key at all", MakeKeyCond({}), true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    cFlowRun& run = Sequence({c.cond});
    EXPECT_EQ(Matches(run, 0), c.match);
  }
}

TEST_F(KeySequenceTest, KeysHeldNowIgnoreFramesAndFacing) {
  input.Hold(KEY_LEFT, kButton1, 40);
  cKeyCond right = MakeKeyCond({{KEY_RIGHT_LIST, 1}}, 0, 0, 1, 2);
  right.m_bRelativeDir = 1;
  // The check gets no character, so it has no facing to mirror by, and the held left does not
  // stand in for right.
  EXPECT_FALSE(cCharaBase::KeyCondHoldsNow(right, input.state));
  EXPECT_TRUE(cCharaBase::KeyCondHoldsNow(MakeKeyCond({{KEY_LEFT_LIST, 1}}, 0, 0, 1, 2), input.state));
  EXPECT_TRUE(cCharaBase::KeyCondHoldsNow(MakeKeyCond({{KEY_RIGHT_LIST, 1}, {BUTTON1_LIST, 1}}, 1), input.state));
  EXPECT_FALSE(cCharaBase::KeyCondHoldsNow(MakeKeyCond({{KEY_LEFT_LIST, 1}, {BUTTON1_LIST, 1}}, 2), input.state));
  EXPECT_TRUE(cCharaBase::KeyCondHoldsNow(MakeKeyCond({{KEY_RIGHT_LIST, 2}}, 7), input.state));
}

TEST_F(KeySequenceTest, TheCursorComesBackWhereItWasAndTheHeldDirectionIsFound) {
  input.Hold(KEY_DOWN, 0, 3).Hold(0, kButton1, 1).Hold(KEY_LEFT | KEY_RIGHT, 0, 5).Hold(KEY_DOWN | KEY_RIGHT, 0, 2);
  const KEYCURSOR now = KeyCursorNow(input.state);
  for (int d = 0; d <= 11; ++d) {  // the whole history
    // A fresh copy each round keeps an error at one distance out of the next. The script is 3 + 1
    // + 5 + 2 = 11 frames long.
    KEYCURSOR c = now;
    MoveKeyCursor(c, input.state, -d);
    MoveKeyCursor(c, input.state, d);
    for (int j = 0; j < kDirEdgeLists + kButtonEdgeLists; ++j) {
      EXPECT_EQ(c.nIndex[j], now.nIndex[j]) << d << " list " << j;
      EXPECT_EQ(c.nCount[j], now.nCount[j]) << d << " list " << j;
    }
  }
  EXPECT_EQ(GetFirstEdgeList(input.state), KEY_DOWN_RIGHT_LIST);
  input.Hold(KEY_LEFT | KEY_RIGHT, 0, 1);
  EXPECT_EQ(GetFirstEdgeList(input.state), 9);
  input.Hold(0, 0, 1);
  EXPECT_EQ(GetFirstEdgeList(input.state), 0);
}

TEST_F(KeySequenceTest, EdgeModeStartsOncePerPressHoldModeWheneverIdle) {
  struct CASE {
    int holdMode;
    const char* starts;  // per frame: 1 when the flow started
  };
  // Button 1 held in frames 0-3, released in 4, held again in 5-6.
  const std::vector<std::uint16_t> frames = {1, 1, 1, 1, 0, 1, 1};
  // The history carries over between the cases, and the first ends with button 1 held. Hold mode
  // can take that as the second case; edge mode relies on a new press in frame 0.
  for (const CASE& c : {CASE{0, "1000010"}, CASE{1, "1111011"}}) {
    SCOPED_TRACE(c.holdMode ? "hold mode" : "edge mode");
    cRecordingExecutors rec;
    cFlowRun& run = Sequence({MakeKeyCond({{BUTTON1_LIST, 1}})}, 3, c.holdMode, TRIGGER_ALWAYS);
    // Hold mode expects starts in four frames running, so the flow must be idle again by the next
    // frame.
    run.m_vCmdRun[0].m_nTime = 1;
    std::string starts;
    for (std::uint16_t buttons : frames) {
      input.Hold(0, buttons, 1);
      chara->ResetFlowTriggers();
      const std::size_t before = rec.vRuns.size();
      SubStep(*chara);
      starts += rec.vRuns.size() > before ? '1' : '0';
    }
    EXPECT_EQ(starts, c.starts);
  }
}

TEST_F(KeySequenceTest, HeldKeysOfAnEdgeFlowKeepLowerFlowsOfItsIDFromStarting) {
  cFlow keyed = MakeFlow(TRIGGER_ALWAYS, {MakeCmd(1, 0)});
  // The keyed flow stands first and shares its ID with the plain one. In the second frame it has
  // no new press to start on, yet its held key still blocks the other.
  keyed.m_cFlowID = 2;
  keyed.m_vKeyCond = {MakeKeyCond({{BUTTON1_LIST, 1}})};
  cFlow plain = MakeFlow(TRIGGER_ALWAYS, {MakeCmd(1, 0)});
  plain.m_cFlowID = 2;
  cChara& c = AddFlowChara({keyed, plain});
  c.m_vFlowRun[0].m_vCmdRun[0].m_nTime = 1;
  c.m_vFlowRun[1].m_vCmdRun[0].m_nTime = 1;
  std::string started;
  for (std::uint16_t buttons : {1, 1, 0}) {
    input.Hold(0, buttons, 1);
    c.ResetFlowTriggers();
    SubStep(c);
    started += static_cast<char>('0' + c.m_vFlowRun[0].m_bStarted);
    started += static_cast<char>('0' + c.m_vFlowRun[1].m_bStarted);
    started += ' ';
  }
  // Pressed: the keyed flow; still held: neither; released: the plain one.
  EXPECT_EQ(started, "10 00 01 ");
}

}  // namespace
