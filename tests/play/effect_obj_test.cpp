// Running effects: character and screen effect states frame by frame, effect objects and hit
// effects, and pictures with their scale, placements and countdown.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "app/random.h"
#include "gamedata/game_records.h"
#include "play/objects/effect_obj.h"
#include "play/objects/picture_obj.h"
#include "play/world/db_tables.h"

namespace {

cCharaEffect CharaEffectOf(int kind, std::array<std::int32_t, 5> p) {
  cCharaEffect e;
  e.m_nKind = kind;
  e.m_nParam = p;
  return e;
}

class EffectTest : public ::testing::Test {
 protected:
  cTestWorld world;
  cPlayTables tables;
  void SetUp() override {
    GameRecords().recDatabase.m_vCharaEffect.assign({CharaEffectOf(0, {}), CharaEffectOf(1, {5, 0, 32, 0, 0}),
                                                     CharaEffectOf(6, {10, 0, 0, 0, 0}),
                                                     CharaEffectOf(3, {2, 7, 7, 0, 0})});
    cScrEffect move;
    move.m_nKind = 4;
    move.m_nParam = {1, 0, 10, 0, 0};
    GameRecords().recDatabase.m_vScrEffect.assign({cScrEffect(), move});
    GameRecords().recDatabase.m_vEffect.resize(2);
    cEffect& e = GameRecords().recDatabase.m_vEffect[1];
    e.m_nCellW = 16;
    e.m_nCellH = 8;
    e.m_bScaleWithGiant = 1;
    e.m_vFrame.clear();
    for (int picture : {3, 4}) {
      cEffectFrame f;
      f.m_nPicture = picture;
      f.m_nTime = 1;
      e.m_vFrame.push_back(f);
    }
    PrepareDatabaseTables(tables, GameRecords().recDatabase);
  }
  // Frames until Step reports the end, up to a limit.
  int FramesToEnd(CHARAEFFECTSTATE& s, int limit = 1000) {
    for (int frame = 1; frame <= limit; ++frame)
      if (s.Step(tables)) return frame;
    return -1;
  }
};

TEST_F(EffectTest, CharacterEffectRunsForItsTime) {
  CHARAEFFECTSTATE s;
  s.Start(tables, 1, 0, 0);
  EXPECT_EQ(s.m_nStart, 0);
  EXPECT_EQ(s.m_nEnd, 32);
  s.Step(tables);
  EXPECT_DOUBLE_EQ(s.m_dValue, 32.0 / 30.0);
  EXPECT_EQ(FramesToEnd(s), 30);  // ends on frame 31

  s.Start(tables, 1, 1, 0);  // reverse: 32 down to 0
  EXPECT_EQ(s.m_nStart, 32);
  EXPECT_EQ(s.m_bReversed, 1);
  EXPECT_EQ(FramesToEnd(s), 31);

  s.Start(tables, 1, 2, 0);  // back and forth: the reverse half follows, then the end
  EXPECT_EQ(FramesToEnd(s), 62);
  EXPECT_EQ(s.m_bReversed, 1);

  s.Start(tables, 2, 0, 0);  // blinking counts 0 to 10 tenths in steps of 1/6
  EXPECT_EQ(FramesToEnd(s), 61);
  s.Start(tables, 3, 0, 0);  // start = end: runs for its time
  EXPECT_EQ(FramesToEnd(s), 13);

  s.Start(tables, 1, 0, 1);  // a loop never ends and restarts at its start
  EXPECT_EQ(FramesToEnd(s, 100), -1);
  EXPECT_EQ(s.m_nCounter, 0);
}

TEST_F(EffectTest, ScreenEffectStepsWithTheHandlersBounds) {
  SCREFFECTSTATE s;
  s.Start(tables, 1, 0, 0);
  EXPECT_DOUBLE_EQ(s.m_dValue, 0);
  int frames = 0;
  while (!s.Step(tables, 0, 10, s.m_dStep) && frames < 100) ++frames;
  EXPECT_EQ(frames + 1, 7);  // 10 / 6 per frame; the truncated value passes 10 on the seventh
  s.Start(tables, 1, 1, 0);
  EXPECT_DOUBLE_EQ(s.m_dValue, 10);
  frames = 0;
  while (!s.Step(tables, 10, 0, s.m_dStep) && frames < 100) ++frames;
  EXPECT_EQ(frames + 1, 7);
}

TEST_F(EffectTest, EffectObjectAnimatesAndEnds) {
  EFFECTOBJPARAM p;
  p.nEffect = 1;
  p.nWidth = 16;
  p.nHeight = 8;
  cEffectObj e(GameRecords().recDatabase, tables, p);
  EXPECT_EQ(e.m_bStretch, 0);
  STAGEVIEW view;
  // Steps of 6 frames each: pictures 3 then 4, then the end mark. The first step was made current
  // when the effect started, so it shows for 5 more frames.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e.Draw(GameRecords().recDatabase, nullptr, 1, view), 0);  // held: no progress
  EXPECT_EQ(e.m_AnimeSeq.m_nStep, 0);
  EXPECT_EQ(e.m_AnimeSeq.m_nTick, 0);
  int frames = 0;
  while (!e.Draw(GameRecords().recDatabase, nullptr, 0, view)) ++frames;
  EXPECT_EQ(frames, 11);

  p.nWidth = 32;
  EXPECT_EQ(cEffectObj(GameRecords().recDatabase, tables, p).m_bStretch, 1);
}

TEST_F(EffectTest, HitEffectOfAGiantIsScaledAndJittered) {
  RandSeed(7);
  cEffectObj e;
  const RECTD a{0, 0, 100, 50};
  const RECTD b{60, 20, 200, 200};  // they meet in (60, 20)-(100, 50)
  const double cx = 60 + 41 / 2, cy = 20 + 31 / 2;
  for (int i = 0; i < 50; ++i) {
    e.InitHit(GameRecords().recDatabase, tables, 1, a, b, 3.0);
    EXPECT_EQ(e.m_nWidth, 48);
    EXPECT_EQ(e.m_nHeight, 24);
    EXPECT_EQ(e.m_bStretch, 1);
    EXPECT_EQ(e.m_nEffectArg, 1);
    EXPECT_LE(std::abs(e.m_dX + 24 - cx), 12.0);
    EXPECT_LE(std::abs(e.m_dY + 12 - cy), 12.0);
  }
  GameRecords().recDatabase.m_vEffect[1].m_bScaleWithGiant = 0;
  // Apart: placed around (0, 0) at cell size.
  e.InitHit(GameRecords().recDatabase, tables, 1, a, RECTD{300, 300, 400, 400}, 3.0);
  EXPECT_EQ(e.m_nWidth, 16);
  EXPECT_EQ(e.m_bStretch, 0);
  EXPECT_LE(std::abs(e.m_dX + 8 - 0), 4.0);
}

TEST(PictureObjTest, ScaleSizesAndCountdown) {
  cPictureObj big({.nPicture = 1, .nPictureWidth = 64, .nPictureHeight = 48, .nScale = 150, .nMode = 2, .nFrames = 2});
  EXPECT_EQ(big.m_nWidth, 96);
  EXPECT_EQ(big.m_nHeight, 72);
  EXPECT_EQ(big.m_bScaled, 1);
  cPictureObj plain({.nPicture = 1, .nPictureWidth = 64, .nPictureHeight = 48});
  EXPECT_EQ(plain.m_bScaled, 0);
  EXPECT_EQ(cPictureObj({.nPicture = 1, .nPictureWidth = 5, .nPictureHeight = 5, .nScale = 50}).m_nWidth,
            3);  // 2.5 rounds up

  STAGEVIEW view;
  // Mode 2 with 2 frames: drawn on two calls, ended on the third; held frames do not count.
  EXPECT_EQ(big.Draw(nullptr, nullptr, 0, view), 0);
  EXPECT_EQ(big.Draw(nullptr, nullptr, 1, view), 0);
  EXPECT_EQ(big.Draw(nullptr, nullptr, 0, view), 0);
  EXPECT_EQ(big.Draw(nullptr, nullptr, 0, view), 1);
}

TEST(PictureObjTest, Placements) {
  STAGEVIEW view;
  view.dScrollX = 100;
  view.dScrollY = 50;
  view.nBorderX = 2;
  view.nBorderY = 1;
  const struct {
    int place, unit, x, y;
  } kCases[] = {
      // W 20, H 10, offsets (3, 4), position (5, 6); placements 0, 3, 4 are remembered on the stage
      // on their first frame, which shows them where their rule puts them.
      {0, 0, 3 - 10 + 320, 4 - 5 + 240},
      {3, 0, 3 + 160, 4 + 192},
      {3, 1, 3 + 5, 4 + 6},
      {4, 0, 160 + 3 - 10 + 16, 192 + 4 - 5 + 16},
      {4, 1, -1, 4 + 6 - 5},  // -2 comes back truncated towards 0 from the stage memory
      {5, 0, 7 * 32 + 3 - 100, 7 * 32 + 4 - 50},
      {5, 1, 3 + 64 + 5 - 100, 4 + 32 + 6 - 50},
      {6, 0, 7 * 32 + 3 - 10 + 16 - 100, 7 * 32 + 4 - 5 + 16 - 50},
      {6, 1, 64 + 3 + 5 - 10 - 100, 32 + 4 + 6 - 5 - 50},
  };
  for (const auto& c : kCases) {
    cPictureObj pic({.nPicture = 1,
                     .nPlace = c.place,
                     .nUnit = c.unit,
                     .nX = 5,
                     .nY = 6,
                     .nOffsetX = 3,
                     .nOffsetY = 4,
                     .nPictureWidth = 20,
                     .nPictureHeight = 10});
    int x, y;
    pic.Place(x, y, view);
    EXPECT_EQ(x, c.x) << c.place << "/" << c.unit;
    EXPECT_EQ(y, c.y) << c.place << "/" << c.unit;
  }

  // A screen placement without fixing follows the scrolling stage; with fixing it stays.
  const PICTURESETUP corner{.nPicture = 1,
                            .nPlace = PLACE_SCREEN_CORNER,
                            .nUnit = 1,
                            .nX = 10,
                            .nY = 10,
                            .nPictureWidth = 8,
                            .nPictureHeight = 8};
  cPictureObj follows(corner);
  PICTURESETUP fixedCorner = corner;
  fixedCorner.bFixPos = 1;
  cPictureObj fixed(fixedCorner);
  int x, y;
  follows.Place(x, y, view);
  fixed.Place(x, y, view);
  view.dScrollX += 30;
  follows.Place(x, y, view);
  EXPECT_EQ(x, -19);  // 110 - 129.5, truncated
  fixed.Place(x, y, view);
  EXPECT_EQ(x, 10);

  // On a character: the owner's centre, remembered when it is gone; followed only with the rule.
  OBJECTPLACE owner;
  owner.dX = 200;
  owner.dY = 100;
  owner.nCellW = 32;
  owner.nCellH = 32;
  bool alive = true;
  view.dScrollX = 0;
  view.dScrollY = 0;
  view.findObject = [&](int key, OBJECTPLACE& out) {
    if (key != 9 || !alive) return false;
    out = owner;
    return true;
  };
  view.bFollowOwner = 1;
  cPictureObj onChara({.nPicture = 1,
                       .nPlace = PLACE_OBJECT,
                       .nOffsetX = 1,
                       .nOffsetY = 2,
                       .nPictureWidth = 20,
                       .nPictureHeight = 10,
                       .nOwnerKey = 9});
  onChara.Place(x, y, view);
  EXPECT_EQ(x, 216 - 10 + 1);
  EXPECT_EQ(y, 116 - 5 + 2);
  owner.dX = 300;
  alive = false;
  onChara.Place(x, y, view);
  EXPECT_EQ(x, 207);
  alive = true;
  view.bFollowOwner = 0;
  onChara.Place(x, y, view);
  EXPECT_EQ(x, 207);
}

}  // namespace
