// The key gate of flows: a flow's key conditions are a sequence in time, matched backwards from
// the present over the first player's input history (run-length edge lists, newest run first).
#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/input.h"
#include "gamedata/flow.h"
#include "play/objects/chara_base.h"
#include "play/objects/player.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

// Decides whether the player's keys let a flow start. CheckFlowKeyConds has EvalKeySequence walk
// the conditions from last to first, using a cursor that holds, for each list, a run index and how
// many frames of that run have passed at the cursor's time. MatchKeyCond tests one condition at
// the cursor and reports how far back the step reaches, and MoveKeyCursor goes there. The answer
// then passes through the held or edge state kept in the run.
constexpr int kKeyLists = kDirEdgeLists + kButtonEdgeLists;

const std::vector<KEYEDGE>& EdgeList(const cInputState& input, int list) {
  // One numbering covers both kinds: directions come first, and buttons follow from kDirEdgeLists
  // on.
  return list < kDirEdgeLists ? input.m_vDirEdge.At(list) : input.m_vButtonEdge.At(list - kDirEdgeLists);
}

// Facing left, a relative key condition reads left for right: 1 <-> 2, 5 <-> 7, 6 <-> 8.
int MirrorList(int list) {
  switch (list) {
    case 1: return 2;
    case 2: return 1;
    case 5: return 7;
    case 7: return 5;
    case 6: return 8;
    case 8: return 6;
    default: return list;
  }
}

int KeyStateOf(const cKeyCond& cond, int key) {
  return static_cast<std::size_t>(key) < cond.m_vKeyState.size() ? cond.m_vKeyState[static_cast<std::size_t>(key)] : 0;
}

}  // namespace

KEYCURSOR KeyCursorNow(const cInputState& input) {
  KEYCURSOR cursor;
  for (int j = 0; j < kKeyLists; ++j) {
    const std::vector<KEYEDGE>& list = EdgeList(input, j);
    // An empty list counts 0 frames, which MatchKeyCond accepts neither as held nor as released.
    cursor.nCount[j] = list.empty() ? 0 : list.front().nFrames;
  }
  return cursor;
}

// Moves every list's cursor by d frames, negative towards the past. With runs of 3 and 10 frames,
// newest first, a cursor at 3 in the first run moved by -5 lands at 8 in the second. Moved by -3
// it lands at 10 in the second, and +1 from there gives 1 in the first.
void MoveKeyCursor(KEYCURSOR& cursor, const cInputState& input, int d) {
  for (int j = 0; j < kKeyLists; ++j) {
    const std::vector<KEYEDGE>& list = EdgeList(input, j);
    const int last = static_cast<int>(list.size()) - 1;
    if (last < 0) continue;
    std::int32_t& index = cursor.nIndex[j];
    std::int64_t count = cursor.nCount[j];
    if (d <= 0) {
      count += d;
      while (count < 0) {
        if (index >= last) {
          count = 0;  // no older run: the cursor stops at the oldest one
          break;
        }
        ++index;
        count += list[static_cast<std::size_t>(index)].nFrames;
      }
      // The start of a run belongs to the run before it.
      if (count == 0 && index < last) {
        ++index;
        count = list[static_cast<std::size_t>(index)].nFrames;
      }
    } else {
      count += d;
      // Nothing is newer than run 0, so there the count may grow past the run's length.
      while (index > 0 && count > list[static_cast<std::size_t>(index)].nFrames) {
        count -= list[static_cast<std::size_t>(index)].nFrames;
        --index;
      }
    }
    cursor.nCount[j] = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, INT32_MAX));
  }
}

// Returns the lowest direction list that is on now. The result is 0 both for list 0 and when none
// is on.
int GetFirstEdgeList(const cInputState& input) {
  for (int i = 0; i < kDirEdgeLists; ++i) {
    const std::vector<KEYEDGE>& list = input.m_vDirEdge.At(i);
    if (!list.empty() && list.front().nState) return i;
  }
  return 0;
}

// The first player's own input comes first, with input slot 0 as the fallback; null without a
// world.
const cInputState* FirstPlayerInput(const cCharaBase& o) {
  if (!o.HasWorld()) return nullptr;
  if (const cPlayer* player = o.World().FirstPlayer(); player && player->m_lpInput) return player->m_lpInput;
  return o.World().PlayerInput(0);
}

// Key mode 1 needs at least one matching key, mode 2 exactly one, and other modes all of them. out
// tells the caller how many frames to step back: keys held for 4 and 9 frames give 9 in mode 1 but
// 4 in mode 0.
bool cCharaBase::MatchKeyCond(const cKeyCond& cond, const KEYCURSOR& cursor, const cInputState& input, int& out) const {
  out = 0;
  const cCharaBase* facing = HasWorld() && World().m_lpCurChara ? World().m_lpCurChara : this;
  const bool mirror = cond.m_bRelativeDir && facing->m_nDir == 0;
  int matched = 0, failed = 0;
  for (int key = 0; key < kKeyLists; ++key) {
    const int s = KeyStateOf(cond, key);
    if (s == KEYSTATE_IGNORE) continue;
    // Only directions are mirrored; button lists keep their place.
    const int list = key < kDirEdgeLists && mirror ? MirrorList(key) : key;
    const std::vector<KEYEDGE>& edges = EdgeList(input, list);
    const int index = cursor.nIndex[list];
    const bool on = static_cast<std::size_t>(index) < edges.size() && edges[static_cast<std::size_t>(index)].nState;
    const int f = cursor.nCount[list];
    bool ok = false;
    // Both frame limits are inclusive, and m_bAnyLength replaces them with a minimum of one frame.
    if (s == KEYSTATE_HELD) ok = on && (cond.m_bAnyLength ? f >= 1 : cond.m_nMinFrames <= f && f <= cond.m_nMaxFrames);
    else if (s == KEYSTATE_RELEASED) ok = !on && f >= 1;
    if (!ok) {
      ++failed;
      continue;
    }
    ++matched;
    switch (cond.m_cKeyMode) {
      case 1: out = std::max(out, f); break;
      case 2: out = f; break;
      default:
        if (out == 0 || f < out) out = f;
        break;
    }
  }
  if (cond.m_cKeyMode == 1) return matched >= 1;
  if (cond.m_cKeyMode == 2) return matched == 1;
  return failed == 0;
}

// Looks at the newest run of each list only: run lengths don't matter and relative directions are
// not mirrored.
bool cCharaBase::KeyCondHoldsNow(const cKeyCond& cond, const cInputState& input) {
  int matched = 0, failed = 0;
  for (int key = 0; key < kKeyLists; ++key) {
    const int s = KeyStateOf(cond, key);
    if (s == KEYSTATE_IGNORE) continue;
    const std::vector<KEYEDGE>& edges = EdgeList(input, key);
    const bool on = !edges.empty() && edges.front().nState;
    if ((s == KEYSTATE_HELD && on) || (s == KEYSTATE_RELEASED && !on)) {
      ++matched;
      if (cond.m_cKeyMode == 1) break;
    } else {
      ++failed;
    }
  }
  if (cond.m_cKeyMode == 1 && matched == 0) return false;
  if (cond.m_cKeyMode == 2 && matched != 1) return false;
  if (cond.m_cKeyMode == 0 && failed != 0) return false;
  return true;
}

// An empty sequence is true, while a sequence with conditions but no input is false. The last
// condition must match right now; the tolerance applies only to the earlier ones.
bool cCharaBase::EvalKeySequence(cFlowRun& run, int tolerance) {
  const cInputState* input = FirstPlayerInput(*this);
  const std::vector<const cKeyCond*>& conds = run.m_vKeyCond;
  if (!input || conds.empty()) return conds.empty();
  const bool holdMode = run.m_lpFlow && run.m_lpFlow->m_bKeyHold;
  KEYCURSOR cursor = KeyCursorNow(*input);
  for (std::size_t i = conds.size(); i-- > 0;) {
    int out = 0;
    if (i + 1 == conds.size()) {
      if (!MatchKeyCond(*conds[i], cursor, *input, out)) return false;
      // A held sequence stays true on its last step alone.
      if (holdMode && run.m_bKeyHeld) return true;
    } else if (!MatchKeyCond(*conds[i], cursor, *input, out)) {
      if (tolerance == 0) return false;
      int moved = 0;
      bool found = false;
      // Searches further back one frame at a time, so a tolerance of 3 tries 1, 2 and 3 frames
      // earlier and keeps the nearest match.
      while (moved < tolerance) {
        MoveKeyCursor(cursor, *input, -1);
        ++moved;
        if (MatchKeyCond(*conds[i], cursor, *input, out)) {
          found = true;
          break;
        }
      }
      if (!found) {
        // One frame late: the step began with the one after it. That counts only under the
        // lenient rule, or when the later step does not match there.
        MoveKeyCursor(cursor, *input, moved);
        MoveKeyCursor(cursor, *input, 1);
        if (!MatchKeyCond(*conds[i], cursor, *input, out)) return false;
        int laterOut = 0;
        // i + 1 is in range here, since the last condition took the first branch.
        if (!KeySeqLenient(World()) && MatchKeyCond(*conds[i + 1], cursor, *input, laterOut)) return false;
      }
    }
    if (i == 0) return true;
    // Steps over the frames this condition used: after a key held for 4 frames the cursor stands
    // where the run before it ended.
    MoveKeyCursor(cursor, *input, -out);
  }
  return true;
}

// In hold mode the answer is simply whether the sequence matches now. In edge mode only the first
// match after a failure counts: no, yes, yes, no, yes starts on the second and fifth check. Each
// call updates the state, so a second call in the same update would turn a fresh press into a held
// one.
bool cCharaBase::CheckFlowKeyConds(cFlowRun& run) {
  if (run.m_vKeyCond.empty() || !run.m_lpFlow) return true;
  const cFlow& flow = *run.m_lpFlow;
  if (flow.m_bKeyHold) {
    const bool held = EvalKeySequence(run, flow.m_cKeyFrames);
    run.m_bKeyHeld = held ? 1 : 0;
    return held;
  }
  run.m_bKeyHeld = 0;
  bool result = EvalKeySequence(run, flow.m_cKeyFrames);
  if (!result) {
    // A failed match re-arms the edge, so the next match can start the flow.
    run.m_bKeyEdge = 0;
    return false;
  }
  if (run.m_bKeyEdge) {
    // Still held from an earlier match: no new start, and while the keys stay held no lower
    // always-flow of the same ID starts in this update either.
    result = false;
    const int id = flow.m_cFlowID;
    if (flow.m_cTrigger == TRIGGER_ALWAYS && id != 0) {
      cCharaBase* current = HasWorld() && World().m_lpCurChara ? World().m_lpCurChara : this;
      // StartFlowsByTrigger tests this mark for the flows further down its list; the end mark has
      // EndFlowFrame clear it again.
      current->m_vFlowIDRun.At(id) = 1;
      m_vFlowIDEnd.At(id) = 1;
      m_bFlowIDEnd = 1;
    }
  }
  run.m_bKeyEdge = 1;
  return result;
}
