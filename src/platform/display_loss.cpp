#include "platform/display_loss.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/dyn_symbol.h"
#include "platform/messages.h"

// Last: Xlib's macros (None, Bool, Status) would rename words of the headers above.
#include <X11/Xlib.h>

namespace plat {
namespace {

std::atomic<DisplayLossClose> gClose{nullptr};
std::atomic<bool> gLost{false};
std::atomic<bool> gWindowThreadHeld{false};
std::atomic<std::thread::id> gWindowThread{};
// The reason, written once by the thread that met the loss first, before anyone reads it.
char gWhy[160] = "";

// A worker that met the loss first waits this long for the window thread to meet it too (its next
// look at the display fails the same way) and stop, before it closes without it. The window thread
// may also never come: blocked in SDL on a lock that this worker holds, which is as good as stopped.
constexpr auto kWindowThreadWait = std::chrono::milliseconds(200);

bool OnWindowThread() { return gWindowThread.load() == std::this_thread::get_id(); }

extern "C" int OnIoError(Display*) { LoseDisplay("the connection to the X server was lost"); }

extern "C" int OnXError(Display*, XErrorEvent* e) {
  // Xlib's default would end the process on any error that reaches here: SDL puts handlers of its own
  // around the calls where it expects one. An error about our window (or what is drawn into it) means
  // the window is gone; any other leaves the display in a state SDL does not know. Both end the run.
  char why[sizeof gWhy];
  const bool gone = e->error_code == BadWindow || e->error_code == BadDrawable;
  std::snprintf(why, sizeof why, "%s (X error %d on request %d.%d)",
                gone ? "the window no longer exists" : "the X server refused a request", e->error_code, e->request_code,
                e->minor_code);
  LoseDisplay(why);
}

}  // namespace

void SetDisplayLossClose(DisplayLossClose close) {
  if (close == nullptr && gLost.load()) ParkForGood();
  gClose = close;
}

void WatchDisplayConnection() {
  // The library SDL opened, if any: no X library of our own is loaded for this.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  using SetIo = XIOErrorHandler (*)(XIOErrorHandler);
  using SetError = XErrorHandler (*)(XErrorHandler);
  SetIo setIo = nullptr;
  SetError setError = nullptr;
  std::string missing;
  if (!FindSymbol(x11, "libX11", "XSetIOErrorHandler", setIo, missing) ||
      !FindSymbol(x11, "libX11", "XSetErrorHandler", setError, missing))
    return;
  gWindowThread = std::this_thread::get_id();
  setIo(OnIoError);
  setError(OnXError);
}

bool DisplayLost() { return gLost.load(); }

void LoseDisplay(const char* why) {
  const bool windowThread = OnWindowThread();
  if (gLost.exchange(true)) {
    // Another thread is closing the run; the window thread tells it that it has stopped.
    if (windowThread) gWindowThreadHeld = true;
    ParkForGood();
  }
  std::snprintf(gWhy, sizeof gWhy, "%s", why);
  if (!windowThread) {
    const auto end = std::chrono::steady_clock::now() + kWindowThreadWait;
    while (!gWindowThreadHeld.load() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int status = 1;
  if (const DisplayLossClose close = gClose.load()) status = close(gWhy);
  else std::fprintf(stderr, "kestrix: the display was lost: %s\n", gWhy);
  // Nothing static is destroyed (other threads may still be parked using it), no atexit handler runs:
  // what had to be written is written.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace plat
