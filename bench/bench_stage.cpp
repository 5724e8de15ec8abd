/*
 * Fills the global stage records with a bare floor and a player, and runs a play scene on a real
 * graphics device in a temporary game folder. The device is built first and Error() checked; Start
 * then calls PrepareScene, makes the scene and calls StartScene, and Finish takes it down before
 * the device goes. Records, play services, input and the current folder belong to the whole
 * process, so only one device can usefully live at a time.
 */
#include "bench_stage.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/input.h"
#include "game_builder.h"
#include "gamedata/chara_def.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/stage/play_reset.h"
#include "play/stage/stage_scene.h"
#include "play/world/db_tables.h"
#include "play/world/play_services.h"
#include "quiet_play_services.h"
#include "play/world/stage_world.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "../tests/play/stage_world_access.h"

namespace benchstage {

namespace fs = std::filesystem;

namespace {
// The benchmark program's records, for every benchmark.
cGameRecordsOwner BenchRecords;
}  // namespace

cStageData& FloorStage(int width, int height, int subSteps) {
  GameRecords().recSystem = cSystemData();
  GameRecords().recDatabase.Init();
  ResetPlayState();
  cStageData& s = GameRecords().recStageFile;
  s.Init();
  s.m_nWidth = width;
  s.m_nHeight = height;
  // The extent is in pixels, 32 to a cell: a 200 x 60 stage gets 6400 x 1920.
  s.m_nViewExtraX = width * 32;
  s.m_nViewExtraY = height * 32;
  s.m_nHitCheckLevel = subSteps;
  for (int x = 0; x < width; ++x) {
    cBlockDef b;
    b.m_nX = static_cast<std::int16_t>(x);
    // The floor is the bottom row only; with a height of 60 every block lies in row 59.
    b.m_nY = static_cast<std::int16_t>(height - 1);
    b.m_nGraphic = 1;
    s.m_vPlacedBlock.push_back(b);
  }
  return s;
}

cCharaDef& PlacePlayer(cStageData& stage, int x, int y) {
  cCharaDef player;
  player.m_nGraphic = 1;
  player.m_cOperator = OPERATOR_PLAYER;
  player.m_cSide = 0;
  player.m_nX = static_cast<std::int16_t>(x);
  player.m_nY = static_cast<std::int16_t>(y);
  stage.m_vPlacedChara.push_back(player);
  // This refers into m_vPlacedChara, so finish changing the character before adding another, which
  // may move the elements.
  return stage.m_vPlacedChara.back();
}

namespace {
cQuietPlayServices gServices;
}

// A failure leaves m_pError set and returns normally, so the destructor still runs and undoes
// whatever was done. The process id in the folder name keeps benchmark programs running at once
// apart.
cStageDevice::cStageDevice(int direct3D, int bpp)
    : m_Dir(fs::temp_directory_path() / ("kx_bench_stage_" + std::to_string(::getpid()))),
      m_Previous(fs::current_path()) {
  std::string error;
  if (!kxbuild::BuildGameFolder(m_Dir, error)) {
    m_pError = "cannot build the game folder";
    return;
  }
  fs::current_path(m_Dir);
  SetPlayServices(&gServices);
  vecKeyState.assign(1, cInputState());
  DDCONFIG config;
  config.bDirect3D = direct3D;
  config.nBpp = bpp;
  DDDeviceCaps = DDDEVICECAPS{};
  // Kept apart from m_pError: if a picture fails to load later, the device is still running and
  // needs its DDEnd.
  m_bDevice = DDInitWithFallback(config, 0) != 0;
  if (!m_bDevice || !DDLoadPaletteFromFile(palMain, SurfaceDefTable[0].szFileName) ||
      !DDSetColorKeyFromFile(SurfaceDefTable[0].szFileName)) {
    m_pError = "cannot start the graphics layer";
    return;
  }
  std::memcpy(palWork, palMain, sizeof palWork);
  if (nDDBpp == 8) DDSetPaletteEntries(0, 256, palWork);
  std::vector<int> all;
  for (int i = 0; i < kSurfaceTableCount; ++i) all.push_back(i);
  if (!DDLoadSurfaces(SurfaceTable, all.data(), static_cast<int>(all.size()))) m_pError = "cannot load the pictures";
}

cStageDevice::~cStageDevice() {
  if (m_bDevice) {
    for (DDSURFACEDATA& sd : SurfaceTable) sd.bLost = 0;
    DDEnd();
  }
  ResetPlayState();
  SetPlayServices(nullptr);
  // Step out of the folder before removing it. The error_code form of remove_all reports failure
  // without throwing from a destructor.
  fs::current_path(m_Previous);
  std::error_code ec;
  fs::remove_all(m_Dir, ec);
}

void cStageDevice::PrepareScene(int gameType) {
  SceneMgr.DeleteAllScenes();
  SceneMgr.nCurScene = SceneMgr.nNextScene = SCENE_PLAY;
  SceneMgr.nPrevScene = SCENE_TITLE;
  SceneMgr.nGameType = gameType;
  SceneMgr.nPlayMode = 2;
  SceneMgr.bRankingOn = 0;
  SceneMgr.nTargetFps = 60;
  GameRecords().recSave.m_nStartLives = 3;
}

void cStageDevice::StartScene(cStageScene& scene) {
  scene.Init();
  // Set after Init, so it overrides the state Init left and the first frame is already one of
  // play.
  scene.m_nState = STAGE_PLAY;
  scene.m_World.m_bShowStatusBar = 0;
}

void cStageDevice::Finish(std::unique_ptr<cStageScene> scene) {
  StageWorld().m_lstItem.clear();
  StageWorld().m_lstChara.clear();
  scene.reset();
}

}  // namespace benchstage
