// What a holding command asks of the hold loop: how it ends (a decide press or a number of frames),
// how long it ignores input first, and the choices of a message with the row chosen.
#pragma once

#include <cstdint>
#include <vector>

#include "play/stage/message_wnd.h"

class cCharaBase;

enum MSGREQKIND : int {
  MSGREQ_WAIT = 0,
  MSGREQ_MESSAGE = 1,
  MSGREQ_EFFECT = 2,
  MSGREQ_PICTURE = 3,
  MSGREQ_EXTRALIFE = 4,
};

// Frames a waiting message ignores the decide button, so that a press meant for play does not
// close it at once.
inline constexpr int kMsgCountdown = 20;

class cMsgRequest {
 public:
  // choices null (or empty): none. A waiting message counts down first unless noDelay.
  void Set(int kind, int waitDecide, int frames, int noDelay, const std::vector<MSGCHOICE>* choices);

  int m_nKind = 0;
  int m_nCountdown = 0;
  bool m_bWaitDecide = false;
  int m_nFrames = 0;
  std::vector<MSGCHOICE> m_vChoice;
  int m_nChoiceCount = 0;
  int m_nChosen = 0;
};

// What the default rules of the choices compare against; a missing one reads 0.
struct CHOICEVARS {
  const std::vector<std::int32_t>* lpCommonVar = nullptr;
  const std::vector<std::int32_t>* lpStageVar = nullptr;
  const cCharaBase* lpChara = nullptr;
  const std::int32_t* lpFlowVal = nullptr;  // fA, fB
};

// The row the cursor starts on: the last fixed default before the first variable rule that
// matches, that rule's row when one does; 0 with neither. Clamped into the list.
int DefaultChoiceRow(const std::vector<MSGCHOICE>& choices, const CHOICEVARS& vars);
// row clamped into 0..count - 1 (0 for an empty list).
int ClampChoiceRow(int row, int count);
// Frames a replayed message waits before it advances by itself (the option's index: 0 a tenth of
// a second, else whole seconds of index x 0.5); -1 when the option is off (21, or any index beyond).
int AutoAdvanceFrames(int optionIndex, int fps);
