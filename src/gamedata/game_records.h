// The records of the game's data files, as loaded: common palette, System record, database, replays,
// the stage being played, the player's definition, the world map, the save data, the slot list and
// the rankings; and the user's records every part of the program reads (start-up choice, options,
// where the lists were left). One cGameRecords holds them together.
// Its owner (the shell for a run of the player, a tool for its own run, a test's world for the test)
// makes it and installs it before any file is read; the code that loads, plays and saves the game
// reaches the records through the one installed.
#pragma once

#include "app/checked.h"
#include "gamedata/chara_def.h"
#include "gamedata/common_palette.h"
#include "gamedata/database.h"
#include "gamedata/ranking_data.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "records/boot_data.h"
#include "records/option_data.h"

class cGameRecords {
 public:
  // Every record with its defaults, as before any file is read.
  cGameRecords();
  cGameRecords(const cGameRecords&) = delete;
  cGameRecords& operator=(const cGameRecords&) = delete;

  // Gives every record its defaults again.
  void Reset();

  cCommonPalette recCommonPalette;
  cDatabase recDatabase;
  // Its music list is recDatabase.
  cSystemData recSystem;
  cReplayData recReplay;
  cReplayData recReplayPrev;
  // The stage being played, as read (play changes some of its settings) ...
  cStageData recStageFile;
  // ... and its settings as loaded, copied back into recStageFile at every stage start.
  cStageData recStage;
  // The definition of the loaded stage's player character; the play scene builds the player from it.
  cCharaDef recPlayerDef;
  cWorldMap recWorldMap;
  // The live game, and the snapshots the current and the previous replay carry.
  cSaveData recSave;
  cSaveData recSaveAtReplay;
  cSaveData recSaveAtReplayPrev;
  // The story slots as the menus list them (99, not stored).
  CheckedVector<cSlotInfo> vecSaveSlot;
  // The rankings of the stage being looked at or played.
  cRankingData recRanking;
  // The user's records: the start-up choice, the options, where the replay and free-stage lists were
  // left.
  cBootData recBoot;
  cOptionData recOption;
  cReplayListData recReplayList;
  cFreeListData recFreeList;
};

// The records installed now. Stops the program with a message when none is installed (a start-up
// that reads a record before its owner made them).
cGameRecords& GameRecords();
// Installs records (null: none) and returns those installed before. The caller keeps them alive while
// they are installed.
cGameRecords* InstallGameRecords(cGameRecords* records);

// An owner's records: made and installed while it lives; those installed before come back after.
class cGameRecordsOwner {
 public:
  cGameRecordsOwner() : m_lpOuter(InstallGameRecords(&m_Records)) {}
  ~cGameRecordsOwner() { InstallGameRecords(m_lpOuter); }
  cGameRecordsOwner(const cGameRecordsOwner&) = delete;
  cGameRecordsOwner& operator=(const cGameRecordsOwner&) = delete;
  cGameRecords& Records() { return m_Records; }

 private:
  cGameRecords m_Records;
  cGameRecords* m_lpOuter;
};
