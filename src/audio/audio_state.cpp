#include "audio/audio_state.h"

#include <cstdio>

std::vector<SOUNDDATA> vSeTable;
std::vector<SESOURCE> vSeSource;
OGGTRACK BgmOggTrack[7];
MIDTRACK BgmMidTrack[7];

void ResetAudioState() {
  bgmMain.Release();
  vSeTable.clear();
  vSeSource.clear();
  // Before any music request the first track is the title music.
  for (OGGTRACK& t : BgmOggTrack) t = OGGTRACK{};
  for (MIDTRACK& t : BgmMidTrack) t = MIDTRACK{};
  std::snprintf(BgmOggTrack[0].szPath, sizeof BgmOggTrack[0].szPath, "%s", "bgm\\Title.ogg");
  std::snprintf(BgmMidTrack[0].szPath, sizeof BgmMidTrack[0].szPath, "%s", "bgm\\Title.mid");
}
