// Stand-ins for what the play scene reaches of stage play that is still to be built: the objects of
// other parts that the stage drawing draws. Each
// keeps its caller's contract with what exists now; the comment says what the real one does and what
// this one does instead.
#pragma once

struct DDSURFACEDATA;
class cItem;
class cStageScene;

// The layer (0..7) an item is drawn in when the stage draws by layers. Here: layer 0 (an item
// definition carries no layer of its own).
int ItemLayerStandIn(const cItem& item);
