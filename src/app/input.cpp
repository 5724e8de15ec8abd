/*
 * Turns joystick and keyboard state into two words a frame, one for directions and one for
 * buttons, plus a direction code laid out as a 3-by-3 grid around 5. Poll builds these afresh; the
 * history, edge lists, repeat and trigger steps then work on the words. Repeat and trigger rewrite
 * them in place, so it matters whether a word is recorded before or after those two. A stick that
 * fails a read is unbound in Poll, and DetectJoysticks notices the lower count, looks for a device
 * again and sets the thresholds Poll compares with.
 */
#include "app/input.h"

#include <climits>
#include <cstdint>

#include "app/app_state.h"
#include "app/key_config.h"
#include "app/saturate.h"
#include "platform/input_devices.h"

namespace {

// Counts stop at INT_MAX instead of overflowing, since an untouched key can keep one run going for
// as long as the program lasts.
void CountUp(std::int32_t& n) {
  if (n < INT_MAX) ++n;
}

// Joystick detection state: the bound count seen last time and the quiet-frames countdown.
int gLastBoundCount = 0;
// Starting at 0 makes the first DetectJoysticks call with no stick bound probe at once.
int gProbeCountdown = 0;

}  // namespace

cInputState::cInputState() { ResizeEdgeLists(); }

// Leaves the direction trail, repeat counts, trigger latch and joystick binding as they are.
void cInputState::Reset() {
  ClearHistory();
  ResizeEdgeLists();
  ClearDirection();
  ClearButtons();
}

void cInputState::ClearHistory() {
  for (auto& ring : m_HistRing)
    for (auto& e : ring) e = KEYHIST{};
  m_nHistPos[0] = m_nHistPos[1] = 0;
}

// UpdateEdgeLists reaches the lists by fixed index, so they must exist before it runs.
void cInputState::ResizeEdgeLists() {
  m_vDirEdge.assign(kDirEdgeLists, std::vector<KEYEDGE>(kEdgeLength));
  m_vButtonEdge.assign(kButtonEdgeLists, std::vector<KEYEDGE>(kEdgeLength));
}

void cInputState::ClearDirection() {
  m_wDir = 0;
  m_nDirCode = 5;
}

void cInputState::ClearButtons() { m_wButton = 0; }

// The interval stays at 1 or more because RepeatDirection takes a remainder by it.
void cInputState::SetRepeat(int delay, int interval) {
  m_nRepeatDelay = delay;
  m_nRepeatInterval = interval < 1 ? 1 : interval;
}

void cInputState::SetDefaultJoyButtons() {
  for (int n = 0; n < 8; ++n) m_wJoyButtonMask[n] = static_cast<std::uint16_t>(1u << n);
}

// The joystick is read first, and the keyboard fills only the half, directions or buttons, that
// the stick left empty: a pushed stick with no button held still lets Z count as button 1.
int cInputState::Poll(int sources) {
  m_nDirCode = 5;
  m_wDir = 0;
  m_wButton = 0;
  bool joyDir = false;
  bool joyButton = false;
  // A direction adds its bit to the word and its step to the code (5 = none; -1/+1 across, -3/+3 down).
  const auto press = [this](std::uint16_t word, int step) {
    m_wDir |= word;
    m_nDirCode += step;
  };

  if ((sources & 1) && m_bJoystick) {
    plat::JoystickPos p;
    if (!plat::GetJoystickPos(static_cast<unsigned>(m_nJoyId), p)) {
      // The keyboard can still serve this same call, and DetectJoysticks will find one stick
      // fewer.
      m_bJoystick = 0;
    } else {
      if (p.x <= m_nJoyXLow) press(KEY_LEFT, -1);
      else if (p.x >= m_nJoyXHigh) press(KEY_RIGHT, 1);
      if (p.y <= m_nJoyYLow) press(KEY_UP, -3);
      else if (p.y >= m_nJoyYHigh) press(KEY_DOWN, 3);
      // The hat counts only while the stick is centred, and only at these exact angles, in
      // hundredths of a degree clockwise from up. Its codes agree with the stepped ones: up-right
      // is 5 - 3 + 1 = 3.
      if (m_bJoyPov && m_nDirCode == 5) {
        struct HatStep {
          std::uint32_t angle;
          std::uint16_t word;
          int code;
        };
        static constexpr HatStep kHat[] = {{0, KEY_UP, 2},       {4500, KEY_UP | KEY_RIGHT, 3},
                                           {9000, KEY_RIGHT, 6}, {13500, KEY_DOWN | KEY_RIGHT, 9},
                                           {18000, KEY_DOWN, 8}, {22500, KEY_DOWN | KEY_LEFT, 7},
                                           {27000, KEY_LEFT, 4}, {31500, KEY_UP | KEY_LEFT, 1}};
        for (const HatStep& h : kHat) {
          if (p.pov == h.angle) {
            m_wDir = h.word;
            m_nDirCode = h.code;
          }
        }
      }
      joyDir = m_nDirCode != 5;
      for (int n = 0; n < 8; ++n)
        if (p.buttons & m_wJoyButtonMask[n]) m_wButton |= static_cast<std::uint16_t>(1u << n);
      joyButton = m_wButton != 0;
    }
  }

  if (sources & 2) {
    if (!joyDir) {
      // Opposite keys held together set both bits but cancel in the code: left and right give word
      // 3 and code 5.
      if (plat::IsKeyDown(VK_LEFT)) press(KEY_LEFT, -1);
      if (plat::IsKeyDown(VK_RIGHT)) press(KEY_RIGHT, 1);
      if (plat::IsKeyDown(VK_UP)) press(KEY_UP, -3);
      if (plat::IsKeyDown(VK_DOWN)) press(KEY_DOWN, 3);
    }
    if (!joyButton) {
      static constexpr int kButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
      for (int n = 0; n < 8; ++n)
        if (plat::IsKeyDown(kButtonKeys[n])) m_wButton |= static_cast<std::uint16_t>(1u << n);
    }
  }
  return 1;
}

bool cInputState::TestCode(const KEYBINDING& binding) const {
  switch (binding.wCode) {
    case 0x100: return (m_wDir & KEY_LEFT) != 0;
    case 0x200: return (m_wDir & KEY_RIGHT) != 0;
    case 0x400: return (m_wDir & KEY_UP) != 0;
    case 0x800: return (m_wDir & KEY_DOWN) != 0;
    default: return (binding.wCode & m_wButton) != 0;
  }
}

int cInputState::GetDirection(std::uint16_t dirWord) {
  int code = (dirWord & KEY_LEFT) ? 4 : (dirWord & KEY_RIGHT) ? 6 : 5;
  if (dirWord & KEY_UP) code -= 3;
  else if (dirWord & KEY_DOWN) code += 3;
  return code;
}

// A changed word opens a run of 1 in the next slot, overwriting the oldest run once the ring is
// full.
void cInputState::RecordHistory() {
  const std::uint16_t words[2] = {m_wDir, m_wButton};
  for (int r = 0; r < 2; ++r) {
    KEYHIST& newest = m_HistRing[r][m_nHistPos[r]];
    if (newest.wWord == words[r]) {
      CountUp(newest.nFrames);
    } else {
      m_nHistPos[r] = (m_nHistPos[r] + 1) % kHistLength;
      m_HistRing[r][m_nHistPos[r]] = KEYHIST{words[r], 1};
    }
  }
}

// The word of n frames back, 0 being the newest recorded. With a newest run of 3 frames, n = 2
// asks for 3, which fits; n = 3 asks for 4, so 3 come off and the run before it answers. Once the
// remainder fits, the later turns of the loop change nothing.
std::uint16_t cInputState::GetHistory(int ring, int n) const {
  const int r = ring == 0 ? 0 : 1;
  int index = m_nHistPos[r];
  long long remainder = static_cast<long long>(n) + 1;
  for (int i = 0; i < kHistLength; ++i) {
    if (remainder > m_HistRing[r][index].nFrames) {
      remainder -= m_HistRing[r][index].nFrames;
      index = (index + kHistLength - 1) % kHistLength;
    }
  }
  return m_HistRing[r][index].wWord;
}

namespace {

// Index 0 is the current run; a change inserts at the front and drops the oldest, so the length
// stays fixed.
void StepEdgeList(std::vector<KEYEDGE>& list, bool active) {
  if (list.empty()) return;
  if ((list[0].nState != 0) != active) {
    list.insert(list.begin(), KEYEDGE{active ? 1 : 0, 1});
    list.pop_back();
  } else {
    CountUp(list[0].nFrames);
  }
}

}  // namespace

void cInputState::UpdateEdgeLists() {
  // Lists 0 to 8 want the exact word: none, left, right, up, down, left-up, left-down, right-up,
  // right-down. A word with opposite bits, such as 3, matches none of them but still feeds list 9.
  static constexpr int kDirMatch[9] = {0, 1, 2, 4, 8, 5, 9, 6, 10};
  for (int i = 0; i < 9; ++i) StepEdgeList(m_vDirEdge.At(i), m_wDir == kDirMatch[i]);
  StepEdgeList(m_vDirEdge.At(9), (m_wDir & 0xF) != 0);
  StepEdgeList(m_vButtonEdge.At(0), m_wButton == 0);
  for (int n = 1; n <= 8; ++n) StepEdgeList(m_vButtonEdge.At(n), (m_wButton & (1u << (n - 1))) != 0);
}

// The trail takes m_wDir before any bits are removed, so a suppressed frame is not mistaken for a
// release on the next call. m_nDirCode is left alone and still tells the held direction.
void cInputState::RepeatDirection() {
  m_wDirTrail = static_cast<std::uint16_t>((m_wDirTrail << 4) | m_wDir);
  struct Axis {
    std::uint16_t bits;
    std::int32_t& count;
  };
  Axis axes[2] = {{KEY_LEFT | KEY_RIGHT, m_nRepeatCountX}, {KEY_UP | KEY_DOWN, m_nRepeatCountY}};
  const int interval = m_nRepeatInterval < 1 ? 1 : m_nRepeatInterval;
  for (Axis& a : axes) {
    const unsigned now = m_wDirTrail & a.bits;
    const unsigned before = (m_wDirTrail >> 4) & a.bits;
    if (now != before) {
      a.count = 0;
      continue;
    }
    CountUp(a.count);
    // With a delay of 18 and an interval of 6, a held direction passes on its first frame and then
    // at counts 18, 24 and 30; a delay of 20 would put the first repeat at 24.
    if (a.count < m_nRepeatDelay || a.count % interval != 0) m_wDir = static_cast<std::uint16_t>(m_wDir & ~a.bits);
  }
}

// Passes the masked buttons on the first frame one is down, then clears them until a call finds
// none of them down, which opens the latch again. A second button pressed while the first is held
// is therefore swallowed too. Bits outside the mask are untouched, and a mask of 0 means all
// eight.
void cInputState::TriggerButtons(std::uint16_t mask) {
  if (mask == 0) mask = 0xFF;
  const bool anyDownAtStart = (m_wButton & mask) != 0;
  for (int n = 0; n < 8; ++n) {
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << n);
    if (!(mask & bit)) continue;
    if (m_bTriggerLatch && (m_wButton & bit)) m_wButton = static_cast<std::uint16_t>(m_wButton & ~bit);
    if ((m_wButton & bit) && !m_bTriggerLatch) {
      m_bTriggerLatch = 1;
      return;
    }
  }
  if (!anyDownAtStart) m_bTriggerLatch = 0;
  else m_wButton = static_cast<std::uint16_t>(m_wButton & ~mask);
}

void cInputState::PollStageKeys() {
  m_wStageKeys = 0;
  if (plat::IsKeyDown(VK_F1)) m_wStageKeys |= STAGEKEY_F1;
  if (plat::IsKeyDown(VK_F1 + 1)) m_wStageKeys |= STAGEKEY_F2;
  if (plat::IsKeyDown(VK_F1 + 2)) m_wStageKeys |= STAGEKEY_F3;
  if (plat::IsKeyDown(VK_SPACE)) m_wStageKeys |= STAGEKEY_SPACE;
}

// The repeat settings, stage keys and joystick fields are not carried.
void cInputState::SaveTo(cInputState& s) const {
  s.m_wDir = m_wDir;
  s.m_wButton = m_wButton;
  s.m_nDirCode = m_nDirCode;
  s.m_wDirTrail = m_wDirTrail;
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < kHistLength; ++i) s.m_HistRing[r][i] = m_HistRing[r][i];
    s.m_nHistPos[r] = m_nHistPos[r];
  }
  s.m_vDirEdge = m_vDirEdge;
  s.m_vButtonEdge = m_vButtonEdge;
  s.m_nRepeatCountX = m_nRepeatCountX;
  s.m_nRepeatCountY = m_nRepeatCountY;
  s.m_bTriggerLatch = m_bTriggerLatch;
}

void cInputState::LoadFrom(const cInputState& s) {
  // The same fields, the other way round; the device bindings of this state stay as they are.
  cInputState& self = *this;
  s.SaveTo(self);
}

void ResetJoystickDetection() {
  bJoyDetected = 0;
  gLastBoundCount = 0;
  gProbeCountdown = 0;
}

namespace {
// Four seconds of frames; the rate is the stage's own setting, so the product is taken in 64 bits.
int ProbeFrames(int fps) { return SaturateToInt(std::int64_t{4} * fps); }
}  // namespace

void DetectJoysticks(int fps, CheckedVector<cInputState>& states) {
  int bound = 0;
  for (const cInputState& s : states) bound += s.m_bJoystick ? 1 : 0;
  // Fewer sticks bound than at the last call means a Poll lost one, so the search does not wait
  // for the countdown.
  bool probe = bound < gLastBoundCount;
  gLastBoundCount = bound;

  if (bound == 0) {
    if (gProbeCountdown > 0) {
      bool anyWord = false;
      for (const cInputState& s : states) anyWord = anyWord || s.m_wDir != 0 || s.m_wButton != 0;
      // Input from the keyboard puts the timed search off again; at 60 frames a second it takes
      // 240 idle calls.
      if (anyWord) gProbeCountdown = ProbeFrames(fps);
      else --gProbeCountdown;
    }
    if (gProbeCountdown <= 0) {
      probe = true;
      gProbeCountdown = ProbeFrames(fps);
    }
  }
  if (!probe) return;

  std::size_t next = 0;
  // The first device to give both its position and its ranges is bound to the first state and ends
  // the search.
  for (unsigned dev = 0; dev < plat::JoystickSlots() && next < states.size(); ++dev) {
    cInputState& s = states[next];
    plat::JoystickPos pos;
    if (!plat::GetJoystickPos(dev, pos)) {
      s.m_bJoystick = 0;
      continue;
    }
    plat::JoystickCaps caps;
    if (!plat::GetJoystickCaps(dev, caps)) continue;
    s.m_bJoystick = 1;
    s.m_nJoyId = static_cast<std::int32_t>(dev);
    // The outer thirds count as pushed: a range of 0 to 65535 gives 21845 and 43690, and Poll
    // takes only values strictly between them as centred.
    s.m_nJoyXLow = caps.xMin + (caps.xMax - caps.xMin) / 3;
    s.m_nJoyXHigh = caps.xMax - (caps.xMax - caps.xMin) / 3;
    s.m_nJoyYLow = caps.yMin + (caps.yMax - caps.yMin) / 3;
    s.m_nJoyYHigh = caps.yMax - (caps.yMax - caps.yMin) / 3;
    s.m_bJoyPov = (caps.caps & 0x30) ? 1 : 0;
    return;
  }
}
