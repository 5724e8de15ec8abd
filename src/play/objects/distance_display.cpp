#include "play/objects/distance_display.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/draw_consts.h"
#include "gamedata/cond.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/chara_base.h"
#include "play/objects/graphic_src.h"
#include "play/world/play_state.h"
#include "play/world/stage_world.h"

namespace {

enum : int { DISPLAY_NEVER = 0, DISPLAY_ALWAYS = 1, DISPLAY_TEST_PLAY = 2 };
constexpr int kDistCounterPeriod = 32;
constexpr int kFramesPerColour = 8;
constexpr int kFirstDistColour = 208;  // the colour cycle's groups of four entries, 208..239
constexpr int kDistColours = 8;

// On 8 bits with the colour cycle the palette itself moves, and the counter stands.
bool PaletteMoves(const cSystemData& sys) { return nDDBpp == 8 && sys.m_bPaletteCycle != 0; }

// Edges far off the screen are pulled in to just outside it: the lines draw the same and stay in int.
int ScreenEdge(double edge, int extent) {
  return static_cast<int>(std::clamp(edge, -1.0, static_cast<double>(extent)));
}

// On DirectDraw a large circle is a small one stretched: radius 64 drawn into the screen work
// surface (the video-memory one when pictures stretch from video memory), then its 129-pixel square
// stretched over the circle's 2d x 2d with the colour key, so that the ring grows thicker with d.
constexpr int kDirectCircleRadius = 64;
constexpr int kSmallSide = 2 * kDirectCircleRadius + 1;
// Every pixel of the stretched ring lies at least 0.975 d from the centre: a ring whose 0.9 d is
// beyond every corner of the screen shows nothing there.
constexpr double kStretchedRingInside = 0.9;
// No stage puts a centre so far off the screen that a larger ring could reach it; the square's
// corners then stay well inside int.
constexpr int kLargestStretchedRadius = 1 << 28;

void DrawStretchedCircle(DDSURFACEDATA* target, int cx, int cy, int d, DWORD colour) {
  if (d > kLargestStretchedRadius) return;
  const std::int64_t x = std::int64_t{cx} - d, y = std::int64_t{cy} - d, side = 2 * std::int64_t{d};
  if (x >= kScreenW || y >= kScreenH || x + side <= 0 || y + side <= 0) return;
  DDSURFACEDATA* work = &SurfaceTable[IsVideoStretch() ? SF_WORKSCREEN3 : SF_WORKSCREEN3_SYS];
  DDFillRect(work, 0, 0, kSmallSide, kSmallSide, 0);
  DDCircle(work, kDirectCircleRadius, kDirectCircleRadius, kDirectCircleRadius, colour);
  DDBltStretch(target, static_cast<int>(x), static_cast<int>(y), static_cast<int>(side), static_cast<int>(side), work,
               0, 0, kSmallSide, kSmallSide, 1);
}

}  // namespace

int DistancePixels(const cCond& cond) {
  const std::int64_t d = std::int64_t{cond.m_nValue} * 16 + cond.m_nRightVarIndex;
  return static_cast<int>(std::clamp<std::int64_t>(d, INT32_MIN, INT32_MAX));
}

void DistanceWindow(int mode, bool facingRight, int d, int& back, int& front, int& bothSides) {
  // Modes 0-2 along X, 3-5 along Y: both ways, toward the facing (1, 4) or against it (2, 5).
  const int way = mode % 3;
  const bool toFront = (way == 1) == facingRight;
  back = way == 0 ? d : toFront ? 0 : d;
  front = way == 0 ? d : toFront ? d : 0;
  bothSides = way == 0 ? 1 : 0;
}

DISTAREA DistanceCondArea(cCharaBase& obj, const cCond& cond, int counter) {
  DISTAREA area;
  const int display = cond.m_cLeftType;
  if (display == DISPLAY_NEVER || (display == DISPLAY_TEST_PLAY && !obj.World().m_Settings.bTestPlay)) return area;
  if (!obj.m_bAppear) {
    if (!cond.m_cRightType) return area;
    obj.UpdateScreenRect();
  }
  if (obj.m_CharaDef.m_bTransparent && !cond.m_cRightObject) return area;
  // The editor offers colours 0..7; others from damaged data would reach past the cycled entries.
  const int colour = cond.m_cLeftStatus;
  if (colour < 0 || colour >= kDistColours) return area;
  area.dwColour = static_cast<DWORD>(kFirstDistColour + colour * 4 +
                                     (PaletteMoves(obj.World().Records().recSystem) ? 0 : counter / kFramesPerColour));
  const int d = DistancePixels(cond);
  const int mode = cond.m_cDistMode;
  const int left = obj.m_rcScreen.left, top = obj.m_rcScreen.top;
  if (mode >= 0 && mode <= 5) {
    const bool alongX = mode <= 2;
    int back = 0, front = 0, both = 0;
    DistanceWindow(mode, obj.m_nDir != 0, d, back, front, both);
    double nearEdge = 0, farEdge = 0;
    RangeEdges(nearEdge, farEdge, alongX ? left : top, alongX ? obj.m_nCellW : obj.m_nCellH, back, front, both);
    area.nShape = alongX ? DISTAREA_VLINES : DISTAREA_HLINES;
    area.nA = ScreenEdge(nearEdge, alongX ? kScreenW : kScreenH);
    area.nB = ScreenEdge(farEdge, alongX ? kScreenW : kScreenH);
  } else if (mode == 6) {
    area.nShape = DISTAREA_CIRCLE;
    area.nA = left + obj.m_nCellW / 2;
    area.nC = top + obj.m_nCellH / 2;
    area.nB = d;
  } else {
    area = DISTAREA{};
  }
  return area;
}

int cCharaBase::DrawDistanceCond(DDSURFACEDATA* target, const cCond& cond, int counter) {
  const DISTAREA a = DistanceCondArea(*this, cond, counter);
  switch (a.nShape) {
    case DISTAREA_VLINES:
      DDFillRect(target, a.nA, 0, 1, kScreenH, a.dwColour);
      DDFillRect(target, a.nB, 0, 1, kScreenH, a.dwColour);
      return 1;
    case DISTAREA_HLINES:
      DDFillRect(target, 0, a.nA, kScreenW, 1, a.dwColour);
      DDFillRect(target, 0, a.nB, kScreenW, 1, a.dwColour);
      return 1;
    case DISTAREA_CIRCLE: {
      // How far the screen's farthest corner lies from the centre: a circle beyond it shows nothing,
      // and drawing it point by point would take as long as its radius is large.
      const double dx = std::max(std::abs(a.nA), std::abs(kScreenW - a.nA));
      const double dy = std::max(std::abs(a.nC), std::abs(kScreenH - a.nC));
      const double reach = std::sqrt(dx * dx + dy * dy);
      if (a.nB <= kDirectCircleRadius || lpDTCon) {
        if (a.nB <= reach) DDCircle(target, a.nA, a.nC, a.nB, a.dwColour);
      } else if (a.nB * kStretchedRingInside <= reach) {
        DrawStretchedCircle(target, a.nA, a.nC, a.nB, a.dwColour);
      }
      return 1;
    }
    default: return 0;
  }
}

int AdvanceDistDisplayCounter(const cSystemData& sys, std::int32_t& counter) {
  if (!PaletteMoves(sys) && ++counter >= kDistCounterPeriod) counter = 0;
  return counter;
}

void ForEachDisplayedDistanceCond(const cStageWorld& w, int flows,
                                  const std::function<void(cCharaBase&, const cCond&)>& each) {
  for (const std::list<cCharaBase*>& side : w.m_vCharaBySide) {
    for (cCharaBase* c : side) {
      if (!c || c->m_bDead || !c->IsOnScreen()) continue;
      if (!flows) {
        const cCharaDef& def = c->m_CharaDef;
        if (def.m_bCondOnce && c->m_bCondMet) continue;
        for (const cCond& cond : def.m_vCond)
          if (cond.m_cKind == COND_DISTANCE) each(*c, cond);
        continue;
      }
      for (const cFlowRun& run : c->m_vFlowRun) {
        if (!run.m_lpFlow || (run.m_lpFlow->m_bCondOnce && run.m_bCondMet)) continue;
        for (const cCond& cond : run.m_lpFlow->m_vCond)
          if (cond.m_cKind == COND_DISTANCE) each(*c, cond);
      }
    }
  }
}

void DrawDistanceConds(const cStageWorld& w, DDSURFACEDATA* target) {
  const int counter = AdvanceDistDisplayCounter(w.Records().recSystem, DistDisplayCounter);
  for (int flows = 0; flows < 2; ++flows) {
    DDBeginFillBatch();
    ForEachDisplayedDistanceCond(w, flows,
                                 [&](cCharaBase& c, const cCond& cond) { c.DrawDistanceCond(target, cond, counter); });
    DDEndFillBatch();
  }
}
