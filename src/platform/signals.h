// SIGTERM and SIGINT end the program as a fatal close does: the handler only records the request, and the
// window thread's loop turns it into the close (no question, no record writes).
#pragma once

namespace plat {

void InstallTerminationHandlers();
// True once a termination signal arrived (stays true).
bool TerminationRequested();

}  // namespace plat
