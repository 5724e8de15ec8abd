#include "play/world/play_state.h"

#include <algorithm>
#include <iterator>

#include "play/menu_cursor.h"
#include "play/replay_list.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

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
void RestoreCmdDispatch() {
  std::copy(std::begin(kCmdExec), std::end(kCmdExec), fnCmdExec);
  std::copy(std::begin(kCmdStart), std::end(kCmdStart), fnCmdStart);
}
// The built-in tables are constants, ready before any unit's dynamic initialisation; the dispatch is
// usable before the first reset.
[[maybe_unused]] const bool gDispatchBuilt = (RestoreCmdDispatch(), true);
}  // namespace

int DistDisplayCounter = 0;

void ResetPlayState() {
  DistDisplayCounter = 0;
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
