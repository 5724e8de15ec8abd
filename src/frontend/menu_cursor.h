// The ranking menu's cursor over the ranking kinds that the play mode shows.
#pragma once

class cSaveData;

// Moves save.m_nRankingKind by steps over the kinds switched on for playMode (0 story, 1 challenge,
// 2 free), wrapping; 0 steps settles it on the first kind switched on from where it stands.
void MoveMenuCursor(cSaveData& save, int playMode, int steps);
