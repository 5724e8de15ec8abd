/*
 * Maps status numbers to value ranges, to the members that hold them and to objects, for the
 * status conditions and operations. A caller picks the object with ChoiceObject, checks the number
 * against the range tables, then takes a pointer and width from StatusStorage or SysStatusStorage
 * and works on the member in place. X and Y have no member: GetStatusX and GetStatusY compute them
 * from the screen rectangle and the scroll, and the setters build a warp command for one axis.
 */
#include "play/objects/status_access.h"

#include "app/report.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara_base.h"
#include "play/objects/object_cmds.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// Indexed by the STATUS value, so the rows must stay in the order of that enum. The width in a row
// must also agree with the one StatusStorage returns for the same status.
constexpr STATUSINFO kStatusInfo[kStatusCount] = {
    {32, -999999, 999999},  // character variable
    {32, 0, 999999},        // HP
    {32, 0, 999999},        // SP
    {32, 0, 999999},        // max HP
    {32, 0, 999999},        // max SP
    {8, 0, 99},             // character ID
    {32, -16384, 16384},    // X
    {32, -16384, 16384},    // Y
    {8, 0, 7},              // drawing layer
    {16, 0, 119},           // mark icon
    {8, 0, 40},             // sight
    {32, -999999, 999999},  // attack power
    {8, -20, 20},           // impact
    {32, 0, 999999},        // defence
    {8, 0, 20},             // impact resistance
    {16, 0, 200},           // stop
    {32, -999999, 999999},  // score for defeating it
};

// Indexed by SYSSTATUS in the same way. All five are 32 bits wide, and the code that changes them
// relies on it.
constexpr STATUSINFO kSysStatusInfo[kSysStatusCount] = {
    {32, 0, 999},     // timer
    {32, -480, 480},  // horizontal auto-scroll speed
    {32, -480, 480},  // vertical
    {32, 0, 999999},  // score
    {32, 0, 99},      // lives
};

constexpr int kWarpKind = 20;
constexpr int kWarpToCoordinates = 5;
constexpr int kPositionLimit = 16384;

int BorderPixels() { return kBorderCells * kCellPixels; }

int Warp(cCharaBase* obj, cFlowCmd& cmd) { return DoWarp(obj, cmd, 1); }

// A warp to a position in pixels on one axis, by the position kind of the status.
cFlowCmd StatusWarpCmd(int mode) {
  cFlowCmd cmd;
  cmd.m_cKind = kWarpKind;
  cmd.m_spMove.emplace();
  cEdMove& m = *cmd.m_spMove;
  m.SetDefaults();
  m.m_cDestMode = kWarpToCoordinates;
  m.m_cCoordMode = static_cast<std::int8_t>(mode);
  m.m_cPosUnit = 1;
  // Both axes start switched off. The setter turns on its own one, so a change of X asks nothing
  // of Y.
  m.m_bSetX = 0;
  m.m_bSetY = 0;
  return cmd;
}

// The older placement put the object on the cell and carried the value in the pixel offset.
void SetWarpValue(const cStageWorld& w, std::int16_t& pos, std::int16_t& dot, int value, int mode) {
  // Value 100 in mode 1 gives cell 0 and offset 84 under the older rule, and position 100 with the
  // default offset otherwise. Callers limit the value to +-16384 first, so even -16384 - 16 =
  // -16400 fits the 16-bit fields.
  if (OldStatusPosition(w)) {
    pos = 0;
    dot = static_cast<std::int16_t>(mode == 1 || mode == 2 ? value - 16 : value);
  } else {
    pos = static_cast<std::int16_t>(value);
  }
}

}  // namespace

const STATUSINFO* GetStatusInfo(int status) {
  return status >= 0 && status < kStatusCount ? &kStatusInfo[status] : nullptr;
}

const STATUSINFO* GetSysStatusInfo(int status) {
  return status >= 0 && status < kSysStatusCount ? &kSysStatusInfo[status] : nullptr;
}

// The pointer leads into the object itself, so a write through it takes effect at once and it must
// not outlive the object. X and Y fall to the default with a null pointer.
STATUSREF StatusStorage(cCharaBase& obj, int status, int varIndex) {
  cCharaDef& d = obj.m_CharaDef;
  switch (status) {
    case STATUS_VAR: return {&obj.m_vVar.At(varIndex), 32};
    case STATUS_HP: return {&obj.m_nHp, 32};
    case STATUS_SP: return {&obj.m_nSp, 32};
    case STATUS_MAXHP: return {&d.m_nMaxHp, 32};
    case STATUS_MAXSP: return {&d.m_nMaxSp, 32};
    case STATUS_CHARAID: return {&d.m_cCharaID, 8};
    case STATUS_Z: return {&d.m_cZ, 8};
    case STATUS_MARK: return {&d.m_nMark, 16};
    case STATUS_SIGHT: return {&d.m_cSight, 8};
    case STATUS_POWER: return {&d.m_nPower, 32};
    case STATUS_IMPACT: return {&d.m_cImpact, 8};
    case STATUS_DEFENCE: return {&d.m_nDefence, 32};
    case STATUS_IMPACTRESIST: return {&d.m_cImpactResist, 8};
    case STATUS_STOP: return {&d.m_nStop, 16};
    case STATUS_SCORE: return {&d.m_nScore, 32};
    default: return {};
  }
}

// Narrow members are signed: an 8-bit -1 reads as -1, not 255. Null reads as 0, and a width other
// than 8 or 16 is taken as 32.
std::int32_t ReadStorage(const void* p, int width) {
  if (!p) return 0;
  if (width == 8) return *static_cast<const std::int8_t*>(p);
  if (width == 16) return *static_cast<const std::int16_t*>(p);
  return *static_cast<const std::int32_t*>(p);
}

// Pass pointer and width as one StatusStorage result gave them; a width larger than the member
// would overwrite its neighbours.
void WriteStorage(void* p, int width, std::int32_t v) {
  if (!p) return;
  if (width == 8) {
    *static_cast<std::int8_t*>(p) = Wrap8(v);
  } else if (width == 16) {
    *static_cast<std::int16_t*>(p) = Wrap16(v);
  } else {
    *static_cast<std::int32_t*>(p) = v;
  }
}

STATUSREF SysStatusStorage(cStageWorld& w, int status) {
  switch (status) {
    case SYS_TIME: return {&w.m_nTimer, 32};
    case SYS_SCROLLX: return {&w.Records().recStageFile.m_nAutoScrollX, 32};
    case SYS_SCROLLY: return {&w.Records().recStageFile.m_nAutoScrollY, 32};
    case SYS_SCORE: return {&w.Records().recSave.m_nScore, 32};
    case SYS_LIVES: return {&w.Records().recSave.m_nLives, 32};
    default: return {};
  }
}

cCharaBase* ChoiceObject(cCharaBase* running, int choice) {
  if (!running) return nullptr;
  if (choice == 0) return running;
  // Choices count from 1 and slots from 0, so choice 1 reads slot 0. The slot may be empty, so
  // callers must test the result.
  if (choice >= 1 && choice <= kTargetSlots) return running->m_vTarget.At(choice - 1);
  return nullptr;
}

bool GetStatusX(std::int32_t& out, const cCharaBase* obj, int mode, const cCharaBase* running) {
  if (!obj) return false;
  const int centre = obj->ScreenCentreX();
  switch (mode) {
    case 0:
      if (!running) return false;
      // Widened to 64 bits before subtracting, so that extreme coordinates saturate instead of
      // overflowing. An object at 300 with the running one at 100 gives 200.
      out = SaturateToInt(std::int64_t{centre} - running->ScreenCentreX());
      break;
    case 1:
      out = SaturateToInt(std::int64_t{SaturateToInt(obj->World().m_ScrollX.m_dPos)} + centre - BorderPixels());
      break;
    case 2: out = centre; break;
    // The result is still true here, so the caller has to set out beforehand; the status
    // conditions and operations start it at 0.
    default: break;
  }
  return true;
}

bool GetStatusY(std::int32_t& out, const cCharaBase* obj, int mode, int yRef, const cCharaBase* running) {
  if (!obj) return false;
  // The feet matter in modes 1 and 2 alone; mode 0 compares centres whatever yRef says. The foot
  // line lies 15 pixels above the bottom edge: bottom 215 gives 200 on the screen.
  const bool feet = UseFootY(yRef, obj->m_bFlying) != 0;
  switch (mode) {
    case 0:
      if (!running) return false;
      out = SaturateToInt(std::int64_t{obj->ScreenCentreY()} - running->ScreenCentreY());
      break;
    case 1: {
      const std::int64_t sy = SaturateToInt(obj->World().m_ScrollY.m_dPos);
      out = SaturateToInt(feet ? sy + obj->m_rcScreen.bottom - BorderPixels() - 15
                               : sy + obj->ScreenCentreY() - BorderPixels());
      break;
    }
    case 2: out = feet ? SaturateToInt(std::int64_t{obj->m_rcScreen.bottom} - 15) : obj->ScreenCentreY(); break;
    default: break;
  }
  return true;
}

int SetStatusX(std::int32_t value, cCharaBase* obj, int mode) {
  if (!obj) return 0;
  // Must come before SetWarpValue, which narrows to 16 bits: 40000 would not fit there, but the
  // limited 16384 does.
  cExprToken::Clamp(value, -kPositionLimit, kPositionLimit);
  cFlowCmd cmd = StatusWarpCmd(mode);
  cEdMove& m = *cmd.m_spMove;
  m.m_bSetX = 1;
  SetWarpValue(obj->World(), m.m_nPosX, m.m_nDotX, value, mode);
  return Warp(obj, cmd);
}

int SetStatusY(std::int32_t value, cCharaBase* obj, int mode, int yRef) {
  if (!obj) return 0;
  cExprToken::Clamp(value, -kPositionLimit, kPositionLimit);
  cFlowCmd cmd = StatusWarpCmd(mode);
  cEdMove& m = *cmd.m_spMove;
  m.m_bSetY = 1;
  m.m_cAnchor = static_cast<std::int8_t>(yRef);
  SetWarpValue(obj->World(), m.m_nPosY, m.m_nDotY, value, mode);
  return Warp(obj, cmd);
}
