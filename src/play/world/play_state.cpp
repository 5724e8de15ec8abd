#include "play/world/play_state.h"

V<ANIMESTEPLIST> vecAnimeStep;
V<ANIMESTEPLIST> vecEffectStep;
V<CHARAEFFECTSTATE> vecCharaEffectFwd;
V<CHARAEFFECTSTATE> vecCharaEffectRev;
V<SCREFFECTSTATE> vecScrEffectFwd;
V<SCREFFECTSTATE> vecScrEffectRev;

std::atomic<int> nStageBgm{0};
std::atomic<int> nStageBgmLoop{1};

std::atomic<cStageScene*> lpStageScene{nullptr};

std::int32_t DistDisplayCounter = 0;
