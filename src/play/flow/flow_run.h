// A flow as it runs on an object (cFlowRun, one per flow of the object's definition) and one
// command of it as it runs (cFlowCmdRun). Both are plain values: copying an object copies them,
// and the object points them at its own definition again afterwards.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

class cFlow;
class cFlowCmd;
class cKeyCond;

// When an animation overlay of a flow starts, so that it ends as the command it leads into starts.
struct ANIMESCHED {
  std::int32_t nStart = 0;   // the flow's step count at which the overlay starts
  std::int16_t nAnime = 0;
  std::int16_t nSkip = 0;    // frames skipped at the start
  std::int16_t nLength = 0;  // frames until the command it leads into
  std::int16_t nHold = 0;    // frames of that command
  std::int32_t bExtend = 0;  // the last pose lasts through the command
};

class cFlowCmdRun {
 public:
  const cFlowCmd* m_lpCmd = nullptr;
  std::int32_t m_bDone = 0;
  std::int32_t m_nTime = 0;  // ticks
  std::int32_t m_nRest = 0;  // ticks left; 0 idle
  std::int8_t m_cDir = 0;
  double m_dSpeed = 0.0;     // pixels per tick, or a jump's first speed
  // Work fields of the move executors: the speeds they add each tick.
  double m_dMoveX = 0.0;
  double m_dMoveY = 0.0;
  std::int32_t m_nCallCount = 0;
  std::int32_t m_bBegun = 0;
  std::int32_t m_nCount[4] = {};
  double m_dSpeed2 = 0.0;    // a second speed (the limit of an accelerating move)
};

class cFlowRun {
 public:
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
};
