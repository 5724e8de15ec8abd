// Move settings of the move commands and the warp (cEdMove), and how a direction setting turns
// into a direction code.
#pragma once

#include <cstdint>
#include <optional>

#include "records/record.h"

class cEdMove : public cRecord {
 public:
  cEdMove() { SetDefaults(); }
  // All members 0, then the defaults of a new move part.
  void SetDefaults();
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;
  void Assign(const cEdMove& source) { *this = source; }

  std::int8_t m_cDestMode = 0;   // moves: 0 direction, 1 target coordinates; warp: 0..4 direction, 5 coordinates
  std::int8_t m_cDirection = 0;  // direction setting 0..12
  std::int16_t m_nAngle = 0;
  std::int16_t m_nAngleStep = 0;
  std::int8_t m_bMirrorAngle = 1;
  std::int8_t m_bSetX = 1;
  std::int8_t m_bSetY = 1;
  std::int16_t m_nPosX = 0;
  std::int16_t m_nPosY = 0;
  std::int16_t m_nDotX = 0;
  std::int16_t m_nDotY = 0;
  std::int8_t m_cCoordMode = 0;
  std::int8_t m_cPosUnit = 0;  // 0 blocks (to the block's centre), 1 pixels
  std::int8_t m_cAnchor = 0;   // 0 centre, 1 centre bottom, 2 centre bottom walking / centre flying
  std::int8_t m_bEndOnArrival = 1;
  std::int8_t m_bFixX = 0;
  std::int8_t m_bFixY = 0;
  std::int8_t m_bMirrorX = 1;
  std::int8_t m_bMirrorY = 0;
  std::int8_t m_bTurnWithFacing = 1;
  std::int8_t m_bStopAtGoal = 0;
  std::int8_t m_bKeepFacing = 0;
  std::int8_t m_cTimeMode = 0;  // 0 time and speed, 1 time and distance, 2 speed and distance
  std::int16_t m_nSpeed = 10;
  std::int16_t m_nSpeedStep = 0;
  std::int16_t m_nDistance = 0;
  std::int16_t m_nDistanceStep = 0;
  std::int8_t m_cDistUnit = 0;  // 0 half blocks, 1 pixels
  std::int16_t m_nSecond = 0;   // circle radius (hbl) or homing re-aim interval (frames)
  std::int16_t m_nSecondStep = 0;
  std::int8_t m_bInertia = 0;
  std::int16_t m_nMaxSpeed = 0;
  double m_dTurnFactor = 1.0;
  std::int8_t m_cAnimMode = 0;  // 0 moving animation, 1 standing animation, 2 other
  std::int8_t m_cTargetSlot = 0;
};

// Releases the part and gives it a new default one.
inline void NewMovePart(std::optional<cEdMove>& part) { part.emplace(); }

// Direction codes: 2 left, 3 right, 6 up, 7 down, 8 up-left, 9 down-left, 10 up-right, 11 down-right.
// inputDir is the first active direction edge list (0 none, 1 left, 2 right, 3 up, 4 down,
// 5 up-left, 6 down-left, 7 up-right, 8 down-right, 9 any). strict: "any" gives 0 instead of the
// front code. replayVersion: the data version of the replay being played back, 0 outside playback.
int KeyDirToMoveDir(int inputDir, int strict, int facingRight, std::int32_t replayVersion = 0);
