// The root of every run-time object of a stage (characters, the player, items, shots and swords):
// identity, life, facing, the drawn cell and its screen rectangle, the body box in world pixels
// with its cached tiles, speeds and flight mode, and the geometry every mover uses.
#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

#include "app/saturate.h"
#include "play/objects/move_math.h"
#include "play/world/anime_seq.h"

class cCharaBase;
class cFlowCmdRun;
class cOutRange;
class cStageWorld;

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Codes of LimitX / LimitY: where the box was and what the clamp did.
enum : int {
  LIMIT_INSIDE = 0,
  LIMIT_OUT_OF_SCROLL = 1,  // outside the scroll range (vertically: above it)
  LIMIT_OUT_OF_STAGE = 2,   // outside the stage proper (vertically: above it)
  LIMIT_WORLD_EDGE = 3,     // clamped at the world's left, right or top
  LIMIT_BELOW_SCROLL = 4,
  LIMIT_BELOW_STAGE = 5,
  LIMIT_WORLD_BOTTOM = 6,
};

// Range modes of LimitX / LimitY.
enum : int { LIMIT_SCROLL = 0, LIMIT_STAGE = 1, LIMIT_WORLD = 2 };

// What a new object starts with (cObject::Setup): its owner and side, its picture and first
// animation, its body box inside a cell of nCellW x nCellH pixels, its direction and flight.
struct OBJECTSETUP {
  int nKey = 0;
  int nOperation = 0;
  int nPlayerNo = 0;
  int nSide = 0;
  int nGraphic = 0;
  const std::vector<ANIMESTEPLIST>* lpAnime = nullptr;  // when given, the base animation, started at nFirstSeq
  int nFirstSeq = 0;
  int nBoxX = 0;
  int nBoxY = 0;
  int nBoxW = 0;
  int nBoxH = 0;
  int nCellW = 32;
  int nCellH = 32;
  int nDir = 0;
  int nFlyKind = 0;  // as SetFlyKind takes it
  short nCloneNo = 0;
};

class cObject {
 public:
  cObject() = default;
  cObject(const cObject&) = default;
  cObject& operator=(const cObject&) = default;
  virtual ~cObject() = default;

  virtual void CopyFrom(const cObject& source) { cObject::operator=(source); }

  // The world the object lives in: the world sets it where it makes or spawns the object, and a
  // copy keeps it. Every rule of play the object follows (the scroll, the sub-step units, the
  // block map, the other objects) is that world's.
  cStageWorld& World() const {
    assert(m_lpWorld && "the world that makes an object gives it its world");
    return *m_lpWorld;
  }
  void SetWorld(cStageWorld& world) { m_lpWorld = &world; }
  bool HasWorld() const { return m_lpWorld != nullptr; }
  virtual void SetScale(int newScale, int oldScale, int flag);
  virtual void ScaleHitRects(int factor) {}
  virtual void AnchorAfterScale(int newScale, int oldScale, int flag) {}
  virtual void UpdateHitRectsX() {}
  virtual void UpdateHitRectsY() {}
  // The centre setters take screen coordinates: the centre of the cell goes to the point.
  virtual void SetCentre(int x, int y) {}
  virtual void SetCentreEndMove(int x, int y, cFlowCmdRun* move) {}
  virtual void SetCentreX(int x) {}
  virtual void SetCentreXEndMove(int x, cFlowCmdRun* move) {}
  virtual void SetCentreY(int y) {}
  virtual void SetCentreYEndMove(int y, cFlowCmdRun* move) {}

  // Common set-up of a new object; an animation (when given) rebuilds the base animation and starts
  // its first sequence forced.
  void Setup(const OBJECTSETUP& s);
  // 0 walking, 1 flying through blocks, 2 flying and stopped by them, 3 flying and destroyed by
  // them; other values change nothing.
  void SetFlyKind(int kind);
  // Clamp by mode and classify; the edges, hit rectangles and tiles follow the position.
  int LimitX(int mode);
  int LimitY(int mode);
  // One step of the speed, bounded by the speed limit, then the limit of that mode.
  int StepX(int mode);
  int StepY(int mode);
  void ApplyGravity();
  // Moves speed toward 0 by m_dDecel when enabled, never past 0.
  void Decelerate(double& speed, int enabled) const;
  int GetDirSign() const { return m_nDir != 0 ? 1 : -1; }
  void UpdateScreenRect();
  bool IsOnScreen() const { return IsOnScreenAxes(0, 0); }
  bool IsOnScreenAxes(int ignoreX, int ignoreY) const;
  bool IsInStage(int mode) const;
  void ReanchorForScale(int newScale, int oldScale, int flag);
  void ShiftXForScale(int newScale, int oldScale);

  // The centre of the cell on the screen.
  int ScreenCentreX() const { return SaturateToInt(std::int64_t{m_rcScreen.left} + m_nCellW / 2); }
  int ScreenCentreY() const { return SaturateToInt(std::int64_t{m_rcScreen.top} + m_nCellH / 2); }

  // Steering along one axis at speed v; 1 on arrival (when asked) when the remaining distance is
  // strictly below |v|.
  int CalcSpeedToX(double& vx, double& vy, int& dir, const cObject* related, double x0, double x1, double v,
                   const STEER& steer) const;
  int CalcSpeedToY(double& vx, double& vy, int& dir, const cObject* related, double y0, double y1, double v,
                   const STEER& steer) const;
  // Whether a window around position (see RangeEdges) reaches the target's extent t1..t2.
  int IsInRange(double position, int size, double t1, double t2, int margin, int back, int front, int flag, int adjust,
                const cObject* target) const;
  // Outside a removal area of the stage (never while on screen; always at the world's edges).
  int IsOutsideArea(const cOutRange& area) const;
  // A corner tile of the cached tiles blocks this object's side.
  int HitsSolidBlock() const;
  int HitsSolidBlock2(int) const { return HitsSolidBlock(); }
  // The nearest character of a side list to the centre of this object's cell.
  cCharaBase* FindNearestToCentre(int side) const;

  std::int32_t m_nKey = 0;
  std::int32_t m_nLife = 0;
  std::int32_t m_nDir = 0;  // 0 left, 1 right
  std::int16_t m_nCloneNo = 0;
  std::int32_t m_nGraphic = 0;
  cAnimeSeq m_AnimeSeq;
  RECT m_rcScreen;
  std::int32_t m_nBoxOffsetX = 0, m_nBoxOffsetY = 0;
  std::int32_t m_nCellW = 0, m_nCellH = 0;
  std::int32_t m_nBaseBoxOffsetX = 0, m_nBaseBoxOffsetY = 0, m_nBaseCellW = 0, m_nBaseCellH = 0;
  std::int32_t m_nOperation = 0;  // 0 a player's input, 1 the computer
  std::int32_t m_nPlayerNo = 0;
  std::int32_t m_nSide = 0;
  double m_dX = 0.0, m_dY = 0.0;
  double m_dRight = 0.0, m_dBottom = 0.0;
  std::int32_t m_nTileLeft = 0, m_nTileTop = 0, m_nTileRight = 0, m_nTileBottom = 0;
  double m_dSpeedX = 0.0, m_dSpeedY = 0.0;
  double m_dWalkSpeed = 0.0;
  double m_dFlySpeed = 0.0;
  double m_dDecel = 0.0;
  std::int32_t m_bDecelX = 0, m_bDecelY = 0;
  std::int32_t m_nScrollSync = 0;
  std::int32_t m_nBoxW = 0, m_nBoxH = 0;
  std::int32_t m_nBaseBoxW = 0, m_nBaseBoxH = 0;
  std::int32_t m_bFlying = 0;
  std::uint8_t m_cFlyMode = 0;  // walking 1; flying: 0 through blocks, 1 stopped, 2 destroyed
  std::int32_t m_bAppear = 0;
  std::int32_t m_bOnScreen = 0;
  std::uint8_t m_bCondMet = 0;

 private:
  cStageWorld* m_lpWorld = nullptr;
};

// The window of a range test: the centre of the object's extent, widened to its edges on the
// sides that have a distance (or on both with flag and no distance), then by back and front.
void RangeEdges(double& nearEdge, double& farEdge, double position, int size, int back, int front, int flag);
