// The numbers stage play shares: conversions with the processor's rules made explicit, the
// comparison of conditions, and the constants of the movement and drawing maths as they were
// written (two pairs of them differ in their last digit and must stay so).
#pragma once

#include <climits>
#include <cstdint>

#include "app/det_math.h"
#include "app/draw_consts.h"
#include "app/saturate.h"
#include "gamedata/var_counts.h"

// Object movement and fades turn degrees into radians with kDegToRad (app/det_math.h); shots use
// this factor of their own.
inline constexpr double kShotDegToRad = 0.017453292519943278;
inline constexpr double kRadToDeg = 57.29577951308232;
// 1/sqrt(2): an object's diagonal (fleeing, moving straight), and a shot's.
inline constexpr double kFleeDiagonal = 0.7071067811865475;
inline constexpr double kShotDiagonal = 0.7071067811865476;
// 1.02 as a single-precision number: a jump off a block character under the first jump rule.
inline constexpr double kRideJumpFactor = 1.0199999809265137;

inline constexpr int kUnlimitedLife = 2147483647;
inline constexpr int kCellPixels = 32;
// The stage coordinate of a cell's edge (its index past the world's border) plus an object's offset
// into it. In 64 bits: the offset follows from a stage file's box size, which may be any int.
inline double CellCorner(int index, int border, int offset) {
  return static_cast<double>((std::int64_t{index} + border) * kCellPixels + offset);
}
inline constexpr int kBorderCells = 10;
// The stage is seen through the whole screen.
inline constexpr int kViewWidth = kScreenW;
inline constexpr int kViewHeight = kScreenH;
inline constexpr int kSideCount = 8;
inline constexpr int kTargetSlots = 4;
inline constexpr int kParentSlot = 4;  // a link's slot when it is a parent link
inline constexpr int kPresenceGroups = 60;

// double to int as the processor converts: toward zero, and a NaN or a value outside the int
// range gives INT_MIN (where C++ leaves the conversion undefined). The arithmetic of flows keeps
// the processor's answer; positions, sizes and scroll values of objects and drawing saturate
// (SaturateToInt, app/saturate.h), so that a sum with them stays in order.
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

// Integer results as two's-complement hardware gives them: the exact value wrapped to the width.
inline std::int32_t Wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
inline std::int16_t Wrap16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }
inline std::int8_t Wrap8(std::int64_t v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v)); }
// Truncating division and remainder for b != 0; INT_MIN / -1 is INT_MIN and INT_MIN % -1 is 0
// (the processor traps on both).
inline std::int32_t DivTrunc(std::int32_t a, std::int32_t b) { return Wrap32(std::int64_t{a} / b); }
inline std::int32_t RemTrunc(std::int32_t a, std::int32_t b) { return static_cast<std::int32_t>(std::int64_t{a} % b); }

// Operators of the arrange and status operations.
enum : int {
  VALOP_SET = 0,
  VALOP_ADD = 1,
  VALOP_SUB = 2,
  VALOP_MUL = 3,
  VALOP_DIV = 4,
  VALOP_REM = 5,
  VALOP_PERCENT = 6
};

// a x b x 0.01, toward zero, or with round half away from zero.
inline int PercentOf(std::int32_t a, std::int32_t b, int round) {
  const double v = static_cast<double>(a) * b * 0.01;
  if (!round) return TruncToInt(v);
  return TruncToInt(v < 0 ? v - 0.5 : v + 0.5);
}
// The narrow forms take the base at their width first.
inline int PercentOfChar(std::int32_t a, std::int32_t b, int round) { return PercentOf(Wrap8(a), b, round); }
inline int PercentOfShort(std::int32_t a, std::int32_t b, int round) { return PercentOf(Wrap16(a), b, round); }

// The operator applied at a width (Wrap is that width's wrap), before any limit. A product whose
// sign contradicts its factors' signs has overflowed: it saturates toward the sign it should have
// had (lo or hi). Division and remainder by 0 leave the value.
template <class Wrap>
inline std::int64_t ApplyOpAtWidth(std::int64_t v, std::int64_t operand, int op, std::int64_t lo, std::int64_t hi,
                                   Wrap wrap) {
  switch (op) {
    case VALOP_SET: return operand;
    case VALOP_ADD: return wrap(v + operand);
    case VALOP_SUB: return wrap(v - operand);
    case VALOP_MUL: {
      const std::int64_t p = wrap(v * operand);
      const bool sameSign = (v < 0) == (operand < 0);
      if (sameSign && p < 0) return hi;
      if (!sameSign && p > 0) return lo;
      return p;
    }
    case VALOP_DIV: return operand == 0 ? v : wrap(v / operand);
    case VALOP_REM: return operand == 0 ? v : v % operand;
    case VALOP_PERCENT: return wrap(PercentOf(static_cast<std::int32_t>(operand), static_cast<std::int32_t>(v), 1));
    default: return v;
  }
}

inline std::int64_t ClampWide(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

// Applies op with operand to v, then limits v to lo..hi; returns the value before the limit.
inline std::int32_t ApplyValueOp(std::int32_t& v, std::int32_t operand, int op, std::int32_t lo, std::int32_t hi) {
  const std::int64_t r = ApplyOpAtWidth(v, operand, op, lo, hi, Wrap32);
  v = static_cast<std::int32_t>(ClampWide(r, lo, hi));
  return static_cast<std::int32_t>(r);
}
// The same on an 8-bit or 16-bit status: the operand taken at that width too.
inline std::int32_t ApplyCharOp(std::int8_t& v, std::int32_t operand, int op, std::int32_t lo, std::int32_t hi) {
  const std::int64_t r = ApplyOpAtWidth(v, Wrap8(operand), op, lo, hi, Wrap8);
  v = Wrap8(ClampWide(r, lo, hi));
  return static_cast<std::int32_t>(r);
}
inline std::int32_t ApplyShortOp(std::int16_t& v, std::int32_t operand, int op, std::int32_t lo, std::int32_t hi) {
  const std::int64_t r = ApplyOpAtWidth(v, Wrap16(operand), op, lo, hi, Wrap16);
  v = Wrap16(ClampWide(r, lo, hi));
  return static_cast<std::int32_t>(r);
}

// Comparisons at a width: both sides taken at that width first.
inline bool CompareChar(std::int32_t a, std::int32_t b, int op) { return CompareByOp(Wrap8(a), Wrap8(b), op); }
inline bool CompareShort(std::int32_t a, std::int32_t b, int op) { return CompareByOp(Wrap16(a), Wrap16(b), op); }

inline std::int16_t ClampShort(std::int16_t& v, std::int32_t lo, std::int32_t hi) {
  v = Wrap16(ClampWide(v, lo, hi));
  return v;
}

class cCharaBase;

// One token of a flat expression of the code command. The status operations share its clamp.
class cExprToken {
 public:
  enum : int { CONSTANT = 0, VARIABLE = 1, FLOWVAR = 2, FIELD = 3, SYSFIELD = 4, OPERATOR = 5 };
  cExprToken() = default;
  cExprToken(std::int32_t value, void* storage, int kind) : nKind(kind), nValue(value), lpStorage(storage) {}
  // Clamps v into lo..hi in place and returns it.
  static std::int32_t Clamp(std::int32_t& v, std::int32_t lo, std::int32_t hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
  }

  int nKind = CONSTANT;
  std::int32_t nValue = 0;  // an operator's index in the operator table
  void* lpStorage = nullptr;
  int nWidth = 32;  // 8, 16 or 32 bits at the storage
  std::int32_t nMin = -999999;
  std::int32_t nMax = 999999;
  int nField = 0;
  cCharaBase* lpOwner = nullptr;
};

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
