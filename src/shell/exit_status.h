// How a run ends for whoever started it: a start that cannot go on, or an output the command line
// asked for that was not made, is said on stderr (as well as in the report) and ends the run with
// kExitFailed. A refused command line ends it with kExitUsage.
#pragma once

#include <string>

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// "kestrix: " and the text on stderr; CP932 texts are shown as UTF-8.
void SayOnStderr(const std::string& cp932);
// A requested output that was not made (the test-play stage): said at once; the run, whatever else
// happens, then ends with kExitFailed.
void NoteUnmetRequest(const std::string& cp932);
bool HasUnmetRequest();
// Forgets the unmet requests noted so far (ResetShellState, for a fresh start).
void ClearUnmetRequests();
