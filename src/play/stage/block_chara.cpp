#include "play/stage/block_chara.h"

#include "play/objects/block_collision.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

enum : int { TRIGGER_BLOCK_CHARA_TOUCH = 7, TRIGGER_RIDING = 8, TRIGGER_RIDDEN_BY_PLAYER = 18, TRIGGER_RIDDEN = 19 };
constexpr int kFeetStrip = 5;
constexpr int kUnstickSteps = 15;
constexpr double kUnstickStep = 0.1;

RECTD Box(const cObject& o) { return RECTD{o.m_dX, o.m_dY, o.m_dRight, o.m_dBottom}; }

bool PassesThroughBlocks(const cCharaBase& o) { return o.m_bFlying && o.m_cFlyMode == 0; }

// Block characters that take part: present, appearing, alive, and not the object itself.
bool IsCandidate(const cChara& b, const cCharaBase& a) {
  return !b.m_bRemoved && b.m_CharaDef.m_bBlockChara && !b.m_bDead && b.m_bAppear &&
         static_cast<const cCharaBase*>(&b) != &a;
}

template <class F>
void ForEachCandidate(const cCharaBase& a, F&& f) {
  for (cChara& b : a.World().m_lstChara)
    if (IsCandidate(b, a) && f(b)) return;
}

struct DEPTH {
  double w = 0.0, h = 0.0;
};

// How deep q reaches into p on each axis; zero when they do not overlap.
DEPTH Depth(const RECTD& p, const RECTD& q) {
  if (!p.Overlaps(q)) return {};
  DEPTH d;
  d.w = p.right >= q.left && q.left > p.left ? p.right - q.left + 1 : q.right - p.left + 1;
  d.h = p.bottom >= q.top && q.top > p.top ? p.bottom - q.top + 1 : q.bottom - p.top + 1;
  return d;
}

bool Meets(const cChara& b, double left, double top, double right, double bottom) {
  return b.IntersectsRect(left, top, right, bottom) != 0;
}

// One push position: set only to a place that pushes farther (left and top the larger, right and
// bottom the smaller); the first block character in list order keeps an equal one.
struct PUSH {
  bool bSet = false;
  double dPos = 0.0;
  double dSpeed = 0.0;
  int nKey = 0;
  cChara* lpBy = nullptr;
  void Offer(double pos, bool larger, cChara& by, double speed) {
    if (bSet && (larger ? pos <= dPos : pos >= dPos)) return;
    bSet = true;
    dPos = pos;
    dSpeed = speed;
    nKey = by.m_nKey;
    lpBy = &by;
  }
};

// The box's solid-block test at another top, with the tiles of the moved box.
bool HitsSolidAtTop(const cCharaBase& a, double top) {
  cStageWorld& w = a.World();
  const int t = SaturateToInt(top) >> 5, b = SaturateToInt(top + a.m_nBoxH - 1) >> 5;
  return w.HitKindAt(a.m_nTileLeft, t, a.m_nSide) || w.HitKindAt(a.m_nTileLeft, b, a.m_nSide) ||
         w.HitKindAt(a.m_nTileRight, t, a.m_nSide) || w.HitKindAt(a.m_nTileRight, b, a.m_nSide);
}

bool PlaceIsFree(const cCharaBase& a, double top, int pusherKey) {
  RECTD moved = Box(a);
  moved.bottom += top - moved.top;
  moved.top = top;
  return !HitsSolidAtTop(a, top) && !OverlapsOtherBlockChara(a, moved, pusherKey);
}

void RememberCarrier(cCharaBase& a, const cChara& b) {
  a.m_nRideKey = b.m_nKey;
  a.m_dRideX = b.m_dX;
  a.m_dRideY = b.m_dY;
  a.m_dRideRight = b.m_dRight;
  a.m_dRideBottom = b.m_dBottom;
}

void HeadHitUnder(cCharaBase& a, double speedY, double top) {
  a.m_dFlySpeed = 0.0;
  a.m_bJumping = a.m_bRiseEnded = a.m_bHeadHit = 1;
  if (!KeepImpactOnCharaHeadHit(a.World())) a.ClearImpactY();
  a.m_dSpeedY = speedY;
  a.m_dY = top;
  a.OnMovedY();
}

// The first block character over the upper half taken at the pass's start.
cChara* FirstOver(const cCharaBase& a, const RECTD& upper) {
  cChara* found = nullptr;
  ForEachCandidate(a, [&](cChara& b) {
    if (!upper.Overlaps(Box(b))) return false;
    found = &b;
    return true;
  });
  return found;
}

int FlyingPass(cCharaBase& a) {
  const int w = a.m_nBoxW, h = a.m_nBoxH;
  PUSH left, right, top, bottom;
  bool touched = false;
  ForEachCandidate(a, [&](cChara& b) {
    if (!Box(a).Overlaps(Box(b))) return false;
    touched = true;
    const DEPTH d = Depth(Box(a), Box(b));
    if (d.w <= d.h) {
      if (Meets(b, a.m_dX, a.m_dY + 1, a.m_dX, a.m_dBottom - 1)) {
        a.SetContactLeft(&b);
        left.Offer(b.m_dRight + 1, true, b, b.m_dSpeedX);
      }
      if (Meets(b, a.m_dRight, a.m_dY + 1, a.m_dRight, a.m_dBottom - 1)) {
        a.SetContactRight(&b);
        right.Offer(b.m_dX - w, false, b, b.m_dSpeedX);
      }
    } else {
      if (Meets(b, a.m_dX + 1, a.m_dY, a.m_dRight - 1, a.m_dY)) {
        a.SetContactTop(&b);
        top.Offer(b.m_dBottom + 1, true, b, b.m_dSpeedY);
      }
      if (Meets(b, a.m_dX + 1, a.m_dBottom, a.m_dRight - 1, a.m_dBottom)) {
        a.SetContactBottom(&b);
        bottom.Offer(b.m_dY - h, false, b, b.m_dSpeedY);
      }
    }
    return false;
  });
  if (touched) a.RaiseTrigger(TRIGGER_BLOCK_CHARA_TOUCH);
  if (a.m_cFlyMode == 2) return left.bSet || right.bSet || top.bSet || bottom.bSet ? PASS_DIES : 0;
  // A pusher moving away while the object stands still is leaving: the other axis is tested again.
  if (left.bSet) {
    a.m_dWalkSpeed = 0.0;
    if (left.dSpeed < 0 && a.m_dSpeedX >= 0) {
      a.m_bContactL = 0;
      BlockCharaRetest(a, 1);
    } else {
      a.m_dX = left.dPos;
      a.m_bRideLost = 1;
      a.OnMovedX();
    }
  }
  if (right.bSet) {
    a.m_dWalkSpeed = 0.0;
    if (right.dSpeed > 0 && a.m_dSpeedX <= 0) {
      a.m_bContactR = 0;
      BlockCharaRetest(a, 1);
    } else {
      a.m_dX = right.dPos;
      a.m_bRideLost = 1;
      a.OnMovedX();
    }
  }
  if (top.bSet) {
    a.m_dFlySpeed = 0.0;
    if (top.dSpeed < 0 && a.m_dSpeedY >= 0) {
      a.m_bContactT = 0;
      BlockCharaRetest(a, 0);
    } else {
      a.m_dY = top.dPos;
      a.OnMovedY();
    }
  }
  if (bottom.bSet) {
    a.m_dFlySpeed = 0.0;
    if (bottom.dSpeed > 0 && a.m_dSpeedY <= 0) {
      a.m_bContactB = 0;
      BlockCharaRetest(a, 0);
    } else {
      a.m_dY = bottom.dPos;
      a.OnMovedY();
    }
  }
  return 0;
}

void SidePush(cCharaBase& a, const PUSH& p) {
  if (!p.bSet) return;
  a.m_dWalkSpeed = 0.0;
  if (p.nKey != a.m_nRideKey || !a.m_bRiding) a.m_bRideLost = 1;
  a.m_dX = p.dPos;
  a.OnMovedX();
}

// Pushes may have moved the object into a wall: back out a tenth of a pixel at a time.
void Unstick(cCharaBase& a, bool l, bool r, bool t, bool b) {
  const auto back = [&a](bool on, double dx, double dy) {
    for (int i = 0; on && i < kUnstickSteps && a.HitsSolidBlock(); ++i) {
      a.m_dX += dx;
      a.m_dY += dy;
      if (dx != 0) a.OnMovedX();
      if (dy != 0) a.OnMovedY();
    }
  };
  back(l, -kUnstickStep, 0);
  back(r, kUnstickStep, 0);
  back(t, 0, -kUnstickStep);
  back(b, 0, kUnstickStep);
}

// A walker pushed off a block character's side stands half a pixel short of its left edge, or a
// pixel and a half past its right edge (the last pixel it covers).
constexpr double kWalkGapLeftOf = 0.5;
constexpr double kWalkGapRightOf = 1.5;
// A walker falling faster than this (pixels a frame) from above a block character lands on it.
constexpr double kFastFall = 2;
// An overlap of the walker's upper half this much wider than deep (pixels a frame) hits its head.
constexpr double kHeadHitMargin = 0.4;

// What a walker meets among the block characters: the pushes from each side, whether it touched
// one, and the one it would land on.
struct WALKCONTACTS {
  PUSH left, right, top, bottom;
  bool bTouched = false;
  cChara* lpCarrier = nullptr;
  RECTD rcUpper;  // the walker's upper half at the pass's start
};

WALKCONTACTS CollectWalkContacts(cCharaBase& a) {
  const int w = a.m_nBoxW, h = a.m_nBoxH;
  const double n = a.World().m_dSubSteps;
  WALKCONTACTS c;
  c.rcUpper = RECTD{a.m_dX, a.m_dY, a.m_dRight, a.m_dY + h / 2};
  const RECTD& upper = c.rcUpper;
  const RECTD feet{a.m_dX + 1, a.m_dBottom - h / 3, a.m_dRight - 1, a.m_dBottom};
  const RECTD vertical{a.m_rcPrev.left, a.m_dY, a.m_rcPrev.right, a.m_dBottom};
  const bool fastFall = a.m_dSpeedY > kFastFall / n;
  const bool loose = LooseBlockCharaTests(a.World());
  PUSH &left = c.left, &right = c.right, &top = c.top, &bottom = c.bottom;
  const auto landingCandidate = [&](cChara& b) {
    if (b.m_dSpeedY < 0) a.SetContactBottom(&b);
    if (!bottom.bSet || b.m_dY - h < bottom.dPos) {
      bottom.Offer(b.m_dY - h, false, b, b.m_dSpeedY);
      c.lpCarrier = &b;
      RememberCarrier(a, b);
    }
  };
  ForEachCandidate(a, [&](cChara& b) {
    const RECTD bb = Box(b);
    if (!Box(a).Overlaps(bb)) return false;
    c.bTouched = true;
    const DEPTH d1 = Depth(upper, bb);
    if (d1.w == 0) {
      // Only the lower half overlaps: beside it, or on it.
      const DEPTH d = Depth(Box(a), bb);
      if (d.h > d.w) {
        if (Meets(b, a.m_dRight, a.m_dY, a.m_dRight, a.m_dBottom)) {
          a.SetContactRight(&b);
          right.Offer(b.m_dX - w - kWalkGapLeftOf, false, b, b.m_dSpeedX);
        }
        if (Meets(b, a.m_dX, a.m_dY, a.m_dX, a.m_dBottom)) {
          a.SetContactLeft(&b);
          left.Offer(b.m_dRight + kWalkGapRightOf, true, b, b.m_dSpeedX);
        }
      } else if (Meets(b, feet.left, feet.top, feet.right, feet.bottom)) {
        landingCandidate(b);
      }
      return false;
    }
    const DEPTH d2 = Depth(a.m_rcPrev, bb);
    const DEPTH d3 = Depth(vertical, b.m_rcPrev);
    if (fastFall && d3.w != 0 && a.m_rcPrev.top < b.m_rcPrev.top && (loose || a.m_rcPrev.bottom < b.m_rcPrev.bottom)) {
      landingCandidate(b);
      return false;
    }
    const bool head = (d1.w - d1.h > kHeadHitMargin / n && a.m_dBottom > b.m_dBottom && (loose || a.m_dY > b.m_dY)) ||
                      (d3.w != 0 && a.m_rcPrev.top > b.m_rcPrev.top && d2.w == 0);
    if (head) {
      if (b.m_dSpeedY > 0) a.SetContactTop(&b);
      top.Offer(b.m_dBottom + 1, true, b, b.m_dSpeedY);
      if (a.m_bRiding && a.m_dSpeedY < 0) a.SetContactBottom(&b);
      return false;
    }
    // Beside it: the side the walker moves toward first.
    const double halfBottom = a.m_dY + h / 2;
    const auto tryLeft = [&] {
      if (!Meets(b, a.m_dX, a.m_dY, a.m_dX, halfBottom)) return false;
      a.SetContactLeft(&b);
      left.Offer(b.m_dRight + kWalkGapRightOf, true, b, b.m_dSpeedX);
      return true;
    };
    const auto tryRight = [&] {
      if (!Meets(b, a.m_dRight, a.m_dY, a.m_dRight, halfBottom)) return false;
      a.SetContactRight(&b);
      right.Offer(b.m_dX - w - kWalkGapLeftOf, false, b, b.m_dSpeedX);
      return true;
    };
    if (a.m_dSpeedX < 0) {
      if (!tryLeft()) tryRight();
    } else if (!tryRight()) {
      tryLeft();
    }
    return false;
  });
  return c;
}

// The walker lands on the highest block character under it and starts riding it (the carrier's
// ridden triggers run when the ride begins).
void LandOn(cCharaBase& a, const WALKCONTACTS& c) {
  a.m_dFlySpeed = 0.0;
  if (!a.m_bRiding) {
    a.m_bRiding = 1;
    if (c.lpCarrier) {
      if (a.m_nOperation == 0) c.lpCarrier->StartFlowsByTrigger(TRIGGER_RIDDEN_BY_PLAYER, &a, 0);
      c.lpCarrier->StartFlowsByTrigger(TRIGGER_RIDDEN, &a, 0);
    }
  }
  a.m_dY = c.bottom.dPos;
  a.OnMovedY();
  a.m_dSpeedY = 0.0;
  a.m_nAirSteps = 0;
  a.m_bJumping = a.m_bRiseEnded = a.m_bAirborne = a.m_bImpacted = 0;
  if (a.m_nOperation == 1) {
    a.m_bHeadHit = 0;
  } else if (cPlayer* player = a.World().FirstPlayer()) {
    player->m_bJumpBlocked = 0;
  }
}

// The vertical outcome: a head hit from above, a squeeze between two sides (which cancels both
// side pushes; true), or a landing (landed set).
bool ResolveVertical(cCharaBase& a, WALKCONTACTS& c, bool& landed) {
  PUSH &left = c.left, &right = c.right, &top = c.top, &bottom = c.bottom;
  if (top.bSet && !bottom.bSet) {
    if (top.dSpeed >= 0 || PlaceIsFree(a, top.dPos, top.nKey)) {
      HeadHitUnder(a, top.dSpeed, top.dPos);
      BlockHitYAgain(a);
    }
  } else if (left.bSet && right.bSet && !top.bSet && !bottom.bSet) {
    if (cChara* b = FirstOver(a, c.rcUpper)) HeadHitUnder(a, b->m_dSpeedY, b->m_dBottom + 1);
    a.m_bContactL = a.m_bContactR = 0;
    left.bSet = right.bSet = false;
    return true;
  } else if (bottom.bSet && !(left.bSet && right.bSet)) {
    if (bottom.dSpeed > 0 && HitsSolidAtTop(a, bottom.dPos)) {
      a.m_bRiding = 0;
    } else {
      LandOn(a, c);
      landed = true;
    }
  }
  return false;
}

// The side pushes; pushed from both sides without footing, the walker goes back to where the pass
// started and hits its head on what is over it.
void PushSideways(cCharaBase& a, const WALKCONTACTS& c, const RECTD& start) {
  SidePush(a, c.left);
  SidePush(a, c.right);
  if (!c.left.bSet || !c.right.bSet || c.bottom.bSet) return;
  a.m_dX = start.left;
  a.OnMovedX();
  if (cChara* b = FirstOver(a, c.rcUpper)) {
    if (b->m_dSpeedY > 0) a.SetContactTop(b);
    HeadHitUnder(a, b->m_dSpeedY, b->m_dBottom + 1);
    a.m_bContactL = a.m_bContactR = 0;
  }
}

// A rider that did not land this pass rides on while its carrier is still under it (or another one
// is); a rising impact or nothing below ends the ride.
void KeepRiding(cCharaBase& a) {
  if (a.m_dImpactY < 0) {
    a.EndRide(1);
  } else if (IsOnCarrier(a)) {
    for (cChara& c : a.World().m_lstChara) {
      if (c.m_bRemoved || c.m_nKey != a.m_nRideKey) continue;
      a.m_nAirSteps = 0;
      a.m_bImpacted = 0;
      RememberCarrier(a, c);
      break;
    }
  } else if (cChara* c = FindCarrierBelow(a)) {
    a.m_nAirSteps = 0;
    a.m_bImpacted = 0;
    RememberCarrier(a, *c);
  } else {
    a.EndRide(1);
  }
}

int WalkingPass(cCharaBase& a, const RECTD& start) {
  WALKCONTACTS c = CollectWalkContacts(a);
  bool landed = false;
  const bool squeezed = ResolveVertical(a, c, landed);
  if (!squeezed) PushSideways(a, c, start);
  if (c.bTouched || a.m_bRiding) a.RaiseTrigger(TRIGGER_BLOCK_CHARA_TOUCH);
  if (a.m_bRiding) {
    // A no-jump block does not act under a rider.
    cPlayer* player = a.World().FirstPlayer();
    if (a.m_nOperation == 0 && player) player->m_bJumpBlocked = 0;
    a.RaiseTrigger(TRIGGER_RIDING);
  }
  if ((a.m_bContactL && a.m_bContactR) || (a.m_bContactT && a.m_bContactB) || IsEmbeddedInBlockCharas(a, start))
    return PASS_DIES;
  if (UnstickByContacts(a.World())) Unstick(a, a.m_bContactL, a.m_bContactR, a.m_bContactT, a.m_bContactB);
  else Unstick(a, c.left.bSet, c.right.bSet, c.top.bSet, c.bottom.bSet);
  if (a.m_bRiding && !landed) KeepRiding(a);
  return 0;
}

bool ContainsPoint(const cChara& b, double x, double y) {
  return b.m_dX <= x && x <= b.m_dRight && b.m_dY <= y && y <= b.m_dBottom;
}

RECTD FeetStrip(const cCharaBase& a) { return RECTD{a.m_dX, a.m_dBottom, a.m_dRight, a.m_dBottom + kFeetStrip}; }

}  // namespace

int BlockCharaPass(cCharaBase& a) {
  if (PassesThroughBlocks(a)) return 0;
  const RECTD start = Box(a);
  return a.m_bFlying ? FlyingPass(a) : WalkingPass(a, start);
}

int CarryRider(cCharaBase& r) {
  if (r.m_bFlying) return 0;
  for (cChara& c : r.World().m_lstChara) {
    if (c.m_bRemoved || c.m_nKey != r.m_nRideKey) continue;
    r.m_dSpeedX += c.m_dX - r.m_dRideX;
    if (c.m_bFlying || !RideYOnlyAirborne(r.World()) || c.m_bAirborne) r.m_dSpeedY = c.m_dY - r.m_dRideY;
    if (r.m_nOperation == 0) c.StartFlowsByTrigger(TRIGGER_RIDDEN_BY_PLAYER, &r, 0);
    c.StartFlowsByTrigger(TRIGGER_RIDDEN, &r, 0);
    return 0;
  }
  return 0;
}

void BlockCharaRetest(cCharaBase& a, int axis) {
  const int w = a.m_nBoxW, h = a.m_nBoxH;
  PUSH first, second;
  ForEachCandidate(a, [&](cChara& b) {
    if (!Box(a).Overlaps(Box(b))) return false;
    if (axis == 0) {
      if (Meets(b, a.m_dX, a.m_dY + 1, a.m_dX, a.m_dBottom - 1)) {
        a.SetContactLeft(&b);
        first.Offer(b.m_dRight + 1, true, b, 0.0);
      }
      if (Meets(b, a.m_dRight, a.m_dY, a.m_dRight, a.m_dBottom)) {
        a.SetContactRight(&b);
        second.Offer(b.m_dX - w, false, b, 0.0);
      }
    } else {
      if (Meets(b, a.m_dX + 1, a.m_dY, a.m_dRight - 1, a.m_dY)) {
        a.SetContactTop(&b);
        first.Offer(b.m_dBottom + 1, true, b, 0.0);
      }
      if (Meets(b, a.m_dX, a.m_dBottom, a.m_dRight, a.m_dBottom)) {
        a.SetContactBottom(&b);
        second.Offer(b.m_dY - h, false, b, 0.0);
      }
    }
    return false;
  });
  for (const PUSH* p : {&first, &second}) {
    if (!p->bSet) continue;
    if (axis == 0) {
      if (!(a.m_bRiding && p->nKey == a.m_nRideKey)) a.m_bRideLost = 1;
      a.m_dX = p->dPos;
      a.OnMovedX();
    } else {
      a.m_dY = p->dPos;
      a.OnMovedY();
    }
  }
}

int IsEmbeddedInBlockCharas(const cCharaBase& a, const RECTD& s) {
  if (PassesThroughBlocks(a)) return 0;
  const double in = OldPushRules(a.World()) ? 0.0 : 1.0;
  const RECTD now = Box(a);
  for (int corner = 0; corner < 4; ++corner) {
    const auto point = [&](const RECTD& r, double& x, double& y) {
      x = corner & 1 ? r.right - in : r.left;
      y = corner & 2 ? r.bottom - 1 : r.top;
    };
    double ax, ay, sx, sy;
    point(now, ax, ay);
    point(s, sx, sy);
    bool covered = false;
    ForEachCandidate(a, [&](cChara& b) { return covered = ContainsPoint(b, ax, ay) || ContainsPoint(b, sx, sy); });
    if (!covered) return 0;
  }
  return 1;
}

int IsOnCarrier(const cCharaBase& a) {
  const RECTD strip = FeetStrip(a);
  bool on = false;
  ForEachCandidate(a, [&](cChara& b) {
    return on = b.m_nKey == a.m_nRideKey && Meets(b, strip.left, strip.top, strip.right, strip.bottom);
  });
  return on ? 1 : 0;
}

cChara* FindCarrierBelow(const cCharaBase& a) {
  const RECTD strip = FeetStrip(a);
  cChara* found = nullptr;
  ForEachCandidate(a, [&](cChara& b) {
    if (!Meets(b, strip.left, strip.top, strip.right, strip.bottom)) return false;
    found = &b;
    return true;
  });
  return found;
}

int OverlapsOtherBlockChara(const cCharaBase& a, int key) { return OverlapsOtherBlockChara(a, Box(a), key); }

int OverlapsOtherBlockChara(const cCharaBase& a, const RECTD& box, int key) {
  if (PassesThroughBlocks(a)) return 0;
  bool found = false;
  ForEachCandidate(a, [&](cChara& b) { return found = b.m_nKey != key && box.Overlaps(Box(b)); });
  return found ? 1 : 0;
}
