// The settings of commands that an arrange may change from a variable: per character-set kind a
// group of descriptors (the name the author sees and the limits), and per kind the reader and the
// writer of a descriptor's value in a command. Built once at start-up; never changed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/checked.h"
#include "gamedata/cmd_kind_tables.h"

class cFlowCmd;

// What a descriptor reads and writes in a command.
enum PARAMTARGET : int {
  PARAM_MOVE = 0,   // a member of the move settings
  PARAM_SHOT = 1,   // a member of the shot settings
  PARAM_SOUND = 2,  // the command's sound
  PARAM_VALUE = 3,  // a parameter of the command
};

struct PARAMDESC {
  std::string strName;  // as the author sees it (CP932)
  std::int32_t nMin = 0;
  std::int32_t nMax = 0;
  int nTarget = PARAM_VALUE;
  int nOffset = 0;  // the member's byte offset in its settings, or the parameter's index
  int nWidth = 32;  // of a member: 8, 16 or 32 bits
};

using CMDPARAMGET = std::int32_t (*)(int index, const cFlowCmd& cmd);
using CMDPARAMSET = void (*)(std::int32_t value, int index, cFlowCmd& cmd);

// The commands' parameter descriptors indexed by kind (groups of kinds without descriptors are
// empty), and each kind's reader and writer (null for the kinds without descriptors).
struct PARAMTABLE {
  CheckedVector<CheckedVector<PARAMDESC>> vDesc;
  CMDPARAMGET fnGet[kCmdKindCount] = {};
  CMDPARAMSET fnSet[kCmdKindCount] = {};
};
// The table, built from the fixed rows on first use and never changed after.
const PARAMTABLE& ParamTable();
// Builds the table now (start-up does, so that no frame pays for it).
void InitParamDesc();
