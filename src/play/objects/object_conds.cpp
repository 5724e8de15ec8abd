// Conditions tested on a character: its states compared with a number, its yes/no states and its
// distance to the player or a target.
#include "play/objects/chara_base.h"

// None of them holds.
int cCharaBase::CheckStatusCond2(const cCond&) { return 0; }
int cCharaBase::CheckStatusCond3(const cCond&) { return 0; }
int cCharaBase::CheckDistanceCond(const cCond&) { return 0; }
