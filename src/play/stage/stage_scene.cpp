#include "play/stage/stage_scene.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "app/game_mode.h"
#include "app/report.h"
#include "gamedata/game_records.h"
#include "gamedata/ranking_data.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/stage_loader.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "play/objects/graphic_src.h"
#include "play/stage/cmd_tables.h"
#include "play/stage/message_wnd.h"
#include "play/stage/stage_files.h"
#include "play/stage/stage_pictures.h"
#include "play/world/stage_world.h"
#include "records/record_file.h"
#include "scene/menu_cursor.h"
#include "scene/replay_list.h"
#include "scene/scene_manager.h"

namespace {

// The stage's pictures of the surface table: blocks, characters, shots, items, marks, windows,
// accessories, the caption sheet, the eight background layers and eight work surfaces.
constexpr int kStagePictures[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                  18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                  34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46, 47, 48, 50, 52,
                                  56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71};
static_assert(sizeof kStagePictures / sizeof kStagePictures[0] == 64);
constexpr int kBackgrounds = kBackgroundLayers;
constexpr int kBackgroundPictures[kBackgrounds] = {56, 57, 58, 59, 60, 61, 62, 63};

// The background layers' pictures go into the surface definitions 56-63 (a colour layer, a missing
// layer or a name too long for the table leaves its definition without a file).
void SetBackgroundSurfaceDefs(const cStageData& stage) {
  for (int i = 0; i < kBackgrounds; ++i) {
    DDSURFACEDEF& def = SurfaceDefTable[kFirstBackground + i];
    def.szFileName[0] = '\0';
    def.nWidth = 640;
    def.nHeight = 480;
    if (static_cast<std::size_t>(i) >= stage.m_vBgLayer.size()) continue;
    const cBgLayer& layer = stage.m_vBgLayer.At(i);
    if (layer.m_bFill || layer.m_strPicture.size() >= sizeof def.szFileName) continue;
    std::snprintf(def.szFileName, sizeof def.szFileName, "%s", layer.m_strPicture.c_str());
  }
}

}  // namespace

cStageScene::cStageScene(cGameRecords& records, ISceneHost& host) : m_Host(host), m_World(records, PlayCmdTables()) {
  SetStates({[this] { StartCaption(); }, [this] { Play(); }, [this] { PauseMenu(); }, [this] { EndWait(); },
             [this] { RetryPrompt(); }, [this] { GameOver(); }});
  m_World.m_lpInput = &host.Input();
  m_World.m_Settings = host.Settings();
  m_World.m_lpScene = this;
  m_World.fnSightChanged = RebuildSightMask;
  host.PlaySceneMade(this);
  // No stage music is playing for a new scene: the stage's own starts even where it keeps the music.
  records.recSave.m_nBgm = 0;
}

cStageScene::~cStageScene() {
  for (int i : kStagePictures) DDReleaseSurface(&SurfaceTable[i]);
  for (DDSURFACEDATA& tiles : m_BackTiles) DDReleaseSurface(&tiles);
  ReleaseStagePictures(m_World.m_Pictures);
  ClearPictures();
  m_MsgStore.ReleaseSurfaces();
  // A newer scene stays made: the host forgets only this one.
  m_Host.PlaySceneGone(this);
}

bool cStageScene::LoadPictures(bool all) {
  std::vector<int> load;
  for (int i : all ? std::vector<int>(std::begin(kStagePictures), std::end(kStagePictures))
                   : std::vector<int>(std::begin(kBackgroundPictures), std::end(kBackgroundPictures))) {
    // A layer without a picture has nothing to load; its surface must not keep an earlier stage's.
    if (i >= kFirstBackground && i < kFirstBackground + kBackgrounds && !SurfaceDefTable[i].szFileName[0]) {
      DDReleaseSurface(&SurfaceTable[i]);
      continue;
    }
    load.push_back(i);
  }
  if (!DDLoadSurfaces(SurfaceTable, load.data(), static_cast<int>(load.size()))) return false;
  if (all) {
    LoadCharaExcBitmaps(m_World.m_Pictures, Records().recDatabase);
    LoadSwordBitmaps(m_World.m_Pictures, Records().recDatabase);
    LoadEffectBitmaps(m_World.m_Pictures, Records().recDatabase);
    MakeCentredShotSheets();
  }
  return true;
}

void cStageScene::Init() {
  DrawLoadingScreen();
  // A story slot saved inside a stage resumes it: its life was taken when it started.
  const bool resumed = IsStoryGame(Settings().nGameType) && Records().recSave.m_bInStage;
  if (resumed) {
    std::string name;
    if (!BuildStageFileName(Records().recSave, name, Records().recSave.m_nStageCounter, 1) ||
        !LoadStageFile(Records().recStageFile, name.c_str(), 0, &Records().recStage, &Records().recPlayerDef)) {
      ReportErrorf(kStageUnreadableText, name.c_str());
      // Nothing may be set up from a stage that is not there; the program is closing.
      m_Host.CloseProgram();
      return;
    }
  }
  m_vRank.resize(kResultValues);
  m_vResult.resize(kResultValues);
  SelectDrawSurfaces(m_World.m_Pictures);
  SetBackgroundSurfaceDefs(Records().recStageFile);
  // Restarting from its own fade-out only the backgrounds may have changed.
  if (!LoadPictures(m_Host.PrevScene() != SCENE_PLAY)) {
    m_Host.CloseProgram();
    return;
  }
  if (!resumed) {
    NewStageReset();
    TakeLife();
  }
  // A replay step that finds no replay it can play leaves for the list: Setup chose the fade-out.
  Setup(m_Host.PrevScene() == SCENE_PLAY, 1);
  MenuCursor.Reset();
  m_nStep = 0;
}

void cStageScene::NewStageReset() {
  const bool playback = Settings().nGameType == GAMETYPE_REPLAY;
  if (!playback && Records().recSave.m_bVariation)
    Records().recSave.m_vCommonVar.At(Records().recSave.m_nVariationVar) = Records().recSave.m_nVariationValue;
  Records().recSave.m_nLives = Records().recSave.m_nStartLives;
  Records().recSave.m_nScore = 0;
  for (std::int32_t* v : {&Records().recSave.m_nResult1, &Records().recSave.m_nResult2, &Records().recSave.m_nResult3,
                          &Records().recSave.m_nResult4, &Records().recSave.m_nResult5})
    *v = 0;
  Records().recSave.m_bNextStartPos = 0;
  Records().recSave.m_nNextStartX = 0;
  Records().recSave.m_nNextStartY = 0;
  Records().recSave.m_nNextStartValue = 0;
  m_World.m_ScrollX.m_dPos = 0;
  m_World.m_ScrollY.m_dPos = 0;
  m_World.m_nTimer = 0;
  m_nStep = 0;
  m_nCaptionCount = 0;
  m_nCaptionCount2 = 0;
  m_bHoldButtons = 0;
  m_bRegistered = 0;
  m_lstMsgWnd.clear();
  if (!playback) {
    Records().recReplay.Reset();
    Records().recReplayPrev.Reset();
  }
  if (Settings().bDirectStart) Records().recSave.m_nStageCounter = 1;
  if (Settings().bRankingOn)
    LoadRanking(Records().recRanking, Settings().nPlayMode, Records().recSave.m_strStage,
                Records().recSave.m_bVariation, Records().recSave.m_nVariationVar, Records().recSave.m_nVariationValue);
}

int cStageScene::TakeLife() {
  if (Settings().bDirectStart || Records().recSave.m_nLives == kUnlimitedLives) return 1;
  if (Records().recSave.m_nLives >= 1) {
    --Records().recSave.m_nLives;
    return 1;
  }
  return 0;
}

void cStageScene::FadeIn() {
  Draw(0, 1, 0, 1);
  if (DDFadeIn(palWork, 0, 255, 0, 0, 0, Settings().nFadeStep, palMain, false)) m_nState = STAGE_CAPTION;
}

void cStageScene::FadeOut() {
  if (!DDFadeOut(palWork, 0, 255, 0, 0, 0, Settings().nFadeStep, palMain, false)) return;
  DDClearSurface(&BackBuffer, 16);
  if (Settings().bDirectStartToTitle) m_Host.SetNextScene(SCENE_TITLE);
  const int gameType = Settings().nGameType;
  if ((gameType == GAMETYPE_FREE && !Records().recSave.m_bSpecialEntry) || Settings().bDirectStart) {
    // Free play and a stage named at start play the same file again, from a fresh progress.
    Records().recSave.m_bSpecialEntry = 0;
    const std::string path = Records().recStageFile.m_strPath;
    if (!StartStageFile(Records(), path, 0)) m_Host.CloseProgram();
  } else if (IsStoryGame(gameType)) {
    Records().recSave.m_bInStage = 0;
  }
  m_World.m_Settings.nTargetFps = 60;
  m_Host.SetFrameRate(60);
  m_Host.GoToNextScene(SCENE_PLAY);
  m_nState = -1;
}

void cStageScene::NextReplay(int manual, int step) { AdvanceReplay(Records(), manual, step); }

cStageScene::PENDING cStageScene::LoadPendingReplay() {
  std::string path;
  int step = 0;
  if (!TakePendingReplay(path, &step)) return PENDING::None;
  std::vector<std::string> failed;
  while (!LoadReplayToPlay(Records(), path, Records().recStage)) {
    failed.push_back(path);
    AdvanceReplay(Records(), 1, step);
    if (!TakePendingReplay(path) || std::find(failed.begin(), failed.end(), path) != failed.end())
      return PENDING::NonePlayable;
  }
  // Another replay may be of another stage: its own backgrounds.
  SetBackgroundSurfaceDefs(Records().recStageFile);
  return LoadPictures(false) ? PENDING::Loaded : PENDING::Failed;
}
