// SIGTERM and SIGINT end the program as a fatal close does: the handler only records the request, and the
// window thread's loop turns it into the close (no question, no record writes). SIGPIPE and SIGXFSZ never
// end it.
#pragma once

namespace plat {

void InstallTerminationHandlers();
// A write that fails is a failed write, never the end of the run: one to a pipe or socket whose
// reader has gone (a log reader that ended, the X server's end of a lost connection) fails with EPIPE
// instead of SIGPIPE, so a line on stderr is only lost and the X library sees the loss and calls our
// handler; one past the file-size limit (ulimit -f) fails with EFBIG instead of SIGXFSZ, so a save
// goes down the path of any save that cannot be written, and a trace is not whole. Programs the player
// starts get the default actions back (SpawnDetached).
void IgnoreFailedWriteSignals();
// True once a termination signal arrived (stays true). Every wait before the main loop, and the
// main loop itself, gives way to it.
bool TerminationRequested();
// The signal that ended the run (SIGTERM, SIGINT), or 0 while none arrived.
int TerminationSignal();
// True when the termination came from a later start of this program taking over (EndOtherInstance):
// the run then ends as a replaced one, not as one killed from outside.
bool TerminatedForRestart();

// A hold of one process (a pidfd): a signal sent through it reaches that process while it runs and
// none once it has ended, even when its pid has been given to another process since. Where the kernel
// has no pidfds (before Linux 5.3) the pid itself stands in.
class ProcessHandle {
 public:
  explicit ProcessHandle(int pid);
  ~ProcessHandle();
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;

  // False when the process could not be held; Error() then says why (ESRCH: it has ended).
  bool Valid() const { return m_nError == 0; }
  int Error() const { return m_nError; }
  // Sends the termination that TerminatedForRestart recognises; false as the send fails (errno set).
  bool SendRestartTermination() const;
  // SIGKILL; false as the send fails (errno set).
  bool Kill() const;

 private:
  bool Send(int signal, bool restartMark) const;

  int m_nPid;
  int m_fd = -1;
  int m_nError = 0;
};

// Tests: as if the signal had arrived; and back to none.
void RequestTerminationForTest(int signal = 15);
void ClearTerminationForTest();

}  // namespace plat
