// The stage drawn in each of the six display configurations, against golden sheets: the layer
// order, the screen without layers, the status bar, the gauges, the pause with the stage hidden,
// the screen colour and the sight masks. Two frozen draws agree, and so do the frames before and
// after a lost device.
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../support/font_golden.h"
#include "app/app_state.h"
#include "app/input.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/chara.h"
#include "play/objects/chara.h"
#include "play/objects/effect_obj.h"
#include "play/objects/expr_eval.h"
#include "play/objects/player.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/objects/shot.h"
#include "play/objects/status_access.h"
#include "play/objects/status_ops.h"
#include "play/stage/message_wnd.h"
#include "play/stage/msg_request.h"
#include "play/stage/stage_pictures.h"
#include "play/world/play_math.h"
#include "play/world/db_tables.h"
#include "play/world/stage_world.h"
#include "scene/menu_cursor.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "stage_draw_fixture.h"
#include "stage_world_access.h"

namespace {

using FRAMES = std::vector<std::vector<std::uint32_t>>;

// The layer fixture: objects in every pass (layer 9 never drawn), pictures and effects on both
// picture layers, chips behind and in front; then the status bar, the gauges and the pause.
TEST_P(StageDrawTest, FramesOfTheFixtureStage) {
  KX_REQUIRE_PINNED_FONTS();
  FRAMES frames;
  GameRecords().recStageFile.m_bDrawLayers = 1;
  ScrollTo(40, 24);
  for (int c = 0; c < 14; ++c) PutBlock(c + 2, 9, c % 2 ? 16 : 1, 0);
  PutBlock(12, 8, 31, 1);
  PutBlock(13, 8, 31, 1);
  cPlayer& player = PlacePlayer(4, 8);
  // List order B, A: the layer passes draw A (layer 0) first and B (layer 5) over it.
  AddChara(1, 7, 8, 5);
  AddChara(0, 7, 8, 0).m_dX += 16;
  AddChara(1, 9, 8, 9);
  // Behind the front chips.
  AddChara(0, 12, 8, 0);
  // The picture and the effect of layer 0 lie under the back chips, those of layer 1 over all.
  AddPicture(0, 300, 240);
  AddPicture(1, 460, 240);
  AddHitEffect(0, 200, 262);
  AddHitEffect(1, 250, 262);
  // Three frames: the far layer scrolls by itself, 3 pixels a frame.
  for (int i = 0; i < 3; ++i) scene->Draw(1, 0, 0, 0);
  frames.push_back(Frame());

  // No layer: colour 16 behind the chips.
  NoLayers();
  scene->Draw(1, 1, 0, 0);
  frames.push_back(Frame());
  UseLayers();

  // The status bar with icons, unlimited lives, the timer and hint 29 (test play).
  UseStatusBar(1);
  GameRecords().recSave.m_nResult1 = 1234;
  GameRecords().recSave.m_nScore = 56;
  GameRecords().recSave.m_nLives = kUnlimitedLives;
  player.m_nHp = 80;
  scene->m_World.m_bTimerStopped = 0;
  scene->m_World.m_nTimer = 123;
  scene->m_World.m_Settings.bTestPlay = 1;
  scene->Draw(1, 1, 0, 1);
  frames.push_back(Frame());

  // Labels, HP below its mark (the warning row), SP with its number, hint 30 (a stage started
  // from the command line).
  UseStatusBar(0);
  GameRecords().recSave.m_nLives = 3;
  player.m_nHp = 20;
  player.m_nSp = 25;
  scene->m_World.m_Settings.bDirectStart = 1;
  scene->Draw(1, 1, 0, 1);
  scene->m_World.m_Settings.bDirectStart = 0;
  scene->m_World.m_Settings.bTestPlay = 0;
  scene->m_World.m_bShowStatusBar = 0;
  scene->m_World.m_bTimerStopped = 1;
  frames.push_back(Frame());

  // HP from 100 to 60 of 100 on three characters, shown at the gauge's frames 61, 30 and 1; a gain
  // from 50 to 60 on a fourth.
  StageWorld().m_lstChara.clear();
  cChara* gauge[4];
  for (int i = 0; i < 4; ++i) gauge[i] = &AddChara(0, 3 + 3 * i, 6);
  auto start = [](cChara& c, int from, int to) {
    c.m_nHp = to;
    c.StartHpGauge(to - from);
  };
  start(*gauge[0], 100, 60);
  for (int i = 0; i < 31; ++i) scene->Draw(1, 0, 0, 0);
  start(*gauge[1], 100, 60);
  start(*gauge[3], 50, 60);
  for (int i = 0; i < 29; ++i) scene->Draw(1, 0, 0, 0);
  start(*gauge[2], 100, 60);
  scene->Draw(1, 0, 0, 0);
  frames.push_back(Frame());

  // The pause menu with the stage hidden: the back and front layers and the menu.
  GameRecords().recSystem.m_bPauseMenuDraw = 0;
  scene->m_nState = STAGE_PAUSE;
  scene->m_nSavedState = STAGE_PLAY;
  for (int i = 0; i < 3; ++i) scene->PauseMenu();
  frames.push_back(Frame());
  CheckSheet("stage_frames", frames);
}

TEST_P(StageDrawTest, ScreenColourMarksAndSight) {
  FRAMES frames;
  NoLayers();
  for (int c = 0; c < 20; ++c) PutBlock(c, 9, 1 + c % 2 * 15, 0);
  cPlayer& player = PlacePlayer(8, 8);
  AddChara(0, 12, 8);

  // Half way through the first of three white flashes of 60 frames at 80 %.
  scene->m_ScreenColor.Set(255, 255, 255, 80, 0, 10, 1, 3);
  for (int i = 0; i < 31; ++i) scene->Draw(1, 0, 0, 0);
  frames.push_back(Frame());
  // Duration 0: red at full strength (50 %) at once.
  scene->m_ScreenColor = cScreenColor();
  scene->m_ScreenColor.Set(255, 0, 0, 50, 0, 0, 0, 0);
  scene->Draw(1, 0, 0, 0);
  frames.push_back(Frame());
  // As a stage set-up does: no colour, and at 8 bits the palette as it was.
  scene->m_ScreenColor = cScreenColor();
  std::memcpy(palWork, palMain, sizeof palWork);
  if (nDDBpp == 8) DDSetPaletteEntries(0, 256, palWork);

  // Sight masks: a square of 64, a circle of 80, a circle ahead of the player in the sight colour.
  const struct { int shape, sight, fullColour; } masks[] = {{3, 64, 0}, {1, 80, 0}, {2, 48, 1}};
  for (const auto& m : masks) {
    player.m_CharaDef.m_cSightShape = static_cast<std::int8_t>(m.shape);
    player.m_nSightPx = m.sight;
    player.m_nDir = 1;
    GameRecords().recSystem.m_bFullColour = m.fullColour;
    GameRecords().recSystem.m_cTransRed = 0;
    GameRecords().recSystem.m_cTransGreen = 200;
    GameRecords().recSystem.m_cTransBlue = 0;
    ASSERT_EQ(BuildSightMask(StageWorld().Records().recSystem, StageWorld().FirstPlayer(),
                             &SurfaceTable[kSightMaskSurface], &SurfaceTable[kSightWorkSurface]),
              1);
    scene->Draw(1, 1, 0, 0);
    frames.push_back(Frame());
  }
  player.m_CharaDef.m_cSightShape = 0;

  // Marks, a giant, a pinned character and an invincible one (tinted on Direct3D).
  StageWorld().m_lstChara.clear();
  cChara& marked = AddChara(1, 3, 4);
  marked.m_CharaDef.m_bMark = 1;
  marked.m_CharaDef.m_nMark = 16;
  cChara& giant = AddChara(0, 6, 3, 0, 2);
  giant.m_CharaDef.m_bMark = 1;
  giant.m_CharaDef.m_nMark = 1;
  cChara& pinned = AddChara(1, 15, 15);
  pinned.m_bFixScreenX = pinned.m_bFixScreenY = 1;
  pinned.m_nFixScreenX = 500;
  pinned.m_nFixScreenY = 100;
  pinned.m_nHp = 50;
  pinned.StartHpGauge(-50);
  cChara& tinted = AddChara(0, 11, 4);
  tinted.m_CharaDef.m_cInvincible = 1;
  tinted.m_CharaDef.m_cInvincibleDraw = 3;
  GameRecords().recSystem.m_bRule287 = 1;
  scene->Draw(1, 0, 0, 0);
  frames.push_back(Frame());
  CheckSheet("stage_overlays", frames);
}

// What the stage shows while it waits for the player: a held message with three choices and its
// cursor on the second, the retry prompt with its cursor moved to the second row, and game over
// with its caption.
TEST_P(StageDrawTest, PromptsOverTheFixtureStage) {
  KX_REQUIRE_PINNED_FONTS();
  FRAMES frames;
  ScrollTo(40, 24);
  for (int c = 0; c < 14; ++c) PutBlock(c + 2, 9, c % 2 ? 16 : 1, 0);
  PlacePlayer(4, 8);
  AddChara(1, 9, 8);

  std::vector<MSGCHOICE> choices;
  cMessageWnd& wnd = scene->m_lstMsgWnd.emplace_back(scene->m_MsgStore);
  wnd.Setup({.nKind = MSGWND_TEXT,
             .lpText = "WHICH WAY?\n#R10 LEFT\n#R20 UP\n#R30 RIGHT",
             .nPlace = MSGPLACE_SCREEN,
             .nUnit = MSGUNIT_PIXELS,
             .nX = 200,
             .nY = 120,
             .bFixPos = 1,
             .bCountWhileHeld = 1,
             .bExpandVars = 1,
             .bFrame = 1,
             .bChoices = 1,
             .lpChoiceList = &choices});
  ASSERT_EQ(choices.size(), 3u);
  scene->m_MsgRequest.Set(MSGREQ_MESSAGE, 1, 0, 0, &choices);
  scene->m_MsgRequest.m_nChosen = 1;
  scene->m_bHolding = 1;
  // The window opens over its first 20 frames, then stands.
  for (int i = 0; i < 24; ++i) scene->Draw(1, 1, 0, 1);
  frames.push_back(Frame());
  scene->m_bHolding = 0;
  scene->m_lstMsgWnd.clear();

  scene->m_nState = STAGE_RETRY;
  scene->m_nStep = 0;
  vecKeyState[0].m_wDir = KEY_DOWN;
  scene->RetryPrompt();
  vecKeyState[0].m_wDir = 0;
  scene->RetryPrompt();
  frames.push_back(Frame());

  GameRecords().recStageFile.m_bGameOverPicture = 1;
  scene->m_nState = STAGE_GAMEOVER;
  scene->GameOver();
  frames.push_back(Frame());
  EXPECT_EQ(scene->m_nState, STAGE_GAMEOVER);
  CheckSheet("stage_prompts", frames);
}

// Digest of what a frozen draw must leave as it was.
std::vector<double> FrozenState(cStageScene& scene) {
  std::vector<double> s;
  for (const cBgLayer& l : GameRecords().recStageFile.m_vBgLayer)
    s.insert(s.end(), {l.m_dAutoOffsetX, l.m_dAutoOffsetY});
  for (cChara& c : StageWorld().m_lstChara) {
    s.insert(s.end(), {double(c.m_AnimeSeq.m_nSeq), double(c.m_AnimeSeq.m_nStep), double(c.m_AnimeSeq.m_nTick),
                       c.m_CharaEffect.m_dValue, double(c.m_CharaEffect.m_nEffect), double(c.m_lstAnime.size())});
    for (const ANIMEOVERLAY& o : c.m_lstAnime) s.insert(s.end(), {double(o.nLeft), double(o.Seq.m_nTick)});
  }
  for (const cEffectObj& e : scene.m_World.m_lstHitEffect)
    s.insert(s.end(), {double(e.m_AnimeSeq.m_nStep), double(e.m_AnimeSeq.m_nTick)});
  const cScreenColor& sc = scene.m_ScreenColor;
  s.insert(s.end(), {double(sc.m_nCounter), double(sc.m_nRepeatCount), double(sc.m_nAlpha), double(sc.m_bActive)});
  s.push_back(double(scene.m_World.m_lstPicture.size()));
  return s;
}

// Shots from the shot sheet: graphics of both column pairs and both rows, each facing, the second
// animation frame, one at twice its size, and a hidden one that draws nothing.
TEST_P(StageDrawTest, ShotsFromTheShotSheet) {
  NoLayers();
  struct {
    int graphic, x, y, dir, scale, frame, hidden;
  } shots[] = {
      {0, 100, 100, 0, 1, 0, 0},  {0, 140, 100, 1, 1, 0, 0},  {1, 180, 100, 0, 1, 0, 0},
      {30, 220, 100, 0, 1, 0, 0}, {31, 260, 100, 1, 1, 0, 0}, {0, 300, 100, 0, 1, 1, 0},
      {31, 100, 160, 0, 2, 1, 0}, {1, 160, 160, 1, 2, 0, 0},  {0, 220, 160, 0, 1, 0, 1},
  };
  for (const auto& k : shots) {
    cShot s;
    s.SetWorld(StageWorld());
    s.m_EdShot.m_nGraphic = static_cast<std::int16_t>(k.graphic);
    s.m_EdShot.m_cSize = static_cast<std::int8_t>(k.scale);
    s.m_EdShot.m_bInvisible = static_cast<std::int8_t>(k.hidden);
    s.m_nDir = k.dir;
    s.m_bFlying = 1;
    s.m_nBaseCellW = s.m_nBaseCellH = 16;
    s.m_nCellW = s.m_nCellH = 16 * k.scale;
    s.m_dX = scene->m_World.m_ScrollX.m_dPos + k.x;
    s.m_dY = scene->m_World.m_ScrollY.m_dPos + k.y;
    s.m_dRight = s.m_dX + s.m_nCellW - 1;
    s.m_dBottom = s.m_dY + s.m_nCellH - 1;
    s.m_AnimeSeq.Build({{{k.frame, 8, 0}, {kStepStay, 0, 0}}});
    AddShot(scene->m_World.m_lstShot, s);
  }
  scene->Draw(1, 1, 0, 0);
  CheckSheet("stage_shots", {Frame()});
}

// Swords from their type's pictures: each facing, a later frame of another size, one at twice its
// size and a hidden one that draws nothing.
TEST_P(StageDrawTest, SwordsFromTheirTypesPictures) {
  NoLayers();
  const std::uint32_t* c = TestColors();
  // A blade per facing (different colours), two frames side by side: 32 x 16, then 24 x 32.
  auto blade = [](int tint) {
    std::vector<std::uint8_t> ix(64 * 32, 0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool first = x < 32 && y < 16 && y >= 6 && y < 10 + x / 8;
        const bool second = x >= 32 && x < 56 && (x - 32 + y) % 6 < 3;
        if (first || second) ix[static_cast<std::size_t>(y) * 64 + x] = static_cast<std::uint8_t>(tint + (x & 1));
      }
    return ix;
  };
  dir->Write("bmp/SwordL.bmp", MakeBmp8(64, 32, c, blade(200)));
  dir->Write("bmp/SwordR.bmp", MakeBmp8(64, 32, c, blade(120)));
  cSwordType type;
  type.m_strFileLeft = "bmp\\SwordL.bmp";
  type.m_strFileRight = "bmp\\SwordR.bmp";
  type.m_vFrame.resize(2);
  type.m_vFrame[0].m_nWidth = 32;
  type.m_vFrame[0].m_nHeight = 16;
  type.m_vFrame[1].m_nSrcX = 32;
  type.m_vFrame[1].m_nWidth = 24;
  type.m_vFrame[1].m_nHeight = 32;
  GameRecords().recDatabase.m_vSwordType.assign(1, type);
  LoadSwordBitmaps(StageWorld().m_Pictures, GameRecords().recDatabase);
  struct {
    int x, y, dir, frame, scale, hidden;
  } swords[] = {{100, 100, 0, 0, 1, 0}, {160, 100, 1, 0, 1, 0}, {220, 100, 0, 1, 1, 0},
                {100, 160, 1, 1, 2, 0}, {180, 160, 0, 0, 2, 0}, {260, 160, 0, 0, 1, 1}};
  for (const auto& k : swords) {
    const cSwordFrame& f = type.m_vFrame[static_cast<std::size_t>(k.frame)];
    cShot s;
    s.SetWorld(StageWorld());
    s.m_bShot = 0;
    s.m_EdShot.m_cPathOrSword = 0;
    s.m_EdShot.m_cSize = static_cast<std::int8_t>(k.scale);
    s.m_EdShot.m_bInvisible = static_cast<std::int8_t>(k.hidden);
    s.m_nSwordFrame = k.frame;
    s.m_nDir = k.dir;
    s.m_bFlying = 1;
    s.m_nBaseCellW = f.m_nWidth;
    s.m_nBaseCellH = f.m_nHeight;
    s.m_nCellW = f.m_nWidth * k.scale;
    s.m_nCellH = f.m_nHeight * k.scale;
    s.m_dX = scene->m_World.m_ScrollX.m_dPos + k.x;
    s.m_dY = scene->m_World.m_ScrollY.m_dPos + k.y;
    s.m_dRight = s.m_dX + s.m_nCellW - 1;
    s.m_dBottom = s.m_dY + s.m_nCellH - 1;
    AddShot(scene->m_World.m_lstShot, s);
  }
  scene->Draw(1, 1, 0, 0);
  CheckSheet("stage_swords", {Frame()});
}

// Drawing by layers puts a shot in the pass of its settings' layer byte: one outside 0..7 is in no
// pass.
TEST_P(StageDrawTest, AShotIsDrawnInTheLayerOfItsSettings) {
  NoLayers();
  GameRecords().recStageFile.m_bDrawLayers = 1;
  for (int z : {0, 3, 7, 8}) {
    SCOPED_TRACE(testing::Message() << "layer " << z);
    scene->m_World.m_lstShot.clear();
    scene->Draw(1, 1, 0, 0);
    const auto empty = Frame();
    cShot s;
    s.SetWorld(StageWorld());
    s.m_EdShot.m_cZ = static_cast<std::int8_t>(z);
    s.m_nBaseCellW = s.m_nBaseCellH = s.m_nCellW = s.m_nCellH = 16;
    s.m_dX = scene->m_World.m_ScrollX.m_dPos + 100;
    s.m_dY = scene->m_World.m_ScrollY.m_dPos + 100;
    s.m_dRight = s.m_dX + 15;
    s.m_dBottom = s.m_dY + 15;
    s.m_AnimeSeq.Build({{{0, 8, 0}, {kStepStay, 0, 0}}});
    AddShot(scene->m_World.m_lstShot, s);
    scene->Draw(1, 1, 0, 0);
    EXPECT_EQ(Frame() == empty, z > 7);
  }
}

// A cell number from Effect.dat whose offset lies beyond the int range is off the bitmap: the effect
// draws nothing, plain or stretched, where a wrapped offset would have shown cell 1.
TEST_P(StageDrawTest, AnEffectCellBeyondTheIntRangeDrawsNothing) {
  NoLayers();
  cEffect& effect = GameRecords().recDatabase.m_vEffect[1];
  for (std::int32_t cell : {0x08000001, 0x7FFFFFFF}) {
    for (int width : {32, 64}) {
      SCOPED_TRACE(testing::Message() << "cell " << cell << ", width " << width);
      scene->m_World.m_lstHitEffect.clear();
      scene->Draw(1, 1, 0, 0);
      const auto empty = Frame();
      effect.m_vFrame[0].m_nPicture = cell;
      BuildEffectFrameTable(scene->m_World.m_Tables.vEffectStep, GameRecords().recDatabase);
      EFFECTOBJPARAM p;
      p.nEffect = 1;
      p.dX = scene->m_World.m_ScrollX.m_dPos + 100;
      p.dY = scene->m_World.m_ScrollY.m_dPos + 100;
      p.nWidth = p.nHeight = width;
      scene->m_World.m_lstHitEffect.emplace_back(scene->Records().recDatabase, scene->m_World.m_Tables, p);
      scene->Draw(1, 1, 0, 0);
      EXPECT_TRUE(Frame() == empty);
    }
  }
}

TEST_P(StageDrawTest, TwoFrozenDrawsAgree) {
  cChara& c = AddChara(0, 5, 5);
  c.m_AnimeSeq.Build({{{0, 2, 0}, {1, 2, 0}, {kStepRestart, 0, 1}}});
  c.m_AnimeSeq.Set(0, 1);
  ANIMEOVERLAY overlay(1, 1, 5, 3, 0);
  overlay.Seq.Build({{{1, 3, 0}, {0, 3, 0}, {kStepEnd, 0, 0}}});
  c.m_lstAnime.push_back(overlay);
  AddHitEffect(0, 100, 100);
  AddPicture(1, 200, 200);
  scene->m_ScreenColor.Set(0, 0, 255, 60, 0, 5, 0, 0);
  scene->Draw(1, 0, 0, 0);
  scene->Draw(1, 0, 0, 0);
  // The pause menu draws the stage frozen, and in state 3 no layer scrolls by itself.
  scene->m_nState = STAGE_PAUSE;
  scene->Draw(1, 1, 0, 1);
  const auto first = Frame();
  const auto state = FrozenState(*scene);
  scene->Draw(1, 1, 0, 1);
  EXPECT_TRUE(Frame() == first);
  EXPECT_EQ(FrozenState(*scene), state);
}

TEST_P(StageDrawTest, AFrameAfterADeviceLossEqualsTheOneBefore) {
  GameRecords().recStageFile.m_bDrawLayers = 0;
  PutBlock(3, 8, 1, 0);
  PlacePlayer(4, 8);
  // A shot's picture is resolved from the centred sheets, which a lost device takes on Direct3D.
  cChara& shotLike = AddChara(2, 6, 8);
  shotLike.m_CharaDef.m_cGraphicKind = 3;
  scene->m_nState = STAGE_PAUSE;
  scene->Draw(1, 1, 0, 0);
  const auto before = Frame();
  DDSimulateDeviceLoss();
  if (lpDTCon) {
    DDSetDeviceResettable();
    ASSERT_EQ(DDRestoreSurface(), 1);
    EXPECT_TRUE(SurfaceTable[64].bLost && SurfaceTable[65].bLost);
  } else {
    ASSERT_EQ(SceneMgr.RestoreSurfaces(), 1);
  }
  scene->Draw(1, 1, 0, 0);
  EXPECT_FALSE(SurfaceTable[64].bLost || SurfaceTable[65].bLost);
  EXPECT_TRUE(Frame() == before);
}

TEST_P(StageDrawTest, AGaugeBarOfNegativeLengthDrawsNothing) {
  NoLayers();
  cChara& c = AddChara(0, 5, 5);
  c.m_HpGauge = GAUGESTATE{120, 0.0, 0.0, 0};
  scene->Draw(1, 1, 0, 0);
  const auto empty = Frame();
  // HP below 0 after a hit gives a bar of -25 pixels: the frame shows only the gauge's back.
  c.m_HpGauge = GAUGESTATE{120, 0.0, 0.0, -25};
  scene->Draw(1, 1, 0, 0);
  EXPECT_TRUE(Frame() == empty);
}

// A head-up item wider than any screen (a digit count at an end of the int range, or 0x40000000, whose
// 16 cells are 2^34 pixels) pushes every item off the bar: the bar shows its back alone, as with no item.
TEST_P(StageDrawTest, AStatusItemWiderThanAnyScreenLeavesTheBarEmpty) {
  NoLayers();
  UseStatusBar(0);
  for (cHudItem& h : GameRecords().recSystem.m_vHudItem) h.m_bShow = 0;
  scene->Draw(1, 1, 0, 0);
  const auto empty = Frame();
  for (std::int32_t digits : {0x40000000, INT_MIN, INT_MAX}) {
    UseStatusBar(0);
    GameRecords().recSystem.m_vHudItem.At(0).m_nDigits = digits;
    scene->Draw(1, 1, 0, 0);
    EXPECT_TRUE(Frame() == empty) << digits;
  }
}

// The shown boxes of the player: the body box at the body's corner, the contact, pick-up and shot
// boxes each moved by its own offset inside the body.
TEST_P(StageDrawTest, ThePlayersBoxesAreShownWhereTheyLie) {
  NoLayers();
  cPlayer& player = PlacePlayer(6, 6);
  player.m_nBoxOffsetX = 4, player.m_nBoxOffsetY = 2;
  player.m_nBoxW = player.m_nBoxH = 24;
  player.m_hrContact.nX = 0, player.m_hrContact.nY = 14, player.m_hrContact.nW = 8, player.m_hrContact.nH = 6;
  player.m_hrPickup.nX = 12, player.m_hrPickup.nY = 1, player.m_hrPickup.nW = 9, player.m_hrPickup.nH = 5;
  player.m_hrShot.nX = 16, player.m_hrShot.nY = 16, player.m_hrShot.nW = 4, player.m_hrShot.nH = 4;
  for (int k = 0; k < 4; ++k) GameRecords().recStageFile.m_nFrameShow[k] = 0;
  player.BuildHitFrames();
  scene->Draw(1, 1, 0, 0);
  const std::vector<std::uint32_t> none = Frame();
  for (int k = 0; k < 4; ++k)
    GameRecords().recStageFile.m_nFrameShow[k] = 1, GameRecords().recStageFile.m_nFrameColor[k] = k;
  player.BuildHitFrames();
  const std::vector<HITFRAME> shown = player.m_vHitFrame;
  scene->Draw(1, 1, 0, 0);
  const std::vector<std::uint32_t> drawn = Frame();

  // The same outlines by hand over the frame without them, in the order the player keeps them.
  for (int k = 0; k < 4; ++k) GameRecords().recStageFile.m_nFrameShow[k] = 0;
  player.BuildHitFrames();
  scene->Draw(1, 1, 0, 0);
  ASSERT_TRUE(Frame() == none);
  const int left = player.m_rcScreen.left + player.m_nBoxOffsetX, top = player.m_rcScreen.top + player.m_nBoxOffsetY;
  const HITRECT* rect[4] = {nullptr, &player.m_hrContact, &player.m_hrPickup, &player.m_hrShot};
  for (const HITFRAME& f : shown) {
    const int x = left + (rect[f.nKind] ? rect[f.nKind]->nX : 0), y = top + (rect[f.nKind] ? rect[f.nKind]->nY : 0);
    DDDrawFrame(&BackBuffer, x, y, f.w, f.h, 1, static_cast<DWORD>(f.nColour));
  }
  EXPECT_TRUE(Frame() == drawn);
}

// The stage set up with one placed character: the player on cell (x, y) with the given sight.
void SetUpWithSight(cStageScene& scene, int x, int y, int shape, int sight) {
  cCharaDef def;
  def.m_nGraphic = 1;
  def.m_cOperator = OPERATOR_PLAYER;
  def.m_cSide = 0;
  def.m_nX = static_cast<std::int16_t>(x);
  def.m_nY = static_cast<std::int16_t>(y);
  def.m_cSightShape = static_cast<std::int8_t>(shape);
  def.m_cSight = static_cast<std::int8_t>(sight);
  GameRecords().recStageFile.m_vPlacedChara.assign(1, def);
  scene.Setup(cStageScene::SETUP_FIRST, cStageScene::SETUP_NEW_PLAY);
}

// Set-up makes the sight mask when the player's sight is not 0, whatever its mode; a player who sees
// the whole screen leaves no mask of an earlier attempt to be drawn.
TEST_P(StageDrawTest, SetUpMakesTheSightMaskForASightThatIsNotZero) {
  NoLayers();
  const struct {
    int shape, sight;
    bool made;
  } cases[] = {{0, 3, true}, {1, 0, false}, {2, 4, true}, {1, 0, false}};
  for (const auto& c : cases) {
    SetUpWithSight(*scene, 4, 4, c.shape, c.sight);
    ASSERT_EQ(bQuit, 0);
    DDSURFACEDATA& mask = SurfaceTable[kSightMaskSurface];
    EXPECT_EQ(DDSurfaceBuf(&mask) != nullptr, c.made) << c.shape << " " << c.sight;
    if (c.made) {
      EXPECT_EQ(mask.nWidth, 1280 + 2 * 16 * c.sight) << c.shape << " " << c.sight;
    }
  }
}

// A "light radius" pick-up: an expression or a status operation that changes the player's sight
// makes the mask again for the new sight, so that the hole has the new size and sits where the player
// looks (shapes 2 and 4 shift it ahead by the sight), also for a player who started seeing
// everything (no mask) and one whose sight falls to 0 (all hidden).
TEST_P(StageDrawTest, AChangeOfSightMakesTheMaskAgain) {
  NoLayers();
  const struct {
    bool expression;
    int shape, before, after;
  } cases[] = {{false, 1, 0, 4}, {true, 1, 0, 4}, {false, 2, 3, 6}, {true, 4, 6, 2}, {true, 3, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.expression ? "expression" : "status operation") << " shape " << c.shape
                                    << " sight " << c.before << " -> " << c.after);
    SetUpWithSight(*scene, 8, 6, c.shape, c.before);
    // Blocks over the whole screen, so that the mask's hole shows.
    for (int row = 0; row < 15; ++row)
      for (int column = 0; column < 20; ++column) PutBlock(column, row, 1 + (column + row) % 2 * 15, 0);
    cPlayer& player = *StageWorld().FirstPlayer();
    player.m_nDir = 1;
    if (c.expression) {
      ASSERT_EQ(RunCode(StageWorld(), "my.sight = " + std::to_string(c.after), &player), 1);
    } else {
      cFlowCmd cmd;
      cmd.m_cKind = 22;
      cmd.m_vParam.assign(25, 0);
      cmd.m_vParam[4] = STATUS_SIGHT;
      cmd.m_vParam[6] = VALOP_SET;
      cmd.m_vParam[8] = c.after;
      DoStatusOp(StageWorld(), &player, cmd, nullptr);
    }
    ASSERT_EQ(player.m_nSightPx, 16 * c.after);
    ASSERT_EQ(bQuit, 0);
    DDSURFACEDATA& mask = SurfaceTable[kSightMaskSurface];
    if (DDSurfaceBuf(&mask) == nullptr) {
      ADD_FAILURE() << "no mask";
      continue;
    }
    EXPECT_EQ(mask.nWidth, 1280 + 2 * 16 * c.after);
    EXPECT_EQ(mask.nHeight, 960 + 2 * 16 * c.after);
    scene->Draw(1, 1, 0, 0);
    const std::vector<std::uint32_t> changed = Frame();
    // The frame a mask made for that sight from the start shows.
    ASSERT_EQ(BuildSightMask(StageWorld().Records().recSystem, &player, &mask, &SurfaceTable[kSightWorkSurface]), 1);
    scene->Draw(1, 1, 0, 0);
    EXPECT_TRUE(Frame() == changed);
  }
}

TEST_P(StageDrawTest, SightMaskLimits) {
  cPlayer& player = PlacePlayer(4, 4);
  player.m_CharaDef.m_cSightShape = 1;
  // A negative sight cuts no hole: the mask covers everything.
  player.m_nSightPx = -50;
  ASSERT_EQ(BuildSightMask(StageWorld().Records().recSystem, StageWorld().FirstPlayer(),
                           &SurfaceTable[kSightMaskSurface], &SurfaceTable[kSightWorkSurface]),
            1);
  EXPECT_EQ(SurfaceTable[kSightMaskSurface].nWidth, 1280);
  EXPECT_EQ(SurfaceTable[kSightMaskSurface].nHeight, 960);
  EXPECT_EQ(bQuit, 0);
  // A mask past the size limit takes the out-of-memory path instead of the allocation.
  player.m_nSightPx = kSightMaskMaxSide / 2;
  EXPECT_EQ(BuildSightMask(StageWorld().Records().recSystem, StageWorld().FirstPlayer(),
                           &SurfaceTable[kSightMaskSurface], &SurfaceTable[kSightWorkSurface]),
            0);
  EXPECT_EQ(bQuit, 1);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls().front().strText,
            "\x83\x81\x83\x82\x83\x8a\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x49");
  EXPECT_EQ(DDSurfaceBuf(&SurfaceTable[kSightMaskSurface]), nullptr) << "no mask is left to draw";
}

TEST_P(StageDrawTest, AScreenColourRunsItsFlashesAndEnds) {
  if (!lpDTCon && nDDBpp != 8) {
    // DirectDraw shows screen colours only through the 8-bit palette: elsewhere they end at once.
    scene->m_ScreenColor.Set(255, 0, 0, 100, 0, 1, 0, 0);
    scene->Draw(1, 0, 0, 0);
    EXPECT_EQ(scene->m_ScreenColor.m_bActive, 0);
    return;
  }
  // Two flashes of 6 frames: each ramps up for 6 frames and shows nothing on its seventh.
  scene->m_ScreenColor.Set(255, 255, 255, 100, 0, 1, 1, 2);
  std::vector<int> alpha;
  for (int i = 0; i < 16 && scene->m_ScreenColor.m_bActive; ++i) {
    scene->Draw(1, 0, 0, 0);
    alpha.push_back(scene->m_ScreenColor.m_nAlpha);
  }
  EXPECT_EQ(alpha, (std::vector<int>{255, 212, 170, 127, 85, 42, 255, 255, 212, 170, 127, 85, 42, 255}));
  // A frozen frame shows the colour and advances nothing.
  scene->m_ScreenColor.Set(0, 0, 255, 100, 0, 1, 0, 0);
  scene->Draw(1, 0, 0, 0);
  scene->Draw(1, 1, 0, 0);
  EXPECT_EQ(scene->m_ScreenColor.m_nCounter, 1);
}

INSTANTIATE_TEST_SUITE_P(Configs, StageDrawTest, ::testing::ValuesIn(kGfxConfigs),
                         [](const ::testing::TestParamInfo<GfxConfig>& info) { return std::string(info.param.name); });

}  // namespace
