// The player's set-up, its boxes and their display, the camera and the saved position.
#include "play/objects/player.h"

#include <algorithm>

#include "app/input.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// The camera on one axis: the box centred in the view, kept inside the scroll range.
void Follow(cScrollAxis& axis, double position, int box) {
  if (axis.m_bAuto) return;
  const int half = axis.m_nView / 2;
  // The view's middle lands on the box's middle: position 1000, box 32 and view 640 give 1000 -
  // (320 - 16) = 696, and 696 + 320 is 1016.
  axis.m_dPos = position - (half - (box >> 1));
  if (axis.m_dPos < axis.m_nMin) axis.m_dPos = axis.m_nMin;
  else if (axis.m_nMax <= axis.m_dPos + axis.m_nView) axis.m_dPos = axis.m_nMax - axis.m_nView;
}

// Palette entry of a displayed box's colour number.
int FrameColour(int n) { return 0xD0 + 4 * n; }

}  // namespace

// The order matters: Reset takes the definition before m_CharaDef is read, SetGraphicMode lays out
// unscaled boxes before SetScale is given the giant scale, and the flows are added last, to a
// finished player.
void cPlayer::Init(int key, const cCharaDef& def, double homeX, double homeY) {
  cCharaDef copy = def;
  if (copy.m_cGiant == 0) copy.m_cGiant = 1;
  Reset(&copy, homeX, homeY, 0);
  const cStageData& stage = World().Records().recStageFile;
  const int w = stage.m_nPlayerWalkW, h = stage.m_nPlayerWalkH;
  int x, y;
  LayoutBody(w, h, stage.m_nPlayerAlign, x, y);
  // The flight and the start direction of the player's definition are applied below.
  Setup({.nKey = key,
         .nOperation = m_CharaDef.m_cOperator,
         .nPlayerNo = m_CharaDef.m_cPlayerNo,
         .nSide = m_CharaDef.m_cSide,
         .nGraphic = m_CharaDef.m_nGraphic,
         .nBoxX = x,
         .nBoxY = y,
         .nBoxW = w,
         .nBoxH = h,
         .nDir = 1});
  m_lpInput = World().PlayerInput(m_CharaDef.m_cPlayerNo);
  SetGraphicMode(m_CharaDef.m_cFly, 0, 0, 0);
  SetScale(GiantScale(), 1, 1);
  m_nDir = m_nPrevDir = m_CharaDef.m_cStartDir;
  m_bPosSaved = m_bRestorePending = m_bHeadHit = 0;
  m_dSlip = 4.0 / World().m_dSubSteps;
  m_nBlockEffect = 0;
  m_dBlockEffect = 0.0;
  m_nBlockEffectSteps = 0;
  m_bJumpBlocked = 0;
  m_nJumpHold = 0;
  m_bJumpReady = 1;
  // SetGraphicMode built the frames before SetScale ran, and frames hold copies of the sizes, so
  // they are built again.
  BuildHitFrames();
  m_lstContact.clear();
  AddFlows(m_CharaDef.m_vFlow, 0, 0);
}

// Goes by m_bFlying, so the fly kind must be set before this is called.
void cPlayer::GetBodyLayout(int& x, int& y, int& w, int& h) const {
  const cStageData& stage = World().Records().recStageFile;
  w = m_bFlying ? stage.m_nPlayerFlyW : stage.m_nPlayerWalkW;
  h = m_bFlying ? stage.m_nPlayerFlyH : stage.m_nPlayerWalkH;
  LayoutBody(w, h, m_bFlying ? stage.m_nPlayerAlign2 : stage.m_nPlayerAlign, x, y);
}

void cPlayer::SetGraphicMode(int kind, int scaleNow, int save, int restore) {
  // Both old values are read before they are overwritten. A changed kind starts the settle time,
  // while flew tells a landing, which zeroes the speeds. Init passes the definition's own kind, so
  // it starts no settle time.
  const bool flew = m_bFlying != 0;
  const int previous = m_CharaDef.m_cFly;
  m_CharaDef.m_cFly = static_cast<std::int8_t>(kind);
  SetFlyKind(kind);
  if (save) {
    m_bPosSaved = 1;
    m_dSavedX = m_dX;
    m_dSavedY = m_dY;
    m_dSavedRight = m_dRight;
    m_dSavedBottom = m_dBottom;
  }
  if (kind != previous) {
    m_nSettle = 2;
    if (restore) m_bRestorePending = 1;
  }
  if (flew && !m_bFlying) m_dSpeedX = m_dSpeedY = m_dWalkSpeed = m_dFlySpeed = 0.0;
  cStageWorld& w = World();
  // A flyer counts as airborne with its air steps already at the limit, unless the rule lets it
  // keep the ground.
  if (m_bFlying && !FlyKeepsGround(World())) {
    m_bAirborne = 1;
    m_nAirSteps = w.m_nAirStepLimit;
  }
  int bx, by, bw, bh;
  GetBodyLayout(bx, by, bw, bh);
  // Base and current sizes both restart unscaled, so the scale below is not applied on top of an
  // earlier one.
  m_nBaseBoxOffsetX = m_nBoxOffsetX = bx;
  m_nBaseBoxOffsetY = m_nBoxOffsetY = by;
  m_nBaseBoxW = m_nBoxW = bw;
  m_nBaseBoxH = m_nBoxH = bh;
  m_nBaseCellW = m_nCellW = 32;
  m_nBaseCellH = m_nCellH = 32;
  const cStageData& stage = World().Records().recStageFile;
  const HITSIZES sizes{stage.m_nPlayerHitW,    stage.m_nPlayerHitH,    stage.m_nPlayerOpt1 != 0,
                       stage.m_nPlayerHitFlyW, stage.m_nPlayerHitFlyH, stage.m_nPlayerOpt2 != 0,
                       stage.m_nPlayerHit2W,   stage.m_nPlayerHit2H,   stage.m_nShotBoxW[0],
                       stage.m_nShotBoxH[0]};
  LayoutHitRects(m_hrContact, m_hrShot, m_CharaDef.m_cHitBox, m_bFlying != 0, bx, by, sizes);
  LayoutHitRect(m_hrPickup, bx, by, stage.m_nPlayerPickW, stage.m_nPlayerPickH, 0);
  // Without scaleNow the boxes stay unscaled and scaling is left to the caller, as Init does with
  // SetScale. The base fields are not scaled in either case.
  if (scaleNow) {
    // The sizes come from the stage file and may be any int.
    const int g = GiantScale();
    const auto scale = [g](int& v) { v = SaturateToInt(std::int64_t{v} * g); };
    for (int* v : {&m_nBoxW, &m_nBoxH, &m_nBoxOffsetX, &m_nBoxOffsetY, &m_nCellW, &m_nCellH}) scale(*v);
    for (HITRECT* r : {&m_hrContact, &m_hrShot, &m_hrPickup})
      for (int* v : {&r->nX, &r->nY, &r->nW, &r->nH}) scale(*v);
  }
  BuildHitFrames();
}

void cPlayer::BuildHitFrames() {
  const cStageData& stage = World().Records().recStageFile;
  // The stage file keeps the display settings in the order body, contact, pick-up, shot.
  const auto frame = [&](int kind, int setting, int w, int h) {
    HITFRAME f;
    f.nKind = kind;
    f.nMode = stage.m_nFrameShow[setting];
    // Colour 2 gives 0xD0 + 8 = 0xD8; Draw may add up to 3 to it, which stays within the four
    // entries of that colour.
    f.nColour = FrameColour(stage.m_nFrameColor[setting]);
    f.w = w;
    f.h = h;
    return f;
  };
  m_vHitFrame.clear();
  m_vHitFrame.push_back(frame(0, 0, m_nBoxW, m_nBoxH));
  m_vHitFrame.push_back(frame(2, 2, m_hrPickup.nW, m_hrPickup.nH));
  m_vHitFrame.push_back(frame(1, 1, m_hrContact.nW, m_hrContact.nH));
  m_vHitFrame.push_back(frame(3, 3, m_hrShot.nW, m_hrShot.nH));
  // Draw follows this order, so larger boxes come first and smaller ones land on top: 24 x 32 =
  // 768 before 16 x 16 = 256. Equal areas keep the order of the pushes.
  std::stable_sort(m_vHitFrame.begin(), m_vHitFrame.end(), [](const HITFRAME& a, const HITFRAME& b) {
    return static_cast<long long>(a.w) * a.h > static_cast<long long>(b.w) * b.h;
  });
}

void cPlayer::ScaleHitRects(int factor) {
  for (HITRECT* r : {&m_hrContact, &m_hrShot, &m_hrPickup}) r->Scale(factor);
  // Follow centres on m_nBoxW and m_nBoxH, so the camera and the limits are worked out again after
  // a change of scale.
  OnMovedX();
  OnMovedY();
}

void cPlayer::UpdateHitRectsX() {
  const int x = SaturateToInt(m_dX);
  for (HITRECT* r : {&m_hrContact, &m_hrShot, &m_hrPickup}) r->PlaceX(x);
}

void cPlayer::UpdateHitRectsY() {
  const int y = SaturateToInt(m_dY);
  for (HITRECT* r : {&m_hrContact, &m_hrShot, &m_hrPickup}) r->PlaceY(y);
}

void cPlayer::CalcScreenRect() {
  const cStageWorld& w = World();
  const double sx = w.m_ScrollX.m_dPos, sy = w.m_ScrollY.m_dPos;
  // Integer sums in 64 bits: a player far off the stage stands at an end of the int range.
  using I64 = std::int64_t;
  // On a self-scrolling axis player and scroll are each made whole before the subtraction;
  // otherwise the difference is converted once, so the two ways can differ by a pixel.
  m_rcScreen.left = w.m_ScrollX.m_bAuto ? SaturateToInt(I64{SaturateToInt(m_dX)} - SaturateToInt(sx) - m_nBoxOffsetX)
                                        : SaturateToInt(m_dX - sx - m_nBoxOffsetX);
  m_rcScreen.right = SaturateToInt(I64{m_rcScreen.left} + m_nCellW - 1);
  m_rcScreen.top = w.m_ScrollY.m_bAuto ? SaturateToInt(I64{SaturateToInt(m_dY)} - SaturateToInt(sy) - m_nBoxOffsetY)
                                       : SaturateToInt(m_dY - sy - m_nBoxOffsetY);
  m_rcScreen.bottom = SaturateToInt(I64{m_rcScreen.top} + m_nCellH - 1);
}

int cPlayer::OnMovedX() {
  Follow(World().m_ScrollX, m_dX, m_nBoxW);
  return LimitX(m_bFlying ? LIMIT_SCROLL : LIMIT_STAGE);
}

int cPlayer::OnMovedY() {
  Follow(World().m_ScrollY, m_dY, m_nBoxH);
  return LimitY(m_bFlying ? LIMIT_SCROLL : LIMIT_STAGE);
}

int cPlayer::RestoreSavedPos() {
  // Outside the settle time nothing is put back, even when a restore is pending.
  if (m_nSettle <= 0) return 0;
  if (m_bRestorePending && m_bPosSaved) {
    // Clearing this makes the restore happen once; later calls in the settle time return 1 and
    // leave the position alone until SetGraphicMode arms it again.
    m_bRestorePending = 0;
    m_dX = m_dSavedX;
    m_dY = m_dSavedY;
    m_dRight = m_dSavedRight;
    m_dBottom = m_dSavedBottom;
  }
  return 1;
}

// Only looks the key up; it is not added here.
int cPlayer::IsNewContact(int key) const {
  return std::find(m_lstContact.begin(), m_lstContact.end(), key) == m_lstContact.end() ? 1 : 0;
}

// Removes every entry with this key and does nothing when there is none.
void cPlayer::EndContact(int key) { m_lstContact.remove(key); }
