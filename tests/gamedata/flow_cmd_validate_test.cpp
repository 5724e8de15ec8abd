// What loading and saving repair in commands: kinds, parameter counts, database and palette indexes.
#include "flow_fixtures.h"
#include "gamedata/cmd_kind_tables.h"
#include "gamedata/flow.h"
#include "records/record_blocks.h"

namespace {

// The default version 996 is newer than the last row in the migration cases, 985, so what these
// tests see changed or reported comes from validation and not from a migration step.
class CmdValidateTest : public FlowDataTest {
 protected:
  cFlowCmd Load(RawCmd raw, int version = 996) {
    cFlowCmd cmd;
    EXPECT_EQ(LoadBlock(cmd, version, CmdBlock(version, raw)), 1);
    return cmd;
  }
};

TEST(CmdKindTablesTest, ParameterCountsOfBothSets) {
  struct {
    // Several cases come in pairs that differ by the offset of 15, such as character kind 19 and
    // item kind 4 with 21 parameters each. The result is dereferenced without a null check, so
    // only kinds that exist may be listed here.
    int set, kind, count;
  } cases[] = {{0, 19, 21}, {1, 4, 21}, {0, 37, 0}, {1, 22, 0}, {1, 1, 2}, {0, 16, 5},
               {0, 22, 25}, {1, 7, 25}, {0, 39, 2}, {1, 24, 2}, {0, 0, 0}, {1, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(FindCmdKind(c.set, c.kind)->nParamCount, c.count) << c.set << "/" << c.kind;
  // Item kinds from 2 are the character kinds 15 higher, names included.
  for (int k = 2; k < kItemCmdKindCount; ++k) {
    EXPECT_STREQ(ITEMCMD[k].szName, CMD[k + kItemCmdOffset].szName);
    EXPECT_EQ(ITEMCMD[k].nParamCount, CMD[k + kItemCmdOffset].nParamCount);
  }
  // Kinds 39 and 24 are the last of their sets, so 40 and 25 are the first numbers without an
  // entry. Callers get a null pointer for these and for negative kinds.
  EXPECT_EQ(FindCmdKind(0, 40), nullptr);
  EXPECT_EQ(FindCmdKind(1, 25), nullptr);
  EXPECT_EQ(FindCmdKind(0, -1), nullptr);
  EXPECT_EQ(FindCmdKind(5, 24), &ITEMCMD[24]);  // any set but 0 is the item set
}

TEST_F(CmdValidateTest, ParameterListTakesTheCountOfItsKind) {
  // A stored count of 0 leaves the list empty until normalisation fills it with zeros.
  EXPECT_EQ(Load(RawCmd(0, 19)).m_vParam, std::vector<std::int32_t>(21));
  // Parameters beyond the count of the kind are cut from the end, so {1, 2, 3} keeps only 1.
  // Neither filling nor cutting counts as a repair, which the empty report list confirms.
  EXPECT_EQ(Load(RawCmd(0, 9, {1, 2, 3})).m_vParam, std::vector<std::int32_t>{1});
  EXPECT_TRUE(Repairs().empty());
}

TEST_F(CmdValidateTest, UnknownKindBecomesTheEmptyCommandWithAReport) {
  // 40 and 25 are the first numbers past each set, and -3 and 127 lie further out. The load
  // succeeds all the same: the kind becomes 0, which takes no parameters, so the stored {1, 2}
  // goes too. Each of the four loads adds one report.
  for (auto [set, kind] : {std::pair{0, 40}, {1, 25}, {0, -3}, {1, 127}}) {
    cFlowCmd cmd = Load(RawCmd(set, kind, {1, 2}));
    EXPECT_EQ(cmd.m_cKind, 0);
    EXPECT_TRUE(cmd.m_vParam.empty());
  }
  EXPECT_EQ(Repairs().size(), 4u);
}

TEST_F(CmdValidateTest, KindsThatUseAPartGetADefaultOneWhenTheFileHasNone) {
  cFlowCmd move = Load(RawCmd(0, 4));
  ASSERT_TRUE(move.m_spMove);
  EXPECT_EQ(move.m_spMove->m_nSpeed, 10);
  EXPECT_TRUE(Load(RawCmd(1, 5, {0})).m_spMove);
  EXPECT_TRUE(Load(RawCmd(0, 13, {0})).m_spShot);
  EXPECT_TRUE(Load(RawCmd(0, 16, {0, 0, 0, 0, 0})).m_spCondList);
  // One report for each of the four loads above, so adding a part is a repair, unlike filling an
  // empty parameter list with zeros.
  EXPECT_EQ(Repairs().size(), 4u);
  // Parts of kinds that do not use them stay as stored.
  EXPECT_TRUE(Load(RawCmd(0, 1).Shot(ShotBlock(996))).m_spShot);
}

TEST_F(CmdValidateTest, DatabaseIndexesOutsideTheirListsAreReplaced) {
  // Each list holds five entries, so 0 to 4 are valid and 5 is the first index outside. AnimeSet
  // falls back to 0, the other lists here to 1. The last two cases show a dependent check: the
  // second parameter of kind 26 is tested against BmpCharaExc when the first is 4, but a first
  // parameter of 3 leaves the 5 alone.
  struct {
    int set, kind;
    DbList list;
    std::vector<std::int32_t> params;
    std::vector<std::int32_t> expect;
  } cases[] = {
      {0, 27, DbList::AnimeSet, {5}, {0}},
      {1, 12, DbList::AnimeSet, {4}, {4}},
      {0, 28, DbList::Anime, {-1, 0}, {1, 0}},
      {0, 29, DbList::Effect, {5}, {1}},
      {1, 15, DbList::CharaEffect, {5}, {1}},
      {0, 31, DbList::ScrEffect, {7}, {1}},
      {0, 32, DbList::Picture, {-1}, {1}},
      {1, 17, DbList::Picture, {3}, {3}},
      {0, 35, DbList::Sound, {5}, {1}},
      {1, 21, DbList::Bgm, {9, 1}, {1, 1}},
      {0, 26, DbList::BmpCharaExc, {4, 5, 0}, {4, 1, 0}},
      {0, 26, DbList::BmpCharaExc, {3, 5, 0}, {3, 5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.set << "/" << c.kind);
    refs.lists = {{c.list, 5}};
    cFlowCmd cmd = Load(RawCmd(c.set, c.kind, c.params));
    std::vector<std::int32_t> expect = c.expect;
    // The cases name only the leading parameters; the rest of the list must be zero.
    expect.resize(cmd.m_vParam.size());
    EXPECT_EQ(cmd.m_vParam, expect);
  }
}

TEST_F(CmdValidateTest, AnimationAndSoundOutsideTheirListsBecome0) {
  // With three entries the valid indexes are 0 to 2. The animation and sound members of a command
  // fall back to 0, whereas the sound parameter of kind 35 falls back to 1.
  refs.lists = {{DbList::Anime, 3}, {DbList::Sound, 3}};
  cFlowCmd cmd = Load(RawCmd(0, 1).Member(CMD_ANIME, 3).Member(CMD_SOUND, -1));
  EXPECT_EQ(cmd.m_nAnime, 0);
  EXPECT_EQ(cmd.m_nSound, 0);
  cmd = Load(RawCmd(0, 1).Member(CMD_ANIME, 2).Member(CMD_SOUND, 2));
  EXPECT_EQ(cmd.m_nAnime, 2);
  EXPECT_EQ(cmd.m_nSound, 2);
}

TEST_F(CmdValidateTest, SwordTimeIsTheLengthOfItsSwordTypeHeldAt9999) {
  // The time is the sum of the frames of the chosen type, held between 0 and 9999: 10 + 20 gives
  // 30, 5000 + 6000 is cut to 9999, and -50 + 10 ends at 0. Type 2 does not exist when only two
  // types are listed, so type 0 is used and its 7 becomes the time.
  struct {
    std::vector<std::vector<std::int32_t>> frames;
    int type;
    int expectType, expectTime;
  } cases[] = {
      {{{}, {10, 20}}, 1, 1, 30},     {{{}, {5000, 6000}}, 1, 1, 9999},
      {{{7}, {5000, 6000}}, 2, 0, 7},                 // an unknown type becomes type 0
      {{{}, {40000, 1}}, 1, 1, 9999},                 // a frame above 16 bits does not wrap the sum
      {{{}, {-50, 10}}, 1, 1, 0},     {{}, 0, 0, 0},  // no sword types at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    refs.swordFrames = c.frames;
    // The stored time of 77 must not survive in any case, not even when there are no sword types
    // and the result is 0.
    cFlowCmd cmd = Load(RawCmd(0, 12).Member(CMD_TIME, 77).Shot(ShotBlock(996, {{SHOT_PATH, c.type}})));
    EXPECT_EQ(cmd.m_spShot->m_cPathOrSword, c.expectType);
    EXPECT_EQ(cmd.m_nTime, c.expectTime);
  }
}

TEST_F(CmdValidateTest, PaletteReferencesOutsideTheirListsAreRepaired) {
  // Sizes of 3 make index 2 the last valid one and 3 the first outside, for the common and the
  // stage palette alike.
  refs.nPaletteSize[kCommonPalette][static_cast<int>(PaletteList::Item)] = 3;
  refs.nPaletteSize[kStagePalette][static_cast<int>(PaletteList::Item)] = 3;
  refs.nPaletteSize[kCommonPalette][static_cast<int>(PaletteList::Block)] = 3;
  refs.nPaletteSize[kStagePalette][static_cast<int>(PaletteList::Chara)] = 3;
  // A bad item reference on a shot is cleared to source 0 and index 0, while a bad summon index or
  // item parameter becomes 1 and keeps its source. Item source 3, summon source 2 and a first
  // parameter of 2 are not checked against these sizes, so 3000 and 7 stay as stored.
  struct {
    RawCmd raw;
    int itemSource, itemIndex, summonIndex;
    std::vector<std::int32_t> params;
  } cases[] = {
      {RawCmd(0, 11).Shot(ShotBlock(996, {{SHOT_ITEMSOURCE, 1}, {SHOT_ITEMINDEX, 3}})), 0, 0, 0, {}},
      {RawCmd(0, 12).Shot(ShotBlock(996, {{SHOT_ITEMSOURCE, 2}, {SHOT_ITEMINDEX, 2}})), 2, 2, 0, {}},
      {RawCmd(0, 11).Shot(ShotBlock(996, {{SHOT_ITEMSOURCE, 3}, {SHOT_ITEMINDEX, 3000}})), 3, 3000, 0, {}},
      {RawCmd(0, 13, {0}).Shot(ShotBlock(996, {{SHOT_SUMMONSOURCE, 0}, {SHOT_SUMMONINDEX, 3}})), 0, 0, 1, {0}},
      {RawCmd(0, 14, {0}).Shot(ShotBlock(996, {{SHOT_SUMMONSOURCE, 1}, {SHOT_SUMMONINDEX, -1}})), 0, 0, 1, {0}},
      {RawCmd(0, 14, {0}).Shot(ShotBlock(996, {{SHOT_SUMMONSOURCE, 1}, {SHOT_SUMMONINDEX, 2}})), 0, 0, 2, {0}},
      {RawCmd(0, 15).Shot(ShotBlock(996, {{SHOT_SUMMONSOURCE, 2}, {SHOT_SUMMONINDEX, 3000}})), 0, 0, 3000, {}},
      {RawCmd(0, 25, {1, 7}), 0, 0, 0, {1, 1}},
      {RawCmd(1, 10, {0, 3}), 0, 0, 0, {0, 1}},
      {RawCmd(0, 25, {2, 7}), 0, 0, 0, {2, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.raw.set << "/" << c.raw.kind);
    cFlowCmd cmd = Load(c.raw);
    // Palette references are repaired by this separate call after loading, not by a stored value
    // being read, so the test has to make it before comparing.
    cmd.ValidatePaletteRefs();
    // Commands without a shot are checked by their parameters alone; the three zeros in their
    // cases are placeholders.
    if (cmd.m_spShot) {
      EXPECT_EQ(cmd.m_spShot->m_cItemPalette, c.itemSource);
      EXPECT_EQ(cmd.m_spShot->m_sItemIndex, c.itemIndex);
      EXPECT_EQ(cmd.m_spShot->m_sDefIndex, c.summonIndex);
    }
    EXPECT_EQ(cmd.m_vParam, c.params);
  }
}

TEST_F(CmdValidateTest, PaletteRepairReachesCommandsOfNestedFlows) {
  refs.nPaletteSize[kStagePalette][static_cast<int>(PaletteList::Item)] = 3;
  // The bad reference sits one level down, in a flow held by an item command of the outer flow.
  // Index 9 is outside the three stage items and must become 1 although the call is made only on
  // the outer flow.
  RawBytes inner = FlowBlock(996, {}, {}, {}, {CmdBlock(996, RawCmd(0, 25, {1, 9}))});
  cFlow flow;
  ASSERT_EQ(LoadBlock(flow, 996, FlowBlock(996, {}, {}, {}, {CmdBlock(996, RawCmd(1, 1, {0, 0}).Flows({inner}))})), 1);
  flow.ValidatePaletteRefs();
  EXPECT_EQ(flow.m_vCmd[0].m_vFlow[0].m_vCmd[0].m_vParam[1], 1);
}

TEST_F(CmdValidateTest, TestPlayFlowsInsideCommandsAreDroppedOutsideTestPlay) {
  RawBytes kept = FlowBlock(996, {{FLOW_NUM, 1}});
  RawBytes testOnly = FlowBlock(996, {{FLOW_NUM, 2}, {FLOW_TESTONLY, 1}});
  for (bool keep : {false, true}) {
    refs.bKeepTestPlay = keep;
    // The flow to keep stands between two test-only ones, so removal is tried at both ends of the
    // list. Its flow number of 1 identifies it afterwards, at index 1 when all three stay and at
    // index 0 when it is alone.
    cFlowCmd cmd = Load(RawCmd(1, 1, {0, 0}).Flows({testOnly, kept, testOnly}));
    ASSERT_EQ(cmd.m_vFlow.size(), keep ? 3u : 1u);
    EXPECT_EQ(cmd.m_vFlow[keep ? 1 : 0].m_cFlowNum, 1);
  }
  // A list of flows read on its own is filtered by its owner, not by the reader.
  std::vector<cFlow> flows;
  // The leading 2 is the number of flows that follow in the block.
  cRecordReader file(RawBytes().I32(2).Put(testOnly.Get().data(), testOnly.Size()).Put(kept.Get().data(), kept.Size()),
                     996);
  ASSERT_EQ(ReadRecordBlock(file, flows, EmptyBlock::ClearsNegative), 1);
  EXPECT_EQ(flows.size(), 2u);
  // The loop above leaves bKeepTestPlay set to true, yet the test-only flow is still removed: the
  // function acts on the list it is given, so the decision whether to call it lies with the owner.
  RemoveTestPlayFlows(flows);
  EXPECT_EQ(flows.size(), 1u);
}

TEST_F(CmdValidateTest, FlowsNestedTooDeepMakeTheFileDamaged) {
  // Builds from the inside out: it starts with an empty flow and wraps it once per level in a flow
  // with one item command, so nested(0) is a plain flow. The two loads below pin the limit, with
  // exactly kMaxFlowNesting wraps accepted and one more failing the whole load.
  auto nested = [](int levels) {
    RawBytes flow = FlowBlock(996, {});
    for (int level = 0; level < levels; ++level)
      flow = FlowBlock(996, {}, {}, {}, {CmdBlock(996, RawCmd(1, 1, {0, 0}).Flows({flow}))});
    return flow;
  };
  cFlow flow;
  EXPECT_EQ(LoadBlock(flow, 996, nested(kMaxFlowNesting)), 1);
  EXPECT_EQ(LoadBlock(flow, 996, nested(kMaxFlowNesting + 1)), 0);
}

TEST_F(FlowDataTest, KeyConditionsAlwaysHold19States) {
  // A list that is too short is padded with zeros behind the stored states, so {1, 2, 1} keeps its
  // three values and gains sixteen zeros. An empty list is filled the same way, and one with 20
  // states keeps all of them.
  struct {
    std::vector<std::int8_t> stored;
    std::size_t expectSize;
    bool repaired;
  } cases[] = {{std::vector<std::int8_t>(19, 1), 19, false},
               {{}, 19, false},
               {{1, 2, 1}, 19, true},
               {std::vector<std::int8_t>(20, 2), 20, false}};
  for (const auto& c : cases) {
    cKeyCond key;
    ASSERT_EQ(LoadBlock(key, 996, KeyCondBlock({}, c.stored)), 1);
    ASSERT_EQ(key.m_vKeyState.size(), c.expectSize);
    for (std::size_t i = 0; i < c.stored.size(); ++i) EXPECT_EQ(key.m_vKeyState[i], c.stored[i]);
    for (std::size_t i = c.stored.size(); i < c.expectSize; ++i) EXPECT_EQ(key.m_vKeyState[i], 0);
  }
  // Counted over all four loads: only the partly filled list of three states is reported, while
  // the empty and the longer one pass without a report.
  EXPECT_EQ(Repairs().size(), 1u);
}

}  // namespace
