// Scripted input (--input FILE): per frame, the two input words and the special keys held.
//
// One line per frame: the direction word, the button word (decimal or 0x hex), then the names of the
// special keys held in that frame (ESC, ENTER, SPACE, TAB, F1..F24, or VK:n for any virtual key).
// "N*" in front repeats the line for N frames. Blank lines and text after '#' are ignored. After the
// last line nothing is held. Repeats are kept as runs, not frame by frame; a script longer than
// kMaxScriptFrames frames (or a file larger than kMaxScriptBytes) is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/checked.h"

class cInputState;

inline constexpr long kMaxScriptFrames = 100000000;  // about 19 days at 60 frames a second
inline constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;

// A run of frames with the same input.
struct SCRIPTFRAME {
  std::uint16_t wDir = 0;
  std::uint16_t wButton = 0;
  std::vector<int> vKeys;  // virtual keys held, each once
  long nFrames = 1;        // how many frames in a row
};

// False with "line N: ..." in error when the file cannot be read, a line is bad or the script is
// too long. Lines that repeat the one before extend its run.
bool LoadInputScript(const std::string& hostPath, std::vector<SCRIPTFRAME>& runs, std::string& error);
bool ParseInputScript(const std::string& text, std::vector<SCRIPTFRAME>& runs, std::string& error);

// Takes the script as the source of element 0's words; start-up installs ApplyInputScript as the
// tick's after-poll hook.
void UseInputScript(std::vector<SCRIPTFRAME> runs);
// After every poll: the frame's words into element 0, the special keys into the key table, and a
// newly held Esc to the main window as a key press.
void ApplyInputScript(CheckedVector<cInputState>& states);
// A modal dialog has run: the special keys held when it opened count as let go, as a player lets go
// of a key while answering a dialog, until the script lets go of them too (a held key is one press,
// so F1 held for three frames saves one replay).
void InputScriptDialogTookKeys();
