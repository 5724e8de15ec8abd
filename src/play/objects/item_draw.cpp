// An item's picture, with the icon over it.
#include "gfx/dd_blit.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/graphic_src.h"
#include "play/objects/item.h"
#include "play/world/stage_world.h"

namespace {
// The mark sheet holds the icons too, in 32-pixel cells, 15 to a column.
constexpr int kIconsPerColumn = 15;
}  // namespace

void cItem::Draw(DDSURFACEDATA* target, int noAdvance) {
  const cItemDef& d = m_ItemDef;
  if (d.m_bHidden) return;
  // Update steps the animation and GetValue only reads it, so a redraw with noAdvance set keeps
  // the same cell. A hidden item has already returned and does not step here.
  const int frame = noAdvance ? m_AnimeSeq.GetValue() : m_AnimeSeq.Update();
  const int scale = GiantScale();
  const int left = m_rcScreen.left, top = m_rcScreen.top;
  GRAPHICSRC src;
  if (src.Resolve(World(), GRAPHIC_ITEM, d.m_cGraphicKind, d.m_nGraphic, d.m_nGraphicSub, this, frame)) {
    // A picture with its own cell size is copied unstretched when the scale equals its factor:
    // factor 2 at scale 2 is a plain copy, at scale 1 it is shrunk.
    const bool stretched = src.bOwnCell ? scale != src.cCellFactor : scale > 1;
    if (stretched) {
      DDSURFACEDATA* sheet = src.lpUseSD ? src.lpUseSD : src.lpSD;
      DDBltStretch(target, left, top, m_nCellW, m_nCellH, sheet, src.nSrcX, src.nSrcY, m_nBaseCellW * src.cCellFactor,
                   m_nBaseCellH * src.cCellFactor, 1);
    } else {
      DDBlt(target, left, top, m_nCellW, m_nCellH, src.lpSD, src.nSrcX, src.nSrcY, 1);
    }
  }
  if (d.m_cOverlay != 1) return;
  const int icon = d.m_nOverlayCell;
  // Icons run down the columns: icon 17 is column 1, row 2, so its cell starts at (32, 64).
  const int ix = icon / kIconsPerColumn * 32, iy = icon % kIconsPerColumn * 32;
  if (scale > 1)
    DDBltStretch(target, left, top, m_nCellW, m_nCellH, World().m_Pictures.lpMark, ix, iy, m_nBaseCellW, m_nBaseCellH,
                 1);
  else DDBlt(target, left, top, 32, 32, &SurfaceTable[SF_MARK], ix, iy, 1);
}
