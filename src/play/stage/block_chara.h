// Block characters: characters that act as moving pieces of wall. Other objects are pushed out of
// them, walkers stand on them and are carried along, they bump heads from below and above, and an
// object squeezed between one and something else dies. Block characters move first in a sub-step,
// so these tests see their new places and the speeds that brought them there.
#pragma once

#include "gamedata/record_copy.h"

class cChara;
class cCharaBase;

// One object against every block character, after its own block-map collision: 2 when it must
// die (squeezed, buried, or a flier destroyed by blocks touched one), else 0.
int BlockCharaPass(cCharaBase& obj);
// A rider moved with its carrier's movement since the rider's last pass (its speeds this sub-step).
int CarryRider(cCharaBase& rider);
// The object pushed out along one axis only (0 horizontal, 1 vertical), without triggers.
void BlockCharaRetest(cCharaBase& obj, int axis);
// Every corner of the object, now or at start (box at the pass's start), lies in some block
// character.
int IsEmbeddedInBlockCharas(const cCharaBase& obj, const RECTD& start);
// The carrier (key m_nRideKey) lies in the five pixels under the object's feet.
int IsOnCarrier(const cCharaBase& obj);
// The first block character in the five pixels under the object's feet, or null.
cChara* FindCarrierBelow(const cCharaBase& obj);
// The box (the object's by default) overlaps a block character whose key is not key.
int OverlapsOtherBlockChara(const cCharaBase& obj, int key);
int OverlapsOtherBlockChara(const cCharaBase& obj, const RECTD& box, int key);
