#include "frontend/stage_list_scene.h"

#include "app/file_utils.h"
#include "app/path_utils.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/system_data.h"
#include "gfx/surface_table.h"
#include "play/menu_cursor.h"
#include "play/stage/stage_files.h"
#include "play/world/play_services.h"
#include "records/data_path.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "play/world/play_state.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

std::vector<FILEENTRY> vecStageFile;

namespace {
constexpr int kMusicSlot = 3;
constexpr int kTitleItem = 3;
constexpr int kStageExt = 1;
}  // namespace

void BuildStageFileList() {
  vecStageFile.clear();
  std::vector<std::string> paths;
  ListFiles(paths, DataPath[DP_STAGEFOLDER], DataExt[kStageExt] + "*");
  for (const std::string& path : paths) {
    FILEENTRY e{path, path};
    PathStripDirStr(e.strName);
    vecStageFile.push_back(std::move(e));
  }
}

cStageListScene::cStageListScene() : cFileListScene(SCENE_STAGELIST, kTitleItem, 1, 160) {
  SetStates({[this] { Select(); }});
}

void cStageListScene::Init() {
  PlayServices().PlaySceneBgm(recSystem.m_vFrontBgm.At(kMusicSlot), recSystem.m_vFrontBgmFlag.At(kMusicSlot),
                              kMusicSlot, 0);
  if (!LoadPictures({SF_ACCESSORY, SF_WINDOW})) return;
  BuildStageFileList();
  m_nEntryCount = Count();
  MenuCursor.Reset();
  RestoreRow(recFreeList.m_nLastRow, recFreeList.m_strLastFile);
  UpdateCount();
  if (!BuildMenuSurface(640, 480, 0)) return;
  m_nStep = 0;
}

void cStageListScene::Select() {
  UpdateCount();
  MoveCursor();
  if (Decided()) {
    const int row = Row();
    if (!HasRow() || !FileExists(vecStageFile[static_cast<std::size_t>(row)].strPath)) {
      Sound(3);
      return;
    }
    const FILEENTRY& e = vecStageFile[static_cast<std::size_t>(row)];
    Sound(1);
    // The loader has said why a file could not be started; the program closes.
    if (!StartStageFile(e.strPath, 0)) Stop();
    recFreeList.m_nLastRow = row;
    recFreeList.m_strLastFile = e.strName;
    Leave(SCENE_PLAY);
    return;
  }
  if (Cancelled()) {
    Sound(2);
    Leave(SCENE_TITLE);
    return;
  }
  DrawFrame();
}
