// The set-up of every start and restart of a stage: the world built from the stage record, the
// player and the placed characters and items, the attempt's seed and replay, the music, the clocks,
// and the characters' first triggers.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/game_mode.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "app/timing.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/stage_loader.h"
#include "gamedata/system_data.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/chara.h"
#include "play/objects/effect_obj.h"
#include "play/objects/item.h"
#include "play/objects/picture_obj.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/stage/block_effects.h"
#include "play/stage/message_wnd.h"
#include "play/stage/replay_play.h"
#include "play/stage/spawning.h"
#include "play/stage/stage_pictures.h"
#include "play/stage/stage_scene.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/play_services.h"
#include "play/world/stage_geometry.h"
#include "play/world/stage_world.h"
#include "scene/menu_cursor.h"

namespace {

constexpr const char* kSetupNoMemoryText = "メモリ不足により、ステージの初期設定に失敗しました！"_sjis;
constexpr int kBeforeStartTrigger = 25;
constexpr int kNoTimeLimit = 999;

// Nothing of the last attempt is left: no shots, no characters, no items. Story progress remembers
// that a stage is being played; no next stage is chosen yet.
void ClearLastAttempt(cStageWorld& w, int gameType) {
  w.m_lstShot.clear();
  w.m_vShotBySide.assign(kSideCount, {});
  w.m_vCharaBySide.assign(kSideCount, {});
  w.m_lstChara.clear();
  w.m_lstItem.clear();
  if (IsStoryGame(gameType)) w.Records().recSave.m_bInStage = 1;
  w.Records().recSave.m_nNextStage = 0;
  w.Records().recSave.m_strNextStageFile.clear();
}

// What a restart's reload came to.
enum class RELOAD { Ready, NoReplay, Close };

// A restart takes the stage as loaded; a replay step loads the replay the step chose, or the same
// replay again.
RELOAD ReloadStage(cStageScene& scene, bool playback) {
  cGameRecords& records = scene.Records();
  if (playback) {
    switch (scene.LoadPendingReplay()) {
      case cStageScene::PENDING::Loaded: break;
      case cStageScene::PENDING::NonePlayable: return RELOAD::NoReplay;
      case cStageScene::PENDING::Failed: return RELOAD::Close;
      case cStageScene::PENDING::None: {
        // The settings it carries go nowhere: recStage holds the replay's already.
        cStageData settings;
        if (!LoadReplayToPlay(records, records.recStageFile.m_strPath, settings)) return RELOAD::NoReplay;
        break;
      }
    }
  }
  records.recStageFile.CopySettingsFrom(records.recStage);
  if (!playback && !records.recSystem.KeepPlayerChangesOnRestart()) {
    const int player = records.recStageFile.FindPlayerChara();
    if (player >= 0) records.recStageFile.m_vPlacedChara.At(player) = records.recPlayerDef;
  }
  return RELOAD::Ready;
}

// The stage's music (or the music carried over in its place): always for a replay; for a new play
// unless the same music goes on; on a retry when it differs from the music playing.
void StartStageMusic(cStageScene& scene, bool playback, int newPlay, int bgm) {
  const cStageData& stage = scene.Records().recStageFile;
  const int current = scene.Records().recSave.m_nBgm;
  bool request;
  if (playback) request = true;
  else if (newPlay) request = !(stage.m_bBgmContinue && current == bgm) || bgm == 0;
  else request = current != bgm;
  if (request) scene.PlayBgm(bgm, stage.m_bBgmLoop);
}

// The player from its placed definition (or a bare one), at its start cell or the position the
// last stage asked for, with its clone offset, carried values and first animation; the view
// centred on it and its sight mask.
cPlayer& PlacePlayer(cStageWorld& w, int playerIndex) {
  const cStageData& stage = w.Records().recStageFile;
  cSaveData& save = w.Records().recSave;
  w.MakePlayers(1);
  cPlayer& player = w.m_vPlayer.front();
  cCharaDef playerDef = playerIndex >= 0 ? stage.m_vPlacedChara.At(playerIndex) : cCharaDef();
  if (playerIndex < 0) playerDef.m_cOperator = OPERATOR_PLAYER;
  if (save.m_bNextStartPos) {
    playerDef.m_nX = static_cast<std::int16_t>(save.m_nNextStartX);
    playerDef.m_nY = static_cast<std::int16_t>(save.m_nNextStartY);
    playerDef.m_cStartDir = static_cast<std::int8_t>(save.m_nNextStartValue);
  }
  const double homeX = ((playerDef.m_nX + kBorderCells) * kCellPixels) | 16;
  const double homeY = ((playerDef.m_nY + kBorderCells) * kCellPixels) | 16;
  // The player takes the first character key, so that every object's key differs.
  player.Init(w.m_nNextCharaKey++, playerDef, homeX, homeY);
  player.PlaceAtCell(playerDef.m_nX, playerDef.m_nY, 1);
  const double dx = playerDef.GetCloneOffsetX(0, playerDef.m_cStartDir);
  const double dy = playerDef.GetCloneOffsetY(0, playerDef.m_cStartDir);
  player.m_dX += dx;
  player.m_dRight += dx;
  player.m_dY += dy;
  player.m_dBottom += dy;
  if (stage.m_bCarryIn) save.GetCarryOverValues(0, &player.m_nHp, &player.m_nSp);
  player.m_AnimeSeq.Set(player.m_bFlying ? 2 : 0, 1);
  CentreView(w, player.m_dX, player.m_dY, player.m_nCellW, player.m_nCellH);
  player.CalcScreenRect();
  // The mask's hole is the player's sight. A player who starts with a sight of 0 gets no mask, and
  // none of an earlier attempt is left to be drawn; an expression or status operation that changes
  // the sight later makes it (the world's fnSightChanged). A failure closes the program.
  if (player.m_nSightPx != 0)
    BuildSightMask(w.Records().recSystem, &player, &SurfaceTable[kSightMaskSurface], &SurfaceTable[kSightWorkSurface]);
  else ReleaseSightMask();
  return player;
}

// The placed characters (the player's definition is the player), each with the item it carries,
// then the placed items nobody carries; every character in the list of its side.
void PlaceCharasAndItems(cStageWorld& w, int playerIndex) {
  const cStageData& stage = w.Records().recStageFile;
  std::vector<char> carried(stage.m_vPlacedItem.size(), 0);
  for (std::size_t i = 0; i < stage.m_vPlacedChara.size(); ++i) {
    if (static_cast<int>(i) == playerIndex) continue;
    const cCharaDef& def = stage.m_vPlacedChara[i];
    if (def.m_cExtraFlag != 1) continue;
    cItem item;
    item.SetWorld(w);
    const cItem* carry = nullptr;
    const std::int32_t itemIndex = def.m_nPlaceExtra;
    if (itemIndex >= 0 && static_cast<std::size_t>(itemIndex) < stage.m_vPlacedItem.size()) {
      item.Init(w.m_nNextItemKey, stage.m_vPlacedItem[static_cast<std::size_t>(itemIndex)], 1);
      if (w.m_nNextItemKey < INT32_MAX) ++w.m_nNextItemKey;
      carried[static_cast<std::size_t>(itemIndex)] = 1;
      carry = &item;
    }
    SpawnFromDef(w, def.m_nX, def.m_nY, def, carry);
  }
  for (std::size_t i = 0; i < stage.m_vPlacedItem.size(); ++i)
    if (!carried[i]) SpawnItemFromDef(w, stage.m_vPlacedItem[i]);
  FileChara(w.m_vPlayer.front());
  for (cChara& c : w.m_lstChara) FileChara(c);
}

// The timer a stage starts with: its time limit, or the stopped timer of a stage without one.
int StartTimer(const cStageData& stage) { return stage.m_bTimeLimit ? stage.m_nTimeLimit : kNoTimeLimit; }

// The stage's own timer, lives and music, with those the progress carries over from the last stage
// in their place; the carried statuses go onto the placed player's definition.
CARRYOVERVALUES TakeCarryOver(cGameRecords& records, int playerIndex) {
  cStageData& stage = records.recStageFile;
  CARRYOVERVALUES values;
  values.nValue22 = StartTimer(stage);
  values.nValue23 = records.recSave.m_nLives;
  values.nValue24 = stage.m_nBgm;
  if (!stage.m_bCarryIn) return values;
  // Without a placed player the statuses have no definition to go to; the values still come back.
  cCharaDef none;
  records.recSave.ApplyCarryOver(0, playerIndex >= 0 ? stage.m_vPlacedChara.At(playerIndex) : none, &values);
  return values;
}

// Requests, timer, clocks and counters of the attempt start again; the timer at the value given
// (the stage's own or one carried over), running when the stage has a time limit.
void RestartClocks(cStageWorld& w, int timer) {
  w.m_nEndRequest = 0;
  w.m_bTimerStopped = w.Records().recStageFile.m_bTimeLimit ? 0 : 1;
  w.m_nTimer = timer;
  w.m_nPlayFrames = w.m_nPlayTime = 0;
  w.m_vPresence.assign(kPresenceGroups, 0);
  w.m_nSubStep = w.m_nSubStepTotal = 0;
  w.m_nFrameCount = 0;
  w.m_bDeathCheck = 0;
  w.m_nBlockItemCooldown = 0;
  ClearFlowContext(w);
}

// The attempt's score, and the result values where the attempt stands alone.
void ResetScore(cGameRecords& records, const RUNSETTINGS& run, bool playback) {
  records.recSave.m_nScore = 0;
  if (playback || (run.bTestPlay && run.bDirectStart)) {
    for (std::int32_t* v : {&records.recSave.m_nResult1, &records.recSave.m_nResult2, &records.recSave.m_nResult3,
                            &records.recSave.m_nResult4, &records.recSave.m_nResult5})
      *v = 0;
  }
  records.recSave.SnapshotVariables();
}

// Input, menus, frame counting, layer offsets, palette and frame rate as a stage starts with them.
void ResetInputAndScreen(cStageScene& scene) {
  cGameRecords& records = scene.Records();
  for (cInputState& s : scene.Host().Input()) s.Reset();
  MenuCursor.Reset();
  CountFrames(0, 0);
  for (cBgLayer& layer : records.recStageFile.m_vBgLayer) layer.m_dAutoOffsetX = layer.m_dAutoOffsetY = 0.0;
  if (!bDirect3D && nDDBpp == 8) {
    std::copy(std::begin(palMain), std::end(palMain), std::begin(palWork));
    DDSetPaletteEntries(0, 256, palWork);
  }
  if (records.recStageFile.m_nFps > 0) {
    scene.m_World.m_Settings.nTargetFps = records.recStageFile.m_nFps;
    scene.Host().SetFrameRate(records.recStageFile.m_nFps);
  }
}

// No object is linked to another yet; the before-start trigger of the player and of the characters
// (those that appear, unless the older rule starts them all), which may remove or kill them.
void StartCharacters(cStageScene& scene, cPlayer& player) {
  cStageWorld& w = scene.m_World;
  player.InitLinks(nullptr);
  for (cChara& c : w.m_lstChara) c.InitLinks(nullptr);
  const bool all = player.World().Records().recSystem.StartAllCharacters() != 0;
  if (!all) UpdateAppearance(w);
  player.RaiseTrigger(kBeforeStartTrigger);
  cCharaWalk walk(w);
  for (cChara& c : w.m_lstChara) {
    if (c.m_bRemoved || (!all && !c.m_bAppear)) continue;
    c.RaiseTrigger(kBeforeStartTrigger);
    if (c.m_bVanish) {
      w.RemoveChara(c);
    } else if (c.m_nHp <= 0) {
      scene.KillObject(c);
      w.RemoveChara(c);
    }
  }
}
}  // namespace

std::vector<std::int32_t> CharaPassSchedule(int n, int passes) {
  std::vector<std::int32_t> schedule(static_cast<std::size_t>(std::max(n, 0)), 0);
  if (n <= 0) return schedule;
  // A negative count means none and more than one a sub-step means every one: the passes land on
  // the same sub-steps, and the count can no longer keep the loop from ending.
  const int k = std::clamp(passes, 0, n);
  if (k == 0) {
    std::fill(schedule.begin(), schedule.end(), 1);
    return schedule;
  }
  const double step = static_cast<double>(n) / k;
  double p = 0.0;
  int done = 0;
  do {
    schedule[static_cast<std::size_t>(static_cast<int>(p))] = 1;
    p += step;
    ++done;
  } while (static_cast<int>(p) < n);
  if (done < k) schedule.back() = 1;
  return schedule;
}

void cStageScene::PlayBgm(int number, int loop) { RequestStageBgm(Records().recSave, number, loop); }

bool cStageScene::Setup(int restart, int newPlay) {
  cStageWorld& w = m_World;
  const int gameType = Settings().nGameType;
  const bool playback = gameType == GAMETYPE_REPLAY;
  ClearLastAttempt(w, gameType);
  const RELOAD reload = restart ? ReloadStage(*this, playback) : RELOAD::Ready;
  if (reload == RELOAD::Close) {
    m_Host.CloseProgram();
    return false;
  }
  if (reload == RELOAD::NoReplay) {
    // Damaged replays in the player's folder are no fault of the run: back to the list, the run
    // going on.
    m_Host.SetNextScene(SCENE_REPLAYLIST);
    m_nStep = 0;
    m_nState = STAGE_FADEOUT;
    return false;
  }
  // The attempt's seed.
  m_nSeed = static_cast<std::int32_t>(BeginReplayAttempt(Records(), playback, PlayServices().SeedClockMs()));
  m_bReplayAutoSaved = 0;
  // What the player carries over from the last stage: statuses onto its definition, and the timer,
  // the lives and the music in place of the stage's own where they were carried.
  const int playerIndex = Records().recStageFile.FindPlayerChara();
  const CARRYOVERVALUES carried = TakeCarryOver(Records(), playerIndex);
  Records().recSave.m_nLives = carried.nValue23;
  StartStageMusic(*this, playback, newPlay, carried.nValue24);
  // The front end's last music is forgotten, and keys are handed out afresh.
  m_Host.ForgetSceneMusic();
  w.m_nNextCharaKey = w.m_nNextItemKey = w.m_nNextShotKey = 0;
  // Sub-step units, scroll axes and the block map.
  if (!SetupStageGeometry(w, Records().recStageFile, w.m_MapBlock)) {
    // No memory for the map: the program closes.
    ErrorBox(kSetupNoMemoryText);
    m_Host.CloseProgram();
    return false;
  }
  cPlayer& player = PlacePlayer(w, playerIndex);
  w.m_vStageVar.assign(kStageVars, 0);
  PlaceCharasAndItems(w, playerIndex);
  // Which kinds of object leave when they go out of their removal area.
  w.m_bRemoveCharaOut = Records().recStageFile.m_OutRange[0].AnyOn() ? 1 : 0;
  w.m_bRemoveBlockCharaOut = Records().recStageFile.m_OutRange[1].AnyOn() ? 1 : 0;
  w.m_bRemoveItemOut = Records().recStageFile.m_OutRange[2].AnyOn() ? 1 : 0;
  // No message or hold of the last attempt is asked for any more: an attempt starts as its replay's
  // playback in a new process does.
  m_lstMsgWnd.clear();
  m_MsgRequest = cMsgRequest{};
  w.m_lstHitEffect.clear();
  w.m_ScrEffect = SCREFFECTSTATE{};
  // No screen colour of the last attempt (a flash, a darkened cave) stays; a colour that returns
  // goes back to none.
  m_ScreenColor = cScreenColor{};
  ClearPictures();
  ClearWindowPictures();
  // The sub-steps in which the contacts between characters are tested.
  w.m_vCharaPassStep = CharaPassSchedule(w.m_nSubSteps, Records().recStageFile.m_nCharaPasses);
  m_nCaptionCount = m_nCaptionCount2 = 0;
  RestartClocks(w, carried.nValue22);
  ResetScore(Records(), Settings(), playback);
  ResetInputAndScreen(*this);
  StartCharacters(*this, player);
  // Who appears at the start, and the status bar.
  UpdateAppearance(w);
  w.m_bShowStatusBar = Records().recStageFile.m_bShowStatus;
  DDSetVirtualBackBuffer(0);
  return true;
}

void cStageScene::RestartStage(int newPlay) {
  if (Setup(SETUP_RESTART, newPlay)) m_nState = STAGE_CAPTION;
}
