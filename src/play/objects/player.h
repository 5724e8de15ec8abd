// The character the user operates, element 0 of vPlayer: a character with the camera, the
// hold-to-jump logic, block effects, a pick-up box and the items it touches.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "app/input.h"
#include "gamedata/flow_cmd.h"
#include "play/objects/chara_base.h"

struct DDSURFACEDATA;

// One displayed box of the player: kind (0 body, 1 contact, 2 pick-up, 3 shot), display mode
// (0 off, 1 outline, 2 filled), colour, position, size and its colour-cycle counter.
struct HITFRAME {
  std::int32_t nKind = 0;
  std::int32_t nMode = 0;
  std::int32_t nColour = 0;
  std::int32_t x = 0, y = 0, w = 0, h = 0;
  std::int32_t nCycle = 0;
};

class cPlayer : public cCharaBase {
 public:
  cPlayer() = default;
  cPlayer(const cPlayer&) = default;
  cPlayer& operator=(const cPlayer&) = default;

  // The picture (cCharaBase::Draw), then the boxes chosen for display.
  void Draw(DDSURFACEDATA* target, int noAdvance);
  // The 640 x 480 window of the stage's sight mask that centres its hole on the player.
  void DrawSightMask(DDSURFACEDATA* target);

  cInputState* m_lpInput = nullptr;
  std::int32_t m_nJumpHold = 0;
  std::int32_t m_bJumpReady = 0;
  std::int32_t m_bJumpBlocked = 0;
  double m_dSlip = 0.0;
  std::int32_t m_bJumpStepped = 0;
  std::int32_t m_nPrevDir = 0;
  std::int32_t m_bPosSaved = 0;
  double m_dSavedX = 0.0, m_dSavedY = 0.0, m_dSavedRight = 0.0, m_dSavedBottom = 0.0;
  std::int32_t m_bRestorePending = 0;
  std::list<std::int32_t> m_lstContact;
  std::int32_t m_nBlockEffect = 0;
  double m_dBlockEffect = 0.0;
  std::int32_t m_nBlockEffectSteps = 0;
  HITRECT m_hrPickup{};
  std::vector<HITFRAME> m_vHitFrame;
  std::vector<cFlowCmd> m_vQueuedCmd;
  std::list<std::vector<std::int32_t>> m_lstArrange;
};
