// One player's input: the two 16-bit words that replays record, and what menus and flows derive from them.
#pragma once

#include <cstdint>
#include <vector>

#include "app/checked.h"

struct KEYBINDING;

// Direction word bits.
inline constexpr std::uint16_t KEY_LEFT = 1;
inline constexpr std::uint16_t KEY_RIGHT = 2;
inline constexpr std::uint16_t KEY_UP = 4;
inline constexpr std::uint16_t KEY_DOWN = 8;

// The stage's own keys (not a player's): F1 and F2 save the replay of this or the last attempt, F3
// enters the results in the rankings, Space pauses.
inline constexpr std::uint16_t STAGEKEY_F1 = 1;
inline constexpr std::uint16_t STAGEKEY_F2 = 2;
inline constexpr std::uint16_t STAGEKEY_F3 = 4;
inline constexpr std::uint16_t STAGEKEY_SPACE = 8;

// One run of a word in the key history.
struct KEYHIST {
  std::uint16_t wWord = 0;
  std::int32_t nFrames = 0;
};

// One run of a key's state in an edge list.
struct KEYEDGE {
  std::int32_t nState = 0;  // 1 active, 0 inactive
  std::int32_t nFrames = 0;
};

inline constexpr int kHistLength = 32;
inline constexpr int kEdgeLength = 32;
inline constexpr int kDirEdgeLists = 10;
inline constexpr int kButtonEdgeLists = 9;

class cInputState {
 public:
  std::uint16_t m_wDir = 0;
  std::uint16_t m_wButton = 0;
  std::uint16_t m_wDirTrail = 0;
  // The stage's own keys held this frame (STAGEKEY_*), on the keyboard's state alone.
  std::uint16_t m_wStageKeys = 0;
  KEYHIST m_HistRing[2][kHistLength] = {};
  std::int32_t m_nHistPos[2] = {};
  V<std::vector<KEYEDGE>> m_vDirEdge;
  V<std::vector<KEYEDGE>> m_vButtonEdge;
  std::int32_t m_nDirCode = 5;
  std::int32_t m_nRepeatCountX = 0;
  std::int32_t m_nRepeatCountY = 0;
  std::int32_t m_nRepeatDelay = 18;
  std::int32_t m_nRepeatInterval = 6;
  std::int32_t m_bTriggerLatch = 0;
  std::uint16_t m_wJoyButtonMask[8] = {};
  std::int32_t m_bJoystick = 0;
  std::int32_t m_nJoyId = 0;
  std::int32_t m_bJoyPov = 0;
  std::uint32_t m_nJoyXLow = 0, m_nJoyXHigh = 0, m_nJoyYLow = 0, m_nJoyYHigh = 0;

  cInputState();

  void Reset();
  void ClearHistory();
  void ResizeEdgeLists();
  void ClearDirection();
  void ClearButtons();
  void SetRepeat(int delay, int interval);
  void SetDefaultJoyButtons();

  // sources: bit 1 joystick, bit 2 keyboard. Always 1.
  int Poll(int sources);
  // The stage's own keys from the keyboard, once the frame's words are final.
  void PollStageKeys();
  bool TestCode(const KEYBINDING& binding) const;
  static int GetDirection(std::uint16_t dirWord);

  void RecordHistory();
  std::uint16_t GetHistory(int ring, int n) const;
  void UpdateEdgeLists();

  void RepeatDirection();
  void TriggerButtons(std::uint16_t mask);

  // Carries the state across a nested loop: words, code, trail, histories, edge lists, repeat, latch.
  void SaveTo(cInputState& snapshot) const;
  void LoadFrom(const cInputState& snapshot);
};

// Joystick detection (run by the frame tick while the gamepad option asks for it; bJoyDetected).
void DetectJoysticks(int fps, V<cInputState>& states);
void ResetJoystickDetection();
