// The ranking panel of the world map and the stage select. The kind it shows is the save's ranking-kind
// cursor (cSaveData::MoveRankingKind), not the menus' cursor stack (scene/menu_cursor.h).
#pragma once

#include <cstdint>

class cSaveData;
class cSystemData;

// The ranking panel's keys of the world map and the stage select: button 4 shows or hides the panel,
// button 8 moves to the next kind the play mode keeps (sound 6 each); without rankings button 4 only
// hides it. The kinds kept are the System record's; the cursor moved is the save's; showRanking is
// the front end's switch of the panel. True when the panel must be drawn again.
bool RankingPanelKeys(const cSystemData& system, cSaveData& save, bool& showRanking, std::uint16_t buttons,
                      bool rankingOn);
