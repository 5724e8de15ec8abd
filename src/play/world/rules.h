// The System record's rule switches as stage play reads them, by what they do. Each keeps a rule
// of an older data version for games made with it; the record stores them by the version that
// introduced the change (system_upgrade.cpp turns them on for older files).
#pragma once

#include <cstdint>

#include "app/game_mode.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/system_data.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

// Steering adds the auto-scroll; the per-object follow flag is ignored.
inline bool OldScrollFollow() { return GameRecords().recSystem.OldScrollFollow() != 0; }
// A scale change keeps the box bottom (else the cell bottom) when the older scale rule decides.
inline bool ScaleKeepBoxBottom() { return GameRecords().recSystem.ScaleKeepBoxBottom() != 0; }
// No once-per-frame limit on starting a flow by its trigger.
inline bool NoFlowFrameLimit() { return GameRecords().recSystem.NoFlowFrameLimit() != 0; }
inline bool ThunderNoGap() { return GameRecords().recSystem.ThunderNoGap() != 0; }
inline bool KeySeqLenient() { return GameRecords().recSystem.KeySeqLenient() != 0; }
// Walking objects land on blocks even while rising.
inline bool LandWhileRising() { return GameRecords().recSystem.LandWhileRising() != 0; }
inline bool KeepNegativeMoveTime() { return GameRecords().recSystem.KeepNegativeMoveTime() != 0; }
inline bool WarpDiagonalFlyOnly() { return GameRecords().recSystem.WarpDiagonalFlyOnly() != 0; }
inline bool ChargeAngleAlt() { return GameRecords().recSystem.ChargeAngleAlt() != 0; }
// Range tests do not adjust for the target's box height.
inline bool NoRangeHeightAdjust() { return GameRecords().recSystem.NoRangeHeightAdjust() != 0; }
inline bool FlowTryOnTrigger() { return GameRecords().recSystem.FlowTryOnTrigger() != 0; }
// A character's jump command jumps at once when it can, instead of waiting to be able to.
inline bool CharaJumpAtOnce() { return GameRecords().recSystem.CharaJumpAtOnce() != 0; }
inline bool ExprKeepsRightOperand() { return GameRecords().recSystem.ExprKeepsRightOperand() != 0; }
inline bool BodyTriggersAtOnce() { return GameRecords().recSystem.BodyTriggersAtOnce() != 0; }
inline bool SkipHarmlessShots() { return GameRecords().recSystem.SkipHarmlessShots() != 0; }
inline bool IgnoreNoAxis() { return GameRecords().recSystem.IgnoreNoAxis() != 0; }
// A head hit keeps the vertical impact.
inline bool KeepImpactOnHeadHit() { return GameRecords().recSystem.KeepImpactOnHeadHit() != 0; }
inline bool DistNoPartnerUpdate() { return GameRecords().recSystem.DistNoPartnerUpdate() != 0; }
inline bool FollowTurnToPoint() { return GameRecords().recSystem.FollowTurnToPoint() != 0; }
// The ground stick after a block effect only adds 1 to a vertical speed that is not rising.
inline bool AltFall() { return GameRecords().recSystem.AltFall() != 0; }
inline bool TurnIgnoresSign() { return GameRecords().recSystem.TurnIgnoresSign() != 0; }
inline bool KeepImpactOnCharaHeadHit() { return GameRecords().recSystem.KeepImpactOnCharaHeadHit() != 0; }
inline bool UnstickByContacts() { return GameRecords().recSystem.UnstickByContacts() != 0; }
// Switching the player to flight does not mark it airborne.
inline bool FlyKeepsGround() { return GameRecords().recSystem.FlyKeepsGround() != 0; }
inline bool UnlimitedLivesReadZero() { return GameRecords().recSystem.UnlimitedLivesReadZero() != 0; }
inline bool WarpToCell() { return GameRecords().recSystem.WarpToCell() != 0; }
// A scale change sets no marker, and ScaleKeepBoxBottom chooses the footing.
inline bool OldGiantScale() { return GameRecords().recSystem.OldGiantScale() != 0; }
inline bool LooseBlockCharaTests() { return GameRecords().recSystem.LooseBlockCharaTests() != 0; }
inline bool ImpactYAlwaysApply() { return GameRecords().recSystem.ImpactYAlwaysApply() != 0; }
// 0: a jump starts only when not already jumping; 1: it starts regardless.
inline int JumpRule() { return GameRecords().recSystem.JumpRule() != 0 ? 1 : 0; }
// A character's jump command waits for a sub-step on the ground rather than for the end of a jump.
inline bool CharaJumpAirSteps() { return GameRecords().recSystem.CharaJumpAirSteps() != 0; }
// A player-operated object's jump speed is damped by the stage gravity.
inline bool JumpDamping() { return GameRecords().recSystem.JumpDamping() != 0; }
inline bool RideYOnlyAirborne() { return GameRecords().recSystem.RideYOnlyAirborne() != 0; }
inline bool NoCharaBatch() { return GameRecords().recSystem.NoCharaBatch() != 0; }
// An invincible character is drawn with its tint from the system colour cycle (Direct3D).
inline bool InvincTint() { return GameRecords().recSystem.InvincTint() != 0; }
inline bool FlowTryBeforeConds() { return GameRecords().recSystem.FlowTryBeforeConds() != 0; }
inline bool KeepKeyEdgeOnStop() { return GameRecords().recSystem.KeepKeyEdgeOnStop() != 0; }
inline bool WarpBottomAlt() { return GameRecords().recSystem.WarpBottomAlt() != 0; }
inline bool OldStatusPosition() { return GameRecords().recSystem.OldStatusPosition() != 0; }
inline bool StatusYCentre() { return GameRecords().recSystem.StatusYCentre() != 0; }
// A new impact keeps the vertical impact already applied.
inline bool ImpactKeepsApplied() { return GameRecords().recSystem.ImpactKeepsApplied() != 0; }
inline bool StopErasesEndedAnime() { return GameRecords().recSystem.StopErasesEndedAnime() != 0; }
// Walls snap to the last free pixel without the 0.1-pixel push-out; crushed means contacts on
// two opposite sides; contacts record no pusher speed.
inline bool OldPushRules() { return GameRecords().recSystem.OldPushRules() != 0; }
// The per-sub-step refresh of the characters' screen rectangles is skipped.
inline bool FixedScreenRect() { return GameRecords().recSystem.FixedScreenRect() != 0; }
inline bool ResultClearsFB() { return GameRecords().recSystem.ResultClearsFB() != 0; }
inline bool CharaPicRows16() { return GameRecords().recSystem.CharaPicRows16() != 0; }

// A replay plays back by the rules of the data version that recorded it: that version while a replay
// is played back, 0 otherwise.
inline std::int32_t PlaybackDataVersion() { return SceneMgr.nGameType == GAMETYPE_REPLAY ? GameRecords().recReplay.m_nFileVersion : 0; }
