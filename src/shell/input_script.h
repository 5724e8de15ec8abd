// Scripted input (--input FILE): per frame, the two input words and the special keys held.
//
// One line per frame: the direction word, the button word (decimal or 0x hex), then the names of the
// special keys held in that frame (ESC, ENTER, SPACE, TAB, F1..F24, or VK:n for any virtual key).
// "N*" in front repeats the line for N frames. Blank lines and text after '#' are ignored. After the
// last line nothing is held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/checked.h"

class cInputState;

struct SCRIPTFRAME {
  std::uint16_t wDir = 0;
  std::uint16_t wButton = 0;
  std::vector<int> vKeys;  // virtual keys held
};

// False with "line N: ..." in error when the file cannot be read or a line is bad.
bool LoadInputScript(const std::string& hostPath, std::vector<SCRIPTFRAME>& frames, std::string& error);
bool ParseInputScript(const std::string& text, std::vector<SCRIPTFRAME>& frames, std::string& error);

// Takes the script as the source of element 0's words; start-up installs ApplyInputScript as the
// tick's after-poll hook.
void UseInputScript(std::vector<SCRIPTFRAME> frames);
// After every poll: the frame's words into element 0, the special keys into the key table, and a
// newly held Esc to the main window as a key press.
void ApplyInputScript(V<cInputState>& states);
