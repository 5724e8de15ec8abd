// The status switches (kind 23), vanishing (24) and the character effect command (30).
#include <algorithm>
#include <iterator>
#include <vector>

#include "app/checked.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/conditions.h"
#include "play/objects/object_cmds.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/objects/status_access.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// Values of parameter 1 for an object. For the system subject the same parameter means 0 for
// horizontal and 1 for vertical auto-scroll.
enum : int {
  SWITCH_VANISH = 0,
  SWITCH_TRANSPARENT = 1,
  SWITCH_FIXED_FACING = 2,
  SWITCH_FLYING = 3,
  SWITCH_INVINCIBLE = 4,
  SWITCH_GIANT = 5,
  SWITCH_SCROLL_SYNC = 6,
};
// Values of parameter 0 of the vanish command.
enum : int {
  VANISH_SIDE_CHARAS = 0,
  VANISH_SIDE_SHOTS = 1,
  VANISH_DESCENDANTS = 2,
  VANISH_FIRED_SHOTS = 3,
  VANISH_ALL_OF_LINE = 4,
  VANISH_DESCENDANTS_SHOTS = 5,
};
// A link with this slot in a character's list names one of its children.
constexpr int kParentLink = 4;
// Bounds the recursion, so that links forming a loop cannot run it without end.
constexpr int kMaxVanishDepth = 1000;

// The command's result in the flow variables in use: 1 done, 2 not done.
void StoreDone(const cStageWorld& w, const cFlowCmd& cmd, int storeParam, bool done) {
  std::int32_t* pair = w.m_lpFlowVal;
  // Unlike the status operation, the result goes to the flow variables held by the world. fB is
  // cleared under one rule and otherwise keeps what it had.
  if (!CmdParam(cmd, storeParam) || !pair) return;
  pair[0] = done ? 1 : 2;
  if (ResultClearsFB(w)) pair[1] = 0;
}

// A character gets its erase flag, the player loses its HP; another than the running object makes
// the stage look for deaths.
void VanishOne(cCharaBase& c, const cCharaBase* running) {
  // Nothing is deleted here, so callers can go on using the character and the lists that hold it.
  // The running object does not request the death check for itself.
  if (dynamic_cast<cPlayer*>(&c)) c.m_nHp = 0;
  else c.m_bVanish = 1;
  if (&c != running) c.World().m_bDeathCheck = 1;
}

// A character marked by VanishOne stops counting at once, before it is removed. A cChara must also
// meet its own conditions, while other kinds need just HP above 0.
bool IsLiving(cCharaBase& c) {
  if (c.m_bVanish || c.m_nHp <= 0) return false;
  cChara* chara = dynamic_cast<cChara*>(&c);
  return !chara || CheckCharaConds(*chara);
}

}  // namespace

int CountLivingCharas(cStageWorld& w) {
  int n = 0;
  for (const std::list<cCharaBase*>& side : w.m_vCharaBySide)
    for (cCharaBase* c : side)
      if (c && IsLiving(*c)) ++n;
  return n;
}

namespace {

int CountShots(cStageWorld& w) {
  const std::list<cShot>& shots = w.m_lstShot;
  // Spent shots are left out, so a shot that is merely marked during the character pass already
  // counts as gone.
  return static_cast<int>(std::count_if(shots.begin(), shots.end(), [](const cShot& s) { return !s.m_bSpent; }));
}

// While the character pass walks the shots a shot is only marked; it goes at the pass's end.
void RemoveOneShot(cShot* shot) {
  cStageWorld& w = shot->World();
  if (w.m_bInCharaPass) {
    shot->m_bSpent = 1;
    return;
  }
  // RemoveShot wants an iterator and callers have a pointer, hence the search. It returns straight
  // after the removal because the iterator may no longer be valid.
  for (auto it = w.m_lstShot.begin(); it != w.m_lstShot.end(); ++it)
    if (&*it == shot) {
      RemoveShot(it);
      return;
    }
}

// Removing a shot edits the shooter's link list: the shots are taken from a copy of it.
void RemoveFiredShots(cCharaBase& c) {
  std::vector<cShot*> fired;
  for (const SHOTLINK& link : c.m_vShotLink)
    if (link.nRole == SHOTLINK_SHOOTER && link.lpShot) fired.push_back(link.lpShot);
  for (cShot* s : fired) RemoveOneShot(s);
}

// The children of c (their own descendants first), each with its fired shots when asked.
void VanishDescendants(cCharaBase& c, bool withShots, const cCharaBase* running, int depth) {
  // The children of the first character are handled at depth 0, their children at depth 1, and so
  // on down to the limit.
  if (depth >= kMaxVanishDepth) return;
  // Gathered before anything vanishes, so the loop below does not depend on the link list staying
  // as it is.
  std::vector<cCharaBase*> children;
  for (const CHARALINK& link : c.m_vCharaLink)
    if (link.nSlot == kParentLink && link.lpChara) children.push_back(link.lpChara);
  for (cCharaBase* child : children) {
    // The shots of c itself are left alone; a caller that wants them gone removes them separately.
    if (withShots) RemoveFiredShots(*child);
    VanishDescendants(*child, withShots, running, depth + 1);
    VanishOne(*child, running);
  }
}

void VanishSide(cStageWorld& w, int side, bool anywhere, bool shots, const cCharaBase* running) {
  // Must come before the casts to size_t, which would turn -1 into a huge index. A side beyond the
  // table does nothing.
  if (side < 0) return;
  if (shots) {
    if (static_cast<std::size_t>(side) >= w.m_vShotBySide.size()) return;
    const std::list<cShot*>& list = w.m_vShotBySide[static_cast<std::size_t>(side)];
    // Chosen first and removed afterwards, because a removal can change the list being walked.
    std::vector<cShot*> chosen;
    for (cShot* s : list)
      if (s && (anywhere || s->IsOnScreen())) chosen.push_back(s);
    for (cShot* s : chosen) RemoveOneShot(s);
    return;
  }
  if (static_cast<std::size_t>(side) >= w.m_vCharaBySide.size()) return;
  // VanishOne just sets fields, so this list can be walked directly. Characters that have not
  // appeared or are already dead are passed over.
  for (cCharaBase* c : w.m_vCharaBySide[static_cast<std::size_t>(side)])
    if (c && c->m_bAppear && !c->m_bDead && (anywhere || c->IsOnScreen())) VanishOne(*c, running);
}

}  // namespace

// The object must not be null: its world is needed before the subject is chosen.
void DoStatusOp2(cCharaBase* obj, const cFlowCmd& cmd) {
  const int subject = CmdParam(cmd, 0);
  const int which = CmdParam(cmd, 1);
  const std::int32_t value = CmdParam(cmd, 2);
  cStageWorld& w = obj->World();
  if (subject == kChoiceSystem) {
    cStageData& stage = w.Records().recStageFile;
    if (which == 0) {
      // The flag is kept in the stage and passed on with the stored speed. OpOnSystem does the
      // reverse, changing the speed and passing the stored flag.
      stage.m_bAutoScrollX = value;
      w.m_ScrollX.SetAutoScroll(value, stage.m_nAutoScrollX, w.m_dSubSteps);
    } else if (which == 1) {
      stage.m_bAutoScrollY = value;
      w.m_ScrollY.SetAutoScroll(value, stage.m_nAutoScrollY, w.m_dSubSteps);
    }
    StoreDone(w, cmd, 5, true);
    return;
  }
  cCharaBase* o = ChoiceObject(obj, subject);
  if (!o) {
    StoreDone(w, cmd, 5, false);
    return;
  }
  cCharaDef& d = o->m_CharaDef;
  cPlayer* player = dynamic_cast<cPlayer*>(o);
  switch (which) {
    case SWITCH_VANISH: VanishOne(*o, obj); break;
    case SWITCH_TRANSPARENT: d.m_bTransparent = Wrap8(value); break;
    case SWITCH_FIXED_FACING: o->SetFacingFixed(Wrap8(value)); break;
    case SWITCH_FLYING:
      // Just a player has the graphic modes for flying; for another object the switch reports 2
      // and changes nothing.
      if (!player) {
        StoreDone(w, cmd, 5, false);
        return;
      }
      player->SetGraphicMode(value, 1, CmdParam(cmd, 3), CmdParam(cmd, 4));
      break;
    case SWITCH_INVINCIBLE: d.m_cInvincible = Wrap8(value); break;
    case SWITCH_GIANT: {
      const int old = d.m_cGiant;
      // Growing can push the subject into a ceiling or a wall before its footing is found again:
      // it settles for two sub-steps, in which a crush does not kill (older games had no such grace).
      if (value != old && !OldGiantScale(w)) o->m_nSettle = 2;
      // SetScale needs both sizes, so the old one is read beforehand and the definition is updated
      // after the call.
      o->SetScale(value, old, 0);
      d.m_cGiant = Wrap8(value);
      // Sets a player's graphic again in its present flying mode, now that the new size is stored.
      if (player) player->SetGraphicMode(d.m_cFly, 1, 0, 0);
      break;
    }
    case SWITCH_SCROLL_SYNC:
      d.m_bScrollSync = Wrap8(value);
      // The object keeps its own value beside the definition's, and both have to change together.
      o->m_nScrollSync = value;
      break;
    default: break;
  }
  StoreDone(w, cmd, 5, true);
}

void DoVanish(cCharaBase* obj, const cFlowCmd& cmd) {
  const int mode = CmdParam(cmd, 0);
  const int side = CmdParam(cmd, 1);
  const bool anywhere = CmdParam(cmd, 2) != 0;
  const bool count = CmdParam(cmd, 3) != 0;
  cStageWorld& w = obj->World();
  // Taken before anything vanishes and just when results are wanted, since each count walks whole
  // lists.
  const int livingBefore = count ? CountLivingCharas(w) : 0;
  const int shotsBefore = count ? CountShots(w) : 0;
  switch (mode) {
    case VANISH_SIDE_CHARAS: VanishSide(w, side, anywhere, false, obj); break;
    case VANISH_SIDE_SHOTS: VanishSide(w, side, anywhere, true, obj); break;
    case VANISH_DESCENDANTS:
      if (obj) VanishDescendants(*obj, false, obj, 0);
      break;
    case VANISH_FIRED_SHOTS:
      if (obj) RemoveFiredShots(*obj);
      break;
    // Covers the object's own shots, its descendants and their shots, while the object itself
    // stays. The descendants-with-shots mode differs in sparing the object's own shots.
    case VANISH_ALL_OF_LINE:
      if (obj) {
        RemoveFiredShots(*obj);
        VanishDescendants(*obj, true, obj, 0);
      }
      break;
    case VANISH_DESCENDANTS_SHOTS:
      if (obj) VanishDescendants(*obj, true, obj, 0);
      break;
    default: break;
  }
  std::int32_t* pair = w.m_lpFlowVal;
  if (!count || !pair) return;
  // The results are differences: 7 living before and 4 after put 3 in fA, and the shots go to fB
  // in the same way. Something already marked before the command is in neither count.
  pair[0] = livingBefore - CountLivingCharas(w);
  pair[1] = shotsBefore - CountShots(w);
}

void DoCharaEffect(cCharaBase* obj, const cFlowCmd& cmd) {
  if (!obj) return;
  const int index = Wrap16(CmdParam(cmd, 0));
  const int mode = CmdParam(cmd, 1);
  const cPlayTables& tables = obj->World().m_Tables;
  // Mode 1 selects the reverse table and other values the forward one. The index is checked
  // against the table chosen here, as the two need not be equally long.
  const CheckedVector<CHARAEFFECTSTATE>& table = mode == 1 ? tables.vCharaEffectRev : tables.vCharaEffectFwd;
  // Outside the table: the checked access's fatal error, and no effect starts.
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
    ReportBadIndex('V', index, static_cast<int>(table.size()), static_cast<int>(sizeof(CHARAEFFECTSTATE)));
    return;
  }
  obj->m_CharaEffect.Start(tables, index, mode, CmdParam(cmd, 2));
}

// These three adapt the commands to the form that takes a flow run. They read the command through
// the run, so neither the run nor its command may be null.
void ExecStatusOp2(cCharaBase* obj, cFlowCmdRun* run) { DoStatusOp2(obj, *run->m_lpCmd); }
void ExecVanish(cCharaBase* obj, cFlowCmdRun* run) { DoVanish(obj, *run->m_lpCmd); }
void ExecCharaEffect(cCharaBase* obj, cFlowCmdRun* run) { DoCharaEffect(obj, *run->m_lpCmd); }
