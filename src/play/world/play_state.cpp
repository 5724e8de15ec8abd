#include "play/world/play_state.h"

#include <algorithm>
#include <iterator>

#include "play/menu_cursor.h"
#include "play/replay_list.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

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

V<V<PARAMDESC>> vParamDesc;
CMDPARAMGET fnCmdParamGet[kCmdKindCount] = {};
CMDPARAMSET fnCmdParamSet[kCmdKindCount] = {};

std::atomic<int> nStageBgm{0};
std::atomic<int> nStageBgmLoop{1};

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

int gCharaWalks = 0;

void UnfileChara(cChara& c) {
  const int side = c.m_CharaDef.m_cSide;
  if (!HasStageWorld() || side < 0 || side >= kSideCount) return;
  auto& list = StageWorld().m_vCharaBySide[static_cast<std::size_t>(side)];
  auto found = std::find(list.begin(), list.end(), static_cast<cCharaBase*>(&c));
  if (found != list.end()) list.erase(found);
}
}  // namespace

int DistDisplayCounter = 0;

void ResetPlayState() {
  DistDisplayCounter = 0;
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
  vParamDesc.clear();
  std::fill(std::begin(fnCmdParamGet), std::end(fnCmdParamGet), nullptr);
  std::fill(std::begin(fnCmdParamSet), std::end(fnCmdParamSet), nullptr);
  nStageBgm = 0;
  nStageBgmLoop = 1;
  bReplayAutoSaved = 0;
  ResetReplayList();
  RestoreCmdDispatch();
}

void MakePlayers(int n) {
  vPlayer.clear();
  vPlayer.reserve(static_cast<std::size_t>(std::max(n, kPlayerRoom)));
  vPlayer.resize(static_cast<std::size_t>(std::max(n, 0)));
}

L<cChara>::iterator EraseChara(L<cChara>::iterator it) {
  it->UnlinkAll();
  UnfileChara(*it);
  return lstChara.erase(it);
}

void RemoveChara(cChara& chara) {
  if (chara.m_bRemoved) return;
  if (gCharaWalks > 0) {
    chara.UnlinkAll();
    UnfileChara(chara);
    chara.m_bRemoved = 1;
    return;
  }
  for (auto it = lstChara.begin(); it != lstChara.end(); ++it) {
    if (&*it != &chara) continue;
    EraseChara(it);
    return;
  }
}

cCharaWalk::cCharaWalk() { ++gCharaWalks; }

cCharaWalk::~cCharaWalk() {
  if (--gCharaWalks > 0) return;
  for (auto it = lstChara.begin(); it != lstChara.end();) it = it->m_bRemoved ? lstChara.erase(it) : std::next(it);
}

bool IsCharaWalkRunning() { return gCharaWalks > 0; }
