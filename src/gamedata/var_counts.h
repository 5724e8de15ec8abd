// How many variables of each kind a game has: a stored variable number beyond them names none.
#pragma once

#include <cstdint>

inline constexpr int kCommonVarCount = 1001;  // C0 to C1000, kept in the save data
inline constexpr int kStageVars = 1000;       // S0 to S999, cleared at each stage start
inline constexpr int kCharaVars = 9;          // a character's own (v1 to v8 in expressions)

// Whether a stored variable number names a variable: common (kind 0) or stage (kind 1); the other
// kinds read none, whatever the number.
inline bool VarNumberExists(std::int64_t kind, std::int64_t index) {
  if (kind == 0) return index >= 0 && index < kCommonVarCount;
  if (kind == 1) return index >= 0 && index < kStageVars;
  return true;
}

// Whether the status of an object choice (0 the object itself, 1 to 4 a target, 5 the system) reads
// a character variable of that number: status 0 of a character does, and only one of the nine.
inline bool StatusVarExists(std::int64_t choice, std::int64_t status, std::int64_t index) {
  const bool character = choice >= 0 && choice <= 4;
  return !character || status != 0 || (index >= 0 && index < kCharaVars);
}
