// The movement commands of the character set (kinds 2 to 10): each tick an executor works out a
// speed vector for the object running the flow and hands it to one common step, which turns the
// object, adds the speed (or accelerates it) and asks for the walking or standing animation.
#pragma once

class cCharaBase;
class cEdMove;
class cFlowCmdRun;
class cObject;
class cStageWorld;

// The common step of the moves: facing request 0 none, 1 left, 2 right; forceTurn turns an
// object whose facing is fixed as well.
void ApplyMoveSpeed(cCharaBase* obj, double vx, double vy, int facingRequest, cFlowCmdRun* run, const cEdMove& move,
                    int forceTurn);

// Kinds 2, 3, 5 and 7: time or speed completed from the move's distance.
void StartMoveCmd(cFlowCmdRun* run, cCharaBase* obj);
void StartCircleMoveCmd(cFlowCmdRun* run, cCharaBase* obj);
void StartHomingMoveCmd(cFlowCmdRun* run, cCharaBase* obj);
// Kind 10: the jump speed and time from its height (parameter 2, half blocks).
void StartJumpCmd(cFlowCmdRun* run, cCharaBase* obj);

void ExecStraightMove(cCharaBase* obj, cFlowCmdRun* run);
void ExecGroundTurnMove(cCharaBase* obj, cFlowCmdRun* run);
void ExecCircleMove(cCharaBase* obj, cFlowCmdRun* run);
void ExecChargeMove(cCharaBase* obj, cFlowCmdRun* run);
void ExecHomingMove(cCharaBase* obj, cFlowCmdRun* run);
void ExecAvoidMove(cCharaBase* obj, cFlowCmdRun* run);
void ExecStopMove(cCharaBase* obj, cFlowCmdRun* run);
void ExecTurn(cCharaBase* obj, cFlowCmdRun* run);
void ExecJump(cCharaBase* obj, cFlowCmdRun* run);

// Charges and homing steer toward a goal in screen coordinates: the goal of a target (its centre
// plus the offset the move fixed on its first tick), and the vector toward a goal, which snaps the
// object onto it on arrival when the move stops at its goal. related is the goal's object.
void GetMoveGoal(const cObject& target, const cFlowCmdRun* run, const cEdMove& move, double& x, double& y);
void MoveToPoint(cCharaBase* obj, cFlowCmdRun* run, const cEdMove& move, const cObject* related, double x, double y);
void MoveToPointX(cCharaBase* obj, cFlowCmdRun* run, const cEdMove& move, const cObject* related, double x);
void MoveToPointY(cCharaBase* obj, cFlowCmdRun* run, const cEdMove& move, const cObject* related, double y);
// By the axes the move leaves enabled: both, one, or none (a zero vector).
void MoveTowardGoal(cCharaBase* obj, cFlowCmdRun* run, const cEdMove& move, const cObject* related, double x, double y);

// The move settings of a running command; null for a command without them.
const cEdMove* MoveOf(const cFlowCmdRun* run);
// First-tick set-up shared by the moves: the goal offset in pixels (mirrored for an object defined
// facing right) and the extra angle.
void SetMoveGoalOffset(cFlowCmdRun* run, const cEdMove& move, bool definedRight);
void SetMoveAngle(cFlowCmdRun* run, const cEdMove& move, const cCharaBase* obj);
// The facing the object's definition starts with is right.
bool DefinedRight(const cCharaBase* obj);

// The resolved directions.
enum : int {
  DIR_LEFT = 2,
  DIR_RIGHT = 3,
  DIR_UP = 6,
  DIR_DOWN = 7,
  DIR_UP_LEFT = 8,
  DIR_DOWN_LEFT = 9,
  DIR_UP_RIGHT = 10,
  DIR_DOWN_RIGHT = 11
};

// A direction setting (0 forward, 1 back, 2 left, 3 right, 4 forward-Y, 5 back-Y, 6 up, 7 down,
// 8..11 the diagonals, 12 the input direction) resolved against the object's facing: 2 left,
// 3 right, 6 up, 7 down, 8 up-left, 9 down-left, 10 up-right, 11 down-right; an object that does
// not fly takes the diagonals as left and right. -1 for a setting outside the list.
int ResolveMoveDir(const cCharaBase* obj, int setting, int inputEdge);
// The same setting for a facing (right or left), diagonals kept; -1 outside the list. The input
// direction reads as the replay being played back in w asks.
int ResolveDirSetting(const cStageWorld& w, bool right, int setting, int inputEdge);
// A diagonal as the left or right it leans to; other directions as they are.
int StraightenDiagonal(int dir);
