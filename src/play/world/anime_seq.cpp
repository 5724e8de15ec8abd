#include "play/world/anime_seq.h"

#include <climits>

namespace {
ANIMESTEPLIST CutAtControl(const ANIMESTEPLIST& steps) {
  ANIMESTEPLIST out;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    out.push_back(steps[i]);
    if (steps[i].m_nValue < 0) break;
  }
  return out;
}
}  // namespace

void cAnimeSeq::Build(const std::vector<ANIMESTEPLIST>& lists) {
  m_vSeq.clear();
  for (const ANIMESTEPLIST& steps : lists) AddSequence(steps);
  m_nSeq = m_nStep = m_nTick = 0;
}

void cAnimeSeq::AddSequence(const ANIMESTEPLIST& steps) { m_vSeq.push_back(CutAtControl(steps)); }

const ANIMESTEP* cAnimeSeq::CurrentStep() const {
  if (m_nSeq < 0 || static_cast<std::size_t>(m_nSeq) >= m_vSeq.size()) return nullptr;
  const ANIMESTEPLIST& seq = m_vSeq[static_cast<std::size_t>(m_nSeq)];
  if (m_nStep < 0 || static_cast<std::size_t>(m_nStep) >= seq.size()) return nullptr;
  return &seq[static_cast<std::size_t>(m_nStep)];
}

int cAnimeSeq::Set(int n, int force) {
  const ANIMESTEP* step = CurrentStep();
  if (!force && step && step->m_bLock) return 0;
  // A sequence that does not exist would leave nothing to show: the jump is refused.
  if (n < 0 || static_cast<std::size_t>(n) >= m_vSeq.size() || m_vSeq[static_cast<std::size_t>(n)].empty()) return 0;
  m_nSeq = n;
  m_nStep = 0;
  m_nTick = 0;
  return 1;
}

int cAnimeSeq::Change(int n, int force) {
  if (n == m_nSeq && !m_vSeq.empty()) return 1;
  return Set(n, force);
}

std::int32_t cAnimeSeq::Update() {
  const ANIMESTEP* step = CurrentStep();
  if (!step) return 0;
  const int last = static_cast<int>(m_vSeq[static_cast<std::size_t>(m_nSeq)].size()) - 1;
  // A start part-way into a step (an overlay placed before its flow) can set the tick to the end of
  // the int range; there it stays, past every duration.
  if (m_nTick < INT_MAX) ++m_nTick;
  if (m_nTick >= step->m_nDuration) {
    m_nTick = 0;
    // Past the end (an end mark that is still being ticked, a sequence of one control step) the
    // sequence stays on its last step.
    if (m_nStep < last) {
      ++m_nStep;
      const ANIMESTEP& now = m_vSeq[static_cast<std::size_t>(m_nSeq)][static_cast<std::size_t>(m_nStep)];
      if (now.m_nValue == kStepJump) {
        // A jump to a sequence that does not exist stays on the step shown before it.
        if (!Set(now.m_nDuration, 1)) --m_nStep;
      } else if (now.m_nValue == kStepRestart) {
        m_nStep = 0;
      } else if (now.m_nValue == kStepStay) {
        --m_nStep;
      }
    } else if (step->m_nValue == kStepRestart) {
      m_nStep = 0;
    } else if (step->m_nValue == kStepJump) {
      Set(step->m_nDuration, 1);
    }
  }
  return GetValue();
}

std::int32_t cAnimeSeq::GetValue() const {
  const ANIMESTEP* step = CurrentStep();
  return step ? step->m_nValue : 0;
}

void cAnimeSeq::Clear() {
  m_vSeq.clear();
  m_nSeq = m_nStep = m_nTick = 0;
}
