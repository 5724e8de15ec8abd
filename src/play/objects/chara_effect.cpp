/*
 * Draws a character's picture through its running effect, such as a burst, wave, turn, lens or
 * blur. The table at the end maps the effect's kind to a handler, which packs object and picture
 * into a CELLFX, draws from the current effect state and then steps that state unless advancing is
 * held. A non-zero result tells the caller that the effect is over. Where the picture cannot be
 * read directly, mainly when it is enlarged or sprites are being batched, it is first composed at
 * the origin of a shared work surface, which must be filled and read before another drawing reuses
 * it.
 */
#include "play/objects/chara_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/draw_consts.h"
#include "app/saturate.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_effect_pixel.h"
#include "gfx/dd_effect_rotate.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/chara_base.h"
#include "play/objects/graphic_src.h"
#include "play/world/stage_world.h"
#include "play/world/rules.h"

// Kind 0 and the visible phase of blinking end here. A missing picture or surface draws nothing.
void DrawPlainCell(cCharaBase* o, DDSURFACEDATA* target, GRAPHICSRC* g) {
  if (!g || !g->lpSD) return;
  const int l = o->m_rcScreen.left, t = o->m_rcScreen.top;
  const int w = o->m_nCellW, h = o->m_nCellH;
  if (!o->IsEnlarged(*g)) {
    if (g->bBlend) DDBltBlend(target, l, t, w, h, g->lpSD, g->nSrcX, g->nSrcY, 1, g->Blend);
    else DDBlt(target, l, t, w, h, g->lpSD, g->nSrcX, g->nSrcY, 1);
    return;
  }
  // The source size comes from the picture, not the screen: a factor of 2 on a 32-pixel base cell
  // reads 64 pixels and stretches them to the screen cell.
  const int sw = g->cCellFactor * o->m_nBaseCellW, sh = g->cCellFactor * o->m_nBaseCellH;
  if (g->bBlend) DDBltStretchBlend(target, l, t, w, h, g->lpUseSD, g->nSrcX, g->nSrcY, sw, sh, 1, g->Blend);
  else DDBltStretch(target, l, t, w, h, g->lpUseSD, g->nSrcX, g->nSrcY, sw, sh, 1);
}

// Leaves the picture at 0,0 in its final screen size with the tint already applied, so effects can
// read it from there without scaling.
void cCharaBase::DrawCellToWork(DDSURFACEDATA* work, const GRAPHICSRC& g) {
  if (IsEnlarged(g)) {
    const int sw = g.cCellFactor * m_nBaseCellW, sh = g.cCellFactor * m_nBaseCellH;
    if (g.bBlend) DDBltStretchBlend(work, 0, 0, m_nCellW, m_nCellH, g.lpUseSD, g.nSrcX, g.nSrcY, sw, sh, 0, g.Blend);
    else DDBltStretch(work, 0, 0, m_nCellW, m_nCellH, g.lpUseSD, g.nSrcX, g.nSrcY, sw, sh, 0);
    return;
  }
  if (g.bBlend) DDBltBlend(work, 0, 0, m_nCellW, m_nCellH, g.lpSysSD, g.nSrcX, g.nSrcY, 0, g.Blend);
  else DDBlt(work, 0, 0, m_nCellW, m_nCellH, g.lpSysSD, g.nSrcX, g.nSrcY, 0);
}

// Takes no account of enlargement, so it is called only for cells that are drawn at their own
// size.
void cCharaBase::CopyCellToWork(DDSURFACEDATA* work, const GRAPHICSRC& g) {
  DDBltBlend(work, 0, 0, m_nCellW, m_nCellH, g.lpSD, g.nSrcX, g.nSrcY, 0, g.Blend);
}

namespace {

// A screen position moved by an amount: an object far off the stage stands at an end of the int
// range, so the sum is taken wide and saturated.
int At(int position, std::int64_t by) { return SaturateToInt(position + by); }

DDSURFACEDATA* Surface(int index) { return &SurfaceTable[index]; }

// What every handler knows of the object and its picture this frame.
struct CELLFX {
  // The pointers are borrowed and e refers to the live effect state, so a CELLFX must not outlast
  // the handler call that made it.
  cCharaBase* o;
  DDSURFACEDATA* dst;
  const GRAPHICSRC* g;
  int l, t, w, h;  // the screen cell
  int cx, cy;      // its centre
  int giant;       // lengths of the picture are this many times longer on screen
  // batched implies d3d: it is set only when the device exists and the stage does not rule out
  // batching.
  bool enlarged, batched, d3d;
  const CHARAEFFECTSTATE& e;
  // An effect state without a record reads every parameter as 0. The index is not checked.
  int P(int i) const { return e.m_lpEffect ? e.m_lpEffect->m_nParam[static_cast<std::size_t>(i)] : 0; }
  // For effects that take the tint as an argument; null means untinted.
  const DDBLENDPARAM* BlendOrNull() const { return g->bBlend ? &g->Blend : nullptr; }
  // The work surfaces the stage chose for cells and for effects.
  DDSURFACEDATA* CellWork() const { return o->World().m_Pictures.lpCellWork; }
  DDSURFACEDATA* EffectWork() const { return o->World().m_Pictures.lpEffectWork; }
  // The picture's own cell size (before any enlargement).
  int SrcW() const { return g->cCellFactor * o->m_nBaseCellW; }
  int SrcH() const { return g->cCellFactor * o->m_nBaseCellH; }
};

// g must not be null, which the handlers ensure through Picture. The screen rectangle must already
// be updated for this frame.
CELLFX MakeCell(cCharaBase* o, DDSURFACEDATA* dst, const GRAPHICSRC* g) {
  const int l = o->m_rcScreen.left, t = o->m_rcScreen.top, w = o->m_nCellW, h = o->m_nCellH;
  const int giant = std::max(1, o->GiantScale());
  const bool d3d = lpDTCon != nullptr;
  // The values are matched to the members by position, so a new member of CELLFX needs its value
  // at the same place here.
  return CELLFX{o,
                dst,
                g,
                l,
                t,
                w,
                h,
                At(l, w >> 1),
                At(t, h >> 1),
                giant,
                o->IsEnlarged(*g),
                d3d && !NoCharaBatch(o->World()),
                d3d,
                o->m_CharaEffect};
}

// The tint of an invincible object applies to what the effect draws, and only to that.
class cColourState {
 public:
  // Does nothing for an untinted picture or when switched off by the caller.
  explicit cColourState(const GRAPHICSRC& g, bool on = true) : m_bOn(on && g.bBlend) {
    if (!m_bOn) return;
    DDSetDiffuse(g.Blend.dwColor);
    DDSetColorOp(g.Blend.nColorOp);
  }
  // Resets to the default instead of restoring an earlier colour, so two of these must not be
  // nested.
  ~cColourState() {
    if (!m_bOn) return;
    DDResetDiffuse();
    DDResetColorOp();
  }
  // A copy would reset the state a second time, and too early.
  cColourState(const cColourState&) = delete;
  cColourState& operator=(const cColourState&) = delete;

 private:
  bool m_bOn;
};

// A work surface must be complete before an effect reads it, even while the characters' sprite
// batch is open: the batch stops queueing for that time.
class cBatchPause {
 public:
  // Declare it before the work surface is filled: its destructor resumes the batch only after the
  // effect has read the surface, on every way out.
  explicit cBatchPause(bool on) : m_bOn(on) {
    if (m_bOn) DDSuspendBatch();
  }
  ~cBatchPause() {
    if (m_bOn) DDResumeBatch();
  }
  cBatchPause(const cBatchPause&) = delete;
  cBatchPause& operator=(const cBatchPause&) = delete;

 private:
  bool m_bOn;
};

// A length of the picture scaled for the screen; false when it cannot be drawn.
bool Scaled(double v, int giant, int& out) { return EffectInt(v * giant, out); }

// Without a record the interval is 0, which makes the flag flip on every call.
int BlinkInterval(const CHARAEFFECTSTATE& e) { return e.m_lpEffect ? e.m_lpEffect->m_nParam[1] : 0; }

// Counter and flag of blinking and translucency: after counter frames the flag flips.
void BlinkCount(CHARAEFFECTSTATE& e, int interval) {
  // Handlers raise the counter after this test: with an interval of 3 it is seen as 0, 1, 2 and
  // then 3, which flips the flag, and from then on it flips every third call.
  if (e.m_nWork1 >= interval) {
    e.m_nWork1 = 0;
    e.m_nWork2 = !e.m_nWork2;
  }
}

// While advancing is held, the effect can never report its end.
int Advance(cCharaBase* o, int noAdvance) { return noAdvance ? 0 : o->m_CharaEffect.Step(o->World().m_Tables); }

// --- the drawing of each kind; called only with a picture to draw ---

void DrawBurst(const CELLFX& c, double v) {
  int spread;
  if (!c.enlarged) {
    // A value that does not fit skips the drawing for this frame; the effect itself still moves
    // on.
    if (!EffectInt(v, spread)) return;
    cColourState colour(*c.g);
    DDEffectBurst(c.dst, c.l, c.t, c.w, c.h, c.g->lpSD, c.g->nSrcX, c.g->nSrcY, spread, 1);
    return;
  }
  if (!Scaled(v, c.giant, spread)) return;
  cColourState colour(*c.g, c.batched);
  // Without the pause the cell drawn next could still be waiting in the queue when the burst reads
  // the work surface.
  cBatchPause pause(c.batched);
  c.o->DrawCellToWork(c.CellWork(), *c.g);
  DDEffectBurst(c.dst, c.l, c.t, c.w, c.h, c.CellWork(), 0, 0, spread, 1);
}

void DrawSplit(const CELLFX& c, double v, int columns) {
  // A damaged record's strip count of 0 or less splits into one strip.
  const int strips = std::max(1, c.P(3));
  // Rounded up so that the strips cover the cell: 32 pixels in 5 strips give 7 each, 35 in all,
  // where rounding down to 6 would leave 2 rows out. The height is used for both directions.
  const int thickness = (c.h + strips - 1) / strips;
  int offset;
  if (!c.enlarged) {
    if (!EffectInt(v, offset)) return;
    cColourState colour(*c.g);
    DDEffectSplit(c.dst, c.l, c.t, c.w, c.h, thickness, offset, c.g->lpSD, c.g->nSrcX, c.g->nSrcY, 1, columns);
    return;
  }
  if (!Scaled(v, c.giant, offset)) return;
  cBatchPause pause(c.batched);
  // The tint is baked in here, so no colour state is needed for the split itself.
  c.o->DrawCellToWork(c.CellWork(), *c.g);
  DDEffectSplit(c.dst, c.l, c.t, c.w, c.h, thickness, offset, c.CellWork(), 0, 0, 1, columns);
}

void DrawWave(const CELLFX& c, double v, int columns) {
  // Counted by the Wave handler, from 0 to 359.
  const int phase = c.e.m_nWork1;
  if (!c.enlarged) {
    cColourState colour(*c.g);
    DDEffectWave(c.dst, c.l, c.t, c.w, c.h, c.P(3), v, phase, c.P(4), c.g->lpSD, c.g->nSrcX, c.g->nSrcY, 1, columns);
    return;
  }
  int thickness;
  // The strip thickness and the amplitude are lengths and grow with the object: a thickness of 2
  // at scale 3 becomes 6. The phase and parameter 3 are passed as they are.
  if (!Scaled(c.P(4), c.giant, thickness)) return;
  cBatchPause pause(c.batched);
  c.o->DrawCellToWork(c.CellWork(), *c.g);
  DDEffectWave(c.dst, c.l, c.t, c.w, c.h, c.P(3), v * c.giant, phase, thickness, c.CellWork(), 0, 0, 1, columns);
}

// The turn of the screen-sized cell about its middle.
void DrawTurnB(const CELLFX& c, int angle) {
  if (!c.enlarged) {
    cColourState colour(*c.g, c.d3d);
    // Source and target are both turned about the middle of the cell, so the picture stays in
    // place.
    DDEffectRotate(c.dst, c.cx, c.cy, c.w, c.h, c.w / 2, c.h / 2, angle, c.g->lpSysSD, c.g->nSrcX, c.g->nSrcY, 1);
    return;
  }
  // The work surface has to match the drawing path, one for Direct3D and one for DirectDraw.
  DDSURFACEDATA* work = Surface(c.d3d ? SF_WORKSCREEN3 : SF_WORKSCREEN3_SYS);
  cBatchPause pause(c.batched);
  c.o->DrawCellToWork(work, *c.g);
  DDEffectRotate(c.dst, c.cx, c.cy, c.w, c.h, c.w / 2, c.h / 2, angle, work, 0, 0, 1);
}

// DirectDraw turns the small picture and stretches the turned square: faster than turning the
// enlarged one, and coarser.
void DrawTurnA(const CELLFX& c, int angle) {
  if (c.d3d || !c.enlarged) {
    DrawTurnB(c, angle);
    return;
  }
  const int sw = c.SrcW(), sh = c.SrcH();
  // A turned square reaches √2 times its side at 45 degrees, so a 32-pixel cell needs about 45
  // pixels. The width alone decides, for both sides.
  const int s = SaturateToInt(sw * kSqrt2);
  // The whole square is stretched afterwards, including corners the turned picture does not cover,
  // so old pixels must go first.
  DDFillRect(c.CellWork(), 0, 0, s, s, 0);
  DDEffectRotate(c.CellWork(), s / 2, s / 2, sw, sh, sw / 2, sh / 2, angle, c.g->lpSysSD, c.g->nSrcX, c.g->nSrcY, 0);
  // The same √2 margin at screen size keeps the scale right, and the square is centred on the
  // cell's centre.
  const int d = SaturateToInt(kSqrt2 * c.w);
  DDBltStretch(c.dst, At(c.cx, -d / 2), At(c.cy, -d / 2), d, d, c.CellWork(), 0, 0, s, s, 1);
}

void DrawDepthTurn(const CELLFX& c, int position) {
  cColourState colour(*c.g);
  // Front and back picture share one source position. The source size is passed separately from
  // the screen size, so an enlarged cell needs no work surface here.
  DDEffectDepthRotate(c.dst, c.l, c.t, c.w, c.h, c.g->lpUseSD, c.g->nSrcX, c.g->nSrcY, c.g->lpUseBackSD, c.g->nSrcX,
                      c.g->nSrcY, c.SrcW(), c.SrcH(), 1, position, 0);
}

void DrawCircle(const CELLFX& c, double v) {
  int radius, band;
  // Only an unenlarged cell under DirectDraw is read directly; Direct3D goes through the work
  // surface at any size.
  if (!c.enlarged && !c.d3d) {
    if (!EffectInt(v, radius)) return;
    DDEffectCircle(c.dst, c.cx, c.cy, c.w / 2, c.h / 2, radius, c.P(3), c.g->lpSD, c.g->nSrcX + c.w / 2,
                   c.g->nSrcY + c.h / 2, 1);
    return;
  }
  if (!Scaled(v, c.giant, radius) || !Scaled(c.P(3), c.giant, band)) return;
  cBatchPause pause(c.batched);
  c.o->DrawCellToWork(c.CellWork(), *c.g);
  // The picture starts at 0,0 of the work surface, so its centre there is half the cell size.
  DDEffectCircle(c.dst, c.cx, c.cy, c.w / 2, c.h / 2, radius, band, c.CellWork(), c.w / 2, c.h / 2, 1);
}

// v is the drawn width of a 32-pixel cell.
void DrawZoom(const CELLFX& c, double v) {
  int e;
  if (!c.enlarged) {
    // e is the growth over 32 pixels: 48 gives 16, which moves the corner 8 pixels left and up and
    // adds 16 to each side; 16 gives -16 and shrinks the cell about the same centre.
    if (!EffectInt(v - 32, e)) return;
    cColourState colour(*c.g);
    DDBltStretch(c.dst, At(c.l, -e / 2), At(c.t, -e / 2), At(c.w, e), At(c.h, e), c.g->lpSysSD, c.g->nSrcX, c.g->nSrcY,
                 c.w, c.h, 1);
    return;
  }
  if (!Scaled(v - 32, c.giant, e)) return;
  e >>= 1;
  cBatchPause pause(c.batched);
  c.o->DrawCellToWork(c.CellWork(), *c.g);
  DDBltStretch(c.dst, At(c.l, -e / 2), At(c.t, -e / 2), At(c.w, e), At(c.h, e), c.CellWork(), 0, 0, c.w, c.h, 1);
}

// The effects of Direct3D that cannot blend on the destination draw into the large work surface and
// blit the result: tinted through the blend, or plainly.
void BlitFromLargeWork(const CELLFX& c, int x, int y, int w, int h, bool blend) {
  // The caller has drawn its result at 0,0 of the large work surface; only that w by h part is
  // taken.
  if (blend) DDBltBlend(c.dst, x, y, w, h, Surface(SF_WORKLARGE), 0, 0, 1, c.g->Blend);
  else DDBlt(c.dst, x, y, w, h, Surface(SF_WORKLARGE), 0, 0, 1);
}

bool VirtualBackBuffer() { return lpDTCon && lpDTCon->bVirtualBackBuffer; }

void DrawLens(const CELLFX& c, double v) {
  // The lens centre lies this far from the cell's centre, in screen pixels.
  const double dx = static_cast<double>(c.P(3)) * c.giant, dy = static_cast<double>(c.P(4)) * c.giant;
  int r, qx, qy, distance;
  // The radius must reach the farthest corner from the shifted centre. For a 32-pixel cell with
  // offsets 10 and 4 it is √2 × (10 + 16), about 36, while that corner is about 33 away.
  if (!EffectInt(kSqrt2 * (std::max(std::fabs(dx), std::fabs(dy)) + c.w / 2), r) || !EffectInt(c.w / 2 + dx, qx) ||
      !EffectInt(c.h / 2 + dy, qy) || !EffectInt(v, distance))
    return;
  if ((c.batched || c.enlarged) && !Scaled(distance, c.giant, distance)) return;
  cBatchPause pause(c.batched);
  DDSURFACEDATA* work = c.EffectWork();
  if (c.batched) {
    // The lens reads around the cell too, so leftovers of an earlier drawing there would show.
    DDFillRect(work, 0, 0, 4 * r, 4 * r, 0);
    c.o->DrawCellToWork(work, *c.g);
    DDEffectLens(c.dst, At(c.l, qx), At(c.t, qy), r, distance, work, qx, qy, 1, 0, c.BlendOrNull());
    return;
  }
  const int z = !c.d3d && (nDDBpp == 8 || nDDBpp == 32) ? 2 * r : 4 * r;
  DDFillRect(work, 0, 0, z, z, 0);
  if (c.enlarged) {
    c.o->DrawCellToWork(work, *c.g);
  } else {
    cColourState colour(*c.g);
    DDBlt(work, 0, 0, c.w, c.h, c.g->lpSD, c.g->nSrcX, c.g->nSrcY, 0);
  }
  // Direct3D takes the detour when there is a tint to blend or the back buffer is virtual.
  const bool viaLarge = c.d3d && (c.g->bBlend || VirtualBackBuffer());
  if (!viaLarge) {
    DDEffectLens(c.dst, At(c.l, qx), At(c.t, qy), r, distance, work, qx, qy, 1, 0, nullptr);
    return;
  }
  const bool blend = c.g->bBlend != 0;
  const int clear = blend || (nDDWindowMode == 1 && nDDBpp == 32) ? 1 : 0;
  DDFillRect(Surface(SF_WORKLARGE), 0, 0, 4 * r, 4 * r, 0);
  DDEffectLens(Surface(SF_WORKLARGE), r, r, r, distance, work, qx, qy, 1, clear, nullptr);
  // The lens was drawn centred at r,r, so its square starts r before the centre on screen: with l
  // 100, qx 26 and r 36 it lands at 90.
  BlitFromLargeWork(c, At(c.l, std::int64_t{qx} - r), At(c.t, std::int64_t{qy} - r), 2 * r, 2 * r, blend);
}

void DrawColourChange(const CELLFX& c, double v) {
  int strength;
  if (!EffectInt(v, strength)) return;
  // Only the low 8 bits of the parameter are kept, so 256 selects colour 0.
  const BYTE colour = static_cast<BYTE>(c.P(3));
  DDSURFACEDATA* src = c.g->lpSysSD;
  int sx = c.g->nSrcX, sy = c.g->nSrcY;
  const DDBLENDPARAM* blend = nullptr;
  cBatchPause pause(c.batched);
  if (c.batched) {
    src = c.EffectWork();
    DDFillRect(src, 0, 0, c.w, c.h, 0);
    c.o->DrawCellToWork(src, *c.g);
    blend = c.BlendOrNull();
  } else if (c.enlarged || c.g->bBlend) {
    // Outside the batch the tint goes into this copy and blend stays null, so it is not applied
    // twice.
    src = Surface(SF_WORKSCREEN3_SYS);
    if (c.enlarged) c.o->DrawCellToWork(src, *c.g);
    else c.o->CopyCellToWork(src, *c.g);
  }
  // A work surface holds the picture at its origin; the sheet position applies only to the
  // original surface.
  if (src != c.g->lpSysSD) sx = sy = 0;
  DDEffectColorChange(c.dst, c.l, c.t, c.w, c.h, src, sx, sy, 1, palWork, BlendTable, colour, strength, blend);
}

void DrawTranslucent(const CELLFX& c) {
  DDSURFACEDATA* src = c.g->lpSysSD;
  int sx = c.g->nSrcX, sy = c.g->nSrcY;
  DDSURFACEDATA* work = Surface(SF_WORKSCREEN3_SYS);
  cBatchPause pause(c.batched);
  if (c.batched) {
    DDFillRect(work, 0, 0, c.w, c.h, 0);
    c.o->DrawCellToWork(work, *c.g);
    src = work;
  } else if (c.enlarged) {
    c.o->DrawCellToWork(work, *c.g);
    src = work;
  } else if (c.g->bBlend && c.d3d) {
    // The translucent drawing has no tint argument, so a tinted picture has to be coloured in a
    // copy beforehand.
    c.o->CopyCellToWork(work, *c.g);
    src = work;
  }
  if (src == work) sx = sy = 0;
  DDEffectTranslucentHalf(c.dst, c.l, c.t, c.w, c.h, src, sx, sy, 1, BlendTable);
}

void DrawMosaic(const CELLFX& c, double v) {
  int size;
  // The block size is not scaled, so an enlarged object gets blocks of the same screen size.
  if (!EffectInt(v, size)) return;
  DDSURFACEDATA* work = c.EffectWork();
  if (!c.batched && !c.enlarged && !c.d3d) {
    DDEffectMosaic(c.dst, c.l, c.t, c.w, c.h, size, c.g->lpSysSD, c.g->nSrcX, c.g->nSrcY, 1, nullptr);
    return;
  }
  cBatchPause pause(c.batched);
  if (c.batched) {
    c.o->DrawCellToWork(work, *c.g);
    DDEffectMosaic(c.dst, c.l, c.t, c.w, c.h, size, work, 0, 0, 1, c.BlendOrNull());
    return;
  }
  // Both ways leave the picture at 0,0; CopyCellToWork is enough when there is nothing to stretch.
  if (c.enlarged) c.o->DrawCellToWork(work, *c.g);
  else c.o->CopyCellToWork(work, *c.g);
  const bool blend = c.d3d && c.g->bBlend;
  // What remains for the direct call below is an enlarged cell: under DirectDraw, or under
  // Direct3D without tint and virtual back buffer.
  if (blend || (c.d3d && (!c.enlarged || VirtualBackBuffer()))) {
    DDFillRect(Surface(SF_WORKLARGE), 0, 0, 2 * c.w, 2 * c.h, 0);
    DDEffectMosaic(Surface(SF_WORKLARGE), 0, 0, c.w, c.h, size, work, 0, 0, 1, nullptr);
    BlitFromLargeWork(c, c.l, c.t, c.w, c.h, blend);
    return;
  }
  DDEffectMosaic(c.dst, c.l, c.t, c.w, c.h, size, work, 0, 0, 1, nullptr);
}

// At 8 bits there is no blur: the picture is pulled toward colour 31 instead.
void BlurAt8Bits(const CELLFX& c, DDSURFACEDATA* src, int sx, int sy, int k) {
  DDEffectColorChange(c.dst, c.l, c.t, c.w, c.h, src, sx, sy, 1, palWork, BlendTable, 31, k, nullptr);
}

void BlurViaLargeWork(const CELLFX& c, DDSURFACEDATA* src, int k) {
  // Cleared first so that nothing of an earlier effect comes along with the final blit.
  DDFillRect(Surface(SF_WORKLARGE), 0, 0, 2 * c.w, 2 * c.h, 0);
  // src must be a work surface with the picture at 0,0, not a sheet.
  DDEffectBlur(Surface(SF_WORKLARGE), 0, 0, c.w, c.h, k, k, src, 0, 0, 1, nullptr);
  BlitFromLargeWork(c, c.l, c.t, c.w, c.h, c.g->bBlend != 0);
}

void DrawBlur(const CELLFX& c, double v) {
  int k;
  if (!EffectInt(v, k)) return;
  DDSURFACEDATA* work = c.EffectWork();
  // Only DirectDraw can be at 8 bits here; Direct3D always gets a real blur.
  const bool eightBits = !c.d3d && nDDBpp == 8;
  cBatchPause pause(c.batched);
  // The branches go from the batch to enlarged cells and then to plain ones; the last is an
  // unenlarged cell under Direct3D, which always goes through both work surfaces.
  if (c.batched) {
    c.o->DrawCellToWork(work, *c.g);
    DDEffectBlur(c.dst, c.l, c.t, c.w, c.h, k, k, work, 0, 0, 1, c.BlendOrNull());
  } else if (c.enlarged) {
    c.o->DrawCellToWork(work, *c.g);
    if (eightBits) BlurAt8Bits(c, work, 0, 0, k);
    else if (c.d3d && (c.g->bBlend || VirtualBackBuffer())) BlurViaLargeWork(c, work, k);
    else DDEffectBlur(c.dst, c.l, c.t, c.w, c.h, k, k, work, 0, 0, 1, nullptr);
  } else if (eightBits) {
    BlurAt8Bits(c, c.g->lpSysSD, c.g->nSrcX, c.g->nSrcY, k);
  } else if (!c.d3d) {
    DDEffectBlur(c.dst, c.l, c.t, c.w, c.h, k, k, c.g->lpSysSD, c.g->nSrcX, c.g->nSrcY, 1, nullptr);
  } else {
    c.o->CopyCellToWork(work, *c.g);
    BlurViaLargeWork(c, work, k);
  }
}

// --- the handlers ---

// The picture to draw this frame, or null (draw 0, or nothing to draw from).
const GRAPHICSRC* Picture(GRAPHICSRC* g, int draw) { return draw && g && g->lpSD ? g : nullptr; }

// Never ends and never steps the state.
int Plain(cCharaBase* o, DDSURFACEDATA* target, GRAPHICSRC* g, int, int draw) {
  if (draw) DrawPlainCell(o, target, g);
  return 0;
}

// Kinds whose drawing reads only the current value; the value moves on after the drawing.
template <void (*DRAW)(const CELLFX&, double)>
int ValueKind(cCharaBase* o, DDSURFACEDATA* target, GRAPHICSRC* g, int noAdvance, int draw) {
  // Drawing comes before the step, so the starting value is shown for a frame. Without a picture
  // only the drawing is left out and the timing goes on, which UpdateCharaEffect relies on.
  if (const GRAPHICSRC* p = Picture(g, draw)) DRAW(MakeCell(o, target, p), o->m_CharaEffect.m_dValue);
  return Advance(o, noAdvance);
}

template <int COLUMNS>
void SplitOf(const CELLFX& c, double v) {
  // Binds the direction so that the split fits the two-argument form ValueKind expects.
  DrawSplit(c, v, COLUMNS);
}

template <int COLUMNS>
int Wave(cCharaBase* o, DDSURFACEDATA* target, GRAPHICSRC* g, int noAdvance, int draw) {
  CHARAEFFECTSTATE& e = o->m_CharaEffect;
  if (const GRAPHICSRC* p = Picture(g, draw)) DrawWave(MakeCell(o, target, p), e.m_dValue, COLUMNS);
  if (noAdvance) return 0;
  // The phase moves one step per advanced frame and wraps from 359 to 0, independently of the
  // value that Step moves.
  if (++e.m_nWork1 >= 360) e.m_nWork1 = 0;
  return e.Step(o->World().m_Tables);
}

int Blink(cCharaBase* o, DDSURFACEDATA* target, GRAPHICSRC* g, int noAdvance, int draw) {
  CHARAEFFECTSTATE& e = o->m_CharaEffect;
  // Shown only while the flag is set. The flag is tested before BlinkCount, so a flip becomes
  // visible on the next call.
  if (draw && e.m_nWork2) DrawPlainCell(o, target, g);
  // Runs even when advancing is held; a flip zeroes the counter, so with an interval of at least 1
  // further held calls do not flip again.
  BlinkCount(e, BlinkInterval(e));
  if (noAdvance) return 0;
  ++e.m_nWork1;
  return e.Step(o->World().m_Tables);
}

void TurnA(const CELLFX& c, double v) {
  int angle;
  if (EffectInt(v, angle)) DrawTurnA(c, angle);
}

void TurnB(const CELLFX& c, double v) {
  int angle;
  if (EffectInt(v, angle)) DrawTurnB(c, angle);
}

void DepthTurn(const CELLFX& c, double v) {
  int position;
  if (EffectInt(v, position)) DrawDepthTurn(c, position);
}

int Translucent(cCharaBase* o, DDSURFACEDATA* target, GRAPHICSRC* g, int noAdvance, int draw) {
  CHARAEFFECTSTATE& e = o->m_CharaEffect;
  // The flag works the other way round from Blink: the picture is drawn while it is clear and left
  // out while it is set.
  if (const GRAPHICSRC* p = Picture(g, draw); p && !e.m_nWork2) DrawTranslucent(MakeCell(o, target, p));
  BlinkCount(e, BlinkInterval(e));
  if (noAdvance) return 0;
  ++e.m_nWork1;
  return e.Step(o->World().m_Tables);
}

}  // namespace

// Indexed by the kind number in the effect data, from 0 for Plain to 16 for DrawBlur, so entries
// must not be reordered. A new kind needs its entry at the end and a larger kCharaEffectKinds; a
// slot without an entry would be null, and RunCharaEffect checks only the range before calling.
const CHARAEFFECTFUNC fnCharaEffect[kCharaEffectKinds] = {
    Plain,
    ValueKind<DrawBurst>,
    ValueKind<SplitOf<0>>,
    ValueKind<SplitOf<1>>,
    Wave<0>,
    Wave<1>,
    Blink,
    ValueKind<TurnA>,
    ValueKind<TurnB>,
    ValueKind<DepthTurn>,
    ValueKind<DrawCircle>,
    ValueKind<DrawZoom>,
    ValueKind<DrawLens>,
    ValueKind<DrawColourChange>,
    Translucent,
    ValueKind<DrawMosaic>,
    ValueKind<DrawBlur>,
};
