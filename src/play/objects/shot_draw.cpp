// A shot's picture from the shot sheet, a sword's from its type's pictures.
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/graphic_src.h"
#include "play/objects/shot.h"
#include "play/world/stage_world.h"

namespace {
// Shot cells are 16 pixels, two frames side by side, 30 graphics down a column pair.
constexpr int kShotCell = 16;
constexpr int kShotsPerColumn = 30;
// The DirectDraw back end keeps the system-memory twins of the pictures this many entries on.
constexpr int kSecondSet = SF_SHOT_SYS - SF_SHOT;

bool HoldsPicture(int n) { return n >= 0 && n < kSurfaceTableCount && DDSurfaceBuf(&SurfaceTable[n]) != nullptr; }

// The sheet to draw picture n from: the Direct3D back end has one set; the DirectDraw one falls back
// to the twin when n has no picture, and with stretch set takes the twin when there is one.
int SelectShotImageSet(int n, int stretch) {
  if (lpDTCon) return n;
  if (!stretch) return HoldsPicture(n) ? n : n + kSecondSet;
  return HoldsPicture(n + kSecondSet) ? n + kSecondSet : n;
}
}  // namespace

void cShot::Draw(DDSURFACEDATA* target, int noAdvance) {
  const cEdShot& s = m_EdShot;
  if (s.m_bInvisible) return;
  const int scale = s.m_cSize;
  // Stretched drawing reads system memory unless the back end stretches from video memory.
  const int stretchSet = scale > 1 && !IsVideoStretch() ? 1 : 0;
  const int left = m_rcScreen.left, top = m_rcScreen.top;
  if (m_bShot) {
    const int frame = noAdvance ? m_AnimeSeq.GetValue() : m_AnimeSeq.Update();
    DDSURFACEDATA* sheet = &SurfaceTable[SelectShotImageSet(m_nDir != 0 ? SF_SHOT_MIRROR : SF_SHOT, stretchSet)];
    const int g = s.m_nGraphic;
    const int sx = (frame + g / kShotsPerColumn * 2) * kShotCell, sy = g % kShotsPerColumn * kShotCell;
    if (scale > 1) DDBltStretch(target, left, top, m_nCellW, m_nCellH, sheet, sx, sy, m_nBaseCellW, m_nBaseCellH, 1);
    else DDBlt(target, left, top, m_nCellW, m_nCellH, sheet, sx, sy, 1);
    return;
  }
  const auto& types = World().Records().recDatabase.m_vSwordType;
  const int type = s.m_cPathOrSword;
  if (type < 0 || static_cast<std::size_t>(type) >= types.size()) return;
  const auto& frames = types[static_cast<std::size_t>(type)].m_vFrame;
  if (m_nSwordFrame < 0 || static_cast<std::size_t>(m_nSwordFrame) >= frames.size()) return;
  const auto& f = frames[static_cast<std::size_t>(m_nSwordFrame)];
  const std::size_t picture = static_cast<std::size_t>(type) * 4 + (m_nDir != 0 ? 1 : 0) + (stretchSet ? 2 : 0);
  CheckedVector<DDSURFACEDATA>& swords = World().m_Pictures.vSword;
  if (picture >= swords.size()) return;
  DDSURFACEDATA* sheet = &swords[picture];
  if (scale > 1)
    DDBltStretch(target, left, top, m_nCellW, m_nCellH, sheet, f.m_nSrcX, f.m_nSrcY, f.m_nWidth, f.m_nHeight, 1);
  else DDBlt(target, left, top, m_nCellW, m_nCellH, sheet, f.m_nSrcX, f.m_nSrcY, 1);
}
