/*
 * Decides when a replay is recorded and when it is saved. BeginReplayAttempt seeds the random
 * generator and, when recording, shifts the current attempt into the previous slot, so two
 * attempts stay at hand. AutoSaveReplay writes the current one to disk itself, while
 * CheckReplaySaveKeys picks one of the two and hands the save on. Both have a core that works from
 * a context struct and an overload that fills it from the run's settings and System.ini.
 */
#include "play/stage/replay_play.h"

#include <string>

#include "app/app_state.h"
#include "app/game_mode.h"
#include "app/input.h"
#include "app/path_utils.h"
#include "app/random.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "app/system_ini.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "platform/fs.h"
#include "platform/host_path.h"
#include "play/world/play_services.h"
#include "records/data_path.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/scene_host.h"

namespace {
const char* const kNoSpaceText = "リプレイファイルの保存に失敗しました...ストレージを100MB以上空けてください。"_sjis;

bool ReplayOnSetting2() { return SystemIni.ReplayOn.bGiven && SystemIni.ReplayOn.nValue == 2; }

// If the replay folder cannot be queried, the drive of the current directory is measured instead.
std::uint64_t HostDiskFree() {
  std::uint64_t bytes = 0;
  if (!plat::DiskFreeBytes(plat::HostPath(DataPath[DP_REPLAYFOLDER]), bytes))
    plat::DiskFreeBytes(plat::HostPath("."), bytes);
  return bytes;
}
}  // namespace

std::uint32_t BeginReplayAttempt(cGameRecords& records, int playback, std::uint32_t clockSeed) {
  std::uint32_t seed = clockSeed;
  if (playback) {
    seed = static_cast<std::uint32_t>(records.recReplay.m_nSeed);
    records.recReplay.Rewind();
  } else if (records.recSystem.m_bReplayRecord) {
    // Both previous slots are filled before the current ones are overwritten; the other order
    // would lose the last attempt.
    records.recSaveAtReplayPrev = records.recSaveAtReplay;
    records.recSaveAtReplay = records.recSave;
    records.recReplayPrev = records.recReplay;
    records.recReplay.Reset();
    records.recReplay.m_nSeed = static_cast<std::int32_t>(seed);
  }
  RandSeed(seed);
  return seed;
}

int AutoSaveReplay(cGameRecords& records, REPLAYAUTOSAVE& ctx, RecordStatus* status) {
  if (ctx.nGameType == GAMETYPE_REPLAY || !records.recSystem.m_bReplayRecord || ctx.bDirectStartToTitle ||
      ctx.bTestPlay || ctx.bAlreadySaved)
    return 0;
  if (!records.recStageFile.m_bReplaySave && !ctx.bReplayOnSetting2) return 0;
  // 0 never saves, 1 saves only cleared attempts, and other values save both kinds.
  if (records.recOption.m_nReplayAutoSave == 0 ||
      (records.recOption.m_nReplayAutoSave == 1 && !records.recReplay.m_bClear))
    return 0;
  // Set before the space and empty checks, so an attempt refused by either is not tried or
  // reported again on a later call.
  ctx.bAlreadySaved = 1;
  const std::uint64_t free = ctx.diskFree ? ctx.diskFree() : HostDiskFree();
  if (free < kReplayMinFreeBytes) {
    ReportErrorf("%s", kNoSpaceText);
    SayOnStderr(kNoSpaceText);
    NoteFailedSave();
    return 0;
  }
  if (records.recReplay.Empty()) return 0;
  std::string name;
  MakeReplayFileName(records, name, records.recStageFile.m_strPath, records.recReplay.m_bClear);
  RecordStatus st = RecordStatus::Ok;
  // The save reports its failure; the box tells the player at once.
  if (!records.recReplay.SaveFile(name, records.recStageFile, records.recStage, records.recSaveAtReplay, &st))
    ErrorBoxf("%s: %s", ShownPath(name).c_str(), RecordStatusText(st));
  // Written only when a save was attempted; the early returns leave the caller's value as it was.
  if (status) *status = st;
  return 1;
}

int CheckReplaySaveKeys(cGameRecords& records, REPLAYKEYS& ctx) {
  if (ctx.nGameType == GAMETYPE_REPLAY || !records.recSystem.m_bReplayRecord || !records.recSystem.m_bReplayKeySave)
    return 0;
  ctx.nWhich = 0;
  // Counts down before the keys are read, so it also runs out while neither is held. A refused key
  // that stays down sounds on every 60th call.
  if (ctx.nCooldown > 0) --ctx.nCooldown;
  const bool allowed = records.recStageFile.m_bReplaySave || ctx.bReplayOnSetting2;
  auto sound = [&](int n) {
    if (ctx.playSound) ctx.playSound(n);
    else PlayServices().PlaySystemSound(n);
  };
  auto held = [&](int key) { return ctx.keyHeld && ctx.keyHeld(key); };
  int which;
  if (held(1)) which = 0;
  else if (held(2)) which = 1;
  else return 0;
  const cReplayData& replay = which == 0 ? records.recReplay : records.recReplayPrev;
  if (replay.Empty() || !allowed) {
    if (ctx.nCooldown <= 0) {
      sound(3);
      ctx.nCooldown = 60;
    }
    return 0;
  }
  ctx.nWhich = which;
  sound(1);
  if (ctx.requestSave) ctx.requestSave(which);
  return 1;
}

int AutoSaveReplay(cGameRecords& records, const RUNSETTINGS& run, bool& alreadySaved) {
  REPLAYAUTOSAVE ctx;
  ctx.nGameType = run.nGameType;
  ctx.bDirectStartToTitle = run.bDirectStartToTitle;
  ctx.bTestPlay = run.bTestPlay;
  ctx.bReplayOnSetting2 = ReplayOnSetting2();
  ctx.bAlreadySaved = alreadySaved;
  const int attempted = AutoSaveReplay(records, ctx);
  alreadySaved = ctx.bAlreadySaved;
  return attempted;
}

int CheckReplaySaveKeys(cGameRecords& records, const RUNSETTINGS& run, const cInputState& input) {
  // Static so that the cool-down survives between calls; the keys, game type and setting are
  // refreshed below each time.
  static REPLAYKEYS ctx = [] {
    REPLAYKEYS k;
    k.requestSave = [](int which) { PlayServices().AskWindow({WINDOWTASK::SaveReplay, which}); };
    return k;
  }();
  const std::uint16_t keys = input.m_wStageKeys;
  // The bits are captured by value because the function stays in the static context after this
  // call returns.
  ctx.keyHeld = [keys](int key) { return (keys & (key == 1 ? STAGEKEY_F1 : STAGEKEY_F2)) != 0; };
  ctx.nGameType = run.nGameType;
  ctx.bReplayOnSetting2 = ReplayOnSetting2();
  return CheckReplaySaveKeys(records, ctx);
}
