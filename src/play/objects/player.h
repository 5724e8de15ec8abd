// The character the user operates, element 0 of the world's m_vPlayer: a character with the camera,
// the hold-to-jump logic, block effects, a pick-up box and the items it touches.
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

// The block effects that run for a number of sub-steps.
enum : std::int32_t { BLOCKEFFECT_SPEED = 3, BLOCKEFFECT_PUSH_LEFT = 4, BLOCKEFFECT_PUSH_RIGHT = 5 };

class cPlayer : public cCharaBase {
 public:
  cPlayer() = default;
  cPlayer(const cPlayer&) = default;
  cPlayer& operator=(const cPlayer&) = default;

  // The picture (cCharaBase::Draw), then the boxes chosen for display.
  void Draw(DDSURFACEDATA* target, int noAdvance);
  // The 640 x 480 window of the stage's sight mask that centres its hole on the player.
  void DrawSightMask(DDSURFACEDATA* target);

  void ScaleHitRects(int factor) override;
  void UpdateHitRectsX() override;
  void UpdateHitRectsY() override;
  // The camera follows (unless the axis scrolls by itself), then the player is kept in the stage
  // (walking) or the scroll range (flying).
  int OnMovedX() override;
  int OnMovedY() override;
  int MoveX() override;
  // 7 when a walking player fell out below the stage, else the step's code.
  int MoveY() override;
  // The sub-step's flows; 1 when the player died in them.
  int Update(int dying) override;
  // The jump command's hold-to-jump control, at most once a sub-step.
  void Jump(cFlowCmdRun* run) override;

  // At stage start: boxes from the stage's settings, the definition's fly kind, scale and facing,
  // the jump ready, the definition's flows.
  void Init(int key, const cCharaDef& def, double homeX, double homeY);
  // Walking (0) or one of the flying kinds, with every box laid out again; scaleNow applies the
  // giant scale to the current boxes, save keeps the position for a restore after a crush within
  // the settle time.
  void SetGraphicMode(int kind, int scaleNow, int save, int restore);
  // The body box in the 32-pixel cell for the current flight.
  void GetBodyLayout(int& x, int& y, int& w, int& h) const;
  void BuildHitFrames();
  void CalcScreenRect();
  void SavePrevBlock() { m_lpPrevLandBlock = m_lpLandBlock; }
  void SavePrevDir() { m_nPrevDir = m_nDir; }
  // 1 while the settle time forgives a crush (the saved position is put back once); 0 when the
  // player must die.
  int RestoreSavedPos();
  int IsNewContact(int key) const;
  void EndContact(int key);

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
