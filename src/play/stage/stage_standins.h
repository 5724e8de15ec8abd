// Stand-ins for what the play scene reaches of stage play that is still to be built: the end wait,
// the stage's drawing and pictures, the stage's end and the replay list. Each keeps its caller's
// contract with what exists now; the comment says what the real one does and what this one does
// instead.
#pragma once

class cStageScene;
class cStageWorld;

// The end wait after its pause key: the clear caption, the result panel, the ranking registration
// and the progress update that chooses the next scene; it ends in state 7. Here: the stage drawn and
// the scene the progress update gives for the game type, at once.
void StageEndWaitStandIn(cStageScene& scene);
// The stage's picture (backgrounds, map chips, objects, windows, effects, status bar, hints, screen
// colour), with the dying draws of dead objects: a dead character goes when its dying draw ends,
// and the end of the player's completes its death. Here: the back buffer filled with colour 16, as
// a stage without backgrounds shows, and the dying draws as they go without a death effect (a
// computer's character goes at its first; a player-operated object's ends after nTargetFps + 1
// advancing draws).
void StageDrawStandIn(cStageScene& scene, int full, int frozen, int timerSound, int hints);
// The player's sight mask, built at set-up when its definition has a sight. Here: none.
void BuildSightMaskStandIn(cStageScene& scene);
// The end of a stage from the play frame (clear, time up, the end request, death consequences): the
// results, the clear's save and replay. The frame then enters state 4. Here: nothing.
void EndStageStandIn(cStageScene& scene);
// The stage's own character, sword and effect pictures and the centred shot sheets, made at Init and
// released with the scene. Here: none.
void LoadStagePicturesStandIn();
void ReleaseStagePicturesStandIn();
// The work surfaces object drawing draws through, chosen by the back end. Here: nothing to choose.
void SelectDrawSurfacesStandIn();
// The next replay of the replay list (manual: by step; else by the replay order option), loaded by
// the next set-up, or the same replay again with the variables restored. Here: the same replay again.
void NextReplayStandIn(int manual, int step);
// Files in the replay list. Here: the list is not built, 0.
int ReplayListCountStandIn();
