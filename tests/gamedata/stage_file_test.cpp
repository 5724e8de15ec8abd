// The stage file record: layout, fix-ups of old versions, normalisation, the hit-check level and
// what saving writes back.
#include <climits>
#include <limits>
#include <memory>
#include <string>

#include "gamedata/game_records.h"
#include "gamedata/map_geometry.h"
#include "stage_fixtures.h"

namespace {

using StageFileTest = StageTest;

// The check on the load result is non-fatal, so a mismatch is reported and the record is still
// returned. Callers that read members afterwards would then see whatever a refused load left. Pass
// 0 as expect for bytes that must be refused.
cStageData LoadStage(const RawBytes& bytes, int expect = 1) {
  cStageData s;
  EXPECT_EQ(s.LoadFromBytes(bytes), expect);
  return s;
}

// No file is read here. Each record registers its members for a version, and the resulting table
// is compared with fixed totals. A member added, dropped, resized or tied to the wrong version
// changes at least one of the totals, unless two changes cancel out.
TEST_F(StageFileTest, StoredMembersMatchTheLayoutAtEachVersion) {
  struct Case {
    const char* what;
    std::unique_ptr<cRecord> record;
    int version;
    std::size_t members, bytes, strings;
  };
  // The rows pin the versions at which a layout changes. A layer at 60 is five int32, 20 bytes; at
  // 61 two doubles and two more int32 join, giving 9 members and 20 + 16 + 8 = 44 bytes. Strings
  // are counted apart and add nothing to the byte total.
  Case cases[] = {
      {"stage", std::make_unique<cStageData>(), 996, 99, 420, 1},
      {"stage", std::make_unique<cStageData>(), 150, 71, 308, 1},
      {"stage", std::make_unique<cStageData>(), 199, 83, 356, 1},
      {"stage", std::make_unique<cStageData>(), 967, 98, 416, 1},
      {"range", std::make_unique<cOutRange>(), 996, 8, 32, 0},
      {"range", std::make_unique<cOutRange>(), 124, 5, 20, 0},
      {"layer", std::make_unique<cBgLayer>(), 996, 12, 72, 1},
      {"layer", std::make_unique<cBgLayer>(), 875, 10, 56, 1},
      {"layer", std::make_unique<cBgLayer>(), 61, 9, 44, 1},
      {"layer", std::make_unique<cBgLayer>(), 60, 5, 20, 1},
      {"variable", std::make_unique<cStageVarInfo>(), 996, 0, 0, 1},
      {"block", std::make_unique<cBlockDef>(), 996, 18, 26, 1},
      {"item", std::make_unique<cItemDef>(), 996, 17, 24, 1},
      {"character", std::make_unique<cCharaDef>(), 996, 53, 82, 1},
      {"character", std::make_unique<cCharaDef>(), 167, 47, 73, 1},
      {"palette", std::make_unique<cCommonPalette>(), 996, 0, 0, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.version));
    c.record->RegisterMembers(static_cast<unsigned>(c.version));
    std::size_t bytes = 0;
    // An array is one member with nCount elements, so it adds 1 to the member count but nCount *
    // cSize to the bytes.
    for (const RECORDMEMBER& m : c.record->Members()) bytes += static_cast<std::size_t>(m.nCount * m.cSize);
    EXPECT_EQ(c.record->Members().size(), c.members);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(c.record->Strings().size(), c.strings);
  }
}

// The rows show two ways to read a level. For 1, 3, 10 and 20 the sub-step count is the level and
// the speed limit is 6 per sub-step, so 3 gives 18. For 11, 13 and 19 the count is the level less
// 10 while the limit stays 60, so 13 splits 60 into 3 steps of 20.
TEST_F(StageFileTest, HitCheckLevelDerivesTheSubStepValues) {
  struct Case {
    std::int32_t level, storedLevel, n;
    double speedLimit;
  };
  const Case cases[] = {
      {1, 1, 1, 6},
      {3, 3, 3, 18},
      {10, 10, 10, 60},
      {11, 11, 1, 60},
      {13, 13, 3, 60},
      {19, 19, 9, 60},
      {20, 20, 20, 120},
      // Outside what the editor offers: at least one sub-step, and never so many that a frame hangs.
      {0, 1, 1, 6},
      {-7, 1, 1, 6},
      {2000000000, kMaxSubSteps, kMaxSubSteps, 6.0 * kMaxSubSteps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    cStageData s;
    // Gravity is set first because the call derives the step value from it. A later change of
    // m_dGravity would need the level set again to bring m_dGravityStep into line.
    s.m_dGravity = 0.4;
    s.SetHitCheckLevel(c.level);
    // The stored level is the corrected one: 0 and -7 both come back as 1, and an oversized level
    // comes back as kMaxSubSteps, so the level and the count derived from it can't disagree.
    EXPECT_EQ(s.m_nHitCheckLevel, c.storedLevel);
    EXPECT_EQ(s.m_nSubSteps, c.n);
    EXPECT_EQ(s.m_dSubSteps, c.n);
    EXPECT_EQ(s.m_dSubStepsSq, double(c.n) * c.n);
    EXPECT_EQ(s.m_nSubStepsX8, 8 * c.n);
    EXPECT_EQ(s.m_nSubStepTicks, 6 * c.n);
    EXPECT_EQ(s.m_dSpeedLimit, c.speedLimit);
    EXPECT_DOUBLE_EQ(s.m_dSpeedLimitStep, c.speedLimit / c.n);
    // Speed is divided by the sub-step count but gravity by its square, since an acceleration is
    // applied per step to a speed that is itself per step. At level 13 that is 0.4 / 9.
    EXPECT_DOUBLE_EQ(s.m_dGravityStep, 0.4 / (double(c.n) * c.n));
  }
}

TEST_F(StageFileTest, Version150FileGetsEveryFixUp) {
  RawStage raw;
  raw.version = 150;
  raw.settings = {{STG_PLAYERHITW, 20}, {STG_PLAYERHITW + 1, 26}, {65, 10}, {66, 22}, {STG_BGMLOOP, 0}};
  raw.resultSwitches = {1, 1, 1};
  raw.placedCharas.push_back(PlayerChara(150));
  // A record that held other values before: members the old file lacks must be set by the fix-ups.
  cStageData s;
  // Each value set here differs from the one expected after the load, so a fix-up that did not run
  // would leave it behind and fail the test.
  s.m_bBgmLoop = 0;
  s.m_bShowStatus = 0;
  s.m_bCaption2 = 1;
  s.m_bReplaySave = 0;
  s.m_nPlayerOpt1 = s.m_nCharaOpt3 = 7;
  ASSERT_EQ(s.LoadFromBytes(raw.Build()), 1);
  // The flying hit sizes follow the sizes given in the file's settings, 20 by 26 for the player
  // and 10 by 22 for the other characters.
  EXPECT_EQ(s.m_nPlayerHitFlyW, 20);
  EXPECT_EQ(s.m_nPlayerHitFlyH, 26);
  EXPECT_EQ(s.m_nCharaHitFlyW, 10);
  EXPECT_EQ(s.m_nCharaHitFlyH, 22);
  EXPECT_EQ(s.m_nPlayerOpt1, 0);
  EXPECT_EQ(s.m_nCharaOpt3, 0);
  // Both the file settings and the old record say 0, yet the loop must come out as 1 at this
  // version.
  EXPECT_EQ(s.m_bBgmLoop, 1);
  // The file has three switches; the list is filled up to five and the added ones are off.
  EXPECT_EQ(s.m_vResultSwitch, (CheckedVector<std::int32_t>{1, 1, 1, 0, 0}));
  EXPECT_EQ(s.m_bShowStatus, 1);
  EXPECT_EQ(s.m_nPlayerWalkH, 24);
  EXPECT_EQ(s.m_nCharaWalkH, 30);
  EXPECT_EQ(s.m_nCharaFlyH, 30);
  EXPECT_EQ(s.m_nCharaOpt2, 1);
  EXPECT_EQ(s.m_nFrameColor[0], 5);
  EXPECT_EQ(s.m_bCaption2, 0);
  // Files before version 754 end up with exactly 1000 variable entries, whatever count they had.
  EXPECT_EQ(s.m_vVarInfo.size(), 1000u);
  EXPECT_EQ(s.m_bReplaySave, 1);
}

TEST_F(StageFileTest, Version800AutoMovingLayerTurnsItsRateIntoItsSpeed) {
  // Layer at 800: visible, fill, colour, group, rates, auto-move switches, offsets; the picture.
  const std::vector<RawField> layer800 = {{4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {8, 1, 0},
                                          {8, 1, 0}, {4, 1, 0}, {4, 1, 0}, {8, 1, 0}, {8, 1, 0}};
  // Positions in the value lists count from 1 in the layout above: 5 and 6 are the two scroll
  // rates, 7 is the horizontal auto-move switch. Only the first layer sets 7, so only its
  // horizontal rate of 0.5 becomes a speed, and that rate is then reset to 1.0. The vertical rate
  // stays 0.25, and the second layer keeps both its rates with no speed.
  RawStage raw;
  raw.version = 800;
  raw.placedCharas.push_back(PlayerChara(800));
  RawBytes autoX, still;
  RawBlock(autoX, 800, layer800, {{1, 1}, {5, Dbl(0.5)}, {6, Dbl(0.25)}, {7, 1}}, {"bmp\\sky.bmp"});
  RawBlock(still, 800, layer800, {{1, 1}, {5, Dbl(0.5)}, {6, Dbl(0.25)}}, {""});
  raw.layers = {autoX, still};
  raw.varNames = 2;
  cStageData s = LoadStage(raw.Build());
  ASSERT_EQ(s.m_vBgLayer.size(), 2u);
  EXPECT_EQ(s.m_vBgLayer[0].m_dAutoSpeedX, 0.5);
  EXPECT_EQ(s.m_vBgLayer[0].m_dScrollRateX, 1.0);
  EXPECT_EQ(s.m_vBgLayer[0].m_dScrollRateY, 0.25);
  EXPECT_EQ(s.m_vBgLayer[0].m_strPicture, "bmp\\sky.bmp");
  EXPECT_EQ(s.m_vBgLayer[1].m_dAutoSpeedX, 0.0);
  EXPECT_EQ(s.m_vBgLayer[1].m_dScrollRateX, 0.5);
  EXPECT_EQ(s.m_vVarInfo.size(), 2u);  // 754 and later keep their own count
}

TEST_F(StageFileTest, VeryOldLayersDropTheirScratchWords) {
  // Before 61: fill, colour, group, two int32 nobody keeps; 61: then the rates and auto-move
  // switches, and two more int32 nobody keeps.
  struct Case {
    // The discarded words hold 7 so that a leak into a kept member would show. They must still be
    // read past: the picture name follows them, and skipping too few or too many bytes would
    // garble "p.bmp".
    int version;
    std::vector<RawField> layout;
    Values values;
  };
  const Case cases[] = {
      {60, {{4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {4, 1, 0}}, {{1, 1}, {2, 33}, {3, 1}, {4, 7}, {5, 7}}},
      {61,
       {{4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {8, 1, 0}, {8, 1, 0}, {4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {4, 1, 0}},
       {{1, 1}, {2, 33}, {3, 1}, {4, Dbl(0.3)}, {5, Dbl(0.3)}, {8, 7}, {9, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    RawStage raw;
    raw.version = c.version;
    raw.trailer = false;
    raw.placedCharas.push_back(PlayerChara(c.version));
    RawBytes layer;
    RawBlock(layer, c.version, c.layout, c.values, {"p.bmp"});
    raw.layers = {layer};
    cStageData s = LoadStage(raw.Build());
    ASSERT_EQ(s.m_vBgLayer.size(), 1u);
    EXPECT_EQ(s.m_vBgLayer[0].m_bFill, 1);
    EXPECT_EQ(s.m_vBgLayer[0].m_nFillColor, 33);
    EXPECT_EQ(s.m_vBgLayer[0].m_nDrawGroup, 1);
    EXPECT_EQ(s.m_vBgLayer[0].m_strPicture, "p.bmp");
    EXPECT_EQ(s.m_vBgLayer[0].m_dAutoOffsetX, 0.0);
  }
}

// The values the program recomputes or resets before play reads them load as 0 when they are no
// number; huge finite values load as they are (the other non-finite doubles are damage: the
// loader's refusals).
TEST_F(StageFileTest, NonFiniteValuesThePlayerResetsLoadAsZeroAndHugeOnesAsStored) {
  const double kNan = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  RawStage raw;
  raw.placedCharas.push_back(PlayerChara());
  // Positions 89 to 93 are the five doubles derived from the hit-check level, in the order checked
  // below. Gravity is not derived, so its huge value must survive unchanged.
  raw.settings = {{89, Dbl(kNan)}, {90, Dbl(kInf)}, {91, Dbl(-kInf)},
                  {92, Dbl(kNan)}, {93, Dbl(kInf)}, {STG_GRAVITY, Dbl(-1e300)}};
  raw.layers = {RawLayer({{LAYER_OFFSETX, Dbl(kNan)}, {LAYER_OFFSETX + 1, Dbl(-kInf)}, {LAYER_SPEEDX, Dbl(1e300)}})};
  cStageData s = LoadStage(raw.Build());
  // A NaN compares unequal to everything, itself included, so this comparison with 0 also fails
  // for a NaN that slipped through.
  for (double v : {s.m_dSubSteps, s.m_dSubStepsSq, s.m_dSpeedLimit, s.m_dGravityStep, s.m_dSpeedLimitStep})
    EXPECT_EQ(v, 0.0);
  EXPECT_EQ(s.m_dGravity, -1e300);
  ASSERT_EQ(s.m_vBgLayer.size(), 1u);
  EXPECT_EQ(s.m_vBgLayer[0].m_dAutoOffsetX, 0.0);
  EXPECT_EQ(s.m_vBgLayer[0].m_dAutoOffsetY, 0.0);
  EXPECT_EQ(s.m_vBgLayer[0].m_dAutoSpeedX, 1e300);
}

TEST_F(StageFileTest, NormalizeClampsScrollLimitsMusicAndPaletteSizes) {
  // Four tracks make 0 to 3 the valid numbers. The count has to be in place before the load, which
  // checks the stage's music against it: 3 stays, while 4 and -1 become 0.
  refs.lists[DbList::Bgm] = 4;
  struct Case {
    Values settings;
    std::int32_t scrollMinX, scrollMaxX, bgm;
  };
  // With a width of 25 the last column is 24, so a scroll maximum of 40 stops there. In the first
  // row the maximum of 10 is kept and the minimum of 30 comes down to 5.
  const Case cases[] = {
      {{{STG_WIDTH, 25}, {STG_SCROLLMINX, 30}, {STG_SCROLLMAXX, 10}, {STG_BGM, 3}}, 5, 10, 3},
      {{{STG_WIDTH, 25}, {STG_SCROLLMAXX, 40}, {STG_BGM, -1}}, 0, 24, 0},
      {{{STG_WIDTH, 25}, {STG_BGM, 4}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RawStage raw;
    raw.settings = c.settings;
    raw.placedCharas.push_back(PlayerChara());
    raw.blockPalette = {RawBlockDef(996)};  // one entry; the others none
    cStageData s = LoadStage(raw.Build());
    EXPECT_EQ(s.m_nScrollMinX, c.scrollMinX);
    EXPECT_EQ(s.m_nScrollMaxX, c.scrollMaxX);
    EXPECT_EQ(s.m_nBgm, c.bgm);
    // A palette with one entry or none is filled up to two: the "none" entry and one that can be
    // used.
    EXPECT_EQ(s.m_vBlockDef.size(), 2u);
    EXPECT_EQ(s.m_vCharaDef.size(), 2u);
    EXPECT_EQ(s.m_vItemDef.size(), 2u);
  }
}

// Entry 0 of a stage palette list means "none": whatever the file holds there, it loads blank.
TEST_F(StageFileTest, TheFirstEntryOfEachStagePaletteListLoadsBlank) {
  RawStage raw;
  raw.placedCharas.push_back(PlayerChara());
  raw.blockPalette = {RawBlockDef(996, {{BLK_GRAPHIC, 5}, {BLK_LAYER, 1}}, Switches(11, {2}), 0, 0, "x"),
                      RawBlockDef(996, {{BLK_GRAPHIC, 6}}, Switches(11), 0, 0, "kept")};
  raw.charaPalette = {RawCharaDef(996, {{CHR_GRAPHIC, 2}, {CHR_MAXHP, 40}}, Switches(37, {4}), "c")};
  raw.itemPalette = {RawItemDef(996, {{ITM_GRAPHIC, 3}, {ITM_SCALE, 4}}, Switches(13, {1}), "i")};
  const cStageData s = LoadStage(raw.Build());
  // Freshly constructed records serve as the reference, so the test keeps working if a default
  // changes. Entry 1 of the block palette shows that the blanking stops after entry 0.
  const cBlockDef blankBlock;
  const cCharaDef blankChara;
  const cItemDef blankItem;
  ASSERT_EQ(s.m_vBlockDef.size(), 2u);
  EXPECT_EQ(s.m_vBlockDef[0].m_nGraphic, blankBlock.m_nGraphic);
  EXPECT_EQ(s.m_vBlockDef[0].m_cDrawLayer, blankBlock.m_cDrawLayer);
  EXPECT_EQ(s.m_vBlockDef[0].m_strName, "");
  EXPECT_EQ(s.m_vBlockDef[0].m_vInherit, blankBlock.m_vInherit);
  EXPECT_EQ(s.m_vBlockDef[1].m_strName, "kept");
  EXPECT_EQ(s.m_vCharaDef[0].m_nGraphic, blankChara.m_nGraphic);
  EXPECT_EQ(s.m_vCharaDef[0].m_nMaxHp, blankChara.m_nMaxHp);
  EXPECT_EQ(s.m_vCharaDef[0].m_strName, "");
  EXPECT_EQ(s.m_vCharaDef[0].m_vInherit, blankChara.m_vInherit);
  EXPECT_EQ(s.m_vItemDef[0].m_nGraphic, blankItem.m_nGraphic);
  EXPECT_EQ(s.m_vItemDef[0].m_nScale, blankItem.m_nScale);
  EXPECT_EQ(s.m_vItemDef[0].m_strName, "");
  EXPECT_EQ(s.m_vItemDef[0].m_vInherit, blankItem.m_vInherit);
}

TEST_F(StageFileTest, SaveWritesTheFileBackWithZeroBeforeEachPlacedRecord) {
  refs.lists[DbList::Bgm] = 4;
  RawStage raw;
  raw.title = "stage 1";
  raw.settings = {{STG_WIDTH, 40}, {STG_HEIGHT, 30}, {STG_BGM, 2}};
  // Every palette has two entries and a blank first one on purpose. Loading pads shorter lists and
  // blanks entry 0, and either change would make the written file differ from the one built here.
  raw.blockPalette = {RawBlockDef(996, {{BLK_HIT, 0}}, Switches(11)),
                      RawBlockDef(996, {{BLK_GRAPHIC, 4}}, Switches(11), 0, 0, "wall")};
  raw.charaPalette = {RawCharaDef(996, {}, Switches(37)), RawCharaDef(996, {{CHR_GRAPHIC, 2}}, Switches(37))};
  raw.itemPalette = {RawItemDef(996, {}, Switches(13)), RawItemDef(996, {{ITM_GRAPHIC, 3}}, Switches(13))};
  raw.placedBlocks = {
      RawBlockDef(996, {{BLK_SRC, 2}, {BLK_IDX, 1}, {BLK_GRAPHIC, 4}}, Switches(11, {0, 2}), 3, 4, "wall")};
  raw.placedCharas = {PlayerChara()};
  raw.placedItems = {RawItemDef(996, {{ITM_GRAPHIC, 3}}, Switches(13))};
  raw.varNames = 3;
  // Derived values as the level gives them, so that the file is already normalised.
  raw.settings.insert(
      {{88, 10}, {89, Dbl(10)}, {90, Dbl(100)}, {91, Dbl(60)}, {92, Dbl(0.004)}, {93, Dbl(6)}, {94, 80}});
  // The settings at 88 to 94 are the set for level 10: 10 sub-steps, their square 100, limit 60,
  // gravity step 0.4 / 100 = 0.004, limit per step 60 / 10 = 6, and 8 * 10 = 80. Any other numbers
  // would be recomputed and not come back byte for byte.
  const RawBytes normalised = raw.Build();
  // Changed only after the expected bytes were built. The loaded file thus has 77 before its
  // placed records while the expected one has 0, and saving must not carry the 77 over.
  raw.placedLead = 77;

  // The placed block inherits from the stage palette, which is always the one of recStageFile.
  ASSERT_EQ(GameRecords().recStageFile.LoadFromBytes(raw.Build()), 1);
  EXPECT_EQ(GameRecords().recStageFile.m_vPlacedBlock[0].m_cInheritSrc, kSourceStage);
  const std::string out = (dir / "out.stg4_000");
  ASSERT_EQ(GameRecords().recStageFile.SaveToHostFile(out), 1);
  const std::vector<std::uint8_t> written = RawBytes::ReadFile(out);
  // The sizes are compared first because the loop indexes both buffers by the written length. It
  // stops at the first differing byte, which is the useful one when a layout has shifted.
  ASSERT_EQ(written.size(), normalised.Size());
  for (std::size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], normalised.Get()[i]) << "byte " << i;
}

TEST_F(StageFileTest, FindPlayerCharaSkipsComputerCharactersAndPlayersWithoutPicture) {
  struct Case {
    std::vector<std::pair<int, int>> charas;  // operator, graphic
    int found;
  };
  // The result is the index of the first character with operator 0 and a nonzero graphic, or -1.
  // In the third row index 0 fails on its operator, so 1 is returned; in the fourth both qualify
  // and the earlier one wins.
  const Case cases[] = {
      {{{0, 0}}, -1}, {{{1, 5}, {0, 0}}, -1}, {{{1, 5}, {0, 7}}, 1}, {{{0, 3}, {0, 7}}, 0}, {{}, -1},
  };
  for (const Case& c : cases) {
    cStageData s;
    for (auto [op, graphic] : c.charas) {
      s.m_vPlacedChara.emplace_back();
      s.m_vPlacedChara.back().m_cOperator = static_cast<std::int8_t>(op);
      s.m_vPlacedChara.back().m_nGraphic = static_cast<std::int16_t>(graphic);
    }
    EXPECT_EQ(s.FindPlayerChara(), c.found);
    EXPECT_EQ(s.HasPlayerChara(), c.found >= 0);
  }
}

// The settings the editor picks from a list, and the timer's start of at most three digits, load
// only with a value the list (or the timer) has: anything else is damage. The sizes, rates, times
// and colours without such a list load whatever they hold; play keeps each of them safe.
TEST_F(StageFileTest, ChoicesOutsideTheirListAreDamageAndOtherIntegersLoadAsStored) {
  struct Case {
    const char* what;
    int position;  // in the base record; 0: the layer's draw group
    std::int32_t low, high;
  };
  const Case cases[] = {{"time limit", 15, 0, 999},       {"character passes", 23, 0, 5},
                        {"body box placement", 49, 0, 1}, {"second placement", 50, 0, 1},
                        {"body box display", 53, 0, 2},   {"second box display", 56, 0, 2},
                        {"body box colour", 57, 0, 7},    {"pick-up box colour", 59, 0, 7},
                        {"layer draw group", 0, 0, 1}};
  // Builds a stage in which a single value departs from the fixture's settings, so a refusal can
  // be put down to that value.
  const auto stage = [](int position, std::int64_t value) {
    RawStage raw;
    raw.placedCharas.push_back(PlayerChara());
    if (position == 0) raw.layers = {RawLayer({{4, value}})};
    else raw.settings[position] = value;
    return raw.Build();
  };
  for (const Case& c : cases) {
    // Tries both ends of the range, one step beyond each, and the int32 extremes. For the time
    // limit, 0 and 999 load, while -1, 1000, INT_MIN and INT_MAX are refused. The elements are all
    // int64 because a braced list in a range loop needs one type.
    for (std::int64_t v : {std::int64_t{c.low}, std::int64_t{c.high}, c.low - std::int64_t{1}, c.high + std::int64_t{1},
                           std::int64_t{INT_MIN}, std::int64_t{INT_MAX}}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(v));
      LoadStage(stage(c.position, v), v >= c.low && v <= c.high ? 1 : 0);
    }
  }

  // Extreme values in settings without a list must load unclamped, so code that uses these members
  // can't count on the loader for a sane range.
  RawStage raw;
  raw.placedCharas.push_back(PlayerChara());
  raw.settings = {{STG_FPS, INT_MAX},        {16, INT_MIN}, {19, INT_MIN}, {STG_CHARAWALKH, INT_MIN},
                  {STG_PLAYERHITW, INT_MAX}, {96, INT_MIN}, {87, INT_MAX}};
  raw.layers = {RawLayer({{3, INT_MIN}})};
  cStageData s = LoadStage(raw.Build());
  EXPECT_EQ(s.m_nFps, INT_MAX);
  EXPECT_EQ(s.m_nTimeWarning, INT_MIN);
  EXPECT_EQ(s.m_nAutoScrollX, INT_MIN);
  EXPECT_EQ(s.m_nCharaWalkH, INT_MIN);
  EXPECT_EQ(s.m_nPlayerHitW, INT_MAX);
  EXPECT_EQ(s.m_nInvinHitPlayer, INT_MIN);
  EXPECT_EQ(s.m_nViewExtraY, INT_MAX);
  ASSERT_EQ(s.m_vBgLayer.size(), 1u);
  EXPECT_EQ(s.m_vBgLayer[0].m_nFillColor, INT_MIN);
}

TEST_F(StageFileTest, AutoMovingLayerWrapsItsOffsetIntoThePicture) {
  cBgLayer l;
  l.m_bAutoMoveX = 1;
  l.m_dAutoSpeedX = 3;
  std::vector<double> seen;
  for (int i = 0; i < 35; ++i) {
    // The offset is recorded before the step, so seen[i] is the offset after i steps. Each step
    // subtracts 3 and wraps at the picture width of 100: after 33 steps it is 100 - 99 = 1, and
    // the next gives -2, which wraps to 98.
    seen.push_back(l.m_dAutoOffsetX);
    l.StepAutoOffset(100, 50);
  }
  EXPECT_EQ(std::vector<double>(seen.begin(), seen.begin() + 3), (std::vector<double>{0, 97, 94}));
  EXPECT_EQ(seen[33], 1.0);
  EXPECT_EQ(seen[34], 98.0);
}

TEST_F(StageFileTest, BlockMapPitchMarginAndBounds) {
  struct Case {
    std::int32_t width, height;
    bool ok;
    int pitch;
  };
  // The pitch is the smallest power of two that holds the width plus 20 cells: 108 + 20 fits 128
  // exactly, 109 + 20 needs 256, and an empty map still gets 32. Negative sizes are refused, and
  // so is 32767 by 32767, which would need 65536 * 32787 cells, more than an int32 can count.
  const Case cases[] = {{100, 15, true, 128}, {108, 15, true, 128}, {109, 15, true, 256},    {0, 0, true, 32},
                        {-1, 15, false, 0},   {20, -1, false, 0},   {32767, 32767, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    MAPGEOMETRY g;
    ASSERT_EQ(GetMapGeometry(c.width, c.height, g), c.ok);
    // A refused size has no geometry to compare, so only accepted ones go on to the pitch and cell
    // checks.
    if (c.ok) {
      EXPECT_EQ(1 << g.nShift, c.pitch);
      // The 20 extra rows are part of the cell count too. The cast comes before the multiplication
      // so that the product is formed in size_t and not in int.
      EXPECT_EQ(g.nCells, static_cast<std::size_t>(c.pitch) * (c.height + 20));
    }
  }
}

}  // namespace
