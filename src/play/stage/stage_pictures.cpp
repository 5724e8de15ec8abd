#include "play/stage/stage_pictures.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/report.h"
#include "app/sjis_literal.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/graphic_src.h"
#include "play/objects/player.h"
#include "play/world/stage_world.h"

namespace {

constexpr const char* kOwnPictureFailed = "専用bmp %s 読み込み失敗！"_sjis;
constexpr const char* kSwordFailed = "ソード %s 読み込み失敗！"_sjis;
constexpr const char* kEffectFailed = "エフェクト %s 読み込み失敗！"_sjis;

constexpr int kVideo = 0, kSystem = 1;
constexpr int kShotSheet = 20, kShotMirror = 21;
constexpr int kCentredLeft = 64, kCentredRight = 65;

// Whether BuildSightMask made the mask that is in the table now.
bool bSightMaskBuilt = false;

// One picture of a set: the first of the set from its file; the others are aliases of it on
// Direct3D (they draw from its texture) and copies read from the file on DirectDraw.
bool MakePicture(DDSURFACEDATA* set, int k, const std::string& file, int memType, int mirror) {
  DDSURFACEDATA* sd = &set[k];
  if (file.empty()) return false;
  sd->lpBaseSD = k == 0 ? nullptr : &set[0];
  return DDCreateSurfaceFromFile(sd, file.c_str(), 1, nDDBpp, memType, 0, k != 0 ? 1 : 0, 0, mirror, 0, 0) == DDSR_OK;
}

void ResetVector(CheckedVector<DDSURFACEDATA>& surfaces, std::size_t count) {
  DDReleaseSurfaceVector(surfaces);
  surfaces.clear();
  // Aliases point at their set's first surface: the vector is never resized while they exist.
  surfaces.resize(count);
}

}  // namespace

void LoadCharaExcBitmaps(STAGEPICTURES& pictures, const cDatabase& db) {
  const auto& list = db.m_vBmpCharaExc;
  ResetVector(pictures.vChara, list.size() > 1 ? 4 * (list.size() - 1) : 0);
  for (std::size_t i = 1; i < list.size(); ++i) {
    const cBmpCharaExc& pic = list[i];
    DDSURFACEDATA* set = &pictures.vChara[4 * (i - 1)];
    const int mirror = pic.m_bOwnCellSize ? 32 * std::max(1, pic.m_nCellScale) : 32;
    // An entry without a file (the list's blank entries) has nothing to load.
    if (pic.m_strFile.empty()) continue;
    if (!MakePicture(set, 0, pic.m_strFile, kVideo, 0)) {
      DebugLogf(kOwnPictureFailed, pic.m_strFile.c_str());
      continue;
    }
    MakePicture(set, 1, pic.m_strFile, kVideo, mirror);
    MakePicture(set, 2, pic.m_strFile, kSystem, 0);
    MakePicture(set, 3, pic.m_strFile, kSystem, mirror);
  }
}

void LoadSwordBitmaps(STAGEPICTURES& pictures, const cDatabase& db) {
  const auto& list = db.m_vSwordType;
  ResetVector(pictures.vSword, 4 * list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    DDSURFACEDATA* set = &pictures.vSword[4 * i];
    const std::string* files[2] = {&list[i].m_strFileLeft, &list[i].m_strFileRight};
    for (int facing = 0; facing < 2; ++facing) {
      DDSURFACEDATA* pair = set + facing;
      // The copy for stretching (two places on) is an alias of the facing's picture.
      pair->lpBaseSD = nullptr;
      if (files[facing]->empty()) continue;
      if (DDCreateSurfaceFromFile(pair, files[facing]->c_str(), 1, nDDBpp, kVideo, 0, 0, 0, 0, 0, 0) != DDSR_OK) {
        DebugLogf(kSwordFailed, files[facing]->c_str());
        continue;
      }
      pair[2].lpBaseSD = pair;
      DDCreateSurfaceFromFile(&pair[2], files[facing]->c_str(), 1, nDDBpp, kSystem, 0, 1, 0, 0, 0, 0);
    }
  }
}

void LoadEffectBitmaps(STAGEPICTURES& pictures, const cDatabase& db) {
  const auto& list = db.m_vEffect;
  ResetVector(pictures.vEffect, list.size() > 1 ? 2 * (list.size() - 1) : 0);
  for (std::size_t i = 1; i < list.size(); ++i) {
    DDSURFACEDATA* set = &pictures.vEffect[2 * (i - 1)];
    if (list[i].m_strFile.empty()) continue;
    if (!MakePicture(set, 0, list[i].m_strFile, kVideo, 0)) {
      DebugLogf(kEffectFailed, list[i].m_strFile.c_str());
      continue;
    }
    MakePicture(set, 1, list[i].m_strFile, kSystem, 0);
  }
}

void ReleaseStagePictures(STAGEPICTURES& pictures) {
  for (CheckedVector<DDSURFACEDATA>* v : {&pictures.vChara, &pictures.vSword, &pictures.vEffect}) {
    DDReleaseSurfaceVector(*v);
    v->clear();
  }
  bSightMaskBuilt = false;
}

void MakeCentredShotSheets() {
  DDSURFACEDATA* left = &SurfaceTable[kCentredLeft];
  DDSURFACEDATA* right = &SurfaceTable[kCentredRight];
  DDClearSurface(left, 0);
  DDClearSurface(right, 0);
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 4; ++c) {
      for (auto [to, from] : {std::pair{left, kShotSheet}, std::pair{right, kShotMirror}}) {
        DDBlt(to, 64 * c + 8, 32 * r + 8, 16, 16, &SurfaceTable[from], 32 * c, 16 * r, 1);
        DDBlt(to, 64 * c + 40, 32 * r + 8, 16, 16, &SurfaceTable[from], 32 * c + 16, 16 * r, 1);
      }
    }
  left->bLost = right->bLost = 0;
}

void RestoreLostStagePictures(cStageWorld& w) {
  if (SurfaceTable[kCentredLeft].bLost || SurfaceTable[kCentredRight].bLost) MakeCentredShotSheets();
  if (bSightMaskBuilt && SurfaceTable[kSightMaskSurface].bLost) RebuildSightMask(w);
}

void RebuildSightMask(cStageWorld& w) {
  BuildSightMask(w.Records().recSystem, w.FirstPlayer(), &SurfaceTable[kSightMaskSurface],
                 &SurfaceTable[kSightWorkSurface]);
}

void ReleaseSightMask() {
  DDReleaseSurface(&SurfaceTable[kSightMaskSurface]);
  DDReleaseSurface(&SurfaceTable[kSightWorkSurface]);
  bSightMaskBuilt = false;
}

int BuildSightMask(const cSystemData& sys, const cPlayer* player, DDSURFACEDATA* mask, DDSURFACEDATA* work) {
  DDReleaseSurface(mask);
  DDReleaseSurface(work);
  bSightMaskBuilt = false;
  // A negative sight cuts no hole.
  const std::int64_t r = player ? std::max(0, player->m_nSightPx) : 0;
  const std::int64_t w = 1280 + 2 * r, h = 960 + 2 * r;
  const DDSURFACEDEF& def = SurfaceDefTable[kSightMaskSurface];
  if (w > kSightMaskMaxSide || h > kSightMaskMaxSide ||
      !DDCreateSurface(mask, static_cast<int>(w), static_cast<int>(h), 1, def.nMemType, def.nDTMemType, 0, 0)) {
    OutOfMemoryError();
    return 0;
  }
  DDClearSurface(mask, 16);
  mask->bLost = 0;
  bSightMaskBuilt = true;
  if (r == 0) return 1;
  const int side = static_cast<int>(2 * r), cx = static_cast<int>(w / 2), cy = static_cast<int>(h / 2);
  const int shape = player->m_CharaDef.m_cSightShape;
  if (shape != 1 && shape != 2) {
    DDFillRect(mask, cx - side / 2, cy - side / 2, side, side, 0);
    return 1;
  }
  if (!DDCreateSurface(work, side, side, 1, def.nMemType, def.nDTMemType, 0, 0)) {
    OutOfMemoryError();
    return 0;
  }
  // In full colour the transparent colour is the System's own; elsewhere palette entry 0.
  if (sys.m_bFullColour)
    DDClearSurfaceColor(work, 0xFF000000u | static_cast<DWORD>(sys.m_cTransRed) << 16 |
                                  static_cast<DWORD>(sys.m_cTransGreen) << 8 | sys.m_cTransBlue);
  else DDClearSurface(work, 0);
  DDEffectCircle(mask, cx, cy, static_cast<int>(r), static_cast<int>(r), static_cast<int>(r), 1, work,
                 static_cast<int>(r), static_cast<int>(r), 0);
  return 1;
}
