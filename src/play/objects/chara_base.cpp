/*
 * Prepares characters and players for the stage, places them, loads their animations and keeps the
 * pointers between them, their targets, parents and shots valid. Reset comes first and InitLinks
 * after it, once the object has its final address, because the links are plain pointers held at
 * both ends. The destructor undoes them through UnlinkAll. Position changes write the box corner
 * and then call OnMovedX or OnMovedY, where a subclass may still limit the result. BeginUpdate
 * clears the requests that commands make during an update, and UpdateBaseAnime turns what they
 * left into the base animation.
 */
#include "play/objects/chara_base.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
constexpr int kFlowIDs = 27;

template <class T>
void EraseAll(CheckedVector<T>& list, const T& entry) {
  list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}
}  // namespace

cCharaBase::cCharaBase() { m_CharaEffect = CHARAEFFECTSTATE{}; }

// The member copy alone would leave the flow runs pointing at the source's flows.
cCharaBase::cCharaBase(const cCharaBase& source) : cCharaBaseFields(source) { RebindFlowRuns(); }

cCharaBase& cCharaBase::operator=(const cCharaBase& source) {
  if (this != &source) Assign(source);
  return *this;
}

cCharaBase::~cCharaBase() { UnlinkAll(); }

void cCharaBase::Assign(const cCharaBase& source) {
  cCharaBaseFields::operator=(source);
  AssignFlowRuns(source.m_vFlowRun);
}

// The link lists are emptied without telling the objects at the other end, so an object that is
// already linked has to go through UnlinkAll first.
void cCharaBase::Reset(const cCharaDef* def, double homeX, double homeY, short cloneNo) {
  m_nCloneNo = cloneNo;
  m_vCharaLink.clear();
  m_vShotLink.clear();
  m_vTarget.assign(kTargetSlots, nullptr);
  m_lpParent = nullptr;
  m_nFlowSerial = 0;
  m_vFlowIDRun.assign(kFlowIDs, 0);
  m_vFlowIDEnd.assign(kFlowIDs, 0);
  m_vFlowIDStart.assign(kFlowIDs, 0);
  m_bFlowIDEnd = m_bFlowDelete = 0;
  m_dHomeX = homeX;
  m_dHomeY = homeY;
  m_dImpactX = m_dImpactY = 0.0;
  m_bImpacted = 0;
  m_dImpactYApplied = 0.0;
  m_bMoveDisabled = 0;
  m_nWallSide = -1;
  m_bAirborne = 1;
  m_bRiseEnded = m_bJumping = m_bHeadHit = m_nAirSteps = 0;
  m_lpFloorBlock = m_lpLandBlock = m_lpPrevLandBlock = nullptr;
  m_nSettle = 0;
  m_bFixScreenX = m_bFixScreenY = m_nFixScreenX = m_nFixScreenY = 0;
  m_bDead = m_nDyingTime = 0;
  ClearContacts();
  m_bRideLost = m_bRiding = m_nRideKey = 0;
  m_nHp = m_nSp = 0;
  m_HpGauge = GAUGESTATE{};
  m_SpGauge = GAUGESTATE{};
  m_vVar.assign(kCharaVars, 0);
  // Without a definition the present one is kept, but HP and SP stay at the 0 set above.
  if (def) {
    m_CharaDef.Assign(*def);
    m_nHp = m_CharaDef.m_nMaxHp;
    m_nSp = m_CharaDef.m_nMaxSp;
  }
  // Assigning the definition replaces the flows that the runs point at, so they are pointed anew.
  RebindFlowRuns();
  m_nScrollSync = m_CharaDef.m_bScrollSync;
  m_bVanish = 0;
  m_nSightPx = HblToDot(m_CharaDef.m_cSight);
  m_dDecel = AccelToStepUnit(World(), m_CharaDef.m_nStop);
  m_CharaEffect = CHARAEFFECTSTATE{};
  if (m_CharaDef.m_nAppearEffect != 0)
    m_CharaEffect.Start(World().m_Tables, m_CharaDef.m_nAppearEffect, m_CharaDef.m_cAppearEffectMode,
                        m_CharaDef.m_bAppearEffectLoop);
  m_nInvincible = 0;
  m_lstInvincibleFrom.clear();
  // Forced, because the number passed is the one already in the definition and SetAnimeSet would
  // otherwise return without building the sequences.
  SetAnimeSet(m_CharaDef.m_nAnimeSet, 1);
  m_lstAnime.clear();
  m_bParentTriggers = 0;
  m_cParentTriggerArg = 0;
}

// One object may be listed under several slots, for example as a target holder and as a child, but
// only once per slot.
void cCharaBase::AddCharaLink(cCharaBase* from, int slot) {
  const CHARALINK link{from, slot};
  if (std::find(m_vCharaLink.begin(), m_vCharaLink.end(), link) == m_vCharaLink.end()) m_vCharaLink.push_back(link);
}

void cCharaBase::RemoveCharaLink(cCharaBase* from, int slot) { EraseAll(m_vCharaLink, CHARALINK{from, slot}); }

void cCharaBase::AddShotLink(cShot* shot, int role) {
  const SHOTLINK link{shot, role};
  if (std::find(m_vShotLink.begin(), m_vShotLink.end(), link) == m_vShotLink.end()) m_vShotLink.push_back(link);
}

void cCharaBase::RemoveShotLink(cShot* shot, int role) { EraseAll(m_vShotLink, SHOTLINK{shot, role}); }

void cCharaBase::InitLinks(cCharaBase* summoner) {
  if (m_vTarget.size() != kTargetSlots) m_vTarget.assign(kTargetSlots, nullptr);
  cCharaBase* player = World().FirstPlayer();
  // Slot 0 is written without releasing an earlier target, which relies on Reset having emptied
  // it.
  m_vTarget.At(0) = player;
  if (player) player->AddCharaLink(this, 0);
  m_lpParent = summoner;
  if (summoner) summoner->AddCharaLink(this, kParentSlot);
}

void cCharaBase::SetTarget(int slot, cCharaBase* target, int onlyWhenFound) {
  if (onlyWhenFound && !target) return;
  cCharaBase*& held = m_vTarget.At(slot);
  // The old link goes before the new one is added. When the same target is set again, the other
  // order would find the entry present, add nothing and then erase it.
  if (held) held->RemoveCharaLink(this, slot);
  held = target;
  if (target) target->AddCharaLink(this, slot);
}

void cCharaBase::UnlinkAll() {
  // A slot is cleared only while it still holds this object: a copy of a linked object carries
  // the original's back-references, and going away it must leave the original's links whole.
  for (const CHARALINK& link : m_vCharaLink) {
    cCharaBase* from = link.lpChara;
    if (!from) continue;
    if (link.nSlot == kParentSlot) {
      if (from->m_lpParent == this) from->m_lpParent = nullptr;
    } else if (link.nSlot >= 0 && static_cast<std::size_t>(link.nSlot) < from->m_vTarget.size() &&
               from->m_vTarget[static_cast<std::size_t>(link.nSlot)] == this) {
      from->m_vTarget[static_cast<std::size_t>(link.nSlot)] = nullptr;
    }
  }
  m_vCharaLink.clear();
  for (std::size_t slot = 0; slot < m_vTarget.size(); ++slot) {
    if (cCharaBase* target = m_vTarget[slot]) {
      // The entry is matched by this object's address, so a copy that was never registered takes
      // nothing from the target's list.
      target->RemoveCharaLink(this, static_cast<int>(slot));
      m_vTarget[slot] = nullptr;
    }
  }
  if (m_lpParent) {
    m_lpParent->RemoveCharaLink(this, kParentSlot);
    m_lpParent = nullptr;
  }
  for (const SHOTLINK& link : m_vShotLink) {
    cShot* shot = link.lpShot;
    if (!shot) continue;
    if (link.nRole == SHOTLINK_TARGET && shot->m_lpTarget == this) shot->m_lpTarget = nullptr;
    if (link.nRole == SHOTLINK_SHOOTER && shot->m_lpShooter == this) shot->m_lpShooter = nullptr;
  }
  m_vShotLink.clear();
}

// m_dY is the top of the body box, so growth has to move it up to keep a bottom edge in place.
// With a box offset of 4, a box height of 24 and a cell height of 32, going from scale 1 to 2
// moves it by 4 - 32 = -28 to keep the cell's bottom, or by -24 to keep the box's bottom.
void cCharaBase::AnchorAfterScale(int newScale, int oldScale, int flag) {
  if (newScale == oldScale) return;
  const int d = newScale - oldScale;
  const bool keepCellBottom = OldGiantScale(World()) ? !ScaleKeepBoxBottom(World()) : flag != 0;
  // In doubles: the box comes from the stage file and may be any int.
  const double dd = d;
  if (keepCellBottom) m_dY += dd * m_nBaseBoxOffsetY - dd * m_nBaseCellH;
  else m_dY -= dd * m_nBaseBoxH;
  OnMovedY();
}

void cCharaBase::SetCentre(int x, int y) {
  SetCentreX(x);
  SetCentreY(y);
}

void cCharaBase::SetCentreEndMove(int x, int y, cFlowCmdRun* move) {
  SetCentre(x, y);
  if (move) move->m_dMoveX = move->m_dMoveY = 0.0;
}

void cCharaBase::SetCentreX(int x) {
  const std::int64_t centre = std::int64_t{m_rcScreen.left} + (m_nCellW >> 1);
  // Only the difference on the screen is added, so m_rcScreen must be current and the fraction of
  // m_dX survives. With left 100 and a cell width of 32 the centre is 116, and x = 120 adds 4.
  m_dX += static_cast<double>(x - centre);
  OnMovedX();
}

void cCharaBase::SetCentreXEndMove(int x, cFlowCmdRun* move) {
  SetCentreX(x);
  // Both axes of the move are cleared, although only x was set.
  if (move) move->m_dMoveX = move->m_dMoveY = 0.0;
}

void cCharaBase::SetCentreY(int y) {
  const std::int64_t centre = std::int64_t{m_rcScreen.top} + (m_nCellH >> 1);
  m_dY += static_cast<double>(y - centre);
  OnMovedY();
}

void cCharaBase::SetCentreYEndMove(int y, cFlowCmdRun* move) {
  SetCentreY(y);
  if (move) move->m_dMoveX = move->m_dMoveY = 0.0;
}

void cCharaBase::PlaceAtCell(int column, int row, int flag) {
  PlaceAtCellX(column);
  PlaceAtCellY(row, flag);
}

void cCharaBase::PlaceAtCellX(int column) {
  const cStageWorld& w = World();
  m_dX = CellCorner(column, w.m_ScrollX.m_nBorder, m_nBaseBoxOffsetX) + 0.5;
  ShiftXForScale(GiantScale(), 1);
  OnMovedX();
}

void cCharaBase::PlaceAtCellY(int row, int flag) {
  const cStageWorld& w = World();
  m_dY = CellCorner(row, w.m_ScrollY.m_nBorder, m_nBaseBoxOffsetY);
  AnchorAfterScale(GiantScale(), 1, flag);
  // At scale 1 AnchorAfterScale returns before its own OnMovedY, so the call is needed here.
  OnMovedY();
}

void cCharaBase::SetBodyHitRect(int bottom, int width, int height) {
  HITRECT& r = m_hrContact;
  using I64 = std::int64_t;
  // The rectangle is relative to the body box's corner, in the unscaled 32-pixel cell. With a box
  // offset of 6 and a width of 20, x is 16 - 6 - 10 = 0; the 64-bit sum is saturated for extreme
  // settings.
  r.nX = r.nBaseX = SaturateToInt(16 - I64{m_nBoxOffsetX} - (width >> 1));
  r.nY = r.nBaseY = SaturateToInt(bottom ? 32 - I64{m_nBoxOffsetY} - height : 16 - I64{m_nBoxOffsetY} - (height >> 1));
  r.nW = r.nBaseW = width;
  r.nH = r.nBaseH = height;
}

void cCharaBase::SetAnimeSet(int set, int forced) {
  if (!forced && set == m_CharaDef.m_nAnimeSet) return;
  m_CharaDef.m_nAnimeSet = static_cast<std::int16_t>(set);
  const cAnimeSet& animeSet = World().Records().recDatabase.m_vAnimeSet.At(set);
  m_AnimeSeq.m_vSeq.clear();
  for (const cAnime& anime : animeSet.m_vAnime) {
    ANIMESTEPLIST steps;
    for (const cAnimeFrame& f : anime.m_vFrame) {
      // A time of 5 tenths becomes 30 ticks; the product is made in 64 bits and clamped to fit the
      // step.
      const std::int64_t ticks = std::int64_t{f.m_nTime} * kTicksPerTenth;
      steps.push_back(
          {f.m_nPicture, static_cast<std::int32_t>(std::clamp<std::int64_t>(ticks, INT32_MIN, INT32_MAX)), 1});
    }
    // The closing restart step makes each animation loop.
    steps.push_back({kStepRestart, 0, 1});
    m_AnimeSeq.m_vSeq.push_back(std::move(steps));
  }
  m_AnimeSeq.m_nStep = 0;
  m_AnimeSeq.m_nTick = 0;
}

void cCharaBase::BeginUpdate() {
  cStageWorld& w = World();
  w.m_lpCurChara = this;
  w.m_bDeathCheck = 0;
  m_bDecelX = m_bDecelY = 1;
  m_bAnimeReq = 0;
  m_nAnimeReqPri = 0;
  if (m_nSettle > 0) --m_nSettle;
}

void cCharaBase::UpdateBaseAnime() {
  // An object that moves without a request keeps the sequence it has.
  if (m_bAnimeReq) m_AnimeSeq.Change(m_nAnimeReq, 1);
  else if (m_dWalkSpeed == 0 && m_dFlySpeed == 0) m_AnimeSeq.Change(m_bFlying ? 2 : 0, 0);
}

// Players are searched first, so a player wins if a character has the same key.
cCharaBase* FindObjectByKey(cStageWorld& w, int key) {
  for (cPlayer& p : w.m_vPlayer)
    if (p.m_nKey == key) return &p;
  // A character removed while a walk goes on stays in the list until the walk ends: it is gone.
  for (cChara& c : w.m_lstChara)
    if (c.m_nKey == key && !c.m_bRemoved) return &c;
  return nullptr;
}

int UseFootY(int mode, int flying) { return mode == 1 || (mode == 2 && !flying) ? 1 : 0; }

// Divided by the square because the speed is per sub-step and also grows once per sub-step: a
// value of 50 with m_dSubStepsSq at 16 gives 0.5 / 16 = 0.03125.
double AccelToStepUnit(const cStageWorld& w, std::int16_t value) { return value * 0.01 / w.m_dSubStepsSq; }
