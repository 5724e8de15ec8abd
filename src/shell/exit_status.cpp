/*
 * RunExitStatus ranks the run's own failures; ProcessExitStatus then lets a termination signal or
 * lost report lines override that code.
 */
#include "shell/exit_status.h"

#include <atomic>

#include "platform/signals.h"
#include "records/record_file.h"

namespace {
std::atomic<bool> gUnmet{false};
}  // namespace

void NoteUnmetRequest(const std::string& cp932) {
  gUnmet = true;
  SayOnStderr(cp932);
}

bool HasUnmetRequest() { return gUnmet; }

void ClearUnmetRequests() { gUnmet = false; }

int RunExitStatus(int code, bool stoppedOnError) {
  if (code != 0) return code;
  if (stoppedOnError || HasUnmetRequest()) return kExitFailed;
  if (AnySaveFailed()) return kExitSaveFailed;
  return 0;
}

int ProcessExitStatus(int code) {
  const int signal = plat::TerminationSignal();
  if (signal != 0 && !plat::TerminatedForRestart()) return kExitSignalBase + signal;
  // Lost lines outrank a failed save: 3 becomes 1, while a refused command line keeps its 2.
  return (code == 0 || code == kExitSaveFailed) && ReportLinesLost() ? kExitFailed : code;
}
