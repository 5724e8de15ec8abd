// Every sub-step's appearance pass, and the two effects of the block under the player: block
// effects (spring, no jump, speed factor, pushes) and block items.
#pragma once

class cPlayer;
class cStageWorld;

// The player appears and is on screen; the characters by their conditions (their presence groups
// marked by those on screen), then their activation; the items by their conditions; the shots.
void UpdateAppearance(cStageWorld& world);

// The effect of the player's floor block: a new one starts when none runs; a running one acts on
// the speeds for its sub-steps, and its end sticks the player to a floor that steps down. 0, or
// the result of the items a spring gives (1 the stage ends, 2 the player dies).
int RunBlockEffects(cPlayer& player);
// The item of the player's floor block, once a second while the player stays on it: 0, or the
// pick-up's result.
int RunBlockTriggers(cPlayer& player);
