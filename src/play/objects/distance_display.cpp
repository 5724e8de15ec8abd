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
#include "play/objects/chara_base.h"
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
      // A circle that passes every corner of the screen shows nothing; drawing it point by point
      // would take as long as its radius is large.
      const double dx = std::max(std::abs(a.nA), std::abs(kScreenW - a.nA));
      const double dy = std::max(std::abs(a.nC), std::abs(kScreenH - a.nC));
      if (a.nB <= std::sqrt(dx * dx + dy * dy)) DDCircle(target, a.nA, a.nC, a.nB, a.dwColour);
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
