/*
 * Evaluates status conditions and carries out status operations, both of which first turn their
 * value source into one number through ResolveValue. A condition then reads its subject and
 * compares the two at the width of the status. An operation finds the slot of its subject, applies
 * the operator within the limits, updates what depends on the value and reports through the flow
 * variables. Failures take the same route: a condition is false, and an operation calls
 * StatusOpFail.
 */
#include "play/objects/status_ops.h"

#include "app/random.h"
#include "gamedata/cond.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "play/flow/cmd_dispatch.h"
#include "play/objects/chara_base.h"
#include "play/objects/status_access.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// These numbers are stored in the data, as a condition's right type and as command parameter 7, so
// they cannot be renumbered.
enum : int { SOURCE_CONSTANT = 0, SOURCE_RANDOM = 1, SOURCE_STATUS = 2, SOURCE_VARIABLE = 3, SOURCE_FLOWVAR = 4 };
// Matches a condition's left type and command parameter 0, which DoStatusOp tests as plain
// numbers.
enum : int { SUBJECT_STATUS = 0, SUBJECT_VARIABLE = 1, SUBJECT_FLOWVAR = 2 };
constexpr std::int32_t kVarLimit = 999999;

// What a status is read from: the object (or the system), and how positions are taken.
struct STATUSSEL {
  int nChoice;
  int nStatus;
  int nVarIndex;
  int nPosMode;
  int nYRef;
};

// A common (kind 0) or stage (kind 1) variable through the checked access; null for another kind.
std::int32_t* VarSlot(cStageWorld& w, int kind, int index) {
  // An empty common table gives null before the checked access is tried, since no element could
  // stand in.
  if (kind == 0)
    return w.Records().recSave.m_vCommonVar.empty() ? nullptr : &w.Records().recSave.m_vCommonVar.At(index);
  if (kind != 1) return nullptr;
  std::vector<std::int32_t>& vars = w.m_vStageVar;
  if (index >= 0 && static_cast<std::size_t>(index) < vars.size()) return &vars[static_cast<std::size_t>(index)];
  // A bad stage index is reported and then lands on the first variable: index 12 in a table of 10
  // yields variable 0. Null comes back just for an empty table.
  ReportBadIndex('V', index, static_cast<int>(vars.size()), static_cast<int>(sizeof(std::int32_t)));
  return vars.empty() ? nullptr : &vars.front();
}

std::int32_t* FlowVarSlot(std::int32_t* pair, int which) {
  if (!pair || (which != 1 && which != 2)) return nullptr;
  // Flow variables are numbered from 1: 1 is pair[0] (fA) and 2 is pair[1] (fB).
  return &pair[which - 1];
}

std::int32_t SysValue(cStageWorld& w, int status) {
  // A stopped timer reads as 0 while m_nTimer keeps its count.
  if (status == SYS_TIME && w.m_bTimerStopped) return 0;
  const std::int32_t v = ReadStorage(SysStatusStorage(w, status).lpStorage, 32);
  // The marker for unlimited lives must not reach flows as a number. Read as 100 it lies above the
  // highest real count, 99, so a test for at least some number of lives holds.
  if (status == SYS_LIVES && v == kUnlimitedLives) return UnlimitedLivesReadZero(w) ? 0 : 100;
  return v;
}

// A status as a value source or a tested value; false when it cannot be read (an empty slot, a
// position without its objects, the sight of an object no player operates, an unknown status).
bool ReadStatus(cStageWorld& w, cCharaBase* running, const STATUSSEL& sel, int refreshStop, std::int32_t& out) {
  if (sel.nChoice == kChoiceSystem) {
    if (!GetSysStatusInfo(sel.nStatus)) return false;
    out = SysValue(w, sel.nStatus);
    return true;
  }
  cCharaBase* o = ChoiceObject(running, sel.nChoice);
  if (!o) return false;
  switch (sel.nStatus) {
    case STATUS_X: return GetStatusX(out, o, sel.nPosMode, running);
    case STATUS_Y: return GetStatusY(out, o, sel.nPosMode, sel.nYRef, running);
    // Sight has a meaning just for an object with operation 0; OpOnObject refuses the others in
    // the same way.
    case STATUS_SIGHT:
      if (o->m_nOperation != 0) return false;
      break;
    default:
      // Filters unknown numbers before StatusStorage. Positions have already returned, so the
      // storage found below is not null.
      if (!GetStatusInfo(sel.nStatus)) return false;
      break;
  }
  const STATUSREF ref = StatusStorage(*o, sel.nStatus, sel.nVarIndex);
  out = ReadStorage(ref.lpStorage, ref.nWidth);
  // Reading the stop status can change the object: with refreshStop its deceleration is worked out
  // again from the stored value. Conditions pass 1, operations pass 0.
  if (sel.nStatus == STATUS_STOP && refreshStop) o->m_dDecel = AccelToStepUnit(o->World(), o->m_CharaDef.m_nStop);
  return true;
}

// The value a condition compares with, or an operation applies.
bool ResolveValue(cStageWorld& w, int source, std::int32_t constant, std::int32_t lo, std::int32_t hi,
                  const STATUSSEL& status, int varKind, int varIndex, int flowVar, cCharaBase* running,
                  std::int32_t* pair, int refreshStop, std::int32_t& v) {
  // A status that cannot be read fails the whole condition or operation, whereas a missing
  // variable or an unknown source counts as 0 and succeeds.
  switch (source) {
    case SOURCE_CONSTANT: v = constant; return true;
    case SOURCE_RANDOM: v = RandRange(lo, hi); return true;
    case SOURCE_STATUS: return ReadStatus(w, running, status, refreshStop, v);
    case SOURCE_VARIABLE: {
      const std::int32_t* slot = VarSlot(w, varKind, varIndex);
      v = slot ? *slot : 0;
      return true;
    }
    case SOURCE_FLOWVAR: {
      // Without flow variables the source fails, but with them a number other than 1 or 2 reads as
      // 0.
      if (!pair) return false;
      const std::int32_t* slot = FlowVarSlot(pair, flowVar);
      v = slot ? *slot : 0;
      return true;
    }
    default: v = 0; return true;
  }
}

// Success puts 1 in fA and the signed change in fB: HP going from 50 to 80 stores 1 and 30. The
// difference is taken in 64 bits before it is brought back to 32.
void StoreResult(const cFlowCmd& cmd, std::int32_t* pair, std::int32_t oldValue, std::int32_t newValue) {
  if (!CmdParam(cmd, 24) || !pair) return;
  pair[0] = 1;
  pair[1] = Wrap32(std::int64_t{newValue} - oldValue);
}

}  // namespace

bool CompareStatusValue(std::int32_t t, std::int32_t v, int op, int percent, std::int32_t max, int width,
                        std::int32_t lo, std::int32_t hi) {
  // With max 200 and v 50 the value compared is 100. The limits apply to this computed value and
  // not to t or to a plain v.
  if (percent) {
    v = PercentOf(max, v, 1);
    cExprToken::Clamp(v, lo, hi);
  }
  if (width == 8) return CompareChar(t, v, op);
  if (width == 16) return CompareShort(t, v, op);
  return CompareByOp(t, v, op);
}

int CheckStatusCond(cStageWorld& w, const cCond& c, cCharaBase* obj, std::int32_t* flowVal) {
  const STATUSSEL source{c.m_cRightObject, c.m_cRightStatus, c.m_nRightVarIndex, c.m_cRightCoordMode,
                         c.m_cRightYAnchor};
  // Starts at 0 because a position of an unknown kind succeeds without writing it; t below does so
  // for the same reason.
  std::int32_t v = 0;
  if (!ResolveValue(w, c.m_cRightType, c.m_nValue, c.m_nRandMin, c.m_nRandMax, source, c.m_cRightVarKind,
                    c.m_nRightVarIndex, c.m_cRightFlowVar, obj, flowVal, 1, v))
    return 0;

  std::int32_t t = 0;
  // Stays 0 except for HP and SP of an object, so a percent comparison has a real maximum for
  // those two subjects.
  std::int32_t max = 0;
  STATUSINFO info{32, -kVarLimit, kVarLimit};
  switch (c.m_cLeftType) {
    case SUBJECT_STATUS: {
      const STATUSSEL subject{c.m_cLeftObject, c.m_cLeftStatus, c.m_nVarIndex, c.m_cLeftCoordMode, c.m_cLeftYAnchor};
      if (subject.nChoice == kChoiceSystem) {
        const STATUSINFO* sys = GetSysStatusInfo(subject.nStatus);
        if (!sys) return 0;
        info = *sys;
        // Where unlimited lives read as zero, a condition on them is false whatever the operator,
        // instead of comparing that 0.
        if (subject.nStatus == SYS_LIVES && w.Records().recSave.m_nLives == kUnlimitedLives &&
            UnlimitedLivesReadZero(w))
          return 0;
      } else {
        const STATUSINFO* st = GetStatusInfo(subject.nStatus);
        if (!st) return 0;
        info = *st;
        // Conditions see no negative scores.
        if (subject.nStatus == STATUS_SCORE) info.nMin = 0;
      }
      if (!ReadStatus(w, obj, subject, 1, t)) return 0;
      if (subject.nChoice != kChoiceSystem) {
        // Cannot be null here: ReadStatus has just succeeded with the same choice.
        const cCharaBase* o = ChoiceObject(obj, subject.nChoice);
        if (subject.nStatus == STATUS_HP) max = o->m_CharaDef.m_nMaxHp;
        if (subject.nStatus == STATUS_SP) max = o->m_CharaDef.m_nMaxSp;
      }
      break;
    }
    case SUBJECT_VARIABLE: {
      const std::int32_t* slot = VarSlot(w, c.m_cLeftVarKind, c.m_nVarIndex);
      if (!slot) return 0;
      t = *slot;
      break;
    }
    case SUBJECT_FLOWVAR: {
      const std::int32_t* slot = FlowVarSlot(flowVal, c.m_cLeftFlowVar);
      if (!slot) return 0;
      t = *slot;
      break;
    }
    default: return 0;
  }
  // Any calculation mode other than 0 is a percent of the maximum.
  const int percent = c.m_cCalcMode != 0;
  return CompareStatusValue(t, v, c.m_cCompare, percent, max, info.nWidth, info.nMin, info.nMax) ? 1 : 0;
}

void StatusOpFail(const cFlowCmd& cmd, std::int32_t* flowVal) {
  if (!CmdParam(cmd, 24) || !flowVal) return;
  // The counterpart of StoreResult. fB is cleared so that an earlier change is not taken for this
  // one's.
  flowVal[0] = 2;
  flowVal[1] = 0;
}

namespace {

// The operator on a 32-bit value with the percent parameter; the value before and after.
void Apply32(std::int32_t& target, std::int32_t v, int op, int percent, std::int32_t lo, std::int32_t hi) {
  // The percent is of the target's own current value: target 200 and v 25 give 50, which the
  // operator then applies.
  if (percent) v = PercentOf(target, v, 1);
  ApplyValueOp(target, v, op, lo, hi);
}

void OpOnVariable(std::int32_t* slot, const cFlowCmd& cmd, std::int32_t* pair, std::int32_t v) {
  if (!slot) {
    StatusOpFail(cmd, pair);
    return;
  }
  // Saved first because the operator works in place. The slot may be fA or fB itself; then the
  // stored result replaces the new value, so fA going from 5 to 8 ends as 1 with fB 3.
  const std::int32_t old = *slot;
  Apply32(*slot, v, CmdParam(cmd, 6), CmdParam(cmd, 16), -kVarLimit, kVarLimit);
  StoreResult(cmd, pair, old, *slot);
}

void OpOnSystem(cStageWorld& w, const cFlowCmd& cmd, std::int32_t* pair, std::int32_t v) {
  const int status = CmdParam(cmd, 4);
  const STATUSINFO* info = GetSysStatusInfo(status);
  // Unlimited lives refuse any change, since arithmetic on the marker would turn it into an
  // ordinary count.
  if (!info || (status == SYS_LIVES && w.Records().recSave.m_nLives == kUnlimitedLives)) {
    StatusOpFail(cmd, pair);
    return;
  }
  // The cast relies on system statuses being 32-bit members. The operator works on the stored
  // value, so a stopped timer changes from its kept count, not from the 0 that SysValue shows.
  std::int32_t* slot = static_cast<std::int32_t*>(SysStatusStorage(w, status).lpStorage);
  const std::int32_t old = *slot;
  Apply32(*slot, v, CmdParam(cmd, 6), CmdParam(cmd, 16), info->nMin, info->nMax);
  StoreResult(cmd, pair, old, *slot);
  // The stage record holds the speed, but the scroll object has to be told as well, together with
  // the stage's on/off flag for that axis.
  if (status == SYS_SCROLLX) w.m_ScrollX.SetAutoScroll(w.Records().recStageFile.m_bAutoScrollX, *slot, w.m_dSubSteps);
  if (status == SYS_SCROLLY) w.m_ScrollY.SetAutoScroll(w.Records().recStageFile.m_bAutoScrollY, *slot, w.m_dSubSteps);
}

// HP or SP: the value as given or as a percent of the maximum or of the current value.
void OpOnGauge(cCharaBase& o, cCharaBase* running, const cFlowCmd& cmd, std::int32_t* pair, std::int32_t v,
               std::int32_t& current, std::int32_t max) {
  // With maximum 200, current 80 and v 50, mode 1 gives 100, mode 2 gives 40, and other modes keep
  // 50.
  switch (CmdParam(cmd, 17)) {
    case 1: v = PercentOf(max, v, 1); break;
    case 2: v = PercentOf(current, v, 1); break;
    default: break;
  }
  const std::int32_t old = current;
  std::int32_t now = current;
  // Worked out on a copy and limited to 999999, not to the maximum. Adding 50 to 80 HP of 100
  // therefore gives 130 and reports 50, and the maximum is enforced afterwards by AddHp.
  ApplyValueOp(now, v, CmdParam(cmd, 6), 0, kVarLimit);
  StoreResult(cmd, pair, old, now);
  // The change goes through the object's own HP or SP change, which keeps it within its maximum
  // and shows the gauge when asked; invincibility does not refuse an operation.
  const std::int64_t delta = std::int64_t{now} - old;
  // The address decides between HP and SP, so callers must pass the object's own member; a copy of
  // HP would be handled as SP.
  if (&current == &o.m_nHp) o.AddHp(delta, 1, CmdParam(cmd, 18));
  else o.AddSp(delta, CmdParam(cmd, 18));
  if (&o != running && o.m_nHp < 1) o.World().m_bDeathCheck = 1;
}

void OpOnObject(cCharaBase& o, cCharaBase* running, const cFlowCmd& cmd, std::int32_t* pair, std::int32_t v) {
  const int status = CmdParam(cmd, 4);
  const int op = CmdParam(cmd, 6);
  const int percent = CmdParam(cmd, 16);
  cCharaDef& d = o.m_CharaDef;
  // Statuses that need more than a stored number return from their own case; the rest break out to
  // the shared code below.
  switch (status) {
    case STATUS_HP: OpOnGauge(o, running, cmd, pair, v, o.m_nHp, d.m_nMaxHp); return;
    case STATUS_SP: OpOnGauge(o, running, cmd, pair, v, o.m_nSp, d.m_nMaxSp); return;
    case STATUS_MAXHP:
    case STATUS_MAXSP: {
      std::int32_t& max = status == STATUS_MAXHP ? d.m_nMaxHp : d.m_nMaxSp;
      const std::int32_t old = max;
      Apply32(max, v, op, percent, 0, kVarLimit);
      StoreResult(cmd, pair, old, max);
      // The current value may not stay above a lowered maximum: 80 HP with the maximum cut to 60
      // becomes 60. A maximum of 0 leaves no HP, hence the death check after it.
      cExprToken::Clamp(status == STATUS_MAXHP ? o.m_nHp : o.m_nSp, 0, max);
      if (&o != running && o.m_nHp < 1) o.World().m_bDeathCheck = 1;
      return;
    }
    case STATUS_X:
    case STATUS_Y: {
      const std::int32_t old = status == STATUS_X ? o.ScreenCentreX() : o.ScreenCentreY();
      std::int32_t now = old;
      // The same limits as in SetStatusX and SetStatusY, so the change reported is that of the
      // position asked of the warp.
      Apply32(now, v, op, percent, -16384, 16384);
      StoreResult(cmd, pair, old, now);
      const int ok = status == STATUS_X ? SetStatusX(now, &o, CmdParam(cmd, 20))
                                        : SetStatusY(now, &o, CmdParam(cmd, 20), CmdParam(cmd, 22));
      if (!ok && pair) pair[0] = 2;
      return;
    }
    case STATUS_SIGHT:
      if (o.m_nOperation != 0) {
        StatusOpFail(cmd, pair);
        return;
      }
      break;
    default:
      if (!GetStatusInfo(status)) {
        StatusOpFail(cmd, pair);
        return;
      }
      break;
  }
  // Not null: the switch has turned away unknown numbers, and the two positions without storage
  // have returned.
  const STATUSINFO& info = *GetStatusInfo(status);
  const STATUSREF ref = StatusStorage(o, status, CmdParam(cmd, 2));
  const std::int32_t old = ReadStorage(ref.lpStorage, ref.nWidth);
  // Splits by width because the operators change the member through a reference of its real type.
  // A percent is again of the member's own value.
  if (ref.nWidth == 8) {
    std::int8_t& s = *static_cast<std::int8_t*>(ref.lpStorage);
    ApplyCharOp(s, percent ? PercentOfChar(s, v, 1) : v, op, info.nMin, info.nMax);
  } else if (ref.nWidth == 16) {
    std::int16_t& s = *static_cast<std::int16_t*>(ref.lpStorage);
    ApplyShortOp(s, percent ? PercentOfShort(s, v, 1) : v, op, info.nMin, info.nMax);
  } else {
    Apply32(*static_cast<std::int32_t*>(ref.lpStorage), v, op, percent, info.nMin, info.nMax);
  }
  // Read back so that the report shows what was kept: impact 15 plus 10, held at its limit of 20,
  // reports 5.
  const std::int32_t now = ReadStorage(ref.lpStorage, ref.nWidth);
  StoreResult(cmd, pair, old, now);
  if (status == STATUS_SIGHT) {
    // The pixel distance is a stored copy of the sight and must follow it. The callback is
    // optional, so it is tested first.
    o.m_nSightPx = HblToDot(now);
    if (o.World().fnSightChanged) o.World().fnSightChanged(o.World());
  }
  // The deceleration is derived from the stop status and would keep its old value without this.
  if (status == STATUS_STOP) o.m_dDecel = AccelToStepUnit(o.World(), d.m_nStop);
}

}  // namespace

void DoStatusOp(cStageWorld& w, cCharaBase* obj, const cFlowCmd& cmd, std::int32_t* flowVal) {
  const STATUSSEL source{CmdParam(cmd, 13), CmdParam(cmd, 14), CmdParam(cmd, 12), CmdParam(cmd, 21), CmdParam(cmd, 23)};
  std::int32_t v = 0;
  // The value is settled before the subject is looked up, so a random source draws its number even
  // when the subject then turns out to be missing.
  if (!ResolveValue(w, CmdParam(cmd, 7), CmdParam(cmd, 8), CmdParam(cmd, 9), CmdParam(cmd, 10), source,
                    CmdParam(cmd, 11), CmdParam(cmd, 12), CmdParam(cmd, 15), obj, flowVal, 0, v)) {
    StatusOpFail(cmd, flowVal);
    return;
  }
  switch (CmdParam(cmd, 0)) {
    case 1: OpOnVariable(VarSlot(w, CmdParam(cmd, 1), CmdParam(cmd, 2)), cmd, flowVal, v); return;
    case 2: OpOnVariable(FlowVarSlot(flowVal, CmdParam(cmd, 5)), cmd, flowVal, v); return;
    case 0: break;
    default: StatusOpFail(cmd, flowVal); return;
  }
  const int choice = CmdParam(cmd, 3);
  if (choice == kChoiceSystem) {
    OpOnSystem(w, cmd, flowVal, v);
    return;
  }
  cCharaBase* o = ChoiceObject(obj, choice);
  // Parameter 19 makes the operation pass over an object already marked to vanish, and it is
  // reported as failed like an empty slot.
  if (!o || (CmdParam(cmd, 19) && o->m_bVanish != 0)) {
    StatusOpFail(cmd, flowVal);
    return;
  }
  OpOnObject(*o, obj, cmd, flowVal, v);
}
