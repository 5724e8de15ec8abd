// The records of the game's data files, as loaded: common palette, System record, database, replays,
// the stage being played, the player's definition, the world map, the save data, the slot list and
// the rankings.
// ResetGamedataState gives each its defaults, as before any file is read.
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

extern cCommonPalette recCommonPalette;
extern cSystemData recSystem;
extern cDatabase recDatabase;
extern cReplayData recReplay;
extern cReplayData recReplayPrev;
// The stage being played, as read (play changes some of its settings) ...
extern cStageData recStageFile;
// ... and its settings as loaded, copied back into recStageFile at every stage start.
extern cStageData recStage;
// The definition of the loaded stage's player character; the play scene builds the player from it.
extern cCharaDef recPlayerDef;
extern cWorldMap recWorldMap;
// The live game, and the snapshots the current and the previous replay carry.
extern cSaveData recSave;
extern cSaveData recSaveAtReplay;
extern cSaveData recSaveAtReplayPrev;
// The story slots as the menus list them (99, not stored).
extern V<cSlotInfo> vecSaveSlot;
// The rankings of the stage being looked at or played.
extern cRankingData recRanking;

void ResetGamedataState();
