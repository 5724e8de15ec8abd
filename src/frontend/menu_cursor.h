// The ranking menu's cursor over the ranking kinds that the play mode shows.
#pragma once

#include <cstdint>

class cSaveData;

// Moves save.m_nRankingKind by steps over the kinds switched on for playMode (0 story, 1 challenge,
// 2 free), wrapping; 0 steps settles it on the first kind switched on from where it stands.
void MoveMenuCursor(cSaveData& save, int playMode, int steps);

// The ranking panel's keys of the world map and the stage select: button 4 shows or hides the panel,
// button 8 moves to the next kind the play mode keeps (sound 6 each); without rankings button 4 only
// hides it. True when the panel must be drawn again.
bool RankingPanelKeys(std::uint16_t buttons, bool rankingOn);
