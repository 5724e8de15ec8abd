#include "shell/window_actions.h"

#include <mutex>
#include <utility>

#include "app/app_state.h"
#include "app/path_utils.h"
#include "app/report.h"
#include "app/system_ini.h"
#include "audio/audio_state.h"
#include "audio/bgm.h"
#include "audio/sound.h"
#include "gamedata/database.h"
#include "shell/shell_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "play/world/play_services.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/frame_trace.h"
#include "shell/global_data.h"
#include "shell/shell_state.h"
#include "ui/dialog_file_select.h"
#include "ui/dialog_replay_save.h"

namespace {
bool ChooseFile(std::string& path, int mode) {
  cFileSelectDialog dlg(path, mode, SystemIni.nEnglish);
  return dlg.DoModal(0) == 1 && !path.empty();
}

cReplayData& ReplayOf(int which) { return which ? ShellRecords().recReplayPrev : ShellRecords().recReplay; }

// What the music did, kept for the frame trace only while one is written.
std::mutex gMusicEventLock;
std::vector<std::string> gMusicEvents;
void NoteMusic(std::string event) {
  if (!IsFrameTraceOpen()) return;
  std::lock_guard lk(gMusicEventLock);
  gMusicEvents.push_back(std::move(event));
}

void LoadBgmSlot(int slot, int number) {
  const cBgmEntry& entry = ShellRecords().recDatabase.m_vBgm.At(number);
  bgmMain.SetTrack(slot, entry.m_strFile.c_str(),
                   BgmLevelVolume(ShellRecords().recOption.m_nBgmLevel, entry.m_nVolume));
}

// Slot 0-5 (front end) or 6 (stage) with Bgm list entry `number`; `restart` starts a front-end slot's
// music again even when it is the one playing. True when the track was started.
bool PlayBgmSlot(int slot, int number, bool restart) {
  LoadBgmSlot(slot, number);
  // The stage's music loops as its request, stored in the progress, says.
  const int loop = slot < 6 ? ShellRecords().recSystem.m_vFrontBgmFlag.At(slot) : ShellRecords().recSave.m_nBgmParam;
  // A front-end slot asked for again goes on playing; the stage's music is always started (a new
  // stage, the music command), and so is any music asked for after a stop.
  const int force = slot == 6 || restart || MainWnd.bBgmStopped ? 1 : 0;
  const bool started = bgmMain.IsInit() && (force || bgmMain.GetCurTrack() != slot);
  MainWnd.bBgmStopped = 0;
  return bgmMain.Play(0, slot, loop, 0, force) && started && bgmMain.GetCurTrack() == slot;
}

}  // namespace

bool ChooseStageFile(std::string& path) { return ChooseFile(path, FILESELECT_STAGE); }
bool ChooseReplayFile(std::string& path) { return ChooseFile(path, FILESELECT_REPLAY); }
bool ChooseReplaySaveFile(std::string& path) { return ChooseFile(path, FILESELECT_SAVEREPLAY); }

// The proposed name: the stage being played, cleared or not as that play ended.
bool ProposeReplayFileName(int which, std::string& name) {
  return MakeReplayFileName(ShellRecords(), name, ShellRecords().recStageFile.m_strPath, ReplayOf(which).m_bClear) != 0;
}

void RunReplaySaveDialog(int which, std::string& name) {
  name.clear();
  std::string cleared, notCleared;
  if (!MakeReplayFileName(ShellRecords(), cleared, ShellRecords().recStageFile.m_strPath, 1) ||
      !MakeReplayFileName(ShellRecords(), notCleared, ShellRecords().recStageFile.m_strPath, 0))
    return;
  cReplaySaveDialog dlg(name, cleared, notCleared, which, SystemIni.nEnglish);
  if (dlg.DoModal(0) != 1) name.clear();
}

bool SaveReplayFile(int which, const std::string& path, REPLAYTARGET target) {
  cGameRecords& records = ShellRecords();
  RecordStatus status = RecordStatus::Ok;
  if (ReplayOf(which).SaveFile(path, records.recStageFile, records.recStage,
                               which ? records.recSaveAtReplayPrev : records.recSaveAtReplay, &status, target))
    return true;
  // The save wrote its report line; the player hears of it at once. A save refused while a fatal
  // error closes the program has nothing to add.
  if (status != RecordStatus::Refused) ErrorBoxf("%s: %s", ShownPath(path).c_str(), RecordStatusText(status));
  return false;
}

int SoundTableSize() { return static_cast<int>(vSeTable.size()); }
void PlaySoundEntry(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < vSeTable.size())
    DS_Play(vSeTable[static_cast<std::size_t>(index)], 0);
}
int FrontBgm(int slot) { return ShellRecords().recSystem.m_vFrontBgm.At(slot); }

void StopBgm() {
  bgmMain.Stop();
  MainWnd.bBgmStopped = 1;
}
void ServeBgmRequest(int slot, int number, bool restart) {
  // Only what the game asked for is traced: the thread that asked waits for it, so it lands on the
  // frame that asked, on every run.
  if (number == 0) {
    if (bgmMain.IsInit()) NoteMusic("stop");
    StopBgm();
  } else if (PlayBgmSlot(slot, number, restart)) {
    NoteMusic("play " + std::to_string(slot) + ":" + std::to_string(number));
  }
}

std::vector<std::string> TakeMusicEvents() {
  std::lock_guard lk(gMusicEventLock);
  return std::exchange(gMusicEvents, {});
}

void SwitchMusic(bool on) {
  MainWnd.bBgmStopped = 1;
  if (!on) {
    bgmMain.Release();
    return;
  }
  if (!bgmMain.IsInit()) bgmMain.Init(1, BgmOggTrack, BgmMidTrack, 7, SystemIni.nMidiDevice);
}
