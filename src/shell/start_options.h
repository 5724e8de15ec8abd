// The command line: the game's own start modes and the options of scripted and headless runs.
#pragma once

#include <string>

struct STARTOPTIONS {
  std::string strGameDir;     // --game DIR; empty: the current folder
  bool bTestPlay = false;     // --test-play STAGEFILE (what the editor's show command selected)
  std::string strStage;       // the stage file of a test-play start (may be empty)
  bool bHeadless = false;     // --headless: no window, no sound device
  long nFrames = -1;          // --frames N: close normally after N frames; -1 runs until closed
  std::string strInput;       // --input FILE: scripted input, one line per frame
  std::string strScreenshot;  // --screenshot FILE: the last presented frame as PNG
  bool bUnpaced = false;      // --unpaced: frames back to back, no pacing wait
  std::string strTrace;       // --trace FILE: one JSON line per game frame, appended
  bool bHelp = false;         // --help: the usage, and nothing else
  bool bVersion = false;      // --version: the version, and nothing else
};

// The command line's synopsis, and the options one to a line (what --help prints).
extern const char kStartUsage[];
extern const char kStartHelp[];
// What --version prints.
extern const char kStartVersion[];

// False with a message for an unknown option, a missing, empty or bad value (a frame count that
// does not fit is bad) or any other argument: the one word taken without an option before it is the
// stage of --test-play, as the editor sends it. --help or --version ends the reading: the rest is
// not looked at.
bool ParseStartOptions(int argc, const char* const* argv, STARTOPTIONS& out, std::string& error);
