/*
 * Places, animates and draws an effect picture. The constructor takes position and size from its
 * parameters, InitHit derives them from two rectangles, and both then build the frame sequence.
 * Draw steps that sequence, returns 1 once it meets the end mark and otherwise blits the current
 * cell, so a sequence must be set before anything shows. Draw works out the index again from
 * m_nEffect, which keeps the number as given even where the sequence fell back to entry 0.
 */
#include "play/objects/effect_obj.h"

#include "app/checked.h"
#include "app/random.h"
#include "app/saturate.h"
#include "gamedata/database.h"
#include "gfx/dd_blit.h"

namespace {
// Cells lie side by side; a cell number and a cell width from Effect.dat may each be any int, and an
// offset beyond the int range saturates, off the bitmap like any other cell off it.
int CellX(std::int32_t cell, int width) { return SaturateToInt(std::int64_t{cell} * width); }
}  // namespace

int cEffectObj::CheckedIndex(const cDatabase& db, int effect) {
  // Only the low 16 bits count, as a signed number.
  const int index = static_cast<std::int16_t>(effect & 0xFFFF);
  db.m_vEffect.At(index);  // reports a bad index and starts the close
  // 65537 gives 1, while 65535 gives -1 and falls back to 0.
  return index >= 0 && static_cast<std::size_t>(index) < db.m_vEffect.size() ? index : 0;
}

cEffectObj::cEffectObj(const cDatabase& db, const cPlayTables& tables, const EFFECTOBJPARAM& p)
    : m_nEffect(p.nEffect), m_dX(p.dX), m_dY(p.dY), m_nWidth(p.nWidth), m_nHeight(p.nHeight),
      m_nEffectArg(p.nEffectArg), m_bAnimateWhileHeld(p.bAnimateWhileHeld) {
  const int index = CheckedIndex(db, m_nEffect);
  // Width alone decides; a different height by itself does not stretch.
  m_bStretch = m_nWidth != db.m_vEffect.At(index).m_nCellW ? 1 : 0;
  SetSequence(tables, index);
}

void cEffectObj::InitHit(const cDatabase& db, const cPlayTables& tables, int effect, const RECTD& a, const RECTD& b,
                         double giant) {
  m_nEffect = effect;
  const int index = CheckedIndex(db, effect);
  m_nEffectArg = 1;
  m_bAnimateWhileHeld = 0;
  const cEffect& e = db.m_vEffect.At(index);
  // A giant value below 1 narrows the scatter but leaves the picture at its normal size.
  const double g = e.m_bScaleWithGiant ? giant : 1.0;
  if (e.m_bScaleWithGiant && giant > 1.0) {
    m_bStretch = 1;
    m_nWidth = SaturateToInt(giant * e.m_nCellW);
    m_nHeight = SaturateToInt(giant * e.m_nCellH);
  } else {
    m_bStretch = 0;
    m_nWidth = e.m_nCellW;
    m_nHeight = e.m_nCellH;
  }
  // Stays zero when the rectangles do not overlap, which centres the effect on (0, 0) before the
  // scatter.
  RECTD meet{};
  if (a.Overlaps(b)) {
    meet.left = a.left > b.left ? a.left : b.left;
    meet.right = a.right < b.right ? a.right : b.right;
    meet.top = a.top > b.top ? a.top : b.top;
    meet.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  }
  // Edges are inclusive: left 10 and right 19 span 10 pixels with centre 15, and width 32 puts
  // m_dX at -1.
  m_dX = meet.left + SaturateToInt(meet.right - meet.left + 1) / 2 - m_nWidth / 2;
  m_dY = meet.top + SaturateToInt(meet.bottom - meet.top + 1) / 2 - m_nHeight / 2;
  const int spread = SaturateToInt(4 * g);
  m_dX += RandRange(-spread, spread);
  m_dY += RandRange(-spread, spread);
  SetSequence(tables, index);
}

void cEffectObj::SetSequence(const cPlayTables& tables, int index) {
  m_AnimeSeq.Build({tables.vEffectStep.At(index)});
  m_AnimeSeq.Set(0, 1);
}

int cEffectObj::Draw(const cDatabase& db, DDSURFACEDATA* target, int held, const STAGEVIEW& view) {
  // An effect without frames is its end mark alone.
  if (m_AnimeSeq.Empty() || m_AnimeSeq.GetValue() == kStepEnd) return 1;
  std::int32_t cell;
  if (m_bAnimateWhileHeld || !held) {
    cell = m_AnimeSeq.Update();
    if (cell == kStepEnd) return 1;
  } else {
    cell = m_AnimeSeq.GetValue();
  }
  // A negative cell here draws nothing, yet the effect goes on.
  if (cell < 0 || !view.lpEffectSurfaces) return 0;
  const int index = static_cast<std::int16_t>(m_nEffect & 0xFFFF);
  const cEffect& e = db.m_vEffect.At(index);
  auto& surfaces = *view.lpEffectSurfaces;
  // Effects from 1 on have two surfaces: effect 3 uses 4 and 5. Index 0 gives -2, which becomes a
  // huge unsigned number and fails the size tests below.
  const auto plain = static_cast<std::size_t>(2 * index - 2);
  const int x = SaturateToInt(m_dX - view.dScrollX);
  const int y = SaturateToInt(m_dY - view.dScrollY);
  if (!m_bStretch) {
    if (plain < surfaces.size())
      DDBlt(target, x, y, m_nWidth, m_nHeight, &surfaces[plain], CellX(cell, m_nWidth), 0, 1);
  } else {
    const std::size_t src = view.bVideoStretch ? plain : plain + 1;
    if (src < surfaces.size())
      DDBltStretch(target, x, y, m_nWidth, m_nHeight, &surfaces[src], CellX(cell, e.m_nCellW), 0, e.m_nCellW,
                   e.m_nCellH, 1);
  }
  return 0;
}
