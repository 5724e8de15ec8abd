#include "play/stage/item_cmds.h"

#include <vector>

#include "app/checked.h"
#include "app/report.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/palette_lists.h"
#include "play/flow/cmd_dispatch.h"
#include "play/objects/arrange.h"
#include "play/objects/code_cmds.h"
#include "play/objects/expr_eval.h"
#include "play/objects/item.h"
#include "play/objects/item_flow_change.h"
#include "play/objects/object_cmds.h"
#include "play/objects/player.h"
#include "play/objects/status_ops.h"
#include "play/stage/hold_cmds.h"
#include "play/stage/message_wnd.h"
#include "play/stage/stage_cmds.h"
#include "play/stage/stage_fx_cmds.h"
#include "play/stage/stage_scene.h"
#include "play/world/stage_world.h"

namespace {

int ItemNothing(cPlayer*, cFlowCmd*) { return 0; }
int ItemStatusOp(cPlayer* p, cFlowCmd* c) {
  DoStatusOp(p->World(), p, *c, p->World().m_lpFlowVal);
  return 0;
}
// Each of these runs the character set's body on the player and lets the list go on.
template <void (*Body)(cCharaBase*, const cFlowCmd&)>
int ItemBody(cPlayer* p, cFlowCmd* c) {
  Body(p, *c);
  return 0;
}
// The same for the bodies that act on the player's world.
template <void (*Body)(cStageWorld&, cCharaBase*, const cFlowCmd&)>
int ItemWorldBody(cPlayer* p, cFlowCmd* c) {
  Body(p->World(), p, *c);
  return 0;
}
// The stage ends (result 1) and the rest of the list does not run.
int ItemStageClear(cPlayer* p, cFlowCmd* c) { return DoStageClear(p->World(), p, *c); }
int ItemGameWait(cPlayer* p, cFlowCmd* c) {
  if (cStageScene* scene = p->World().m_lpScene) DoGameWait(*scene, *c);
  return 0;
}
// Only the first window of one run opens as new (sound, countdown); the rest continue it, as the
// messages of a flow that holds its windows do. A chosen value goes to the item's own fA.
int ItemMessage(cPlayer* p, cFlowCmd* c) {
  cStageScene* scene = p->World().m_lpScene;
  if (!scene) return 0;
  cStageWorld& w = p->World();
  DoMessage(*scene, p, *c, w.m_bItemMsgShown, w.m_lpFlowVal);
  w.m_bItemMsgShown = 1;
  return 0;
}
// The warp's result is stored only when asked for, as the character set does.
int ItemWarp(cPlayer* p, cFlowCmd* c) {
  const int done = DoWarp(p, *c, 0);
  if (CmdParam(*c, 0)) StoreCmdResult(p->World(), p->World().m_lpFlowVal, done);
  return 0;
}
// The code command's result (whether the text ran) does not stop the list.
void CodeBody(cCharaBase* obj, const cFlowCmd& cmd) { DoCode(obj, cmd); }

// Whose item run is deepest now: an item that gives itself would otherwise never end.
int gItemRunDepth = 0;

struct ITEMRUNSCOPE {
  explicit ITEMRUNSCOPE(cStageWorld& w) : world(w), lpSavedFlowVal(w.m_lpFlowVal) { ++gItemRunDepth; }
  // The running flow's own pair comes back: the item's pair dies with the item (a taken item of
  // rule 0 is erased, a given item is a temporary), and later stores of the flow would land in it.
  ~ITEMRUNSCOPE() {
    world.m_lpFlowVal = lpSavedFlowVal;
    --gItemRunDepth;
  }
  cStageWorld& world;
  std::int32_t* lpSavedFlowVal;
};

}  // namespace

const ITEMCMDEXEC fnItemCmdExec[kItemCmdKindCount] = {
    ItemNothing,                   // 0
    ItemCmdFlowChange,             // 1
    ItemStageClear,                // 2
    ItemGameWait,                  // 3
    ItemMessage,                   // 4
    ItemWarp,                      // 5
    ItemBody<DoSetTarget>,         // 6
    ItemStatusOp,                  // 7
    ItemBody<DoStatusOp2>,         // 8
    ItemBody<DoVanish>,            // 9
    ItemBody<DoGetItem>,           // 10
    ItemBody<DoChangeGraphic>,     // 11
    ItemBody<DoChangeAnimeSet>,    // 12
    ItemBody<DoAnime>,             // 13
    ItemWorldBody<DoEffect>,       // 14
    ItemBody<DoCharaEffect>,       // 15
    ItemWorldBody<DoScrEffect>,    // 16
    ItemWorldBody<DoPicture>,      // 17
    ItemWorldBody<DoScreenColor>,  // 18
    ItemWorldBody<DoBackground>,   // 19
    ItemBody<DoSound>,             // 20
    ItemWorldBody<DoBgm>,          // 21
    ItemBody<CodeBody>,            // 22
    ItemBody<DoArrange>,           // 23 the entry goes to the player's own list
    ItemNothing,                   // 24 loop: unrolled when the item was set up
};

int RunItemCommands(cPlayer& player, cItem& item) {
  cStageWorld& w = player.World();
  if (gItemRunDepth >= kMaxItemRunDepth) {
    Reportf("items given inside items nested deeper than %d: the innermost does nothing", kMaxItemRunDepth);
    return player.m_nHp <= 0 ? 2 : 0;
  }
  ITEMRUNSCOPE scope(w);
  w.m_bItemMsgShown = 0;
  w.m_lpFlowVal = &item.m_nFA;
  for (cFlowCmd& cmd : item.m_ItemDef.m_vCmd) {
    // A command of the character set in an item's list runs as the item kind it stands for, with the
    // parameters that kind has; one the item set lacks does nothing.
    const int kind = cmd.ItemKind();
    if (kind != CMD_ARRANGE - kItemCmdOffset) {
      ApplyObjArranges(w, cmd, &player);
      player.m_lstArrange.clear();
    }
    int result = 0;
    if (kind >= 0 && kind < kItemCmdKindCount) result = fnItemCmdExec[kind](&player, &cmd);
    else Reportf("item command of unknown kind %d: it does nothing", kind);
    if (player.m_nHp <= 0) return 2;
    if (result != 0) return result;
  }
  return player.m_nHp <= 0 ? 2 : 0;
}

// The icon marks where the item was taken: placed above the player once, it stays there while the
// player moves on, and for its half second also when the player is gone.
void ShowPickupMessage(cPlayer& player, int kind, int number, int sub) {
  cStageScene* scene = player.World().m_lpScene;
  if (!scene) return;
  constexpr int kFrames = 30;
  scene->m_lstMsgWnd.emplace_back(scene->m_MsgStore)
      .Setup({.nKind = MSGWND_PICTUREICON,
              .lpText = "",
              .nIconKind = kind,
              .nIconNo = number,
              .nIconSub = sub,
              .nPlace = MSGPLACE_ABOVE_PLAYER,
              .bFixPos = true,
              .nMode = MSGMODE_TIMED,
              .nFrames = kFrames,
              .nOwnerKey = player.m_nKey});
}

void DoGetItem(cCharaBase* obj, const cFlowCmd& cmd) {
  // The item goes to the first player of the commanding object's world.
  if (!obj || obj->World().m_vPlayer.empty()) return;
  cStageWorld& w = obj->World();
  const int source = CmdParam(cmd, 0);
  const int index = CmdParam(cmd, 1);
  cItemDef empty;
  const cItemDef* def = &empty;
  if (source == 0 || source == 1) {
    const std::uint8_t palette = source == 0 ? kSourceCommon : kSourceStage;
    def = GetPaletteItemDef(palette, static_cast<std::int16_t>(index));
    if (!def || index != static_cast<std::int16_t>(index)) {
      ReportBadIndex('V', index, PaletteCount(palette, PaletteList::Item), static_cast<int>(sizeof(cItemDef)));
      return;
    }
  }
  cItem item;
  item.SetWorld(w);
  item.Init(0, *def, 0);
  item.m_bAppear = 1;
  const int result = RunItemCommands(w.m_vPlayer.At(0), item);
  // Only a request is kept: a given item that ends nothing leaves an earlier request standing.
  if (result != 0) w.m_nEndRequest = result;
}

void ExecGetItem(cCharaBase* obj, cFlowCmdRun* run) { DoGetItem(obj, *run->m_lpCmd); }
