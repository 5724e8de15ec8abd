#include "play/world/play_state.h"

V<ANIMESTEPLIST> vecAnimeStep;
V<ANIMESTEPLIST> vecEffectStep;
V<CHARAEFFECTSTATE> vecCharaEffectFwd;
V<CHARAEFFECTSTATE> vecCharaEffectRev;
V<SCREFFECTSTATE> vecScrEffectFwd;
V<SCREFFECTSTATE> vecScrEffectRev;

cBlockMap vecMapBlock;

TEXTVARS MsgTextVars;
cFont* lpMessageFont = nullptr;
std::list<DDSURFACEDATA> MsgSurfaceList;
std::list<DDSURFACEDEF> MsgSurfaceDefList;

int bReplayAutoSaved = 0;

void ResetPlayState() {
  vecAnimeStep.clear();
  vecEffectStep.clear();
  vecCharaEffectFwd.clear();
  vecCharaEffectRev.clear();
  vecScrEffectFwd.clear();
  vecScrEffectRev.clear();
  vecMapBlock = cBlockMap();
  MsgTextVars = TEXTVARS{};
  lpMessageFont = nullptr;
  MsgSurfaceList.clear();
  MsgSurfaceDefList.clear();
  bReplayAutoSaved = 0;
}
