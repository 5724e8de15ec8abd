// The ranking tables and the result panel of a finished stage, drawn with font 1 (the 16-pixel
// system font), as the world map, the stage select, the stage end and the ranking view show them.
#pragma once

#include <cstdint>
#include <vector>

class cGameRecords;
class cRanking;
class cRankingData;
class cSystemData;
struct DDSURFACEDATA;

// Ranking `kind` of the set in a 270 x 351 window at (x + 1, y + 1), its title at (x, y); row `row`
// (0-19) is marked, -1 marks none. A kind outside 0-4 draws nothing.
// The titles and the kind hint are the System record's (sys).
void DrawRankingData(const cSystemData& sys, const cRankingData& set, DDSURFACEDATA* target, int x, int y, int kind,
                     int row);
void DrawRanking(const cSystemData& sys, const cRanking& ranking, DDSURFACEDATA* target, int x, int y, int kind,
                 int row);
// The result values of the last stage (the records' recSave) that the stage (recStage) and the play
// mode show, one per row with its label, in a window at (x, y); one mark per ranked kind (ranks[k]
// not -1), stacked from the top row. Nothing when no value is shown.
void DrawStageResult(const cGameRecords& records, DDSURFACEDATA* target, int x, int y,
                     const std::vector<std::int32_t>& ranks);
