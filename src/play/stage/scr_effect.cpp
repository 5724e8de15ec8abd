// The screen effects: the finished stage picture copied to a work surface and drawn back
// transformed, one handler per effect kind.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/draw_consts.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_effect_pixel.h"
#include "gfx/dd_effect_rotate.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"
#include "gfx/pixel_formats.h"
#include "gfx/surface_table.h"
#include "play/objects/graphic_src.h"
#include "play/objects/player.h"
#include "play/stage/stage_scene.h"
#include "play/world/stage_world.h"

namespace {

constexpr DWORD kClearColour = 16;

struct SCRFX {
  cStageScene& scene;
  SCREFFECTSTATE& e;
  int frozen;
  int P(int i) const { return e.m_lpEffect ? e.m_lpEffect->m_nParam[static_cast<std::size_t>(i)] : 0; }
  // The running time; a damaged record's time of 0 or less runs as the shortest one.
  int Time() const { return std::max(1, P(0)); }
  // The value moving from P1 to P2.
  int StepValue() const { return frozen ? 0 : e.Step(scene.m_World.m_Tables, P(1), P(2), e.m_dStep); }
  int StepTime() const { return frozen ? 0 : e.Step(scene.m_World.m_Tables, 0, Time(), e.m_dStep); }
};

DDSURFACEDATA* Back() { return &BackBuffer; }
DDSURFACEDATA* Surface(int index) { return &SurfaceTable[index]; }

// The centre of the first player's screen cell; the screen's centre without a player.
void PlayerCentre(cStageWorld& w, int& cx, int& cy) {
  cx = kScreenW / 2;
  cy = kScreenH / 2;
  const cPlayer* player = w.FirstPlayer();
  if (!player) return;
  cx = player->ScreenCentreX();
  cy = player->ScreenCentreY();
}

// The frame every transforming kind shares: the stage picture into the work surface, the screen
// cleared (unless the kind clears its own part), the transformed copy drawn opaque.
class cScreenCopy {
 public:
  cScreenCopy(DDSURFACEDATA* work, bool clear) : m_lpWork(work) {
    DDBlt(work, 0, 0, kScreenW, kScreenH, Back(), 0, 0, 0);
    if (clear) DDFillRect(Back(), 0, 0, kScreenW, kScreenH, kClearColour);
    DDSetAlphaOp(px::TOP_DISABLE);
  }
  ~cScreenCopy() { DDResetAlphaOp(); }
  cScreenCopy(const cScreenCopy&) = delete;
  cScreenCopy& operator=(const cScreenCopy&) = delete;
  DDSURFACEDATA* Work() const { return m_lpWork; }

 private:
  DDSURFACEDATA* m_lpWork;
};

DDSURFACEDATA* Work68() { return Surface(SF_WORKSCREEN3); }
DDSURFACEDATA* Work69() { return Surface(SF_WORKSCREEN3_SYS); }

int None(SCRFX&) {
  if (lpDTCon && lpDTCon->bVirtualBackBuffer) DDSetVirtualBackBuffer(0);
  return 0;
}

int Move(SCRFX& f) {
  {
    cScreenCopy copy(Work68(), true);
    DDBlt(Back(), f.e.m_nWork1, f.e.m_nWork2, kScreenW, kScreenH, copy.Work(), 0, 0, 0);
  }
  if (f.frozen) return 0;
  const double v = f.e.m_dValue, time = f.Time();
  // Written as they are, x divides before it multiplies and y after: at whole values the two
  // truncate differently.
  int x, y;
  if (EffectInt(static_cast<double>(f.P(3) - static_cast<std::int64_t>(f.P(1))) / time * v + f.P(1), x) &&
      EffectInt(v * static_cast<double>(f.P(4) - static_cast<std::int64_t>(f.P(2))) / time + f.P(2), y)) {
    f.e.m_nWork1 = x;
    f.e.m_nWork2 = y;
  }
  return f.StepTime();
}

// The shake's offset bounces between -P1 and +P1.
void MoveShake(SCRFX& f) {
  const double amplitude = std::fabs(static_cast<double>(f.P(1)));
  const double speed = 4.0 * f.P(1) * f.P(2) / (static_cast<double>(f.Time()) * 6.0);
  double& o = f.e.m_dWork;
  if (!std::isfinite(speed)) return;
  if (f.e.m_nWork1 == 0) {
    o += speed;
    if (o >= amplitude) o = amplitude, f.e.m_nWork1 = 1;
  } else {
    o -= speed;
    if (o <= -amplitude) o = -amplitude, f.e.m_nWork1 = 0;
  }
}

int ShakeH(SCRFX& f) {
  int o, left, right;
  const double d = f.e.m_dWork;
  if (EffectInt(d, o) && EffectInt(d + 1, left) && EffectInt(1 - d, right)) {
    cScreenCopy copy(Work68(), false);
    if (d > 0) DDFillRect(Back(), 0, 0, left, kScreenH, kClearColour);
    if (d < 0) DDFillRect(Back(), static_cast<int>(d + kScreenW), 0, right, kScreenH, kClearColour);
    DDBlt(Back(), o, 0, kScreenW, kScreenH, copy.Work(), 0, 0, 0);
  }
  if (f.frozen) return 0;
  MoveShake(f);
  return f.StepTime();
}

int ShakeV(SCRFX& f) {
  int o;
  if (EffectInt(f.e.m_dWork, o)) {
    cScreenCopy copy(Work68(), true);
    DDBlt(Back(), 0, o, kScreenW, kScreenH, copy.Work(), 0, 0, 0);
  }
  if (f.frozen) return 0;
  MoveShake(f);
  return f.StepTime();
}

template <int COLUMNS>
int Split(SCRFX& f) {
  const int strips = std::max(1, f.P(3));
  const int side = COLUMNS ? kScreenW : kScreenH;
  int offset;
  if (EffectInt(f.e.m_dValue, offset)) {
    cScreenCopy copy(Work68(), true);
    DDEffectSplit(Back(), 0, 0, kScreenW, kScreenH, (side + strips - 1) / strips, offset, copy.Work(), 0, 0, 0,
                  COLUMNS);
  }
  return f.StepValue();
}

template <int COLUMNS>
int Wave(SCRFX& f) {
  {
    cScreenCopy copy(Work68(), true);
    DDEffectWave(Back(), 0, 0, kScreenW, kScreenH, f.P(3), f.e.m_dValue, f.e.m_nWork1, f.P(4), copy.Work(), 0, 0, 0,
                 COLUMNS);
  }
  if (f.frozen) return 0;
  if (++f.e.m_nWork1 >= 360) f.e.m_nWork1 = 0;
  return f.StepValue();
}

// Hidden phase first: the background layers drawn over the finished picture hide the stage.
int Blink(SCRFX& f) {
  if (f.e.m_nWork2 == 0) {
    f.scene.DrawBackgrounds(Back(), 0);
    f.scene.DrawBackgrounds(Back(), 1);
  }
  // The phase flips even in a frozen frame.
  if (f.e.m_nWork1 >= f.P(1)) {
    f.e.m_nWork1 = 0;
    f.e.m_nWork2 = !f.e.m_nWork2;
  }
  if (f.frozen) return 0;
  ++f.e.m_nWork1;
  return f.StepTime();
}

int Rotate(SCRFX& f) {
  int angle;
  if (EffectInt(f.e.m_dValue, angle)) {
    cScreenCopy copy(Work69(), true);
    DDEffectRotate(Back(), kScreenW / 2, kScreenH / 2, kScreenW, kScreenH, kScreenW / 2, kScreenH / 2, angle,
                   copy.Work(), 0, 0, 0);
  }
  return f.StepValue();
}

int Circle(SCRFX& f) {
  int cx, cy, radius;
  PlayerCentre(f.scene.m_World, cx, cy);
  if (EffectInt(f.e.m_dValue, radius)) {
    cScreenCopy copy(Work68(), true);
    DDEffectCircle(Back(), cx, cy, cx >= kScreenW / 2 ? cx : kScreenW - cx, cy >= kScreenH / 2 ? cy : kScreenH - cy,
                   radius, f.P(3), copy.Work(), cx, cy, 0);
  }
  return f.StepValue();
}

void DrawZoom(cStageWorld& world, double z) {
  int cx, cy;
  PlayerCentre(world, cx, cy);
  const bool shrink = z < 1;
  cScreenCopy copy(Surface(IsVideoStretch() ? SF_WORKSCREEN3 : SF_WORKSCREEN3_SYS), shrink);
  int w, h;
  if (shrink) {
    if (!EffectInt(kScreenW * z, w) || !EffectInt(kScreenH * z, h)) return;
    DDBltStretch(Back(), (kScreenW - w) / 2, (kScreenH - h) / 2, w, h, copy.Work(), 0, 0, kScreenW, kScreenH, 0);
    return;
  }
  // The window's size and top-left truncate; it stays inside the screen.
  const double ww = kScreenW / z, wh = kScreenH / z;
  w = static_cast<int>(ww);
  h = static_cast<int>(wh);
  const int x = std::clamp(static_cast<int>(cx - ww / 2), 0, kScreenW - w);
  const int y = std::clamp(static_cast<int>(cy - wh / 2), 0, kScreenH - h);
  DDBltStretch(Back(), 0, 0, kScreenW, kScreenH, copy.Work(), x, y, w, h, 0);
}

int Zoom(SCRFX& f) {
  const double z = f.e.m_dValue * 0.0015625;
  if (std::isfinite(z)) DrawZoom(f.scene.m_World, z);
  return f.StepValue();
}

int Lens(SCRFX& f) {
  int cx, cy, radius, distance;
  PlayerCentre(f.scene.m_World, cx, cy);
  const std::int64_t ex = std::int64_t{cx} + f.P(3), ey = std::int64_t{cy} + f.P(4);
  const std::int64_t fx = ex >= kScreenW / 2 ? ex : kScreenW - ex, gy = ey >= kScreenH / 2 ? ey : kScreenH - ey;
  const double h = kSqrt2 * static_cast<double>(std::max(fx, gy));
  int side;
  if (EffectInt(h, radius) && EffectInt(f.e.m_dValue, distance) && EffectInt(nDDBpp == 16 ? 4 * h : 2 * h, side) &&
      EffectInt(static_cast<double>(ex), cx) && EffectInt(static_cast<double>(ey), cy)) {
    DDFillRect(Work69(), 0, 0, side, side, 0);
    cScreenCopy copy(Work69(), true);
    DDEffectLens(Back(), cx, cy, radius, distance, copy.Work(), cx, cy, 0, 0, nullptr);
  }
  return f.StepValue();
}

int Mosaic(SCRFX& f) {
  int size;
  if (EffectInt(f.e.m_dValue, size)) {
    cScreenCopy copy(Work69(), true);
    DDEffectMosaic(Back(), 0, 0, kScreenW, kScreenH, size, copy.Work(), 0, 0, 0, nullptr);
  }
  return f.StepValue();
}

using SCREFFECTFUNC = int (*)(SCRFX&);
constexpr SCREFFECTFUNC fnScrEffect[kScrEffectKinds] = {
    None, Move, ShakeH, ShakeV, Split<0>, Split<1>, Wave<0>, Wave<1>, Blink, Rotate, Circle, Zoom, Lens, Mosaic,
};

}  // namespace

void cStageScene::RunScrEffect(int frozen) {
  SCREFFECTSTATE& e = m_World.m_ScrEffect;
  if (e.m_nEffect == 0) return;
  // The record loader repairs unknown kinds already; a kind that still has no handler runs nothing.
  const int kind = e.m_lpEffect ? e.m_lpEffect->m_nKind : -1;
  if (kind < 0 || kind >= kScrEffectKinds) return;
  SCRFX f{*this, e, frozen};
  if (!fnScrEffect[kind](f) || frozen) return;
  e.m_nEffect = 0;
  DDSetVirtualBackBuffer(0);
}
