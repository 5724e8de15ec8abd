// A character's part of one sub-step in the order the play frame runs it: the preparation of the
// sub-step, the scroll step, then the character's chain (update, horizontal move and block test,
// gravity, vertical move and block test, the re-tests, the crush test, the impact decay). The
// commands callback stands for the flow commands its update runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "play/objects/chara.h"

struct SUBSTEPRESULT {
  int bKill = 0;   // fell out, crushed, or killed by a block
  int bErase = 0;  // left the world
};

SUBSTEPRESULT RunCharaSubStep(cChara& c, const std::function<void(cChara&)>& commands);

// One trace line: sub-step, position, speeds, contacts, tiles, air and jump state, and the
// triggers other than the every-sub-step one raised since the log was last cleared.
std::string TraceLine(int step, const cChara& c);
