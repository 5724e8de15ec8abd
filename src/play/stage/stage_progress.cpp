// The progress after a stage, by game type: the next part of a stage played in parts, or the clear
// written into the story progress, the challenge file or the free play's restart, and the scene
// play goes on with.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/game_mode.h"
#include "app/report.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/stage_loader.h"
#include "gamedata/system_data.h"
#include "play/objects/player.h"
#include "play/stage/stage_files.h"
#include "play/stage/stage_scene.h"
#include "play/world/stage_world.h"
#include "scene/menu_cursor.h"
#include "scene/scene_manager.h"

namespace {

// The next part of the current stage, when its file exists and loads: it becomes the stage part
// being played.
bool LoadNextPart(cGameRecords& records) {
  std::string name;
  if (!BuildStageFileName(records.recSave, name, records.recSave.m_nNextStage, 0)) return false;
  const int part = records.recSave.m_nStageCounter;
  records.recSave.m_nStageCounter = records.recSave.m_nNextStage;
  if (LoadStageFile(records.recStageFile, name.c_str(), 0, &records.recStage, &records.recPlayerDef)) return true;
  records.recSave.m_nStageCounter = part;
  return false;
}

void ResetReplays(cGameRecords& records) {
  records.recReplay.Reset();
  records.recReplayPrev.Reset();
}

// Each player's statuses, the timer, the lives and the stage music for the next stage.
void StoreCarryOver(const cStageWorld& w) {
  for (std::size_t i = 0; i < w.m_vPlayer.size(); ++i) {
    const cPlayer& p = w.m_vPlayer[i];
    CARRYOVERVALUES v;
    v.nValue11 = p.m_nHp;
    v.nValue12 = p.m_nSp;
    v.nAppearEffect = p.m_CharaDef.m_nAppearEffect;
    v.nAppearEffectMode = p.m_CharaDef.m_cAppearEffectMode;
    v.bAppearEffectLoop = p.m_CharaDef.m_bAppearEffectLoop;
    v.nValue22 = w.m_nTimer;
    v.nValue23 = w.Records().recSave.m_nLives;
    v.nValue24 = w.Records().recSave.m_nBgm;
    w.Records().recSave.StoreCarryOver(w.Records().recSystem, static_cast<int>(i), p.m_CharaDef, v);
  }
}

// The cleared flag of the stage being played; a stage number outside the list changes nothing.
void MarkStageCleared(cGameRecords& records) {
  const int n = records.recSave.m_nSelectStage;
  if (n < 0 || static_cast<std::size_t>(n) >= records.recSave.m_vStageClear.size()) {
    Reportf("stage %d has no cleared flag (%zu flags): the clear is not marked", n,
            records.recSave.m_vStageClear.size());
    return;
  }
  records.recSave.m_vStageClear[static_cast<std::size_t>(n)] = 1;
}

int StoryClear(cGameRecords& records, int gameType) {
  cSaveData& save = records.recSave;
  MarkStageCleared(records);
  save.SetStageScore(save.m_strStage, save.m_strStageKey, save.m_bVariation, save.m_nVariationVar,
                     save.m_nVariationValue, save.m_nResult1);
  switch (save.m_nMapEntryValue) {
    case 1: save.StartNextLap(records.recWorldMap); return SCENE_WORLDMAP;
    case 2: MenuCursor.m_lpPos->nY = gameType; return SCENE_TITLE;
    default: return SCENE_WORLDMAP;
  }
}

void ChallengeClear(cGameRecords& records) {
  cSaveData& save = records.recSave;
  if (!save.m_vStagePair.empty()) {
    const int n = save.m_nSelectStage - 1;
    if (n < 0 || static_cast<std::size_t>(n) >= save.m_vStagePair.size()) {
      Reportf("challenge stage %d is not in the list of %zu: its clear is not kept", n + 1, save.m_vStagePair.size());
    } else {
      cSaveIntPair& entry = save.m_vStagePair[static_cast<std::size_t>(n)];
      entry.m_nValue1 = 1;
      if (save.m_nResult1 > entry.m_nValue2) {
        const std::int64_t total = std::int64_t{save.m_nTotalScore} + save.m_nResult1 - entry.m_nValue2;
        save.m_nTotalScore =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
        entry.m_nValue2 = save.m_nResult1;
      }
    }
  }
  if (save.m_nSelectStage >= save.m_nSelectIndex)
    save.m_nSelectIndex = std::min(save.m_nSelectStage + 1, records.recSystem.m_nStageCount);
  // A file that cannot be written keeps its old progress and is named in the report; play goes on.
  save.SaveChallenge();
}

}  // namespace

int cStageScene::UpdateProgress() {
  if (Records().recStageFile.m_bCarryOut) StoreCarryOver(m_World);
  const int part = Records().recSave.m_nStageCounter;
  switch (Settings().nGameType) {
    case GAMETYPE_NEWGAME:
    case GAMETYPE_CONTINUE: {
      if (LoadNextPart(Records())) {
        ResetReplays(Records());
        // A slot that cannot be written has said so in the report; play goes on.
        if (m_bSaveOnClear && Records().recSave.m_nSlotMode) Records().recSave.SaveSlot(Records().recSave.m_nSlot);
        return SCENE_PLAY;
      }
      const int next = StoryClear(Records(), Settings().nGameType);
      Records().recSave.m_nStageCounter = part;
      return next;
    }
    case GAMETYPE_CHALLENGE:
      if (LoadNextPart(Records())) {
        ResetReplays(Records());
        return SCENE_PLAY;
      }
      ChallengeClear(Records());
      Records().recSave.m_nStageCounter = part;
      return SCENE_STAGESELECT;
    case GAMETYPE_FREE:
      if (Records().recSave.m_bSpecialEntry && !Settings().bDirectStart) {
        if (LoadNextPart(Records())) {
          ResetReplays(Records());
          return SCENE_PLAY;
        }
        Records().recSave.m_nStageCounter = part;
        return SCENE_TITLE;
      }
      // The fade-out plays the same file again.
      Records().recSave.m_bNextStartPos = 0;
      Records().recSave.m_nNextStartX = 0;
      Records().recSave.m_nNextStartY = 0;
      Records().recSave.m_nNextStartValue = 0;
      return SCENE_PLAY;
    case GAMETYPE_REPLAY: NextReplay(0, 0); return SCENE_PLAY;
    default: return SCENE_STAGESELECT;
  }
}
