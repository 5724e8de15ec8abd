// Block and item definitions: inheritance, the old shot cells, validation and the palette item lookup.
#include "stage_fixtures.h"
#include "gamedata/game_records.h"

namespace {

using BlockItemDefTest = StageTest;

TEST_F(BlockItemDefTest, BlockInheritsSwitchedGroupsFromTheStagePalette) {
  cBlockDef source;
  source.m_strName = "brick";
  source.m_nGraphic = 9;
  source.m_cGraphicKind = 1;
  source.m_cHitKind = BLOCKHIT_DEADLY;
  source.m_cDrawLayer = 1;
  // Four entries with the source in the last one: index 3 is the highest that can be inherited
  // from, and 4 in the cases below is the first outside.
  GameRecords().recStageFile.m_vBlockDef.assign(4, cBlockDef());
  GameRecords().recStageFile.m_vBlockDef[3] = source;
  struct Case {
    Values values;
    std::vector<int> on;
    std::string name;
    std::int16_t graphic;
    std::uint8_t hit, layer, src;
    std::int16_t idx;
  };
  // In the first case groups 0, 2 and 6 are on, so name, graphic 9 and hit kind come from the
  // source, while the layer keeps its own 0 although the source has 1. The next two turn on all
  // eleven groups and still inherit nothing, because index 0 and source 0 both mean no
  // inheritance.
  const Case cases[] = {
      {{{BLK_SRC, 2}, {BLK_IDX, 3}, {BLK_GRAPHIC, 1}, {BLK_LAYER, 0}}, {0, 2, 6}, "brick", 9, 2, 0, 2, 3},
      {{{BLK_SRC, 2}, {BLK_IDX, 0}, {BLK_GRAPHIC, 1}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "", 1, 1, 0, 2, 0},
      {{{BLK_SRC, 0}, {BLK_IDX, 3}, {BLK_GRAPHIC, 1}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "", 1, 1, 0, 0, 3},
      // Outside the palette: Inherit clears the source; Validate then sees no source and keeps
      // the index, as for characters.
      {{{BLK_SRC, 2}, {BLK_IDX, 4}, {BLK_GRAPHIC, 1}}, {0, 2}, "", 1, 1, 0, 0, 4},
      {{{BLK_SRC, 2}, {BLK_IDX, -2}, {BLK_GRAPHIC, 1}}, {0, 2}, "", 1, 1, 0, 0, -2},
      // No picture: no collision either.
      {{{BLK_HIT, 1}, {BLK_NOSUMMON, 1}}, {}, "", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cBlockDef b = LoadDef<cBlockDef>(RawBlockDef(996, c.values, Switches(11, c.on)));
    EXPECT_EQ(b.m_strName, c.name);
    EXPECT_EQ(b.m_nGraphic, c.graphic);
    EXPECT_EQ(b.m_cHitKind, c.hit);
    EXPECT_EQ(b.m_cDrawLayer, c.layer);
    EXPECT_EQ(b.m_cInheritSrc, c.src);
    EXPECT_EQ(b.m_nInheritIdx, c.idx);
    // The last case stores this flag as 1, so the 0 there shows that a block without a graphic
    // loses it.
    EXPECT_EQ(b.m_bNoSummon, 0);
  }
}

TEST_F(BlockItemDefTest, OldShotCellsMoveUpByOne) {
  struct Case {
    int version, kind, graphic, expected;
  };
  // Kind 3 cells of version 218 go up by one but never beyond 119: 7 becomes 8, 119 stays, and 130
  // is brought down to 119. Kind 2 is left alone, and so are files from 219 on, which must not be
  // moved a second time.
  for (const Case& c :
       {Case{218, 3, 7, 8}, Case{218, 3, 119, 119}, Case{218, 3, 130, 119}, Case{218, 2, 7, 7}, Case{219, 3, 7, 7}}) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(LoadDef<cBlockDef>(RawBlockDef(c.version, {{BLK_KIND, c.kind}, {BLK_GRAPHIC, c.graphic}}), c.version)
                  .m_nGraphic,
              c.expected);
    EXPECT_EQ(
        LoadDef<cItemDef>(RawItemDef(c.version, {{ITM_KIND, c.kind}, {ITM_GRAPHIC, c.graphic}}), c.version).m_nGraphic,
        c.expected);
  }
}

TEST_F(BlockItemDefTest, ItemKeepsMessageAndRuleApartAndRepairsScaleAndSound) {
  // Six sounds make 5 the last valid index; 6 and -3 both fall back to 0.
  refs.lists[DbList::Sound] = 6;
  struct Case {
    Values values;
    std::uint8_t message, rule;
    std::int8_t scale;
    std::int16_t sound;
  };
  // Message and rule get different values in each case, so a mix-up of the two would be seen.
  // Scale 4 is kept, while 0 and 200 are both repaired to 1. The last case stores neither message
  // nor rule and shows their defaults, 1 and 0.
  const Case cases[] = {
      {{{ITM_MESSAGE, 0}, {ITM_RULE, 2}, {ITM_SCALE, 4}, {ITM_SOUND, 5}}, 0, 2, 4, 5},
      {{{ITM_MESSAGE, 1}, {ITM_RULE, 0}, {ITM_SCALE, 0}, {ITM_SOUND, 6}}, 1, 0, 1, 0},
      {{{ITM_SCALE, 200}, {ITM_SOUND, -3}}, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    cItemDef item = LoadDef<cItemDef>(RawItemDef(996, c.values, Switches(13)));
    EXPECT_EQ(item.m_bPickUpMessage, c.message);
    EXPECT_EQ(item.m_cPickUpRule, c.rule);
    EXPECT_EQ(item.m_nScale, c.scale);
    EXPECT_EQ(item.m_nSound, c.sound);
    // Saved and read again, the two stay where they were.
    const std::string path = dir / "item.dat";
    // Without a successful save and load the checks below would compare the defaults of a fresh
    // item.
    ASSERT_EQ(item.SaveToHostFile(path), 1);
    cItemDef again;
    ASSERT_EQ(again.LoadFromHostFile(path), 1);
    EXPECT_EQ(again.m_bPickUpMessage, c.message);
    EXPECT_EQ(again.m_cPickUpRule, c.rule);
  }
}

TEST_F(BlockItemDefTest, ItemCommandGroupReplacesTheWholeList) {
  cItemDef source;
  source.m_vCmd.resize(2);
  source.m_vCmd[1].m_cCmdSet = 1;
  GameRecords().recCommonPalette.m_vItemDef.assign(5, cItemDef());
  GameRecords().recCommonPalette.m_vItemDef[4] = source;
  cItemDef item;
  // Three own commands against two in the source tell the outcomes apart: replacing gives 2,
  // appending would give 5 and overwriting in place would leave 3.
  item.m_vCmd.resize(3);
  item.m_cInheritSrc = kSourceCommon;
  item.m_nInheritIdx = 4;
  item.m_vInherit[12] = 1;
  item.Inherit();
  ASSERT_EQ(item.m_vCmd.size(), 2u);
  EXPECT_EQ(item.m_vCmd[1].m_cCmdSet, 1);
}

TEST_F(BlockItemDefTest, PaletteItemLookup) {
  GameRecords().recStageFile.m_vItemDef.assign(3, cItemDef());
  GameRecords().recCommonPalette.m_vItemDef.assign(2, cItemDef());
  // The result is the address of the palette's own entry, not a copy, so it must not be kept
  // across a resize or reload of that palette.
  EXPECT_EQ(GetPaletteItemDef(2, 2), &GameRecords().recStageFile.m_vItemDef[2]);
  EXPECT_EQ(GetPaletteItemDef(1, 1), &GameRecords().recCommonPalette.m_vItemDef[1]);
  EXPECT_EQ(GetPaletteItemDef(2, 3), nullptr);
  EXPECT_EQ(GetPaletteItemDef(2, -1), nullptr);
  // Index 1 exists in both palettes, so these two null results are due to the source alone: just 1
  // (common) and 2 (stage) name a palette.
  EXPECT_EQ(GetPaletteItemDef(0, 1), nullptr);
  EXPECT_EQ(GetPaletteItemDef(3, 1), nullptr);
}

TEST_F(BlockItemDefTest, BlockItemReferenceOutsideThePaletteIsCleared) {
  GameRecords().recStageFile.m_vItemDef.assign(3, cItemDef());
  struct Case {
    int src, idx, expectSrc, expectIdx;
  };
  // With three stage items, index 2 is kept and 3 is cleared. Source and index are cleared
  // together, so no stale index stays behind. Source 3 is not a palette, and its index 9 is left
  // as it is.
  for (const Case& c : {Case{2, 2, 2, 2}, Case{2, 3, 0, 0}, Case{1, 5, 0, 0}, Case{2, -4, 0, 0}, Case{3, 9, 3, 9}}) {
    cBlockDef b;
    b.m_cItemSrc = static_cast<std::uint8_t>(c.src);
    b.m_nItemIdx = static_cast<std::int16_t>(c.idx);
    b.ValidateItemRef();
    EXPECT_EQ(b.m_cItemSrc, c.expectSrc);
    EXPECT_EQ(b.m_nItemIdx, c.expectIdx);
  }
}

}  // namespace
