// Stand-ins for what the play scene reaches of stage play that is still to be built: the end wait,
// the objects of other parts that the stage drawing draws and the stage's end. Each
// keeps its caller's contract with what exists now; the comment says what the real one does and what
// this one does instead.
#pragma once

struct DDSURFACEDATA;
class cItem;
class cStageScene;

// The end wait after its pause key: the clear caption, the result panel, the ranking registration
// and the progress update that chooses the next scene; it ends in state 7. Here: the stage drawn and
// the scene the progress update gives for the game type, at once.
void StageEndWaitStandIn(cStageScene& scene);
// The layer (0..7) an item is drawn in when the stage draws by layers. Here: layer 0 (an item
// definition carries no layer of its own).
int ItemLayerStandIn(const cItem& item);
// The end of a stage from the play frame (clear, time up, the end request, death consequences): the
// results, the clear's save and replay. The frame then enters state 4. Here: nothing.
void EndStageStandIn(cStageScene& scene);
