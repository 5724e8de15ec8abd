// Starting play of a stage file, and the names of a stage's numbered parts.
#pragma once

#include <string>

#include "app/sjis_literal.h"

class cGameRecords;
class cSaveData;

// The progress's starting lives and the lives left of a new game in the play mode (0 story,
// 1 challenge, 2 free): unlimited when the mode says so, else its starting lives with the first taken.
void SetStartingLives(cGameRecords& records, int playMode);

// The box for a stage file that cannot be read, with its name.
inline constexpr const char* kStageUnreadableText = "ステージファイル %s が読み込めません！"_sjis;

// A fresh progress for play of the stage file at path (numbered: path names the base of numbered
// files and the newest is loaded): the file loaded into recStage, the first stage and part, the free
// play lives (unlimited for a stage named at start) and the stage as the progress's current one.
// 0 when the stage could not be loaded (the loader has said why).
int StartStageFile(cGameRecords& records, const std::string& path, int numbered);

// The stored file of part n of the current stage, or of the named next file the stage-clear command
// left in the progress save: the newest numbered file of that name, in out (1). 0 when the stage has
// no next part or no such file exists; out is then emptied unless keepName is set.
int BuildStageFileName(const cSaveData& save, std::string& out, int n, int keepName);
