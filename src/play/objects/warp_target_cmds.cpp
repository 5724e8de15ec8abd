// Warps (kind 20) and target slots (kind 21), shared by the character and item command sets.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "gamedata/ed_move.h"
#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/block_collision.h"
#include "play/objects/chara_base.h"
#include "play/objects/chara_search.h"
#include "play/objects/move_cmds.h"
#include "play/objects/object_cmds.h"
#include "play/objects/player.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

enum : int { WARP_TO_POINT = 5 };
enum : int { GOAL_RELATIVE = 0, GOAL_STAGE = 1, GOAL_SCREEN = 2 };
// A walking-only bottom anchor falls back to centring for flyers; BottomAnchored makes that
// choice.
enum : int { ANCHOR_CENTRE = 0, ANCHOR_BOTTOM = 1, ANCHOR_BOTTOM_WALKING = 2 };

// Where the object was when the warp began, to go back to when the new place is refused.
struct WARPSAVE {
  explicit WARPSAVE(const cCharaBase& o)
      : dX(o.m_dX), dY(o.m_dY), dRight(o.m_dRight), dBottom(o.m_dBottom), rc(o.m_rcScreen) {}
  void Restore(cCharaBase& o) const {
    o.m_dX = dX;
    o.m_dY = dY;
    o.m_dRight = dRight;
    o.m_dBottom = dBottom;
    o.m_rcScreen = rc;
    // The hooks run after all the coordinates are back, so neither axis is processed against a
    // half-restored place.
    o.OnMovedY();
    o.OnMovedX();
  }
  double dX, dY, dRight, dBottom;
  RECT rc;
};

// The unit vector of a resolved direction (diagonals shortened by 1/sqrt 2).
void DirVector(int dir, double& ux, double& uy) {
  const double k = kFleeDiagonal;
  ux = uy = 0.0;
  switch (dir) {
    case DIR_LEFT: ux = -1; break;
    case DIR_RIGHT: ux = 1; break;
    case DIR_UP: uy = -1; break;
    case DIR_DOWN: uy = 1; break;
    case DIR_UP_LEFT:
      ux = -k;
      uy = -k;
      break;
    case DIR_DOWN_LEFT:
      ux = -k;
      uy = k;
      break;
    case DIR_UP_RIGHT:
      ux = k;
      uy = -k;
      break;
    case DIR_DOWN_RIGHT:
      ux = k;
      uy = k;
      break;
    default: break;
  }
}

// The move's direction against a facing; a walking object keeps diagonals unless the older rule
// gave them to flyers only.
int WarpDir(const cCharaBase& obj, bool facingRight, const cEdMove& m) {
  const cFlowRun* flow = obj.World().m_lpCurFlow;
  const int dir = ResolveDirSetting(obj.World(), facingRight, m.m_cDirection, flow ? flow->m_nInputEdge : 0);
  // Negative results skip the straightening and reach DirVector as they are, where they mean no
  // movement.
  if (dir >= 0 && !obj.m_bFlying && WarpDiagonalFlyOnly(obj.World())) return StraightenDiagonal(dir);
  return dir;
}

// The warp's length in pixels: half blocks, grown per clone.
double WarpDistance(const cCharaBase& obj, const cEdMove& m) {
  // The clone number is widened to double before it is multiplied, so large values cannot overflow
  // an int. Clone 2 with a step of 3 and a distance of 4 gives (2 * 3 + 4) * 16 = 160 pixels.
  return (static_cast<double>(obj.m_nCloneNo) * m.m_nDistanceStep + m.m_nDistance) * 16.0;
}

// Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2, unlike std::round.
double Rounded(double v) { return std::floor(v + 0.5); }

bool BottomAnchored(const cCharaBase& obj, const cEdMove& m) {
  return m.m_cAnchor == ANCHOR_BOTTOM || (m.m_cAnchor == ANCHOR_BOTTOM_WALKING && !obj.m_bFlying);
}

// One axis of a warp to a point: pos and dot are the move's cells (or pixels) and pixel offset.
void WarpAxisToPoint(cCharaBase& obj, const cEdMove& m, bool vertical, int statusPosition) {
  const cStageWorld& w = obj.World();
  const cScrollAxis& axis = vertical ? w.m_ScrollY : w.m_ScrollX;
  const int pos = vertical ? m.m_nPosY : m.m_nPosX;
  const int dot = vertical ? m.m_nDotY : m.m_nDotX;
  const bool cells = m.m_cPosUnit == 0;
  const std::int64_t point = cells ? std::int64_t{pos} * kCellPixels + dot : std::int64_t{pos} + dot;
  double& coord = vertical ? obj.m_dY : obj.m_dX;
  const int boxOffset = vertical ? obj.m_nBoxOffsetY : obj.m_nBoxOffsetX;
  const int cell = vertical ? obj.m_nCellH : obj.m_nCellW;
  auto moved = [&]() { vertical ? obj.OnMovedY() : obj.OnMovedX(); };

  if (m.m_cCoordMode == GOAL_RELATIVE) {
    // Both axes mirror on the same facing flag. The sign flips for cells and pixel offset
    // together, so 40 becomes -40.
    const bool mirror = (vertical ? m.m_bMirrorY : m.m_bMirrorX) && obj.m_nDir != 0;
    coord += static_cast<double>(mirror ? -point : point);
    moved();
    return;
  }
  // Here PlaceAtCellX or PlaceAtCellY sets the place and the move's anchor is not consulted. The
  // pixel offset is added afterwards, which is why the hook must run again.
  if (m.m_cCoordMode == GOAL_STAGE && (WarpToCell(obj.World()) || (statusPosition && OldStatusPosition(obj.World())))) {
    if (vertical) obj.PlaceAtCellY(pos, 0);
    else obj.PlaceAtCellX(pos);
    coord += dot;
    moved();
    return;
  }
  // An unknown coordinate mode leaves this axis alone, though DoWarp still tests the resulting
  // place.
  if (m.m_cCoordMode != GOAL_STAGE && m.m_cCoordMode != GOAL_SCREEN) return;
  const bool screen = m.m_cCoordMode == GOAL_SCREEN;
  const double origin = screen ? static_cast<double>(SaturateToInt(axis.m_dPos))
                               : static_cast<double>(axis.m_nBorder) * kCellPixels;
  // Under this rule a screen goal sets the coordinate directly, without anchor, box offset or
  // rounding.
  if (screen && WarpToCell(obj.World())) {
    coord = origin + static_cast<double>(point);
    moved();
    return;
  }
  // With origin 0, cell units and a point of 100, the anchor is 116. For a drawn height of 48,
  // centring gives a top of 92, the usual bottom anchor 84 and the alternative one 100.
  const double anchor = origin + static_cast<double>(point) + (cells ? 16 : 0);
  double top;  // of the drawn cell, in world pixels
  if (vertical && BottomAnchored(obj, m))
    top = screen && WarpBottomAlt(obj.World()) ? anchor - (cell - 32) : anchor - cell + 16;
  else top = anchor - (cell >> 1);
  // The top found above belongs to the drawn cell, while the object's coordinate belongs to its
  // box, so the box offset is added before rounding.
  coord = Rounded(top + boxOffset);
  moved();
}

}  // namespace

// Mode 0 starts from the object's own place, 1 to 4 from the target in slots 0 to 3, and 5 goes to
// a point. The result is 1 only when the new place is accepted; a null object, no move, an empty
// slot or a refused place gives 0.
int DoWarp(cCharaBase* obj, const cFlowCmd& cmd, int statusPosition) {
  if (!obj || !cmd.m_spMove) return 0;
  const cEdMove& m = *cmd.m_spMove;
  // Any earlier screen pin is dropped first, and Restore does not bring it back after a refusal.
  obj->m_bFixScreenX = obj->m_bFixScreenY = 0;
  const WARPSAVE saved(*obj);
  const int mode = m.m_cDestMode;
  if (mode == 0) {
    double ux, uy;
    DirVector(WarpDir(*obj, obj->m_nDir != 0, m), ux, uy);
    const double d = WarpDistance(*obj, m);
    if (ux != 0.0) {
      obj->m_dX += ux * d;
      obj->OnMovedX();
    }
    if (uy != 0.0) {
      obj->m_dY += uy * d;
      obj->OnMovedY();
    }
  } else if (mode >= 1 && mode <= 4) {
    const cCharaBase* target = obj->m_vTarget.At(mode - 1);
    if (!target) return 0;
    double ux, uy;
    // The direction follows the target's facing, but the diagonal rule and the length still come
    // from the warping object.
    DirVector(WarpDir(*obj, target->m_nDir != 0, m), ux, uy);
    const double d = WarpDistance(*obj, m);
    obj->UpdateScreenRect();
    // The sum is made in 64 bits and then clamped, so a far target plus a long warp cannot
    // overflow.
    obj->SetCentreX(SaturateToInt(std::int64_t{target->ScreenCentreX()} + SaturateToInt(ux * d)));
    obj->SetCentreY(SaturateToInt(std::int64_t{target->ScreenCentreY()} + SaturateToInt(uy * d)));
  } else if (mode == WARP_TO_POINT) {
    if (m.m_bSetX) WarpAxisToPoint(*obj, m, false, statusPosition);
    if (m.m_bSetY) WarpAxisToPoint(*obj, m, true, statusPosition);
  }
  // This must follow the move, as the pin below copies its left and top from this rectangle.
  obj->UpdateScreenRect();
  if (!obj->IsInStage(0) || IsPlaceBlocked(*obj)) {
    saved.Restore(*obj);
    return 0;
  }
  // Pinned only once the place is taken: a refused warp leaves the object drawn where it is.
  if (mode == WARP_TO_POINT && m.m_cCoordMode == GOAL_SCREEN) {
    // Both axes are pinned even if the move set only one of them.
    obj->m_bFixScreenX = obj->m_bFixScreenY = 1;
    obj->m_nFixScreenX = obj->m_rcScreen.left;
    obj->m_nFixScreenY = obj->m_rcScreen.top;
  }
  // A walker arrives without its old fall or jump speed; a flyer keeps its vertical speed.
  if (!obj->m_bFlying) obj->m_dSpeedY = 0.0;
  return 1;
}

void ExecWarp(cCharaBase* obj, cFlowCmdRun* run) {
  const int done = DoWarp(obj, *run->m_lpCmd, 0);
  // A refused warp is stored too, as 0, but only when the command asks for a result.
  if (CmdParam(*run->m_lpCmd, 0)) StoreCmdResult(obj->World(), obj->World().m_lpFlowVal, done);
}

namespace {

enum : int {
  TARGET_PLAYER = 0,
  TARGET_SELF = 1,
  TARGET_NEAREST = 2,
  TARGET_BY_ID = 3,
  TARGET_PARENT = 4,
  TARGET_LAST_CHILD = 5,
  TARGET_CHILD = 6,
  TARGET_SLOT_FIRST = 7,
  TARGET_SLOT_LAST = 10
};

const CHARALIST* SideList(const cStageWorld& w, int side) {
  const auto& lists = w.m_vCharaBySide;
  if (side < 0 || static_cast<std::size_t>(side) >= lists.size()) return nullptr;
  return &lists[static_cast<std::size_t>(side)];
}

// With all sides searched, each side offers its own nearest and these are compared by horizontal
// plus vertical distance, whatever the mode. Offsets of 3 and 4 make 7 and lose to 0 and 6; a tie
// keeps the lower side.
cCharaBase* Nearest(const cCharaBase& obj, int side, int allSides, int mode, const CHARAFILTER& f) {
  const int x = obj.ScreenCentreX(), y = obj.ScreenCentreY();
  if (!allSides) {
    const CHARALIST* list = SideList(obj.World(), side);
    return list ? FindNearestCharaEx(x, y, *list, mode, f) : nullptr;
  }
  cCharaBase* best = nullptr;
  long long bestD = 0;
  for (int s = 0; s < kSideCount; ++s) {
    const CHARALIST* list = SideList(obj.World(), s);
    cCharaBase* c = list ? FindNearestCharaEx(x, y, *list, mode, f) : nullptr;
    if (!c) continue;
    const long long d = std::llabs(static_cast<long long>(c->ScreenCentreX()) - x) +
                        std::llabs(static_cast<long long>(c->ScreenCentreY()) - y);
    if (!best || d < bestD) {
      best = c;
      bestD = d;
    }
  }
  return best;
}

cCharaBase* ById(const cStageWorld& w, int side, int allSides, const CHARAFILTER& f) {
  // For a single side the loop runs once: side 2 goes from 2 to below 3. Across all sides the
  // lowest side with a match wins.
  for (int s = allSides ? 0 : side; s < (allSides ? kSideCount : side + 1); ++s) {
    const CHARALIST* list = SideList(w, s);
    if (cCharaBase* c = list ? FindChara(*list, f) : nullptr) return c;
  }
  return nullptr;
}

// Parameter 1 picks the kind of search. The filter built from parameters 5 to 14 matters only to
// the nearest, by-id and child searches; the other kinds ignore it.
cCharaBase* FindTargetFor(cCharaBase& obj, const cFlowCmd& cmd) {
  const int what = CmdParam(cmd, 1);
  const int side = CmdParam(cmd, 2);
  const int allSides = CmdParam(cmd, 3);
  CHARAFILTER f;
  f.bNotKey = CmdParam(cmd, 5);
  f.bNoInvincible1 = CmdParam(cmd, 6);
  f.bNoInvincible2 = CmdParam(cmd, 7);
  f.bNoBlockChara = CmdParam(cmd, 8);
  f.bById = CmdParam(cmd, 9);
  // Only the low byte is kept, so 300 searches for 44.
  f.nId = CmdParam(cmd, 10) & 0xFF;
  f.bByVar = CmdParam(cmd, 11);
  f.nVar = static_cast<std::int16_t>(CmdParam(cmd, 12));
  f.nValue = CmdParam(cmd, 13);
  f.nOp = CmdParam(cmd, 14);
  f.nKey = obj.m_nKey;
  switch (what) {
    case TARGET_PLAYER: return obj.World().FirstPlayer();
    case TARGET_SELF: return &obj;
    case TARGET_NEAREST: return Nearest(obj, side, allSides, CmdParam(cmd, 4), f);
    case TARGET_BY_ID: return ById(obj.World(), side, allSides, f);
    case TARGET_PARENT: return obj.m_lpParent;
    case TARGET_LAST_CHILD:
      // Walking from the end returns the last link filed under the parent slot and passes over
      // links from other slots.
      for (auto it = obj.m_vCharaLink.rbegin(); it != obj.m_vCharaLink.rend(); ++it)
        if (it->nSlot == kParentSlot) return it->lpChara;
      return nullptr;
    case TARGET_CHILD: return FindTargeter(obj, kParentSlot, side, allSides, f);
    default:
      // Values 7 to 10 read the object's own target slots 0 to 3.
      if (what >= TARGET_SLOT_FIRST && what <= TARGET_SLOT_LAST) return obj.m_vTarget.At(what - TARGET_SLOT_FIRST);
      return nullptr;
  }
}

}  // namespace

void DoSetTarget(cCharaBase* obj, const cFlowCmd& cmd) {
  if (!obj) return;
  const int slot = CmdParam(cmd, 0);
  // A failed search is not an early exit: the null goes on to SetTarget like any other result.
  cCharaBase* found = FindTargetFor(*obj, cmd);
  cCharaBase* before = obj->m_vTarget.At(slot);
  obj->SetTarget(slot, found, CmdParam(cmd, 15));
  std::int32_t* flowVal = obj->World().m_lpFlowVal;
  if (!CmdParam(cmd, 16) || !flowVal) return;
  // The slot is read back instead of relying on the search result, so the flow learns what the
  // slot really holds.
  cCharaBase* after = obj->m_vTarget.At(slot);
  // The first value is 1 for a filled slot and 2 for an empty one; the second is 1 if the slot
  // changed and 2 if not. Choosing the same target again gives 1 and 2.
  flowVal[0] = after ? 1 : 2;
  flowVal[1] = after != before ? 1 : 2;
}

void ExecSetTarget(cCharaBase* obj, cFlowCmdRun* run) { DoSetTarget(obj, *run->m_lpCmd); }
