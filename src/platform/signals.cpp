#include "platform/signals.h"

#include <csignal>

namespace plat {
namespace {
volatile std::sig_atomic_t gTerminate = 0;
extern "C" void OnTerminate(int) { gTerminate = 1; }
}  // namespace

void InstallTerminationHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

bool TerminationRequested() { return gTerminate != 0; }

void RequestTerminationForTest() { gTerminate = 1; }
void ClearTerminationForTest() { gTerminate = 0; }

}  // namespace plat
