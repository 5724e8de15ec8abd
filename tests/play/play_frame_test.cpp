// The play scene's set-up and play frame on hand-built stages: what set-up puts on the stage, the
// music request, the character-pass schedule, the time limit, a dead player's frozen world, the
// hold-to-jump control played from input, block effects and removal during walks.
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "../support/damage_sample.h"
#include "flow_fixture.h"
#include "movement_driver.h"
#include "app/input.h"
#include "app/random.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/chara_base.h"
#include "play/objects/combat_stage.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/stage/block_effects.h"
#include "play/stage/message_wnd.h"
#include "play/stage/spawning.h"
#include "play/stage/stage_combat.h"
#include "play/world/db_tables.h"
#include "play/world/map_block.h"
#include "play/world/stage_world.h"
#include "stage_scene_fixture.h"
#include "stage_world_access.h"

namespace {

constexpr int kButton1 = 1;
constexpr int kDeathSound = 9;

// The real set-up and play frame; its pictures are counted.
class cCountingStageScene : public cStageScene {
 public:
  explicit cCountingStageScene(cGameRecords& records) : cStageScene(records, TestSceneHost()) {}
  void Draw(int full, int frozen, int timerSound, int hints) override {
    ++nDraws;
    cStageScene::Draw(full, frozen, timerSound, hints);
  }
  int nDraws = 0;
};

class PlayFrameTest : public StageSceneTest {
 protected:
  // Deaths start the death effect, and effect 0 (plain) must be in the tables.
  void SetUp() override {
    StageSceneTest::SetUp();
    GameRecords().recDatabase.m_vCharaEffect.resize(1);
  }
  void TearDown() override {
    scene.reset();
    // The objects go while the scene's world they are linked into is still installed.
    cTestWorld::Reset();
    StageSceneTest::TearDown();
  }
  // The stage of the map rows ('#' solid; 'S' spring 8, 'L' speed 50 %, 'R' push right 10, 'I' a
  // block that gives the stage palette's first item, 'T' a spring 8 that gives it), n sub-steps a
  // frame, gravity 0.4.
  void Stage(const std::vector<std::string>& rows, int n) {
    cStageData& s = GameRecords().recStageFile;
    s.m_nWidth = static_cast<int>(rows[0].size());
    s.m_nHeight = static_cast<int>(rows.size());
    s.m_nViewExtraX = s.m_nWidth * 32;
    s.m_nViewExtraY = s.m_nHeight * 32;
    s.m_dGravity = 0.4;
    s.m_nHitCheckLevel = n;
    s.m_nFps = 60;
    for (int y = 0; y < s.m_nHeight; ++y) {
      for (int x = 0; x < s.m_nWidth; ++x) {
        const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        if (c == '.') continue;
        cBlockDef b;
        b.m_nX = static_cast<std::int16_t>(x);
        b.m_nY = static_cast<std::int16_t>(y);
        b.m_nGraphic = 1;
        if (c == 'S') b.m_cEffect = 1, b.m_nEffectValue = 8;
        if (c == 'L') b.m_cEffect = 3, b.m_nEffectValue = 50;
        if (c == 'R') b.m_cEffect = 5, b.m_nEffectValue = 10;
        if (c == 'I') b.m_cItemSrc = 2;
        if (c == 'T') b.m_cEffect = 1, b.m_nEffectValue = 8, b.m_cItemSrc = 2;
        s.m_vPlacedBlock.push_back(b);
      }
    }
    s.m_vItemDef.push_back(cItemDef());
  }
  cCharaDef& Player(int x, int y, std::vector<cFlow> flows = {}) {
    cCharaDef p;
    p.m_nGraphic = 1;
    p.m_cOperator = OPERATOR_PLAYER;
    p.m_cSide = 0;
    p.m_cStartDir = 1;
    p.m_nX = static_cast<std::int16_t>(x);
    p.m_nY = static_cast<std::int16_t>(y);
    p.m_vFlow = std::move(flows);
    GameRecords().recStageFile.m_vPlacedChara.push_back(p);
    return GameRecords().recStageFile.m_vPlacedChara.back();
  }
  cCharaDef& Enemy(int x, int y, std::vector<cFlow> flows = {}) {
    cCharaDef e;
    e.m_nGraphic = 2;
    e.m_nX = static_cast<std::int16_t>(x);
    e.m_nY = static_cast<std::int16_t>(y);
    e.m_nPlaceExtra = -1;
    e.m_vFlow = std::move(flows);
    GameRecords().recStageFile.m_vPlacedChara.push_back(e);
    return GameRecords().recStageFile.m_vPlacedChara.back();
  }
  void Start() {
    GameRecords().recStage.CopySettingsFrom(GameRecords().recStageFile);
    scene = std::make_unique<cCountingStageScene>(world.Records());
    scene->Setup(cStageScene::SETUP_FIRST, cStageScene::SETUP_NEW_PLAY);
    scene->m_nState = STAGE_PLAY;
  }
  void Frame(std::uint16_t dir = 0, std::uint16_t buttons = 0) {
    Input(dir, buttons);
    scene->Play();
  }
  cPlayer& P() { return StageWorld().m_vPlayer.front(); }
  int Sounds(int n) const {
    return static_cast<int>(std::count(services.vSystemSound.begin(), services.vSystemSound.end(), n));
  }

  std::unique_ptr<cCountingStageScene> scene;
};

cFlow JumpFlow(int height) {
  cFlowCmd jump = MakeCmd(10);
  jump.m_vParam[0] = 1;
  jump.m_vParam[2] = height;
  cFlow f = MakeFlow(TRIGGER_ALWAYS, {jump});
  f.m_vKeyCond.push_back(MakeKeyCond({{11, 1}}));
  return f;
}

cFlow WalkFlow(int direction, int speed, int tenths) {
  cFlowCmd walk = MakeCmd(2, 0, tenths);
  cEdMove m;
  m.m_cDirection = static_cast<std::int8_t>(direction);
  m.m_bMirrorAngle = 0;
  m.m_nSpeed = static_cast<std::int16_t>(speed);
  walk.m_spMove = m;
  return MakeFlow(TRIGGER_ALWAYS, {walk});
}

const std::vector<std::string> kFlat = {
    "..........", "..........", "..........", "..........", "..........", "##########",
};

TEST_F(PlayFrameTest, SetUpPlacesThePlayerOnceTheClonesOnConsecutiveKeysAndTheItems) {
  Stage(kFlat, 1);
  Player(1, 4);
  cCharaDef& e = Enemy(5, 4);
  e.m_cCopyCount = 2;
  e.m_nCopyStepX = 1;
  cItemDef item;
  item.m_nX = 3;
  item.m_nY = 4;
  GameRecords().recStageFile.m_vPlacedItem.push_back(item);
  GameRecords().recStageFile.m_bTimeLimit = 1;
  GameRecords().recStageFile.m_nTimeLimit = 120;
  Start();
  ASSERT_EQ(StageWorld().m_vPlayer.size(), 1u);
  EXPECT_EQ(P().m_nKey, 0);
  EXPECT_EQ(P().m_nOperation, 0);
  std::vector<int> keys;
  for (const cChara& c : StageWorld().m_lstChara) keys.push_back(c.m_nKey);
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3})) << "the player's definition is not placed again";
  EXPECT_EQ(StageWorld().m_lstItem.size(), 1u);
  EXPECT_EQ(scene->m_World.m_vCharaBySide[1].size(), 3u);
  EXPECT_EQ(scene->m_World.m_vCharaBySide[0].size(), 1u);
  EXPECT_EQ(scene->m_World.m_nTimer, 120);
  EXPECT_EQ(scene->m_World.m_bTimerStopped, 0);
}

// A new attempt starts with no message asked for, as its replay's playback in a fresh process does:
// what the last attempt's message left (kind, choices, the row chosen) is gone. Its replay may be
// saved automatically again, though the last attempt's was. No screen colour of the last attempt (a
// red flash, a darkened cave) stays: every field is cleared, and the colour a return goes back to is
// none (alpha 255).
TEST_F(PlayFrameTest, ANewAttemptKeepsNothingOfTheLastMessageRequestScreenColourOrAutomaticSave) {
  Stage(kFlat, 1);
  Player(1, 4);
  Start();
  const std::vector<MSGCHOICE> choices(2);
  scene->m_MsgRequest.Set(MSGREQ_MESSAGE, 1, 0, 0, &choices);
  scene->m_MsgRequest.m_nChosen = 1;
  scene->m_bReplayAutoSaved = 1;
  cScreenColor& colour = scene->m_ScreenColor;
  colour.Set(255, 0, 0, 50, 0, 0, 0, 0);
  colour.Set(0, 40, 255, 80, 0, 10, 1, 3);
  colour.m_nAlpha = colour.m_nPrevAlpha = 90;
  colour.m_nCounter = colour.m_nRepeatCount = 2;
  scene->Setup(cStageScene::SETUP_RESTART, cStageScene::SETUP_SAME_PLAY);
  EXPECT_EQ(scene->m_bReplayAutoSaved, 0);
  EXPECT_EQ(scene->m_MsgRequest.m_nKind, 0);
  EXPECT_EQ(scene->m_MsgRequest.m_nChosen, 0);
  EXPECT_EQ(scene->m_MsgRequest.m_nChoiceCount, 0);
  EXPECT_TRUE(scene->m_MsgRequest.m_vChoice.empty());
  const std::int32_t ints[] = {colour.m_bDDActive,    colour.m_nStrength, colour.m_bReturn,      colour.m_nDuration,
                               colour.m_bFlash,       colour.m_nRepeat,   colour.m_bActive,      colour.m_nCounter,
                               colour.m_nRepeatCount, colour.m_nAlpha,    colour.m_nPrevStrength};
  for (std::int32_t v : ints) EXPECT_EQ(v, 0);
  const std::uint8_t bytes[] = {colour.m_cRed,     colour.m_cGreen,     colour.m_cBlue,
                                colour.m_cPrevRed, colour.m_cPrevGreen, colour.m_cPrevBlue};
  for (std::uint8_t v : bytes) EXPECT_EQ(v, 0);
  EXPECT_EQ(colour.m_nPrevAlpha, 255);
}

TEST_F(PlayFrameTest, TheStageMusicIsAskedForByTheTableWithTheStagesLoopFlag) {
  struct CASE {
    int newPlay, keepOn, current, bgm;
    bool asked;
  };
  const CASE cases[] = {
      {1, 0, 3, 3, true}, {1, 1, 3, 3, false}, {1, 1, 2, 3, true},
      {1, 1, 0, 0, true}, {0, 0, 3, 3, false}, {0, 0, 2, 3, true},
  };
  for (const CASE& c : cases) {
    GameRecords().recStageFile.Init();
    Stage(kFlat, 1);
    Player(1, 4);
    GameRecords().recStageFile.m_nBgm = c.bgm;
    GameRecords().recStageFile.m_bBgmContinue = c.keepOn;
    GameRecords().recStageFile.m_bBgmLoop = 0;
    GameRecords().recStage.CopySettingsFrom(GameRecords().recStageFile);
    scene = std::make_unique<cCountingStageScene>(world.Records());
    GameRecords().recSave.m_nBgm = c.current;
    services.vBgm.clear();
    services.vStageBgmLoop.clear();
    scene->Setup(cStageScene::SETUP_FIRST, c.newPlay);
    EXPECT_EQ(!services.vBgm.empty(), c.asked) << c.newPlay << c.keepOn << c.current << c.bgm;
    if (!services.vBgm.empty()) {
      EXPECT_EQ(services.vBgm.back().number, c.bgm);
      EXPECT_EQ(services.vStageBgmLoop.back(), 0);
    }
  }
}

TEST(CharaPassScheduleTest, EntriesForEveryCountIncludingOutOfRangeOnes) {
  using S = std::vector<std::int32_t>;
  EXPECT_EQ(CharaPassSchedule(5, 2), (S{1, 0, 1, 0, 0}));
  EXPECT_EQ(CharaPassSchedule(5, 0), (S{1, 1, 1, 1, 1}));
  EXPECT_EQ(CharaPassSchedule(5, -3), CharaPassSchedule(5, 0));
  EXPECT_EQ(CharaPassSchedule(5, 9), CharaPassSchedule(5, 5));
  EXPECT_EQ(CharaPassSchedule(5, INT_MAX), CharaPassSchedule(5, 5));
  EXPECT_EQ(CharaPassSchedule(10, 3), (S{1, 0, 0, 1, 0, 0, 1, 0, 0, 0}));
}

TEST_F(PlayFrameTest, TimeUpKillsOnceWithoutPresentingThatFrameAndTheDeadFreezeTheCharacters) {
  Stage(kFlat, 2);
  Player(1, 4);
  Enemy(6, 4, {WalkFlow(2, 10, 100)});
  GameRecords().recStageFile.m_bTimeLimit = 1;
  GameRecords().recStageFile.m_nTimeLimit = 1;
  Start();
  StageWorld().m_lstChara.front().m_nLife = 1000;
  int frame = 0;
  while (!P().m_bDead && frame < 200) {
    const int draws = scene->nDraws;
    Frame();
    ++frame;
    if (P().m_bDead) {
      EXPECT_EQ(scene->nDraws, draws) << "the frame of the time-up is not drawn";
    }
  }
  EXPECT_EQ(frame, 60);
  EXPECT_EQ(Sounds(kDeathSound), 1);
  const double x = StageWorld().m_lstChara.front().m_dX;
  const int life = StageWorld().m_lstChara.front().m_nLife;
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Sounds(kDeathSound), 1) << "time-up kills once";
  EXPECT_EQ(StageWorld().m_lstChara.front().m_dX, x);
  EXPECT_EQ(StageWorld().m_lstChara.front().m_nLife, life);
  EXPECT_EQ(scene->m_World.m_nTimer, 0);
}

class PlayerJumpTest : public PlayFrameTest {
 protected:
  std::vector<double> Jump(int hold) {
    Stage(kFlat, 1);
    Player(2, 4, {JumpFlow(8)});
    Start();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(P().m_bAirborne, 0);
    std::vector<double> speeds;
    for (int f = 0; f < 200; ++f) {
      Frame(0, f < hold ? kButton1 : 0);
      speeds.push_back(P().m_dSpeedY);
      if (f > 2 && P().m_bContactB) break;
    }
    return speeds;
  }
  // The frames on which the speed changed by anything but gravity.
  static int Cuts(const std::vector<double>& v) {
    int cuts = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
      if (v[i] < 0.0 && std::abs(v[i] - v[i - 1] - 0.4) > 1e-9) ++cuts;
    return cuts;
  }
};

TEST_F(PlayerJumpTest, AFullHoldKeepsTheSpeedAndAnEarlyReleaseCutsItOnceToThreeTenths) {
  const std::vector<double> full = Jump(100);
  ASSERT_GT(full.size(), 5u);
  EXPECT_LT(full[0], 0.0);
  EXPECT_EQ(Cuts(full), 0);
  GameRecords().recStageFile.Init();
  GameRecords().recStageFile.m_vPlacedChara.clear();
  const std::vector<double> early = Jump(3);
  ASSERT_GT(early.size(), 5u);
  EXPECT_EQ(early[0], full[0]);
  EXPECT_EQ(Cuts(early), 1);
  EXPECT_DOUBLE_EQ(early[3], early[2] * 0.3 + 0.4);
  EXPECT_LT(early.size(), full.size());
}

TEST_F(PlayFrameTest, APressHeldFromTheAirNeverJumpsOnLanding) {
  Stage(kFlat, 1);
  Player(2, 0, {JumpFlow(8)});
  Start();
  bool landed = false;
  for (int f = 0; f < 80; ++f) {
    Frame(0, kButton1);
    // The jump command still runs when it lands, its hold count past the one sub-step a press has.
    if (!landed && P().m_bContactB) {
      EXPECT_GT(P().m_nJumpHold, 1);
    }
    landed = landed || P().m_bContactB;
    if (landed) {
      EXPECT_GE(P().m_dSpeedY, 0.0) << "frame " << f;
    }
  }
  EXPECT_TRUE(landed);
}

TEST_F(PlayFrameTest, AStopHoldsGravityOffForTheRestOfItsFrameOnly) {
  Stage(kFlat, 2);
  Player(1, 4);
  // One tick of stop, then a long wait: the character hangs in the air for the frame of the stop.
  cFlowCmd stop = MakeCmd(8);
  cFlowCmd wait = MakeCmd(1, 0, 50);
  Enemy(6, 0, {MakeFlow(TRIGGER_ALWAYS, {stop, wait})});
  Start();
  cChara& e = StageWorld().m_lstChara.front();
  const double y = e.m_dY;
  Frame();
  EXPECT_EQ(e.m_dY, y);
  EXPECT_EQ(e.m_dSpeedY, 0.0);
  Frame();
  EXPECT_GT(e.m_dSpeedY, 0.0);
  EXPECT_GT(e.m_dY, y);
}

TEST_F(PlayFrameTest, ASpringThrowsThePlayerUpAndAPushLastsItsSubSteps) {
  Stage({"..........", "..........", "..........", "..........", "..........", "#S#####R##"}, 4);
  Player(1, 4);
  Start();
  for (int i = 0; i < 3; ++i) Frame();
  // Walked onto the spring cell by hand: the next sub-step throws it.
  P().m_dX += 32;
  P().OnMovedX();
  double lowest = 0;
  for (int i = 0; i < 10; ++i) {
    Frame();
    lowest = std::min(lowest, P().m_dSpeedY);
  }
  EXPECT_LT(lowest, -1.0);
  // Standing on the push-right block: the push acts for 4 sub-steps (the frame's n), then starts
  // again while the player stays.
  P().m_dSpeedY = 0;
  P().m_lpFloorBlock = &StageWorld().m_MapBlock.Cell(7, 5);
  std::vector<int> steps;
  for (int i = 0; i < 6; ++i) {
    P().m_dSpeedX = 0;
    EXPECT_EQ(RunBlockEffects(P()), 0);
    EXPECT_DOUBLE_EQ(P().m_dSpeedX, 10 * 0.1 / 4);
    steps.push_back(P().m_nBlockEffectSteps);
  }
  EXPECT_EQ(steps, (std::vector<int>{3, 2, 1, 0, 3, 2}));
  EXPECT_EQ(P().m_nBlockEffect, BLOCKEFFECT_PUSH_RIGHT);
}

TEST_F(PlayFrameTest, ASpeedFactorNeverReversesASmallWalk) {
  Stage({"..........", "..........", "..........", "..........", "..........", "LLLLLLLLLL"}, 1);
  Player(4, 4);
  Start();
  for (int i = 0; i < 5; ++i) Frame();
  for (double speed : {0.01, -0.01, 3.0}) {
    P().m_dWalkSpeed = speed;
    P().m_bDecelX = 0;
    P().m_nBlockEffect = BLOCKEFFECT_SPEED;
    P().m_dBlockEffect = 0.5;
    P().m_nBlockEffectSteps = 1;
    P().MoveX();
    EXPECT_TRUE(P().m_dWalkSpeed == 0 || (P().m_dWalkSpeed > 0) == (speed > 0)) << speed << " -> " << P().m_dWalkSpeed;
  }
}

TEST_F(PlayFrameTest, ABlockItemWaitsSixtyFramesUnlessThePlayerLeavesTheGround) {
  Stage({"..........", "..........", "..........", "..........", "..........", "IIII######"}, 2);
  Player(1, 4, {JumpFlow(4)});
  Start();
  for (int i = 0; i < 5; ++i) Frame();
  const cStageWorld& w = scene->m_World;
  EXPECT_GT(w.m_nBlockItemCooldown, 60 * 2 - 5 * 2 - 1);
  EXPECT_LE(w.m_nBlockItemCooldown, 60 * 2);
  for (int i = 0; i < 20 && !P().m_bAirborne; ++i) Frame(0, kButton1);
  ASSERT_EQ(P().m_bAirborne, 1);
  EXPECT_EQ(w.m_nBlockItemCooldown, 0) << "leaving the ground ends the wait";
}

TEST_F(PlayFrameTest, ACharacterRemovedDuringAWalkLeavesTheListWhenTheWalkEnds) {
  Stage(kFlat, 1);
  Player(1, 4);
  Enemy(4, 4);
  Enemy(6, 4);
  Start();
  ASSERT_EQ(StageWorld().m_lstChara.size(), 2u);
  {
    cCharaWalk walk(StageWorld());
    int seen = 0;
    for (cChara& c : StageWorld().m_lstChara) {
      if (c.m_bRemoved) continue;
      ++seen;
      // The first removes both; the walk goes on over the list it holds.
      for (cChara& other : StageWorld().m_lstChara) StageWorld().RemoveChara(other);
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(StageWorld().m_lstChara.size(), 2u);
    for (const cChara& c : StageWorld().m_lstChara) EXPECT_EQ(FindObjectByKey(StageWorld(), c.m_nKey), nullptr);
    EXPECT_TRUE(scene->m_World.m_vCharaBySide[1].empty());
  }
  EXPECT_TRUE(StageWorld().m_lstChara.empty());
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, ABlockedSummonIsNudgedAPixelAtATimeThenErased) {
  Stage(kFlat, 1);
  Player(1, 4);
  Start();
  cCharaDef def;
  def.m_nGraphic = 2;
  const double x = (5 + 10) * 32.0, onFloor = (4 + 10) * 32.0;
  cEdShot shot;
  ASSERT_EQ(SummonChara(StageWorld(), x, onFloor, 1, shot, def, nullptr), 1);
  const double restY = StageWorld().m_lstChara.back().m_dY;
  // One pixel into the floor: the first nudge (up) frees it.
  ASSERT_EQ(SummonChara(StageWorld(), x + 64, onFloor + 1, 1, shot, def, nullptr), 1);
  EXPECT_EQ(StageWorld().m_lstChara.back().m_dY, restY);
  EXPECT_EQ(StageWorld().m_lstChara.back().m_dX, StageWorld().m_lstChara.front().m_dX + 64);
  // Deep in the floor no nudge helps.
  EXPECT_EQ(SummonChara(StageWorld(), x + 128, onFloor + 20, 1, shot, def, nullptr), 0);
  EXPECT_EQ(StageWorld().m_lstChara.size(), 2u);
  std::vector<int> keys;
  for (const cChara& c : StageWorld().m_lstChara) keys.push_back(c.m_nKey);
  EXPECT_EQ(keys, (std::vector<int>{1, 2})) << "a dropped summon takes no key";
  EXPECT_EQ(scene->m_World.m_vCharaBySide[1].size(), 2u);
}

// A block character of side 2 stands between two characters of side 1, which take their turns in
// one walk: the first makes side 2 vanish, which removes the block character in the death check after
// its turn; then the second summons a character onto the block character's place, or warps there
// itself. The block character has left the stage, so neither is refused, though the walk goes on.
TEST_F(PlayFrameTest, ABlockCharacterRemovedEarlierInTheWalkRefusesNoSummonNorWarp) {
  SetCombatStage(&StageCombat());
  for (const bool warp : {false, true}) {
    SCOPED_TRACE(warp ? "warp" : "summon");
    GameRecords().recStageFile.Init();
    Stage(kFlat, 1);
    Player(1, 4);
    cCharaDef summoned;
    summoned.m_nGraphic = 4;
    summoned.m_cOperator = OPERATOR_COMPUTER;
    GameRecords().recStageFile.m_vCharaDef.assign(2, summoned);
    cFlowCmd vanish = MakeCmd(24);
    vanish.m_vParam = {0, 2, 1, 0};
    Enemy(2, 4, {MakeFlow(TRIGGER_ALWAYS, {vanish, MakeCmd(1, 0, 100)})});
    cCharaDef& block = Enemy(5, 4);
    block.m_nGraphic = 3;
    block.m_cSide = 2;
    block.m_bBlockChara = 1;
    cFlowCmd act = MakeCmd(warp ? 20 : 14);
    if (warp) {
      act.m_spMove.emplace();
      act.m_spMove->m_cDestMode = 5;  // to a point, relative: three blocks left
      act.m_spMove->m_bSetY = 0;
      act.m_spMove->m_nPosX = -3;
    } else {
      act.m_spShot.emplace();
      act.m_spShot->m_cShotCount = 1;
      act.m_spShot->m_cPalette = 1;
      act.m_spShot->m_sDefIndex = 1;
      act.m_spShot->m_nOffsetX = -2 * 32;  // from the cell in front of the summoner
    }
    Enemy(8, 4, {MakeFlow(TRIGGER_ALWAYS, {act, MakeCmd(1, 0, 100)})});
    Start();
    const cChara& placed = *std::next(StageWorld().m_lstChara.begin());
    const RECTD blockBox{placed.m_dX, placed.m_dY, placed.m_dRight, placed.m_dBottom};
    Frame();
    std::vector<int> graphics;
    for (const cChara& c : StageWorld().m_lstChara) graphics.push_back(c.m_CharaDef.m_nGraphic);
    EXPECT_EQ(graphics, (warp ? std::vector<int>{2, 2} : std::vector<int>{2, 2, 4}));
    const cChara& there = StageWorld().m_lstChara.back();
    EXPECT_TRUE(blockBox.Overlaps(RECTD{there.m_dX, there.m_dY, there.m_dRight, there.m_dBottom}));
  }
  SetCombatStage(nullptr);
}

TEST_F(PlayFrameTest, AToggleSummonChangesACellOncePerCommand) {
  Stage(kFlat, 1);
  Player(1, 4);
  Start();
  cEdShot toggle;
  toggle.m_cBlockMode = 2;
  cBlockDef block;
  block.m_nGraphic = 3;
  const double x = (6 + 10) * 32.0, y = (5 + 10) * 32.0;
  scene->m_World.m_vToggledTiles.clear();
  EXPECT_EQ(SummonBlock(StageWorld(), x, y, toggle, block), 1);
  EXPECT_EQ(StageWorld().m_MapBlock.Cell(6, 5).m_nGraphic, 0) << "the floor's block is taken away";
  EXPECT_EQ(SummonBlock(StageWorld(), x, y, toggle, block), 0) << "a second shot of the command leaves it";
  scene->m_World.m_vToggledTiles.clear();
  EXPECT_EQ(SummonBlock(StageWorld(), x, y, toggle, block), 1);
  EXPECT_EQ(StageWorld().m_MapBlock.Cell(6, 5).m_nGraphic, 3);
}

}  // namespace

namespace {

// What must hold between sub-steps of the real frame; "" when it does.
std::string CheckWorld(const cStageWorld& w) {
  std::ostringstream err;
  std::set<const cCharaBase*> live;
  for (const cPlayer& p : StageWorld().m_vPlayer) live.insert(&p);
  for (const cChara& c : StageWorld().m_lstChara)
    if (!c.m_bRemoved) live.insert(&c);
  std::set<int> keys;
  for (const cCharaBase* o : live) {
    if (!keys.insert(o->m_nKey).second) err << "key " << o->m_nKey << " twice\n";
    for (double v : {o->m_dX, o->m_dY, o->m_dSpeedX, o->m_dSpeedY, o->m_dWalkSpeed, o->m_dFlySpeed})
      if (std::isnan(v)) err << "key " << o->m_nKey << " NaN\n";
    int filed = 0;
    for (std::size_t s = 0; s < w.m_vCharaBySide.size(); ++s) {
      const auto n = std::count(w.m_vCharaBySide[s].begin(), w.m_vCharaBySide[s].end(), o);
      if (n && static_cast<int>(s) != o->m_CharaDef.m_cSide)
        err << "key " << o->m_nKey << " filed on side " << s << "\n";
      filed += static_cast<int>(n);
    }
    if (!o->m_bDead && filed != 1) err << "key " << o->m_nKey << " filed " << filed << " times\n";
    for (std::size_t s = 0; s < o->m_vTarget.size(); ++s) {
      const cCharaBase* t = o->m_vTarget[s];
      if (!t) continue;
      if (!live.count(t)) {
        err << "key " << o->m_nKey << " targets a gone object\n";
        continue;
      }
      const CHARALINK back{const_cast<cCharaBase*>(o), static_cast<int>(s)};
      if (std::find(t->m_vCharaLink.begin(), t->m_vCharaLink.end(), back) == t->m_vCharaLink.end())
        err << "key " << o->m_nKey << " slot " << s << " without its back-reference\n";
    }
    for (const CHARALINK& l : o->m_vCharaLink) {
      if (!live.count(l.lpChara)) err << "key " << o->m_nKey << " linked from a gone object\n";
      else if (l.nSlot < 4 && l.lpChara->m_vTarget.At(l.nSlot) != o) err << "key " << o->m_nKey << " stale link\n";
    }
  }
  for (const cCharaBase* side : w.m_vCharaBySide[1])
    if (!live.count(side)) err << "a gone character is still filed\n";
  // The flow variables may stay those a trigger dispatch looked at last; nothing else is left.
  if (w.m_lpCurChara || w.m_lpCurFlow || w.m_lpCurCmd) err << "a flow context is left between objects\n";
  return err.str();
}

cFlow RandomFlow() {
  std::vector<cFlowCmd> cmds;
  const int n = RandRange(1, 4);
  for (int i = 0; i < n; ++i) {
    switch (RandRange(0, 3)) {
      case 0: cmds.push_back(WalkFlow(RandRange(0, 12), RandRange(0, 60), RandRange(0, 20)).m_vCmd[0]); break;
      case 1: cmds.push_back(JumpFlow(RandRange(1, 10)).m_vCmd[0]); break;
      case 2: cmds.push_back(MakeCmd(1, RandRange(0, 1), RandRange(0, 10))); break;
      default: cmds.push_back(MakeCmd(RandRange(0, 39), RandRange(0, 1), RandRange(0, 5))); break;
    }
  }
  cFlow f = MakeFlow(RandRange(0, 3) == 0 ? RandRange(0, 26) : TRIGGER_ALWAYS, cmds);
  if (RandRange(0, 1)) f.m_vKeyCond.push_back(MakeKeyCond({{RandRange(0, 18), RandRange(1, 2)}}));
  f.m_bKeyHold = static_cast<std::int8_t>(RandRange(0, 1));
  return f;
}

// Five stages of up to a thousand frames in the normal build; the sanitizer builds play the first four
// (the same seed, so the same frames; the fourth has the first death), as each frame costs them tens of
// times more.
TEST_F(PlayFrameTest, FiveThousandRandomFramesWithFlowsAndSummonsKeepEveryInvariant) {
  RandSeed(4242);
  const int stages = DamageSample::Sampled() ? 4 : 5;
  const std::vector<std::string> map = {
      "....................", "....................", "......###...........", "....................",
      "...........##.......", "....................", "####..###########..#",
  };
  const int levels[] = {1, 3, 10};
  int checks = 0, restarts = 0;
  for (int stage = 0; stage < stages; ++stage) {
    GameRecords().recStageFile.Init();
    Stage(map, levels[stage % 3]);
    // Everyone faces the way they walk.
    Player(2, 5, {WalkFlow(2, 30, 1), WalkFlow(3, 30, 1), JumpFlow(6), RandomFlow()}).m_bTurn = 0;
    for (int i = 0; i < 5; ++i) Enemy(RandRange(3, 18), RandRange(0, 5), {RandomFlow(), RandomFlow()}).m_bTurn = 0;
    Start();
    scene->m_World.m_Seams.fnAfterSubStep = [&] {
      ++checks;
      const std::string problems = CheckWorld(scene->m_World);
      ASSERT_EQ(problems, "") << "stage " << stage;
    };
    for (int frame = 0; frame < 1000 && scene->m_nState == STAGE_PLAY; ++frame) {
      if (RandRange(0, 20) == 0 && StageWorld().m_lstChara.size() < 30) {
        cCharaDef def;
        def.m_nGraphic = 2;
        def.m_cCopyCount = static_cast<std::int8_t>(RandRange(0, 2));
        def.m_vFlow = {RandomFlow()};
        SummonChara(StageWorld(), RandRange(320, 960), RandRange(320, 500), RandRange(0, 2), cEdShot(), def, &P());
      }
      if (RandRange(0, 30) == 0 && !StageWorld().m_lstChara.empty()) {
        cChara& a = StageWorld().m_lstChara.front();
        if (!a.m_bRemoved && !a.m_bDead) a.SetTarget(RandRange(0, 3), &StageWorld().m_lstChara.back(), 0);
      }
      if (RandRange(0, 40) == 0 && !StageWorld().m_lstChara.empty())
        StageWorld().RemoveChara(StageWorld().m_lstChara.back());
      Frame(static_cast<std::uint16_t>(RandRange(0, 15)), static_cast<std::uint16_t>(RandRange(0, 3)));
      if (HasFatalFailure()) return;
      // A dead player's attempt starts again.
      if (P().m_bDead) {
        ++restarts;
        scene->Setup(cStageScene::SETUP_RESTART, cStageScene::SETUP_SAME_PLAY);
        scene->m_nState = STAGE_PLAY;
      }
    }
    scene->m_World.m_Seams.fnAfterSubStep = nullptr;
  }
  EXPECT_GT(checks, 1000 * stages);
  EXPECT_GT(restarts, 0);
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, TheCameraCentresThePlayerAndStopsAtTheScrollRange) {
  Stage({"........................................", "........................................",
         "........................................", "........................................",
         "........................................", "########################################"},
        1);
  Player(20, 4);
  Start();
  const cScrollAxis& a = scene->m_World.m_ScrollX;
  const struct {
    double x, pos;
  } cases[] = {
      {(20 + 10) * 32.0, (20 + 10) * 32.0 - (320 - (P().m_nBoxW >> 1))},
      {(0 + 10) * 32.0, static_cast<double>(a.m_nMin)},
      {(39 + 10) * 32.0, static_cast<double>(a.m_nMax - a.m_nView)},
  };
  for (const auto& c : cases) {
    P().m_dX = c.x;
    P().OnMovedX();
    EXPECT_EQ(a.m_dPos, c.pos) << c.x;
  }
}

TEST_F(PlayFrameTest, AnAirborneCharactersJumpWaitsThenGivesUpAfterFourFramesOfCalls) {
  Stage(kFlat, 3);
  Player(1, 4);
  cFlowCmd jump = MakeCmd(10);
  jump.m_vParam[2] = 4;
  Enemy(6, 0, {MakeFlow(TRIGGER_NONE, {jump})});
  Start();
  cChara& c = StageWorld().m_lstChara.front();
  c.m_bAirborne = 1;
  cFlowCmdRun run;
  run.m_lpCmd = &c.m_CharaDef.m_vFlow[0].m_vCmd[0];
  run.m_nRest = 50;
  run.m_dSpeed = -5;
  for (const bool atOnce : {false, true}) {
    GameRecords().recSystem.m_bRule749 = atOnce;
    run.m_nCallCount = 4 * 3 - 1;
    c.Jump(&run);
    EXPECT_EQ(run.m_nRest, 50) << atOnce;
    EXPECT_EQ(run.m_bBegun, 0);
    run.m_nCallCount = 4 * 3;
    c.Jump(&run);
    // Waiting gives up after 4N calls; jumping at once never waits.
    EXPECT_EQ(run.m_nRest, atOnce ? 50 : 0) << atOnce;
    EXPECT_EQ(c.m_dSpeedY >= 0, true);
    run.m_nRest = 50;
  }
  GameRecords().recSystem.m_bRule749 = 0;
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, BeforeStartReachesTheHiddenCharactersOnlyUnderTheStartAllSetting) {
  for (const int all : {0, 1}) {
    GameRecords().recStageFile.Init();
    Stage(kFlat, 1);
    Player(1, 4);
    Enemy(4, 4);
    cCharaDef& hidden = Enemy(6, 4);
    hidden.m_vCond.push_back(cCond());  // a condition that never holds
    GameRecords().recSystem.m_bRule697 = all;
    GameRecords().recStage.CopySettingsFrom(GameRecords().recStageFile);
    scene = std::make_unique<cCountingStageScene>(world.Records());
    scene->m_World.m_bLogTriggers = 1;
    scene->Setup(cStageScene::SETUP_FIRST, cStageScene::SETUP_NEW_PLAY);
    std::vector<int> raised;
    for (const TRIGGERLOG& t : scene->m_World.m_vTriggerLog)
      if (t.nTrigger == 25) raised.push_back(t.nKey);
    EXPECT_EQ(raised, all ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{0, 1})) << all;
    EXPECT_EQ(StageWorld().m_lstChara.back().m_bAppear, 0);
  }
  GameRecords().recSystem.m_bRule697 = 0;
}

}  // namespace

namespace {

TEST_F(PlayFrameTest, ACrushWithinTwoSubStepsOfTakingFlightPutsTheSavedPlaceBackOnce) {
  Stage(kFlat, 1);
  Player(3, 4);
  Start();
  Frame();
  const double x = P().m_dX, y = P().m_dY;
  P().SetGraphicMode(1, 0, 1, 1);
  EXPECT_EQ(P().m_bFlying, 1);
  P().m_dX += 40;
  P().m_dY -= 40;
  EXPECT_EQ(P().RestoreSavedPos(), 1) << "forgiven";
  EXPECT_EQ(P().m_dX, x);
  EXPECT_EQ(P().m_dY, y);
  P().m_dX += 40;
  EXPECT_EQ(P().RestoreSavedPos(), 1) << "still forgiven, but the place is put back only once";
  EXPECT_EQ(P().m_dX, x + 40);
  Frame();
  Frame();
  EXPECT_EQ(P().RestoreSavedPos(), 0) << "the settle time has run out";
}

// A player one block tall between a floor and a ceiling one block apart grows to twice its size by
// its own flow: pressed into the ceiling, it is forgiven in the sub-step of the change; a game made
// before the grace existed crushes it there.
TEST_F(PlayFrameTest, AGiantSwitchForgivesTheCrushOfItsOwnSubStepUnlessTheOldRuleHolds) {
  for (const int oldRule : {0, 1}) {
    SCOPED_TRACE(oldRule);
    GameRecords().recStageFile.Init();
    GameRecords().recSystem.m_bRule831 = oldRule;
    Stage({"..........", "..........", "..........", "##########", "..........", "##########"}, 1);
    cFlowCmd giant = MakeCmd(23);
    giant.m_vParam = {0, 5, 2, 0, 0, 0};
    cFlowCmd wait = MakeCmd(1, 0, 100);
    Player(3, 4, {MakeFlow(TRIGGER_ALWAYS, {giant, wait})});
    Start();
    services.vSystemSound.clear();
    Frame();
    EXPECT_EQ(P().m_CharaDef.m_cGiant, 2);
    EXPECT_EQ(P().m_bDead, oldRule) << "crushed in the sub-step of the change";
    EXPECT_EQ(Sounds(kDeathSound), oldRule);
  }
  GameRecords().recSystem.m_bRule831 = 0;
}

}  // namespace

namespace {

// The sub-steps of each frame, through the frame's own hook.
class SubStepLog {
 public:
  explicit SubStepLog(cStageWorld& w, std::function<void()> each) : m_World(w) {
    w.m_Seams.fnAfterSubStep = std::move(each);
  }
  ~SubStepLog() { m_World.m_Seams.fnAfterSubStep = nullptr; }

 private:
  cStageWorld& m_World;
};

TEST_F(PlayFrameTest, APlayerLandingOnASpringWithAnItemGetsTheItemOneSubStepBeforeTheThrow) {
  // The landing sub-step ends with the block-item pass, which gives the item and starts the
  // one-second wait; the spring acts at the next sub-step's block effects, before the move, and its
  // own call of the block items finds the wait running, so the item is not given twice.
  for (const int n : {1, 4}) {
    GameRecords().recStageFile.Init();
    Stage({"...", "...", "...", "...", "#T#"}, n);
    Player(1, 1);
    Start();
    const cStageWorld& w = scene->m_World;
    struct STEP {
      int cooldown;
      double speedY;
      int springSounds;
    };
    std::vector<STEP> steps;
    const int before = Sounds(11);
    SubStepLog log(scene->m_World, [&] {
      steps.push_back({w.m_nBlockItemCooldown, P().m_dSpeedY, Sounds(11) - before});
    });
    for (int f = 0; f < 30; ++f) Frame();
    const auto given = std::find_if(steps.begin(), steps.end(), [](const STEP& s) { return s.cooldown > 0; });
    const auto thrown = std::find_if(steps.begin(), steps.end(), [](const STEP& s) { return s.speedY < 0; });
    ASSERT_NE(given, steps.end()) << n;
    ASSERT_NE(thrown, steps.end()) << n;
    EXPECT_EQ(thrown - given, 1) << n << ": the throw comes one sub-step after the item";
    EXPECT_EQ(given->cooldown, 60 * n - 1) << n << ": given, then the wait counts this sub-step";
    EXPECT_EQ(thrown->cooldown, 60 * n - 3) << n << ": the spring's call and the pass count down; no item restarts it";
    EXPECT_EQ(given->springSounds, 0) << n;
    EXPECT_EQ(thrown->springSounds, 1) << n;
  }
}

TEST_F(PlayFrameTest, TheTimerCountsWholeSecondsAndAStageWithoutALimitNeverCounts) {
  struct CASE {
    const char* what;
    int limited, limit, preset, frames, timer, stopped;
  };
  const CASE cases[] = {
      {"59 frames", 1, 3, -1, 59, 3, 0},
      {"one second", 1, 3, -1, 60, 2, 0},
      {"two seconds", 1, 3, -1, 120, 1, 0},
      {"no limit", 0, 3, -1, 600, 999, 1},
      {"set above 999 by a status", 1, 3, 5000, 60, 999, 0},
  };
  for (const CASE& c : cases) {
    GameRecords().recStageFile.Init();
    Stage(kFlat, 2);
    Player(1, 4);
    GameRecords().recStageFile.m_bTimeLimit = static_cast<decltype(GameRecords().recStageFile.m_bTimeLimit)>(c.limited);
    GameRecords().recStageFile.m_nTimeLimit = c.limit;
    Start();
    if (c.preset >= 0) scene->m_World.m_nTimer = c.preset;
    for (int f = 0; f < c.frames; ++f) Frame();
    EXPECT_EQ(StageWorld().m_nTimer, c.timer) << c.what;
    EXPECT_EQ(StageWorld().m_bTimerStopped, c.stopped) << c.what;
    EXPECT_EQ(P().m_bDead, 0) << c.what;
  }
}

TEST_F(PlayFrameTest, AFastHitCheckLevelRunsFewerSubStepsWithALargerLimit) {
  struct CASE {
    int level, subSteps;
    double limit;  // pixels a sub-step
  };
  std::vector<std::string> tall(40, "..........");
  tall[1] = "##........";
  tall.back() = "##########";
  for (const CASE& c : {CASE{15, 5, 12.0}, CASE{5, 5, 6.0}, CASE{10, 10, 6.0}}) {
    GameRecords().recStageFile.Init();
    Stage(tall, c.level);
    Player(1, 0);
    Enemy(6, 0);
    Start();
    cChara& e = StageWorld().m_lstChara.front();
    int steps = 0;
    std::vector<double> moved;
    double y = e.m_dY;
    SubStepLog log(scene->m_World, [&] {
      ++steps;
      moved.push_back(e.m_dY - y);
      y = e.m_dY;
    });
    e.m_dSpeedY = 1000;
    Frame();
    EXPECT_EQ(steps, c.subSteps) << c.level;
    for (double d : moved) EXPECT_DOUBLE_EQ(d, c.limit) << c.level;
  }
}

TEST_F(PlayFrameTest, ARidingPlayersJumpLeavesOnTheFramesLastSubStep) {
  for (const int rule : {0, 1}) {
    GameRecords().recStageFile.Init();
    GameRecords().recSystem.m_bRule845A = static_cast<decltype(GameRecords().recSystem.m_bRule845A)>(rule);
    // The player stands on a block character that fills a gap of the floor.
    Stage({"..........", "..........", "..........", "..........", "..........", "##.#######"}, 4);
    Player(2, 4, {JumpFlow(8)});
    cCharaDef& carrier = Enemy(2, 5);
    carrier.m_cFly = 2;
    carrier.m_bBlockChara = 1;
    Start();
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(P().m_bAirborne, 0);
    ASSERT_EQ(P().m_bRiding, 1);
    struct STEP {
      double speedY;
      int jumping;
    };
    std::vector<STEP> steps;
    {
      SubStepLog log(scene->m_World, [&] { steps.push_back({P().m_dSpeedY, P().m_bJumping}); });
      Frame(0, kButton1);
    }
    ASSERT_EQ(steps.size(), 4u);
    for (int e = 0; e < 3; ++e)
      EXPECT_GE(steps[static_cast<std::size_t>(e)].speedY, 0.0) << rule << " sub-step " << e + 1;
    EXPECT_LT(steps[3].speedY, 0.0) << rule;
    EXPECT_EQ(steps[3].jumping, 1);
    EXPECT_EQ(P().m_bRiding, 0);
    if (rule == 1) {
      // The same jump from the ground, for its speed: off a carrier it is the single-precision 1.02 times as fast.
      GameRecords().recStageFile.Init();
      Stage(kFlat, 4);
      Player(2, 4, {JumpFlow(8)});
      Start();
      for (int i = 0; i < 10; ++i) Frame();
      double ground = 0;
      SubStepLog first(scene->m_World, [&] {
        if (ground == 0 && P().m_dSpeedY < 0) ground = P().m_dSpeedY;
      });
      Frame(0, kButton1);
      const double jump = CalcJumpSpeed(StageWorld(), 8, P().m_nOperation);
      EXPECT_NEAR(steps[3].speedY - ground, jump * 0.0199999809265137, 1e-9);
    }
  }
  GameRecords().recSystem.m_bRule845A = 0;
}

TEST_F(PlayFrameTest, MovesTurnOnlyACharacterWhoseFacingIsNotFixed) {
  // The definition's byte as stored, 1 = fixed; a walk to the left asks to face left.
  for (const int fixed : {0, 1}) {
    GameRecords().recStageFile.Init();
    Stage(kFlat, 1);
    Player(1, 4);
    cCharaDef& e = Enemy(6, 4, {WalkFlow(2, 10, 10)});
    e.m_cStartDir = 1;
    e.m_bTurn = static_cast<std::int8_t>(fixed);
    Start();
    cChara& c = StageWorld().m_lstChara.front();
    EXPECT_EQ(c.IsFacingFixed(), fixed == 1);
    const double x = c.m_dX;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_LT(c.m_dX, x) << fixed;
    EXPECT_EQ(c.m_nDir, fixed ? 1 : 0) << (fixed ? "a fixed facing stays right" : "the walk turns it left");
  }
}

std::vector<std::string> GoldenLines(const std::string& name) {
  std::ifstream in(std::string(KX_TEST_DATA_DIR) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(PlayFrameTest, AFallThroughTheRealFrameTracesAsTheCharactersOwnChainDoes) {
  const std::vector<std::string> map = {
      "....................", "....................", "....................", "....................",
      "....................", "....................", "....................", "..............#.....",
      "..............#.....", ".....###......#.....", "..............#.....", "..............#.....",
      "########..##########", "....................", "....................",
  };
  for (const int n : {1, 10}) {
    GameRecords().recStageFile.Init();
    Stage(map, n);
    Player(0, 0);
    Enemy(2, 5).m_nGraphic = 1;
    Start();
    cChara& c = StageWorld().m_lstChara.front();
    scene->m_World.m_bLogTriggers = 1;
    scene->m_World.m_vTriggerLog.clear();
    std::vector<std::string> lines;
    SubStepLog log(scene->m_World, [&] {
      lines.push_back(TraceLine(static_cast<int>(lines.size()) + 1, c));
      scene->m_World.m_vTriggerLog.clear();
    });
    for (int f = 0; f < 50; ++f) Frame();
    const std::vector<std::string> golden = GoldenLines("trace_fall_n" + std::to_string(n) + ".txt");
    ASSERT_FALSE(golden.empty());
    ASSERT_GE(lines.size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i)
      ASSERT_EQ(lines[i], golden[i]) << "n " << n << ", sub-step " << i + 1;
  }
}

// A trace line without one of its fields (the last, trig, runs to the end of the line).
std::string WithoutField(const std::string& line, const std::string& field) {
  const std::size_t at = line.find(" " + field + "=");
  if (at == std::string::npos) return line;
  const std::size_t end = line.find(' ', at + 1);
  return line.substr(0, at) + (end == std::string::npos ? "" : line.substr(end));
}

// The foundation's other scenarios with the character driven as a game drives one: a straight move
// while a direction is held and a jump on a button press, both read from the first player's input.
// Each sub-step's trace line is checked against the golden of the character's own chain.
TEST_F(PlayFrameTest, WalksAndJumpsDrivenByInputTraceAsTheCharactersOwnChainDoes) {
  const std::vector<std::string> map = {
      "....................", "....................", "....................", "....................",
      "....................", "....................", "....................", "..............#.....",
      "..............#.....", ".....###......#.....", "..............#.....", "..............#.....",
      "########..##########", "....................", "....................",
  };
  struct CASE {
    const char* golden;
    int column, row, frames;
    int walk;  // tenths of a pixel a frame, negative to the left
    int jump;  // half blocks
  };
  const CASE cases[] = {
      {"wall", 10, 11, 35, 40, 0},
      {"jump", 2, 11, 40, 0, 2},
      {"headhit", 6, 11, 30, 0, 4},
      {"gap", 11, 11, 60, -30, 0},
  };
  for (const CASE& k : cases) {
    for (const int n : {1, 10}) {
      GameRecords().recStageFile.Init();
      Stage(map, n);
      Player(0, 0);
      std::vector<cFlow> flows;
      std::uint16_t dir = 0, buttons = 0;
      if (k.walk != 0) {
        cFlow walk = WalkFlow(k.walk > 0 ? 3 : 2, std::abs(k.walk), 600);
        walk.m_bKeyHold = 1;
        walk.m_vKeyCond.push_back(MakeKeyCond({{k.walk > 0 ? 2 : 1, 1}}));
        flows.push_back(walk);
        dir = k.walk > 0 ? KEY_RIGHT : KEY_LEFT;
      }
      if (k.jump != 0) {
        flows.push_back(JumpFlow(k.jump));
        buttons = kButton1;
      }
      Enemy(k.column, k.row, flows).m_nGraphic = 1;
      Start();
      cChara& c = StageWorld().m_lstChara.front();
      scene->m_World.m_bLogTriggers = 1;
      scene->m_World.m_vTriggerLog.clear();
      std::vector<std::string> lines;
      // A dead character is erased at the frame's drawing: nothing reads it after its death.
      bool dead = false;
      SubStepLog log(scene->m_World, [&] {
        if (dead) return;
        lines.push_back(TraceLine(static_cast<int>(lines.size()) + 1, c));
        scene->m_World.m_vTriggerLog.clear();
        dead = c.m_bDead != 0;
      });
      for (int f = 0; f < k.frames && !dead; ++f) Frame(dir, buttons);
      const std::string name = std::string("trace_") + k.golden + "_n" + std::to_string(n) + ".txt";
      const std::vector<std::string> golden = GoldenLines(name);
      ASSERT_FALSE(golden.empty()) << name;
      ASSERT_GE(lines.size(), golden.size()) << name;
      for (std::size_t i = 0; i < golden.size(); ++i) {
        std::string want = golden[i], got = lines[i];
        if (k.walk != 0) {
          // The foundation's driver walked through the walk speed; a straight move without inertia
          // adds its speed to the sub-step's speed and leaves the walk speed at 0. The speed (vx)
          // and everything that follows from it must still agree.
          EXPECT_NE(got.find(" walk=0 "), std::string::npos) << name << ", sub-step " << i + 1;
          want = WithoutField(want, "walk");
          got = WithoutField(got, "walk");
        }
        const std::string kill = " kill";
        if (want.size() > kill.size() && want.compare(want.size() - kill.size(), kill.size(), kill) == 0) {
          // The foundation only reported the fall out of the stage; the real frame kills the
          // character inside the sub-step, which stops it and raises its death trigger.
          EXPECT_EQ(got.substr(got.find(" trig=")), " trig=" + std::to_string(TRIGGER_DEATH)) << name;
          EXPECT_TRUE(dead && i + 1 == lines.size()) << name;
          want = WithoutField(WithoutField(want.substr(0, want.size() - kill.size()), "trig"), "vx");
          got = WithoutField(WithoutField(got, "trig"), "vx");
        }
        ASSERT_EQ(got, want) << name << ", sub-step " << i + 1;
      }
    }
  }
}

}  // namespace
