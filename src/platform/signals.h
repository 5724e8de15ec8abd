// SIGTERM and SIGINT end the program as a fatal close does: the handler only records the request, and the
// window thread's loop turns it into the close (no question, no record writes).
#pragma once

namespace plat {

void InstallTerminationHandlers();
// True once a termination signal arrived (stays true). Every wait before the main loop, and the
// main loop itself, gives way to it.
bool TerminationRequested();
// Tests: as if the signal had arrived; and back to none.
void RequestTerminationForTest();
void ClearTerminationForTest();

}  // namespace plat
