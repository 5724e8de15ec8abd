/*
 * Carries out stage requests from the objects' combat by passing them to the free functions of the
 * same names, dropping the summoner's direction and the returned counts of what was made.
 */
#include "play/stage/stage_combat.h"

#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/stage/chara_pass.h"
#include "play/stage/spawning.h"
#include "play/stage/stage_layers.h"
#include "play/world/stage_world.h"

int cStageCombat::PickUpItem(cStageWorld& world, cItem& item) {
  cPlayer* player = world.FirstPlayer();
  // Without a player nobody takes the item and the result is 0.
  return player ? ::PickUpItem(item, *player) : 0;
}

void cStageCombat::SummonBlock(cStageWorld& world, double x, double y, int, const cEdShot& settings,
                               const cBlockDef& def) {
  ::SummonBlock(world, x, y, settings, def);
}

void cStageCombat::SummonChara(cStageWorld& world, double x, double y, int side, int dir, int, const cEdShot& settings,
                               const cCharaDef& def, cCharaBase* summoner) {
  ::SummonChara(world, x, y, side, settings, def, summoner, dir);
}

void cStageCombat::SummonItem(cStageWorld& world, double x, double y, int, const cEdShot& settings,
                              const cItemDef& def) {
  ::SummonItem(world, x, y, settings, def);
}

int cStageCombat::CountBlocks(cStageWorld& world) { return CountStageBlocks(world); }

cStageCombat& StageCombat() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static cStageCombat combat;
  return combat;
}
