// The firing of a shot command: rows, the six formations and their placements, aiming, and the
// emission of each shot or summon.
#include "play/objects/shot_fire.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/det_math.h"
#include "app/random.h"
#include "app/report.h"
#include "gamedata/ed_move.h"
#include "gamedata/palette_lists.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara_base.h"
#include "play/objects/combat_stage.h"
#include "play/objects/move_math.h"
#include "play/objects/player.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
// Scales each component of a diagonal velocity and the distances the placements measure along a
// diagonal.
constexpr double K = kShotDiagonal;
constexpr double kRadToDegShot = 57.29577951308232;
// The editor offers up to 50 thunder lines; more from data would only exhaust memory.
constexpr int kMaxThunderLines = 50;

// Indexed by direction code. Angle 0 points left and angles turn clockwise on the screen: 90 is up
// (code 6), 180 right (3), 270 down (7). The diagonals lie between, so 45 is up-left (8). The
// entries must agree with the signs in StraightVelocity, since a row takes its velocity from one
// or the other.
const double kBaseAngle[] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225};

// Every double that becomes a coordinate or a whole angle goes through here, so a huge value from
// data saturates instead of overflowing the int.
int T(double v) { return SaturateToInt(v); }

// The screen rectangle and scroll of the object the placement is made on.
struct GEO {
  int L, Tp, R, B, W, H;
  double SX, SY;
  int sx, sy;
};
// A stage's box sizes may be any int and can put an object's cell far beyond the world: its edges
// and size are kept within a span far beyond any stage, so that the placements' sums of them stay
// inside the int range.
int InSpan(int v) {
  // 1 << 26 is 67,108,864, a thirty-second of 2^31, which leaves room to add up several edges,
  // sizes and scroll terms.
  constexpr int kSpan = 1 << 26;
  return std::clamp(v, -kSpan, kSpan);
}
// Takes the rectangle as it was last updated, so the callers refresh it before they place
// anything. The edges are screen positions; adding the scroll turns them into world pixels.
GEO GeoOf(const cObject& o) {
  const cStageWorld& w = o.World();
  GEO g{InSpan(o.m_rcScreen.left),
        InSpan(o.m_rcScreen.top),
        InSpan(o.m_rcScreen.right),
        InSpan(o.m_rcScreen.bottom),
        InSpan(o.m_nCellW),
        InSpan(o.m_nCellH),
        w.m_ScrollX.m_dPos,
        w.m_ScrollY.m_dPos,
        0,
        0};
  // The scroll is kept both whole and fractional. Some placements add the truncated value and
  // others truncate the full sum, which can differ by a pixel, so sx and SX are not
  // interchangeable.
  g.sx = T(g.SX);
  g.sy = T(g.SY);
  return g;
}

void SetVelocity(SHOTFIRE& f, double vx, double vy) {
  f.dSpeedX = vx;
  f.dSpeedY = vy;
}
void SetAngleVelocity(SHOTFIRE& f, double angle) { AngleToSpeed(angle, f.dSpeed, f.dSpeedX, f.dSpeedY); }

// Belongs after a placement has assigned nRowX and nRowY, and must run once for each row, because
// it adds to them.
void AddOffset(SHOTFIRE& f) {
  f.nRowX += f.nOffsetX;
  f.nRowY += f.nOffsetY;
}

// The velocity of a straight row for the direction code; false for codes without one.
bool StraightVelocity(SHOTFIRE& f) {
  const double v = f.dSpeed;
  switch (f.nDirCode) {
    case 2: SetVelocity(f, -v, 0); return true;
    case 3: SetVelocity(f, v, 0); return true;
    case 6: SetVelocity(f, 0, -v); return true;
    case 7: SetVelocity(f, 0, v); return true;
    case 8: SetVelocity(f, -K * v, -K * v); return true;
    case 9: SetVelocity(f, -K * v, K * v); return true;
    case 10: SetVelocity(f, K * v, -K * v); return true;
    case 11: SetVelocity(f, K * v, K * v); return true;
    default: return false;
  }
}

// The single diagonal cells beside the shooter.
struct DIAG {
  int XL, XR, YU, YD;
};
// Starts at the shooter's centre, goes out along each axis by K times half the shooter plus half
// the cell, then subtracts half a cell to get from the cell's centre to its top left corner.
DIAG DiagCells(const GEO& g, int cw, int ch) {
  const int hw = g.W >> 1, hh = g.H >> 1, hcw = cw >> 1, hch = ch >> 1;
  return {T(g.sx + g.L + hw + K * (1 - hw - hcw) - hcw), T(g.sx + g.L + hw + K * (g.R - g.L - hw + 1 + hcw) - hcw),
          T(g.sy + g.Tp + hh - K * (hh + hch) - hch), T(g.sy + g.Tp + hh + K * (g.B - g.Tp - hh + 1 + hch) - hch)};
}

int ShotCount(const SHOTCTX& c) { return c.lpSettings->m_cShotCount; }
int Interval(const SHOTCTX& c) { return c.lpSettings->m_nFormParam[0]; }

// A test of the shooter's world may take the emissions in place of EmitShot.
void Emit(const SHOTCTX& ctx, const SHOTFIRE& fire) {
  const EMITSHOTFN sink = ctx.lpShooter->World().m_Seams.pfnEmitShot;
  (sink ? sink : EmitShot)(ctx, fire);
}
}  // namespace

// Turns settings relative to the facing into fixed codes: 0 is ahead and 1 behind, while 4 and 5
// are up and down for a left-facing shooter and swap for a right-facing one. Any value without a
// case passes through unchanged, so the placements' switches must cope with unknown codes.
int ShotDirCode(const cStageWorld& w, int direction, int dir) {
  const bool right = dir == 1;
  switch (direction) {
    case 0: return right ? 3 : 2;
    case 1: return right ? 2 : 3;
    case 4: return right ? 7 : 6;
    case 5: return right ? 6 : 7;
    // The direction comes from the keys of the current flow; with no flow it is worked out as if
    // no key were pressed.
    case 12: {
      const cFlowRun* flow = w.m_lpCurFlow;
      return KeyDirToMoveDir(flow ? flow->m_nInputEdge : 0, 0, right ? 1 : 0, PlaybackDataVersion(w));
    }
    default: return direction;
  }
}

int ShotBaseAngle(int code) {
  return code >= 0 && code < static_cast<int>(std::size(kBaseAngle)) ? static_cast<int>(kBaseAngle[code]) : 0;
}

namespace {
double BaseAngleD(int code) {
  return code >= 0 && code < static_cast<int>(std::size(kBaseAngle)) ? kBaseAngle[code] : 0.0;
}
}  // namespace

// Mirroring negates the whole sum, base and step together: base 8, step 4 and row 2 give 16, or
// -16 when mirrored.
int RowOffsetX(const cEdShot& s, int row, int dir) {
  const int v = row * s.m_nOffsetXStep + s.m_nOffsetX;
  return dir == 1 && s.m_bMirrorOffsetX ? -v : v;
}

// The vertical mirror also hangs on the shooter facing right, not on whether it fires up or down.
int RowOffsetY(const cEdShot& s, int row, int dir) {
  const int v = row * s.m_nOffsetYStep + s.m_nOffsetY;
  return dir == 1 && s.m_bMirrorOffsetY ? -v : v;
}

// The result is in the scale of kBaseAngle, hence the 180 added to the arctangent: a target
// straight to the right has arctangent 0 and must give 180. Since the call may replace
// fire.dSpeed, it has to come before the SetAngleVelocity that uses the speed.
double CalcAimAngle(SHOTFIRE& fire, const SHOTCTX& ctx, int x, int y) {
  const cCharaBase* shooter = ctx.lpShooter;
  const cEdShot& s = *ctx.lpSettings;
  const cCharaBase* target = shooter->m_vTarget.empty() ? nullptr : shooter->m_vTarget.At(s.m_cAimSlot);
  // Without a target the shot goes the way the shooter faces: 180 is right, 0 is left.
  if (!target) return shooter->m_nDir == 1 ? 180 : 0;
  const cStageWorld& w = shooter->World();
  const GEO g = GeoOf(*target);
  const bool scrolls = w.m_ScrollX.IsAutoScrolling() || w.m_ScrollY.IsAutoScrolling();
  if (scrolls && !s.m_bFollowScroll && target->m_nScrollSync) {
    // The row's speed is worked out again from the settings because an earlier call, for this row
    // or one before, may already have replaced fire.dSpeed. Settings hold tenths, and the division
    // gives the speed for one substep; the result is multiplied back below.
    const double e = (s.m_nSpeed + fire.nRow * static_cast<double>(s.m_nSpeedStep)) * 0.1 / w.m_dSubSteps;
    double vx = 0, vy = 0;
    int dir = 0;
    CalcSpeedToPoint(w, vx, vy, dir, target, x - g.sx, y - g.sy, g.L + (g.W >> 1), g.Tp + (g.H >> 1), e,
                     {.bNoFlee = 1});
    fire.dSpeed = std::sqrt(vx * vx + vy * vy) * w.m_dSubSteps;
    return DetAtan2(vy, vx) * kRadToDegShot + 180;
  }
  // The added half makes the callers' truncation round to the nearest degree: a target straight
  // below gives 90 + 180 + 0.5, which becomes 270.
  return DetAtan2(g.sy + g.Tp + (g.H >> 1) - y, g.sx + g.L + (g.W >> 1) - x) * kRadToDegShot + 180 + 0.5;
}

namespace {
// Lines the shots up across the direction of flight, beside the shooter. It sets the first cell
// and the step; EmitRow walks the rest.
void PlaceStraightA(SHOTFIRE& f, const SHOTCTX& c) {
  const GEO g = GeoOf(*c.lpShooter);
  const int n = ShotCount(c), cw = f.nCellW, ch = f.nCellH;
  const int gap = Interval(c) * 16, a = Interval(c) * 8;
  const DIAG d = DiagCells(g, cw, ch);
  const double spanX = K * (n - 1) * (a + (cw >> 1)), spanY = K * (n - 1) * (a + (ch >> 1));
  // Half the row's length above the centre. Three 16-pixel shots with interval 1 have a = 8 and a
  // step of 32, so the first starts 16 + 24 = 40 above the centre and the cells cover -40 to -24,
  // -8 to 8 and 24 to 40.
  const int sideY = g.sy + g.Tp + (g.H >> 1) - (n - 1) * a - n * (ch >> 1);
  const int sideX = g.sx + g.L + (g.W >> 1) - (n - 1) * a - n * (cw >> 1);
  switch (f.nDirCode) {
    // With no scroll, L = 100 and a 16-pixel cell give x = 85, so the cell's last column is the
    // shooter's first. On the right the cell begins just past R.
    case 2: f.nRowX = T(g.SX + g.L + 1 - cw), f.nRowY = sideY, f.nStepX = 0, f.nStepY = gap + ch; break;
    case 3: f.nRowX = T(g.SX + g.R + 1), f.nRowY = sideY, f.nStepX = 0, f.nStepY = gap + ch; break;
    case 6: f.nRowX = sideX, f.nRowY = g.sy + g.Tp - ch, f.nStepX = gap + cw, f.nStepY = 0; break;
    case 7: f.nRowX = sideX, f.nRowY = g.sy + g.B + 1, f.nStepX = gap + cw, f.nStepY = 0; break;
    // A diagonal row steps at right angles to its flight: code 8 flies up and left, so the row
    // begins low on the left and steps right and up.
    case 8: f.nRowX = T(d.XL - spanX), f.nRowY = T(d.YU + spanY), f.nStepX = gap + cw, f.nStepY = -(gap + ch); break;
    case 9: f.nRowX = T(d.XL - spanX), f.nRowY = T(d.YD - spanY), f.nStepX = gap + cw, f.nStepY = gap + ch; break;
    case 10: f.nRowX = T(d.XR - spanX), f.nRowY = T(d.YU - spanY), f.nStepX = gap + cw, f.nStepY = gap + ch; break;
    case 11: f.nRowX = T(d.XR - spanX), f.nRowY = T(d.YD + spanY), f.nStepX = gap + cw, f.nStepY = -(gap + ch); break;
    default: break;
  }
  // This velocity stands only for rows with no angle and no aiming; the angled placement
  // overwrites it.
  StraightVelocity(f);
  AddOffset(f);
}

// Stacks the shots upward from the shooter's bottom edge instead of centring them, so the shot
// count does not move the first one. With B = 100, 16-pixel cells and interval 0 the tops are at
// 85, 69, 53 and so on.
void PlaceStraightB(SHOTFIRE& f, const SHOTCTX& c) {
  const GEO g = GeoOf(*c.lpShooter);
  const int cw = f.nCellW, ch = f.nCellH, gap = Interval(c) * 16;
  f.nRowY = g.sy + g.B - ch + 1;
  f.nStepX = 0;
  f.nStepY = -(gap + ch);
  const int left = T(g.SX + g.L + 1 - cw), right = T(g.SX + g.R + 1);
  switch (f.nDirCode) {
    case 2:
    case 8:
    case 9: f.nRowX = left; break;
    case 3:
    case 10:
    case 11: f.nRowX = right; break;
    // Straight up and down have no side of their own, so the stack stands on the side the shooter
    // faces.
    case 6:
    case 7: f.nRowX = c.lpShooter->m_nDir == 1 ? right : left; break;
    default: break;
  }
  StraightVelocity(f);
  AddOffset(f);
}

// Puts one cell beside the shooter in direction phi, turning about the shooter's centre. The 225
// degrees align the turned vector with the angle scale: for a square shooter and phi = 0, r equals
// t and sine equals cosine, so the vertical parts cancel and the cell lies directly left. The row
// offset is left for the caller to add.
void RotateRowStart(SHOTFIRE& f, const SHOTCTX& c, double phi) {
  const GEO g = GeoOf(*c.lpShooter);
  const int cw = f.nCellW, ch = f.nCellH;
  const double r = K * (g.B - g.Tp - (g.H >> 1) + 1 + (ch >> 1));
  const double t = K * (g.R - g.L - (g.W >> 1) + 1 + (cw >> 1));
  const double th = (phi + 225) * kShotDegToRad;
  f.nRowX = T(g.L + (g.W >> 1) + g.SX + r * DetSin(th) + t * DetCos(th) - (cw >> 1));
  f.nRowY = T(g.Tp + (g.H >> 1) + g.SY + t * DetSin(th) - r * DetCos(th) - (ch >> 1));
}

// The aim angle at the shooter's centre shifted by the row offset (rotated rows turn about it).
double AimFromCentre(SHOTFIRE& f, const SHOTCTX& c) {
  const GEO g = GeoOf(*c.lpShooter);
  return T(CalcAimAngle(f, c, g.sx + g.L + (g.W >> 1) + f.nOffsetX, g.sy + g.Tp + (g.H >> 1) + f.nOffsetY));
}

void PlaceStraightAAngled(SHOTFIRE& f, const SHOTCTX& c) {
  const cEdShot& s = *c.lpSettings;
  // An unrotated row keeps its plain placement and only its velocity turns. It is aimed from the
  // centre of the first cell, whose position already holds the row offset, and all its shots share
  // that one velocity, so they fly parallel.
  if (!s.m_bRotateRow) {
    PlaceStraightA(f, c);
    const int base = s.m_bAimTarget ? T(CalcAimAngle(f, c, f.nRowX + (f.nCellW >> 1), f.nRowY + (f.nCellH >> 1)))
                                    : ShotBaseAngle(f.nDirCode);
    SetAngleVelocity(f, base + f.nAngle);
    return;
  }
  const int n = ShotCount(c), cw = f.nCellW, ch = f.nCellH;
  const int gap = Interval(c) * 16, a = Interval(c) * 8;
  // Aiming takes two passes here: the angle from the centre decides where the row goes, then the
  // angle from that place decides how it is laid out and flies. The offset is added by hand in the
  // second pass because AddOffset has not run yet.
  double phi = (s.m_bAimTarget ? AimFromCentre(f, c) : ShotBaseAngle(f.nDirCode)) + f.nAngle;
  RotateRowStart(f, c, phi);
  if (s.m_bAimTarget)
    phi = T(CalcAimAngle(f, c, f.nRowX + f.nOffsetX + (cw >> 1), f.nRowY + f.nOffsetY + (ch >> 1))) + f.nAngle;
  const double sn = DetSin(phi * kShotDegToRad), k = DetCos(phi * kShotDegToRad);
  const double x = f.nRowX, y = f.nRowY;
  // Until here the position is the middle of the row. Both branches lay the cells on the same line
  // across the flight and move back half the row's length; they differ in the end the first shot
  // takes, and so in the order of emission. For phi = 0 the row starts at the bottom and steps up.
  if ((sn >= 0) == (k >= 0)) {
    f.nRowX = T(x - sn * (a + (cw >> 1)) * (n - 1));
    f.nStepX = T(sn * (gap + cw));
    f.nRowY = T(y + k * (a + (ch >> 1)) * (n - 1));
    f.nStepY = T(k * (-gap - ch));
  } else {
    f.nRowX = T(x + sn * (a + (cw >> 1)) * (n - 1));
    f.nStepX = T(sn * (-gap - cw));
    f.nRowY = T(y - k * (a + (ch >> 1)) * (n - 1));
    f.nStepY = T(k * (gap + ch));
  }
  AddOffset(f);
  SetAngleVelocity(f, phi);
}

// The stack itself never turns, even when the settings ask for a rotated row; only the velocity
// follows the angle or the target.
void PlaceStraightBAngled(SHOTFIRE& f, const SHOTCTX& c) {
  PlaceStraightB(f, c);
  const int base = c.lpSettings->m_bAimTarget
                       ? T(CalcAimAngle(f, c, f.nRowX + (f.nCellW >> 1), f.nRowY + (f.nCellH >> 1)))
                       : ShotBaseAngle(f.nDirCode);
  SetAngleVelocity(f, base + f.nAngle);
}

// nRowX and nRowY stay as placed and only nX and nY move. A count of zero or less emits nothing.
void EmitRow(SHOTFIRE& f, const SHOTCTX& c) {
  f.nX = f.nRowX;
  f.nY = f.nRowY;
  for (int i = 0; i < ShotCount(c); ++i) {
    Emit(c, f);
    f.nX += f.nStepX;
    f.nY += f.nStepY;
  }
}

// An angle of 360 counts as an angle too, which RowAngle gives when it mirrors 0.
bool Angled(const SHOTFIRE& f, const SHOTCTX& c) { return f.nAngle != 0 || c.lpSettings->m_bAimTarget; }

void ShotFormStraightA(SHOTFIRE& f, const SHOTCTX& c) {
  (Angled(f, c) ? PlaceStraightAAngled : PlaceStraightA)(f, c);
  EmitRow(f, c);
}

void ShotFormStraightB(SHOTFIRE& f, const SHOTCTX& c) {
  (Angled(f, c) ? PlaceStraightBAngled : PlaceStraightB)(f, c);
  EmitRow(f, c);
}

// Finds the one cell that all the shots of the fan leave from, so there is no step and the shot
// count plays no part. The velocities are set in ShotFormSpread.
void PlaceSpread(SHOTFIRE& f, const SHOTCTX& c) {
  const GEO g = GeoOf(*c.lpShooter);
  const int cw = f.nCellW, ch = f.nCellH;
  const DIAG d = DiagCells(g, cw, ch);
  const int midY = g.sy + g.Tp + (g.H >> 1) - (ch >> 1), midX = g.sx + g.L + (g.W >> 1) - (cw >> 1);
  switch (f.nDirCode) {
    case 2: f.nRowX = g.sx + g.L - cw + 1, f.nRowY = midY; break;
    case 3: f.nRowX = g.sx + g.R + 1, f.nRowY = midY; break;
    case 6: f.nRowX = midX, f.nRowY = g.sy + g.Tp - ch; break;
    case 7: f.nRowX = midX, f.nRowY = g.sy + g.B + 1; break;
    case 8: f.nRowX = d.XL, f.nRowY = d.YU; break;
    case 9: f.nRowX = d.XL, f.nRowY = d.YD; break;
    case 10: f.nRowX = d.XR, f.nRowY = d.YU; break;
    case 11: f.nRowX = d.XR, f.nRowY = d.YD; break;
    default: break;
  }
  AddOffset(f);
}

void PlaceSpreadAngled(SHOTFIRE& f, const SHOTCTX& c) {
  const cEdShot& s = *c.lpSettings;
  if (!s.m_bRotateRow) {
    PlaceSpread(f, c);
    return;
  }
  // This angle only decides where the cell goes; ShotFormSpread aims again from the placed cell.
  const double phi = (s.m_bAimTarget ? AimFromCentre(f, c) : ShotBaseAngle(f.nDirCode)) + f.nAngle;
  RotateRowStart(f, c, phi);
  AddOffset(f);
}

void ShotFormSpread(SHOTFIRE& f, const SHOTCTX& c) {
  const cEdShot& s = *c.lpSettings;
  (Angled(f, c) ? PlaceSpreadAngled : PlaceSpread)(f, c);
  const int n = ShotCount(c);
  // For this formation the first parameter is the angle between neighbouring shots in degrees, not
  // an interval in cells.
  const double d = s.m_nFormParam[0];
  const double centre = (s.m_bAimTarget ? T(CalcAimAngle(f, c, f.nRowX + (f.nCellW >> 1), f.nRowY + (f.nCellH >> 1)))
                                        : BaseAngleD(f.nDirCode)) +
                        f.nAngle;
  // Centres the fan. With d = 10, three shots start at -10 and fly at -10, 0 and 10 from the
  // centre; four start at -10 * 1.5 and fly at -15, -5, 5 and 15.
  double angle = centre - d * (n % 2 != 0 ? n / 2 : n / 2 - 0.5);
  f.nX = f.nRowX;
  f.nY = f.nRowY;
  for (int i = 0; i < n; ++i) {
    SetAngleVelocity(f, angle);
    Emit(c, f);
    angle += d;
  }
}

// The object thunder and surround centre on; null fires nothing.
const cCharaBase* AimReference(const SHOTCTX& c) {
  const cCharaBase* shooter = c.lpShooter;
  switch (c.lpSettings->m_cAimRef) {
    case 0: return shooter->m_vTarget.empty() ? nullptr : shooter->m_vTarget.At(c.lpSettings->m_cAimSlot);
    case 1: return shooter->World().FirstPlayer();
    case 2: return shooter;
    default: return nullptr;
  }
}

// Only the upper end is limited: 200 gives 50, while zero or less makes the line loop emit
// nothing.
int ThunderLines(const SHOTCTX& c) { return std::min<int>(c.lpSettings->m_nFormParam[1], kMaxThunderLines); }

// Starts each line at the edge of the 640 by 480 screen that the shots fly away from, level with
// the reference, and steps its cells across the screen along the flight. Parallel lines are then
// spread evenly about the reference.
void PlaceThunder(SHOTFIRE& f, const SHOTCTX& c, const cObject& ref) {
  const GEO g = GeoOf(ref);
  const cEdShot& s = *c.lpSettings;
  const int cw = f.nCellW, ch = f.nCellH, n = ThunderLines(c);
  const int u = Interval(c) * 16, lg = s.m_nFormParam[2] * 16;
  // Half the width of the bundle, so that it is centred. With a spacing of 2 (lg = 32), three
  // lines shift by 32 and lie at -32, 0 and 32; four lines shift by 32 + 16 = 48 and lie at -48,
  // -16, 16 and 48.
  const int e = ((n - 1) / 2) * lg;
  const int fs = n % 2 != 0 ? e : e + s.m_nFormParam[2] * 8;
  const int kf = T(K * fs);
  // When this holds, the cells of a line touch and the interval setting is ignored.
  const bool tight = ThunderNoGap(ref.World());
  const double v = f.dSpeed;
  const int hw = g.W >> 1, hh = g.H >> 1;
  // Distances from the reference's centre to the left, right, top and bottom of the screen.
  const int dL = g.L + hw, dR = 640 - g.L - hw, dT = g.Tp + hh, dB = 480 - g.Tp - hh;
  int lineX = 0, lineY = 0, shiftX = 0, shiftY = 0;
  switch (f.nDirCode) {
    case 2:
      f.nRowX = T(g.SX + 640 - cw), f.nRowY = g.sy + g.Tp + hh - (ch >> 1);
      f.nStepX = tight ? -cw : -cw - u, f.nStepY = 0;
      SetVelocity(f, -v, 0);
      lineY = lg, shiftY = -fs;
      break;
    case 3:
      f.nRowX = g.sx, f.nRowY = g.sy + g.Tp + hh - (ch >> 1);
      f.nStepX = tight ? cw : u + cw, f.nStepY = 0;
      SetVelocity(f, v, 0);
      lineY = lg, shiftY = -fs;
      break;
    case 6:
      f.nRowX = g.sx + g.L + hw - (cw >> 1), f.nRowY = T(g.SY + 480 - ch);
      f.nStepX = 0, f.nStepY = tight ? -ch : -u - ch;
      SetVelocity(f, 0, -v);
      lineX = lg, shiftX = -fs;
      break;
    case 7:
      f.nRowX = g.sx + g.L + hw - (cw >> 1), f.nRowY = g.sy;
      f.nStepX = 0, f.nStepY = tight ? ch : u + ch;
      SetVelocity(f, 0, v);
      lineX = lg, shiftX = -fs;
      break;
    case 8:
      // Goes back from the centre along the diagonal to whichever edge is met first. With the
      // centre at (500, 200), dR is 140 and dB 280, so the right edge comes first and the line
      // starts 140 below the centre. The other diagonals do the same with their own two edges.
      if (dR < dB) f.nRowX = T(g.SX + 640 - cw), f.nRowY = T(g.SY + g.Tp + hh + dR - ch);
      else f.nRowX = T(g.SX + g.L + hw + dB - cw), f.nRowY = T(g.SY + 480 - ch);
      f.nStepX = tight ? T(-K * cw) : T(K * (-cw - u)), f.nStepY = tight ? T(-K * ch) : T(K * (-u - ch));
      SetVelocity(f, -K * v, -K * v);
      lineX = T(K * lg), lineY = T(-K * lg), shiftX = -kf, shiftY = kf;
      break;
    case 9:
      if (dR < dT) f.nRowX = T(g.SX + 640 - cw), f.nRowY = T(g.SY + g.Tp + hh - dR);
      else f.nRowX = T(g.SX + g.L + hw + dT - cw), f.nRowY = g.sy;
      f.nStepX = tight ? T(-K * cw) : T(K * (-u - cw)), f.nStepY = tight ? T(K * ch) : T(K * (u + ch));
      SetVelocity(f, -K * v, K * v);
      lineX = T(K * lg), lineY = T(K * lg), shiftX = -kf, shiftY = -kf;
      break;
    case 10:
      if (dL < dB) f.nRowX = g.sx, f.nRowY = T(g.SY + g.Tp + hh + dL - ch);
      else f.nRowX = T(g.SX + dL - dB), f.nRowY = T(g.SY + 480 - ch);
      f.nStepX = tight ? T(K * cw) : T(K * (u + cw)), f.nStepY = tight ? T(-K * ch) : T(K * (-u - ch));
      SetVelocity(f, K * v, -K * v);
      lineX = T(K * lg), lineY = T(K * lg), shiftX = -kf, shiftY = -kf;
      break;
    case 11:
      if (dL < dT) f.nRowX = g.sx, f.nRowY = T(g.SY + g.Tp + hh - dL);
      else f.nRowX = T(g.SX + dL - dT), f.nRowY = g.sy;
      f.nStepX = tight ? T(K * cw) : T(K * (u + cw)), f.nStepY = tight ? T(K * ch) : T(K * (u + ch));
      SetVelocity(f, K * v, K * v);
      lineX = T(K * lg), lineY = T(-K * lg), shiftX = -kf, shiftY = kf;
      break;
    default: break;
  }
  // A single line stays on the reference itself and needs no step to a next one.
  if (n >= 2) {
    f.nLineStepX = lineX, f.nLineStepY = lineY;
    f.nRowX += shiftX, f.nRowY += shiftY;
  }
  AddOffset(f);
}

void ShotFormThunder(SHOTFIRE& f, const SHOTCTX& c) {
  const cCharaBase* ref = AimReference(c);
  if (!ref) return;
  PlaceThunder(f, c, *ref);
  // The angle bends only the flight; the cells stay where the direction code put them. Aiming at a
  // target is not applied to this formation.
  if (f.nAngle != 0) SetAngleVelocity(f, f.nAngle + ShotBaseAngle(f.nDirCode));
  const int lines = ThunderLines(c);
  for (int i = 0; i < ShotCount(c); ++i) {
    // Works on a copy so that f keeps the row's start. The outer loop goes along the flight and
    // the inner one across the lines, so the first cells of all lines are emitted before the
    // second ones.
    SHOTFIRE line = f;
    line.nX = f.nRowX + i * f.nStepX;
    line.nY = f.nRowY + i * f.nStepY;
    for (int j = 0; j < lines; ++j) {
      Emit(c, line);
      line.nX += line.nLineStepX;
      line.nY += line.nLineStepY;
    }
  }
}

void PlaceAtCentre(SHOTFIRE& f, const SHOTCTX& c) {
  const GEO g = GeoOf(*c.lpShooter);
  f.nRowX = T(g.L + (g.W >> 1) + g.SX - (f.nCellW >> 1)) + f.nOffsetX;
  f.nRowY = T(g.Tp + (g.H >> 1) + g.SY - (f.nCellH >> 1)) + f.nOffsetY;
}

// All shots leave from the shooter's centre, spaced evenly around the full circle: eight shots are
// 45 degrees apart, the first in the base direction. The division by n happens only inside the
// loop, so a count of zero never reaches it.
void ShotFormBurst(SHOTFIRE& f, const SHOTCTX& c) {
  PlaceAtCentre(f, c);
  const int n = ShotCount(c);
  double theta = BaseAngleD(f.nDirCode) + f.nAngle;
  f.nX = f.nRowX;
  f.nY = f.nRowY;
  for (int i = 0; i < n; ++i) {
    SetAngleVelocity(f, theta);
    Emit(c, f);
    theta += 360.0 / n;
  }
}

// Places the shots on a circle around the reference, flying inward. The same theta serves for
// both, because position uses the ordinary cosine and sine while velocity angles count 0 as left:
// at theta 0 and a radius of 5 cells the shot stands 80 pixels to the right and flies left. The
// row offset moves the whole circle.
void ShotFormSurround(SHOTFIRE& f, const SHOTCTX& c) {
  const cCharaBase* ref = AimReference(c);
  if (!ref) return;
  const GEO g = GeoOf(*ref);
  const double rho = c.lpSettings->m_nFormParam[0] * 16.0;
  const int cx = T(g.L + (g.W >> 1) + g.SX - (f.nCellW >> 1) + f.nOffsetX);
  const int cy = T(g.Tp + (g.H >> 1) + g.SY - (f.nCellH >> 1) + f.nOffsetY);
  const int n = ShotCount(c);
  double theta = BaseAngleD(f.nDirCode) + f.nAngle;
  for (int i = 0; i < n; ++i) {
    const double r = theta * kShotDegToRad;
    f.nX = T(rho * DetCos(r) + 0.5) + cx;
    f.nY = T(rho * DetSin(r) + 0.5) + cy;
    SetAngleVelocity(f, theta);
    Emit(c, f);
    theta += 360.0 / n;
  }
}

using SHOTFORMFN = void (*)(SHOTFIRE&, const SHOTCTX&);
// Indexed by m_cForm, so the order is part of the stored data's meaning. CheckFireSettings relies
// on it as well: 3 and 5 are the two formations that use AimReference.
constexpr SHOTFORMFN fnShotFormation[] = {ShotFormStraightA, ShotFormStraightB, ShotFormSpread,
                                          ShotFormThunder,   ShotFormBurst,     ShotFormSurround};

// Settings the editor never writes fire nothing; one report line for each start of the command.
bool CheckFireSettings(const SHOTCTX& c) {
  const cEdShot& s = *c.lpSettings;
  // m_bBegun is set at the end of a firing, so this check must come before that. With no run at
  // all, each call counts as the first.
  const bool firstCall = !c.lpRun || !c.lpRun->m_bBegun;
  if (s.m_cForm < 0 || s.m_cForm >= static_cast<int>(std::size(fnShotFormation))) {
    if (firstCall) Reportf("shot formation %d unknown: nothing fired", s.m_cForm);
    return false;
  }
  if ((s.m_cForm == 3 || s.m_cForm == 5) && (s.m_cAimRef < 0 || s.m_cAimRef > 2)) {
    if (firstCall) Reportf("shot reference %d unknown: nothing fired", s.m_cAimRef);
    return false;
  }
  return true;
}

void RefreshScreenRect(cCharaBase* o) {
  if (o && o->m_nOperation == 1) o->UpdateScreenRect();
}

// A fresh spread for the angle of row i's firing.
int RowAngle(const cEdShot& s, int row, int dir) {
  int angle = s.m_nAngle + s.m_nAngleStep * row;
  if (s.m_bMirrorAngle && dir == 1) angle = 360 - angle;
  if (s.m_nSpread != 0) angle += RandRange(-s.m_nSpread, s.m_nSpread);
  return angle;
}
}  // namespace

void FireShot(std::list<cShot>& shots, cCharaBase* shooter, cFlowCmdRun* run, const cEdShot& s) {
  const SHOTCTX ctx{&shots, shooter, run, &s};
  SHOTFIRE f;
  f.nCellW = f.nCellH = s.m_cSize * 16;
  f.nDirCode = ShotDirCode(shooter->World(), s.m_cDirection, shooter->m_nDir);
  // The placements and the aiming read these rectangles, so they must be current before the first
  // row. The aim and target slots may hold the same object, which is then updated once.
  RefreshScreenRect(shooter);
  if (!shooter->m_vTarget.empty()) {
    cCharaBase* aim = shooter->m_vTarget.At(s.m_cAimSlot);
    RefreshScreenRect(aim);
    cCharaBase* target = shooter->m_vTarget.At(s.m_cTargetSlot);
    if (target != aim) RefreshScreenRect(target);
  }
  f.dSpeed = s.m_nSpeed * 0.1;
  const double speedStep = s.m_nSpeedStep * 0.1;
  f.nAngle = RowAngle(s, 0, shooter->m_nDir);
  f.nRange = s.m_nRange;
  f.nLife = s.m_nLife;
  // Decided once for all rows. The loop still runs when nothing may fire, so the angles draw the
  // same random numbers either way.
  const bool fires = CheckFireSettings(ctx);
  if (s.m_cPathOrSword < 0 || s.m_cPathOrSword > 9)
    if (!run || !run->m_bBegun) Reportf("shot trajectory %d unknown: the shots fly straight", s.m_cPathOrSword);
  // The setting counts rows beyond the first: 0 fires one row, 2 fires three.
  for (int i = 0; i <= s.m_cExtraRows; ++i) {
    f.nRow = i;
    f.nOffsetX = RowOffsetX(s, i, shooter->m_nDir);
    f.nOffsetY = RowOffsetY(s, i, shooter->m_nDir);
    if (fires) fnShotFormation[s.m_cForm](f, ctx);
    f.dSpeed += speedStep;
    // Also runs after the last row, so with a spread set, three rows draw four random numbers.
    // Skipping the last draw would shift every later value of the shared random sequence.
    f.nAngle = RowAngle(s, i + 1, shooter->m_nDir);
    f.nRange += s.m_nRangeStep;
    f.nLife += s.m_nLifeStep;
  }
  if (run) run->m_bBegun = 1;
}

namespace {
template <class DEF>
const DEF* SummonDef(const cEdShot& s) {
  return PaletteEntry<DEF>(s.m_cPalette == 0 ? kSourceCommon : s.m_cPalette == 1 ? kSourceStage : -1, s.m_sDefIndex);
}

// Runs a single row through the same formations as the shots, with no angle set and no extra rows.
// Only the position reaches the stage, so the speed of 1 does not affect the summon.
void SummonByShot(cCharaBase* summoner, cFlowCmdRun* run, const cEdShot& s, int cell) {
  const SHOTCTX ctx{nullptr, summoner, run, &s};
  SHOTFIRE f;
  f.nCellW = f.nCellH = cell;
  f.nDirCode = ShotDirCode(summoner->World(), s.m_cDirection, summoner->m_nDir);
  f.dSpeed = 1.0;
  summoner->UpdateScreenRect();
  f.nOffsetX = RowOffsetX(s, 0, summoner->m_nDir);
  f.nOffsetY = RowOffsetY(s, 0, summoner->m_nDir);
  if (CheckFireSettings(ctx)) fnShotFormation[s.m_cForm](f, ctx);
  if (run) run->m_bBegun = 1;
}
}  // namespace

void SummonBlockByShot(cCharaBase* summoner, cFlowCmdRun* run, const cEdShot& s) {
  if (!SummonDef<cBlockDef>(s)) return;
  // Cleared once before the formation runs, so the blocks of one firing share the list while
  // nothing remains in it from an earlier firing.
  if (s.m_cBlockMode == 2) summoner->World().m_vToggledTiles.clear();
  SummonByShot(summoner, run, s, 32);
}

void SummonCharaByShot(cCharaBase* summoner, cFlowCmdRun* run, const cEdShot& s) {
  const cCharaDef* def = SummonDef<cCharaDef>(s);
  // The player's own definition is never summoned.
  if (!def || def->m_cOperator != OPERATOR_COMPUTER) return;
  SummonByShot(summoner, run, s, 32 * def->m_cGiant);
}

void SummonItemByShot(cCharaBase* summoner, cFlowCmdRun* run, const cEdShot& s) {
  const cItemDef* def = SummonDef<cItemDef>(s);
  if (!def) return;
  SummonByShot(summoner, run, s, 32 * def->m_nScale);
}

// Must be given the shot in its final place in the list, since other objects will refer back to
// it. The pointers copied from the temporary shot are taken out first and set again through the
// link calls. Only shots with path 3 or 6 keep their target.
void LinkStoredShot(cShot& stored) {
  cCharaBase* target = stored.m_lpTarget;
  stored.m_lpTarget = nullptr;
  const int path = stored.m_EdShot.m_cPathOrSword;
  if (stored.m_bShot && (path == 3 || path == 6) && target) stored.LinkTarget(target);
  cCharaBase* shooter = stored.m_lpShooter;
  stored.m_lpShooter = nullptr;
  if (shooter) stored.LinkShooter(shooter);
}

void EmitShot(const SHOTCTX& ctx, const SHOTFIRE& fire) {
  // Without a run or its command the kind is 0 and nothing is made.
  const int kind = ctx.lpRun && ctx.lpRun->m_lpCmd ? ctx.lpRun->m_lpCmd->CharaKind() : 0;
  const cEdShot& s = *ctx.lpSettings;
  cCharaBase* shooter = ctx.lpShooter;
  ICombatStage* stage = CombatStage();
  switch (kind) {
    case 11: {
      if (!ctx.lpShots) return;
      cStageWorld& w = shooter->World();
      cShot shot;
      shot.SetWorld(w);
      shot.Init(w.m_nNextShotKey, shooter, 11, s, fire);
      LinkStoredShot(AddShot(*ctx.lpShots, shot));
      // The key stops at INT_MAX instead of overflowing.
      if (w.m_nNextShotKey < INT_MAX) ++w.m_nNextShotKey;
      break;
    }
    case 13:
      if (stage)
        if (const cBlockDef* def = SummonDef<cBlockDef>(s))
          stage->SummonBlock(shooter->World(), fire.nX, fire.nY, shooter->m_nDir, s, *def);
      break;
    case 14:
      if (stage)
        if (const cCharaDef* def = SummonDef<cCharaDef>(s)) {
          // The side is the definition's own for 0, the summoner's for 1, and otherwise the one
          // stored in the settings.
          const int side = s.m_cSummonSide == 0   ? def->m_cSide
                           : s.m_cSummonSide == 1 ? shooter->m_CharaDef.m_cSide
                                                  : s.m_cSide;
          const int dir = s.m_bSummonReverse ? 1 - shooter->m_nDir : shooter->m_nDir;
          stage->SummonChara(shooter->World(), fire.nX, fire.nY, side, dir, shooter->m_nDir, s, *def, shooter);
        }
      break;
    case 15:
      if (stage)
        if (const cItemDef* def = SummonDef<cItemDef>(s))
          stage->SummonItem(shooter->World(), fire.nX, fire.nY, shooter->m_nDir, s, *def);
      break;
    default: break;
  }
}

// A sword needs no formation: it gets a default SHOTFIRE and goes straight into the world's shot
// list, taking its key from the same counter as the shots.
void AddSword(cCharaBase* owner, cFlowCmdRun*, const cEdShot& settings) {
  cStageWorld& w = owner->World();
  cShot sword;
  sword.SetWorld(w);
  sword.Init(w.m_nNextShotKey, owner, 12, settings, SHOTFIRE{});
  LinkStoredShot(AddShot(w.m_lstShot, sword));
  if (w.m_nNextShotKey < INT_MAX) ++w.m_nNextShotKey;
}
