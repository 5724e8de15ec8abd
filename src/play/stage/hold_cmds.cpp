/*
 * Carries out the two flow commands that can hold the game: the timed wait and the message. Each
 * reaches the scene through the object's world and does nothing without one. A held command puts a
 * window in the scene's list, fills the scene's one message request and then calls HoldGame, in
 * that order. A message with choices reads the chosen row from the request once HoldGame has
 * returned.
 */
#include "play/stage/hold_cmds.h"

#include <iterator>
#include <limits>
#include <vector>

#include "app/game_mode.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/player.h"
#include "play/stage/message_wnd.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// These are positions in the command's parameter list, from 0 to 20, so a name put in the middle
// would make every later one read the wrong parameter.
enum MSGPARAM : int {
  MP_PLACE = 0,
  MP_X,
  MP_Y,
  MP_OFFSETX,
  MP_OFFSETY,
  MP_CLAMP,
  MP_MODE,
  MP_TIME,
  MP_HOLD,
  MP_EXPAND,
  MP_FIXPOS,
  MP_REFRESH,
  MP_USEID,
  MP_ID,
  MP_FRAME,
  MP_CLOSE,
  MP_INTERVAL,
  MP_NOLIMIT,
  MP_UNIT,
  MP_CHOICES,
  MP_STORE,
};

// The key of the object a window is placed by, or 0 for other places and when that object is
// missing. The range tests rely on the places of each group having consecutive values.
int OwnerKey(cStageWorld& w, int place, const cCharaBase* obj) {
  if (place >= MSGPLACE_ABOVE_CHARA && place <= MSGPLACE_ON_CHARA) return obj ? obj->m_nKey : 0;
  if (place >= MSGPLACE_ABOVE_PLAYER && place <= MSGPLACE_ON_PLAYER) {
    const cPlayer* player = w.FirstPlayer();
    return player ? player->m_nKey : 0;
  }
  return 0;
}

}  // namespace

int TenthsToFrames(std::int64_t tenths) {
  // A tenth of a second is 6 frames at 60 a second, so 25 becomes 150. The product is formed in 64
  // bits and then clamped: 400000000 tenths would be 2400000000 frames, more than an int holds.
  const std::int64_t frames = tenths * 6;
  if (frames > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (frames < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(frames);
}

void DoGameWait(cStageScene& scene, const cFlowCmd& cmd) {
  const int frames = TenthsToFrames(CmdParam(cmd, 0));
  scene.m_lstMsgWnd.emplace_back(scene.m_MsgStore);
  cMessageWnd& wnd = scene.m_lstMsgWnd.back();
  // This window never goes through Setup and gets no text; it only carries the countdown, so its
  // mode and remaining frames are set directly.
  wnd.m_nMode = MSGMODE_TIMED;
  wnd.m_nRemain = frames;
  cMsgRequest& req = scene.m_MsgRequest;
  req.m_nKind = MSGREQ_WAIT;
  req.m_nCountdown = 0;
  req.m_bWaitDecide = 0;
  req.m_nFrames = frames;
  // The request is shared with messages, so choices left by an earlier one are cleared.
  req.m_vChoice.clear();
  req.m_nChoiceCount = 0;
  scene.HoldGame(&wnd);
}

namespace {

// What a message's text shows of the common and the stage's variables, and of the character whose
// flows run now with its running flow's fA and fB (none while no flow runs: those escapes then show
// "?").
TEXTVARS CurrentTextVars(const cStageWorld& w) {
  TEXTVARS vars;
  vars.lpCommonVar = &w.Records().recSave.m_vCommonVar;
  vars.lpStageVar = &w.m_vStageVar;
  // The character's and the flow's variables are given together or not at all. They are pointers
  // to live data, so the result must not be used after either object is gone.
  if (w.m_lpCurChara && w.m_lpCurFlow) {
    vars.lpCharaVar = w.m_lpCurChara->m_vVar.data();
    vars.nCharaVarCount = static_cast<int>(w.m_lpCurChara->m_vVar.size());
    vars.lpFlowVar = &w.m_lpCurFlow->m_nFA;
  }
  return vars;
}

}  // namespace

void DoMessage(cStageScene& scene, cCharaBase* obj, const cFlowCmd& cmd, int msgHold, std::int32_t* flowVal) {
  if (scene.m_bCloseRequest.load()) return;
  auto p = [&cmd](int k) { return CmdParam(cmd, k); };
  auto& list = scene.m_lstMsgWnd;
  auto found = list.end();
  if (p(MP_USEID)) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      // The first test skips windows opened without an id, whose stored number could otherwise
      // match by chance.
      if (it->m_nExtra1 && it->m_nExtra2 == p(MP_ID)) {
        found = it;
        break;
      }
    }
  }
  // A close command ends here whether or not a window was found, so it never opens one.
  if (p(MP_CLOSE)) {
    if (found != list.end()) {
      found->Close();
      list.erase(found);
    }
    return;
  }
  const bool reuse = found != list.end();
  cMessageWnd& wnd = reuse ? *found : list.emplace_back(scene.m_MsgStore);
  const int frames = p(MP_NOLIMIT) ? 1 : TenthsToFrames(p(MP_TIME));
  const int place = p(MP_PLACE);
  std::vector<MSGCHOICE> choices;
  // Set before Setup, which expands the text with them.
  scene.m_MsgStore.vars = CurrentTextVars(scene.m_World);
  // A reused window keeps its surface: a text of the same size is drawn again in place.
  wnd.Setup({.nKind = MSGWND_TEXT,
             .lpText = cmd.m_strCode.c_str(),
             .nPlace = place,
             .nUnit = p(MP_UNIT),
             .nX = p(MP_X),
             .nY = p(MP_Y),
             .nOffsetX = p(MP_OFFSETX),
             .nOffsetY = p(MP_OFFSETY),
             .bClamp = p(MP_CLAMP) != 0,
             .bFixPos = p(MP_FIXPOS) != 0,
             .nMode = p(MP_MODE),
             .nFrames = frames,
             .bCountWhileHeld = p(MP_HOLD) != 0,
             .nOwnerKey = OwnerKey(scene.m_World, place, obj),
             .bNoOpening = msgHold != 0,
             .bExpandVars = p(MP_EXPAND) != 0,
             .bRefresh = p(MP_REFRESH) != 0,
             .nRefreshInterval = p(MP_INTERVAL),
             .bFrame = p(MP_FRAME) != 0,
             .nExtra1 = p(MP_USEID),
             .nExtra2 = p(MP_ID),
             .bChoices = p(MP_CHOICES) != 0,
             .lpChoiceList = p(MP_CHOICES) ? &choices : nullptr,
             .bKeepSurface = reuse});
  // Later refreshes show no character's or flow's variables, and the character may be gone by then.
  scene.m_MsgStore.vars =
      TEXTVARS{.lpCommonVar = &scene.Records().recSave.m_vCommonVar, .lpStageVar = &scene.m_World.m_vStageVar};
  // A message that does not hold leaves its window open and lets the flow go on; its choices are
  // not asked for.
  if (!p(MP_HOLD)) return;

  cMsgRequest& req = scene.m_MsgRequest;
  switch (p(MP_MODE)) {
    case MSGMODE_DECIDE:
      req.Set(MSGREQ_MESSAGE, 1, 0, msgHold, &choices);
      if (!msgHold) PlayServices().PlaySystemSound(12);
      break;
    case MSGMODE_TIMED: req.Set(MSGREQ_MESSAGE, 0, frames, msgHold, &choices); break;
    default: break;
  }
  scene.HoldGame(&wnd);
  if (choices.empty()) return;
  // The row is clamped to the list before it is used as an index.
  const int chosen = ClampChoiceRow(req.m_nChosen, static_cast<int>(choices.size()));
  if (p(MP_STORE) && flowVal) {
    // The flow gets the choice's value, while the replay below gets its row: with values 10, 20
    // and 30, row 1 stores 20 and records 1. The caller's pointer must reach two integers, as the
    // second may be cleared.
    flowVal[0] = choices[static_cast<std::size_t>(chosen)].value;
    if (ResultClearsFB(scene.m_World)) flowVal[1] = 0;
  }
  // While a replay plays, its own record is not added to.
  if (scene.Settings().nGameType != GAMETYPE_REPLAY) scene.Records().recReplay.PushChoice(chosen);
}

void ExecGameWait(cCharaBase* obj, cFlowCmdRun* run) {
  if (cStageScene* scene = obj->World().m_lpScene) DoGameWait(*scene, *run->m_lpCmd);
}

void ExecMessage(cCharaBase* obj, cFlowCmdRun* run) {
  cStageScene* scene = obj->World().m_lpScene;
  if (!scene) return;
  cStageWorld& w = scene->m_World;
  // With no running flow the message counts as not kept on, so it has its opening and, when it
  // waits for a key, its sound.
  const int msgHold = w.m_lpCurFlow ? w.m_lpCurFlow->m_bMsgHold : 0;
  DoMessage(*scene, obj, *run->m_lpCmd, msgHold, w.m_lpFlowVal);
}
