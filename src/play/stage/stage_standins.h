// Stand-ins for what the play scene reaches of stage play that is still to be built: the set-up of a
// stage, the play frame, the end wait, the stage's drawing and pictures, the replay list and the
// player's animation. Each keeps its caller's contract with what exists now; the comment says what
// the real one does and what this one does instead.
#pragma once

class cStageScene;
class cStageWorld;

// The set-up of each start and restart: the world built from the stage record (block map, player,
// characters, items), the settings copied back from recStage on a restart, the seed of the attempt,
// the music and the frame rate. Here: the progress's in-stage mark and next-part request, the
// settings copied back on a restart, the attempt's replay start and the frame rate.
void StageSetupStandIn(cStageScene& scene, int restart, int newPlay);
// The play frame after the close request and the pause key: input, clocks, the sub-steps and the
// unfrozen drawing. Here: the drawing.
void StagePlayFrameStandIn(cStageScene& scene);
// The end wait after its pause key: the clear caption, the result panel, the ranking registration
// and the progress update that chooses the next scene; it ends in state 7. Here: the stage drawn and
// the scene the progress update gives for the game type, at once.
void StageEndWaitStandIn(cStageScene& scene);
// The stage's picture (backgrounds, map chips, objects, windows, effects, status bar, hints, screen
// colour). Here: the back buffer filled with colour 16, as a stage without backgrounds shows.
void StageDrawStandIn(cStageScene& scene, int full, int frozen, int timerSound, int hints);
// The stage's own character, sword and effect pictures and the centred shot sheets, made at Init and
// released with the scene. Here: none.
void LoadStagePicturesStandIn();
void ReleaseStagePicturesStandIn();
// The work surfaces object drawing draws through, chosen by the back end. Here: nothing to choose.
void SelectDrawSurfacesStandIn();
// The player's base animation from its start: slot 2 when it flies, else slot 0. Here: no player.
void RestartPlayerAnimeStandIn(cStageWorld& world);
// The world's share of the new-stage reset: both scroll positions and the stage timer 0.
void ResetWorldForNewStageStandIn(cStageWorld& world);
// The next replay of the replay list (manual: by step; else by the replay order option), loaded by
// the next set-up, or the same replay again with the variables restored. Here: the same replay again.
void NextReplayStandIn(int manual, int step);
// Files in the replay list. Here: the list is not built, 0.
int ReplayListCountStandIn();
