#include "play/objects/graphic_src.h"

#include "app/app_state.h"
#include "app/saturate.h"
#include "app/system_ini.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/object.h"
#include "play/world/map_block.h"
#include "play/world/stage_world.h"
#include "play/world/rules.h"

namespace {

constexpr int kBlockSheet = 2, kBlockSys = 3;
constexpr int kCharaSheet = 4, kCharaSys = 22;
constexpr int kItemSheet = 40, kItemSys = 41;
constexpr int kItemMini = 42;
constexpr int kCentredShot = 64;
// Eight character sheets of 15 rows each.
constexpr int kCharaNumbers = 8 * 15;

DDSURFACEDATA* Table(int i) { return &SurfaceTable[i]; }

// An own-picture surface through the checked list; an index outside it reports and quits, and
// nothing is drawn meanwhile.
DDSURFACEDATA* CharaPic(CheckedVector<DDSURFACEDATA>& pictures, std::int64_t index) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= pictures.size()) {
    ReportBadIndex('V', SaturateToInt(index), static_cast<int>(pictures.size()),
                   static_cast<int>(sizeof(DDSURFACEDATA)));
    return nullptr;
  }
  return &pictures[static_cast<std::size_t>(index)];
}

const cBmpCharaExc* CharaPicRecord(const cDatabase& db, int number) {
  const auto& list = db.m_vBmpCharaExc;
  if (number < 0 || static_cast<std::size_t>(number) >= list.size()) {
    ReportBadIndex('V', number, static_cast<int>(list.size()), static_cast<int>(sizeof(cBmpCharaExc)));
    return nullptr;
  }
  return &list[static_cast<std::size_t>(number)];
}

// The pixel offset of `cells` cells of `side` pixels. A cell number from a data file can be any int:
// an offset beyond the int range saturates, and lies off every sheet like any other cell off it.
int Cells(std::int64_t cells, int side) { return SaturateToInt(cells * side); }

// Whether own picture `number` has its record and its four surfaces. A block's or an item's number
// comes from its file as stored and is only ever drawn: one without a picture draws nothing. An
// object's can change in play, and goes through the checked lists.
bool HasOwnPicture(const cStageWorld& w, int number) {
  const std::int64_t first = 4 * (std::int64_t{number} - 1);
  return number >= 1 && static_cast<std::size_t>(number) < w.Records().recDatabase.m_vBmpCharaExc.size() &&
         static_cast<std::uint64_t>(first) + 3 < w.m_Pictures.vChara.size();
}

// Cells along rows of n cells of side s; a row of no whole cell still counts one.
void CellInRows(int index, int n, int side, int& x, int& y) {
  if (n < 1) n = 1;
  x = Cells(index % n, side);
  y = Cells(index / n, side);
}

}  // namespace

bool IsVideoStretch() { return lpDTCon == nullptr && SystemIni.nDDVideoStretch != 0; }

void SelectDrawSurfaces(STAGEPICTURES& pictures) {
  const bool stretch = IsVideoStretch();
  pictures.lpMark = Table(stretch ? 43 : 44);
  pictures.lpCellWork = Table(stretch ? 68 : 69);
  pictures.lpEffectWork = Table(lpDTCon ? 71 : 69);
}

bool GRAPHICSRC::Resolve(cStageWorld& w, int type, int kind, int a, int b, const cObject* object, int c) {
  const cGameRecords& records = w.Records();
  CheckedVector<DDSURFACEDATA>& own = w.m_Pictures.vChara;
  bOwnCell = 0;
  cCellFactor = 1;
  lpSD = lpSysSD = lpBackSD = lpBackSysSD = lpUseSD = lpUseBackSD = nullptr;
  nSrcX = nSrcY = 0;
  const int d = type == GRAPHIC_OBJECT && object && object->m_nDir != 0 ? 1 : 0;
  switch (kind) {
    case 0:
      lpSD = lpBackSD = Table(kBlockSheet);
      lpSysSD = lpBackSysSD = Table(kBlockSys);
      nSrcX = Cells(a / 15, 32);
      nSrcY = Cells(a % 15, 32);
      break;
    case 1: {
      // Numbers past the eighth sheet would reach the shot sheets.
      if (a < 0 || a >= kCharaNumbers) return false;
      const int k = a / 15;
      nSrcY = a % 15 * 32;
      if (type == GRAPHIC_OBJECT) {
        lpSD = Table(kCharaSheet + 2 * k + d);
        lpSysSD = Table(kCharaSys + 2 * k + d);
        lpBackSD = Table(kCharaSheet + 2 * k + (1 - d));
        lpBackSysSD = Table(kCharaSys + 2 * k + (1 - d));
        nSrcX = Cells(std::int64_t{b} + c, 32);
      } else {
        const int mirrored = b >= 20 ? 1 : 0;
        lpSD = lpBackSD = Table(kCharaSheet + 2 * k + mirrored);
        lpSysSD = lpBackSysSD = Table(kCharaSys + 2 * k + mirrored);
        nSrcX = Cells(mirrored ? std::int64_t{b} - 20 : b, 32);
      }
      // A cell off the sheet, on either side, is cell (0, 0) of the first sheet.
      if (nSrcY < 0 || nSrcX < 0 || nSrcY >= lpSD->nHeight || nSrcX >= lpSD->nWidth) {
        lpSD = lpBackSD = Table(kCharaSheet);
        lpSysSD = lpBackSysSD = Table(kCharaSys);
        nSrcX = nSrcY = 0;
      }
      break;
    }
    case 2:
      lpSD = lpBackSD = Table(kItemSheet);
      lpSysSD = lpBackSysSD = Table(kItemSys);
      nSrcX = SaturateToInt(std::int64_t{a / 15} * 64 + (type == GRAPHIC_ITEM ? std::int64_t{c} * 32 : 0));
      nSrcY = Cells(a % 15, 32);
      break;
    case 3:
      if (type == GRAPHIC_OBJECT) {
        lpSD = lpSysSD = Table(kCentredShot + d);
        lpBackSD = lpBackSysSD = Table(kCentredShot + (1 - d));
      } else {
        lpSD = lpSysSD = lpBackSD = lpBackSysSD = Table(kCentredShot);
      }
      nSrcX = Cells(a / 30, 64);
      nSrcY = Cells(a % 30, 32);
      break;
    case 4: {
      if (type != GRAPHIC_OBJECT && !HasOwnPicture(w, a)) return false;
      const std::int64_t i = 4 * (std::int64_t{a} - 1);
      if (type == GRAPHIC_OBJECT) {
        lpSD = CharaPic(own, i + d);
        lpSysSD = CharaPic(own, i + d + 2);
        lpBackSD = CharaPic(own, i + (1 - d));
        lpBackSysSD = CharaPic(own, i + (1 - d) + 2);
        b = SaturateToInt(std::int64_t{b} + c);
      } else {
        lpSD = lpBackSD = CharaPic(own, i);
        lpSysSD = lpBackSysSD = CharaPic(own, i + 2);
      }
      const cBmpCharaExc* pic = CharaPicRecord(records.recDatabase, a);
      if (!lpSD || !lpSysSD || !lpBackSD || !lpBackSysSD || !pic) {
        lpSD = nullptr;
        return false;
      }
      bOwnCell = pic->m_bOwnCellSize;
      if (bOwnCell) {
        // A factor below 1 would make cells of no size.
        const int f = pic->m_nCellScale < 1 ? 1 : pic->m_nCellScale > 255 ? 255 : pic->m_nCellScale;
        cCellFactor = static_cast<std::uint8_t>(f);
        const int side = 32 * f;
        CellInRows(b, records.recSystem.CharaPicRows16() ? 16 / f : lpSD->nWidth / side, side, nSrcX, nSrcY);
      } else {
        CellInRows(b, records.recSystem.CharaPicRows16() ? 16 : lpSD->nWidth / 32, 32, nSrcX, nSrcY);
      }
      break;
    }
    default: return false;
  }
  const bool stretch = IsVideoStretch();
  lpUseSD = stretch ? lpSD : lpSysSD;
  lpUseBackSD = stretch ? lpBackSD : lpBackSysSD;
  return true;
}

void DrawGraphicIcon(cStageWorld& w, DDSURFACEDATA* target, int x, int y, int kind, int a, int b) {
  switch (kind) {
    case 0:
      DDBltStretch(target, x, y, 16, 16, Table(kBlockSys), Cells(a / 15, 32), Cells(a % 15, 32), 32, 32, 1);
      break;
    case 1:
      if (a < 0 || a >= kCharaNumbers) return;
      DDBltStretch(target, x, y, 16, 16, Table(kCharaSys + 2 * (a / 15)), Cells(b, 32), a % 15 * 32, 32, 32, 1);
      break;
    case 2: DDBlt(target, x, y, 16, 16, Table(kItemMini), Cells(a / 15, 32), Cells(a % 15, 16), 1); break;
    case 3:
      DDBltStretch(target, x, y, 16, 16, Table(kCentredShot), Cells(a / 30, 64), Cells(a % 30, 32), 32, 32, 1);
      break;
    case 4: {
      if (!HasOwnPicture(w, a)) return;
      DDSURFACEDATA* sd = CharaPic(w.m_Pictures.vChara, 4 * (std::int64_t{a} - 1) + 2);
      const cBmpCharaExc* pic = CharaPicRecord(w.Records().recDatabase, a);
      if (!sd || !pic) return;
      int sx = 0, sy = 0, side = 32;
      if (pic->m_bOwnCellSize) {
        const int f = pic->m_nCellScale < 1 ? 1 : pic->m_nCellScale > 255 ? 255 : pic->m_nCellScale;
        side = 32 * f;
        CellInRows(b, 16 / f, side, sx, sy);
      } else {
        CellInRows(b, 16, 32, sx, sy);
      }
      DDBltStretch(target, x, y, 16, 16, sd, sx, sy, side, side, 1);
      break;
    }
    default: break;
  }
}

void cMapBlock::Draw(cStageWorld& w, DDSURFACEDATA* target, int x, int y) const {
  GRAPHICSRC src;
  if (src.Resolve(w, GRAPHIC_BLOCK, m_cGraphicKind, m_nGraphic, m_nGraphicSub, nullptr, 0))
    DDBlt(target, x, y, 32, 32, src.lpSD, src.nSrcX, src.nSrcY, 1);
  if (!HasOverlay()) return;
  const OVERLAYSOURCE o = OverlaySource(m_nOverlayCell);
  DDBlt(target, x, y, 32, 32, &SurfaceTable[SF_MARK], o.x, o.y, 1);
}
