#include "play/stage/stage_fx_cmds.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <list>

#include "app/app_state.h"
#include "app/checked.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/effect_obj.h"
#include "play/objects/picture_obj.h"
#include "play/objects/player.h"
#include "play/stage/hold_cmds.h"
#include "play/stage/msg_request.h"
#include "play/stage/stage_pictures.h"
#include "play/stage/stage_scene.h"
#include "play/world/db_tables.h"
#include "play/world/play_math.h"
#include "play/world/play_services.h"
#include "play/world/stage_world.h"

namespace {

constexpr const char* kTxtPictureLoadFailed = "%s 読み込み失敗！"_sjis;

// The picture command's parameters.
enum PICTUREPARAM : int {
  PP_ENTRY = 0,
  PP_PLACE,
  PP_X,
  PP_Y,
  PP_OFFSETX,
  PP_OFFSETY,
  PP_VALUE,
  PP_SCALE,
  PP_MODE,
  PP_TIME,
  PP_HOLD,
  PP_FIXPOS,
  PP_USEID,
  PP_ID,
  PP_NOLIMIT,
  PP_UNIT,
};

int ReadPictureSurface(DDSURFACEDATA* surface, const std::string& file) {
  return DDCreateSurfaceFromFile(surface, file.c_str(), 1, nDDBpp, 0, 0, 0, 0, 0, 0, 0);
}

// A list entry the data names: outside the list it is the checked access's fatal error, and the
// command does nothing (an empty list has no element to stand in).
template <class T>
bool CheckedEntry(const T& list, int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return true;
  ReportBadIndex('V', index, static_cast<int>(list.size()), static_cast<int>(sizeof(list[0])));
  return false;
}

// The window thread asked to close while the stage was held: nothing more is shown.
bool Closing(const cStageWorld& w) { return w.m_lpScene && w.m_lpScene->m_bCloseRequest.load(); }

// Top-left of an effect of w x h on the stage, by its placement; false leaves it unset.
bool EffectPosition(const cStageWorld& world, cCharaBase* obj, const cFlowCmd& cmd, int w, int h, double& x,
                    double& y) {
  const double sx = world.m_ScrollX.m_dPos, sy = world.m_ScrollY.m_dPos;
  const int px = CmdParam(cmd, 2), py = CmdParam(cmd, 3);
  const int ox = CmdParam(cmd, 4), oy = CmdParam(cmd, 5);
  const int unit = CmdParam(cmd, 9);
  const bool blocks = unit == 0;
  const int place = CmdParam(cmd, 1);
  switch (place) {
    case PLACE_SCREEN_CENTRE:
      x = sx + 320 - w / 2 + ox;
      y = sy + 240 - h / 2 + oy;
      return true;
    case PLACE_OBJECT:
    case PLACE_PLAYER: {
      const cCharaBase* o = place == PLACE_OBJECT ? obj : (world.m_vPlayer.empty() ? nullptr : &world.m_vPlayer[0]);
      if (!o) return false;
      x = o->ScreenCentreX() + sx - w / 2 + ox;
      y = o->ScreenCentreY() + sy - h / 2 + oy;
      return true;
    }
    default: break;
  }
  if (place < PLACE_SCREEN_CORNER || place > PLACE_STAGE_POINT || unit < 0 || unit > 1) return false;
  const bool centred = place == PLACE_SCREEN_POINT || place == PLACE_STAGE_POINT;
  if (place <= PLACE_SCREEN_POINT) {
    x = sx + (blocks ? px * 32 : px) + ox;
    y = sy + (blocks ? py * 32 : py) + oy;
  } else {
    x = (blocks ? (px + world.m_ScrollX.m_nBorder) * 32 : px + world.m_ScrollX.m_nBorder * 32) + ox;
    y = (blocks ? (py + world.m_ScrollY.m_nBorder) * 32 : py + world.m_ScrollY.m_nBorder * 32) + oy;
  }
  if (centred) {
    if (blocks) x += 16, y += 16;
    x -= w / 2;
    y -= h / 2;
  }
  return true;
}

// The picture's surface and its definition go with the picture: the three lists stay in step.
void RemovePictureAt(cStageWorld& w, std::size_t index) {
  if (index >= w.m_lstPicture.size()) return;
  w.m_lstPicture.erase(std::next(w.m_lstPicture.begin(), static_cast<long>(index)));
  if (index < w.m_lstPictureSurface.size()) {
    auto s = std::next(w.m_lstPictureSurface.begin(), static_cast<long>(index));
    DDReleaseSurface(&*s);
    w.m_lstPictureSurface.erase(s);
  }
  if (index < w.m_lstPictureSurfaceDef.size())
    w.m_lstPictureSurfaceDef.erase(std::next(w.m_lstPictureSurfaceDef.begin(), static_cast<long>(index)));
}

void ClearAllPictures(cStageWorld& w) {
  for (DDSURFACEDATA& s : w.m_lstPictureSurface) DDReleaseSurface(&s);
  w.m_lstPictureSurface.clear();
  w.m_lstPictureSurfaceDef.clear();
  w.m_lstPicture.clear();
}

// The surface of the entry's file (read as a test of the world asks, else from the file); false after
// the error box, with the program closing.
bool LoadPicture(const cStageWorld& w, const std::string& file, DDSURFACEDATA& surface) {
  surface = DDSURFACEDATA{};
  const PICTURELOADER load = w.m_Seams.pfnLoadPicture ? w.m_Seams.pfnLoadPicture : ReadPictureSurface;
  if (load(&surface, file) == DDSR_OK) return true;
  ErrorBoxf(kTxtPictureLoadFailed, file.c_str());
  FatalErrorf(hWndMain.load(), kTxtPictureLoadFailed, file.c_str());
  return false;
}

// The command waits while the hold loop shows the stage with what it just added.
void HoldFor(cStageWorld& w, int kind, int waitDecide, int frames) {
  cStageScene* scene = w.m_lpScene;
  if (!scene) return;
  scene->m_MsgRequest.Set(kind, waitDecide, frames, 0, nullptr);
  scene->HoldGame(nullptr);
}

// A held picture ends on a decide press (mode 0) or after its time (mode 2). A picture that stays
// until the stage ends cannot be waited for while the stage is held, so it does not hold.
void HoldForPicture(cStageWorld& w, int mode, int frames) {
  if (mode == 0) HoldFor(w, MSGREQ_PICTURE, 1, 0);
  if (mode == 2) HoldFor(w, MSGREQ_PICTURE, 0, frames);
}

DDSURFACEDEF DefOfFile(const std::string& file) {
  DDSURFACEDEF def{};
  std::strncpy(def.szFileName, file.c_str(), sizeof(def.szFileName) - 1);
  return def;
}

}  // namespace

void DoEffect(cStageWorld& world, cCharaBase* obj, const cFlowCmd& cmd) {
  if (Closing(world)) return;
  const int entry = CmdParam(cmd, 0);
  if (entry == 0) {
    world.m_lstHitEffect.clear();
    return;
  }
  if (!CheckedEntry(world.Records().recDatabase.m_vEffect, entry) || !CheckedEntry(world.m_Tables.vEffectStep, entry))
    return;
  const cEffect& effect = world.Records().recDatabase.m_vEffect[static_cast<std::size_t>(entry)];
  const int size = CmdParam(cmd, 7);
  const int w = TruncToInt(std::round(static_cast<double>(size) * effect.m_nCellW * 0.01));
  const int h = PercentOf(effect.m_nCellH, size, 1);
  EFFECTOBJPARAM p;
  p.nEffect = entry;
  p.nWidth = w;
  p.nHeight = h;
  p.nEffectArg = CmdParam(cmd, 6);
  p.bAnimateWhileHeld = CmdParam(cmd, 8);
  EffectPosition(world, obj, cmd, w, h, p.dX, p.dY);
  world.m_lstHitEffect.emplace_back(world.Records().recDatabase, world.m_Tables, p);
  if (!p.bAnimateWhileHeld) return;
  std::int64_t tenths = 0;
  for (const cEffectFrame& f : effect.m_vFrame) tenths += f.m_nTime;
  HoldFor(world, MSGREQ_EFFECT, 0, TenthsToFrames(tenths));
}

void DoScrEffect(cStageWorld& world, cCharaBase*, const cFlowCmd& cmd) {
  SCREFFECTSTATE& e = world.m_ScrEffect;
  const int index = Wrap16(CmdParam(cmd, 0));
  const cPlayTables& tables = world.m_Tables;
  if (!CheckedEntry(CmdParam(cmd, 1) == 1 ? tables.vScrEffectRev : tables.vScrEffectFwd, index)) return;
  e.Start(tables, index, CmdParam(cmd, 1), CmdParam(cmd, 2));
  if (e.m_nEffect == 0 && lpDTCon && lpDTCon->bVirtualBackBuffer) DDSetVirtualBackBuffer(0);
}

void DoPicture(cStageWorld& world, cCharaBase* obj, const cFlowCmd& cmd) {
  if (Closing(world)) return;
  const int entry = CmdParam(cmd, PP_ENTRY);
  const bool useId = CmdParam(cmd, PP_USEID) != 0;
  const int id = CmdParam(cmd, PP_ID);
  std::size_t found = world.m_lstPicture.size();
  if (useId) {
    std::size_t i = 0;
    for (const cPictureObj& p : world.m_lstPicture) {
      if (p.m_nPictureExtra1 != 0 && p.m_nPictureExtra2 == id) {
        found = i;
        break;
      }
      ++i;
    }
  }
  const bool hasOld = found < world.m_lstPicture.size();
  if (entry == 0) {
    if (!useId) ClearAllPictures(world);
    else if (hasOld) RemovePictureAt(world, found);
    return;
  }
  if (!CheckedEntry(world.Records().recDatabase.m_vPicture, entry)) return;
  const std::string& file = world.Records().recDatabase.m_vPicture[static_cast<std::size_t>(entry)].m_strFile;
  // The graphics layer keeps the address a surface was loaded at, so the picture loads straight into
  // its place in the list, never into a copy.
  if (hasOld && found >= world.m_lstPictureSurface.size()) return;
  DDSURFACEDATA* surface = nullptr;
  if (hasOld) {
    surface = &*std::next(world.m_lstPictureSurface.begin(), static_cast<long>(found));
    const bool hasDef = found < world.m_lstPictureSurfaceDef.size();
    auto def = hasDef ? std::next(world.m_lstPictureSurfaceDef.begin(), static_cast<long>(found))
                      : world.m_lstPictureSurfaceDef.end();
    if (!hasDef || file != def->szFileName) {
      DDReleaseSurface(surface);
      if (!LoadPicture(world, file, *surface)) return;
      if (hasDef) *def = DefOfFile(file);
    }
  } else {
    surface = &world.m_lstPictureSurface.emplace_back();
    if (!LoadPicture(world, file, *surface)) {
      world.m_lstPictureSurface.pop_back();
      return;
    }
  }
  const int place = CmdParam(cmd, PP_PLACE);
  const int frames = CmdParam(cmd, PP_NOLIMIT) ? 1 : TenthsToFrames(CmdParam(cmd, PP_TIME));
  int ownerKey = 0;
  const cCharaBase* owner = nullptr;
  if (place == PLACE_OBJECT) owner = obj;
  if (place == PLACE_PLAYER && !world.m_vPlayer.empty()) owner = &world.m_vPlayer[0];
  if (owner) ownerKey = owner->m_nKey;
  cPictureObj picture({.nPicture = entry,
                       .nPlace = place,
                       .nUnit = CmdParam(cmd, PP_UNIT),
                       .nX = CmdParam(cmd, PP_X),
                       .nY = CmdParam(cmd, PP_Y),
                       .nOffsetX = CmdParam(cmd, PP_OFFSETX),
                       .nOffsetY = CmdParam(cmd, PP_OFFSETY),
                       .nPictureWidth = surface->nWidth,
                       .nPictureHeight = surface->nHeight,
                       .bFixPos = CmdParam(cmd, PP_FIXPOS) != 0,
                       .nValue = CmdParam(cmd, PP_VALUE),
                       .nScale = CmdParam(cmd, PP_SCALE),
                       .nMode = CmdParam(cmd, PP_MODE),
                       .nFrames = frames,
                       .bCountWhileHeld = CmdParam(cmd, PP_HOLD) != 0,
                       .nOwnerKey = ownerKey,
                       .nExtra1 = CmdParam(cmd, PP_USEID),
                       .nExtra2 = id});
  if (owner) {
    // Centred on the owner where it stands now. Unless the System switch has such pictures follow
    // their owner every frame, the picture stays at that place.
    STAGEVIEW view;
    view.findObject = [owner](int, OBJECTPLACE& out) {
      out = ObjectPlaceOf(*owner);
      return true;
    };
    int x = 0, y = 0;
    picture.GetAttachedPos(x, y, view);
    if (!world.Records().recSystem.PicturesFollowOwner()) picture.m_nPlaceX = x, picture.m_nPlaceY = y;
  }
  if (hasOld) {
    *std::next(world.m_lstPicture.begin(), static_cast<long>(found)) = picture;
  } else {
    world.m_lstPicture.push_back(picture);
    world.m_lstPictureSurfaceDef.push_back(DefOfFile(file));
  }
  if (CmdParam(cmd, PP_HOLD)) HoldForPicture(world, CmdParam(cmd, PP_MODE), frames);
}

void DoScreenColor(cStageWorld& world, cCharaBase*, const cFlowCmd& cmd) {
  cStageScene* scene = world.m_lpScene;
  if (!scene) return;
  scene->m_ScreenColor.Set(CmdParam(cmd, 0), CmdParam(cmd, 1), CmdParam(cmd, 2), CmdParam(cmd, 3), CmdParam(cmd, 4),
                           CmdParam(cmd, 5), CmdParam(cmd, 6), CmdParam(cmd, 7));
}

void DoBackground(cStageWorld& w, cCharaBase*, const cFlowCmd& cmd) {
  const int n = CmdParam(cmd, 0);
  std::vector<cBgLayer>& layers = w.Records().recStageFile.m_vBgLayer;
  if (n < 1 || static_cast<std::size_t>(n - 1) >= layers.size()) return;
  std::int32_t& visible = layers[static_cast<std::size_t>(n - 1)].m_bVisible;
  switch (CmdParam(cmd, 1)) {
    case 0: visible = 1; break;
    case 1: visible = 0; break;
    case 2: visible = visible ? 0 : 1; break;
    default: break;
  }
}

void DoBgm(cStageWorld& world, cCharaBase*, const cFlowCmd& cmd) {
  RequestStageBgm(world.Records().recSave, CmdParam(cmd, 0), CmdParam(cmd, 1));
}

void ExecEffect(cCharaBase* obj, cFlowCmdRun* run) { DoEffect(obj->World(), obj, *run->m_lpCmd); }
void ExecScrEffect(cCharaBase* obj, cFlowCmdRun* run) { DoScrEffect(obj->World(), obj, *run->m_lpCmd); }
void ExecPicture(cCharaBase* obj, cFlowCmdRun* run) { DoPicture(obj->World(), obj, *run->m_lpCmd); }
void ExecScreenColor(cCharaBase* obj, cFlowCmdRun* run) { DoScreenColor(obj->World(), obj, *run->m_lpCmd); }
void ExecBackground(cCharaBase* obj, cFlowCmdRun* run) { DoBackground(obj->World(), obj, *run->m_lpCmd); }
void ExecBgm(cCharaBase* obj, cFlowCmdRun* run) { DoBgm(obj->World(), obj, *run->m_lpCmd); }
