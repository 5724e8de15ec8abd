/*
 * Lists the stage files of the stage folder and starts the chosen one. The class supplies the rows
 * to the file-list base through Count, Name and Path, while Select refreshes the count, moves the
 * cursor and then acts on the buttons. The last row and file live in the free-play record, so they
 * outlast the scene.
 */
#include "frontend/stage_list_scene.h"

#include "app/file_utils.h"
#include "app/path_utils.h"
#include "gamedata/game_records.h"
#include "play/stage/stage_files.h"
#include "records/data_path.h"
#include "records/records_state.h"
#include "scene/menu_cursor.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {
constexpr int kMusicSlot = 3;
constexpr int kTitleItem = 3;
}  // namespace

std::vector<FILEENTRY> ListStageFiles() {
  std::vector<FILEENTRY> files;
  std::vector<std::string> paths;
  ListFiles(paths, DataPath[DP_STAGEFOLDER], DataExt[kStageExt] + "*");
  for (const std::string& path : paths) {
    // Both fields start as the full path; the name is then cut down in place.
    FILEENTRY e{path, path};
    PathStripDirStr(e.strName);
    files.push_back(std::move(e));
  }
  return files;
}

cStageListScene::cStageListScene(cGameRecords& records, cFrontendState& front)
    : cFileListScene(records, front, SCENE_STAGELIST, kTitleItem, 1, 160) {
  SetStates({[this] { Select(); }});
}

void cStageListScene::Init() {
  InitList(kMusicSlot, m_Records.recFreeList.m_nLastRow, m_Records.recFreeList.m_strLastFile);
}

void cStageListScene::Select() {
  UpdateCount();
  MoveCursor();
  // The loader has said why a file could not be started; the program closes.
  auto start = [this](const std::string& path) {
    // A failed start also stops the program, so false here does not mean another choice.
    if (StartStageFile(m_Records, path, 0)) return true;
    Stop();
    return false;
  };
  if (DecideOrCancel(start, m_Records.recFreeList.m_nLastRow, m_Records.recFreeList.m_strLastFile)) return;
  DrawFrame();
}
