/*
 * Keeps an object's body box, cached edges and tiles, and screen rectangle in step with its
 * position and scale. A step caps the speed, moves the position and passes it to the limit of that
 * axis, which clamps it and refreshes the edges, hit rectangles and tiles. The range, stage and
 * block tests read those cached values, so a position written directly must go through LimitX or
 * LimitY before they are asked. Scaling starts from the base box that Setup stores and ends in the
 * same limits.
 */
#include "play/objects/object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gamedata/stage_data.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
// Where a box of the given size starts when it ends at edge; in doubles, as a stage file's box
// size may be any int.
double EndingAt(int edge, int size) { return static_cast<double>(edge) - size; }
}  // namespace

void cObject::Setup(const OBJECTSETUP& s) {
  m_nKey = s.nKey;
  m_nOperation = s.nOperation;
  m_nPlayerNo = s.nPlayerNo;
  m_nSide = s.nSide;
  m_nGraphic = s.nGraphic;
  m_nLife = kUnlimitedLife;
  if (s.lpAnime) {
    m_AnimeSeq.Build(*s.lpAnime);
    m_AnimeSeq.Set(s.nFirstSeq, 1);
  }
  // Base and current sizes start equal, which stands for scale 1; SetScale multiplies the base
  // values, so they must stay unscaled.
  m_nBaseBoxOffsetX = m_nBoxOffsetX = s.nBoxX;
  m_nBaseBoxOffsetY = m_nBoxOffsetY = s.nBoxY;
  m_nBaseBoxW = m_nBoxW = s.nBoxW;
  m_nBaseBoxH = m_nBoxH = s.nBoxH;
  m_nBaseCellW = m_nCellW = s.nCellW;
  m_nBaseCellH = m_nCellH = s.nCellH;
  m_dSpeedX = m_dSpeedY = m_dWalkSpeed = m_dFlySpeed = 0.0;
  m_bAppear = m_bOnScreen = 0;
  m_bCondMet = 0;
  m_nDir = s.nDir;
  m_nCloneNo = s.nCloneNo;
  SetFlyKind(s.nFlyKind);
}

// Walking and kind 2 share mode 1, so m_cFlyMode tells them apart only together with m_bFlying.
void cObject::SetFlyKind(int kind) {
  switch (kind) {
    case 0:
      m_bFlying = 0;
      m_cFlyMode = 1;
      break;
    case 1:
      m_bFlying = 1;
      m_cFlyMode = 0;
      break;
    case 2:
      m_bFlying = 1;
      m_cFlyMode = 1;
      break;
    case 3:
      m_bFlying = 1;
      m_cFlyMode = 2;
      break;
    default: break;
  }
}

// Right ends are exclusive: a box 32 wide clamped to an end of 640 starts at 608 and its last
// pixel is 639. Only LIMIT_WORLD reports its own clamp; LIMIT_SCROLL returns LIMIT_INSIDE even
// after moving the box, and LIMIT_STAGE reports the scroll range only when it did not clamp.
int cObject::LimitX(int mode) {
  const cScrollAxis& a = World().m_ScrollX;
  const double right = m_dX + m_nBoxW - 1;
  int code = LIMIT_INSIDE;
  switch (mode) {
    case LIMIT_SCROLL:
      if (a.m_nMin > m_dX) m_dX = a.m_nMin;
      else if (right >= a.m_nMax) m_dX = EndingAt(a.m_nMax, m_nBoxW);
      break;
    case LIMIT_STAGE:
      if (a.m_nStageStart > m_dX) m_dX = a.m_nStageStart;
      else if (right >= a.m_nStageEnd) m_dX = EndingAt(a.m_nStageEnd, m_nBoxW);
      else if (a.m_nMin > m_dX || right >= a.m_nMax) code = LIMIT_OUT_OF_SCROLL;
      break;
    case LIMIT_WORLD:
      if (m_dX < 0) {
        m_dX = 0;
        code = LIMIT_WORLD_EDGE;
      } else if (right >= a.m_nWorldPixels) {
        m_dX = EndingAt(a.m_nWorldPixels, m_nBoxW);
        code = LIMIT_WORLD_EDGE;
      } else if (m_dX < a.m_nStageStart || right >= a.m_nStageEnd) {
        code = LIMIT_OUT_OF_STAGE;
      } else if (m_dX < a.m_nMin || right >= a.m_nMax) {
        code = LIMIT_OUT_OF_SCROLL;
      }
      break;
    default: break;
  }
  // Recomputed because the clamp may have moved the box since right was taken, and done for an
  // unknown mode too. Tiles are 32 pixels: a box from 40 to 71 covers tiles 1 and 2.
  m_dRight = m_nBoxW + m_dX - 1;
  UpdateHitRectsX();
  m_nTileLeft = SaturateToInt(m_dX) >> 5;
  m_nTileRight = SaturateToInt(m_dRight) >> 5;
  return code;
}

int cObject::LimitY(int mode) {
  const cScrollAxis& a = World().m_ScrollY;
  const double bottom = m_dY + m_nBoxH - 1;
  int code = LIMIT_INSIDE;
  switch (mode) {
    case LIMIT_SCROLL:
      if (a.m_nMin > m_dY) m_dY = a.m_nMin;
      else if (bottom >= a.m_nMax) m_dY = EndingAt(a.m_nMax, m_nBoxH);
      break;
    case LIMIT_STAGE:
      if (a.m_nStageStart > m_dY) m_dY = a.m_nStageStart;
      else if (bottom >= a.m_nStageEnd) m_dY = EndingAt(a.m_nStageEnd, m_nBoxH);
      else if (a.m_nMin > m_dY) code = LIMIT_OUT_OF_SCROLL;
      else if (bottom >= a.m_nMax) code = LIMIT_BELOW_SCROLL;
      break;
    case LIMIT_WORLD: {
      // Boxes as high as the border or higher are never clamped here; the tile accessor keeps
      // their probes inside the map.
      const bool clampable = m_nBoxH < a.m_nBorder * kCellPixels;
      // A box too high to clamp leaves the world with LIMIT_INSIDE, as the narrower ranges are not
      // tested once it is past an edge.
      if (m_dY < 0) {
        if (clampable) {
          m_dY = 0;
          code = LIMIT_WORLD_EDGE;
        }
      } else if (bottom >= a.m_nWorldPixels) {
        if (clampable) {
          m_dY = EndingAt(a.m_nWorldPixels, m_nBoxH);
          code = LIMIT_WORLD_BOTTOM;
        }
      } else if (a.m_nStageStart > m_dY) {
        code = LIMIT_OUT_OF_STAGE;
      } else if (bottom >= a.m_nStageEnd) {
        code = LIMIT_BELOW_STAGE;
      } else if (a.m_nMin > m_dY) {
        code = LIMIT_OUT_OF_SCROLL;
      } else if (bottom >= a.m_nMax) {
        code = LIMIT_BELOW_SCROLL;
      }
      break;
    }
    default: break;
  }
  m_dBottom = m_nBoxH + m_dY - 1;
  UpdateHitRectsY();
  m_nTileTop = SaturateToInt(m_dY) >> 5;
  m_nTileBottom = SaturateToInt(m_dBottom) >> 5;
  return code;
}

// The stored speed itself is cut, so any excess is lost for later steps as well.
int cObject::StepX(int mode) {
  const double limit = World().m_dSpeedLimitStep;
  if (m_dSpeedX > limit) m_dSpeedX = limit;
  else if (m_dSpeedX < -limit) m_dSpeedX = -limit;
  m_dX += m_dSpeedX;
  const int code = LimitX(mode);
  return code >= LIMIT_OUT_OF_SCROLL && code <= LIMIT_WORLD_EDGE ? code : LIMIT_INSIDE;
}

int cObject::StepY(int mode) {
  const double limit = World().m_dSpeedLimitStep;
  if (m_dSpeedY > limit) m_dSpeedY = limit;
  else if (m_dSpeedY < -limit) m_dSpeedY = -limit;
  m_dY += m_dSpeedY;
  const int code = LimitY(mode);
  return code >= LIMIT_OUT_OF_SCROLL && code <= LIMIT_WORLD_BOTTOM ? code : LIMIT_INSIDE;
}

// Changes only the speed; StepY caps it and moves the object.
void cObject::ApplyGravity() {
  if (!m_bFlying) m_dSpeedY += World().m_dGravityStep;
}

void cObject::Decelerate(double& speed, int enabled) const {
  if (enabled) MoveTowardZero(speed, m_dDecel);
}

void cObject::UpdateScreenRect() {
  const cStageWorld& w = World();
  const double sx = w.m_ScrollX.m_dPos, sy = w.m_ScrollY.m_dPos;
  // Integer sums in 64 bits: an object far off the stage stands at an end of the int range.
  using I64 = std::int64_t;
  // The order of conversion matters by a pixel: with fractions dropped, 100.5 - 10.75 gives 90
  // converted apart and 89 converted together. An object carried at the scroll's speed has a
  // constant difference, so converting that difference keeps it from jittering. Vertically
  // m_nScrollSync plays no part, and the auto-scroll case adds one pixel.
  if (!m_bFlying || (w.m_ScrollX.IsAutoScrolling() && !m_nScrollSync))
    m_rcScreen.left = SaturateToInt((m_dX - m_nBoxOffsetX) - SaturateToInt(sx));
  else if (w.m_ScrollX.IsAutoScrolling())
    m_rcScreen.left = SaturateToInt(I64{SaturateToInt(m_dX - sx)} - m_nBoxOffsetX);
  else m_rcScreen.left = SaturateToInt(I64{SaturateToInt(m_dX)} - SaturateToInt(sx) - m_nBoxOffsetX);
  m_rcScreen.right = SaturateToInt(I64{m_rcScreen.left} + m_nCellW - 1);
  if (!m_bFlying) m_rcScreen.top = SaturateToInt((m_dY - m_nBoxOffsetY) - SaturateToInt(sy));
  else if (w.m_ScrollY.IsAutoScrolling())
    m_rcScreen.top = SaturateToInt(I64{SaturateToInt(m_dY - sy)} - m_nBoxOffsetY + 1);
  else m_rcScreen.top = SaturateToInt(I64{SaturateToInt(m_dY)} - SaturateToInt(sy) - m_nBoxOffsetY);
  m_rcScreen.bottom = SaturateToInt(I64{m_rcScreen.top} + m_nCellH - 1);
}

// Tests the body box in world pixels, not the drawn rectangle; one shared pixel is enough.
bool cObject::IsOnScreenAxes(int ignoreX, int ignoreY) const {
  const cStageWorld& w = World();
  const double sx = w.m_ScrollX.m_dPos, sy = w.m_ScrollY.m_dPos;
  if (!ignoreX && !(m_dRight >= sx && sx + kViewWidth > m_dX)) return false;
  if (!ignoreY && !(m_dBottom >= sy && sy + kViewHeight > m_dY)) return false;
  return true;
}

bool cObject::IsInStage(int mode) const {
  const cStageWorld& w = World();
  const cScrollAxis& x = w.m_ScrollX;
  const cScrollAxis& y = w.m_ScrollY;
  if (mode != 0) return 0 <= m_dX && m_dRight < x.m_nWorldPixels && 0 <= m_dY && m_dBottom < y.m_nWorldPixels;
  return x.m_nStageStart <= m_dX && m_dRight < x.m_nStageEnd && y.m_nStageStart <= m_dY && m_dBottom < y.m_nStageEnd;
}

// The object does not store its scale, so the caller must pass the true old one. The new box size
// has to be in place before the re-anchoring, whose world limit reads m_nBoxW.
void cObject::SetScale(int newScale, int oldScale, int flag) {
  if (newScale == oldScale) return;
  // The base box comes from the stage file and may be any int.
  const auto scaled = [newScale](int base) { return SaturateToInt(std::int64_t{base} * newScale); };
  m_nBoxW = scaled(m_nBaseBoxW);
  m_nBoxH = scaled(m_nBaseBoxH);
  m_nBoxOffsetX = scaled(m_nBaseBoxOffsetX);
  m_nBoxOffsetY = scaled(m_nBaseBoxOffsetY);
  m_nCellW = scaled(m_nBaseCellW);
  m_nCellH = scaled(m_nBaseCellH);
  ReanchorForScale(newScale, oldScale, flag);
  ScaleHitRects(newScale);
}

void cObject::ReanchorForScale(int newScale, int oldScale, int flag) {
  if (newScale == oldScale) return;
  ShiftXForScale(newScale, oldScale);
  AnchorAfterScale(newScale, oldScale, flag);
}

void cObject::ShiftXForScale(int newScale, int oldScale) {
  if (newScale == oldScale) return;
  // Keeps the centre in place: base width 24 going from scale 1 to 3 at x = 100 moves to 76, and
  // 76 + 36 is the old centre 112.
  m_dX -= static_cast<double>(std::int64_t{newScale} - oldScale) * (m_nBaseBoxW >> 1);
  LimitX(LIMIT_WORLD);
}

// With position 100 and size 32 the centre is 116: front 50 alone gives 116 to 182, no distances
// give the point 116, or 100 to 132 with flag.
void RangeEdges(double& nearEdge, double& farEdge, double position, int size, int back, int front, int flag) {
  const int half = size >> 1;
  const double centre = position + half;
  nearEdge = farEdge = centre;
  if (back != 0) nearEdge = centre - half;
  if (front != 0) farEdge = centre + half;
  if (flag && back == 0 && front == 0) {
    nearEdge = centre - half;
    farEdge = centre + half;
  }
  nearEdge -= back;
  farEdge += front;
}

int cObject::IsInRange(double position, int size, double t1, double t2, int margin, int back, int front, int flag,
                       int adjust, const cObject* target) const {
  double nearEdge, farEdge;
  RangeEdges(nearEdge, farEdge, position, size, back, front, flag);
  // The margin shrinks the target's extent at both ends. With adjust, a target whose box height
  // plus margin fills its cell keeps its far end: 28 high with margin 4 in a cell of 32 does.
  double farTest = t2 - margin;
  if (adjust && target && !NoRangeHeightAdjust(World()) &&
      std::int64_t{SaturateToInt(target->m_dBottom - target->m_dY)} + margin + 1 >= target->m_nCellH)
    farTest = t2;
  return nearEdge <= farTest && t1 + margin <= farEdge ? 1 : 0;
}

int cObject::IsOutsideArea(const cOutRange& area) const {
  if (m_bOnScreen) return 0;
  const cStageWorld& w = World();
  const double vx = w.m_ScrollX.m_dPos, vy = w.m_ScrollY.m_dPos;
  // Margins come from the stage file: taken in 64 bits and kept within the world's size.
  const auto margin = [](std::int32_t cells, int worldPixels) {
    // A negative limit would hand std::clamp reversed bounds, which is undefined.
    const std::int64_t limit = std::max(worldPixels, 0);
    return static_cast<double>(std::clamp<std::int64_t>(std::int64_t{cells} * kCellPixels, -limit, limit));
  };
  const int ww = w.m_ScrollX.m_nWorldPixels, wh = w.m_ScrollY.m_nWorldPixels;
  if (area.m_bLeft && SaturateToInt(vx - margin(area.m_nLeft, ww)) >= m_dRight) return 1;
  if (area.m_bRight && SaturateToInt(vx + margin(area.m_nRight, ww) + kViewWidth) <= m_dX) return 1;
  if (area.m_bBottom && SaturateToInt(vy + margin(area.m_nBottom, wh) + kViewHeight) <= m_dY) return 1;
  if (area.m_bTop && SaturateToInt(vy - margin(area.m_nTop, wh)) >= m_dBottom) return 1;
  // A box clamped by LIMIT_WORLD stands exactly at 0 or ends at ww - 1, so touching the edge must
  // count as outside.
  return m_dX <= 0 || m_dRight >= ww - 1 || m_dY <= 0 || m_dBottom >= wh - 1 ? 1 : 0;
}

// Only the four corner tiles are asked; tiles between the corners of a larger box take no part.
int cObject::HitsSolidBlock() const {
  cStageWorld& w = World();
  return w.HitKindAt(m_nTileLeft, m_nTileTop, m_nSide) || w.HitKindAt(m_nTileLeft, m_nTileBottom, m_nSide) ||
                 w.HitKindAt(m_nTileRight, m_nTileTop, m_nSide) || w.HitKindAt(m_nTileRight, m_nTileBottom, m_nSide)
             ? 1
             : 0;
}
