#include "play/world/play_state.h"

#include <algorithm>
#include <iterator>

#include "play/menu_cursor.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

cMenuCursor MenuCursor;
V<cPlayer> vPlayer;
L<cChara> lstChara;
L<cItem> lstItem;
cBlockMap vecMapBlock;

V<ANIMESTEPLIST> vecAnimeStep;
V<ANIMESTEPLIST> vecEffectStep;
V<CHARAEFFECTSTATE> vecCharaEffectFwd;
V<CHARAEFFECTSTATE> vecCharaEffectRev;
V<SCREFFECTSTATE> vecScrEffectFwd;
V<SCREFFECTSTATE> vecScrEffectRev;

TEXTVARS MsgTextVars;
cFont* lpMessageFont = nullptr;
std::list<DDSURFACEDATA> MsgSurfaceList;
std::list<DDSURFACEDEF> MsgSurfaceDefList;

std::list<DDSURFACEDATA> PictureSurfaceList;
std::list<DDSURFACEDEF> PictureSurfaceDefList;
V<DDSURFACEDATA> vecCharaSD;
V<DDSURFACEDATA> vecSwordSD;
V<DDSURFACEDATA> vecEffectSD;
DDSURFACEDATA* lpMarkSD = nullptr;
DDSURFACEDATA* lpCellWorkSD = nullptr;
DDSURFACEDATA* lpEffectWorkSD = nullptr;

int bReplayAutoSaved = 0;

std::atomic<cStageScene*> lpStageScene{nullptr};

CMDEXEC fnCmdExec[kCmdKindCount];
CMDSTART fnCmdStart[kCmdKindCount];

namespace {
constexpr int kPlayerRoom = 4;

void RestoreCmdDispatch() {
  std::copy(std::begin(kCmdExec), std::end(kCmdExec), fnCmdExec);
  std::copy(std::begin(kCmdStart), std::end(kCmdStart), fnCmdStart);
}
// The built-in tables are constants, ready before any unit's dynamic initialisation; the dispatch is
// usable before the first reset.
[[maybe_unused]] const bool gDispatchBuilt = (RestoreCmdDispatch(), true);
}  // namespace

void ResetPlayState() {
  lstItem.clear();
  lstChara.clear();
  vecMapBlock = cBlockMap();
  vPlayer.clear();
  vPlayer.reserve(kPlayerRoom);
  MenuCursor.Reset();
  vecAnimeStep.clear();
  vecEffectStep.clear();
  vecCharaEffectFwd.clear();
  vecCharaEffectRev.clear();
  vecScrEffectFwd.clear();
  vecScrEffectRev.clear();
  MsgTextVars = TEXTVARS{};
  lpMessageFont = nullptr;
  MsgSurfaceList.clear();
  MsgSurfaceDefList.clear();
  PictureSurfaceList.clear();
  PictureSurfaceDefList.clear();
  vecCharaSD.clear();
  vecSwordSD.clear();
  vecEffectSD.clear();
  lpMarkSD = lpCellWorkSD = lpEffectWorkSD = nullptr;
  bReplayAutoSaved = 0;
  RestoreCmdDispatch();
}

void MakePlayers(int n) {
  vPlayer.clear();
  vPlayer.reserve(static_cast<std::size_t>(std::max(n, kPlayerRoom)));
  vPlayer.resize(static_cast<std::size_t>(std::max(n, 0)));
}

L<cChara>::iterator EraseChara(L<cChara>::iterator it) {
  it->UnlinkAll();
  const int side = it->m_CharaDef.m_cSide;
  if (HasStageWorld() && side >= 0 && side < kSideCount) {
    auto& list = StageWorld().m_vCharaBySide[static_cast<std::size_t>(side)];
    auto found = std::find(list.begin(), list.end(), static_cast<cCharaBase*>(&*it));
    if (found != list.end()) list.erase(found);
  }
  return lstChara.erase(it);
}
