#include "platform/signals.h"

#include <csignal>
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

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

bool TerminationRequested() { return gSignal != 0; }

int TerminationSignal() { return gSignal; }

bool TerminatedForRestart() { return gRestart != 0; }

bool SendRestartTermination(int pid) {
  union sigval value {};
  value.sival_int = kRestartMark;
  return ::sigqueue(pid, SIGTERM, value) == 0;
}

void RequestTerminationForTest(int signal) { gSignal = signal; }
void ClearTerminationForTest() {
  gSignal = 0;
  gRestart = 0;
}

}  // namespace plat
