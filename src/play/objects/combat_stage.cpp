/*
 * Holds one shared stage pointer, null until set and not owned.
 */
#include "play/objects/combat_stage.h"

namespace {
ICombatStage* gCombatStage = nullptr;
}  // namespace

void SetCombatStage(ICombatStage* stage) { gCombatStage = stage; }
ICombatStage* CombatStage() { return gCombatStage; }
