/*
 * Turns a stage clear command into entries of the save record, which decide what is loaded once
 * the stage has ended. DoStageClear reads the command's numbered parameters and writes the next
 * part or file, then the map marker in a story game, then the next start. ExecStageClear calls it
 * for a running flow and stores the returned 1 as the world's end request.
 */
#include "play/stage/stage_cmds.h"

#include <algorithm>
#include <string>

#include "app/game_mode.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/player.h"
#include "play/stage/stage_scene.h"
#include "play/world/stage_world.h"

namespace {

enum CLEARPARAM : int {
  CP_DEST = 0,
  CP_PART,
  CP_SETMAP,
  CP_MAPX,
  CP_MAPY,
  CP_OVERRIDE,
  CP_STARTX,
  CP_STARTY,
  CP_STARTDIR,
  CP_SAVE,
  CP_CLEARED,
};
enum CLEARDEST : int { DEST_NEXT = 0, DEST_NUMBER = 1, DEST_FILE = 2, DEST_WORLD = 3 };
constexpr int kFacingAsNow = 2;

constexpr const char* kBadStageFileText =
    "ステージファイル %s が不正です。\nステージファイルとして認識できません。"_sjis;

// The name without its extension, with the '.' a stored stage name ends in.
std::string StageBaseName(const std::string& path) {
  std::string base = path;
  const std::size_t dot = base.rfind('.');
  const std::size_t sep = base.find_last_of("\\/");
  // Only a '.' after the last separator starts an extension: "a.b\cave" becomes "a.b\cave." and
  // "cave.stg4" becomes "cave.".
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) base.resize(dot);
  return base + '.';
}

// The outer max wins, so a map of size 0 gives 0 instead of -1; column 25 on a width of 20 gives
// 19.
int ClampCell(int v, int size) { return std::max(0, std::min(v, size - 1)); }

}  // namespace

int DoStageClear(cStageWorld& w, cCharaBase*, const cFlowCmd& cmd) {
  auto p = [&cmd](int k) { return CmdParam(cmd, k); };
  cSaveData& save = w.Records().recSave;
  switch (p(CP_DEST)) {
    case DEST_NEXT:
      // The cleared name matters: BuildStageFileName prefers a stored file name to the number.
      save.m_nNextStage = save.m_nStageCounter + 1;
      save.m_strNextStageFile.clear();
      break;
    case DEST_NUMBER:
      save.m_nNextStage = p(CP_PART);
      save.m_strNextStageFile.clear();
      break;
    case DEST_WORLD:
      save.m_nNextStage = 0;
      save.m_strNextStageFile.clear();
      break;
    case DEST_FILE:
      save.m_nNextStage = save.m_nStageCounter;
      if (cmd.m_strCode.empty()) {
        ErrorBoxf(kBadStageFileText, "");
        save.m_strNextStageFile.clear();
      } else {
        save.m_strNextStageFile = StageBaseName(cmd.m_strCode);
      }
      break;
    default: break;
  }
  // Outside a story game the save-on-clear choice and the map marker keep their values.
  if (IsStoryGame(w.m_Settings.nGameType)) {
    if (cStageScene* scene = w.m_lpScene)
      scene->m_bSaveOnClear = w.Records().recSystem.AlwaysSaveOnClear() ? 1 : p(CP_SAVE);
    if (p(CP_SETMAP)) {
      // A map narrower than the column asked for puts the marker on its last column, and never left
      // of the first.
      save.m_nMapX = ClampCell(p(CP_MAPX), w.Records().recWorldMap.m_nWidth);
      save.m_nMapY = ClampCell(p(CP_MAPY), w.Records().recWorldMap.m_nHeight);
      save.m_nMapValue = 0;
    }
  }
  if (p(CP_OVERRIDE)) {
    save.m_bNextStartPos = 1;
    save.m_nNextStartX = p(CP_STARTX);
    save.m_nNextStartY = p(CP_STARTY);
    const int dir = p(CP_STARTDIR);
    const cPlayer* player = w.FirstPlayer();
    // Without a player, "as now" falls back to 0, facing left.
    save.m_nNextStartValue = dir == kFacingAsNow ? (player ? player->m_nDir : 0) : dir;
  } else {
    save.m_bNextStartPos = 0;
  }
  save.m_bClearSwitch = p(CP_CLEARED) != 0 ? 1 : 0;
  return 1;
}

void ExecStageClear(cCharaBase* obj, cFlowCmdRun* run) {
  cStageWorld& w = obj->World();
  w.m_nEndRequest = DoStageClear(w, obj, *run->m_lpCmd);
}
