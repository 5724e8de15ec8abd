/*
 * Stores what a holding command asks for and works out the two numbers a hold may need: the row a
 * choice starts on and the frames a replayed message waits. The start row comes from comparing the
 * choices' rules with variables reached through the pointers in CHOICEVARS. A source that is null,
 * or too short for the index, reads 0, so a rule that expects 0 matches there.
 */
#include "play/stage/msg_request.h"

#include <cstdint>

#include "app/saturate.h"
#include "play/objects/chara_base.h"

namespace {

constexpr int kAutoAdvanceOff = 21;

std::int32_t ReadVar(const std::vector<std::int32_t>* list, int index) {
  if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return 0;
  return (*list)[static_cast<std::size_t>(index)];
}

std::int32_t RuleValue(const MSGCHOICE& c, const CHOICEVARS& vars) {
  switch (c.kind) {
    case 2: return ReadVar(vars.lpCommonVar, c.var);
    case 3: return ReadVar(vars.lpStageVar, c.var);
    case 4:
      if (!vars.lpChara || c.var < 0 || static_cast<std::size_t>(c.var) >= vars.lpChara->m_vVar.size()) return 0;
      return vars.lpChara->m_vVar[static_cast<std::size_t>(c.var)];
    case 5:
      // Flow variables are numbered from 1: var 1 reads element 0 and var 2 element 1.
      if (!vars.lpFlowVal || (c.var != 1 && c.var != 2)) return 0;
      return vars.lpFlowVal[c.var - 1];
    default: return 0;
  }
}

}  // namespace

void cMsgRequest::Set(int kind, int waitDecide, int frames, int noDelay, const std::vector<MSGCHOICE>* choices) {
  m_nKind = kind;
  m_bWaitDecide = waitDecide;
  m_nFrames = frames;
  if (choices) m_vChoice = *choices;
  else m_vChoice.clear();
  m_nChoiceCount = static_cast<int>(m_vChoice.size());
  // Only a message that waits for the decide button gets the countdown; timed messages and the
  // other kinds start at 0.
  m_nCountdown = kind == MSGREQ_MESSAGE && waitDecide && !noDelay ? kMsgCountdown : 0;
}

int ClampChoiceRow(int row, int count) {
  if (count <= 0 || row < 0) return 0;
  return row >= count ? count - 1 : row;
}

int DefaultChoiceRow(const std::vector<MSGCHOICE>& choices, const CHOICEVARS& vars) {
  int row = 0;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const MSGCHOICE& c = choices[i];
    // A fixed default is overwritten by a later one and does not stop the search, while a matching
    // variable rule does. Kinds 1, 1, 3 give row 2 when the stage variable matches, and row 1 when
    // it does not.
    if (c.kind == 1) {
      row = static_cast<int>(i);
    } else if (c.kind >= 2 && c.kind <= 5 && RuleValue(c, vars) == c.value) {
      row = static_cast<int>(i);
      break;
    }
  }
  return ClampChoiceRow(row, static_cast<int>(choices.size()));
}

int AutoAdvanceFrames(int optionIndex, int fps) {
  // The option screen shows any index beyond its seconds as "OFF"; play takes it as such.
  if (optionIndex < 0 || optionIndex >= kAutoAdvanceOff) return -1;
  if (fps < 0) fps = 0;
  // The halving is an integer division: at 60 fps index 0 gives 6 frames, index 4 gives 120 and
  // index 5 also 120. The 64-bit product cannot overflow before it is saturated.
  const std::int64_t frames = optionIndex == 0 ? fps / 10 : std::int64_t{optionIndex / 2} * fps;
  // The stage's frame rate may be any int: a product beyond the int range waits as long as an int can.
  return frames < 0 ? 0 : SaturateToInt(frames);
}
