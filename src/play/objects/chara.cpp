#include "play/objects/chara.h"

#include "gamedata/stage_data.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

namespace {
// A box of (w, h) in the 32-pixel cell, centred on the cell or standing on its bottom, as offsets
// from the body box's corner.
void LayoutRect(HITRECT& r, int bodyX, int bodyY, int w, int h, int bottom) {
  r.nX = r.nBaseX = 16 - (w >> 1) - bodyX;
  r.nY = r.nBaseY = bottom ? 32 - bodyY - h : 16 - (h >> 1) - bodyY;
  r.nW = r.nBaseW = w;
  r.nH = r.nBaseH = h;
}
}  // namespace

void cChara::Init(int key, const cCharaDef& def, const cItem* item, double x, double y, short cloneNo,
                  cCharaBase* summoner) {
  Reset(&def, x, y, cloneNo);
  if (m_CharaDef.m_cGiant == 0) m_CharaDef.m_cGiant = 1;
  const cStageData& stage = recStageFile;
  const bool flying = m_CharaDef.m_cFly != 0;
  int bodyW, bodyH, bodyX, bodyY;
  if (m_CharaDef.m_bBlockChara) {
    bodyW = bodyH = 32;
    bodyX = bodyY = 0;
  } else {
    bodyW = flying ? stage.m_nCharaFlyW : stage.m_nCharaWalkW;
    bodyH = flying ? stage.m_nCharaFlyH : stage.m_nCharaWalkH;
    const int bottom = flying ? stage.m_nCharaOpt2 : stage.m_nCharaOpt1;
    bodyX = (32 - bodyW) >> 1;
    bodyY = bottom ? 32 - bodyH : (32 - bodyH) >> 1;
  }
  Setup(key, m_CharaDef.m_cOperator, m_CharaDef.m_cPlayerNo, m_CharaDef.m_cSide, m_CharaDef.m_nGraphic, nullptr, 0,
        bodyX, bodyY, bodyW, bodyH, 32, 32, m_CharaDef.m_cStartDir, m_CharaDef.m_cFly, cloneNo);
  if (m_CharaDef.m_bBlockChara) {
    m_hrContact = HITRECT{};
    m_hrShot = HITRECT{};
    m_hrShot.nW = m_hrShot.nBaseW = 32;
    m_hrShot.nH = m_hrShot.nBaseH = 32;
  } else {
    switch (m_CharaDef.m_cHitBox) {
      case 0:
        if (flying)
          LayoutRect(m_hrContact, bodyX, bodyY, stage.m_nCharaHitFlyW, stage.m_nCharaHitFlyH, stage.m_nCharaOpt4);
        else
          LayoutRect(m_hrContact, bodyX, bodyY, stage.m_nCharaHitW, stage.m_nCharaHitH, stage.m_nCharaOpt3);
        break;
      case 1: LayoutRect(m_hrContact, bodyX, bodyY, stage.m_nCharaBox3W, stage.m_nCharaBox3H, 0); break;
      case 2: LayoutRect(m_hrContact, bodyX, bodyY, stage.m_nShotBoxW[2], stage.m_nShotBoxH[2], 0); break;
      case 3: LayoutRect(m_hrContact, bodyX, bodyY, 32, 32, 0); break;
      default: break;
    }
    LayoutRect(m_hrShot, bodyX, bodyY, stage.m_nCharaBox3W, stage.m_nCharaBox3H, 0);
  }
  SetScale(m_CharaDef.m_cGiant, 1, 1);
  m_bActive = 0;
  m_nIconTimer = 0;
  if (item)
    m_Item = *item;
  else
    m_Item.m_nGraphic = 0;
  const int range = m_CharaDef.m_cActivateRange;
  m_bIgnoreScreenX = range == 2 || range == 3 ? 1 : 0;
  m_bIgnoreScreenY = range == 1 || range == 3 ? 1 : 0;
  m_bActivated = 0;
  m_AnimeSeq.Set(m_bFlying ? 0 : 1, 1);
  AddFlows(m_CharaDef.m_vFlow, 0, 0);
}

int cChara::UpdateOnScreen(std::vector<char>& presence) {
  m_bOnScreenOwn = IsOnScreenAxes(m_bIgnoreScreenX, m_bIgnoreScreenY) ? 1 : 0;
  if (m_bOnScreenOwn && m_CharaDef.m_bActivateGroup) MarkPresence(presence, m_CharaDef.m_nActivateGroup);
  return m_bOnScreenOwn;
}

int cChara::CheckActive(const std::vector<char>& presence) {
  const bool active = m_bOnScreenOwn ||
                      (m_CharaDef.m_bActivateGroup && IsPresenceMarked(presence, m_CharaDef.m_nActivateGroup)) ||
                      (!m_bFlying && (m_bJumping || (m_bActivated && m_bAirborne)));
  if (!active) return 0;
  m_bActivated = 1;
  // Kept active: later screen tests always pass.
  if (m_CharaDef.m_cActivateRule == 1) m_bIgnoreScreenX = m_bIgnoreScreenY = 1;
  UpdateScreenRect();
  return 1;
}

void cChara::PlaceAtCell(int column, int row) {
  const cStageWorld& w = StageWorld();
  m_dX = (column + w.m_ScrollX.m_nBorder) * kCellPixels + m_nBaseBoxOffsetX + 0.5;
  m_dY = (row + w.m_ScrollY.m_nBorder) * kCellPixels + m_nBaseBoxOffsetY;
  ReanchorForScale(GiantScale(), 1, 1);
  OnMovedX();
  OnMovedY();
}

void cChara::ScaleHitRects(int factor) {
  for (HITRECT* r : {&m_hrContact, &m_hrShot}) {
    if (m_CharaDef.m_bBlockChara) {
      r->nX = r->nY = 0;
      r->nW = m_nBoxW;
      r->nH = m_nBoxH;
    } else {
      r->nX = r->nBaseX * factor;
      r->nY = r->nBaseY * factor;
      r->nW = r->nBaseW * factor;
      r->nH = r->nBaseH * factor;
    }
  }
  OnMovedX();
  OnMovedY();
}

void cChara::UpdateHitRectsX() {
  const int x = TruncToInt(m_dX);
  for (HITRECT* r : {&m_hrContact, &m_hrShot}) {
    r->rc.left = static_cast<double>(x) + r->nX;
    r->rc.right = r->rc.left + r->nW - 1;
  }
}

void cChara::UpdateHitRectsY() {
  const int y = TruncToInt(m_dY);
  for (HITRECT* r : {&m_hrContact, &m_hrShot}) {
    r->rc.top = static_cast<double>(y) + r->nY;
    r->rc.bottom = r->rc.top + r->nH - 1;
  }
}

int cChara::MoveX() {
  if (m_dImpactX != 0) {
    m_dSpeedX = m_dImpactX;
  } else if (m_dWalkSpeed != 0) {
    Decelerate(m_dWalkSpeed, m_bDecelX);
    m_dSpeedX += m_dWalkSpeed;
  }
  const int code = StepX(LIMIT_WORLD);
  OnMovedX();
  return code == LIMIT_WORLD_EDGE ? MOVE_LEFT_WORLD : code;
}

int cChara::MoveY() {
  ApplyImpactY();
  if (m_dImpactY == 0 && m_bFlying && m_dFlySpeed != 0) {
    Decelerate(m_dFlySpeed, m_bDecelY);
    m_dSpeedY += m_dFlySpeed;
  }
  const int code = StepY(LIMIT_WORLD);
  OnMovedY();
  if (m_bFlying) return code == LIMIT_WORLD_EDGE || code == LIMIT_WORLD_BOTTOM ? MOVE_FLEW_OUT : code;
  return code == LIMIT_BELOW_STAGE || code == LIMIT_WORLD_BOTTOM ? MOVE_FELL : code;
}
