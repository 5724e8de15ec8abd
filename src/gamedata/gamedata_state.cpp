/*
 * Defines the global records of the loaded game data and restores their defaults in place, by
 * assignment or through a record's own Init or Reset, so pointers to these globals stay valid
 * across a reset.
 */
#include "gamedata/gamedata_state.h"

cCommonPalette recCommonPalette;
cSystemData recSystem;
cDatabase recDatabase;
cReplayData recReplay;
cReplayData recReplayPrev;
cStageData recStageFile;
cStageData recStage;
cCharaDef recPlayerDef;
cWorldMap recWorldMap;
cSaveData recSave;
cSaveData recSaveAtReplay;
cSaveData recSaveAtReplayPrev;
V<cSlotInfo> vecSaveSlot(kSaveSlotCount);
cRankingData recRanking;

void ResetGamedataState() {
  recCommonPalette = cCommonPalette();
  recSystem = cSystemData();
  recDatabase.Init();
  recReplay = cReplayData();
  recReplayPrev = cReplayData();
  recStageFile.Init();
  recStage.Init();
  recPlayerDef = cCharaDef();
  recWorldMap.Init();
  for (cSaveData* save : {&recSave, &recSaveAtReplay, &recSaveAtReplayPrev}) save->Reset(0);
  // Replaces the whole list, so no earlier slot entry survives.
  vecSaveSlot.assign(kSaveSlotCount, cSlotInfo());
  recRanking.Reset();
}
