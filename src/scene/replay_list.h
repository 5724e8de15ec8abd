// The replay files of the user's replay folder as the replay list shows them and as replay playback
// steps through them: which files, in which order, and where the player stands in them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class cGameRecords;

struct REPLAYENTRY {
  std::string strPath;  // game path
  std::string strName;  // its file-name part
  int nDate = 0;        // YYYYMMDD of the last write, local time; 0 when it could not be read
  int nTime = 0;        // hhmmss
};

extern std::vector<REPLAYENTRY> vecReplayFile;

// Names compared as the list sorts them: CP932 bytes with ASCII letters folded, then the plain bytes,
// so that names differing only in case still come in one fixed order. <0, 0, >0.
int CompareFileNames(std::string_view a, std::string_view b);

// Lists user_data\rpl4\*.rpl4* in the folder's order, keeps only the cleared stages' replays when
// the replay order option asks for that, reads each file's last write as local calendar fields and
// sorts by the replay list's order (0 oldest first, 1 newest first, 2 names ascending, 3 descending;
// any other value keeps the folder's order). The option and the list's order are those of records.
void BuildReplayList(const cGameRecords& records);
void SortReplayList(std::vector<REPLAYENTRY>& list, int order);

// Playback's step to another replay of the list (manual: by step; else by the replay order option,
// which may ask for the same replay again). A replay found is loaded by the next stage set-up; none
// left stops the program; no step (or no list) plays the same replay again with the variables restored.
void AdvanceReplay(cGameRecords& records, int manual, int step);
// The replay chosen by AdvanceReplay and not yet loaded, taken once, with the step that chose it:
// false when there is none.
bool TakePendingReplay(std::string& path, int* step = nullptr);
// An empty list and no replay pending, as at program start.
void ResetReplayList();
