// The common palette: sizes, blank first entries, switches cleared after loading, and inheritance
// from the palette as it stands while it is being read.
#include <limits>

#include "gamedata/cmd_kind_tables.h"
#include "gamedata/game_records.h"
#include "stage_fixtures.h"

namespace {

using CommonPaletteTest = StageTest;

// Builds a palette file: the version, two integers of 0, then blocks, characters and items, each
// list led by its count. The entries must already be in the 996 layout, because the file has a
// single version at its head.
RawBytes PaletteFile(const std::vector<RawBytes>& blocks, const std::vector<RawBytes>& charas,
                     const std::vector<RawBytes>& items) {
  RawBytes out;
  out.I32(996).I32(0).I32(0);
  for (const auto* list : {&blocks, &charas, &items}) {
    out.I32(static_cast<std::int32_t>(list->size()));
    for (const RawBytes& r : *list) out.Put(r.Get().data(), r.Size());
  }
  return out;
}

TEST_F(CommonPaletteTest, ShortListsGrowToTwoBlankEntries) {
  cCommonPalette p;
  ASSERT_EQ(p.LoadFromBytes(PaletteFile({RawBlockDef(996, {{BLK_GRAPHIC, 5}}, {}, 0, 0, "x")}, {}, {})), 1);
  ASSERT_EQ(p.m_vBlockDef.size(), 2u);
  // The one stored block lands in entry 0, which is blanked after loading, so its graphic 5 and
  // its name are gone. The list then has two entries, like the two that were stored empty.
  EXPECT_EQ(p.m_vBlockDef[0].m_nGraphic, 0);
  EXPECT_EQ(p.m_vBlockDef[0].m_strName, "");
  EXPECT_EQ(p.m_vCharaDef.size(), 2u);
  EXPECT_EQ(p.m_vItemDef.size(), 2u);
}

TEST_F(CommonPaletteTest, EntriesInheritFromThePaletteAsReadSoFarThenLoseTheirSwitches) {
  // Entry 1 inherits from entry 2, not read yet: it takes entry 2's defaults. Entry 2 inherits
  // from entry 1, already read. Entry 3 inherits from entry 9, which the file never holds.
  const std::vector<RawBytes> charas = {
      RawCharaDef(996, {}, Switches(37)),
      RawCharaDef(996, {{CHR_SRC, 1}, {CHR_IDX, 2}, {CHR_MAXHP, 50}, {CHR_POWER, 6}}, Switches(37, {23})),
      RawCharaDef(996, {{CHR_SRC, 1}, {CHR_IDX, 1}, {CHR_MAXHP, 70}, {CHR_POWER, 8}}, Switches(37, {26})),
      RawCharaDef(996, {{CHR_SRC, 1}, {CHR_IDX, 9}, {CHR_MAXHP, 90}}, Switches(37, {23})),
  };
  // Loads into the global palette because that is where inheritance looks up its source. A local
  // palette would not show the entries read so far.
  ASSERT_EQ(GameRecords().recCommonPalette.LoadFromBytes(PaletteFile({}, charas, {})), 1);
  const auto& c = GameRecords().recCommonPalette.m_vCharaDef;
  ASSERT_EQ(c.size(), 4u);
  // The stored 50 is replaced by the default 10 of entry 2. Had entry 2 been read already, this
  // would be 70.
  EXPECT_EQ(c[1].m_nMaxHp, 10);
  // Group 26 takes the 6 of entry 1 over the stored 8, while the 70 below stays because group 23
  // is off for this entry.
  EXPECT_EQ(c[2].m_nPower, 6);
  EXPECT_EQ(c[2].m_nMaxHp, 70);
  EXPECT_EQ(c[3].m_nMaxHp, 90);
  EXPECT_EQ(c[3].m_cInheritSrc, 0);
  // All 37 switches are off in every entry, including those that have just inherited.
  for (const cCharaDef& d : c) EXPECT_EQ(std::count(d.m_vInherit.begin(), d.m_vInherit.end(), 0), 37);
}

// The move commands of the palette's characters store a double: one that is no number is damage,
// and the palette keeps what it held.
TEST_F(CommonPaletteTest, ANonFiniteDoubleInACharactersFlowIsDamage) {
  // Puts the value into the only move command of the second character, so the bad number lies
  // several levels deep and the failure must travel up through command, flow and character.
  const auto withTurn = [](double turn) {
    const RawBytes move = MoveBlock(996, {{MOVE_TURNFACTOR, Dbl(turn)}});
    const RawBytes flow = FlowBlock(996, {{FLOW_ID, 1}}, {}, {}, {CmdBlock(996, RawCmd(0, 2).Move(move))});
    return PaletteFile(
        {}, {RawCharaDef(996, {}, Switches(37)), RawCharaDef(996, {{CHR_MAXHP, 77}}, Switches(37), "", {flow})}, {});
  };
  cCommonPalette p;
  // 1e300 is huge but finite and must pass: the test is for a real number, not for a sensible
  // size. This load also fills the palette that the failed loads below must leave alone.
  ASSERT_EQ(p.LoadFromBytes(withTurn(1e300)), 1);
  ASSERT_EQ(p.m_vCharaDef.size(), 2u);
  ASSERT_EQ(p.m_vCharaDef[1].m_vFlow.size(), 1u);
  ASSERT_EQ(p.m_vCharaDef[1].m_vFlow[0].m_vCmd.size(), 1u);
  EXPECT_EQ(p.m_vCharaDef[1].m_vFlow[0].m_vCmd[0].m_spMove->m_dTurnFactor, 1e300);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(p.LoadFromBytes(withTurn(bad), &status), 0);
    EXPECT_EQ(status, RecordStatus::Damaged);
    EXPECT_EQ(p.m_vCharaDef.size(), 2u);
    EXPECT_EQ(p.m_vCharaDef[1].m_nMaxHp, 77);
  }
}

TEST_F(CommonPaletteTest, StagePaletteBlockInheritsFromTheCommonPalette) {
  cBlockDef common;
  common.m_nGraphic = 12;
  common.m_cEffect = 3;
  common.m_nEffectValue = 150;
  GameRecords().recCommonPalette.m_vBlockDef = {cBlockDef(), common};
  RawStage raw;
  raw.placedCharas.push_back(PlayerChara());
  raw.blockPalette = {RawBlockDef(996, {}, Switches(11)),
                      RawBlockDef(996, {{BLK_SRC, 1}, {BLK_IDX, 1}}, Switches(11, {2, 8})),
                      RawBlockDef(996, {{BLK_SRC, 1}, {BLK_IDX, 0}, {BLK_GRAPHIC, 3}}, Switches(11, {2, 8}))};
  // The common palette is filled before this call because the blocks inherit while the stage is
  // being read.
  ASSERT_EQ(GameRecords().recStageFile.LoadFromBytes(raw.Build()), 1);
  const auto& b = GameRecords().recStageFile.m_vBlockDef;
  ASSERT_EQ(b.size(), 3u);
  // Groups 2 and 8 bring over the graphic and the effect value. The third block names index 0, so
  // it keeps its own graphic 3 and has no effect.
  EXPECT_EQ(b[1].m_nGraphic, 12);
  EXPECT_EQ(b[1].m_nEffectValue, 150);
  EXPECT_EQ(b[2].m_nGraphic, 3);
  EXPECT_EQ(b[2].m_cEffect, 0);
}

TEST_F(CommonPaletteTest, CommandsAreClampedToThePalettesAsTheyAre) {
  // Five items make 4 the last valid index. The index 9 is not lowered to 4 but set to 1, the
  // first entry after the blank one.
  GameRecords().recStageFile.m_vItemDef.assign(5, cItemDef());
  for (auto [index, expected] : {std::pair{9, 1}, std::pair{4, 4}}) {
    cItemDef item;
    item.m_vCmd.resize(1);
    item.m_vCmd[0].m_cKind = CMD_SUMMON_ITEM;
    item.m_vCmd[0].m_spShot.emplace();
    item.m_vCmd[0].m_spShot->m_cPalette = 1;  // summons count 0 common, 1 stage
    item.m_vCmd[0].m_spShot->m_sDefIndex = static_cast<std::int16_t>(index);
    // Palette 1 means the stage here, whereas 1 as an inheritance source means the common palette;
    // the two numberings must not be mixed.
    item.ValidatePaletteRefs();
    EXPECT_EQ(item.m_vCmd[0].m_spShot->m_sDefIndex, expected);
  }
}

}  // namespace
