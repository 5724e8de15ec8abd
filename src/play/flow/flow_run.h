// A flow as it runs on an object (cFlowRun, one per flow of the object's definition) and one
// command of it as it runs (cFlowCmdRun). Both are plain values: copying an object copies them,
// and the object points them at its own definition again afterwards.
//
// Start, Stop and StopForever act on the object running the flow (its flow-ID marks) and are defined
// beside the objects (play/objects/flow_start_stop.cpp); nothing below the objects calls them.
//
// Time is counted in ticks, one per sub-step of the play frame. The object running the flows, the
// flow being stepped, its flow variables and the command being executed are the world's context
// fields (m_lpCurChara, m_lpCurFlow, m_lpFlowVal, m_lpCurCmd) of the world the object lives in,
// which Start, Step, Reset and Tick are given: the object's update sets the first, Step and Tick
// set the others.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

class cCharaBase;
class cFlow;
class cFlowCmd;
class cKeyCond;
class cStageWorld;

// When an animation overlay of a flow starts, so that it ends as the command it leads into starts.
// Frame counts are kept whole (a command's time in frames can pass the 16-bit range).
struct ANIMESCHED {
  std::int32_t nStart = 0;  // the flow's step count at which the overlay starts
  std::int32_t nAnime = 0;
  std::int32_t nSkip = 0;    // frames skipped at the start
  std::int32_t nLength = 0;  // frames until the command it leads into
  std::int32_t nHold = 0;    // frames of that command
  std::int32_t bExtend = 0;  // the last pose lasts through the command
};

class cFlowCmdRun {
 public:
  // Prepares the instance to run: the full time left, its counters cleared, and the flow's pending
  // arranges applied to the command by the world's command tables (except to an arrange command
  // itself).
  void Reset(cStageWorld& w);
  // One tick: the kind's executor on the current object, then one tick less; 1 when it has ended.
  // The executor runs at least once, also for a time of 0 or less.
  int Tick(cStageWorld& w);
  // The command goes on with the next one in the same tick.
  bool IsNoWait() const;
  // Completes a move's speed (time and distance given) or time (speed and distance given) from its
  // distance; f is the object's clone number.
  void SetSpeedOrTime(const cStageWorld& w, const cFlowCmd& cmd, int f);

  cFlowCmd* m_lpCmd = nullptr;  // the object's own copy: a jump's start and arranges write to it
  std::int32_t m_bDone = 0;
  std::int32_t m_nTime = 0;  // ticks
  std::int32_t m_nRest = 0;  // ticks left; 0 idle
  // A speed-and-distance move whose time cannot be counted (its speed is 0): it never ends by
  // itself and runs until its flow stops.
  std::int32_t m_bUnbounded = 0;
  // This run of the instance has no end: set from m_bUnbounded at each start, and by a move whose
  // arrival time cannot be counted.
  std::int32_t m_bNoEnd = 0;
  std::int8_t m_cDir = 0;
  double m_dSpeed = 0.0;  // pixels per tick, or a jump's first speed
  // Work fields of the move executors: the speeds they add each tick, the goal offset and angle
  // fixed on the first tick, the facing they ask for (0 none, 1 left, 2 right) and the facing at
  // the previous tick.
  double m_dMoveX = 0.0;
  double m_dMoveY = 0.0;
  std::int32_t m_nGoalX = 0, m_nGoalY = 0;
  std::int32_t m_nAngle = 0;
  std::int32_t m_nDirReq = 0;
  std::int32_t m_nPrevDir = 0;
  // Circles: the radius in pixels x N, the start and end angles in degrees x N (fixed when the flow
  // is added) and the two phases. Homing: the re-aim interval in ticks and the goals still to be
  // steered to, oldest first.
  std::int32_t m_nRadius = 0;
  std::int32_t m_nStartAngle = 0, m_nEndAngle = 0;
  double m_dPhaseX = 0.0, m_dPhaseY = 0.0;
  std::int32_t m_nInterval = 0;
  struct GOALPOINT {
    double x, y;
  };
  std::list<GOALPOINT> m_lstGoal;
  std::int32_t m_nCallCount = 0;
  std::int32_t m_bBegun = 0;
  std::int32_t m_nCount[4] = {};
  double m_dSpeed2 = 0.0;  // a second speed (the limit of an accelerating move)
};

class cFlowRun {
 public:
  // Starts the flow on the current object; a before-stage-start flow runs through at once.
  void Start(cStageWorld& w);
  // Stops a running flow of obj: its commands go idle, its ID is marked as ended; whether a held
  // key starts it again follows the rules of w's records.
  void Stop(const cStageWorld& w, cCharaBase* obj);
  // One tick of a running flow; 1 when it has ended (the caller then stops it).
  int Step(cStageWorld& w);
  void Pause() { m_bPause = 1; }
  void Resume() { m_bPause = 0; }
  // Stops the flow for good: never stepped or started again.
  void StopForever(cCharaBase* obj);

  int Trigger() const;
  int FlowID() const;

  std::int32_t m_nIndex = 0;
  std::int32_t m_nSerial = 0;
  const cFlow* m_lpFlow = nullptr;
  std::vector<const cKeyCond*> m_vKeyCond;
  std::int32_t m_bKeyHeld = 0;
  std::int32_t m_bKeyEdge = 0;
  std::vector<cFlowCmdRun> m_vCmdRun;
  std::vector<ANIMESCHED> m_vAnimeSched;
  std::int32_t m_bRun = 0;
  std::int32_t m_bPause = 0;
  std::int32_t m_bStopForever = 0;
  std::int32_t m_bDelete = 0;
  std::int32_t m_nCur = 0;
  std::int32_t m_nStepCount = 0;
  std::int32_t m_nInputEdge = 0;
  std::int32_t m_bTried = 0;
  std::int32_t m_bStarted = 0;
  std::int32_t m_bMsgHold = 0;
  std::int32_t m_bBreak = 0;
  std::int32_t m_nFA = 0, m_nFB = 0;  // kept together: the flow variables are reached as a pair
  std::list<std::vector<std::int32_t>> m_lstArrange;
  // The start conditions of a condition-once flow have held.
  std::uint8_t m_bCondMet = 0;
};

// The world's four context fields all null: no object's flows run.
void ClearFlowContext(cStageWorld& w);
