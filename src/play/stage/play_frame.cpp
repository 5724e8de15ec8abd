// The play frame (state 2 of the play scene): the close request, the pause and replay keys, the
// input read or played back, the clocks, the per-frame flow reset, the sub-steps and the drawing.
// The order is part of the game: a replay (seed, input words, choices) plays back the same only
// with exactly this order.
#include <algorithm>
#include <cstdint>

#include "app/game_mode.h"
#include "app/input.h"
#include "app/timing.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/system_data.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/stage/block_chara.h"
#include "play/stage/block_effects.h"
#include "play/stage/chara_pass.h"
#include "play/stage/replay_play.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_math.h"
#include "play/world/play_services.h"
#include "play/world/stage_world.h"

namespace {

constexpr int kMaxPlayTime = 599999;
constexpr int kMaxTimer = 999;
constexpr int kPlayerDeathSound = 9;

}  // namespace

void cStageScene::Play() {
  // A close asked for while the stage was held is passed on.
  if (m_bCloseRequest.load()) {
    m_Host.CloseWindow();
    return;
  }
  // The pause key and the replay keys take the frame.
  if (TestPauseKey()) return;
  if (CheckReplaySaveKeys(Records(), Settings(), FirstInput())) return;
  ++m_World.m_nFrameCount;
  // Input (recorded or played back), then the play time and the timer.
  if (ReadPlayInput()) return;
  if (CountClocks()) return;
  // Every flow may start once more in this frame; the screen pins and a stop command's hold on
  // gravity last for one frame.
  if (cPlayer* player = m_World.FirstPlayer()) {
    player->ResetFlowTriggers();
    player->m_bFixScreenX = player->m_bFixScreenY = 0;
    player->m_bMoveDisabled = 0;
  }
  for (cChara& c : m_World.m_lstChara) {
    if (!c.m_bDead) c.ResetFlowTriggers();
    c.m_bFixScreenX = c.m_bFixScreenY = 0;
    c.m_bMoveDisabled = 0;
  }
  // The sub-steps; a frame in which the stage ended or the player died is not drawn.
  for (int e = 1; e <= m_World.m_nSubSteps; ++e)
    if (SubStep(e)) return;
  Draw(1, 0, 1, 1);
}

int cStageScene::ReadPlayInput() {
  cInputState& input = FirstInput();
  if (Settings().nGameType != GAMETYPE_REPLAY) {
    if (input.m_wButton == 0) m_bHoldButtons = 0;
    else if (m_bHoldButtons) input.m_wButton = 0;
    input.RecordHistory();
    input.UpdateEdgeLists();
    if (Records().recSystem.m_bReplayRecord) {
      const std::uint16_t words[2] = {input.m_wDir, input.m_wButton};
      Records().recReplay.RecordFrame(words);
    }
    return 0;
  }
  // Playback: the recorded words whatever is held.
  input.m_wDir = input.m_wButton = 0;
  std::uint16_t words[2] = {0, 0};
  if (Records().recReplay.PlayFrame(words)) {
    NextReplay(0, 0);
    RestartStage(SETUP_NEW_PLAY);
    return 1;
  }
  input.m_wDir = words[0];
  input.m_wButton = words[1];
  input.m_nDirCode = cInputState::GetDirection(input.m_wDir);
  input.RecordHistory();
  input.UpdateEdgeLists();
  return 0;
}

int cStageScene::CountClocks() {
  cStageWorld& w = m_World;
  if (w.m_nPlayTime < kMaxPlayTime) {
    ++w.m_nPlayFrames;
    w.m_nPlayTime =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{w.m_nPlayFrames} * 100 / 60, kMaxPlayTime));
  }
  if (w.m_bTimerStopped || !CountFrames(1, 60)) return 0;
  --w.m_nTimer;
  if (w.m_nTimer > kMaxTimer) w.m_nTimer = kMaxTimer;
  if (w.m_nTimer > 0) return 0;
  w.m_nTimer = 0;
  cPlayer* player = m_World.FirstPlayer();
  // Time up kills the player once; a dead player's frames go on.
  if (!player || player->m_bDead) return 0;
  PlayServices().PlaySystemSound(kPlayerDeathSound);
  if (player->Die() == 1) {
    EndStage();
    m_nState = STAGE_ENDWAIT;
  }
  return 1;
}

int cStageScene::SubStep(int e) {
  cStageWorld& w = m_World;
  cPlayer* player = m_World.FirstPlayer();
  const auto playerAlive = [player] { return !player || !player->m_bDead; };
  // Count the sub-step; who appears and who is on screen.
  w.m_nSubStep = e;
  ++w.m_nSubStepTotal;
  UpdateAppearance(w);
  // Lives run out only while the player lives.
  if (playerAlive()) {
    {
      cCharaWalk walk(m_World);
      for (cChara& c : m_World.m_lstChara) {
        if (c.m_bRemoved || c.m_bDead || c.m_nLife == kUnlimitedLife) continue;
        if (--c.m_nLife < 0) m_World.RemoveChara(c);
      }
    }
    for (auto it = m_World.m_lstItem.begin(); it != m_World.m_lstItem.end();) {
      if (it->m_nLife != kUnlimitedLife && --it->m_nLife < 0) it = m_World.m_lstItem.erase(it);
      else ++it;
    }
  }
  // Invincibility counts down and last sub-step's contacts and positions are put aside.
  for (cChara& c : m_World.m_lstChara) {
    if (c.m_bRemoved) continue;
    c.TickInvincible();
    c.ClearContacts();
    c.SavePrevPos();
    if (!Records().recSystem.FixedScreenRect()) c.UpdateScreenRect();
  }
  if (player) {
    player->TickInvincible();
    player->ClearContacts();
    player->SavePrevPos();
    player->SavePrevDir();
    player->SavePrevBlock();
  }
  w.m_ScrollX.Step();
  w.m_ScrollY.Step();
  // The objects move: block characters, the player, the other characters.
  if (playerAlive() && RunBlockCharas()) return 1;
  if (player && !player->m_bDead && RunPlayer(*player)) return 1;
  if (playerAlive() && RunCharas()) return 1;
  // The shots, then what left its removal area (once a frame).
  RunShots(e);
  if (e == 1 && playerAlive()) RemoveOutsideObjects();
  // The player's block item, the contacts between objects, the items taken.
  if (player && !player->m_bDead) {
    if (const int r = PassResult(RunBlockTriggers(*player))) return r;
    if (const int r = PassResult(CharaPass())) return r;
  }
  if (player && !player->m_bDead) {
    if (const int r = PassResult(ItemPass(*player))) return r;
  }
  if (w.m_Seams.fnAfterSubStep) w.m_Seams.fnAfterSubStep();
  return 0;
}

int cStageScene::PassResult(int result) {
  if (result == PASS_STAGE_END) return StageEnds();
  if (result == PASS_DIES) return PlayerDies();
  return 0;
}

int cStageScene::PlayerDies() {
  PlayServices().PlaySystemSound(kPlayerDeathSound);
  cPlayer* player = m_World.FirstPlayer();
  if (player && player->Die() == 1) StageEnds();
  return 1;
}

int cStageScene::StageEnds() {
  EndStage();
  m_nState = STAGE_ENDWAIT;
  return 1;
}

int cStageScene::KillObject(cCharaBase& obj) {
  const int r = TryKill(obj);
  if (r == PASS_STAGE_END) {
    StageEnds();
  } else if (r == PASS_DIES) {
    PlayServices().PlaySystemSound(kPlayerDeathSound);
    cPlayer* player = m_World.FirstPlayer();
    if (player && player->Die() == 1) StageEnds();
  }
  return r;
}

int cStageScene::CheckDeaths() {
  cPlayer* player = m_World.FirstPlayer();
  if (player && player->m_nHp <= 0) {
    PlayerDies();
    return 1;
  }
  cCharaWalk walk(m_World);
  for (cChara& c : m_World.m_lstChara) {
    if (c.m_bRemoved) continue;
    if (c.m_bVanish) {
      m_World.RemoveChara(c);
      continue;
    }
    if (c.m_nHp > 0) continue;
    // A character that died in this walk already keeps its dying display.
    if (c.m_bDead) continue;
    if (CharaDiedInUpdate(c)) return 1;
  }
  return 0;
}
int cStageScene::BlockCharaPass(cCharaBase& obj) { return ::BlockCharaPass(obj); }
void cStageScene::CarryRider(cCharaBase& obj) { ::CarryRider(obj); }
int cStageScene::CharaPass() { return RunCharaPass(m_World); }
int cStageScene::ItemPass(cPlayer& player) { return RunItemPass(player); }
