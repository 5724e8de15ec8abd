// The scene's two menus: the pause menu (Space in play, the end wait and game over) and the retry
// prompt after a death in story play.
#include <cstdint>

#include "app/game_mode.h"
#include "app/input.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/stage/replay_play.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/replay_list.h"
#include "scene/scene_manager.h"

namespace {

constexpr int kMenuY = 272;
constexpr int kRowStep = 16;
constexpr int kFirstPauseText = 19;
constexpr int kFirstRetryText = 26;

// The first player's input as the menus take it: direction with key repeat, decide and cancel once
// per press.
cInputState& MenuInput(cInputState& in) {
  in.RepeatDirection();
  in.TriggerButtons(3);
  return in;
}

// Step 0 puts the cursor on its first row and goes on; step 1 goes on; any other step waits.
bool MenuStep(int& step, int firstRow) {
  if (step == 0) {
    MenuCursor.m_lpPos->nY = firstRow;
    step = 1;
  }
  return step == 1;
}

// Moves the cursor over rows rows of one column at (x, kMenuY); the cursor sound for up and down.
void MoveCursor(const cInputState& in, int x, int rows) {
  const std::uint16_t keys[2] = {in.m_wDir, in.m_wButton};
  MenuCursor.Move(keys, x, kMenuY, 0, kRowStep, 1, rows);
  PlayServices().PlayCursorSound(keys[0], 2);
}

}  // namespace

void cStageScene::BuildPauseMenu() {
  m_vPauseCmd.assign(kPauseEntries, cCmd(1, std::string()));
  for (int i = 0; i < kPauseEntries; ++i)
    m_vPauseCmd.At(i).m_strCaption = Records().recSystem.m_vSysText.At(kFirstPauseText + i);
  auto enable = [this](int entry, bool on) { m_vPauseCmd.At(entry).m_bEnabled = on ? 1 : 0; };
  const int stage = Records().recSave.m_nSelectStage;
  switch (Settings().nPlayMode) {
    case PLAYMODE_STORY:
      enable(PAUSE_RETRY, Records().recSystem.m_bStoryRetryMenu && Records().recSave.m_vStageClear.At(stage));
      enable(PAUSE_TO_MAP, Records().recSystem.m_bStoryMapMenu && Records().recSave.m_vStageClear.At(stage));
      for (int e : {PAUSE_NEXT_REPLAY, PAUSE_PREV_REPLAY, PAUSE_REPLAY_LIST}) enable(e, false);
      break;
    case PLAYMODE_CHALLENGE:
      enable(PAUSE_RETRY,
             Records().recSystem.m_bChallengeRetryMenu && Records().recSave.m_vStagePair.At(stage - 1).m_nValue1);
      for (int e : {PAUSE_TO_MAP, PAUSE_NEXT_REPLAY, PAUSE_PREV_REPLAY, PAUSE_REPLAY_LIST}) enable(e, false);
      break;
    case PLAYMODE_FREE:
      for (int e : {PAUSE_TO_MAP, PAUSE_NEXT_REPLAY, PAUSE_PREV_REPLAY, PAUSE_REPLAY_LIST}) enable(e, false);
      break;
    case PLAYMODE_REPLAY: {
      enable(PAUSE_TO_MAP, false);
      const bool replays = !vecReplayFile.empty();
      for (int e : {PAUSE_NEXT_REPLAY, PAUSE_PREV_REPLAY, PAUSE_REPLAY_LIST}) enable(e, replays);
      break;
    }
    default: break;
  }
}

void cStageScene::DrawCursor() {
  DDBlt(&BackBuffer, MenuCursor.m_lpPos->nPosX, MenuCursor.m_lpPos->nPosY, 16, 16, &SurfaceTable[SF_ACCESSORY], 64, 0,
        1);
}

void cStageScene::PauseMenu() {
  if (CheckReplaySaveKeys(Records(), Settings(), FirstInput())) return;
  BuildPauseMenu();
  if (!MenuStep(m_nStep, PAUSE_RESUME)) return;
  cInputState& in = MenuInput(FirstInput());
  const int x = GetCmdMenuX(320, m_vPauseCmd);
  MoveCursor(in, x, cCmd::GetEnabledCount(m_vPauseCmd));
  if (in.m_wButton & 1) {
    DecidePause(cCmd::GetCmdNum(MenuCursor.m_lpPos->nY, m_vPauseCmd));
    return;
  }
  if (in.m_wButton & 2) {
    PlayServices().PlaySystemSound(2);
    m_bHoldButtons = 1;
    m_nState = m_nSavedState;
    m_nStep = m_nSavedStep;
    return;
  }
  Draw(0, 1, 0, 1);
  DrawCmdMenu(&BackBuffer, x, kMenuY, m_vPauseCmd);
  DrawCursor();
}

void cStageScene::DecidePause(int entry) {
  PlayServices().PlaySystemSound(1);
  switch (entry) {
    case PAUSE_QUIT:
    default:
      m_nState = STAGE_FADEOUT;
      AutoSaveReplay(Records(), Settings(), m_bReplayAutoSaved);
      if (Settings().bDirectStart) {
        m_Host.CloseWindow();
      } else {
        m_Host.SetNextScene(SCENE_TITLE);
        MenuCursor.m_lpPos->nY = Settings().nGameType;
      }
      m_nStep = 0;
      break;
    case PAUSE_RESUME:
      m_bHoldButtons = 1;
      m_nState = m_nSavedState;
      m_nStep = m_nSavedStep;
      break;
    case PAUSE_RETRY:
      m_bHoldButtons = 1;
      AutoSaveReplay(Records(), Settings(), m_bReplayAutoSaved);
      Records().recSave.RestoreVariables(Records().recSystem, 1, Settings().nPlayMode, Settings().bDirectStart);
      RestartStage(SETUP_SAME_PLAY);
      m_nStep = 0;
      break;
    case PAUSE_TO_MAP:
      m_bHoldButtons = 1;
      AutoSaveReplay(Records(), Settings(), m_bReplayAutoSaved);
      Records().recSave.RestoreVariables(Records().recSystem, 0, Settings().nPlayMode, Settings().bDirectStart);
      Records().recSave.m_nCheckpoint1 = 1;
      m_Host.SetNextScene(SCENE_WORLDMAP);
      m_nStep = 0;
      m_nState = STAGE_FADEOUT;
      break;
    case PAUSE_NEXT_REPLAY:
    case PAUSE_PREV_REPLAY:
      m_bHoldButtons = 1;
      NextReplay(1, entry == PAUSE_NEXT_REPLAY ? 1 : -1);
      RestartStage(SETUP_NEW_PLAY);
      m_nStep = 0;
      break;
    case PAUSE_REPLAY_LIST:
      m_bHoldButtons = 1;
      m_Host.SetNextScene(SCENE_REPLAYLIST);
      m_nStep = 0;
      m_nState = STAGE_FADEOUT;
      break;
  }
}

void cStageScene::RetryPrompt() {
  if (CheckReplaySaveKeys(Records(), Settings(), FirstInput())) return;
  if (!MenuStep(m_nStep, 0)) return;
  cInputState& in = MenuInput(FirstInput());
  const int x = GetCenteredTextX(Records().recSystem, 320, kFirstRetryText, 2, 1);
  MoveCursor(in, x, 2);
  if (in.m_wButton & 1) {
    PlayServices().PlaySystemSound(1);
    m_nStep = 0;
    if (MenuCursor.m_lpPos->nY == 0) {
      RestartStage(SETUP_NEW_PLAY);
    } else {
      Records().recSave.m_nCheckpoint1 = 1;
      m_Host.SetNextScene(SCENE_WORLDMAP);
      m_nState = STAGE_FADEOUT;
    }
    return;
  }
  Draw(0, 1, 0, 1);
  DrawTextList(Records().recSystem, &BackBuffer, x, kMenuY, kFirstRetryText, 2, 1);
  DrawCursor();
}
