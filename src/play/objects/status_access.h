// The statuses of objects as flows read and change them: the table of the object statuses with
// their widths and ranges, where each lives, and the position statuses, which are computed from the
// object's place on the screen and changed by warping it.
#pragma once

#include <cstdint>

#include "gamedata/save_data.h"

class cCharaBase;
class cFlowCmd;
class cStageWorld;

enum STATUS : int {
  STATUS_VAR = 0,  // a character variable
  STATUS_HP = 1,
  STATUS_SP = 2,
  STATUS_MAXHP = 3,
  STATUS_MAXSP = 4,
  STATUS_CHARAID = 5,
  STATUS_X = 6,
  STATUS_Y = 7,
  STATUS_Z = 8,
  STATUS_MARK = 9,
  STATUS_SIGHT = 10,
  STATUS_POWER = 11,
  STATUS_IMPACT = 12,
  STATUS_DEFENCE = 13,
  STATUS_IMPACTRESIST = 14,
  STATUS_STOP = 15,
  STATUS_SCORE = 16,
};
inline constexpr int kStatusCount = 17;

// The system statuses (object choice 5).
enum SYSSTATUS : int { SYS_TIME = 0, SYS_SCROLLX = 1, SYS_SCROLLY = 2, SYS_SCORE = 3, SYS_LIVES = 4 };
inline constexpr int kSysStatusCount = 5;

// Object choices of the status conditions and operations: 0 the running object, 1..4 its target
// slots 0..3, 5 the system.
inline constexpr int kChoiceSystem = 5;

struct STATUSINFO {
  int nWidth;  // 8, 16 or 32 bits
  std::int32_t nMin, nMax;
};
// Out of range: null.
const STATUSINFO* GetStatusInfo(int status);
const STATUSINFO* GetSysStatusInfo(int status);

// Where a status lives in obj: the member and its width (8, 16, 32). Positions are computed and
// have no member: null. A character variable outside the object's table goes through the checked
// access.
struct STATUSREF {
  void* lpStorage = nullptr;
  int nWidth = 32;
};
STATUSREF StatusStorage(cCharaBase& obj, int status, int varIndex);
std::int32_t ReadStorage(const void* p, int width);
// v is taken at the width.
void WriteStorage(void* p, int width, std::int32_t v);

// Where a system status lives (lives and score in the save data, scroll speeds in the stage).
STATUSREF SysStatusStorage(cStageWorld& w, int status);

// The object in a choice 0..4 for the running object; null for an empty slot or another choice.
cCharaBase* ChoiceObject(cCharaBase* running, int choice);

// The centre of obj on the screen: mode 0 relative to running, 1 in the stage, 2 on the screen; a
// Y reference (UseFootY) may take the feet. false without obj (or without running in mode 0);
// another mode leaves out as it is.
bool GetStatusX(std::int32_t& out, const cCharaBase* obj, int mode, const cCharaBase* running);
bool GetStatusY(std::int32_t& out, const cCharaBase* obj, int mode, int yRef, const cCharaBase* running);
// Moves obj so that its position status becomes value (within +-16384) by a warp of the position
// kind mode; non-zero when the warp succeeded.
int SetStatusX(std::int32_t value, cCharaBase* obj, int mode);
int SetStatusY(std::int32_t value, cCharaBase* obj, int mode, int yRef);
