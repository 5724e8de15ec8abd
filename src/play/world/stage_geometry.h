// The geometry of a stage start: sub-step units, both scroll axes and the block map, in the order
// the set-up of a stage makes them.
#pragma once

class cBlockMap;
class cStageData;
class cStageWorld;

// The hit-check level applied to the stage record, its units copied into the world.
void ApplySubStepUnits(cStageWorld& world, cStageData& stage);
// The fixed fields of both axes, then the stage's auto-scroll and scroll limits.
void SetupScrollAxes(cStageWorld& world, const cStageData& stage);
// An empty map of the stage's size with every placed block copied onto its cell (blocks placed
// outside the map are left out); 0 when a map of that size cannot be made.
int BuildBlockMap(cBlockMap& map, const cStageData& stage);
// The view centred on a cell of the given size whose top-left is at (x, y), both axes clamped.
void CentreView(cStageWorld& world, double x, double y, int cellW, int cellH);
// All of the above but the centring; 0 when the block map cannot be made.
int SetupStageGeometry(cStageWorld& world, cStageData& stage, cBlockMap& map);
