/*
 * Steps a flow through its list of commands. Step walks from the first command to the cursor
 * m_nCur, so no-wait commands already passed go on ticking beside the one the flow waits for. It
 * resets a command that has no time left, ticks it, and moves the cursor on. Tick hands the
 * command to ExecCmd and then counts its time down. Both work on the object in the world's
 * m_lpCurChara, which has to be set before Step is called.
 */
#include "play/flow/flow_run.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "app/report.h"
#include "gamedata/cmd_kind_tables.h"
#include "gamedata/flow.h"
#include "play/flow/cmd_dispatch.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {
constexpr int kMessageKind = 19;

// A message that keeps its window open for the next one: both its parameters 15 and 6 are 0.
bool HoldsMessage(const cFlowCmd* cmd) {
  if (!cmd || cmd->CharaKind() != kMessageKind) return false;
  return CmdParam(*cmd, 15) == 0 && CmdParam(*cmd, 6) == 0;
}

}  // namespace

bool cFlowCmdRun::IsNoWait() const { return m_lpCmd && m_lpCmd->m_bNoHold != 0; }

int cFlowRun::Trigger() const { return m_lpFlow ? m_lpFlow->m_cTrigger : -1; }
int cFlowRun::FlowID() const { return m_lpFlow ? m_lpFlow->m_cFlowID : 0; }

int cFlowRun::Step(cStageWorld& w) {
  w.m_lpCurFlow = this;
  w.m_lpFlowVal = &m_nFA;
  m_bBreak = 0;
  const std::size_t count = m_vCmdRun.size();
  if (count == 0) return 1;
  const std::size_t last = count - 1;
  for (std::size_t i = 0; i <= static_cast<std::size_t>(m_nCur) && i < count; ++i) {
    cFlowCmdRun& run = m_vCmdRun[i];
    if (run.m_bDone) continue;
    const bool noWait = run.IsNoWait();
    // A time left of 0 means not yet begun; a finished command has 0 too, and only the m_bDone
    // check above keeps it from starting again.
    if (run.m_nRest == 0) {
      run.Reset(w);
      if (!noWait && !HoldsMessage(run.m_lpCmd)) m_bMsgHold = 0;
    }
    const int ended = run.Tick(w);
    if (noWait) {
      // A no-wait command lets the next one start in the same tick and goes on ticking in later
      // ticks until its own time is up.
      if (ended) {
        run.m_bDone = 1;
        // The end of the last command ends the flow, even if earlier no-wait commands still have
        // time left.
        if (i == last) return 1;
      }
      // Only the command at the cursor moves it; one passed earlier must not move it again. Past a
      // last no-wait command the cursor equals the count, hence the second bound in the loop.
      if (i == static_cast<std::size_t>(m_nCur)) ++m_nCur;
      if (m_bBreak) return 0;
    } else if (ended) {
      run.m_bDone = 1;
      if (HoldsMessage(run.m_lpCmd)) m_bMsgHold = 1;
      if (i == last) return 1;
      ++m_nCur;
      break;
    } else if (m_bBreak) {
      return 0;
    }
  }
  if (m_vCmdRun[last].m_bDone) return 1;
  if (m_nStepCount < INT_MAX) ++m_nStepCount;
  return 0;
}

void cFlowCmdRun::Reset(cStageWorld& w) {
  m_nRest = m_nTime;
  m_bNoEnd = m_bUnbounded;
  m_bDone = 0;
  m_nCallCount = 0;
  m_bBegun = 0;
  for (std::int32_t& c : m_nCount) c = 0;
  // An arrange command leaves the pending list alone, so the list lasts until the first other
  // command, which empties it even where the tables hold no arrange function.
  if (m_lpCmd && m_lpCmd->CharaKind() != CMD_ARRANGE && w.m_lpCurFlow) {
    if (const CMDARRANGE arrange = w.CmdTables().pfnArrange) arrange(w, *m_lpCmd, w.m_lpCurChara, w.m_lpCurFlow);
    w.m_lpCurFlow->m_lstArrange.clear();
  }
}

int cFlowCmdRun::Tick(cStageWorld& w) {
  w.m_lpCurCmd = this;
  ExecCmd(w, w.m_lpCurChara, this);
  // An executor may end the command itself by clearing its time left.
  if (m_bNoEnd && m_nRest > 0) return 0;
  // A time of 3 goes 3, 2, 1 and ends on the third tick; 0 and 1 both end on the first.
  if (m_nRest > 1) {
    --m_nRest;
    return 0;
  }
  m_nRest = 0;
  return 1;
}

void cFlowCmdRun::SetSpeedOrTime(const cStageWorld& w, const cFlowCmd& cmd, int f) {
  if (!cmd.m_spMove) return;
  const cEdMove& move = *cmd.m_spMove;
  // For example, distance 5, step 2 and f = 3 give 11, or 176 in a unit other than 1. Mode 1 with
  // 44 ticks then gives speed 4, and mode 2 with speed 4 gives 44 ticks.
  std::int64_t d = move.m_nDistanceStep == 0 ? move.m_nDistance
                                             : std::int64_t{f} * move.m_nDistanceStep + move.m_nDistance;
  if (move.m_cDistUnit != 1) d *= 16;
  switch (move.m_cTimeMode) {
    case 1:
      // With no time at all the one tick the command runs covers the whole distance.
      m_dSpeed = m_nTime != 0 ? static_cast<double>(d) / m_nTime : static_cast<double>(d);
      break;
    case 2: {
      const double q = static_cast<double>(d) / m_dSpeed;
      // A speed of 0 gives an infinity, or a NaN when the distance is 0 too. These must be caught
      // before the cast, which is undefined for them.
      if (!std::isfinite(q) || !(q > -2147483649.0 && q < 2147483648.0)) {
        m_bUnbounded = 1;
        m_nTime = INT_MAX;
        break;
      }
      std::int64_t t = static_cast<std::int64_t>(q);
      if (t < 0 && !KeepNegativeMoveTime(w)) t = -t;
      // Reached only from -2147483648, whose negation is one more than INT_MAX.
      if (t > INT_MAX) {
        m_bUnbounded = 1;
        m_nTime = INT_MAX;
        break;
      }
      m_nTime = static_cast<std::int32_t>(t);
      break;
    }
    default: break;
  }
}

void ClearFlowContext(cStageWorld& w) {
  w.m_lpCurChara = nullptr;
  w.m_lpCurFlow = nullptr;
  w.m_lpFlowVal = nullptr;
  w.m_lpCurCmd = nullptr;
}
