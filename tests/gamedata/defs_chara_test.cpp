// Character definitions: the migrations of old files (the three switch insertions included), group
// inheritance from both palettes, validation and the flow rules.
#include <functional>

#include "stage_fixtures.h"
#include "gamedata/game_records.h"

namespace {

using CharaDefTest = StageTest;

// The version is needed twice: it chooses the layout of the raw bytes and is given to the loader,
// which picks the migrations by it.
cCharaDef LoadChara(int version, const Values& values, const std::vector<std::int8_t>& switches) {
  return LoadDef<cCharaDef>(RawCharaDef(version, values, switches), version);
}

// Gives the numbers of the groups that are switched on, in rising order, so that a shift caused by
// an inserted group shows up as a changed number.
std::vector<int> SwitchesOn(const cCharaDef& c) {
  std::vector<int> on;
  for (std::size_t i = 0; i < c.m_vInherit.size(); ++i)
    if (c.m_vInherit[i]) on.push_back(static_cast<int>(i));
  return on;
}

TEST_F(CharaDefTest, MigrationAndInheritanceCases) {
  // Stage palette entry 1 and common palette entry 1 with values of their own.
  cCharaDef source;
  source.m_strName = "source";
  source.m_bScrollSync = 1;
  source.m_cHitBox = 3;
  source.m_nDefence = 55;
  source.m_nMaxSp = 77;
  source.m_nMaxHp = 99;
  source.m_nGraphic = 42;
  source.m_nPower = 5;
  // The source sits at index 1 because index 0 never inherits. With three entries, the index 5
  // used below is outside.
  GameRecords().recStageFile.m_vCharaDef = {cCharaDef(), source, cCharaDef()};
  cCharaDef common = source;
  // Power is the one value that differs from the stage entry, so 321 can come from nowhere but the
  // common palette.
  common.m_nPower = 321;
  GameRecords().recCommonPalette.m_vCharaDef = {cCharaDef(), common};

  struct Case {
    const char* what;
    int version;
    Values values;
    std::vector<std::int8_t> switches;
    std::function<void(const cCharaDef&)> check;
  };
  // clang-format off
  const Case cases[] = {
      {"167: three groups inserted and switched on", 167, {}, Switches(34),
       [](const cCharaDef& c) {
         // None of the 34 stored switches is on, so these three are the inserted groups. Their
         // numbers are final positions: the group inserted at 24 ends at 25, because the later
         // insertion at 21 moves it up by one.
         EXPECT_EQ(SwitchesOn(c), (std::vector<int>{21, 25, 29}));
         EXPECT_EQ(c.m_vInherit.size(), 37u);
         EXPECT_EQ(c.m_nDefence, 0);
         EXPECT_EQ(c.m_cAppearEffectMode, 0);
         EXPECT_EQ(c.m_cDeathEffectMode, 0);
         EXPECT_EQ(c.m_cHitBox, 0);
         EXPECT_EQ(c.m_bScrollSync, 0);
         EXPECT_EQ(c.m_cInvincibleDraw, 1);
       }},
      {"167 inheriting: the inserted groups take the new properties", 167, {{CHR_SRC, 2}, {CHR_IDX, 1}}, Switches(34),
       [](const cCharaDef& c) {
         EXPECT_EQ(c.m_bScrollSync, 1);
         EXPECT_EQ(c.m_cHitBox, 3);
         EXPECT_EQ(c.m_nDefence, 55);
         // The source has 99, but the group of this value is off, so the default 10 stays.
         EXPECT_EQ(c.m_nMaxHp, 10);
       }},
      {"200: old group 23 becomes 24, after the insertions at 24 and 21", 200, {{CHR_SRC, 2}, {CHR_IDX, 1}},
       Switches(37, {23}),
       [](const cCharaDef& c) {
         // Old group 23 lies below the insertion at 24 and does not move then. The insertion at 21
         // moves it to 24 and the new group from 24 to 25.
         EXPECT_EQ(SwitchesOn(c), (std::vector<int>{21, 24, 25}));
         EXPECT_EQ(c.m_nMaxSp, 77);
         // Maximum HP belongs to group 23 of the current numbering. If the old switch were not
         // shifted, this would be 99.
         EXPECT_EQ(c.m_nMaxHp, 10);
       }},
      {"203: hit box 2 becomes 3", 203, {{CHR_HITBOX, 2}}, Switches(37),
       [](const cCharaDef& c) { EXPECT_EQ(c.m_cHitBox, 3); }},
      {"203: hit box 1 stays", 203, {{CHR_HITBOX, 1}}, Switches(37),
       [](const cCharaDef& c) { EXPECT_EQ(c.m_cHitBox, 1); }},
      {"218: shot cell 119 stays", 218, {{CHR_KIND, 3}, {CHR_GRAPHIC, 119}}, Switches(37),
       [](const cCharaDef& c) { EXPECT_EQ(c.m_nGraphic, 119); }},
      {"218: shot cell 7 becomes 8", 218, {{CHR_KIND, 3}, {CHR_GRAPHIC, 7}}, Switches(37),
       [](const cCharaDef& c) { EXPECT_EQ(c.m_nGraphic, 8); }},
      {"index beyond the stage palette: source cleared, index kept", 996,
       {{CHR_SRC, 2}, {CHR_IDX, 5}, {CHR_MAXHP, 20}}, Switches(37, {23}),
       [](const cCharaDef& c) {
         EXPECT_EQ(c.m_cInheritSrc, 0);
         EXPECT_EQ(c.m_nInheritIdx, 5);
         // The stored 20 survives although group 23 is on, because there is no source to copy
         // from.
         EXPECT_EQ(c.m_nMaxHp, 20);
       }},
      {"negative index: treated as outside", 996, {{CHR_SRC, 2}, {CHR_IDX, -1}}, Switches(37, {23}),
       [](const cCharaDef& c) {
         EXPECT_EQ(c.m_cInheritSrc, 0);
         EXPECT_EQ(c.m_nMaxHp, 10);
       }},
      {"switched groups only", 996, {{CHR_SRC, 2}, {CHR_IDX, 1}, {CHR_SIDE, 4}}, Switches(37, {0, 9, 23}),
       [](const cCharaDef& c) {
         // Groups 0, 9 and 23 carry the name, the graphic and the maximum HP. Side keeps its
         // stored 4 and power its 0, although the source has a power of 5.
         EXPECT_EQ(c.m_strName, "source");
         EXPECT_EQ(c.m_nGraphic, 42);
         EXPECT_EQ(c.m_nMaxHp, 99);
         EXPECT_EQ(c.m_cSide, 4);
         EXPECT_EQ(c.m_nPower, 0);
         EXPECT_EQ(c.m_cInheritSrc, 2);
       }},
      {"index 0 inherits nothing", 996, {{CHR_SRC, 2}}, Switches(37, {23, 26}),
       [](const cCharaDef& c) { EXPECT_EQ(c.m_nMaxHp, 10); }},
      {"common palette", 996, {{CHR_SRC, 1}, {CHR_IDX, 1}}, Switches(37, {26}),
       [](const cCharaDef& c) { EXPECT_EQ(c.m_nPower, 321); }},
      {"giant stored as 200 becomes 1", 996, {{CHR_GIANT, 200}}, Switches(37),
       [](const cCharaDef& c) { EXPECT_EQ(c.m_cGiant, 1); }},
      {"a player character is never a block character", 996, {{CHR_OPERATOR, 0}, {34, 1}, {6, 3}}, Switches(37),
       [](const cCharaDef& c) {
         // The record stores nonzero values for both members, so these zeros are set by validation
         // and are not just defaults.
         EXPECT_EQ(c.m_bBlockChara, 0);
         EXPECT_EQ(c.m_cCopyCount, 0);
       }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(LoadChara(c.version, c.values, c.switches));
  }
}

TEST_F(CharaDefTest, DatabaseIndexesOutsideTheirListsAreRepaired) {
  // An index equal to the list size is the first invalid one: animation set 3 of 3 and appear
  // effect 2 of 2 become 0, as does the negative death effect. Hit effect 3 of 4 is kept. The
  // graphic of kind 4 is an index into the character bitmaps and falls back to 1 instead of 0.
  refs.lists = {{DbList::AnimeSet, 3}, {DbList::CharaEffect, 2}, {DbList::Effect, 4}, {DbList::BmpCharaExc, 5}};
  cCharaDef c =
      LoadChara(996, {{CHR_ANIMESET, 3}, {19, 2}, {22, -1}, {45, 3}, {CHR_KIND, 4}, {CHR_GRAPHIC, 5}}, Switches(37));
  EXPECT_EQ(c.m_nAnimeSet, 0);
  EXPECT_EQ(c.m_nAppearEffect, 0);
  EXPECT_EQ(c.m_nDeathEffect, 0);
  EXPECT_EQ(c.m_nHitEffect, 3);
  EXPECT_EQ(c.m_nGraphic, 1);
}

TEST_F(CharaDefTest, FlowGroupAlwaysLeavesAFlowAndValidateDropsEmptyOnes) {
  GameRecords().recStageFile.m_vCharaDef = {cCharaDef(), cCharaDef()};
  cCharaDef c;
  c.m_cInheritSrc = kSourceStage;
  c.m_nInheritIdx = 1;
  c.m_vInherit[kCharaGroupFlows] = 1;
  c.m_vFlow.resize(3);
  // Called directly, without a load, so that the flow list can be seen before Validate removes
  // anything from it.
  c.Inherit();
  ASSERT_EQ(c.m_vFlow.size(), 1u);
  EXPECT_EQ(c.m_vFlow[0].m_cKeyFrames, 3);

  // Flow 0 is the one left by Inherit and flow 2 is blank. Validate drops both, so key frames
  // alone do not keep a flow, and the two that remain stay in order.
  c.m_vFlow.resize(4);
  c.m_vFlow[1].m_cFlowID = 1;  // an ID alone keeps a flow
  c.m_vFlow[3].m_cTrigger = 5;
  c.Validate();
  ASSERT_EQ(c.m_vFlow.size(), 2u);
  EXPECT_EQ(c.m_vFlow[0].m_cFlowID, 1);
  EXPECT_EQ(c.m_vFlow[1].m_cTrigger, 5);
}

TEST_F(CharaDefTest, TestPlayFlowsAreDroppedUnlessKept) {
  // A character with two flows, the second for test play only.
  RawBytes rec = RawCharaDef(996, {}, Switches(37));
  std::vector<std::uint8_t> bytes = rec.Get();
  // The count is the last field of the record and takes four bytes. Cutting it off lets the count
  // of 2 below take its place, with the flows right behind it.
  bytes.resize(bytes.size() - 4);  // the flow count written by the helper
  RawBytes file = RawBytes().I32(996).Put(bytes.data(), bytes.size()).I32(2);
  for (int testOnly : {0, 1}) {
    RawBlock(file, 996, kFlowLayout, {{FLOW_ID, 1}, {FLOW_TESTONLY, testOnly}, {FLOW_KEYFRAMES, 3}}, {""});
    // Each flow ends with three list counts, all empty here. Without them the loader would read
    // the next flow as list data.
    file.I32(0).I32(0).I32(0);
  }
  for (bool keep : {false, true}) {
    // Has to be set before the load, since the flows are dropped while the record is loaded. Each
    // round uses a fresh character, so nothing carries over.
    refs.bKeepTestPlay = keep;
    cCharaDef c;
    ASSERT_EQ(c.LoadFromBytes(file), 1);
    EXPECT_EQ(c.m_vFlow.size(), keep ? 2u : 1u);
  }
}

}  // namespace
