#include "platform/signals.h"

#include <cerrno>
#include <csignal>

#include <sys/syscall.h>
#include <unistd.h>

namespace plat {
namespace {
// Marks a SIGTERM sent by a later start of this program (sigqueue's value), told apart from one sent
// from outside.
constexpr int kRestartMark = 0x4B58524D;

volatile std::sig_atomic_t gSignal = 0;
volatile std::sig_atomic_t gRestart = 0;

extern "C" void OnTerminate(int signal, siginfo_t* info, void*) {
  // The first signal decides how the run ends.
  if (gSignal != 0) return;
  if (info && info->si_code == SI_QUEUE && info->si_value.sival_int == kRestartMark) gRestart = 1;
  gSignal = signal;
}
}  // namespace

void InstallTerminationHandlers() {
  struct sigaction sa {};
  sa.sa_sigaction = OnTerminate;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

void IgnoreFailedWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool TerminationRequested() { return gSignal != 0; }

int TerminationSignal() { return gSignal; }

bool TerminatedForRestart() { return gRestart != 0; }

ProcessHandle::ProcessHandle(int pid) : m_nPid(pid) {
  m_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (m_fd >= 0) return;
  // A kernel without pidfds: the pid is all there is.
  if (errno != ENOSYS) m_nError = errno;
}

ProcessHandle::~ProcessHandle() {
  if (m_fd >= 0) ::close(m_fd);
}

bool ProcessHandle::Send(int signal, bool restartMark) const {
  if (!Valid()) {
    errno = m_nError;
    return false;
  }
  // As sigqueue fills it.
  siginfo_t info{};
  info.si_signo = signal;
  info.si_code = SI_QUEUE;
  info.si_pid = ::getpid();
  info.si_uid = ::getuid();
  info.si_value.sival_int = kRestartMark;
  if (m_fd >= 0) return ::syscall(SYS_pidfd_send_signal, m_fd, signal, restartMark ? &info : nullptr, 0) == 0;
  if (restartMark) return ::sigqueue(m_nPid, signal, info.si_value) == 0;
  return ::kill(m_nPid, signal) == 0;
}

bool ProcessHandle::SendRestartTermination() const { return Send(SIGTERM, true); }

bool ProcessHandle::Kill() const { return Send(SIGKILL, false); }

void RequestTerminationForTest(int signal) { gSignal = signal; }
void ClearTerminationForTest() {
  gSignal = 0;
  gRestart = 0;
}

}  // namespace plat
