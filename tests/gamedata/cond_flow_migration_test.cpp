// Conditions, flows, move and shot settings of older data versions, written byte by byte.
#include "flow_fixtures.h"
#include "gamedata/cond.h"
#include "gamedata/ed_move.h"
#include "gamedata/ed_shot.h"
#include "gamedata/flow.h"

namespace {

// A condition's members by their position in the file layout.
int CondField(const cCond& c, int position) {
  // Position 1 is the kind and 23 the distance mode. A position outside 1 to 23 reads as -1, so a
  // mistyped position in a table shows up as a failed comparison.
  switch (position) {
    case 1: return c.m_cKind;
    case 2: return c.m_nValue;
    case 3: return c.m_nRandMin;
    case 4: return c.m_nRandMax;
    case 5: return c.m_cLeftObject;
    case 6: return c.m_cLeftStatus;
    case 7: return c.m_cLeftType;
    case 8: return c.m_cLeftVarKind;
    case 9: return c.m_nVarIndex;
    case 10: return c.m_cLeftFlowVar;
    case 11: return c.m_cRightType;
    case 12: return c.m_cRightObject;
    case 13: return c.m_cRightStatus;
    case 14: return c.m_cRightVarKind;
    case 15: return c.m_nRightVarIndex;
    case 16: return c.m_cRightFlowVar;
    case 17: return c.m_cCompare;
    case 18: return c.m_cCalcMode;
    case 19: return c.m_cLeftCoordMode;
    case 20: return c.m_cRightCoordMode;
    case 21: return c.m_cLeftYAnchor;
    case 22: return c.m_cRightYAnchor;
    case 23: return c.m_cDistMode;
  }
  return -1;
}
// Only the positions the tables need have a name. 3, 4, 8, 14, 15, 20 and 22 have none, which is
// why some rows write 3 and 4 as bare numbers. The values must match the cases in CondField.
enum {
  KIND = 1,
  VALUE = 2,
  LOBJ = 5,
  LSTATUS = 6,
  LTYPE = 7,
  VARINDEX = 9,
  LFLOWVAR = 10,
  RTYPE = 11,
  ROBJ = 12,
  RSTATUS = 13,
  RFLOWVAR = 16,
  COMPARE = 17,
  CALC = 18,
  LCOORD = 19,
  LYANCHOR = 21,
  DIST = 23
};

// One row of the migration table. Members left out of expect are not checked. The keys of before
// and expect are CondField positions. The two old-layout rows number their stored values by the
// old layout instead: in the version 100 row, stored 5, 6 and 7 come out as COMPARE 2, CALC 1 and
// DIST 3.
struct CondCase {
  const char* step;
  int version;
  std::map<int, std::int64_t> stored;
  std::map<int, int> before;  // values the condition held before the load (members the file lacks keep them)
  std::map<int, int> expect;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CondCase. Without it a failing row would be printed as raw bytes instead of its step.
void PrintTo(const CondCase& c, std::ostream* os) { *os << c.step; }

// clang-format off
const CondCase kCondCases[] = {
    {"1 kinds from 5 up by two", 159, {{KIND, 5}, {LOBJ, 3}}, {},
     {{KIND, 7}, {LOBJ, 0}, {LTYPE, 0}, {RTYPE, 1}, {ROBJ, 1}}},
    {"2 state condition on status 2 inverts the comparison", 160, {{KIND, 6}, {LSTATUS, 2}, {COMPARE, 3}}, {},
     {{COMPARE, 2}}},
    {"2 other status keeps it", 160, {{KIND, 6}, {LSTATUS, 1}, {COMPARE, 3}}, {}, {{COMPARE, 3}}},
    {"2 not from 161", 161, {{KIND, 6}, {LSTATUS, 2}, {COMPARE, 3}}, {}, {{COMPARE, 3}}},
    {"3 statuses from 10", 167,
     {{KIND, 4}, {LTYPE, 0}, {LOBJ, 1}, {LSTATUS, 10}, {RTYPE, 2}, {ROBJ, 2}, {RSTATUS, 10}}, {},
     {{LSTATUS, 14}, {ROBJ, 5}, {RSTATUS, 10}, {LFLOWVAR, 1}, {RFLOWVAR, 1}}},
    {"4 statuses from 5", 202, {{KIND, 4}, {LSTATUS, 5}, {RTYPE, 2}, {ROBJ, 1}, {RSTATUS, 4}}, {},
     {{LSTATUS, 8}, {RSTATUS, 4}}},
    {"5 status 2 from 6", 209, {{KIND, 5}, {LOBJ, 1}, {LSTATUS, 6}}, {}, {{LSTATUS, 7}, {LOBJ, 1}}},
    {"5 status 2 of the system", 209, {{KIND, 5}, {LOBJ, 2}, {LSTATUS, 6}}, {}, {{LSTATUS, 6}, {LOBJ, 5}}},
    {"6 distance to the player", 656, {{KIND, 7}, {LOBJ, 3}, {LTYPE, 2}}, {},
     {{LOBJ, 0}, {LTYPE, 0}, {RTYPE, 1}, {ROBJ, 1}}},
    {"7 distance left type", 744, {{KIND, 7}, {LOBJ, 3}, {LTYPE, 2}}, {}, {{LOBJ, 3}, {LTYPE, 0}, {RTYPE, 1}}},
    {"8 distance right operand", 745, {{KIND, 7}, {LTYPE, 2}}, {}, {{LTYPE, 2}, {RTYPE, 1}, {ROBJ, 1}}},
    {"9 targets inserted", 700, {{KIND, 4}, {LTYPE, 1}, {LOBJ, 2}, {ROBJ, 3}}, {},
     {{LOBJ, 5}, {ROBJ, 6}, {LFLOWVAR, 1}, {RFLOWVAR, 1}}},
    {"10 coordinate statuses", 882,
     {{KIND, 4}, {LOBJ, 4}, {LSTATUS, 6}, {RTYPE, 2}, {ROBJ, 5}, {RSTATUS, 7}}, {{LCOORD, 2}},
     {{LSTATUS, 8}, {RSTATUS, 7}, {LCOORD, 0}}},
    {"11 Y anchors", 891, {{KIND, 4}}, {{LYANCHOR, 1}}, {{LYANCHOR, 0}}},
    {"11 not from 892", 892, {{KIND, 4}}, {{LYANCHOR, 1}}, {{LYANCHOR, 1}}},
    {"12 flow variables numbered from 1", 983, {{KIND, 4}, {LTYPE, 2}, {LFLOWVAR, 1}, {RTYPE, 4}}, {},
     {{LFLOWVAR, 2}, {RFLOWVAR, 1}}},
    {"12 with only the right flow variable stored", 971, {{KIND, 4}, {LTYPE, 2}, {RTYPE, 4}, {RFLOWVAR, 2}}, {},
     {{LFLOWVAR, 1}, {RFLOWVAR, 3}}},
    {"13 flow variable 0 becomes 1", 984, {{KIND, 4}, {RFLOWVAR, 2}}, {}, {{LFLOWVAR, 1}, {RFLOWVAR, 2}}},
    {"old layout of 100", 100, {{KIND, 1}, {VALUE, 77}, {3, 0x1234}, {4, 0x5678}, {5, 2}, {6, 1}, {7, 3}}, {},
     {{KIND, 1}, {VALUE, 77}, {VARINDEX, 0}, {COMPARE, 2}, {CALC, 1}, {DIST, 3}}},
    {"old layout of 40 has no calculation mode", 40, {{KIND, 1}, {VALUE, 77}, {5, 2}, {7, 3}}, {},
     {{KIND, 1}, {VALUE, 77}, {COMPARE, 2}, {CALC, 0}, {DIST, 3}}},
};
// clang-format on

class CondMigrationTest : public FlowDataTest, public ::testing::WithParamInterface<CondCase> {};

// Handles just the two members that the before maps use; any other position is silently ignored. A
// row that presets another member needs a line here first.
void SetField(cCond& c, int position, int value) {
  if (position == LCOORD) c.m_cLeftCoordMode = static_cast<std::int8_t>(value);
  if (position == LYANCHOR) c.m_cLeftYAnchor = static_cast<std::int8_t>(value);
}

// The presets go in before the load, so the checks can tell a member the load reset from one it
// left alone. With LYANCHOR preset to 1, version 891 must end at 0 and version 892 must still hold
// 1.
TEST_P(CondMigrationTest, OldConditionLoadsMigrated) {
  const CondCase& c = GetParam();
  cCond cond;
  for (auto [position, value] : c.before) SetField(cond, position, value);
  // An assertion rather than an expectation: after a failed load the member checks below would
  // only add noise.
  ASSERT_EQ(LoadBlock(cond, c.version, CondBlock(c.version, c.stored)), 1);
  for (auto [position, value] : c.expect) EXPECT_EQ(CondField(cond, position), value) << "member " << position;
}

// Builds the test name from the step text, so "11 Y anchors" becomes "11_Y_anchors". GoogleTest
// refuses names with spaces and names that repeat, so two steps must still differ once their
// punctuation has become underscores.
INSTANTIATE_TEST_SUITE_P(EveryStep, CondMigrationTest, ::testing::ValuesIn(kCondCases), [](const auto& info) {
  std::string name = info.param.step;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Kind 9 does not make the load fail: the call still returns 1, the kind is replaced by COND_NONE,
// and exactly one repair is recorded.
TEST_F(FlowDataTest, ConditionOfUnknownKindNeverHoldsAndIsReported) {
  cCond cond;
  ASSERT_EQ(LoadBlock(cond, 996, CondBlock(996, {{KIND, 9}, {VALUE, 5}})), 1);
  EXPECT_EQ(cond.m_cKind, COND_NONE);
  EXPECT_EQ(Repairs().size(), 1u);
}

TEST_F(FlowDataTest, ConditionListsOf764And765HoldNoConditions) {
  cCondList list;
  // A 765 list is its record block alone; the next bytes belong to whatever follows it.
  RawBytes block = CondListBlock(765, 1, 0);
  ASSERT_EQ(LoadBlock(list, 765, block), 1);
  EXPECT_EQ(list.m_bUse, 1);
  EXPECT_TRUE(list.m_vCond.empty());
  // Loads into the same list object again, now one version later, where the condition inside the
  // block must arrive. The pair 765 and 766 pins the version at which conditions start to be read.
  ASSERT_EQ(LoadBlock(list, 766, CondListBlock(766, 1, 1, {CondBlock(766, {{KIND, 2}})})), 1);
  ASSERT_EQ(list.m_vCond.size(), 1u);
  EXPECT_EQ(list.m_vCond[0].m_cKind, COND_STAGEVAR);
}

struct TriggerCase {
  int version, trigger, id;
  int expectTrigger, expectId;
};

// Neighbouring versions pin the limits of each step. Flow ID 2 is cleared at 161 but kept at 162;
// trigger 20 becomes 24 at 899 but stays 20 at 900. The row for 899 with trigger 1 shows that a
// number may also pass through unchanged.
TEST_F(FlowDataTest, OldTriggersAreRenumberedStepByStep) {
  const TriggerCase cases[] = {
      {130, 11, 2, 16, 0}, {161, 3, 2, 5, 0}, {162, 0, 2, 0, 2}, {163, 5, 2, 9, 2},   {761, 18, 0, 25, 0},
      {899, 20, 0, 24, 0}, {899, 1, 0, 1, 0}, {899, 3, 0, 5, 0}, {900, 20, 0, 20, 0},
  };
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.version << " trigger " << c.trigger);
    // A new flow for each row, so that a trigger or ID left by the row before cannot satisfy the
    // check.
    cFlow flow;
    ASSERT_EQ(LoadBlock(flow, c.version, FlowBlock(c.version, {{FLOW_TRIGGER, c.trigger}, {FLOW_ID, c.id}})), 1);
    EXPECT_EQ(flow.m_cTrigger, c.expectTrigger);
    EXPECT_EQ(flow.m_cFlowID, c.expectId);
  }
}

// Every row asks for the same values, and only the version decides which of them arrive: the
// partner switch is 0 at 761 and 1 at 766, and the slot is 0 at 766 and 3 at 767.
TEST_F(FlowDataTest, FlowMembersMissingFromOldFilesKeepTheirDefaults) {
  struct {
    int version;
    int expectPartner, expectSlot;
  } cases[] = {{675, 0, 0}, {761, 0, 0}, {766, 1, 0}, {767, 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    cFlow flow;
    // The bare position 10 is the value that must end up in m_bKeyHold. The one command and the
    // memo come after the members, so a wrong member count for a version would also upset the
    // command check.
    RawBytes block = FlowBlock(c.version, {{FLOW_PARTNER, 1}, {FLOW_SLOT, 3}, {FLOW_KEYFRAMES, 7}, {10, 1}}, {}, {},
                               {CmdBlock(c.version, RawCmd(0, 1))}, "memo");
    ASSERT_EQ(LoadBlock(flow, c.version, block), 1);
    EXPECT_EQ(flow.m_bPartnerToTarget, c.expectPartner);
    EXPECT_EQ(flow.m_cPartnerSlot, c.expectSlot);
    // The members after them are read from the right place.
    EXPECT_EQ(flow.m_cKeyFrames, 7);
    EXPECT_EQ(flow.m_bKeyHold, 1);
    EXPECT_EQ(flow.m_vCmd.size(), 1u);
    EXPECT_EQ(flow.m_strMemo, "");
  }
}

TEST_F(FlowDataTest, MemoIsNeverKept) {
  cFlow flow;
  ASSERT_EQ(LoadBlock(flow, 996, FlowBlock(996, {}, {}, {}, {}, "a note")), 1);
  EXPECT_EQ(flow.m_strMemo, "");
  flow.m_strMemo = "typed later";
  cFlow reloaded;
  // SavedBytes runs twice, once for the pointer and once for the length, so both calls must see
  // the same unchanged flow. Even if it returns a temporary, that lives until the whole statement
  // ends, which is long enough for Put.
  ASSERT_EQ(LoadBlock(reloaded, 996, RawBytes().Put(SavedBytes(flow).data(), SavedBytes(flow).size())), 1);
  EXPECT_EQ(reloaded.m_strMemo, "");
}

// As with an unknown condition kind, the load succeeds: trigger 27 turns into TRIGGER_NONE and one
// repair is recorded.
TEST_F(FlowDataTest, FlowOfUnknownTriggerIsStartedOnlyByTheFlowOperation) {
  cFlow flow;
  ASSERT_EQ(LoadBlock(flow, 996, FlowBlock(996, {{FLOW_TRIGGER, 27}})), 1);
  EXPECT_EQ(flow.m_cTrigger, TRIGGER_NONE);
  EXPECT_EQ(Repairs().size(), 1u);
}

// The animation mode shows the limit between 829 and 830: a stored 1 becomes 2 at 829 and stays 1
// at 830, while a stored 2 at 829 is left as it is.
TEST_F(FlowDataTest, OldMoveSettingsAreMigrated) {
  struct {
    int version;
    std::map<int, std::int64_t> stored;
    int mirror, distUnit, keepFacing, animMode;
  } cases[] = {
      {157, {}, 0, 0, 0, 0},  // no mirror switch yet, though a new part has 1
      {158, {{MOVE_MIRRORANGLE, 1}}, 1, 0, 0, 0},
      {161, {{MOVE_MIRRORANGLE, 1}, {MOVE_DISTUNIT, 1}}, 1, 1, 0, 0},
      {829, {{MOVE_KEEPFACING, 1}, {MOVE_ANIMMODE, 1}, {MOVE_DISTUNIT, 1}}, 0, 1, 1, 2},
      {829, {{MOVE_ANIMMODE, 2}}, 0, 0, 0, 2},
      {830, {{MOVE_ANIMMODE, 1}}, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    cEdMove move;
    // These three start at 1 so that an expected 0 proves the load wrote the member. At 158, for
    // example, the distance unit must drop from 1 to 0.
    move.m_cDistUnit = 1;
    move.m_bKeepFacing = 1;
    move.m_cAnimMode = 1;
    ASSERT_EQ(LoadBlock(move, c.version, MoveBlock(c.version, c.stored)), 1);
    EXPECT_EQ(move.m_bMirrorAngle, c.mirror);
    EXPECT_EQ(move.m_cDistUnit, c.distUnit);
    EXPECT_EQ(move.m_bKeepFacing, c.keepFacing);
    EXPECT_EQ(move.m_cAnimMode, c.animMode);
  }
}

// The column names differ from the members they check: opt12 is compared with m_bProtectCharas,
// homing with m_bFollowScroll, opt9 with m_bPierceBlockChara and opt2 with m_cAimRef.
TEST_F(FlowDataTest, OldShotSettingsAreMigrated) {
  struct {
    int version;
    std::map<int, std::int64_t> stored;
    int mirror, opt12, homing, accel, opt9, opt2;
  } cases[] = {
      {157, {{SHOT_OPT11, 7}}, 0, 7, 0, 0, 0, 0},
      {196, {{SHOT_MIRRORANGLE, 1}, {SHOT_OPT11, 7}}, 1, 7, 0, 0, 0, 0},
      {211, {{SHOT_PATH, 5}, {SHOT_HOMING, 0}}, 0, 0, 1, 0, 0, 0},
      {211, {{SHOT_PATH, 8}, {SHOT_HOMING, 1}}, 0, 0, 0, 0, 0, 0},
      {212, {{SHOT_PATH, 5}, {SHOT_HOMING, 0}}, 0, 0, 0, 0, 0, 0},
      {635, {{SHOT_ACCEL, 1}, {SHOT_OPT8, 4}, {SHOT_HOMING, 1}}, 0, 0, 1, 1, 4, 0},
      {670, {{SHOT_OPT8, 4}, {SHOT_OPT9, 5}}, 0, 0, 0, 0, 5, 0},
      {671, {{SHOT_OPT2, 3}}, 0, 0, 0, 0, 0, 3},
  };
  // Up to 211 the homing result follows the path, not the stored switch: path 5 gives 1 although 0
  // is stored, and path 8 gives 0 although 1 is stored. At 212 path 5 no longer has that effect.
  // Likewise SHOT_OPT8 supplies opt9 at 635, but at 670 SHOT_OPT9 does, giving 5 and not 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    cEdShot shot;
    // Non-zero starting values again: the aim reference must fall from 6 to 0 in the rows before
    // 671 and take the stored 3 at 671.
    shot.m_bAccel = 1;
    shot.m_cAimRef = 6;
    ASSERT_EQ(LoadBlock(shot, c.version, ShotBlock(c.version, c.stored)), 1);
    EXPECT_EQ(shot.m_bMirrorAngle, c.mirror);
    EXPECT_EQ(shot.m_bProtectCharas, c.opt12);
    EXPECT_EQ(shot.m_bFollowScroll, c.homing);
    EXPECT_EQ(shot.m_bAccel, c.accel);
    EXPECT_EQ(shot.m_bPierceBlockChara, c.opt9);
    EXPECT_EQ(shot.m_cAimRef, c.opt2);
  }
}

TEST_F(FlowDataTest, ShotIsSavedWithAtLeastSize1AndAKnownEffect) {
  // With 4 set for the effect list, effect number 4 is already out of range and comes back as 0.
  // The size of -3 comes back as 1.
  refs.lists[DbList::Effect] = 4;
  cEdShot shot;
  shot.m_cSize = -3;
  shot.m_sEffect = 4;
  cEdShot reloaded;
  ASSERT_EQ(LoadBlock(reloaded, 996, RawBytes().Put(SavedBytes(shot).data(), SavedBytes(shot).size())), 1);
  EXPECT_EQ(reloaded.m_cSize, 1);
  EXPECT_EQ(reloaded.m_sEffect, 0);
}

// For direction 9 with right 1, replay 0 and replay 780 agree: 3 without strict and 0 with it.
// Replays 777 and 778 give the reverse, 0 without strict and 3 with it, so old replays keep their
// own table. Strict does not change direction 7, which gives 10 both ways.
TEST(KeyDirToMoveDirTest, InputDirectionsGiveDirectionCodes) {
  struct {
    int dir, strict, right, replay, expect;
  } cases[] = {
      {9, 0, 1, 0, 3},   {9, 1, 1, 0, 0},   {9, 1, 0, 0, 0},   {7, 0, 0, 0, 10},  {7, 1, 1, 0, 10},
      {0, 0, 0, 0, 2},   {0, 1, 1, 0, 3},   {1, 0, 1, 0, 2},   {8, 0, 0, 0, 11},  {3, 0, 0, 0, 6},
      {9, 0, 1, 777, 0}, {9, 1, 1, 778, 3}, {9, 1, 0, 779, 2}, {9, 0, 1, 780, 3}, {9, 1, 1, 780, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyDirToMoveDir(c.dir, c.strict, c.right, c.replay), c.expect)
        << c.dir << " " << c.strict << " " << c.right << " replay " << c.replay;
}

}  // namespace
