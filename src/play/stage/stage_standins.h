// Stand-ins for what the play scene reaches of stage play that is still to be built: the set-up of a
// stage, the play frame, the end wait, the objects of other parts that the stage drawing draws, the
// replay list and the player's animation. Each keeps its caller's contract with what exists now; the
// comment says what the real one does and what this one does instead.
#pragma once

#include "app/checked.h"

struct DDSURFACEDATA;
struct MSGCHOICESTATE;
class cChara;
class cItem;
class cShot;
class cStageScene;
class cStageWorld;

// The set-up of each start and restart: the world built from the stage record (block map, player,
// characters, items), the settings copied back from recStage on a restart, the seed of the attempt,
// the music and the frame rate. Here: the progress's in-stage mark and next-part request, the
// settings copied back on a restart, the attempt's replay start, the timer, the status bar, the
// pictures of the picture command and the message windows cleared, the sight mask, and the frame
// rate.
void StageSetupStandIn(cStageScene& scene, int restart, int newPlay);
// The play frame after the close request and the pause key: input, clocks, the sub-steps and the
// unfrozen drawing. Here: the drawing.
void StagePlayFrameStandIn(cStageScene& scene);
// The end wait after its pause key: the clear caption, the result panel, the ranking registration
// and the progress update that chooses the next scene; it ends in state 7. Here: the stage drawn and
// the scene the progress update gives for the game type, at once.
void StageEndWaitStandIn(cStageScene& scene);
// The object passes of the stage drawing reach what other parts of stage play draw through these.
// An item's picture (cItem::Draw with its icon). Here: nothing is drawn.
void DrawItemStandIn(cItem& item, DDSURFACEDATA* target, int noAdvance);
// A shot's or a sword's picture (cShot::Draw). Here: nothing is drawn.
void DrawShotStandIn(cShot& shot, DDSURFACEDATA* target, int noAdvance);
// The layer (0..7) an item or a shot is drawn in when the stage draws by layers. Here: layer 0.
int ItemLayerStandIn(const cItem& item);
int ShotLayerStandIn(const cShot& shot);
// The areas of the distance conditions, drawn after the front layers (DrawDistanceConds). Here:
// none.
void DrawDistanceCondsStandIn(DDSURFACEDATA* target);
// A character whose dying picture ended in the drawing leaves the list. The play frame's erasure
// rule (marked while a pass stands on the list, swept after it) takes this over. Here: at once.
L<cChara>::iterator EraseDrawnCharaStandIn(L<cChara>::iterator it);
// The choice a message request shows its cursor at (the scene's m_MsgRequest). Here: none.
const MSGCHOICESTATE* MessageChoiceStandIn(cStageScene& scene);
// The player's base animation from its start: slot 2 when it flies, else slot 0. Here: no player.
void RestartPlayerAnimeStandIn(cStageWorld& world);
// The world's share of the new-stage reset: both scroll positions and the stage timer 0.
void ResetWorldForNewStageStandIn(cStageWorld& world);
// The next replay of the replay list (manual: by step; else by the replay order option), loaded by
// the next set-up, or the same replay again with the variables restored. Here: the same replay again.
void NextReplayStandIn(int manual, int step);
// Files in the replay list. Here: the list is not built, 0.
int ReplayListCountStandIn();
