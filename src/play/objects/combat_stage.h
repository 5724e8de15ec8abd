// What the objects' combat asks of stage play, which builds on the objects: the player taking a
// dead character's item, and the blocks, characters and items the summon commands place. The play
// scene installs its own while a stage runs; tests install theirs. With none installed nothing is
// taken or placed.
#pragma once

class cBlockDef;
class cCharaBase;
class cCharaDef;
class cEdShot;
class cItem;
class cItemDef;
class cStageWorld;

class ICombatStage {
 public:
  virtual ~ICombatStage() = default;
  // The item goes to the first player of the world: its message, sound and commands. 1 when that
  // ended the stage, 2 when the player died, else 0.
  virtual int PickUpItem(cStageWorld& world, cItem& item) = 0;
  // A summon in the world at world pixel (x, y): the block of the summon settings' mode, a
  // character of side and facing with the summoner as parent, an item.
  virtual void SummonBlock(cStageWorld& world, double x, double y, int summonerDir, const cEdShot& settings,
                           const cBlockDef& def) = 0;
  virtual void SummonChara(cStageWorld& world, double x, double y, int side, int dir, int summonerDir,
                           const cEdShot& settings, const cCharaDef& def, cCharaBase* summoner) = 0;
  virtual void SummonItem(cStageWorld& world, double x, double y, int summonerDir, const cEdShot& settings,
                          const cItemDef& def) = 0;
  // The blocks of the world's stage proper that are there and appear now (what a block summon
  // counts).
  virtual int CountBlocks(cStageWorld&) { return 0; }
};

void SetCombatStage(ICombatStage* stage);
// Null when none is installed.
ICombatStage* CombatStage();
