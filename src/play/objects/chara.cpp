/*
 * Builds a stage character from its definition, decides when it is active, and runs its flows and
 * single-axis moves. UpdateOnScreen has to run for the whole group before CheckActive, since the
 * two communicate through the shared presence marks. Update sets the starting speed and runs the
 * flows; MoveX and MoveY then add walking, flying or impact to that speed, take the step and
 * translate its limit code into a result for the caller.
 */
#include "play/objects/chara.h"

#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/object_cmds.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

void cChara::Init(int key, const cCharaDef& def, const cItem* item, double x, double y, short cloneNo,
                  cCharaBase* summoner) {
  // Reset comes first because everything below reads the character's own m_CharaDef, where the
  // giant scale can be corrected from 0 to 1 without changing the definition passed in.
  Reset(&def, x, y, cloneNo);
  if (m_CharaDef.m_cGiant == 0) m_CharaDef.m_cGiant = 1;
  const cStageData& stage = World().Records().recStageFile;
  const bool flying = m_CharaDef.m_cFly != 0;
  int bodyW, bodyH, bodyX, bodyY;
  if (m_CharaDef.m_bBlockChara) {
    // A block character takes up one map cell exactly, whatever body size the stage sets.
    bodyW = bodyH = 32;
    bodyX = bodyY = 0;
  } else {
    bodyW = flying ? stage.m_nCharaFlyW : stage.m_nCharaWalkW;
    bodyH = flying ? stage.m_nCharaFlyH : stage.m_nCharaWalkH;
    LayoutBody(bodyW, bodyH, flying ? stage.m_nCharaOpt2 : stage.m_nCharaOpt1, bodyX, bodyY);
  }
  Setup({.nKey = key,
         .nOperation = m_CharaDef.m_cOperator,
         .nPlayerNo = m_CharaDef.m_cPlayerNo,
         .nSide = m_CharaDef.m_cSide,
         .nGraphic = m_CharaDef.m_nGraphic,
         .nBoxX = bodyX,
         .nBoxY = bodyY,
         .nBoxW = bodyW,
         .nBoxH = bodyH,
         .nDir = m_CharaDef.m_cStartDir,
         .nFlyKind = m_CharaDef.m_cFly,
         .nCloneNo = cloneNo});
  if (m_CharaDef.m_bBlockChara) {
    m_hrContact = HITRECT{};
    m_hrShot = HITRECT{};
    m_hrShot.nW = m_hrShot.nBaseW = 32;
    m_hrShot.nH = m_hrShot.nBaseH = 32;
  } else {
    const HITSIZES sizes{stage.m_nCharaHitW,    stage.m_nCharaHitH,      stage.m_nCharaOpt3 != 0, stage.m_nCharaHitFlyW,
                         stage.m_nCharaHitFlyH, stage.m_nCharaOpt4 != 0, stage.m_nCharaBox3W,     stage.m_nCharaBox3H,
                         stage.m_nShotBoxW[2],  stage.m_nShotBoxH[2]};
    LayoutHitRects(m_hrContact, m_hrShot, m_CharaDef.m_cHitBox, flying, bodyX, bodyY, sizes);
  }
  // Applied after the body and both rectangles have their unscaled sizes, which the scale builds
  // on.
  SetScale(m_CharaDef.m_cGiant, 1, 1);
  m_bActive = 0;
  m_nIconTimer = 0;
  if (item) {
    m_Item = *item;
    m_Item.SetWorld(World());
  } else m_Item.m_nGraphic = 0;
  const int range = m_CharaDef.m_cActivateRange;
  // Range 1 drops the vertical screen test, 2 the horizontal one and 3 both; other values keep
  // both tests.
  m_bIgnoreScreenX = range == 2 || range == 3 ? 1 : 0;
  m_bIgnoreScreenY = range == 1 || range == 3 ? 1 : 0;
  m_bActivated = 0;
  m_AnimeSeq.Set(m_bFlying ? 0 : 1, 1);
  AddFlows(m_CharaDef.m_vFlow, 0, 0);
}

int cChara::UpdateOnScreen(std::vector<char>& presence) {
  m_bOnScreenOwn = IsOnScreenAxes(m_bIgnoreScreenX, m_bIgnoreScreenY) ? 1 : 0;
  // Only a character that is on screen itself marks its group, so a group woken by one member does
  // not keep itself awake.
  if (m_bOnScreenOwn && m_CharaDef.m_bActivateGroup) MarkPresence(presence, m_CharaDef.m_nActivateGroup);
  return m_bOnScreenOwn;
}

int cChara::CheckActive(const std::vector<char>& presence) {
  // Besides the screen and group tests, a walker in the air stays active so that it does not
  // freeze in mid-jump or mid-fall. A fall counts only if the character has been active before; a
  // jump counts in any case.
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
  const cStageWorld& w = World();
  // The corner is worked out with the unscaled box offsets, so the giant scale is brought in
  // afterwards by ReanchorForScale, and the moved calls follow once the position is final.
  m_dX = CellCorner(column, w.m_ScrollX.m_nBorder, m_nBaseBoxOffsetX) + 0.5;
  m_dY = CellCorner(row, w.m_ScrollY.m_nBorder, m_nBaseBoxOffsetY);
  ReanchorForScale(GiantScale(), 1, 1);
  OnMovedX();
  OnMovedY();
}

void cChara::ScaleHitRects(int factor) {
  for (HITRECT* r : {&m_hrContact, &m_hrShot}) {
    // A block character's rectangles are its whole body box, so they take the box's current size
    // instead of being scaled.
    if (m_CharaDef.m_bBlockChara) {
      r->nX = r->nY = 0;
      r->nW = m_nBoxW;
      r->nH = m_nBoxH;
    } else {
      r->Scale(factor);
    }
  }
  OnMovedX();
  OnMovedY();
}

void cChara::UpdateHitRectsX() {
  const int x = SaturateToInt(m_dX);
  for (HITRECT* r : {&m_hrContact, &m_hrShot}) r->PlaceX(x);
}

void cChara::UpdateHitRectsY() {
  const int y = SaturateToInt(m_dY);
  for (HITRECT* r : {&m_hrContact, &m_hrShot}) r->PlaceY(y);
}

int cChara::MoveX() {
  // An impact replaces the speed, including any scroll speed Update gave it; walking is added to
  // it.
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
  // A flyer is gone past the world's edge or bottom. A walker is gone only below the stage or the
  // world's bottom; its edge code is passed on unchanged.
  if (m_bFlying) return code == LIMIT_WORLD_EDGE || code == LIMIT_WORLD_BOTTOM ? MOVE_FLEW_OUT : code;
  return code == LIMIT_BELOW_STAGE || code == LIMIT_WORLD_BOTTOM ? MOVE_FELL : code;
}

// The members after Assign are copied one by one, so a new member of this class has to be added
// here or the copy will lack it.
void cChara::CopyConstruct(const cChara& source) {
  Assign(source);
  m_Item = source.m_Item;
  m_bOnScreenOwn = source.m_bOnScreenOwn;
  m_bActive = source.m_bActive;
  m_nIconTimer = source.m_nIconTimer;
  m_bIgnoreScreenX = source.m_bIgnoreScreenX;
  m_bIgnoreScreenY = source.m_bIgnoreScreenY;
  m_bActivated = source.m_bActivated;
  m_bRemoved = source.m_bRemoved;
}

int cChara::Update(int dying) {
  const cStageWorld& w = World();
  if (OldScrollFollow(World())) {
    m_dSpeedX = 0;
    // Only a flyer's vertical speed starts afresh; a walker keeps its own, so that jumps and falls
    // carry on from one update to the next.
    if (m_bFlying) m_dSpeedY = 0;
  } else if (m_nScrollSync) {
    m_dSpeedX = w.m_ScrollX.MovingSpeed();
    if (m_bFlying) m_dSpeedY = w.m_ScrollY.MovingSpeed();
  } else {
    m_dSpeedX = 0;
    if (m_bFlying) m_dSpeedY = 0;
  }
  BeginUpdate();
  StartScheduledAnimes();
  // A nonzero result ends the update here, so the flow frame is not closed and the base animation
  // does not advance.
  if (RunFlows(dying, 1)) return 1;
  EndFlowFrame();
  UpdateBaseAnime();
  return m_nHp <= 0 ? 1 : 0;
}

void cChara::Jump(cFlowCmdRun* run) {
  const cFlowCmd* cmd = run->m_lpCmd;
  if (!cmd) return;
  bool jump = false;
  if (CharaJumpAtOnce(World())) {
    if (!m_bAirborne && !m_bHeadHit && !m_bImpacted && m_nAirSteps == 0) {
      run->m_bBegun = 1;
      PlayCmdSound(this, *cmd, false);
      jump = true;
    }
  } else if (!run->m_bBegun) {
    const bool busy = CharaJumpAirSteps(World()) ? m_nAirSteps != 0 : m_bJumping != 0;
    if (m_bAirborne || m_bHeadHit || m_bImpacted || busy) {
      // It waits to be able to jump, but not for ever.
      if (run->m_nCallCount >= 4 * World().m_nSubSteps) {
        m_bHeadHit = 0;
        m_bImpacted = 0;
        run->m_nRest = 0;
      }
      return;
    }
    // Marks the jump as started, so that later calls of this command skip the branch and only wait
    // for the landing below.
    run->m_bBegun = 1;
    PlayCmdSound(this, *cmd, true);
    jump = true;
  }
  if (jump) {
    m_dSpeedY = run->m_dSpeed;
    m_bJumping = 1;
    m_bRiseEnded = 1;
    m_bRiding = 0;
  }
  if (IsOnBlock()) {
    m_bHeadHit = 0;
    m_bImpacted = 0;
    run->m_nRest = 0;
  }
}
