// The scene's states around play: the start captions, the play frame's entry, game over, and the
// end of the player's death.
#include "app/game_mode.h"
#include "app/input.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/player.h"
#include "play/stage/replay_play.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "scene/scene_manager.h"

namespace {

// Copies a w by h piece of SF_WORD at its own size; the callers choose x so that the piece is
// centred on a 640-pixel screen, as in 256 + 128 / 2 = 320.
void BlitCaption(int x, int y, int w, int h, int sx, int sy) {
  DDBlt(&BackBuffer, x, y, w, h, &SurfaceTable[SF_WORD], sx, sy, 1);
}

}  // namespace

int cStageScene::TestPauseKey() {
  // A replay can be paused whatever m_bPauseKey says.
  if (Settings().nGameType != GAMETYPE_REPLAY && !Records().recSystem.m_bPauseKey) return 0;
  if (!(FirstInput().m_wStageKeys & STAGEKEY_SPACE)) return 0;
  PlayServices().PlaySystemSound(4);
  // State and step are kept before STAGE_PAUSE overwrites them, so the interrupted state is still
  // known; the 1 returned makes GameOver end its call there.
  m_nSavedState = m_nState;
  m_nSavedStep = m_nStep;
  m_nState = STAGE_PAUSE;
  m_nStep = 0;
  return 1;
}

void cStageScene::StartCaption() {
  Draw(0, 1, 0, 1);
  bool showing = false;
  // The editor's test play of a stage goes straight into play.
  if (!(Settings().bTestPlay && Settings().bDirectStart)) {
    if (Settings().nGameType == GAMETYPE_REPLAY) {
      // The count is raised before the test, so the caption is drawn on kCaptionFrames - 1 calls
      // and the next call falls through to play.
      showing = ++m_nCaptionCount < kCaptionFrames;
      if (showing) BlitCaption(256, 224, 128, 32, 0, 32);
    } else {
      // The two stage-start captions, each on its own counter: the second follows the first.
      if (Records().recStageFile.m_bCaption1 && m_nCaptionCount < kCaptionFrames) {
        showing = ++m_nCaptionCount < kCaptionFrames;
        if (showing) {
          BlitCaption(256, 224, 128, 32, 0, 0);
          DDDrawNumber(&BackBuffer, 384, 224, 32, 32, &SurfaceTable[SF_WORD], 0, 128, 1,
                       Records().recSave.m_nStageCounter, 1, 0);
        }
      }
      // When the first counter reaches its limit, showing is false and the second caption starts
      // in the same call, with no empty frame between them.
      if (!showing && Records().recStageFile.m_bCaption2 && m_nCaptionCount2 < kCaptionFrames) {
        showing = ++m_nCaptionCount2 < kCaptionFrames;
        if (showing) BlitCaption(280, 224, 80, 32, 160, 0);
      }
    }
  }
  if (showing) return;
  RestartPlayerAnime();
  m_nCaptionCount = 0;
  m_nCaptionCount2 = 0;
  m_nStep = 0;
  m_nState = STAGE_PLAY;
}

void cStageScene::GameOver() {
  if (TestPauseKey()) return;
  if (CheckReplaySaveKeys(Records(), Settings(), FirstInput())) return;
  if (FirstInput().m_wButton & 1) {
    PlayServices().PlaySystemSound(1);
    m_nState = STAGE_FADEOUT;
    m_Host.SetNextScene(SCENE_TITLE);
    return;
  }
  Draw(0, 1, 0, 1);
  if (Records().recStageFile.m_bGameOverPicture) BlitCaption(248, 224, 144, 32, 0, 96);
}

void cStageScene::RestartPlayerAnime() {
  if (m_World.m_vPlayer.empty()) return;
  cPlayer& player = m_World.m_vPlayer.front();
  // Forced, because an unforced Set is refused while the current step is locked.
  player.m_AnimeSeq.Set(player.m_bFlying ? 2 : 0, 1);
}

void cStageScene::CompletePlayerDeath() {
  if (Settings().nGameType == GAMETYPE_REPLAY) {
    // RestartStage reloads the pending replay, so the step to the next one comes first.
    NextReplay(0, 0);
    RestartStage(SETUP_NEW_PLAY);
    return;
  }
  // This comes before any restart, since Setup begins a new replay attempt and clears
  // m_bReplayAutoSaved.
  AutoSaveReplay(Records(), Settings(), m_bReplayAutoSaved);
  if (!TakeLife()) {
    m_nState = STAGE_GAMEOVER;
    return;
  }
  if (Records().recStageFile.m_bCarryIn) Records().recSave.ResetMarkedVariables(Records().recSystem);
  // The variables go back before RestartStage, because Setup calls ResetScore, which takes a new
  // snapshot of them.
  Records().recSave.RestoreVariables(Records().recSystem, 0, Settings().nPlayMode, Settings().bDirectStart);
  if (Settings().nPlayMode == PLAYMODE_STORY && Records().recSystem.m_bRetryPrompt) {
    m_nStep = 0;
    m_nState = STAGE_RETRY;
    return;
  }
  RestartStage(SETUP_SAME_PLAY);
}
