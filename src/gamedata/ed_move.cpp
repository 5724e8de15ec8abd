/*
 * Sets up, reads and upgrades the settings of a move, and turns a pressed direction into a
 * direction code. A load reads the members first and then applies the version fix-ups, which
 * replace defaults that would change how old data behaves. The direction function stands apart: it
 * uses no move settings, just its arguments.
 */
#include "gamedata/ed_move.h"

void cEdMove::SetDefaults() {
  // Clear must come first, as it would wipe the non-zero defaults set below.
  Clear();
  m_bMirrorAngle = 1;
  m_bSetX = 1;
  m_bSetY = 1;
  m_bEndOnArrival = 1;
  m_bMirrorX = 1;
  m_bTurnWithFacing = 1;
  m_nSpeed = 10;
  m_dTurnFactor = 1.0;
}

void cEdMove::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER_IN(m_cDestMode, 0, 5)  // moves 0..1; the warp 0..5
    REC_MEMBER_IN(m_cDirection, 0, 12)
    REC_MEMBER(m_nAngle)
    REC_MEMBER(m_nAngleStep)
    REC_MEMBER(m_bMirrorAngle, 158)
    REC_MEMBER(m_bSetX)
    REC_MEMBER(m_bSetY)
    REC_MEMBER(m_nPosX)
    REC_MEMBER(m_nPosY)
    REC_MEMBER(m_nDotX)
    REC_MEMBER(m_nDotY)
    REC_MEMBER_IN(m_cCoordMode, 0, 3)  // moves 0..3; the warp 0..2
    REC_MEMBER_IN(m_cPosUnit, 0, 1, 891)
    REC_MEMBER_IN(m_cAnchor, 0, 2, 892)
    REC_MEMBER(m_bEndOnArrival)
    REC_MEMBER(m_bFixX)
    REC_MEMBER(m_bFixY)
    REC_MEMBER(m_bMirrorX)
    REC_MEMBER(m_bMirrorY)
    REC_MEMBER(m_bTurnWithFacing)
    REC_MEMBER(m_bStopAtGoal)
    REC_MEMBER(m_bKeepFacing, 162)
    REC_MEMBER_IN(m_cTimeMode, 0, 2)
    REC_MEMBER(m_nSpeed)
    REC_MEMBER(m_nSpeedStep)
    REC_MEMBER(m_nDistance)
    REC_MEMBER(m_nDistanceStep)
    REC_MEMBER_IN(m_cDistUnit, 0, 1, 159)
    REC_MEMBER(m_nSecond)
    REC_MEMBER(m_nSecondStep)
    REC_MEMBER(m_bInertia)
    REC_MEMBER(m_nMaxSpeed)
    REC_MEMBER(m_dTurnFactor)
    REC_MEMBER_IN(m_cAnimMode, 0, 2, 162)
    REC_MEMBER_IN(m_cTargetSlot, 0, 3, 767);
  // clang-format on
}

namespace {
// A new part has angle mirroring on, but files below 158 store no such flag, so the first step
// turns it off for them.
const RecordFixup<cEdMove> kMoveFixups[] = {
    {158, [](cEdMove& m) { m.m_bMirrorAngle = 0; }},
    {159, [](cEdMove& m) { m.m_cDistUnit = 0; }},
    {162,
     [](cEdMove& m) {
       m.m_bKeepFacing = 0;
       m.m_cAnimMode = 0;
     }},
    {830,
     [](cEdMove& m) {
       // Data from before version 830 that says 1 means what is now 2; values 0 and 2 stay.
       if (m.m_cAnimMode == 1) m.m_cAnimMode = 2;
     }},
};
}  // namespace

int cEdMove::Load(cRecordReader& file) { return cRecord::Load(file) && ApplyFixups(*this, file, kMoveFixups); }

int KeyDirToMoveDir(int inputDir, int strict, int facingRight, std::int32_t replayVersion) {
  // Indexed by inputDir, with slot 0 as filler: 5 (up-left) gives code 8, 8 (down-right) gives 11.
  static constexpr int kCode[] = {0, 2, 3, 6, 7, 8, 9, 10, 11};
  const int front = facingRight ? 3 : 2;
  if (inputDir >= 1 && inputDir <= 8) return kCode[inputDir];
  // No direction, or a number outside 0 to 9, falls back to the front: 3 when facing right, else
  // 2.
  if (inputDir != 9) return front;
  // Replays keep the rule of the version that recorded them.
  if (replayVersion > 0 && replayVersion <= 777) return 0;
  // Versions 778 and 779 ignore strict. From 780 on, and outside playback, strict decides.
  if (replayVersion == 778 || replayVersion == 779) return front;
  return strict ? 0 : front;
}
