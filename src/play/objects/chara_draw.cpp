// Drawing a character or the player: the picture through its character effect, the mark, the
// dying picture, and the HP and SP gauges over it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/draw_consts.h"
#include "app/saturate.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "play/objects/chara_base.h"
#include "play/objects/chara_effect.h"
#include "play/objects/graphic_src.h"
#include "play/world/stage_world.h"
#include "play/world/rules.h"

namespace {

constexpr int kGaugeFrames = 120;
// Gauge lengths beyond this are far off the screen; keeping them here keeps the positions in range.
constexpr std::int64_t kGaugeLengthLimit = 1 << 20;

int ClampLength(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -kGaugeLengthLimit, kGaugeLengthLimit));
}

// The kind of the running character effect; effect 0 is drawing without effect.
int EffectKind(const cDatabase& db, const CHARAEFFECTSTATE& e) {
  if (e.m_nEffect == 0) return 0;
  return db.m_vCharaEffect.At(e.m_nEffect).m_nKind;
}

void StartGauge(GAUGESTATE& g, int change, std::int64_t value, std::int64_t max) {
  // A maximum of 0 has no gauge to show a change on.
  if (change == 0 || max == 0) return;
  g.nFrames = kGaugeFrames;
  g.nBar = ClampLength(value * kGaugeWidth / max);
  g.dChange = static_cast<double>(change) * kGaugeWidth / static_cast<double>(max);
  g.dStep = g.dChange / 60.0;
}

}  // namespace

int cCharaBase::GetDrawPicture(GRAPHICSRC& out) {
  const cCharaDef& def = m_CharaDef;
  // The set's offsets come from AnimeSet.dat and may be any int: they add up in 64 bits, and a sum
  // beyond the int range saturates (a cell off every sheet).
  std::int64_t sub = def.m_nGraphicSub;
  if (def.m_cFly != 0 || def.m_bBlockChara != 0 || def.m_cInvincible != 0) {
    const cAnimeSet& set = World().Records().recDatabase.m_vAnimeSet.At(def.m_nAnimeSet);
    if (def.m_cFly != 0) sub += set.m_nFlyingOffset;
    if (def.m_bBlockChara != 0) sub += set.m_nBlockCharaOffset;
    if (def.m_cInvincible != 0) sub += set.m_nInvincibleOffset;
  }
  out.bBlend = 0;
  // The colour records of the cycle are numbered from 1; a number without a record draws untinted.
  const int tint = def.m_cInvincibleDraw;
  if (def.m_cInvincible != 0 && lpDTCon && InvincTint(World()) && tint >= 1 && tint <= 9) {
    out.bBlend = 1;
    out.Blend = SystemColors[tint - 1];
  }
  return SaturateToInt(sub);
}

bool cCharaBase::IsEnlarged(const GRAPHICSRC& src) const {
  const int g = GiantScale();
  if (!src.bOwnCell) return g > 1;
  return (g < 1 ? 1 : g) != src.cCellFactor;
}

int cCharaBase::RunCharaEffect(DDSURFACEDATA* target, GRAPHICSRC* src, int noAdvance, int draw) {
  const int kind = EffectKind(World().Records().recDatabase, m_CharaEffect);
  // A kind without a handler draws nothing and ends at once.
  const int ended = kind >= 0 && kind < kCharaEffectKinds ? fnCharaEffect[kind](this, target, src, noAdvance, draw) : 1;
  if (ended) m_CharaEffect.m_nEffect = 0;
  return ended;
}

int cCharaBase::UpdateCharaEffect(int noAdvance) { return RunCharaEffect(nullptr, nullptr, noAdvance, 0); }

void cCharaBase::Draw(DDSURFACEDATA* target, int noAdvance) {
  const int frame = AdvanceAnime(noAdvance);
  if (m_CharaDef.m_bTransparent) {
    UpdateCharaEffect(noAdvance);
    return;
  }
  UpdateScreenRect();
  // A pinned rectangle stays for what is drawn after the object this frame (its gauges).
  if (m_bFixScreenX) {
    m_rcScreen.left = m_nFixScreenX;
    m_rcScreen.right = m_nFixScreenX + m_nCellW - 1;
  }
  if (m_bFixScreenY) {
    m_rcScreen.top = m_nFixScreenY;
    m_rcScreen.bottom = m_nFixScreenY + m_nCellH - 1;
  }
  GRAPHICSRC src;
  const int sub = GetDrawPicture(src);
  const bool drawable = src.Resolve(World(), GRAPHIC_OBJECT, m_CharaDef.m_cGraphicKind, m_nGraphic, sub, this, frame);
  RunCharaEffect(target, drawable ? &src : nullptr, noAdvance, 1);
  if (m_CharaDef.m_bMark != 1) return;
  const int mx = m_CharaDef.m_nMark / 15 * 32, my = m_CharaDef.m_nMark % 15 * 32;
  if (GiantScale() <= 1) DDBlt(target, m_rcScreen.left, m_rcScreen.top, 32, 32, &SurfaceTable[SF_MARK], mx, my, 1);
  else
    DDBltStretch(target, m_rcScreen.left, m_rcScreen.top, m_nCellW, m_nCellH, World().m_Pictures.lpMark, mx, my,
                 m_nBaseCellW, m_nBaseCellH, 1);
}

int cCharaBase::DrawDying(DDSURFACEDATA* target, int noAdvance) {
  GRAPHICSRC src;
  const int sub = GetDrawPicture(src);
  const bool drawable = src.Resolve(World(), GRAPHIC_OBJECT, m_CharaDef.m_cGraphicKind, m_nGraphic, sub, this, 0);
  GRAPHICSRC* picture = drawable ? &src : nullptr;
  if (m_nOperation != 0) {
    if (m_CharaEffect.m_nEffect == 0) return 1;
    return RunCharaEffect(target, picture, noAdvance, 1);
  }
  if (m_CharaEffect.m_nEffect != 0) {
    RunCharaEffect(target, picture, noAdvance, 1);
    return 0;
  }
  if (noAdvance) return 0;
  // Without a death effect the player's picture is gone after a second of frames.
  if (m_nDyingTime < INT32_MAX) ++m_nDyingTime;
  return m_nDyingTime > World().m_Settings.nTargetFps ? 1 : 0;
}

void cCharaBase::StartHpGauge(int change) { StartGauge(m_HpGauge, change, m_nHp, m_CharaDef.m_nMaxHp); }

void cCharaBase::StartSpGauge(int change) { StartGauge(m_SpGauge, change, m_nSp, m_CharaDef.m_nMaxSp); }

void cCharaBase::DrawHpGauge(DDSURFACEDATA* target) { DrawGauge(target, m_HpGauge, 0); }

void cCharaBase::DrawSpGauge(DDSURFACEDATA* target) { DrawGauge(target, m_SpGauge, 1); }

void cCharaBase::DrawGauge(DDSURFACEDATA* target, GAUGESTATE& g, int which) {
  if (g.nFrames <= 0 || m_bDead) return;
  DDSURFACEDATA* sheet = &SurfaceTable[SF_ACCESSORY];
  const int x = m_rcScreen.left + (m_nCellW >> 1) - 25;
  const int y = m_rcScreen.top - (which ? 7 : 3);
  const int column = which ? 64 : 0;
  const bool rows2 = sheet->nHeight > 208;
  const int y0 = rows2 ? 208 : 128, s = rows2 ? 2 : 16;
  DDBlt(target, x, y, kGaugeWidth, 2, sheet, column, y0, 1);
  const int value = which ? m_nSp : m_nHp;
  const int max = which ? m_CharaDef.m_nMaxSp : m_CharaDef.m_nMaxHp;
  const int barRow = CheckStatusThreshold(World().Records().recSystem, which ? 3 : 2, value, max) ? y0 + 2 * s : y0 + s;
  if (g.nBar > 0) DDBlt(target, x, y, g.nBar, 2, sheet, column, barRow, 1);
  const double change = std::fabs(g.dChange);
  const int m = std::isfinite(change) ? ClampLength(static_cast<std::int64_t>(std::min(change, 1e9))) : 0;
  if (m > 0) {
    if (g.dChange >= 0) DDBlt(target, ClampLength(std::int64_t{x} + g.nBar - m), y, m, 2, sheet, column, y0 + 4 * s, 1);
    else DDBlt(target, ClampLength(std::int64_t{x} + g.nBar), y, m, 2, sheet, column, y0 + 3 * s, 1);
  }
  --g.nFrames;
  if (g.nFrames < 60) g.dChange = 0;
  else g.dChange -= g.dStep;
}
