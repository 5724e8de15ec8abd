// Status conditions (condition kind 4): a status, variable or flow variable compared with a
// constant, a random number, another status or a variable.
#pragma once

#include <cstdint>

class cCharaBase;
class cCond;

int CheckStatusCond(const cCond& cond, cCharaBase* obj, std::int32_t* flowVal);
