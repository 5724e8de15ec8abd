// SIGTERM and SIGINT end the program as a fatal close does: the handler only records the request, and the
// window thread's loop turns it into the close (no question, no record writes). SIGPIPE never ends it.
#pragma once

namespace plat {

void InstallTerminationHandlers();
// A write to a pipe or socket whose reader has gone (a log reader that ended, the X server's end of
// a lost connection) fails with EPIPE instead of ending the whole run with SIGPIPE: a line on stderr
// is then only lost, and the X library sees the loss and calls our handler. Programs the player starts
// get the default action back (SpawnDetached).
void IgnoreBrokenPipes();
// True once a termination signal arrived (stays true). Every wait before the main loop, and the
// main loop itself, gives way to it.
bool TerminationRequested();
// The signal that ended the run (SIGTERM, SIGINT), or 0 while none arrived.
int TerminationSignal();
// True when the termination came from a later start of this program taking over (EndOtherInstance):
// the run then ends as a replaced one, not as one killed from outside.
bool TerminatedForRestart();
// Sends the termination that TerminatedForRestart recognises; false as kill() fails (errno set).
bool SendRestartTermination(int pid);
// Tests: as if the signal had arrived; and back to none.
void RequestTerminationForTest(int signal = 15);
void ClearTerminationForTest();

}  // namespace plat
