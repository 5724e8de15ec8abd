// The System record's rule switches as stage play reads them, by what they do, from the records the
// world plays on. Each keeps a rule of an older data version for games made with it; the record
// stores them by the version that introduced the change (system_upgrade.cpp turns them on for older
// files).
#pragma once

#include <cstdint>

#include "app/game_mode.h"
#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/system_data.h"
#include "play/world/stage_world.h"

// Steering adds the auto-scroll; the per-object follow flag is ignored.
inline bool OldScrollFollow(const cStageWorld& w) { return w.Records().recSystem.OldScrollFollow() != 0; }
// A scale change keeps the box bottom (else the cell bottom) when the older scale rule decides.
inline bool ScaleKeepBoxBottom(const cStageWorld& w) { return w.Records().recSystem.ScaleKeepBoxBottom() != 0; }
// No once-per-frame limit on starting a flow by its trigger.
inline bool NoFlowFrameLimit(const cStageWorld& w) { return w.Records().recSystem.NoFlowFrameLimit() != 0; }
inline bool ThunderNoGap(const cStageWorld& w) { return w.Records().recSystem.ThunderNoGap() != 0; }
inline bool KeySeqLenient(const cStageWorld& w) { return w.Records().recSystem.KeySeqLenient() != 0; }
// Walking objects land on blocks even while rising.
inline bool LandWhileRising(const cStageWorld& w) { return w.Records().recSystem.LandWhileRising() != 0; }
inline bool KeepNegativeMoveTime(const cStageWorld& w) { return w.Records().recSystem.KeepNegativeMoveTime() != 0; }
inline bool WarpDiagonalFlyOnly(const cStageWorld& w) { return w.Records().recSystem.WarpDiagonalFlyOnly() != 0; }
inline bool ChargeAngleAlt(const cStageWorld& w) { return w.Records().recSystem.ChargeAngleAlt() != 0; }
// Range tests do not adjust for the target's box height.
inline bool NoRangeHeightAdjust(const cStageWorld& w) { return w.Records().recSystem.NoRangeHeightAdjust() != 0; }
inline bool FlowTryOnTrigger(const cStageWorld& w) { return w.Records().recSystem.FlowTryOnTrigger() != 0; }
// A character's jump command jumps at once when it can, instead of waiting to be able to.
inline bool CharaJumpAtOnce(const cStageWorld& w) { return w.Records().recSystem.CharaJumpAtOnce() != 0; }
inline bool ExprKeepsRightOperand(const cStageWorld& w) { return w.Records().recSystem.ExprKeepsRightOperand() != 0; }
inline bool BodyTriggersAtOnce(const cStageWorld& w) { return w.Records().recSystem.BodyTriggersAtOnce() != 0; }
inline bool SkipHarmlessShots(const cStageWorld& w) { return w.Records().recSystem.SkipHarmlessShots() != 0; }
inline bool IgnoreNoAxis(const cStageWorld& w) { return w.Records().recSystem.IgnoreNoAxis() != 0; }
// A head hit keeps the vertical impact.
inline bool KeepImpactOnHeadHit(const cStageWorld& w) { return w.Records().recSystem.KeepImpactOnHeadHit() != 0; }
inline bool DistNoPartnerUpdate(const cStageWorld& w) { return w.Records().recSystem.DistNoPartnerUpdate() != 0; }
inline bool FollowTurnToPoint(const cStageWorld& w) { return w.Records().recSystem.FollowTurnToPoint() != 0; }
// The ground stick after a block effect only adds 1 to a vertical speed that is not rising.
inline bool AltFall(const cStageWorld& w) { return w.Records().recSystem.AltFall() != 0; }
inline bool TurnIgnoresSign(const cStageWorld& w) { return w.Records().recSystem.TurnIgnoresSign() != 0; }
inline bool KeepImpactOnCharaHeadHit(const cStageWorld& w) {
  return w.Records().recSystem.KeepImpactOnCharaHeadHit() != 0;
}
inline bool UnstickByContacts(const cStageWorld& w) { return w.Records().recSystem.UnstickByContacts() != 0; }
// Switching the player to flight does not mark it airborne.
inline bool FlyKeepsGround(const cStageWorld& w) { return w.Records().recSystem.FlyKeepsGround() != 0; }
inline bool UnlimitedLivesReadZero(const cStageWorld& w) { return w.Records().recSystem.UnlimitedLivesReadZero() != 0; }
inline bool WarpToCell(const cStageWorld& w) { return w.Records().recSystem.WarpToCell() != 0; }
// A scale change sets no marker, and ScaleKeepBoxBottom chooses the footing.
inline bool OldGiantScale(const cStageWorld& w) { return w.Records().recSystem.OldGiantScale() != 0; }
inline bool LooseBlockCharaTests(const cStageWorld& w) { return w.Records().recSystem.LooseBlockCharaTests() != 0; }
inline bool ImpactYAlwaysApply(const cStageWorld& w) { return w.Records().recSystem.ImpactYAlwaysApply() != 0; }
// 0: a jump starts only when not already jumping; 1: it starts regardless.
inline int JumpRule(const cStageWorld& w) { return w.Records().recSystem.JumpRule() != 0 ? 1 : 0; }
// A character's jump command waits for a sub-step on the ground rather than for the end of a jump.
inline bool CharaJumpAirSteps(const cStageWorld& w) { return w.Records().recSystem.CharaJumpAirSteps() != 0; }
// A player-operated object's jump speed is damped by the stage gravity.
inline bool JumpDamping(const cStageWorld& w) { return w.Records().recSystem.JumpDamping() != 0; }
inline bool RideYOnlyAirborne(const cStageWorld& w) { return w.Records().recSystem.RideYOnlyAirborne() != 0; }
inline bool NoCharaBatch(const cStageWorld& w) { return w.Records().recSystem.NoCharaBatch() != 0; }
// An invincible character is drawn with its tint from the system colour cycle (Direct3D).
inline bool InvincTint(const cStageWorld& w) { return w.Records().recSystem.InvincTint() != 0; }
inline bool FlowTryBeforeConds(const cStageWorld& w) { return w.Records().recSystem.FlowTryBeforeConds() != 0; }
inline bool KeepKeyEdgeOnStop(const cStageWorld& w) { return w.Records().recSystem.KeepKeyEdgeOnStop() != 0; }
inline bool WarpBottomAlt(const cStageWorld& w) { return w.Records().recSystem.WarpBottomAlt() != 0; }
inline bool OldStatusPosition(const cStageWorld& w) { return w.Records().recSystem.OldStatusPosition() != 0; }
inline bool StatusYCentre(const cStageWorld& w) { return w.Records().recSystem.StatusYCentre() != 0; }
// A new impact keeps the vertical impact already applied.
inline bool ImpactKeepsApplied(const cStageWorld& w) { return w.Records().recSystem.ImpactKeepsApplied() != 0; }
inline bool StopErasesEndedAnime(const cStageWorld& w) { return w.Records().recSystem.StopErasesEndedAnime() != 0; }
// Walls snap to the last free pixel without the 0.1-pixel push-out; crushed means contacts on
// two opposite sides; contacts record no pusher speed.
inline bool OldPushRules(const cStageWorld& w) { return w.Records().recSystem.OldPushRules() != 0; }
// The per-sub-step refresh of the characters' screen rectangles is skipped.
inline bool FixedScreenRect(const cStageWorld& w) { return w.Records().recSystem.FixedScreenRect() != 0; }
inline bool ResultClearsFB(const cStageWorld& w) { return w.Records().recSystem.ResultClearsFB() != 0; }

// A replay plays back by the rules of the data version that recorded it: that version while a replay
// is played back, 0 otherwise.
inline std::int32_t PlaybackDataVersion(const cStageWorld& w) {
  return w.m_Settings.nGameType == GAMETYPE_REPLAY ? w.Records().recReplay.m_nFileVersion : 0;
}
