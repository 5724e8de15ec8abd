// Key conditions: one step of a flow's key-input sequence.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

// Entries 0..9 are the direction inputs (none, left, right, up, down, up-left, down-left,
// up-right, down-right, any), 10..18 the button inputs (none, buttons 1..8).
inline constexpr int kKeyStateCount = 19;
// Values of a key state.
enum : std::int8_t { KEYSTATE_IGNORE = 0, KEYSTATE_HELD = 1, KEYSTATE_RELEASED = 2 };

class cKeyCond : public cRecord {
 public:
  cKeyCond() { Init(); }
  void Init();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;
  void Assign(const cKeyCond& source) { *this = source; }

  std::vector<std::int8_t> m_vKeyState;
  std::int8_t m_bRelativeDir = 0;  // facing left exchanges entries 1↔2, 5↔7, 6↔8
  std::int16_t m_nMinFrames = 0;
  std::int16_t m_nMaxFrames = 0;
  std::int8_t m_bAnyLength = 0;
  std::int8_t m_cKeyMode = 0;  // 0 all, 1 at least one, 2 exactly one
};

inline void AssignKeyCondVector(std::vector<cKeyCond>& target, const std::vector<cKeyCond>& source) { target = source; }
