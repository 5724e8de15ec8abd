// The flows of characters and the player: building their run-time state, removing them, starting
// them by triggers, stepping them each sub-step and the animation overlays their schedules start.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <iterator>

#include "app/input.h"
#include "app/report.h"
#include "gamedata/database.h"
#include "gamedata/flow.h"
#include "gamedata/game_records.h"
#include "play/flow/cmd_dispatch.h"
#include "play/objects/chara_base.h"
#include "play/objects/conditions.h"
#include "play/world/db_tables.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// Keeps a character's flows and their run state as two parallel lists, with m_vFlowRun[i]
// belonging to m_CharaDef.m_vFlow[i]. Runs hold raw pointers into the flow list, so code that
// inserts or erases flows must rebind them afterwards. AddFlows unrolls loops, turns times into
// ticks and lays out the animation schedule. StartFlowsByTrigger then starts the flows whose gates
// pass, StartScheduledAnimes compares each run's step count with its schedule, and RunFlows steps
// the runs. Removals and ID releases that were only marked on the way are carried out by
// EndFlowFrame.
constexpr int kItemLoopKind = 24;

bool IsLoopCmd(const cFlowCmd& c) { return c.m_cCmdSet == 0 ? c.m_cKind == CMD_LOOP : c.m_cKind == kItemLoopKind; }

std::int32_t ClampToInt(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Holds at the top end only, and b must not be negative, or the subtraction itself would overflow.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

// The animation timing of one flow's commands: each animation that leads into a command is placed
// to end as that command starts, or starts with the flow when the commands before it are too short.
void ScheduleAnimes(const cStageWorld& w, cFlowRun& run, const cFlow& flow) {
  // At least 1, because the skip below divides by it.
  const std::int64_t n = std::max(1, w.m_nSubSteps);
  std::int64_t t = 0;  // the tick at which the current command starts
  for (std::size_t v = 0; v < flow.m_vCmd.size(); ++v) {
    const cFlowCmd& c = flow.m_vCmd[v];
    // A command that carries a move takes part only when the move's m_cAnimMode is 2.
    if (c.m_nAnime != 0 && (!c.m_spMove || c.m_spMove->m_cAnimMode == 2)) {
      std::int64_t tenths = 0;
      for (const cAnimeFrame& f : w.Records().recDatabase.m_vAnime.At(c.m_nAnime).m_vFrame) {
        // The lead-in is what comes before the first locked frame; that frame and the ones after
        // it add no time.
        if (f.m_bLock) break;
        tenths += f.m_nTime;
      }
      const std::int64_t frames = tenths * kTicksPerTenth;
      const std::int64_t full = frames * n;
      ANIMESCHED s;
      s.nAnime = c.m_nAnime;
      s.nHold = ClampToInt(std::int64_t{c.m_nTime} * kTicksPerTenth);
      s.bExtend = c.CharaKind() != CMD_SWORD && c.CharaKind() != 10 ? 1 : 0;
      s.nLength = ClampToInt(frames);
      std::int64_t left = full;
      bool placed = false;
      // Walks back over the earlier commands until their time covers the lead-in. With n 2 and 30
      // frames, full is 60 ticks: if 100 ticks come before, the start is tick 40.
      for (std::size_t b = v; b-- > 0;) {
        if (flow.m_vCmd[b].m_bNoHold) continue;
        left -= run.m_vCmdRun[b].m_nTime;
        if (left <= 0) {
          s.nStart = ClampToInt(t - full);
          placed = true;
          break;
        }
      }
      if (!placed) {
        // Too little time before the command, so the front of the animation is dropped. With n 2,
        // 30 frames and only 20 ticks before, left is 40, so 20 frames are skipped and 10 remain.
        const std::int64_t skip = std::min(left / n, frames);
        s.nStart = 0;
        s.nSkip = ClampToInt(skip);
        s.nLength = ClampToInt(frames - skip);
      }
      run.m_vAnimeSched.push_back(s);
    }
    // A no-hold command takes no time on the flow's clock, so the next one starts on the same
    // tick.
    if (!c.m_bNoHold) t += run.m_vCmdRun[v].m_nTime;
  }
}

// The input of the player who operates obj (the first player for a computer's character).
const cInputState* InputOf(const cCharaBase& obj) {
  return obj.World().PlayerInput(obj.m_nOperation == 0 ? obj.m_CharaDef.m_cPlayerNo : 0);
}

}  // namespace

// Unrolls loops in place: parameter 0 is the total number of passes, parameter 1 how many
// following commands repeat. Loop(3, 2) A B C becomes A B A B A B C. A loop inside the block is
// copied with it and unrolled again in each copy, and it counts as one command of the outer block.
void ExpandLoopCmds(std::vector<cFlowCmd>& cmds) {
  if (std::none_of(cmds.begin(), cmds.end(), IsLoopCmd)) return;
  // The first loop command is always unrolled first, so the list is read from the front: what
  // precedes the first loop is final, and a loop's repeats go back in front of the rest.
  std::deque<cFlowCmd> pending(std::make_move_iterator(cmds.begin()), std::make_move_iterator(cmds.end()));
  std::vector<cFlowCmd> out;
  std::int64_t made = 0, cut = 0;
  while (!pending.empty()) {
    cFlowCmd c = std::move(pending.front());
    pending.pop_front();
    if (!IsLoopCmd(c)) {
      out.push_back(std::move(c));
      continue;
    }
    const std::int64_t repeat = CmdParam(c, 0);
    // A block that reaches past the end of the list is cut to the commands that are left.
    const std::int64_t block = std::min<std::int64_t>(CmdParam(c, 1), static_cast<std::int64_t>(pending.size()));
    // The loop command is dropped here but its block stays, so a repeat of 0 or 1 both play it
    // once.
    if (block <= 0 || repeat <= 1) continue;
    std::int64_t copies = repeat - 1;
    // Only whole copies are made. Dividing first keeps copies * block within the limit, so the
    // product below can't overflow; made counts the added commands, not the original ones.
    const std::int64_t room = (kMaxUnrolledCmds - made) / block;
    if (copies > room) {
      cut = SaturatingAdd(cut, (copies - room) > INT64_MAX / block ? INT64_MAX : (copies - room) * block);
      copies = room;
    }
    if (copies <= 0) continue;
    made += copies * block;
    // Copied out first, since inserting into the deque invalidates iterators into it.
    const std::vector<cFlowCmd> body(pending.begin(), pending.begin() + block);
    for (std::int64_t k = 0; k < copies; ++k) pending.insert(pending.begin(), body.begin(), body.end());
  }
  cmds = std::move(out);
  if (cut > 0)
    Reportf("flow loops make more than %d commands: %lld repeated commands left out", kMaxUnrolledCmds,
            static_cast<long long>(cut));
}

// Renews every index and pointer of the runs after the flow list has changed or moved in memory.
// Runs or commands without a counterpart get null, which the users of m_lpFlow here test for.
void cCharaBase::RebindFlowRuns() {
  std::vector<cFlow>& flows = m_CharaDef.m_vFlow;
  for (std::size_t i = 0; i < m_vFlowRun.size(); ++i) {
    cFlowRun& run = m_vFlowRun[i];
    run.m_nIndex = static_cast<std::int32_t>(i);
    cFlow* flow = i < flows.size() ? &flows[i] : nullptr;
    run.m_lpFlow = flow;
    run.m_vKeyCond.clear();
    if (flow)
      for (const cKeyCond& k : flow->m_vKeyCond) run.m_vKeyCond.push_back(&k);
    for (std::size_t j = 0; j < run.m_vCmdRun.size(); ++j)
      run.m_vCmdRun[j].m_lpCmd = flow && j < flow->m_vCmd.size() ? &flow->m_vCmd[j] : nullptr;
  }
}

void cCharaBase::AssignFlowRuns(const CheckedVector<cFlowRun>& other) {
  // Assigning the list to itself skips the copy but still rebinds, so the runs end up pointing at
  // this object's own flows.
  if (&other != &m_vFlowRun) m_vFlowRun = other;
  RebindFlowRuns();
}

// With add set, the flows go in at index, or at the end when index is outside the list; otherwise
// they replace the whole list. Returns how many flows were given. The caller's vector is changed
// too, as its loops are unrolled in place.
int cCharaBase::AddFlows(std::vector<cFlow>& flows, int add, int index) {
  const cStageWorld& w = World();
  const std::size_t given = flows.size();
  for (cFlow& f : flows) ExpandLoopCmds(f.m_vCmd);
  std::vector<cFlow>& list = m_CharaDef.m_vFlow;
  std::size_t first = 0;
  if (add != 0) {
    // A copy, because flows may be the character's own list and a vector can't insert a range of
    // itself.
    const std::vector<cFlow> added(flows);
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
      first = static_cast<std::size_t>(index);
      list.insert(list.begin() + index, added.begin(), added.end());
      // Opens the same gap in the runs, so both lists keep matching indices.
      m_vFlowRun.insert(m_vFlowRun.begin() + index, given, cFlowRun{});
    } else {
      first = m_vFlowRun.size();
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(first, list.size())), added.begin(), added.end());
      m_vFlowRun.resize(first + given);
    }
  } else {
    if (&flows != &list) list = flows;
    m_vFlowRun.clear();
    m_vFlowRun.resize(given);
  }
  const std::int64_t ticksPerTime = std::int64_t{w.m_nSubSteps} * kTicksPerTenth;
  for (std::size_t k = 0; k < given && first + k < list.size(); ++k) {
    cFlowRun& run = m_vFlowRun[first + k];
    cFlow& flow = list[first + k];
    run.m_nIndex = static_cast<std::int32_t>(first + k);
    run.m_lpFlow = &flow;
    run.m_nSerial = m_nFlowSerial;
    // The serial ties animations to their run even when indices shift. The counter stops at
    // INT_MAX instead of overflowing.
    if (m_nFlowSerial < INT_MAX) ++m_nFlowSerial;
    run.m_vKeyCond.clear();
    for (const cKeyCond& kc : flow.m_vKeyCond) run.m_vKeyCond.push_back(&kc);
    run.m_vCmdRun.assign(flow.m_vCmd.size(), cFlowCmdRun{});
    for (std::size_t j = 0; j < flow.m_vCmd.size(); ++j) {
      cFlowCmd& c = flow.m_vCmd[j];
      cFlowCmdRun& cmd = run.m_vCmdRun[j];
      cmd.m_lpCmd = &c;
      // Time step times a clone number can pass the int range in 16-bit steps: counted wide and
      // held at the ends.
      cmd.m_nTime = ClampToInt((std::int64_t{c.m_nTimeStep} * m_nCloneNo + c.m_nTime) * ticksPerTime);
      if (c.m_spMove) {
        const cEdMove& m = *c.m_spMove;
        // Speeds are stored in tenths and spread over the sub-steps: a speed of 30 with no step
        // and 4 sub-steps moves 0.75 per sub-step.
        cmd.m_dSpeed = (m.m_nSpeedStep * m_nCloneNo + m.m_nSpeed) * 0.1 / w.m_dSubSteps;
        if (m.m_bInertia) cmd.m_dSpeed2 = m.m_nMaxSpeed * 0.1 / w.m_dSubSteps;
        cmd.m_cDir = m.m_cDirection;
      }
      StartCmd(w, &cmd, this);
    }
    // An edge-mode flow added while its keys are held waits for a fresh press.
    if (add != 0) run.m_bKeyEdge = flow.m_bKeyHold ? 0 : 1;
  }
  // The insertion shifted or reallocated the flows, so the pointers of the older runs are stale
  // until this call.
  if (add != 0) RebindFlowRuns();
  // Needs the m_nTime of the commands, which the loop above has filled in, and appends to
  // schedules that are still empty.
  for (std::size_t k = 0; k < given && first + k < list.size(); ++k)
    ScheduleAnimes(w, m_vFlowRun[first + k], list[first + k]);
  return static_cast<int>(given);
}

// Stops the run and drops its animations while its pointers and serial are still valid, then
// erases. Later flows move down one index, so a loop that removes must not advance after a call.
void cCharaBase::RemoveFlow(int index) {
  cFlowRun& run = m_vFlowRun.At(index);
  run.Stop(World(), this);
  RemoveAnimesByFlow(run.m_nSerial);
  if (static_cast<std::size_t>(index) < m_CharaDef.m_vFlow.size())
    m_CharaDef.m_vFlow.erase(m_CharaDef.m_vFlow.begin() + index);
  m_vFlowRun.erase(m_vFlowRun.begin() + index);
  RebindFlowRuns();
}

// Number 0 removes every flow and the whole animation list, and returns 0. Any other number
// returns the index where the first match stood, or -1 when there was none.
int cCharaBase::RemoveFlowsByNo(int number) {
  if (number == 0) {
    for (cFlowRun& run : m_vFlowRun) run.Stop(World(), this);
    m_vFlowRun.clear();
    m_CharaDef.m_vFlow.clear();
    m_lstAnime.clear();
    RebindFlowRuns();
    return 0;
  }
  int first = -1;
  for (std::size_t i = 0; i < m_vFlowRun.size();) {
    const cFlow* flow = m_vFlowRun[i].m_lpFlow;
    if (flow && flow->m_cFlowNum != 0 && flow->m_cFlowNum == number) {
      if (first < 0) first = static_cast<int>(i);
      RemoveFlow(static_cast<int>(i));
    } else {
      ++i;
    }
  }
  return first;
}

// Clears the marks that StartFlowsByTrigger tests, so that flows can be tried and started again.
void cCharaBase::ResetFlowTriggers() {
  for (cFlowRun& run : m_vFlowRun) run.m_bTried = run.m_bStarted = 0;
  std::fill(m_vFlowIDStart.begin(), m_vFlowIDStart.end(), 0);
}

void cCharaBase::StartFlowsByTrigger(int trigger, cCharaBase* partner, int number) {
  if (!HasWorld()) return;
  cStageWorld& w = World();
  w.LogTrigger({m_nKey, trigger, partner ? partner->m_nKey : -1, number});
  // Must be set before the checks: MatchKeyCond takes the facing for relative directions from the
  // current character.
  w.m_lpCurChara = this;
  // The rules decide when a flow counts as tried: as soon as its trigger matches, just before its
  // conditions, or only once they have passed. Without the frame limit the mark is not tested at
  // all.
  const bool tryOnTrigger = FlowTryOnTrigger(World()) && !NoFlowFrameLimit(World());
  const bool triedGates = !FlowTryOnTrigger(World()) && !NoFlowFrameLimit(World());
  // By index: a flow that runs through at once may change the flow list.
  for (std::size_t i = 0; i < m_vFlowRun.size(); ++i) {
    cFlowRun& run = m_vFlowRun[i];
    w.m_lpFlowVal = &run.m_nFA;
    const cFlow* flow = run.m_lpFlow;
    if (!flow || flow->m_cTrigger != trigger) continue;
    if (tryOnTrigger) {
      if (run.m_bTried) continue;
      run.m_bTried = 1;
    }
    if (run.m_bRun || run.m_bPause || run.m_bStopForever || run.m_bStarted) continue;
    const int id = flow->m_cFlowID;
    // An always-flow with an ID waits while that ID is marked as running or started; ID 0 is
    // exempt.
    if (trigger == TRIGGER_ALWAYS && id != 0 && (m_vFlowIDRun.At(id) || m_vFlowIDStart.At(id))) continue;
    if (number >= 1 && flow->m_cFlowNum != number) continue;
    if (triedGates) {
      if (run.m_bTried) continue;
      if (FlowTryBeforeConds(World())) run.m_bTried = 1;
    }
    if (flow->m_bPartnerToTarget && partner) {
      const int slot = flow->m_cPartnerSlot;
      cCharaBase* previous = m_vTarget.At(slot);
      // The partner is put in the slot before the checks so that they see it as the target; a
      // failed check puts the previous target back.
      SetTarget(slot, partner, 0);
      if (!CheckFlowConds(run, this) || !CheckFlowKeyConds(run)) {
        SetTarget(slot, previous, 0);
        continue;
      }
    } else if (!CheckFlowConds(run, this) || !CheckFlowKeyConds(run)) {
      continue;
    }
    if (!FlowTryBeforeConds(World())) run.m_bTried = 1;
    const cInputState* input = InputOf(*this);
    run.m_nInputEdge = input ? GetFirstEdgeList(*input) : 0;
    run.Start(w);
  }
  // No object, flow or command is current any more; the flow variables stay those of the last flow
  // looked at, as they were left.
  w.m_lpCurChara = nullptr;
  w.m_lpCurFlow = nullptr;
  w.m_lpCurCmd = nullptr;
}

// Starts are matched by equality, so this has to run once for each step count: a missed count
// loses the animation, a repeated one starts it twice.
void cCharaBase::StartScheduledAnimes() {
  for (cFlowRun& run : m_vFlowRun) {
    if (!run.m_bRun || run.m_bPause) continue;
    for (const ANIMESCHED& s : run.m_vAnimeSched) {
      if (s.nStart != run.m_nStepCount) continue;
      m_lstAnime.emplace_front(s.nAnime, 1, s.nLength, s.nHold, run.m_nSerial);
      cAnimeSeq& seq = m_lstAnime.front().Seq;
      seq.Build({World().m_Tables.vAnimeStep.At(s.nAnime)});
      seq.Set(0, 1);
      // The animation enters part-way, past the frames that found no room before the command.
      if (s.nSkip != 0) seq.m_nTick += s.nSkip;
      // The last pose lasts through the command the animation leads into.
      if (s.nHold >= 2 && s.bExtend && !seq.m_vSeq.empty()) {
        for (ANIMESTEP& step : seq.m_vSeq.front()) {
          if (!step.m_bLock) continue;
          // One tick of the hold is already in the step's own duration: a duration of 1 with nHold
          // 60 gives 60.
          step.m_nDuration = ClampToInt(std::int64_t{step.m_nDuration} + s.nHold - 1);
          break;
        }
      }
    }
  }
}

// Steps the running flows, or only the death flows when dying is set. Returns 1 when the object
// vanished or ran out of HP; the flows after that point are not stepped.
int cCharaBase::RunFlows(int dying, int vanishEnds) {
  World().m_lpCurChara = this;
  int gone = 0;
  for (std::size_t i = 0; i < m_vFlowRun.size(); ++i) {
    cFlowRun& run = m_vFlowRun[i];
    if (!run.m_bRun || run.m_bPause || run.m_bStopForever) continue;
    const bool deathFlow = run.Trigger() == TRIGGER_DEATH;
    if (dying && !deathFlow) continue;
    if (run.m_vCmdRun.empty()) {
      run.Stop(World(), this);
      continue;
    }
    // A step may change the flow list, so the index is tested again and the run fetched anew
    // instead of using the old reference.
    if (run.Step(World()) && i < m_vFlowRun.size()) m_vFlowRun[i].Stop(World(), this);
    if ((vanishEnds && m_bVanish) || (!dying && !deathFlow && m_nHp <= 0)) {
      gone = 1;
      break;
    }
  }
  ClearFlowContext(World());
  return gone;
}

// Removes the flows marked for deletion here, outside the stepping loop, so that indices don't
// shift under it. It also releases IDs marked to end, including those CheckFlowKeyConds holds for
// one update.
void cCharaBase::EndFlowFrame() {
  if (m_bFlowDelete) {
    for (std::size_t i = 0; i < m_vFlowRun.size();) {
      if (m_vFlowRun[i].m_bDelete) RemoveFlow(static_cast<int>(i));
      else ++i;
    }
    m_bFlowDelete = 0;
  }
  if (m_bFlowIDEnd) {
    for (std::size_t id = 0; id < m_vFlowIDEnd.size() && id < m_vFlowIDRun.size(); ++id) {
      if (!m_vFlowIDEnd[id]) continue;
      m_vFlowIDRun[id] = 0;
      m_vFlowIDEnd[id] = 0;
    }
    m_bFlowIDEnd = 0;
  }
}
