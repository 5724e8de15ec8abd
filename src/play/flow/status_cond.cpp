#include "play/flow/status_cond.h"

// No status condition holds.
int CheckStatusCond(const cCond&, cCharaBase*, std::int32_t*) { return 0; }
