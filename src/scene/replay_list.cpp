/*
 * Builds the sorted list of replay files and steps playback through it. BuildReplayList fills
 * vecReplayFile; AdvanceReplay moves the last row within that list and leaves the chosen path as
 * pending, and TakePendingReplay hands it over once. The list is not refreshed while stepping, so
 * AdvanceReplay checks that each file still exists. Row numbers refer to the sorted order and mean
 * something else after a rebuild with another order.
 */
#include "scene/replay_list.h"

#include <algorithm>
#include <cstring>

#include "app/app_state.h"
#include "app/file_utils.h"
#include "app/path_utils.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "platform/fs.h"
#include "platform/host_path.h"
#include "platform/messages.h"
#include "records/data_path.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

std::vector<REPLAYENTRY> vecReplayFile;

namespace {

constexpr int kClearedOnly = 1;
// Replays saved after a clear carry this at the end of their name.
constexpr std::string_view kClearMark = "_CLEAR_";

// The path and step count only while gReplayPending is set; TakePendingReplay clears just the
// flag.
std::string gPendingReplay;
int gPendingStep = 0;
bool gReplayPending = false;

// The extension is cut first, since the mark is looked for at the very end of what remains:
// "a_CLEAR_.rpl4" matches, "_CLEAR_a.rpl4" does not.
bool IsClearedReplay(const std::string& path) {
  std::string name = path;
  CutExtensionStr(name);
  // A name is the text up to its first zero byte.
  name.resize(std::strlen(name.c_str()));
  return name.size() >= kClearMark.size() &&
         name.compare(name.size() - kClearMark.size(), kClearMark.size(), kClearMark) == 0;
}

void ReadWriteTime(REPLAYENTRY& e) {
  FILETIME written;
  plat::LocalTimeFields f;
  // On failure date and time stay 0, which sorts the file as the oldest.
  if (!GetFileTimes(e.strPath, nullptr, nullptr, &written) || !plat::FileTimeToLocal(FileTimeToU64(written), f)) return;
  // Packed with the largest unit first, so comparing the numbers compares the times: 5 March 2024,
  // 14:07:09 becomes 20240305 and 140709.
  e.nDate = f.year * 10000 + f.month * 100 + f.day;
  e.nTime = f.hour * 10000 + f.minute * 100 + f.second;
}

}  // namespace

int CompareFileNames(std::string_view a, std::string_view b) {
  const int folded = plat::FoldCp932(a).compare(plat::FoldCp932(b));
  if (folded != 0) return folded;
  return a.compare(b);
}

void SortReplayList(std::vector<REPLAYENTRY>& list, int order) {
  auto byTime = [](const REPLAYENTRY& x, const REPLAYENTRY& y) {
    return x.nDate != y.nDate ? x.nDate < y.nDate : x.nTime < y.nTime;
  };
  auto byName = [](const REPLAYENTRY& x, const REPLAYENTRY& y) { return CompareFileNames(x.strName, y.strName) < 0; };
  switch (order) {
    case 0: std::stable_sort(list.begin(), list.end(), byTime); break;
    case 1:
      // The arguments are swapped rather than the result negated: negating would call equal
      // entries less than each other, which std::stable_sort does not allow. Equal times keep
      // their listed order in both directions.
      std::stable_sort(list.begin(), list.end(), [&](const auto& x, const auto& y) { return byTime(y, x); });
      break;
    case 2: std::stable_sort(list.begin(), list.end(), byName); break;
    case 3:
      std::stable_sort(list.begin(), list.end(), [&](const auto& x, const auto& y) { return byName(y, x); });
      break;
    default: break;
  }
}

void BuildReplayList(const cGameRecords& records) {
  vecReplayFile.clear();
  std::vector<std::string> paths;
  ListFiles(paths, DataPath[DP_REPLAYFOLDER], DataExt[kReplayExt] + "*");
  const bool clearedOnly = records.recOption.m_nReplayOrder == kClearedOnly;
  for (const std::string& path : paths) {
    if (clearedOnly && !IsClearedReplay(path)) continue;
    REPLAYENTRY e;
    e.strPath = path;
    e.strName = path;
    PathStripDirStr(e.strName);
    ReadWriteTime(e);
    vecReplayFile.push_back(std::move(e));
  }
  SortReplayList(vecReplayFile, records.recReplayList.m_nSortOrder);
}

void AdvanceReplay(cGameRecords& records, int manual, int step) {
  // Without a manual step, options 0 and 1 go one replay forward; any other value gives step 0 and
  // so repeats the replay below.
  if (!manual) step = records.recOption.m_nReplayOrder == 0 || records.recOption.m_nReplayOrder == 1 ? 1 : 0;
  const int count = static_cast<int>(vecReplayFile.size());
  if (records.recSystem.m_bReplaySaveDialog || count == 0 || step == 0) {
    records.recSave.RestoreVariables(records.recSystem, 1, SceneMgr.nPlayMode, bDirectStart.load());
    return;
  }
  int index = records.recReplayList.m_nLastRow;
  for (int tries = 0; tries < count; ++tries) {
    // The second modulo brings negative rows back into range: row 0 with step -1 in a list of 5
    // gives (-1 + 5) % 5 = 4.
    index = ((index + step) % count + count) % count;
    const REPLAYENTRY& e = vecReplayFile[static_cast<std::size_t>(index)];
    // A missing file is passed over by the same step. With a step of 1 or -1 the last try is the
    // starting row itself, so a single remaining replay plays again.
    if (!FileExists(e.strPath)) continue;
    records.recReplayList.m_nLastRow = index;
    records.recReplayList.m_strLastFile = e.strName;
    gPendingReplay = e.strPath;
    gPendingStep = step;
    gReplayPending = true;
    return;
  }
  // Reached only when no row tried had an existing file. bQuit also keeps the scenes' RunStates
  // from running another handler.
  bQuit = 1;
  plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0);
}

bool TakePendingReplay(std::string& path, int* step) {
  if (!gReplayPending) return false;
  gReplayPending = false;
  path = gPendingReplay;
  if (step) *step = gPendingStep;
  return true;
}

void ResetReplayList() {
  vecReplayFile.clear();
  gPendingReplay.clear();
  gReplayPending = false;
}
