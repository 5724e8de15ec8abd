// The System record's rule switches as stage play reads them, by what they do. Each keeps a rule
// of an older data version for games made with it; the record stores them by the version that
// introduced the change (system_upgrade.cpp turns them on for older files).
#pragma once

#include <cstdint>

#include "gamedata/gamedata_state.h"
#include "gamedata/replay_data.h"
#include "gamedata/system_data.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

// Steering adds the auto-scroll; the per-object follow flag is ignored.
inline bool OldScrollFollow() { return recSystem.m_bRule214 != 0; }
// A scale change keeps the box bottom (else the cell bottom) when the older scale rule decides.
inline bool ScaleKeepBoxBottom() { return recSystem.m_bRule261 != 0; }
// No once-per-frame limit on starting a flow by its trigger.
inline bool NoFlowFrameLimit() { return recSystem.m_bRule525 != 0; }
inline bool ThunderNoGap() { return recSystem.m_bRule555 != 0; }
inline bool KeySeqLenient() { return recSystem.m_bRule669 != 0; }
// Walking objects land on blocks even while rising.
inline bool LandWhileRising() { return recSystem.m_bRule677 != 0; }
inline bool KeepNegativeMoveTime() { return recSystem.m_bRule695 != 0; }
inline bool WarpDiagonalFlyOnly() { return recSystem.m_bRule721 != 0; }
inline bool ChargeAngleAlt() { return recSystem.m_bRule728 != 0; }
// Range tests do not adjust for the target's box height.
inline bool NoRangeHeightAdjust() { return recSystem.m_bRule733 != 0; }
inline bool FlowTryOnTrigger() { return recSystem.m_bRule744 != 0; }
// A character's jump command jumps at once when it can, instead of waiting to be able to.
inline bool CharaJumpAtOnce() { return recSystem.m_bRule749 != 0; }
inline bool ExprKeepsRightOperand() { return recSystem.m_bRule752 != 0; }
inline bool BodyTriggersAtOnce() { return recSystem.m_bRule763A != 0; }
inline bool SkipHarmlessShots() { return recSystem.m_bRule763B != 0; }
inline bool IgnoreNoAxis() { return recSystem.m_bRule773 != 0; }
// A head hit keeps the vertical impact.
inline bool KeepImpactOnHeadHit() { return recSystem.m_bRule781 != 0; }
inline bool DistNoPartnerUpdate() { return recSystem.m_bRule782 != 0; }
inline bool FollowTurnToPoint() { return recSystem.m_bRule783 != 0; }
// The ground stick after a block effect only adds 1 to a vertical speed that is not rising.
inline bool AltFall() { return recSystem.m_bRule793 != 0; }
inline bool TurnIgnoresSign() { return recSystem.m_bRule805 != 0; }
inline bool KeepImpactOnCharaHeadHit() { return recSystem.m_bRule808 != 0; }
inline bool UnstickByContacts() { return recSystem.m_bRule818A != 0; }
// Switching the player to flight does not mark it airborne.
inline bool FlyKeepsGround() { return recSystem.m_bRule818B != 0; }
inline bool UnlimitedLivesReadZero() { return recSystem.m_bRule819 != 0; }
inline bool WarpToCell() { return recSystem.m_bRule822 != 0; }
// A scale change sets no marker, and ScaleKeepBoxBottom chooses the footing.
inline bool OldGiantScale() { return recSystem.m_bRule831 != 0; }
inline bool LooseBlockCharaTests() { return recSystem.m_bRule839 != 0; }
inline bool ImpactYAlwaysApply() { return recSystem.m_bRule841 != 0; }
// 0: a jump starts only when not already jumping; 1: it starts regardless.
inline int JumpRule() { return recSystem.m_bRule845A != 0 ? 1 : 0; }
// A character's jump command waits for a sub-step on the ground rather than for the end of a jump.
inline bool CharaJumpAirSteps() { return recSystem.m_bRule845B != 0; }
// A player-operated object's jump speed is damped by the stage gravity.
inline bool JumpDamping() { return recSystem.m_bRule845C != 0; }
inline bool RideYOnlyAirborne() { return recSystem.m_bRule845D != 0; }
inline bool NoCharaBatch() { return recSystem.m_bRule855 != 0; }
// An invincible character is drawn with its tint from the system colour cycle (Direct3D).
inline bool InvincTint() { return recSystem.m_bRule287 != 0; }
inline bool FlowTryBeforeConds() { return recSystem.m_bRule861 != 0; }
inline bool KeepKeyEdgeOnStop() { return recSystem.m_bRule875 != 0; }
inline bool WarpBottomAlt() { return recSystem.m_bRule894 != 0; }
inline bool OldStatusPosition() { return recSystem.m_bRule895 != 0; }
inline bool StatusYCentre() { return recSystem.m_bRule896 != 0; }
// A new impact keeps the vertical impact already applied.
inline bool ImpactKeepsApplied() { return recSystem.m_bRule897 != 0; }
inline bool StopErasesEndedAnime() { return recSystem.m_bRule904 != 0; }
// Walls snap to the last free pixel without the 0.1-pixel push-out; crushed means contacts on
// two opposite sides; contacts record no pusher speed.
inline bool OldPushRules() { return recSystem.m_bRule912 != 0; }
// The per-sub-step refresh of the characters' screen rectangles is skipped.
inline bool FixedScreenRect() { return recSystem.m_bRule913 != 0; }
inline bool ResultClearsFB() { return recSystem.m_bRule981 != 0; }
inline bool CharaPicRows16() { return recSystem.m_bRule986 != 0; }

// A replay plays back by the rules of the data version that recorded it: that version while a replay
// is played back, 0 otherwise.
inline std::int32_t PlaybackDataVersion() { return SceneMgr.nGameType == 4 ? recReplay.m_nFileVersion : 0; }
