// Condition lists: whether a block or a character is there, whether an item appears and whether a
// flow may start. A list holds in mode 0 when every condition holds (an empty list does), in mode 1
// when one does (an empty list does not); conditions are tried in order and the first decisive one
// ends the test.
#pragma once

#include <cstdint>
#include <vector>

class cChara;
class cCharaBase;
class cCond;
class cFlowRun;
class cItem;

int CheckCondList(const std::vector<cCond>& list, int mode, cCharaBase* obj, std::int32_t* flowVal);
// One condition on obj (variables of kind 3 are obj's), flowVal the flow variables in use.
int CheckCond(const cCond& cond, cCharaBase* obj, std::int32_t* flowVal);

// The owners' tests: an empty list holds; a condition-once owner whose conditions held once holds
// without a test; otherwise the list decides, and a success is remembered.
// A block's conditions are tested on the first player; the map cell keeps its own once mark.
bool CheckBlockConds(const std::vector<cCond>& conds, std::uint8_t mode);
int CheckCharaConds(cChara& chara);
// Tested on the first player.
int CheckItemConds(cItem& item);
// Tested on the flow's object with the flow's variables.
int CheckFlowConds(cFlowRun& run, cCharaBase* obj);
