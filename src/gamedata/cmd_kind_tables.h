// The two command sets of flow commands: the character set CMD (m_cCmdSet 0) and the item set
// ITEMCMD (any other set), one row per kind with its name and parameter count.
#pragma once

#include <cstdint>

struct CMDKIND {
  const char* szName;  // CP932
  std::int32_t nParamCount;
};

inline constexpr int kCmdKindCount = 40;
inline constexpr int kItemCmdKindCount = 25;
extern const CMDKIND CMD[kCmdKindCount];
extern const CMDKIND ITEMCMD[kItemCmdKindCount];

// Character kinds by name, for the code that picks commands apart.
enum CMDKINDNUM : std::int8_t {
  CMD_NONE = 0,
  CMD_WAIT = 1,
  CMD_MOVE_FIRST = 2,  // the move commands 2..7 use the move part
  CMD_MOVE_LAST = 7,
  CMD_DIRECTION = 9,
  CMD_SHOT = 11,
  CMD_SWORD = 12,
  CMD_SUMMON_BLOCK = 13,
  CMD_SUMMON_CHARA = 14,
  CMD_SUMMON_ITEM = 15,
  CMD_FLOW = 16,
  CMD_STAGECLEAR = 17,
  CMD_WARP = 20,
  CMD_TARGET = 21,
  CMD_STATUS = 22,
  CMD_STATUS_SWITCH = 23,
  CMD_GET_ITEM = 25,
  CMD_GRAPHIC = 26,
  CMD_CODE = 37,
  CMD_ARRANGE = 38,
  CMD_LOOP = 39,
};
// Item kinds with no character counterpart, and the offset of the others.
inline constexpr std::int8_t ITEMCMD_FLOWCHANGE = 1;
inline constexpr int kItemCmdOffset = 15;

// The row of (set, kind), or null when the kind lies outside its set's table.
const CMDKIND* FindCmdKind(std::int8_t set, std::int8_t kind);
