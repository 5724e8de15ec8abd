// Characters, items and blocks put on the stage: those placed in the stage file at set-up, and
// those the summon commands make during play. Keys come from the world's counters.
#pragma once

class cChara;
class cCharaBase;
class cCharaDef;
class cEdShot;
class cItem;
class cItemDef;
class cBlockDef;
class cStageWorld;

// Every clone of a placed definition at its cell (clone offsets added), appended to the world's
// m_lstChara when it lies inside the world; carried (may be null) goes with each. The number appended.
int SpawnFromDef(cStageWorld& w, int cellX, int cellY, const cCharaDef& def, const cItem* carried);
// A placed item at its cell, shifted by its offsets, appended when inside the world; 1 when it was.
int SpawnItemFromDef(cStageWorld& w, const cItemDef& def);
// Puts the character into the per-side list of its side in its world.
void FileChara(cCharaBase& chara);

// Summons during play, at world pixel (x, y), with the shot settings of the summoning command.
// Every clone of the definition on the given side, facing dir (0 left, 1 right; -1 keeps the
// definition's start facing); a clone whose place is blocked is nudged by a pixel three times and
// dropped when still blocked. The number made.
int SummonChara(cStageWorld& w, double x, double y, int side, const cEdShot& shot, const cCharaDef& def,
                cCharaBase* summoner, int dir = -1);
// 1 when the item was made.
int SummonItem(cStageWorld& w, double x, double y, const cEdShot& shot, const cItemDef& def);
// Places, erases or toggles the block of the cell under (x, y) by the shot settings' block mode;
// 1 when the cell changed.
int SummonBlock(cStageWorld& w, double x, double y, const cEdShot& shot, const cBlockDef& def);
// The players and characters inside the new block of map cell `index` get a settle time; 1
// (blocked) when one of them is protected by the flags.
int MarkObjectsInBlock(cStageWorld& w, int index, int protectPlayer, int protectCharas);
