// The stage side of the objects' combat: a dead character's item goes to the first player, and the
// summon commands place blocks, characters and items on the stage in play. The composition root
// installs it for the program's lifetime.
#pragma once

#include "play/objects/combat_stage.h"

class cStageCombat : public ICombatStage {
 public:
  int PickUpItem(cStageWorld& world, cItem& item) override;
  void SummonBlock(cStageWorld& world, double x, double y, int summonerDir, const cEdShot& settings,
                   const cBlockDef& def) override;
  void SummonChara(cStageWorld& world, double x, double y, int side, int dir, int summonerDir, const cEdShot& settings,
                   const cCharaDef& def, cCharaBase* summoner) override;
  void SummonItem(cStageWorld& world, double x, double y, int summonerDir, const cEdShot& settings,
                  const cItemDef& def) override;
  int CountBlocks(cStageWorld& world) override;
};

// The one the program installs.
cStageCombat& StageCombat();
