// The frame sequencer of every object, animation overlay and effect: sequences of steps, each a
// value shown for a number of ticks, with control steps that stay, restart, jump or end, and a
// lock that protects a step from a change that is not forced. The owner says what a tick is.
#pragma once

#include <cstdint>
#include <vector>

struct ANIMESTEP {
  std::int32_t m_nValue;     // >= 0 the value shown; or one of the control values below
  std::int32_t m_nDuration;  // ticks; for a jump, the sequence to jump to
  std::int32_t m_bLock;      // a change of sequence that is not forced is refused
  bool operator==(const ANIMESTEP&) const = default;
};

inline constexpr std::int32_t kStepStay = -1;     // the previous step again, for its full time
inline constexpr std::int32_t kStepRestart = -2;  // step 0 of the sequence
inline constexpr std::int32_t kStepJump = -3;     // step 0 of the sequence in the duration field
inline constexpr std::int32_t kStepEnd = -4;      // returned as it is; the owner ends the animation

using ANIMESTEPLIST = std::vector<ANIMESTEP>;

class cAnimeSeq {
 public:
  // Every list copied up to and including its first negative step after the first (a list whose
  // first step is negative is that one step); sequence, step and tick back to 0.
  void Build(const std::vector<ANIMESTEPLIST>& lists);
  // Appends one sequence, cut as Build cuts it.
  void AddSequence(const ANIMESTEPLIST& steps);
  // Sequence n from its first step: 0 when the current step is locked and force is 0, or when
  // there is no sequence n.
  int Set(int n, int force);
  // As Set, except that the sequence running already goes on untouched (1).
  int Change(int n, int force);
  // One tick: the value of the step that is current afterwards; 0 without sequences.
  std::int32_t Update();
  // The current step's value without advancing; 0 without sequences.
  std::int32_t GetValue() const;
  void Clear();
  bool Empty() const { return m_vSeq.empty(); }
  const ANIMESTEP* CurrentStep() const;

  std::vector<ANIMESTEPLIST> m_vSeq;
  int m_nSeq = 0;
  int m_nStep = 0;
  int m_nTick = 0;
};
