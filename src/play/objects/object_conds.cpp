// Conditions tested on a character: its states compared with a number, its yes/no states and its
// distance to the player or a target. The record's fields carry other meanings for these kinds:
// display m_cLeftType, subject m_cLeftObject, item or colour m_cLeftStatus, the number compared
// m_nVarIndex, shown off-stage m_cRightType, distance m_nValue, shown while transparent
// m_cRightObject, extra pixels m_nRightVarIndex, mode m_cDistMode.
#include <cmath>

#include "gamedata/cond.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara_base.h"
#include "play/objects/distance_display.h"
#include "play/objects/player.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"
#include "records/record_file.h"

namespace {

constexpr int kSubjectSystem = 5;
constexpr int kItemExists = 4;

// The subject of a kind-5 or kind-6 condition: a target slot 1..4 (null when empty) or the object.
cCharaBase* Subject(cCharaBase* self, int subject, bool& slot) {
  slot = subject >= 1 && subject <= kTargetSlots;
  return slot ? self->m_vTarget.At(subject - 1) : self;
}

}  // namespace

int cCharaBase::CheckStatusCond2(const cCond& cond) {
  const int item = cond.m_cLeftStatus;
  std::int32_t v = 0;
  if (cond.m_cLeftObject == kSubjectSystem) {
    if (item == 0) {
      v = World().Records().recStageFile.m_bAutoScrollX;
    } else if (item == 1) {
      v = World().Records().recStageFile.m_bAutoScrollY;
    } else {
      return 0;
    }
    return CompareByOp(v, cond.m_nVarIndex, cond.m_cCompare) ? 1 : 0;
  }
  bool slot = false;
  const cCharaBase* s = Subject(this, cond.m_cLeftObject, slot);
  if (!s) return 0;
  const cCharaDef& d = s->m_CharaDef;
  switch (item) {
    case 1: v = d.m_bTransparent; break;
    case 2: v = s->IsFacingFixed() ? 1 : 0; break;
    case 3: v = d.m_cFly; break;
    case 4: v = d.m_cInvincible; break;
    case 5: v = d.m_cGiant; break;
    case 6: v = d.m_bScrollSync; break;
    default: return 0;
  }
  return CompareByOp(v, cond.m_nVarIndex, cond.m_cCompare) ? 1 : 0;
}

int cCharaBase::CheckStatusCond3(const cCond& cond) {
  const int item = cond.m_cLeftStatus;
  bool slot = false;
  const cCharaBase* s = Subject(this, cond.m_cLeftObject, slot);
  int r = 0;
  if (item == kItemExists) {
    r = slot ? (s != nullptr && !s->m_bDead) : 1;
  } else {
    if (!s) return 0;
    switch (item) {
      case 0: r = s->m_nDir == 0; break;
      case 1: r = s->m_nDir == 1; break;
      case 2:
        if (s->m_CharaDef.m_cFly != 0) {
          r = 0;
        } else if (s->m_bRiding) {
          r = 1;
        } else {
          r = !(s->m_bJumping || s->m_bAirborne);
        }
        break;
      case 3: r = s->m_nOperation == 0 ? s->IsOnScreen() : s->m_bOnScreen != 0; break;
      default: r = 0; break;
    }
  }
  return cond.m_cCompare == 1 ? !r : r;
}

int cCharaBase::CheckDistanceCond(const cCond& cond) {
  const int d = DistancePixels(cond);
  cCharaBase* partner = nullptr;
  const int subject = cond.m_cLeftObject;
  if (subject == 0) {
    partner = World().FirstPlayer();
  } else if (subject >= 1 && subject <= kTargetSlots) {
    partner = m_vTarget.At(subject - 1);
  }
  if (!partner) return 0;
  UpdateScreenRect();
  // Replays of data up to 781 were recorded without the partner's rectangle brought up to date.
  const std::int32_t replay = PlaybackDataVersion(World());
  const bool oldReplay = replay > 0 && replay <= 781;
  if (!DistNoPartnerUpdate(World()) && !oldReplay) partner->UpdateScreenRect();
  const RECT& p = partner->m_rcScreen;
  const double left = m_rcScreen.left;
  const double top = m_rcScreen.top;
  const bool right = m_nDir != 0;
  const int mode = cond.m_cDistMode;
  int in = 0;
  if (mode >= 0 && mode <= 5) {
    const bool alongX = mode <= 2;
    int back = 0, front = 0, both = 0;
    DistanceWindow(mode, right, d, back, front, both);
    in = alongX ? IsInRange(left, m_nCellW, p.left, p.right, partner->m_nBoxOffsetX, back, front, both, 0, partner)
                : IsInRange(top, m_nCellH, p.top, p.bottom, partner->m_nBoxOffsetY, back, front, both, 1, partner);
  } else if (mode == 6) {
    const double ax = m_dX + (m_nBoxW >> 1), ay = m_dY + (m_nBoxH >> 1);
    const double bx = partner->m_dX + (partner->m_nBoxW >> 1), by = partner->m_dY + (partner->m_nBoxH >> 1);
    in = std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by)) <= d;
  }
  if (cond.m_cCompare == 0) return in ? 1 : 0;
  if (cond.m_cCompare == 1) return in ? 0 : 1;
  return 0;
}
