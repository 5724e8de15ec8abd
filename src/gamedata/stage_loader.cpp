#include "gamedata/stage_loader.h"

#include <atomic>
#include <cstring>
#include <new>

#include "app/app_state.h"
#include "app/file_utils.h"
#include "app/path_utils.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "app/thread.h"
#include "gamedata/game_records.h"
#include "platform/file_io.h"
#include "platform/host_path.h"
#include "platform/messages.h"
#include "platform/signals.h"
#include "records/data_path.h"
#include "records/record_file.h"
#include "records/records_state.h"

const char* const kStageLoadFailedText = "ステージファイル %s の読み込みに失敗しました！"_sjis;
const char* const kStageDamagedText = "ステージファイル %s が破損しています！"_sjis;
const char* const kNoPlayerCharaText = "主人公が配置されていないのでプレイできません！"_sjis;

namespace {
void FatalClose() {
  bQuit = 1;
  plat::PostMessage(hWndMain, WM_CLOSE, 0, 0);
}
}  // namespace

unsigned LoadStageThreadProc(void* arg) {
  cStageData& stageFile = *static_cast<cStageData*>(arg);
  // Nothing may escape the thread: an exception here would end the whole program.
  try {
    RecordStatus status = RecordStatus::Ok;
    const int ok = stageFile.LoadFromFile(stageFile.m_strPath, &status);
    if (ok) stageFile.m_bLoaded = 1;
    // Why it failed; the box that follows says that it did.
    else Reportf("%s: %s", stageFile.m_strPath.c_str(), RecordStatusText(status));
    return static_cast<unsigned>(ok);
  } catch (const std::bad_alloc&) {
    Reportf("stage file %s: out of memory while loading", stageFile.m_strPath.c_str());
  } catch (const std::exception& e) {
    Reportf("stage file %s: %s", stageFile.m_strPath.c_str(), e.what());
  }
  return 0;
}

int CheckStageFileTrailer(const char* path) {
  std::vector<std::uint8_t> bytes;
  if (plat::ReadWholeFile(plat::HostPath(path && *path ? path : "err"), bytes, kMaxRecordFileBytes) !=
      plat::ReadStatus::Ok)
    return 1;
  // Unreadable and too-new files are the load's to refuse.
  if (!OpenRecordBytes(bytes)) return 1;
  if (nFileVersion < 174) return 1;
  std::int32_t last = 0;
  // The version word alone is no trailer: a file this short is damaged too.
  if (bytes.size() >= 8) std::memcpy(&last, bytes.data() + bytes.size() - 4, 4);
  if (last == kStageFileTrailer) return 1;
  ReportErrorf(kStageDamagedText, path);
  FatalClose();
  return 0;
}

namespace {
// Raised by the loader thread as its last step, for the thread that waits for it.
std::atomic<bool> bLoadThreadDone{false};

unsigned LoadThreadBody(void* arg) {
  const unsigned result = LoadStageThreadProc(arg);
  bLoadThreadDone.store(true, std::memory_order_release);
  return result;
}

// Serves the calling thread's messages once; false when WM_QUIT has arrived.
bool PumpCallerMessages() {
  if (plat::IsWindowThread()) return plat::PumpOnce();
  plat::Msg msg;
  // A worker's own queue carries no window messages: only WM_QUIT matters to it here.
  while (plat::PeekMessage(msg, true))
    if (msg.message == WM_QUIT) return false;
  return true;
}

// Serves the calling thread's messages until thLoad has loaded; false when a quit or a termination
// signal came first. The messages are served at least once, so a quit that is already waiting always
// ends the load; so does a termination signal, which during start-up has no main loop to turn it into
// a quit yet.
bool WaitForLoadThread() {
  bool quit = false;
  do {
    if (plat::TerminationRequested()) {
      DebugLog("termination requested");
      quit = true;
      break;
    }
    if (!PumpCallerMessages()) {
      DebugLog("msg.message == WM_QUIT");
      quit = true;
      break;
    }
    plat::Sleep(1);
  } while (!bLoadThreadDone.load(std::memory_order_acquire));
  // Reading never waits for anything, so after a quit too the thread ends within a few polls.
  thLoad.Exit();
  return !quit;
}
}  // namespace

int LoadStageFile(cStageData& stageFile, const char* name, int bNumbered, cStageData* settings, cCharaDef* player) {
  stageFile.m_bNumbered = bNumbered;
  std::string path;
  if (bNumbered) {
    if (!FindLastNumberedFile(path, name ? name : "", DataExt[kStageExt].c_str())) {
      // No box for it, but the report says why the stage did not start (a name that is a folder, say).
      Reportf("%s: no numbered stage file found", name ? name : "");
      return 0;
    }
  } else {
    path = name ? name : "";
  }
  MakeRelativePath(path, 1);
  stageFile.m_strPath = path;
  if (!CheckStageFileTrailer(path.c_str())) return 0;

  stageFile.m_bLoaded = 0;
  bLoadThreadDone = false;
  if (thLoad.Create(LoadThreadBody, &stageFile, "the stage loads on the thread that asked")) {
    if (!WaitForLoadThread()) return 0;
  } else {
    // Refused while the program ends, the load ends as one that a quit stopped.
    if (ThreadStartsClosed()) return 0;
    // The system's refusal, said in the report: the load is done here, its messages waiting meanwhile.
    LoadThreadBody(&stageFile);
  }

  if (!stageFile.m_bLoaded) {
    ReportErrorf(kStageLoadFailedText, path.c_str());
    return 0;
  }
  if (!stageFile.HasPlayerChara()) {
    // The box names no file; the report says which one has no player to play.
    Reportf("%s: no placed character is a player's with a picture", path.c_str());
    ReportErrorf("%s", kNoPlayerCharaText);
    FatalClose();
    return 0;
  }
  if (settings && settings != &stageFile) {
    settings->CopySettingsFrom(stageFile);
    settings->ClearLists();
  }
  if (player) *player = stageFile.m_vPlacedChara[static_cast<std::size_t>(stageFile.FindPlayerChara())];
  return 1;
}
