// A shot's set-up, its sub-step with the ten trajectories, its moves and block test, and swords.
#include "play/objects/shot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/checked.h"
#include "app/det_math.h"
#include "app/saturate.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara_base.h"
#include "play/objects/move_math.h"
#include "play/objects/player.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
// Sequence 0 plays a sword's three frames once; sequence 1 alternates a shot's two frames.
const std::vector<ANIMESTEPLIST>& ShotAnimeTable() {
  // Init hands Setup the address of this table, so it has to outlive the call.
  static const std::vector<ANIMESTEPLIST> table = {
      {{0, 7, 0}, {1, 7, 0}, {2, 7, 0}, {kStepEnd, 0, 0}},
      {{0, 8, 0}, {1, 8, 0}, {kStepRestart, 0, 0}},
  };
  return table;
}

// A step count from a quotient: one that is not finite or leaves the int range never ends.
int StepsOf(double quotient) {
  // The negated test also catches NaN, which fails both comparisons. The bound is 2^31, so
  // whatever passes still fits an int after truncation.
  if (!(quotient >= 0 && quotient < 2147483648.0)) return INT_MAX;
  return TruncToInt(quotient);
}

// Clamped while still 64 bits wide and narrowed afterwards, so the cast can't change the value.
int Saturate(std::int64_t v) {
  return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(v, INT_MIN), INT_MAX));
}

// Stopping at the top avoids signed overflow and keeps a path's step from coming back to 0, where
// the trajectories do their set-up.
void Increment(std::int32_t& v) {
  if (v < INT_MAX) ++v;
}

// Null means there is no such frame: Init then gives the sword an empty cell, and UpdateSword ends
// it.
const cSwordFrame* SwordFrame(const cDatabase& db, int type, int frame) {
  if (db.m_vSwordType.empty()) return nullptr;
  const cSwordType& t = db.m_vSwordType.At(type);
  if (frame < 0 || static_cast<std::size_t>(frame) >= t.m_vFrame.size()) return nullptr;
  return &t.m_vFrame[static_cast<std::size_t>(frame)];
}

cCharaBase* PlayerGoal(const cShot& s) { return s.World().FirstPlayer(); }

cCharaBase* LiveTarget(cCharaBase* target) { return target && !target->m_bDead ? target : nullptr; }
}  // namespace

void AngleToSpeed(double angle, double v, double& vx, double& vy) {
  const double r = angle * kShotDegToRad;
  vx = -DetCos(r) * v;
  vy = -DetSin(r) * v;
}

// Works on the shot's own copy of the settings, which the trajectories and the range stop change
// later. The order matters: the box is scaled before the range is worked out from its width, and
// the acceleration is set before CalcSpeedXY reads it.
void cShot::Init(int key, cCharaBase* shooter, int kind, const cEdShot& settings, const SHOTFIRE& fire) {
  m_EdShot = settings;
  if (m_EdShot.m_cSize == 0) m_EdShot.m_cSize = 1;
  const cEdShot& s = m_EdShot;
  // The sign of the horizontal speed decides the facing, 1 for right and 0 for left; a purely
  // vertical shot faces as its shooter does.
  const int dir = fire.dSpeedX > 0 ? 1 : fire.dSpeedX == 0 ? shooter->m_nDir : 0;
  int cellW = 16, cellH = 16, seq = 1;
  if (kind == 12) {
    const cSwordFrame* f = SwordFrame(World().Records().recDatabase, s.m_cPathOrSword, 0);
    cellW = f ? f->m_nWidth : 0;
    cellH = f ? f->m_nHeight : 0;
    m_bShot = 0;
    seq = 0;
  } else {
    m_bShot = 1;
  }
  m_nOwnerKey = shooter->m_nKey;
  Setup({.nKey = key,
         .nOperation = shooter->m_nOperation,
         .nPlayerNo = shooter->m_nPlayerNo,
         .nSide = s.m_cSide,
         .nGraphic = s.m_nGraphic,
         .lpAnime = &ShotAnimeTable(),
         .nFirstSeq = seq,
         .nBoxW = cellW,
         .nBoxH = cellH,
         .nCellW = 16,
         .nCellH = 16,
         .nDir = dir,
         .nFlyKind = 1,
         .nCloneNo = static_cast<short>(fire.nRow)});
  // Setup has already taken the side from the settings, so both copies are replaced:
  // m_EdShot.m_cSide picks the side list, while m_nSide is what the block test passes on.
  if (s.m_bSideOfShooter) {
    m_EdShot.m_cSide = shooter->m_CharaDef.m_cSide;
    m_nSide = shooter->m_CharaDef.m_cSide;
  }
  if (kind == 12) {
    m_nBaseHitX = m_nBaseHitY = 0;
    m_nBaseHitW = cellW;
    m_nBaseHitH = cellH;
  } else {
    const bool player = shooter->m_nOperation == 0;
    const cStageData& stage = World().Records().recStageFile;
    m_nBaseHitW = stage.m_nShotBoxW[player ? 0 : 2];
    m_nBaseHitH = stage.m_nShotBoxH[player ? 0 : 2];
    // Centres the hit box in the 16-pixel cell: a width of 10 starts at 3.
    m_nBaseHitX = 8 - m_nBaseHitW / 2;
    m_nBaseHitY = 8 - m_nBaseHitH / 2;
  }
  // Set before LimitX below, which rebuilds the hit rectangle from these values.
  m_nHitX = m_nBaseHitX, m_nHitY = m_nBaseHitY, m_nHitW = m_nBaseHitW, m_nHitH = m_nBaseHitH;
  SetScale(s.m_cSize, 1, 1);
  m_dX = fire.nX;
  LimitX();
  m_dY = fire.nY;
  cObject::LimitY(LIMIT_WORLD);

  const cStageWorld& w = World();
  const double n = w.m_dSubSteps;
  // The firing speeds are per frame and the own speed is per sub-step: 6 with 4 sub-steps becomes
  // 1.5.
  m_dOwnSpeedX = fire.dSpeedX / n;
  m_dOwnSpeedY = fire.dSpeedY / n;
  if (s.m_bAccel) {
    m_bAccelMode = 1;
    // The setting is in tenths and grows with the row: 5 with a step of 2 in row 3 makes 11
    // tenths, and with 4 sub-steps 0.275.
    m_dAccel = (s.m_nAccel + fire.nRow * static_cast<double>(s.m_nAccelStep)) * 0.1 / n;
    CalcSpeedXY(m_dWalkSpeed, m_dFlySpeed, fire.dSpeedX, fire.dSpeedY);
  } else {
    m_bAccelMode = 0;
    m_dAccel = m_dWalkSpeed = m_dFlySpeed = 0.0;
  }
  m_dSpeedX = m_dSpeedY = 0.0;
  m_nScrollSync = s.m_bFollowScroll;
  // A tenth of a second is 6 frames: a life of 10 with 4 sub-steps lasts 240 sub-steps. The
  // product is formed in 64 bits, then saturated.
  if (s.m_bLimitLife) m_nLifeLeft = Saturate(static_cast<std::int64_t>(fire.nLife) * w.m_nSubSteps * 6);
  if (s.m_bLimitRange) {
    // The shot's own width counts toward the range: 3 half blocks are 48 pixels, and a 16-pixel
    // shot travels 32 of them. At 2 pixels per sub-step that takes 16 sub-steps.
    const double d = std::max<double>(static_cast<double>(fire.nRange) * 16 - m_nBoxW, 0.0);
    const double speed = std::fabs(fire.dSpeed / n);
    if (d > 0 && speed > 0) m_nRangeLeft = StepsOf(d / speed);
    else if (TruncToInt(n * speed) > m_nBoxW) m_nRangeLeft = StepsOf(m_nBoxW / speed);
    else m_nRangeLeft = TruncToInt(n);
    if (m_nRangeLeft < w.m_nSubSteps) {
      // The range is reached within one frame: the shot covers exactly D in it.
      const double sum = std::fabs(fire.dSpeedX) + std::fabs(fire.dSpeedY);
      // The distance is shared out by each axis's part of the summed speeds: for speeds 30 and 10,
      // d = 20 and 4 sub-steps, the own speed becomes 3.75 and 1.25, which is 15 and 5 pixels over
      // the frame.
      m_dOwnSpeedX = sum != 0 ? (d / n) * fire.dSpeedX / sum : 0.0;
      m_dOwnSpeedY = sum != 0 ? (d / n) * fire.dSpeedY / sum : 0.0;
      m_nRangeLeft = TruncToInt(n);
    }
  }
  m_nPathStep = m_nSwordFrame = m_nPathStart = m_nPathEnd = m_bPathDone = 0;
  // Plain pointers without back-references, which would hold this object's address although
  // AddShot stores a copy. LinkTarget and LinkShooter make the full links.
  m_lpTarget = shooter->m_vTarget.empty() ? nullptr : shooter->m_vTarget.At(s.m_cTargetSlot);
  m_lpShooter = shooter;
  m_bSpent = 0;
  m_bShooterTriggers = s.m_bShooterTriggers;
  m_cShooterTriggerArg = s.m_cShooterTriggerArg;
}

// Gives the acceleration the direction of (dirX, dirY), whose length doesn't matter: (3, 4) splits
// it 0.6 to 0.8 before the step conversion. No direction gives 0 on both axes.
void cShot::CalcSpeedXY(double& outX, double& outY, double dirX, double dirY) const {
  outX = outY = 0.0;
  if (dirX != 0 && dirY != 0) {
    const double len = std::sqrt(dirX * dirX + dirY * dirY);
    outX = ToStepSpeed(World(), dirX / len * m_dAccel);
    outY = ToStepSpeed(World(), dirY / len * m_dAccel);
  } else if (dirX != 0) {
    outX = dirX > 0 ? ToStepSpeed(World(), m_dAccel) : -ToStepSpeed(World(), m_dAccel);
  } else if (dirY != 0) {
    outY = dirY > 0 ? ToStepSpeed(World(), m_dAccel) : -ToStepSpeed(World(), m_dAccel);
  }
}

namespace {
// Speed per sub-step of the trajectories that aim or home, and the step at which a distance in
// half blocks is covered at it (0 for a speed that covers nothing).
double PathSpeed(const cShot& s) {
  // Speeds are in tenths of a pixel per frame, raised for each clone number: 40 with a step of 5
  // for clone 2 gives 5 pixels, or 1.25 with 4 sub-steps.
  return (s.m_EdShot.m_nSpeed + s.m_nCloneNo * static_cast<double>(s.m_EdShot.m_nSpeedStep)) * 0.1 /
         s.World().m_dSubSteps;
}
// Four half blocks at 2 pixels per sub-step take 32 steps.
int PathSteps(int hbl, double speed) { return speed > 0 ? StepsOf(hbl * 16.0 / speed) : 0; }

// Without a goal the shot keeps its heading. With one, the acceleration is split again, or it
// would go on pulling along the old direction.
void AimAt(cShot& s, const cObject* goal) {
  s.UpdateScreenRect();
  if (goal) {
    int dir = 0;
    CalcSpeedToPoint(s.World(), s.m_dOwnSpeedX, s.m_dOwnSpeedY, dir, goal, s.ScreenCentreX(), s.ScreenCentreY(),
                     goal->ScreenCentreX(), goal->ScreenCentreY(), s.m_dPathSpeed,
                     {.bSync = s.m_nScrollSync != 0, .bNoFlee = 1});
    if (s.m_bAccelMode) s.CalcSpeedXY(s.m_dWalkSpeed, s.m_dFlySpeed, s.m_dOwnSpeedX, s.m_dOwnSpeedY);
  }
}

// Flies on its first heading for p[0] half blocks, then aims once. With p[0] at 0 the start stays
// at step 0 and it aims on the first call.
void PathAim(cShot& s) {
  if (s.m_bPathDone) return;
  const auto& p = s.m_EdShot.m_nPathParam;
  if (s.m_nPathStep == 0) {
    s.m_dPathSpeed = PathSpeed(s);
    if (p[0] != 0) s.m_nPathStart = PathSteps(p[0], s.m_dPathSpeed);
  }
  if (s.m_nPathStep == s.m_nPathStart) {
    const cObject* goal = nullptr;
    switch (s.m_EdShot.m_cPathOrSword) {
      case 1: goal = PlayerGoal(s); break;
      case 2: goal = s.FindNearestToCentre(p[1]); break;
      default: goal = LiveTarget(s.m_lpTarget); break;
    }
    AimAt(s, goal);
    // Set even when no goal was found, so the shot doesn't look for one again.
    s.m_bPathDone = 1;
  }
  Increment(s.m_nPathStep);
}

// Homes from step m_nPathStart up to, but not including, m_nPathEnd. The end is tested first, so a
// window whose end is not after its start never steers.
void PathHome(cShot& s) {
  if (s.m_bPathDone) return;
  const auto& p = s.m_EdShot.m_nPathParam;
  if (s.m_nPathStep == 0) {
    s.m_dPathSpeed = PathSpeed(s);
    if (p[0] != 0) s.m_nPathStart = PathSteps(p[0], s.m_dPathSpeed);
    if (p[1] != 0) s.m_nPathEnd = PathSteps(p[1], s.m_dPathSpeed);
  }
  if (s.m_nPathStep >= s.m_nPathEnd) {
    s.m_bPathDone = 1;
    Increment(s.m_nPathStep);
    return;
  }
  if (s.m_nPathStep >= s.m_nPathStart) {
    s.UpdateScreenRect();
    const cObject* goal = nullptr;
    switch (s.m_EdShot.m_cPathOrSword) {
      case 4: goal = PlayerGoal(s); break;
      case 6: goal = LiveTarget(s.m_lpTarget); break;
      default: goal = s.FindNearestToCentre(p[2]); break;
    }
    // A missing goal only skips this step; the next one searches again.
    if (goal) s.SteerTo(*goal);
  }
  Increment(s.m_nPathStep);
}

// Swings the shot across its first heading. The first call adds a sideways speed to the own speed,
// and later calls add to what is already there, along an axis that stays fixed.
void PathWave(cShot& s) {
  auto& p = s.m_EdShot.m_nPathParam;
  if (s.m_nPathStep == 0) {
    // Scaled in place in the shot's own settings, so this must happen only once. The clamp keeps
    // it in 16 bits: 3000 * 16 = 48000 becomes 32767.
    p[0] = static_cast<std::int16_t>(std::clamp(p[0] * 16, -32768, 32767));
    // Any shot not facing right starts half a turn later: 30 becomes 210.
    const double a = s.m_nDir == 1 ? p[2] : p[2] + 180.0;
    // A wave speed of 0 has no phase to start from: it starts at 0 and never swings.
    s.m_dWavePhase = p[1] != 0 ? s.World().m_dSubSteps * a / p[1] : 0.0;
    double heading = DetAtan2(s.m_dOwnSpeedY, s.m_dOwnSpeedX);
    if (heading < 0) heading += 2 * 3.141592653589793;
    const double side = heading - 90 * kShotDegToRad;
    s.m_dWaveCos = DetCos(side);
    s.m_dWaveSin = DetSin(side);
    const double h = CalcWaveSpeedX(s.World(), p[0], p[1], s.m_dWavePhase, 1, 0);
    s.m_dOwnSpeedX += h * s.m_dWaveCos;
    s.m_dOwnSpeedY += h * s.m_dWaveSin;
  } else {
    const double g = CalcWaveSpeedY(s.World(), p[0], p[1], s.m_dWavePhase, 1, 0);
    const double x0 = s.m_dOwnSpeedX, y0 = s.m_dOwnSpeedY;
    s.m_dOwnSpeedX += g * s.m_dWaveCos;
    s.m_dOwnSpeedY += g * s.m_dWaveSin;
    // A component that would change sign stops at 0 for one step: 0.2 with -0.5 added gives 0, not
    // -0.3. From 0 it may then go either way, as both tests need a start other than 0.
    if ((x0 < 0 && s.m_dOwnSpeedX > 0) || (x0 > 0 && s.m_dOwnSpeedX < 0)) s.m_dOwnSpeedX = 0;
    if ((y0 < 0 && s.m_dOwnSpeedY > 0) || (y0 > 0 && s.m_dOwnSpeedY < 0)) s.m_dOwnSpeedY = 0;
  }
  if (s.m_bAccelMode) s.CalcSpeedXY(s.m_dWalkSpeed, s.m_dFlySpeed, s.m_dOwnSpeedX, s.m_dOwnSpeedY);
  Increment(s.m_nPathStep);
}

// Flies for parameter 0's distance, then hands its vertical speed over to m_dSpeedY. With
// m_bFlying cleared, TakeScrollSpeed no longer resets that speed and Update no longer adds the own
// one, so the fall can build up.
void PathFall(cShot& s) {
  if (s.m_bPathDone) return;
  if (s.m_nPathStep == 0) {
    s.m_dPathSpeed = PathSpeed(s);
    if (s.m_EdShot.m_nPathParam[0] != 0) s.m_nPathStart = PathSteps(s.m_EdShot.m_nPathParam[0], s.m_dPathSpeed);
  }
  if (s.m_nPathStep >= s.m_nPathStart) {
    s.m_dSpeedY = s.m_dOwnSpeedY;
    s.m_bFlying = 0;
    s.m_bPathDone = 1;
  }
  Increment(s.m_nPathStep);
}

void PathStraight(cShot&) {}

using SHOTPATHFN = void (*)(cShot&);
// Indexed by m_cPathOrSword, so the order is fixed. The switches in PathAim and PathHome rely on
// the same numbers to choose their goal.
constexpr SHOTPATHFN fnShotTrajectory[] = {PathStraight, PathAim,  PathAim,  PathAim,  PathHome,
                                           PathHome,     PathHome, PathHome, PathWave, PathFall};

// The base speed: along with the auto-scroll when the shot follows it.
void TakeScrollSpeed(cShot& s) {
  // Overwrites last sub-step's total, so Update can add the own speed afresh each time without it
  // piling up. A falling shot keeps its vertical speed.
  const cStageWorld& w = s.World();
  const bool follow = s.m_nScrollSync && !OldScrollFollow(s.World());
  s.m_dSpeedX = follow ? w.m_ScrollX.MovingSpeed() : 0.0;
  if (s.m_bFlying) s.m_dSpeedY = follow ? w.m_ScrollY.MovingSpeed() : 0.0;
}
}  // namespace

// Builds this sub-step's speed as scroll base, then trajectory, then acceleration, then own speed.
// The moves come later, so a 1 ends the shot before it moves again.
int cShot::Update() {
  if (!m_bShot) return UpdateSword();
  TakeScrollSpeed(*this);
  const int path = m_EdShot.m_cPathOrSword;
  // Paths the editor does not offer fly straight.
  if (path >= 0 && path < static_cast<int>(std::size(fnShotTrajectory))) fnShotTrajectory[path](*this);
  if (m_bAccelMode) {
    m_dOwnSpeedX += m_dWalkSpeed;
    // Once the shot falls, its own vertical speed is no longer added, so the acceleration goes
    // straight into the falling speed.
    if (m_bFlying) m_dOwnSpeedY += m_dFlySpeed;
    else m_dSpeedY += m_dFlySpeed;
  }
  m_dSpeedX += m_dOwnSpeedX;
  if (m_bFlying) m_dSpeedY += m_dOwnSpeedY;
  if (m_EdShot.m_bLimitLife) {
    // Tested before counting down, so a life of 240 allows 240 sub-steps and ends the shot on the
    // next.
    if (m_nLifeLeft <= 0) return 1;
    --m_nLifeLeft;
  }
  if (m_dSpeedX != 0) m_nDir = m_dSpeedX < 0 ? 0 : 1;
  if (m_EdShot.m_bLimitRange) {
    if (m_nRangeLeft > 0) {
      --m_nRangeLeft;
      return 0;
    }
    if (!m_EdShot.m_bStopAtRange) return 1;
    m_dOwnSpeedX = m_dOwnSpeedY = 0.0;
    // Path 0 flies straight, so no trajectory can set the stopped shot moving again. The range
    // stays at 0, and each later sub-step passes through here and clears the own speed anew.
    m_EdShot.m_cPathOrSword = 0;
    const cStageWorld& w = World();
    m_dSpeedX = m_nScrollSync ? w.m_ScrollX.MovingSpeed() : 0.0;
    if (m_bFlying || !m_nScrollSync) m_dSpeedY = m_nScrollSync ? w.m_ScrollY.MovingSpeed() : 0.0;
  }
  return 0;
}

// Without acceleration the own speed is pointed at the goal on every step. With it, only the first
// homing step sets the speed; later ones just turn the acceleration, so the shot curves round.
void cShot::SteerTo(const cObject& goal) {
  double vx = 0, vy = 0;
  int dir = 0;
  CalcSpeedToPoint(World(), vx, vy, dir, &goal, ScreenCentreX(), ScreenCentreY(), goal.ScreenCentreX(),
                   goal.ScreenCentreY(), m_dPathSpeed, {.bSync = m_nScrollSync != 0, .bNoFlee = 1});
  if (!m_bAccelMode || m_nPathStep == m_nPathStart) {
    m_dOwnSpeedX = vx;
    m_dOwnSpeedY = vy;
  }
  if (m_bAccelMode) CalcSpeedXY(m_dWalkSpeed, m_dFlySpeed, vx, vy);
}

int cShot::MoveX() {
  if (m_dWalkSpeed != 0) m_dSpeedX += m_dWalkSpeed;
  if (m_dSpeedX == 0) return 0;
  const double limit = World().m_dSpeedLimitStep;
  m_dSpeedX = std::clamp(m_dSpeedX, -limit, limit);
  m_dX += m_dSpeedX;
  return LimitX();
}

int cShot::MoveY() {
  if (m_dFlySpeed != 0) m_dSpeedY += m_dFlySpeed;
  if (m_dSpeedY == 0) return 0;
  StepY(LIMIT_WORLD);
  return cObject::LimitY(LIMIT_WORLD);
}

// Clamps the shot into the world and then refreshes the right edge, hit rectangle and tile
// columns, clamped or not. HitsBlock reads those columns, so a change to m_dX has to be followed
// by this call.
int cShot::LimitX() {
  const cScrollAxis& a = World().m_ScrollX;
  const int w = m_nBoxW;
  int code = LIMIT_INSIDE;
  // Shots as wide as the border or wider are never clamped; the tile accessor keeps their probes
  // inside the map.
  if (w < a.m_nBorder * kCellPixels) {
    if (m_dX >= 0 && m_dX + w - 1 >= a.m_nWorldPixels) {
      // The right edge is inclusive: in a 640-pixel world a 16-pixel shot at 630 goes back to 624
      // and ends on pixel 639.
      m_dX = a.m_nWorldPixels - w;
      code = LIMIT_WORLD_EDGE;
    } else if (m_dX < 0) {
      m_dX = 0;
      code = LIMIT_WORLD_EDGE;
    }
  }
  m_dRight = m_dX + w - 1;
  UpdateHitRectsX();
  // A shift by 5 divides by 32 and rounds down, so -1 falls in column -1, where a division would
  // give 0.
  m_nTileLeft = SaturateToInt(m_dX) >> 5;
  m_nTileRight = SaturateToInt(m_dRight) >> 5;
  return code;
}

bool cShot::HitsBlock() const {
  if (m_EdShot.m_bPassBlocks == 1) return false;
  cStageWorld& w = World();
  if (m_nBoxW <= kCellPixels) {
    return w.HitKindAt(m_nTileLeft, m_nTileTop, m_nSide) || w.HitKindAt(m_nTileLeft, m_nTileBottom, m_nSide) ||
           w.HitKindAt(m_nTileRight, m_nTileTop, m_nSide) || w.HitKindAt(m_nTileRight, m_nTileBottom, m_nSide);
  }
  const std::int64_t x0 = SaturateToInt(m_dX), y0 = SaturateToInt(m_dY);
  // Probes one cell apart, with the last one pulled in to the far edge: with 32-pixel cells, a
  // width of 80 is tested at 0, 32, 64 and 79, so no column is skipped.
  for (int dx = 0;; dx += kCellPixels) {
    const int ox = std::min(dx, m_nBoxW - 1);
    for (int dy = 0;; dy += kCellPixels) {
      const int oy = std::min(dy, m_nBoxH - 1);
      if (w.HitKindAt(SaturateToInt((x0 + ox) >> 5), SaturateToInt((y0 + oy) >> 5), m_nSide)) return true;
      if (oy >= m_nBoxH - 1) break;
    }
    if (ox >= m_nBoxW - 1) break;
  }
  return false;
}

// Looks its owner up by key each time, so a sword whose owner is gone ends here. The position is
// worked out anew from the owner on every call.
int cShot::UpdateSword() {
  cCharaBase* owner = FindObjectByKey(World(), m_nOwnerKey);
  if (!owner) return 1;
  owner->UpdateScreenRect();
  m_nDir = owner->m_nDir;
  const cSwordFrame* f = SwordFrame(World().Records().recDatabase, m_EdShot.m_cPathOrSword, m_nSwordFrame);
  if (!f) return 1;
  const int scale = m_EdShot.m_cSize;
  // First tick of a frame: the sizes are taken from it before they are used for placing below.
  // Later ticks keep them.
  if (m_nPathStep == 0) {
    m_nBaseCellW = m_nBaseBoxW = m_nBaseHitW = f->m_nWidth;
    m_nBaseCellH = m_nBaseBoxH = m_nBaseHitH = f->m_nHeight;
    // A frame's size from SwordType.dat may be any int; the scaled size saturates.
    m_nCellW = m_nBoxW = m_nHitW = SaturateToInt(std::int64_t{f->m_nWidth} * scale);
    m_nCellH = m_nBoxH = m_nHitH = SaturateToInt(std::int64_t{f->m_nHeight} * scale);
  }
  const cStageWorld& w = World();
  // The owner's rectangle is in screen coordinates; adding the scroll position turns it into world
  // coordinates.
  const double sx = w.m_ScrollX.m_dPos, sy = w.m_ScrollY.m_dPos;
  const RECT& r = owner->m_rcScreen;
  const int ow = owner->m_nCellW, oh = owner->m_nCellH, sw = m_nCellW, sh = m_nCellH;
  const bool right = owner->m_nDir == 1;
  // Place 0 is in front of the owner, 1 behind and turned round, 2 above, 3 below. The rectangle's
  // edges are inclusive, hence the + 1: a right edge of 100 puts the sword at 101.
  switch (f->m_nPlace) {
    case 0:
      m_dX = right ? sx + r.right + 1 : sx + r.left - sw;
      m_dY = static_cast<double>(r.top) + oh / 2 + sy - sh / 2;
      break;
    case 1:
      m_nDir = right ? 0 : 1;
      m_dX = right ? sx + r.left - sw : sx + r.right + 1;
      m_dY = static_cast<double>(r.top) + oh / 2 + sy - sh / 2;
      break;
    case 2:
      m_dX = static_cast<double>(r.left) + ow / 2 + sx - sw / 2;
      m_dY = r.top + sy - sh;
      break;
    case 3:
      m_dX = static_cast<double>(r.left) + ow / 2 + sx - sw / 2;
      m_dY = sy + r.bottom + 1;
      break;
    default: break;
  }
  const double offX = static_cast<double>(scale) * f->m_nOffsetX, offY = static_cast<double>(scale) * f->m_nOffsetY;
  // An offset is negated only for an owner facing right and only if its flag is set: 4 at scale 2
  // becomes -8.
  m_dX += right && f->m_bFlipOffsetX ? -offX : offX;
  m_dY += right && f->m_bFlipOffsetY ? -offY : offY;
  LimitX();
  cObject::LimitY(LIMIT_WORLD);
  Increment(m_nPathStep);
  // A time of 2 with 4 sub-steps waits through tick 48, and tick 49 moves on. Resetting the tick
  // to 0 makes the next call load the new frame's size.
  if (m_nPathStep <= static_cast<std::int64_t>(f->m_nTime) * 6 * w.m_nSubSteps) return 0;
  m_nPathStep = 0;
  ++m_nSwordFrame;
  const cSwordType& type = World().Records().recDatabase.m_vSwordType.At(m_EdShot.m_cPathOrSword);
  return m_nSwordFrame >= static_cast<int>(type.m_vFrame.size()) ? 1 : 0;
}

// Starts from the base box, not the current one, so repeated scaling doesn't multiply up. The
// limits then bring the hit rectangle in line.
void cShot::ScaleHitRects(int factor) {
  // The base box comes from the stage file and may be any int.
  m_nHitX = SaturateToInt(std::int64_t{m_nBaseHitX} * factor);
  m_nHitY = SaturateToInt(std::int64_t{m_nBaseHitY} * factor);
  m_nHitW = SaturateToInt(std::int64_t{m_nBaseHitW} * factor);
  m_nHitH = SaturateToInt(std::int64_t{m_nBaseHitH} * factor);
  LimitX();
  cObject::LimitY(LIMIT_WORLD);
}

void cShot::AnchorAfterScale(int newScale, int oldScale, int) {
  if (newScale == oldScale) return;
  // The box grows downward from m_dY, so moving up by half the growth keeps its middle in place: a
  // height of 16 going from scale 1 to 3 moves up 16.
  m_dY -= static_cast<double>(newScale - oldScale) * (m_nBaseBoxH / 2);
  cObject::LimitY(LIMIT_WORLD);
}

void cShot::UpdateHitRectsX() {
  // Added in 64 bits, as the two ints together may pass the int range. The right edge is
  // inclusive: position 10, offset 3 and width 10 cover 13 to 22.
  m_rcHit.left = static_cast<double>(std::int64_t{SaturateToInt(m_dX)} + m_nHitX);
  m_rcHit.right = m_rcHit.left + m_nHitW - 1;
}

void cShot::UpdateHitRectsY() {
  m_rcHit.top = static_cast<double>(std::int64_t{SaturateToInt(m_dY)} + m_nHitY);
  m_rcHit.bottom = m_rcHit.top + m_nHitH - 1;
}

bool cShot::HasHit(const HITCHARA& who) const {
  return std::find(m_HitCharas.begin(), m_HitCharas.end(), who) != m_HitCharas.end();
}

// Clears each pointer after removing its back-reference, so a second call, such as the
// destructor's, does nothing.
void cShot::UnlinkObjects() {
  if (m_lpTarget) {
    m_lpTarget->RemoveShotLink(this, SHOTLINK_TARGET);
    m_lpTarget = nullptr;
  }
  if (m_lpShooter) {
    m_lpShooter->RemoveShotLink(this, SHOTLINK_SHOOTER);
    m_lpShooter = nullptr;
  }
}

// The old link goes first, so linking the same target again leaves a single back-reference. Null
// just unlinks.
void cShot::LinkTarget(cCharaBase* target) {
  if (m_lpTarget) m_lpTarget->RemoveShotLink(this, SHOTLINK_TARGET);
  m_lpTarget = target;
  if (target) target->AddShotLink(this, SHOTLINK_TARGET);
}

void cShot::LinkShooter(cCharaBase* shooter) {
  if (m_lpShooter) m_lpShooter->RemoveShotLink(this, SHOTLINK_SHOOTER);
  m_lpShooter = shooter;
  if (shooter) shooter->AddShotLink(this, SHOTLINK_SHOOTER);
}

namespace {
// The side list of a shot, by the checked rule: a side outside the lists is reported and list 0
// stands in, for filing and removal alike.
std::list<cShot*>& ShotSideList(const cShot& shot) {
  // The side is read at filing and again at removal. If it changed in between, RemoveShot would
  // search the wrong list and leave a dangling pointer in the old one.
  const int side = shot.m_EdShot.m_cSide;
  auto& sides = shot.World().m_vShotBySide;
  if (side >= 0 && static_cast<std::size_t>(side) < sides.size()) return sides[static_cast<std::size_t>(side)];
  ReportBadIndex('V', side, static_cast<int>(sides.size()), static_cast<int>(sizeof(std::list<cShot*>)));
  return sides.front();
}
}  // namespace

// The side list holds the address of the stored copy, which stays valid because a std::list
// doesn't move its elements.
cShot& AddShot(std::list<cShot>& shots, const cShot& shot) {
  shots.push_back(shot);
  cShot& stored = shots.back();
  ShotSideList(stored).push_back(&stored);
  return stored;
}

// The side list's pointer is dropped while the shot still exists; the erase then runs the
// destructor, which removes the links.
std::list<cShot>::iterator RemoveShot(std::list<cShot>::iterator it) {
  auto& list = ShotSideList(*it);
  const auto at = std::find(list.begin(), list.end(), &*it);
  if (at != list.end()) list.erase(at);
  return it->World().m_lstShot.erase(it);
}
