// The numbers stage play shares: conversions with the processor's rules made explicit, the
// comparison of conditions, and the constants of the movement and drawing maths as they were
// written (two pairs of them differ in their last digit and must stay so).
#pragma once

#include <climits>
#include <cstdint>

// Degrees to radians for object movement and fades; shots use the second factor.
inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kShotDegToRad = 0.017453292519943278;
inline constexpr double kRadToDeg = 57.29577951308232;
// 1/sqrt(2): an object's diagonal (fleeing, moving straight), and a shot's.
inline constexpr double kFleeDiagonal = 0.7071067811865475;
inline constexpr double kShotDiagonal = 0.7071067811865476;
// 1.02 as a single-precision number: a jump off a block character under the first jump rule.
inline constexpr double kRideJumpFactor = 1.0199999809265137;

inline constexpr int kUnlimitedLife = 2147483647;
inline constexpr int kCellPixels = 32;
inline constexpr int kBorderCells = 10;
inline constexpr int kViewWidth = 640;
inline constexpr int kViewHeight = 480;
inline constexpr int kSideCount = 8;
inline constexpr int kTargetSlots = 4;
inline constexpr int kParentSlot = 4;  // a link's slot when it is a parent link
inline constexpr int kCharaVars = 9;
inline constexpr int kStageVars = 1000;
inline constexpr int kPresenceGroups = 60;

// double to int as the processor converts: toward zero, and a NaN or a value outside the int
// range gives INT_MIN (where C++ leaves the conversion undefined).
inline int TruncToInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN;
  return static_cast<int>(v);
}

// Comparison operators of conditions, status operations and searches: 0 =, 1 not =, 2 >=, 3 <=,
// 4 >, 5 <, 6 |a| divisible by b (b = 0 counts as divisible), 7 not divisible (b = 0: false).
// Computed in 64 bits so that INT_MIN and a divisor of -1 are ordinary values; other operators
// are false.
inline bool CompareByOp(std::int64_t a, std::int64_t b, int op) {
  switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a > b;
    case 5: return a < b;
    case 6: return b == 0 || (a < 0 ? -a : a) % b == 0;
    case 7: return b != 0 && (a < 0 ? -a : a) % b != 0;
    default: return false;
  }
}

// Moves v toward 0 by step (step >= 0), stopping at 0; true when it would have crossed 0.
inline bool MoveTowardZero(double& v, double step) {
  if (v > 0) {
    v -= step;
    if (v < 0) {
      v = 0;
      return true;
    }
  } else if (v < 0) {
    v += step;
    if (v > 0) {
      v = 0;
      return true;
    }
  }
  return false;
}

// Half blocks of 16 pixels to pixels.
inline int HblToDot(int n) { return n * 16; }
