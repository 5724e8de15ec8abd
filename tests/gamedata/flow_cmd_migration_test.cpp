// Commands of every older layout that the migration table names, written byte by byte and loaded.
#include "flow_fixtures.h"
#include "gamedata/cmd_kind_tables.h"
#include "gamedata/flow_cmd.h"

namespace {

// n parameters, zero but for the ones given.
std::vector<std::int32_t> PV(int n, std::map<int, std::int32_t> values) {
  // The vector is value-initialised, so each slot starts at 0. The keys are used as indexes
  // without a bounds check, so each must be below n: with n of 25 they may run from 0 to 24.
  std::vector<std::int32_t> v(static_cast<std::size_t>(n));
  for (auto [i, value] : values) v[static_cast<std::size_t>(i)] = value;
  return v;
}

// One command as an old file stores it and what it must become. The version, set, kind and params
// go into the written bytes; expectKind and expect are compared after loading, and expectKind also
// picks the parts that WithParts adds. For "166 i20", item kind 20 with {4} is written at version
// 165 and must load as kind 21 with 4 and 1 as its first two parameters.
struct MigrationCase {
  const char* row;  // threshold, set and kind of the row the case is about
  int version;
  int set;
  int kind;
  // The length matters as well as the values, since it may differ from the count the kind has
  // after loading: "820 c23" writes eight parameters, of which the first five keep their values.
  std::vector<std::int32_t> params;
  int expectKind;
  std::map<int, std::int32_t> expect;  // parameters that end non-zero; all others end 0
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of MigrationCase. A failure then names the row instead of dumping the bytes of the struct.
void PrintTo(const MigrationCase& c, std::ostream* os) { *os << c.row; }

// Each case is loaded from a file just older than its row, so the rows after it run too.
const MigrationCase kCases[] = {
    {"145 c17", 144, 0, 17, {2, 7, 7, 7, 7}, 17, {{0, 3}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {10, 1}}},
    {"166 i20", 165, 1, 20, {4}, 21, {{0, 4}, {1, 1}}},
    {"168 c22",
     167,
     0,
     22,
     PV(25, {{3, 1}, {4, 10}, {6, 2}, {12, 1}, {13, 12}}),
     22,
     {{3, 1}, {4, 14}, {5, 14}, {7, 2}, {13, 1}, {14, 16}, {15, 1}, {22, 2}}},
    {"189 i6", 188, 1, 6, {1, 2, 3, 4}, 6, {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {12, 1}}},
    {"194 c31",
     193,
     0,
     31,
     {9, 8, 7, 6, 5, 4, 3},
     32,
     {{0, 9}, {1, 8}, {2, 7}, {3, 6}, {4, 5}, {5, 4}, {6, 1}, {7, 3}}},
    {"195 i15", 194, 1, 15, {4, 6}, 16, {{0, 4}, {2, 6}}},
    {"203 c14", 202, 0, 14, {3}, 14, {}},
    {"203 c16", 202, 0, 16, {1, 2, 3, 4, 5, 6, 7}, 16, {{0, 1}, {1, 2}, {2, 3}}},
    {"203 i7",
     202,
     1,
     7,
     PV(25, {{3, 1}, {4, 5}, {6, 2}, {12, 2}, {13, 7}}),
     7,
     {{3, 1}, {4, 8}, {5, 8}, {7, 2}, {13, 5}, {14, 7}, {15, 1}, {22, 2}}},
    {"210 c23", 209, 0, 23, {1, 6, 0, 0, 0, 0}, 23, {{0, 1}, {1, 7}}},
    {"219 c25", 218, 0, 25, {3, 40, 5}, 26, {{0, 3}, {1, 41}, {2, 5}}},
    {"219 c25 at most 119", 218, 0, 25, {3, 119, 5}, 26, {{0, 3}, {1, 119}, {2, 5}}},
    {"545 c19", 544, 0, 19, {7}, 19, {{0, 7}, {10, 1}, {14, 1}, {16, 1}}},
    {"545 i16",
     544,
     1,
     16,
     PV(16, {{0, 2}, {1, 4}, {11, 9}, {12, 9}, {13, 9}, {14, 9}, {15, 9}}),
     17,
     {{0, 2}, {1, 5}, {15, 9}}},
    {"546 c19", 545, 0, 19, PV(21, {{0, 3}, {10, 1}}), 19, {{0, 3}, {14, 1}, {16, 1}}},
    {"547 c19",
     546,
     0,
     19,
     PV(21, {{0, 7}, {10, 5}, {11, 9}, {12, 9}, {13, 9}, {14, 9}, {15, 9}, {16, 9}}),
     19,
     {{0, 7}, {10, 5}, {14, 1}, {16, 1}}},
    {"547 c31", 546, 0, 31, PV(16, {{11, 9}, {12, 9}, {13, 9}, {14, 9}}), 32, {{11, 9}}},
    {"556 c19", 555, 0, 19, PV(21, {{14, 9}, {17, 4}}), 19, {{14, 9}, {16, 1}}},
    {"722 c17", 721, 0, 17, PV(11, {{0, 2}}), 17, {{0, 3}, {10, 1}}},
    {"722 c17 p0 of 1", 721, 0, 17, PV(11, {{0, 1}}), 17, {{0, 1}, {10, 1}}},
    {"723 c19", 722, 0, 19, PV(21, {{17, 4}, {18, 6}, {19, 3}, {20, 3}}), 19, {{18, 6}}},
    {"723 i16", 722, 1, 16, PV(16, {{12, 9}, {14, 9}}), 17, {{12, 9}}},
    {"726 c37", 725, 0, 37, {}, 38, {{0, 11}}},
    {"727 c37", 726, 0, 37, {11, 2, 0, 0, 0}, 38, {{0, 11}, {1, 5}}},
    {"734 c24 renumbered", 733, 0, 24, {0, 1}, 25, {{1, 1}}},
    {"734 i22 arrange target", 733, 1, 22, {30, 0, 0, 0, 0}, 23, {{0, 31}}},
    {"747 c21", 746, 0, 21, PV(17, {{0, 7}, {10, 5}, {11, 5}, {14, 5}, {15, 5}}), 21, {{1, 7}, {12, 1}}},
    {"760 c16", 759, 0, 16, {1, 2, 3, 4, 5}, 16, {{0, 1}, {1, 2}, {2, 3}}},
    {"764 c16", 763, 0, 16, {1, 2, 3, 4, 5}, 16, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
    {"767 c9", 766, 0, 9, {4}, 9, {{0, 10}}},
    {"767 c9 p0 of 3", 766, 0, 9, {3}, 9, {{0, 3}}},
    {"767 c21", 766, 0, 21, PV(17, {{0, 3}, {16, 9}}), 21, {{1, 3}}},
    {"767 i7",
     766,
     1,
     7,
     PV(25, {{3, 2}, {4, 1}, {6, 2}, {12, 3}, {13, 1}}),
     7,
     {{3, 5}, {4, 1}, {5, 1}, {7, 2}, {13, 6}, {14, 1}, {15, 1}, {22, 2}}},
    {"767 c23", 766, 0, 23, {2, 0, 0, 0, 0, 0}, 23, {{0, 5}}},
    {"820 c23", 819, 0, 23, {1, 2, 3, 4, 5, 6, 7, 8}, 23, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
    {"879 c28", 878, 0, 28, {3, 9}, 28, {{0, 3}}},
    {"882 c22",
     881,
     0,
     22,
     PV(25, {{3, 1}, {4, 6}, {6, 2}, {12, 5}, {13, 9}, {18, 7}, {19, 7}}),
     22,
     {{3, 1}, {4, 8}, {5, 8}, {7, 2}, {13, 5}, {14, 9}, {15, 1}, {22, 2}}},
    {"891 c19", 890, 0, 19, PV(21, {{0, 8}}), 19, {{0, 9}}},
    {"891 c29", 890, 0, 29, {1, 4}, 29, {{0, 1}, {1, 5}, {6, 1}}},
    {"891 i17", 890, 1, 17, {1, 4}, 17, {{0, 1}, {1, 5}}},
    {"892 c22", 891, 0, 22, PV(25, {{20, 7}, {21, 7}}), 22, {{5, 1}, {15, 1}, {22, 2}}},
    {"898 c38", 897, 0, 38, {32, 0, 0, 0, 0}, 38, {{0, 32}, {1, 1}}},
    {"898 c38 negative p1", 897, 0, 38, {32, -1, 0, 0, 0}, 38, {{0, 32}, {1, -1}}},
    {"899 c38 p0 11", 898, 0, 38, {11, 14, 0, 0, 0}, 38, {{0, 11}, {1, 15}}},
    {"899 i23 p0 13", 898, 1, 23, {13, 0, 0, 0, 0}, 23, {{0, 13}, {1, 1}}},
    {"899 c38 p0 22", 898, 0, 38, {22, 0, 0, 0, 0}, 38, {{0, 22}, {1, 2}}},
    {"899 c38 p0 22 negative p1", 898, 0, 38, {22, -1, 0, 0, 0}, 38, {{0, 22}, {1, -1}}},
    {"915 c17", 914, 0, 17, {1, 2, 3}, 17, {{0, 1}, {1, 2}, {2, 3}, {10, 1}}},
    {"944 c17", 943, 0, 17, PV(11, {{10, 5}}), 17, {{10, 1}}},
    {"965 c29",
     964,
     0,
     29,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     29,
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {7, 7}, {8, 8}, {9, 9}}},
    {"969 c19", 968, 0, 19, PV(21, {{18, 3}, {19, 5}, {20, 6}}), 19, {{18, 3}}},
    {"969 c22", 968, 0, 22, PV(25, {{14, 9}, {15, 8}}), 22, {{5, 1}, {15, 1}, {16, 9}, {17, 8}}},
    {"971 c16", 970, 0, 16, {1, 2, 3, 4, 5}, 16, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
    {"971 c19", 970, 0, 19, PV(21, {{19, 5}, {20, 6}}), 19, {{19, 5}}},
    {"971 i5", 970, 1, 5, {7}, 5, {}},
    {"971 c21", 970, 0, 21, PV(17, {{15, 4}, {16, 5}}), 21, {{15, 4}}},
    {"971 c22", 970, 0, 22, PV(25, {{4, 3}, {22, 4}, {23, 5}}), 22, {{4, 3}, {5, 3}, {15, 1}, {23, 4}}},
    {"971 c23", 970, 0, 23, {1, 2, 3, 4, 5, 6}, 23, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
    {"971 i9", 970, 1, 9, {1, 2, 3, 4}, 9, {{0, 1}, {1, 2}, {2, 3}}},
    {"972 i1", 971, 1, 1, {1, 2, 3, 4, 5}, 1, {{0, 1}, {1, 2}}},
    {"973 c22", 972, 0, 22, PV(25, {{4, 6}, {5, 7}, {6, 8}}), 22, {{4, 6}, {5, 6}, {6, 7}, {7, 8}, {15, 1}}},
    {"983 c13", 982, 0, 13, {5}, 13, {}},
    {"984 c22", 983, 0, 22, PV(25, {{0, 2}, {5, 1}, {7, 4}, {15, 1}}), 22, {{0, 2}, {5, 2}, {7, 4}, {15, 2}}},
    {"985 c22", 984, 0, 22, PV(25, {}), 22, {{5, 1}, {15, 1}}},
    {"985 c22 set values kept", 984, 0, 22, PV(25, {{5, 3}, {15, 4}}), 22, {{5, 3}, {15, 4}}},
};

// The parts a command of that (final) kind carries in every file the editor writes.
RawCmd WithParts(int version, int set, int finalKind, RawCmd c) {
  // A part left out here would be filled in by the loader with a default one and reported as a
  // repair, and OldCommandLoadsMigrated would then fail on its check that nothing was repaired. A
  // new case whose final kind uses a part therefore has to be covered by these conditions.
  const bool chara = set == 0;
  // Item kind 5 is character kind 20 less the offset of 15 between the sets, so both carry a move
  // block.
  if ((chara && ((finalKind >= 2 && finalKind <= 7) || finalKind == 20)) || (!chara && finalKind == 5))
    c.move = MoveBlock(version);
  if (chara && finalKind >= 11 && finalKind <= 15) c.shot = ShotBlock(version);
  // A command older than 764 has no condition list flag in its layout, so for those versions the
  // list is left out and the loader creates it.
  if (chara && finalKind == 16 && version >= 764) c.condList = CondListBlock(version, 0, 0);
  return c;
}

// Each entry of kCases runs as a test of its own on a fresh fixture object, so one failing row
// does not keep the others from running.
class FlowCmdMigrationTest : public FlowDataTest, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(FlowCmdMigrationTest, OldCommandLoadsMigrated) {
  const MigrationCase& c = GetParam();
  // The command keeps its stored kind while its parts are chosen by the expected one. For "194
  // c31", kind 31 is written but WithParts is asked about kind 32.
  RawCmd raw = WithParts(c.version, c.set, c.expectKind, RawCmd(c.set, c.kind, c.params));
  cFlowCmd cmd;
  // A failed load ends the test here, because the comparisons below only make sense for a command
  // that was read completely.
  ASSERT_EQ(LoadBlock(cmd, c.version, CmdBlock(c.version, raw)), 1);

  EXPECT_EQ(cmd.m_cKind, c.expectKind);
  // The expected list has the full parameter count of the loaded kind, so the comparison checks
  // its length as well as its values. For "983 c13" the stored {5} must come back as the single
  // parameter 0, because the case names no non-zero one.
  std::vector<std::int32_t> expect(static_cast<std::size_t>(FindCmdKind(cmd.m_cCmdSet, cmd.m_cKind)->nParamCount));
  // Using at() makes a case that names a parameter beyond the count of its kind throw instead of
  // writing outside the vector.
  for (auto [i, value] : c.expect) expect.at(static_cast<std::size_t>(i)) = value;
  EXPECT_EQ(cmd.m_vParam, expect);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Repairs().empty()) << Repairs().front();
}

// The generated names must be unique within the suite, which is why several cases about one row
// add words to it, such as "767 c9" and "767 c9 p0 of 3".
INSTANTIATE_TEST_SUITE_P(EveryRow, FlowCmdMigrationTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.row;
  // Spaces are not allowed in a test name, so "219 c25 at most 119" becomes "219_c25_at_most_119".
  // The cast to unsigned char is needed because isalnum is undefined for negative char values.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Rows that change a command's parts.
class FlowCmdPartMigrationTest : public FlowDataTest {
 protected:
  // Returns the command, so the check has to be an EXPECT: the ASSERT macros return without a
  // value and do not compile here. After a failed load the test is marked as failed but goes on
  // with whatever the command holds.
  cFlowCmd Load(int version, RawCmd raw) {
    cFlowCmd cmd;
    EXPECT_EQ(LoadBlock(cmd, version, CmdBlock(version, raw)), 1);
    return cmd;
  }
};

// The graphic goes up by one and stops at 119: 5 becomes 6, while 119 stays 119. Version 220 is
// the first that keeps the stored 5, so the two versions pin the threshold from both sides.
TEST_F(FlowCmdPartMigrationTest, ShotGraphicMovesUpToAtMost119Before220) {
  cFlowCmd cmd = Load(219, RawCmd(0, 11).Shot(ShotBlock(219, {{SHOT_GRAPHIC, 5}})));
  EXPECT_EQ(cmd.m_spShot->m_nGraphic, 6);
  cmd = Load(219, RawCmd(0, 11).Shot(ShotBlock(219, {{SHOT_GRAPHIC, 119}})));
  EXPECT_EQ(cmd.m_spShot->m_nGraphic, 119);
  cmd = Load(220, RawCmd(0, 11).Shot(ShotBlock(220, {{SHOT_GRAPHIC, 5}})));
  EXPECT_EQ(cmd.m_spShot->m_nGraphic, 5);
}

// Version 513 is the last one the row applies to. The stored angle of 45 and step of 3 must both
// be dropped, and the mirror flag must read 1 although the test stores no value for it.
TEST_F(FlowCmdPartMigrationTest, ChargeMoveLosesItsAngleBefore514) {
  cFlowCmd cmd = Load(513, RawCmd(0, 5).Move(MoveBlock(513, {{MOVE_ANGLE, 45}, {MOVE_ANGLESTEP, 3}})));
  EXPECT_EQ(cmd.m_spMove->m_nAngle, 0);
  EXPECT_EQ(cmd.m_spMove->m_nAngleStep, 0);
  EXPECT_EQ(cmd.m_spMove->m_bMirrorAngle, 1);
}

// The file has no list to read, so the loader has to create one. The pointer is asserted first
// because the lines after it dereference it.
TEST_F(FlowCmdPartMigrationTest, FlowOperationOlderThan764GetsAnUnusedConditionList) {
  cFlowCmd cmd = Load(763, RawCmd(0, 16, {1, 2, 3, 4, 5}));
  ASSERT_TRUE(cmd.m_spCondList);
  EXPECT_EQ(cmd.m_spCondList->m_bUse, 0);
  EXPECT_EQ(cmd.m_spCondList->m_cMode, 0);
  EXPECT_TRUE(cmd.m_spCondList->m_vCond.empty());
}

TEST_F(FlowCmdPartMigrationTest, WarpDestinationsMoveUpBefore767AndGainAxesAndAnchor) {
  // The versions sit just below each threshold, so the steps can be told apart. 881 still gets
  // both axes and the anchor, 891 only the anchor, and 892 keeps everything as stored. In the 766
  // cases destination 2 moves to 5 while destination 1 stays, since only 2 and up are shifted.
  struct {
    int version, destMode, setX, anchor;
    int expectDest, expectSetX, expectAnchor;
  } cases[] = {
      {766, 2, 0, 0, 5, 1, 2},  // three targets inserted after target 1; then the 882 and 892 rows
      {766, 1, 0, 0, 1, 1, 2}, {881, 2, 0, 0, 2, 1, 2}, {891, 2, 0, 0, 2, 0, 2}, {892, 2, 0, 0, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // This is the warp of the item set, kind 5. The one setX value of a case is stored for both
    // axes, which is why both are compared with expectSetX below.
    cFlowCmd cmd = Load(c.version, RawCmd(1, 5, {0}).Move(MoveBlock(c.version, {{MOVE_DESTMODE, c.destMode},
                                                                                {MOVE_SETX, c.setX},
                                                                                {MOVE_SETY, c.setX},
                                                                                {MOVE_ANCHOR, c.anchor}})));
    EXPECT_EQ(cmd.m_spMove->m_cDestMode, c.expectDest);
    EXPECT_EQ(cmd.m_spMove->m_bSetX, c.expectSetX);
    EXPECT_EQ(cmd.m_spMove->m_bSetY, c.expectSetX);
    EXPECT_EQ(cmd.m_spMove->m_cAnchor, c.expectAnchor);
  }
}

TEST_F(FlowCmdPartMigrationTest, Version763HasNoConditionListFlag) {
  // The int32 after the shot flag is already the nested-flow count.
  RawBytes block;
  RawBlock(block, 763, kCmdLayout, {{CMD_KIND, 9}, {CMD_ACTIVE, 1}}, {""});
  // The last two numbers are a parameter count of 1 and the parameter 4. A reader that expected a
  // condition list flag would take a 0 for it and the 1 for the number of nested flows, and so
  // lose its place in the block.
  block.I32(0).I32(0).I32(0).I32(1).I32(4);
  cFlowCmd cmd;
  ASSERT_EQ(LoadBlock(cmd, 763, block), 1);
  // The stored 4 arrives as 10 through the row for 767, as in the case "767 c9", which shows that
  // the parameter was read from the right place.
  EXPECT_EQ(cmd.m_vParam, std::vector<std::int32_t>{10});
  EXPECT_FALSE(cmd.m_spCondList);
}

TEST_F(FlowCmdPartMigrationTest, RowReadingAMissingParameterReportsAndReadsZero) {
  // A damaged file: a status operation of 167 with no parameters at all.
  cFlowCmd cmd = Load(167, RawCmd(0, 22));
  // The load still succeeds and the list ends with the 25 parameters of its kind. An empty list
  // alone is no reason for a report, as a version 996 command shows; here it comes from a
  // migration row that reads a parameter the file does not have.
  EXPECT_EQ(cmd.m_vParam.size(), 25u);
  EXPECT_FALSE(Repairs().empty());
}

}  // namespace
