// Holding the stage: the game thread hands the scene to thPause, which runs frames of its own
// (frozen drawing, a choice cursor, the decide button) until the request ends, while the game
// thread waits. One thread touches the stage at a time.
#include <cstdint>

#include "app/app_state.h"
#include "app/game_mode.h"
#include "app/input.h"
#include "app/thread.h"
#include "gamedata/game_records.h"
#include "gamedata/ranking_data.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "gfx/gfx_state.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "play/flow/flow_run.h"
#include "play/stage/message_wnd.h"
#include "play/stage/msg_request.h"
#include "play/stage/replay_play.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "play/world/stage_world.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/menu_cursor.h"
#include "scene/ranking_draw.h"

namespace {

// A close that the loop's own thread never sees as WM_QUIT is ended by the loop itself this long
// after it was asked for.
constexpr std::uint32_t kSelfQuitMs = 2000;
constexpr int kChoiceRowStep = 16;
constexpr int kRankingViewX = 184;
constexpr int kRankingViewY = 64;

// The one starter of every hold and of the ranking view: the loop runs on its thread while this
// (the game) thread waits at a safe point.
int RunLoopOnThread(cThread& thread, cThread::ThreadProc loop, cStageScene& scene) {
  if (!thread.Create(loop, &scene)) return 0;
  // The thread takes posts once its queue exists; a refused post after it ended means it is done.
  while (!plat::PostThreadMessage(thread.m_dwThreadId, WM_APP, 0, 0) && !thread.HasEnded()) plat::Sleep(0);
  thread.Wait();
  return 1;
}

CHOICEVARS CurrentChoiceVars(const cStageWorld& w) {
  CHOICEVARS vars;
  vars.lpCommonVar = &w.Records().recSave.m_vCommonVar;
  vars.lpStageVar = &w.m_vStageVar;
  vars.lpChara = w.m_lpCurChara;
  // The running flow's own fA and fB, also while an item it gave runs its commands; none while no
  // flow runs (a message of an item taken in the item pass).
  vars.lpFlowVal = w.m_lpCurFlow ? &w.m_lpCurFlow->m_nFA : nullptr;
  return vars;
}

void HoldFrameEnd(cStageScene& scene) {
  scene.Draw(1, 1, 0, 1);
  scene.Host().EndNestedFrame();
}

// The program is on its way out: a hold waiting for the application to come back waits no more.
bool ProgramClosing() { return bQuit.load() || plat::ThreadsEnding(); }

// The close request's self-quit: false while the turn must do nothing else.
bool CloseTurn(const cStageScene& scene, bool& seen, std::uint32_t& since) {
  if (!scene.m_bCloseRequest.load()) return true;
  const std::uint32_t now = plat::TickMs();
  if (!seen) {
    seen = true;
    since = now;
  } else if (now - since >= kSelfQuitMs) {
    plat::PostThreadMessage(plat::CurrentThreadId(), WM_QUIT, 0, 0);
  }
  plat::Sleep(1);
  return false;
}

enum class LOOPTURN { Frame, Idle, End };

// The start of a loop's turn: a thread message (WM_QUIT ends the loop, others are dropped), the
// close request's turns, the inactive sleep, or the frame's first steps.
LOOPTURN BeginTurn(const cStageScene& scene, bool& closeSeen, std::uint32_t& closeSince) {
  plat::Msg msg;
  if (plat::PeekMessage(msg, true)) return msg.message == WM_QUIT ? LOOPTURN::End : LOOPTURN::Idle;
  if (!CloseTurn(scene, closeSeen, closeSince)) return LOOPTURN::Idle;
  if (!bAppActive.load()) {
    if (ProgramClosing()) return LOOPTURN::End;
    plat::Sleep(1);
    return LOOPTURN::Idle;
  }
  return scene.Host().BeginNestedFrame() ? LOOPTURN::Frame : LOOPTURN::End;
}

}  // namespace

int RunHoldOnPauseThread(cStageScene& scene) { return RunLoopOnThread(thPause, PauseThreadLoop, scene); }
int RunRankingViewOnThread(cStageScene& scene) { return RunLoopOnThread(thRanking, RankingViewLoop, scene); }

int RunRankingView(cStageScene& scene) {
  const HOLDRUNNER run = scene.m_World.m_Seams.pfnRankingView;
  return (run ? run : RunRankingViewOnThread)(scene);
}

unsigned RankingViewLoop(void* arg) {
  cStageScene& scene = *static_cast<cStageScene*>(arg);
  const int mode = scene.Settings().nPlayMode;
  scene.Records().recSave.MoveRankingKind(scene.Records().recSystem, mode, 0);
  cInputState& in = scene.FirstInput();
  bool closeSeen = false;
  std::uint32_t closeSince = 0;
  for (;;) {
    const LOOPTURN turn = BeginTurn(scene, closeSeen, closeSince);
    if (turn == LOOPTURN::End) return 1;
    if (turn == LOOPTURN::Idle) continue;
    in.RepeatDirection();
    in.TriggerButtons(0);
    if (in.m_wButton & 1) {
      PlayServices().PlaySystemSound(1);
      return 1;
    }
    if ((in.m_wButton & 8) && scene.Records().recSystem.CountMenuItems(mode) > 1) {
      PlayServices().PlaySystemSound(6);
      scene.Records().recSave.MoveRankingKind(scene.Records().recSystem, mode, 1);
    }
    scene.DrawRankingView();
    scene.Host().EndNestedFrame();
  }
}

unsigned PauseThreadLoop(void* arg) {
  cStageScene& scene = *static_cast<cStageScene*>(arg);
  if (scene.m_bCloseRequest.load()) return 0;
  cInputState& in = scene.FirstInput();
  cInputState saved;
  in.SaveTo(saved);
  in.ClearHistory();
  in.ResizeEdgeLists();
  in.ClearDirection();
  in.ClearButtons();

  cMsgRequest& req = scene.m_MsgRequest;
  const bool playback = scene.Settings().nGameType == GAMETYPE_REPLAY;
  if (req.m_nChoiceCount > 0) {
    MenuCursor.Reset();
    const int row = playback ? scene.Records().recReplay.PopChoice()
                             : DefaultChoiceRow(req.m_vChoice, CurrentChoiceVars(scene.m_World));
    req.m_nChosen = ClampChoiceRow(row, req.m_nChoiceCount);
    MenuCursor.m_lpPos->nY = req.m_nChosen;
  }
  const int autoFrames =
      playback ? AutoAdvanceFrames(scene.Records().recOption.m_nMsgAutoSec, scene.Settings().nTargetFps) : -1;
  int waited = 0;
  // A decide button already down as the hold starts must be let go first.
  bool decideWasDown = (saved.m_wButton & 1) != 0;
  bool closeSeen = false;
  std::uint32_t closeSince = 0;

  for (;;) {
    const LOOPTURN turn = BeginTurn(scene, closeSeen, closeSince);
    if (turn == LOOPTURN::End) return 0;
    if (turn == LOOPTURN::Idle) continue;
    in.RecordHistory();
    const bool decideDown = (in.m_wButton & 1) != 0;
    const bool decided = decideDown && !decideWasDown;
    decideWasDown = decideDown;

    if (!playback && req.m_nChoiceCount > 0 && req.m_nCountdown < 1) {
      in.RepeatDirection();
      const std::uint16_t keys[2] = {in.m_wDir, in.m_wButton};
      MenuCursor.Move(keys, 0, 0, 0, kChoiceRowStep, 1, req.m_nChoiceCount);
      req.m_nChosen = ClampChoiceRow(MenuCursor.m_lpPos->nY, req.m_nChoiceCount);
      PlayServices().PlayCursorSound(keys[0], 2);
    }
    if (CheckReplaySaveKeys(scene.Records(), scene.Settings(), in)) continue;

    bool end = false;
    if (req.m_nCountdown >= 1) {
      --req.m_nCountdown;
    } else if (req.m_bWaitDecide) {
      if (decided) {
        scene.m_bHoldButtons = 1;
        end = true;
      }
      if (autoFrames >= 0 && waited++ >= autoFrames) end = true;
    } else if (--req.m_nFrames < 0) {
      return 0;
    }
    if (end) {
      // The message sound closes a plain message only; a choice, and any other hold, is decided.
      const bool plainMessage = req.m_nKind == MSGREQ_MESSAGE && req.m_nChoiceCount == 0;
      PlayServices().PlaySystemSound(plainMessage ? 13 : 1);
      in.LoadFrom(saved);
      return 1;
    }
    HoldFrameEnd(scene);
  }
}

int cStageScene::HoldGame(const cMessageWnd* pushed) {
  m_bHolding = 1;
  const HOLDRUNNER run = m_World.m_Seams.pfnHold;
  const int ran = (run ? run : RunHoldOnPauseThread)(*this);
  m_bHolding = 0;
  if (pushed) {
    // The drawing may have ended a timed window during the hold: only that very window goes.
    for (auto it = m_lstMsgWnd.begin(); it != m_lstMsgWnd.end(); ++it) {
      if (&*it == pushed) {
        it->Close();
        m_lstMsgWnd.erase(it);
        break;
      }
    }
  }
  if (m_bCloseRequest.load()) {
    m_Host.CloseWindow();
    return ran;
  }
  // Inactive: wait here, but a quit meant for the game loop is left for it.
  while (!bAppActive.load() && !ProgramClosing()) {
    plat::Msg msg;
    if (plat::PeekMessage(msg, false)) {
      if (msg.message == WM_QUIT) break;
      plat::PeekMessage(msg, true);  // the game loop drops everything else too
      continue;
    }
    plat::Sleep(1);
  }
  return ran;
}

void cStageScene::DrawRankingView() {
  Draw(1, 1, 0, 1);
  const int kind = Records().recSave.m_nRankingKind;
  const int row = kind >= 0 && static_cast<std::size_t>(kind) < m_vRank.size() ? m_vRank[static_cast<std::size_t>(kind)]
                                                                               : -1;
  DrawRankingData(Records().recSystem, Records().recRanking, &BackBuffer, kRankingViewX, kRankingViewY, kind, row);
}

const MSGCHOICESTATE* cStageScene::HeldChoice() {
  if (!m_bHolding || m_MsgRequest.m_nChoiceCount <= 0) return nullptr;
  m_HeldChoice.lpList = &m_MsgRequest.m_vChoice;
  m_HeldChoice.nCurrent = m_MsgRequest.m_nChosen;
  return &m_HeldChoice;
}
