/*
 * Resets the bundle of game and user records and holds the one atomic pointer through which
 * readers reach the installed bundle. InstallGameRecords swaps that pointer and returns the
 * previous one, which lets nested owners restore it; GameRecords aborts while it is null.
 */
#include "gamedata/game_records.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

// recDatabase is declared before recSystem, so it is already constructed when handed over here;
// keep that order.
cGameRecords::cGameRecords() : recSystem(recDatabase), vecSaveSlot(kSaveSlotCount) { Reset(); }

void cGameRecords::Reset() {
  recCommonPalette = cCommonPalette();
  recSystem = cSystemData(recDatabase);
  recDatabase.Init();
  recReplay = cReplayData();
  recReplayPrev = cReplayData();
  recStageFile.Init();
  recStage.Init();
  recPlayerDef = cCharaDef();
  recWorldMap.Init();
  for (cSaveData* save : {&recSave, &recSaveAtReplay, &recSaveAtReplayPrev}) save->Reset(0);
  vecSaveSlot.assign(kSaveSlotCount, cSlotInfo());
  recRanking.Reset();
  recBoot = cBootData();
  recOption = cOptionData();
  recReplayList = cReplayListData();
  recFreeList = cFreeListData();
}

namespace {
// Set by the owner before its threads start and cleared after they end; read by every thread.
std::atomic<cGameRecords*> lpInstalled{nullptr};
}  // namespace

cGameRecords& GameRecords() {
  // Pairs with the release in InstallGameRecords: a thread that sees the pointer also sees the
  // records built before it.
  cGameRecords* records = lpInstalled.load(std::memory_order_acquire);
  if (!records) {
    std::fputs("internal error: the game's records were read before they were made\n", stderr);
    std::abort();
  }
  return *records;
}

cGameRecords* InstallGameRecords(cGameRecords* records) {
  return lpInstalled.exchange(records, std::memory_order_acq_rel);
}
