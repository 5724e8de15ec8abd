// The start mode and the main window's request and completion flags: owned by the shell, read and
// raised by the scenes (which sit below it).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// 1 when the editor started the player for test play.
extern int bTestPlay;
// The stage file of a test-play start (start-up copies it into FreeStage).
extern std::string strCmdLineStage;
// Set just before the game thread starts: repaints, Window.dat and the list saves depend on it.
extern std::atomic<std::uint8_t> bGameStarted;
// A stage file was started directly at start-up; the quit question is skipped while it is set.
extern std::atomic<int> bDirectStart;
// A direct start leads back to the title when its stage ends (the title scene clears it); its
// replays are not saved automatically.
extern int bDirectStartToTitle;

// Requests of callers that must not block inside SendMessage. A requester clears the completion flag
// first, then raises the request, then polls the completion flag with 1 ms sleeps (in the other order
// the window thread may finish the request before the clear and the requester would wait for ever).
extern std::atomic<int> bReqLoadStage;
extern std::atomic<int> bReqLoadReplay;
extern std::atomic<int> bReqSaveReplay;
extern std::atomic<int> nReqSaveReplayWhich;  // 0 current play, 1 previous play
extern std::atomic<int> bDialogDone;
extern std::atomic<int> bDialogChosen;
extern std::atomic<int> bNameDialogDone;
extern std::atomic<int> bReplaySaveDone;
