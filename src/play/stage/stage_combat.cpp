#include "play/stage/stage_combat.h"

#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/stage/chara_pass.h"
#include "play/stage/spawning.h"
#include "play/stage/stage_layers.h"
#include "play/world/stage_world.h"

int cStageCombat::PickUpItem(cItem& item) {
  cPlayer* player = StageWorld().FirstPlayer();
  return player ? ::PickUpItem(item, *player) : 0;
}

void cStageCombat::SummonBlock(double x, double y, int, const cEdShot& settings, const cBlockDef& def) {
  ::SummonBlock(x, y, settings, def);
}

void cStageCombat::SummonChara(double x, double y, int side, int dir, int, const cEdShot& settings,
                               const cCharaDef& def, cCharaBase* summoner) {
  ::SummonChara(x, y, side, settings, def, summoner, dir);
}

void cStageCombat::SummonItem(double x, double y, int, const cEdShot& settings, const cItemDef& def) {
  ::SummonItem(x, y, settings, def);
}

int cStageCombat::CountBlocks() { return CountStageBlocks(StageWorld()); }

cStageCombat& StageCombat() {
  static cStageCombat combat;
  return combat;
}
