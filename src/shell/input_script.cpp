/*
 * Turns a text script into runs of identical frames and plays them back as input, one frame per
 * ApplyInputScript call. LoadInputScript reads the file and ParseInputScript fills the runs, which
 * UseInputScript installs and rewinds. gKeyLock covers gHeld and gTaken, but not the script or its
 * position.
 */
#include "shell/input_script.h"

#include <algorithm>
#include <mutex>
#include <sstream>

#include "app/app_state.h"
#include "app/input.h"
#include "platform/file_io.h"
#include "platform/input_devices.h"
#include "platform/messages.h"

namespace {

// Decimal, or hex after "0x": a leading zero is only a zero (not the C library's octal prefix), and
// no sign or blank is taken.
bool ParseNumber(const std::string& word, long max, long& out) {
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const long base = hex ? 16 : 10;
  std::size_t at = hex ? 2 : 0;
  // Only an empty word stops here, as from a bare "*". A bare "0x" is read as decimal and fails at
  // the x.
  if (at == word.size()) return false;
  long v = 0;
  for (; at < word.size(); ++at) {
    const char c = word[at];
    const long digit = c >= '0' && c <= '9'          ? c - '0'
                       : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    // Past the largest value allowed as soon as it is, before it could overflow.
    if (digit < 0 || (v = v * base + digit) > max) return false;
  }
  out = v;
  return true;
}

// 0 means no such key, so F0 and VK:0 end there too. F5 gives VK_F1 + 4.
int KeyByName(const std::string& name) {
  if (name == "ESC") return VK_ESCAPE;
  if (name == "ENTER") return VK_RETURN;
  if (name == "SPACE") return VK_SPACE;
  if (name == "TAB") return VK_TAB;
  long n = 0;
  if (name.size() >= 2 && name[0] == 'F' && ParseNumber(name.substr(1), 24, n) && n >= 1)
    return VK_F1 + static_cast<int>(n) - 1;
  if (name.rfind("VK:", 0) == 0 && ParseNumber(name.substr(3), 255, n) && n > 0) return static_cast<int>(n);
  return 0;
}

std::vector<SCRIPTFRAME> gScript;
std::size_t gRun = 0;  // the run the next frame takes
long gFrameInRun = 0;  // frames of it already taken
// The keys are set on the game thread and taken by a dialog on the window thread.
std::mutex gKeyLock;
std::vector<int> gHeld;
std::vector<int> gTaken;  // held since a dialog took them: up until the script lets them go

bool Has(const std::vector<int>& keys, int vk) { return std::find(keys.begin(), keys.end(), vk) != keys.end(); }

}  // namespace

// The keys stay in gHeld, but each also joins gTaken, which makes ApplyInputScript pass over it
// until a frame comes without it.
void InputScriptDialogTookKeys() {
  std::lock_guard lk(gKeyLock);
  for (int vk : gHeld) {
    plat::SetKeyDown(vk, false);
    if (!Has(gTaken, vk)) gTaken.push_back(vk);
  }
}

void ApplyInputScript(CheckedVector<cInputState>& states) {
  // Past the last run this empty frame is used, which zeroes the words and lets go of the keys
  // still held.
  const SCRIPTFRAME none;
  const SCRIPTFRAME& f = gRun < gScript.size() ? gScript[gRun] : none;
  // A run of 3 frames is used at counts 1, 2 and 3. The third moves gRun on, but f still refers to
  // the old run, so this frame gets its input.
  if (gRun < gScript.size() && ++gFrameInRun >= f.nFrames) {
    ++gRun;
    gFrameInRun = 0;
  }
  {
    std::lock_guard lk(gKeyLock);
    // With F1 held in frames 1 to 3 and taken by a dialog in frame 1, it stays up in 2 and 3; a
    // frame without it makes it pressable again.
    std::erase_if(gTaken, [&f](int vk) { return !Has(f.vKeys, vk); });
    for (int vk : gHeld) plat::SetKeyDown(vk, false);
    for (int vk : f.vKeys) {
      if (Has(gTaken, vk)) continue;
      plat::SetKeyDown(vk, true);
      // gHeld still has the previous frame's keys here, so a key held over several frames is
      // posted once. Replacing gHeld before this loop would lose every press.
      if (!Has(gHeld, vk)) plat::PostMessage(hWndMain.load(), WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
    }
    gHeld = f.vKeys;
  }
  if (states.empty()) return;
  cInputState& s = states[0];
  s.m_wDir = f.wDir;
  // Left and up give 5 - 1 - 3 = 1, right and down give 9; opposite directions cancel out to 5.
  s.m_wButton = f.wButton;
  // The direction code as the devices give it: every held direction counts.
  s.m_nDirCode = 5 - ((f.wDir & KEY_LEFT) ? 1 : 0) + ((f.wDir & KEY_RIGHT) ? 1 : 0) - ((f.wDir & KEY_UP) ? 3 : 0) +
                 ((f.wDir & KEY_DOWN) ? 3 : 0);
}

// On failure runs keeps the lines read before the bad one, so it is complete only when this
// returns true.
bool ParseInputScript(const std::string& text, std::vector<SCRIPTFRAME>& runs, std::string& error) {
  runs.clear();
  long total = 0;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    long repeat = 1;
    std::size_t at = 0;
    // The count must be a word of its own: "3* 1 0" is three frames, while "3*1 0" is refused as a
    // bad direction word.
    if (w[0].back() == '*') {
      if (!ParseNumber(w[0].substr(0, w[0].size() - 1), 1000000, repeat)) {
        error = "line " + std::to_string(lineNo) + ": bad repeat count " + w[0];
        return false;
      }
      at = 1;
    }
    long dir = 0, button = 0;
    if (w.size() < at + 2 || !ParseNumber(w[at], 0xFFFF, dir) || !ParseNumber(w[at + 1], 0xFFFF, button)) {
      error = "line " + std::to_string(lineNo) + ": expected the direction word and the button word";
      return false;
    }
    SCRIPTFRAME f;
    f.wDir = static_cast<std::uint16_t>(dir);
    f.wButton = static_cast<std::uint16_t>(button);
    for (std::size_t k = at + 2; k < w.size(); ++k) {
      const int vk = KeyByName(w[k]);
      if (vk == 0) {
        error = "line " + std::to_string(lineNo) + ": unknown key " + w[k];
        return false;
      }
      // A key named twice is held once: it is posted once when it goes down.
      if (std::find(f.vKeys.begin(), f.vKeys.end(), vk) == f.vKeys.end()) f.vKeys.push_back(vk);
    }
    // A count of 0 drops the line, but only after its words and keys have been checked.
    if (repeat == 0) continue;
    total += repeat;
    // Checked at each line, so total stays at or below 101000000 and cannot overflow.
    if (total > kMaxScriptFrames) {
      error = "line " + std::to_string(lineNo) + ": the script runs longer than " + std::to_string(kMaxScriptFrames) +
              " frames";
      return false;
    }
    SCRIPTFRAME* last = runs.empty() ? nullptr : &runs.back();
    // Keys are compared in order: "ESC F1" after "F1 ESC" starts a new run, which plays the same
    // because both keys are already held.
    if (last && last->wDir == f.wDir && last->wButton == f.wButton && last->vKeys == f.vKeys) {
      last->nFrames += repeat;
    } else {
      f.nFrames = repeat;
      runs.push_back(std::move(f));
    }
  }
  return true;
}

bool LoadInputScript(const std::string& hostPath, std::vector<SCRIPTFRAME>& runs, std::string& error) {
  std::vector<std::uint8_t> bytes;
  switch (plat::ReadWholeFile(hostPath, bytes, kMaxScriptBytes)) {
    case plat::ReadStatus::Ok: break;
    case plat::ReadStatus::TooLarge:
      error = hostPath + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
      return false;
    default: error = "cannot read " + hostPath; return false;
  }
  return ParseInputScript(std::string(bytes.begin(), bytes.end()), runs, error);
}

void UseInputScript(std::vector<SCRIPTFRAME> runs) {
  gScript = std::move(runs);
  gRun = 0;
  gFrameInRun = 0;
  // Emptying gHeld makes a key that both the old and the new script hold count as newly pressed,
  // so it is posted again.
  std::lock_guard lk(gKeyLock);
  for (int vk : gHeld) plat::SetKeyDown(vk, false);
  gHeld.clear();
  gTaken.clear();
}
