#include "shell/global_data.h"

#include <cstdio>

#include "app/input.h"
#include "audio/bgm.h"
#include "audio/sound.h"
#include "gamedata/common_palette.h"
#include "gamedata/database.h"
#include "gamedata/ranking_data.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/stage_loader.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "gfx/dd_surface.h"
#include "play/world/db_tables.h"
#include "play/world/play_state.h"
#include "records/option_data.h"
#include "shell/shell_state.h"

cFont SystemFont[3];
DDSURFACEDATA FontDigitSheet[3];
DDSURFACEDEF FontDigitSheetDef[3];
std::vector<SOUNDDATA> vSeTable;
std::vector<SESOURCE> vSeSource;
OGGTRACK BgmOggTrack[7];
MIDTRACK BgmMidTrack[7];

namespace {
constexpr int kSaveSlots = 99;
}  // namespace

void InitGlobalData() {
  // One player's input until the key configuration says more.
  vecKeyState.assign(1, cInputState());
  for (DDSURFACEDEF& def : FontDigitSheetDef) def = DDSURFACEDEF{"", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  vSeTable.clear();
  vSeSource.clear();
  // Before any music request the first track is the title music.
  for (OGGTRACK& t : BgmOggTrack) t = OGGTRACK{};
  for (MIDTRACK& t : BgmMidTrack) t = MIDTRACK{};
  std::snprintf(BgmOggTrack[0].szPath, sizeof BgmOggTrack[0].szPath, "%s", "bgm\\Title.ogg");
  std::snprintf(BgmMidTrack[0].szPath, sizeof BgmMidTrack[0].szPath, "%s", "bgm\\Title.mid");
  recCommonPalette = cCommonPalette();
  recSystem = cSystemData();
  recDatabase.Init();
  vecAnimeStep.clear();
  vecEffectStep.clear();
  vecCharaEffectFwd.clear();
  vecScrEffectFwd.clear();
  vecCharaEffectRev.clear();
  vecScrEffectRev.clear();
  recReplay = cReplayData();
  recReplayPrev = cReplayData();
  ResetPlayState();
  recStageFile.Init();
  recStage.Init();
  recPlayerDef = cCharaDef();
  recWorldMap.Init();
  for (cSaveData* save : {&recSave, &recSaveAtReplay, &recSaveAtReplayPrev}) save->Reset(0);
  recFreeList = cFreeListData();
  recReplayList = cReplayListData();
  recOption = cOptionData();
  vecSaveSlot.assign(kSaveSlots, cSlotInfo());
  recRanking.Reset();
}

void ReleaseGlobalData() {
  // The objects holding device or file resources go first; the plain records keep their contents.
  for (DDSURFACEDATA& sheet : FontDigitSheet) DDReleaseSurface(&sheet);
  for (cFont& font : SystemFont) font.Release();
  vSeTable.clear();
  vSeSource.clear();
  vecSaveSlot.clear();
  vecScrEffectRev.clear();
  vecCharaEffectRev.clear();
  vecScrEffectFwd.clear();
  vecCharaEffectFwd.clear();
  vecEffectStep.clear();
  vecAnimeStep.clear();
}
