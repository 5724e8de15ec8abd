// The movement commands of the character set (kinds 2 to 10): each tick an executor works out a
// speed vector for the object running the flow and hands it to one common step, which turns the
// object, adds the speed (or accelerates it) and asks for the walking or standing animation.
#pragma once

class cCharaBase;
class cEdMove;
class cFlowCmdRun;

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

// A direction setting (0 forward, 1 back, 2 left, 3 right, 4 forward-Y, 5 back-Y, 6 up, 7 down,
// 8..11 the diagonals, 12 the input direction) resolved against the object's facing: 2 left,
// 3 right, 6 up, 7 down, 8 up-left, 9 down-left, 10 up-right, 11 down-right; an object that does
// not fly takes the diagonals as left and right. -1 for a setting outside the list.
int ResolveMoveDir(const cCharaBase* obj, int setting, int inputEdge);
