// LoadStageFile: the one way a stage file is loaded. It finds the file, refuses a damaged one by
// its trailer, reads it into the game's stage record (recStageFile of the records that play it) on
// the loader thread while the calling thread keeps its messages flowing, refuses a stage without a
// player character, and hands the settings and the player character's definition to the caller.
#pragma once

#include <string>

#include "gamedata/chara_def.h"
#include "gamedata/stage_data.h"

// name: a game path; with bNumbered the newest "<name with extension stg4>_NNN" is loaded.
// settings receives stageFile's settings with its six lists emptied; player the player
// character's definition. 1 when the stage is loaded and playable.
int LoadStageFile(cStageData& stageFile, const char* name, int bNumbered, cStageData* settings, cCharaDef* player);
// Body of the loader thread: reads the stage record arg points at (a cStageData) from its m_strPath;
// sets m_bLoaded on success.
unsigned LoadStageThreadProc(void* arg);
// 1 when the file may be read; 0 (after the damage message, bQuit and WM_CLOSE) when its trailer
// is wrong.
int CheckStageFileTrailer(const char* path);

// The messages (CP932).
extern const char* const kStageLoadFailedText;  // "ステージファイル %s の読み込みに失敗しました！"
extern const char* const kStageDamagedText;     // "ステージファイル %s が破損しています！"
extern const char* const kNoPlayerCharaText;  // "主人公が配置されていないのでプレイできません！"
