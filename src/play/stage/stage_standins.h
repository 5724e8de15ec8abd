// Stand-ins for what the play scene reaches of stage play that is still to be built: the objects of
// other parts that the stage drawing draws, and the replay list. Each
// keeps its caller's contract with what exists now; the comment says what the real one does and what
// this one does instead.
#pragma once

struct DDSURFACEDATA;
class cItem;
class cShot;
class cStageScene;

// The object passes of the stage drawing reach what other parts of stage play draw through these.
// The layer (0..7) an item or a shot is drawn in when the stage draws by layers. Here: layer 0.
int ItemLayerStandIn(const cItem& item);
int ShotLayerStandIn(const cShot& shot);
// The next replay of the replay list (manual: by step; else by the replay order option), loaded by
// the next set-up, or the same replay again with the variables restored. Here: the same replay again.
void NextReplayStandIn(int manual, int step);
// Files in the replay list. Here: the list is not built, 0.
int ReplayListCountStandIn();
