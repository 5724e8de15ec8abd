// How many variables of each kind a game has: a stored variable number beyond them names none.
#pragma once

inline constexpr int kCommonVarCount = 1001;  // C0 to C1000, kept in the save data
inline constexpr int kStageVars = 1000;       // S0 to S999, cleared at each stage start
inline constexpr int kCharaVars = 9;          // a character's own (v1 to v8 in expressions)
