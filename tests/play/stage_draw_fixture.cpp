/*
 * Builds a 30 by 20 cell test stage in the global game records and runs a real stage scene over
 * it, so that tests can draw frames and compare them with golden images. SetUp writes the
 * pictures, starts the graphics, fills the records and then creates the scene; the helpers need
 * that scene or the world it works in. Some helpers change the shared records and others change
 * the scene's world, and a test calls them before it draws. TearDown undoes the set-up in an order
 * that matters, because objects, surfaces and fonts depend on the scene and the device.
 */
#include "stage_draw_fixture.h"

#include "free_play_scene.h"

#include "app/app_state.h"
#include "app/input.h"
#include "game_builder.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "platform/messages.h"
#include "play/objects/chara.h"
#include "play/objects/effect_obj.h"
#include "play/objects/item.h"
#include "play/objects/picture_obj.h"
#include "play/objects/player.h"
#include "play/stage/message_wnd.h"
#include "play/stage/stage_pictures.h"
#include "play/world/db_tables.h"
#include "play/world/map_block.h"
#include "play/world/play_services.h"
#include "play/world/stage_geometry.h"
#include "play/world/stage_world.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "stage_world_access.h"

namespace {

constexpr int kStageW = 30, kStageH = 20;
// Cells of margin before the stage's own corner in scroll coordinates: 10 cells of 32 pixels, so
// the corner lies at 320.
constexpr int kBorder = 10;

// Pictures of the fixture on the test palette, colour 0 transparent.
std::vector<std::uint8_t> Pattern(int w, int h, int (*at)(int x, int y)) {
  // Row by row from the top, one byte a pixel and no row padding; a value above 255 would be cut
  // to its low byte.
  std::vector<std::uint8_t> ix(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ix[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(at(x, y));
  return ix;
}

void WritePictures(const TempGameDir& dir) {
  const std::uint32_t* c = TestColors();
  // The pattern parameter is a plain function pointer, so the lambdas passed below cannot capture
  // anything.
  auto bmp = [&](const char* name, int w, int h, int (*at)(int, int)) {
    dir.Write(std::string("bmp/") + name, MakeBmp8(w, h, c, Pattern(w, h, at)));
  };
  // Dark diagonal bands, opaque: the far layer.
  bmp("Far.bmp", 160, 120, [](int x, int y) {
    constexpr int bands[3] = {34, 58, 116};
    // Bands 20 pixels wide: at x + y = 45, 45 / 20 gives 2 and the colour is 116.
    return bands[(x + y) / 20 % 3];
  });
  // Olive squares with transparent gaps: the near back layer.
  bmp("Near.bmp", 96, 96, [](int x, int y) { return (x % 48 < 24 && y % 48 < 24) ? (x < 48 ? 40 : 156) : 0; });
  // A sparse cream lattice in front of the objects.
  bmp("Front.bmp", 128, 128, [](int x, int y) { return (x % 64 < 2 || y % 64 < 2) ? 241 : 0; });
  bmp("Pic.bmp", 48, 48, [](int x, int y) { return (x - 24) * (x - 24) + (y - 24) * (y - 24) < 400 ? 240 : 0; });
  // Two frames of an effect: a ring, then a cross.
  bmp("Effect.bmp", 64, 32, [](int x, int y) {
    // Coordinates from the centre of the pixel's own 32-pixel cell, so both frames share the
    // formula: x = 48 gives cx = 0 in the second cell.
    const int cx = x % 32 - 16, cy = y - 16, d = cx * cx + cy * cy;
    if (x < 32) return d > 100 && d < 200 ? 230 : 0;
    return (cx > -3 && cx < 3) || (cy > -3 && cy < 3) ? 231 : 0;
  });
  // What the status bar and the gauges draw from: the demo game's sheets.
  for (const auto& [name, picture] :
       {std::pair{"Accessory.bmp", kxbuild::MakeAccessorySheet()}, std::pair{"Word.bmp", kxbuild::MakeCaptionSheet()},
        std::pair{"StatusWindow.bmp", kxbuild::MakeStatusWindowPicture()},
        std::pair{"Window.bmp", kxbuild::MakeWindowPicture()}})
    dir.Write(std::string("bmp/") + name, MakeBmp8(picture.w, picture.h, c, picture.ix));
}

}  // namespace

void StageDrawTest::SetUp() {
  dir = std::make_unique<TempGameDir>();
  WritePictures(*dir);
  // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs, possibly
  // with no scene made.
  ASSERT_TRUE(StartGraphics(GetParam()));
  for (int i = 0; i < 3; ++i) defs[i] = FontDefTable[i];
  ASSERT_EQ(DDCreateFonts(fonts, defs, 3), 1);
  SetMenuFonts(fonts);
  lpMessageFont = &fonts[1];
  SetPlayServices(&services);
  SetMessageBoxHost(&boxes);
  // The window is made once and kept: TearDown leaves it, and later tests in the same process find
  // the handle set.
  if (!hWndMain.load()) hWndMain = plat::CreateMainWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  vecKeyState.assign(1, cInputState());

  // Effect 1 cuts Effect.bmp into 32 by 32 cells; its two frames take cell 0, the ring, and cell
  // 1, the cross.
  GameRecords().recDatabase.m_vEffect[1].m_strFile = "bmp\\Effect.bmp";
  GameRecords().recDatabase.m_vEffect[1].m_nCellW = 32;
  GameRecords().recDatabase.m_vEffect[1].m_nCellH = 32;
  GameRecords().recDatabase.m_vEffect[1].m_vFrame.resize(2);
  for (int i = 0; i < 2; ++i) {
    GameRecords().recDatabase.m_vEffect[1].m_vFrame[static_cast<std::size_t>(i)].m_nPicture = i;
    GameRecords().recDatabase.m_vEffect[1].m_vFrame[static_cast<std::size_t>(i)].m_nTime = 10;
  }

  // A reference, so UseLayers below fills the same record, and the copy into recStage afterwards
  // includes the layers. Later calls of UseLayers or NoLayers change recStageFile alone.
  cStageData& stage = GameRecords().recStageFile;
  stage.m_nWidth = kStageW;
  stage.m_nHeight = kStageH;
  stage.m_nViewExtraX = kStageW * 32;
  stage.m_nViewExtraY = kStageH * 32;
  stage.m_nHitCheckLevel = 1;
  UseLayers();
  GameRecords().recStage = stage;

  SceneMgr.DeleteAllScenes();
  StartFreePlayScene();
  SceneMgr.nTargetFps = 60;
  GameRecords().recSave.m_nStartLives = 3;
  scene = std::make_unique<cStageScene>(GameRecords(), TestSceneHost());
  scene->Init();
  ASSERT_EQ(bQuit, 0);
  ASSERT_EQ(SetupStageGeometry(scene->m_World, GameRecords().recStageFile, StageWorld().m_MapBlock), 1);
  // Set after Init so that a test starts in play, with the status bar hidden and the timer stopped
  // until it asks for them.
  scene->m_nState = STAGE_PLAY;
  scene->m_World.m_bShowStatusBar = 0;
  scene->m_World.m_bTimerStopped = 1;
  ScrollTo(0, 0);
}

void StageDrawTest::TearDown() {
  // The objects go while the scene's world they are linked into is still installed, and the scene
  // gives its pictures back before the device ends. The rest of the test world is reset when the
  // fixture's world member goes: a reset under a live device would drop surfaces unreleased.
  StageWorld().m_lstItem.clear();
  StageWorld().m_lstChara.clear();
  scene.reset();
  // The menu lets go of the fonts before they are released, and they are released before the
  // device ends.
  SetMenuFonts(nullptr);
  for (cFont& f : fonts) f.Release();
  StopGraphics();
  SetPlayServices(nullptr);
  SetMessageBoxHost(nullptr);
  plat::Msg m;
  // Empties the message queue so that nothing posted during this test reaches the next one.
  while (plat::PeekMessage(m, true)) {
  }
  dir.reset();
}

// Adds the margin: ScrollTo(40, 24) sets the scroll positions to 360 and 344.
void StageDrawTest::ScrollTo(double x, double y) {
  scene->m_World.m_ScrollX.m_dPos = kBorder * 32 + x;
  scene->m_World.m_ScrollY.m_dPos = kBorder * 32 + y;
}

cChara& StageDrawTest::AddChara(int graphic, int column, int row, int layer, int giant) {
  cCharaDef def;
  def.m_nGraphic = static_cast<std::int16_t>(graphic);
  def.m_cGiant = static_cast<std::int8_t>(giant);
  def.m_cZ = static_cast<std::int8_t>(layer);
  def.m_cFly = 1;
  def.m_nMaxHp = 100;
  cChara& c = StageWorld().NewChara();
  // Keys count up from 1 within a test; the player is made with key 0, so the two never share one.
  c.Init(nNextKey++, def, nullptr, 0, 0, 0, nullptr);
  c.PlaceAtCell(column, row);
  // Set by hand, since the tests call the scene's drawing directly and place their characters
  // without a stage set-up.
  c.m_bOnScreen = 1;
  c.m_bAppear = 1;
  c.m_nHp = 100;
  return c;
}

cPlayer& StageDrawTest::PlacePlayer(int column, int row) {
  StageWorld().MakePlayers(1);
  cCharaDef def;
  def.m_nGraphic = 1;
  def.m_cOperator = OPERATOR_PLAYER;
  def.m_cZ = 3;
  def.m_cFly = 1;
  def.m_nMaxHp = 100;
  def.m_nMaxSp = 50;
  // A temporary character is initialised, and then just its cCharaBase part is copied into the
  // player; whatever cPlayer adds keeps the values MakePlayers gave it. The temporary does not
  // come from NewChara, so it is given its world before Init.
  cChara made;
  made.SetWorld(StageWorld());
  made.Init(0, def, nullptr, 0, 0, 0, nullptr);
  made.PlaceAtCell(column, row);
  cPlayer& p = StageWorld().m_vPlayer.front();
  static_cast<cCharaBase&>(p) = made;
  p.m_nHp = 100;
  p.m_nSp = 50;
  return p;
}

void StageDrawTest::PutBlock(int column, int row, int graphic, int layer) {
  cMapBlock& cell = StageWorld().m_MapBlock.Cell(column, row);
  cell.m_nGraphic = static_cast<std::int16_t>(graphic);
  cell.m_cGraphicKind = 0;
  cell.m_cDrawLayer = static_cast<std::uint8_t>(layer);
  cell.m_cHitKind = BLOCKHIT_SOLID;
}

void StageDrawTest::UseLayers() {
  auto& layers = GameRecords().recStageFile.m_vBgLayer;
  // Fresh layers replace the old ones, so a call after NoLayers shows them again and also drops
  // the automatic scroll offset that earlier draws built up.
  layers.assign(3, cBgLayer());
  const char* files[3] = {"bmp\\Far.bmp", "bmp\\Near.bmp", "bmp\\Front.bmp"};
  for (int i = 0; i < 3; ++i) {
    cBgLayer& l = layers[static_cast<std::size_t>(i)];
    l.m_bVisible = 1;
    l.m_bFill = 0;
    l.m_strPicture = files[i];
    l.m_dScrollRateX = l.m_dScrollRateY = 1.0;
  }
  // The far layer moves slower than the stage: a scroll of 40 pixels across and 24 down shifts it
  // by 20 and 6.
  layers[0].m_dScrollRateX = 0.5;
  layers[0].m_dScrollRateY = 0.25;
  layers[0].m_bAutoMoveX = 1;
  layers[0].m_dAutoSpeedX = 3.0;
  layers[2].m_nDrawGroup = 1;
}

void StageDrawTest::NoLayers() {
  // The layers stay in the record, merely hidden.
  for (cBgLayer& l : GameRecords().recStageFile.m_vBgLayer) l.m_bVisible = 0;
}

void StageDrawTest::UseStatusBar(int icons) {
  const char* labels[5] = {"TOTAL", "SC", "HP", "SP", "LIFE"};
  for (int i = 0; i < 5; ++i) {
    cHudItem& h = GameRecords().recSystem.m_vHudItem.At(i);
    h.m_bShow = 1;
    h.m_bIcon = icons;
    h.m_strLabel = labels[i];
    // Six digits for the first two items and two for the rest; the number is switched on for item
    // 3, SP, alone. The low mark is a percentage, so with 100 maximum HP a value of 20 is below
    // it.
    h.m_nDigits = i < 2 ? 6 : 2;
    h.m_nLowMark = 30;
    h.m_bLowPercent = 1;
    h.m_bShowNumber = i == 3;
  }
  scene->m_World.m_bShowStatusBar = 1;
}

void StageDrawTest::AddPicture(int layer, int x, int y) {
  cStageWorld& w = scene->m_World;
  // The surface and its definition are appended as a pair to keep the two lists the same length.
  w.m_lstPictureSurface.emplace_back();
  w.m_lstPictureSurfaceDef.emplace_back();
  // On failure the ASSERT leaves this helper but not the calling test, which goes on without the
  // picture.
  ASSERT_EQ(DDCreateSurfaceFromFile(&w.m_lstPictureSurface.back(), "bmp\\Pic.bmp", 1, nDDBpp, 0, 0, 0, 0, 0, 0, 0),
            DDSR_OK);
  w.m_lstPicture.emplace_back(PICTURESETUP{.nPicture = 1,
                                           .nPlace = PLACE_SCREEN_CORNER,
                                           .nUnit = 1,
                                           .nX = x,
                                           .nY = y,
                                           .nPictureWidth = 48,
                                           .nPictureHeight = 48,
                                           .bFixPos = 1,
                                           .nValue = layer,
                                           .nMode = 1});
}

void StageDrawTest::AddHitEffect(int layer, int x, int y) {
  EFFECTOBJPARAM p;
  p.nEffect = 1;
  // Effects lie in stage coordinates, so the current scroll is added: after ScrollTo(40, 24), x =
  // 200 becomes 560. Call ScrollTo first, as a later scroll moves the effect on the screen, unlike
  // a picture with its fixed position.
  p.dX = scene->m_World.m_ScrollX.m_dPos + x;
  p.dY = scene->m_World.m_ScrollY.m_dPos + y;
  p.nWidth = p.nHeight = 32;
  p.nEffectArg = layer;
  scene->m_World.m_lstHitEffect.emplace_back(scene->Records().recDatabase, scene->m_World.m_Tables, p);
}

void StageDrawTest::CheckSheet(const std::string& name, const std::vector<std::vector<std::uint32_t>>& frames) {
  // Rounds up to whole rows: 7 frames give (7 + 2) / 3 = 3 rows.
  const int perRow = 3, rows = static_cast<int>((frames.size() + perRow - 1) / perRow);
  const int w = 640 * perRow, h = 480 * rows;
  // Opaque black, which remains in the places of an incomplete last row.
  std::vector<std::uint32_t> sheet(static_cast<std::size_t>(w) * h, 0xFF000000u);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    // Frame 4 goes to column 1 of row 1, at (640, 480). Each frame must hold at least 640 by 480
    // pixels, because the copy does not check its size.
    const int ox = 640 * static_cast<int>(f % perRow), oy = 480 * static_cast<int>(f / perRow);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        sheet[static_cast<std::size_t>(oy + y) * w + ox + x] = frames[f][static_cast<std::size_t>(y) * 640 + x];
  }
  // The configuration's name is part of the image's name, so each configuration is compared with
  // its own sheet.
  const std::string why = CheckGolden(name + "_" + GetParam().name, sheet, w, h);
  EXPECT_TRUE(why.empty()) << why;
}
