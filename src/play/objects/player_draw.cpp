// What the player draws beyond a character: its displayed boxes and the sight mask; and the icon of
// the item a character carries.
#include <cstdint>

#include "app/saturate.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/chara.h"
#include "play/objects/graphic_src.h"
#include "play/objects/player.h"
#include "play/world/stage_world.h"

namespace {
constexpr int kSightMask = 66;
}  // namespace

void cPlayer::Draw(DDSURFACEDATA* target, int noAdvance) {
  cCharaBase::Draw(target, noAdvance);
  const bool paletteCycle = !lpDTCon && nDDBpp == 8 && World().Records().recSystem.m_bPaletteCycle;
  // The body box lies at the body's corner; the other boxes where their rectangles are now, offset
  // inside the body.
  const HITRECT* const rect[] = {nullptr, &m_hrContact, &m_hrPickup, &m_hrShot};
  for (HITFRAME& f : m_vHitFrame) {
    if (f.nMode == 0) continue;
    const HITRECT* r = f.nKind >= 1 && f.nKind <= 3 ? rect[f.nKind] : nullptr;
    // The offsets follow from the stage file's box sizes, which may be any int.
    const int x = SaturateToInt(std::int64_t{m_rcScreen.left} + m_nBoxOffsetX + (r ? r->nX : 0));
    const int y = SaturateToInt(std::int64_t{m_rcScreen.top} + m_nBoxOffsetY + (r ? r->nY : 0));
    const DWORD colour = static_cast<DWORD>(paletteCycle ? f.nColour : f.nColour + (f.nCycle >> 3));
    if (f.nMode == 1) DDDrawFrame(target, x, y, f.w, f.h, 1, colour);
    else DDFillRect(target, x, y, f.w, f.h, colour);
    if (++f.nCycle >= 32) f.nCycle = 0;
  }
}

void cPlayer::DrawSightMask(DDSURFACEDATA* target) {
  if (!target || m_CharaDef.m_cSightShape == 0) return;
  DDSURFACEDATA* mask = &SurfaceTable[kSightMask];
  const int w = mask->nWidth, h = mask->nHeight;
  // No mask was made (or it was lost and not made again): nothing hides the stage.
  if (w < 640 || h < 480 || !DDSurfaceBuf(mask)) return;
  int x = w / 2 - m_nCellW / 2 - m_rcScreen.left;
  const int y = h / 2 - m_nCellH / 2 - m_rcScreen.top;
  if (m_CharaDef.m_cSightShape == 2 || m_CharaDef.m_cSightShape == 4) {
    const int dir = GetDirSign();
    x += (m_nCellW >> 1) * dir - m_nSightPx * dir;
  }
  const int sx = x < 0 ? 0 : x > w - 640 ? w - 640 : x;
  const int sy = y < 0 ? 0 : y > h - 480 ? h - 480 : y;
  DDBlt(target, 0, 0, 640, 480, mask, sx, sy, 1);
}

void cChara::DrawItemIcon(DDSURFACEDATA* target) {
  if (m_Item.m_nGraphic == 0 || !m_bOnScreen || m_CharaDef.m_bTransparent || m_Item.m_ItemDef.m_bHidden) return;
  // The count runs 1..95, 0: the icon shows on the last 32 of every 96 frames.
  if (++m_nIconTimer >= 96) m_nIconTimer = 0;
  if (m_nIconTimer < 64) return;
  const int x = m_rcScreen.left + (m_nCellW >> 1) - (m_Item.m_nCellW >> 2);
  const int y = m_rcScreen.top - (m_Item.m_nCellH >> 1);
  DrawGraphicIcon(World(), target, x, y, m_Item.m_ItemDef.m_cGraphicKind, m_Item.m_nGraphic,
                  m_Item.m_ItemDef.m_nGraphicSub);
}
