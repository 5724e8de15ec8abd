// How a run ends for whoever started it (the list in docs/running.md): a start that cannot go on, a run that a
// fatal error closed, an output the command line asked for that was not made, or a report that misses
// lines, is said on stderr (as well as in the report, where it can) and ends the run with kExitFailed. A refused
// command line ends it with kExitUsage; a run in which a save failed, with kExitSaveFailed; a termination signal from
// outside, with 128 + its number.
#pragma once

#include <string>

#include "app/report.h"  // SayOnStderr

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitSaveFailed = 3;
inline constexpr int kExitSignalBase = 128;

// The status of a run that reached its message loop, from the code its WM_QUIT carried.
int RunExitStatus(int code, bool stoppedOnError);
// What the process ends with: 128 + the signal when a termination signal from outside ended the run
// (a later start that took over ends it as the restart question promised, with the run's own code);
// else kExitFailed for a run that would have ended well but whose report misses lines; else the code.
int ProcessExitStatus(int code);

// A requested output that was not made (the test-play stage): said at once; the run, whatever else
// happens, then ends with kExitFailed.
void NoteUnmetRequest(const std::string& cp932);
bool HasUnmetRequest();
// Forgets the unmet requests noted so far (ResetShellState, for a fresh start).
void ClearUnmetRequests();
