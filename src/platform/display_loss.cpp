#include "platform/display_loss.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/dyn_symbol.h"
#include "platform/messages.h"

// Last: Xlib's macros (None, Bool, Status) would rename words of the headers above. SDL's window
// information includes Xlib where SDL was built with X11; Xlibint.h gives a connection's resource-id
// base and mask, part of the layout Xlib's extension libraries are built against.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlibint.h>

namespace plat {
namespace {

std::atomic<DisplayLossClose> gClose{nullptr};
std::atomic<DisplayErrorReport> gErrorReport{nullptr};
std::atomic<bool> gLost{false};
std::atomic<bool> gWindowThreadHeld{false};
// The reason, written once by the thread that met the loss first, before anyone reads it.
char gWhy[160] = "";

// The connection SDL makes its windows on, as its base and mask (0: no window made yet).
std::atomic<XID> gWindowsBase{0};
std::atomic<XID> gWindowsMask{0};

// Errors that are no loss are written down one line each, up to this many in a run: a client that
// keeps sending the same broken message must not grow the report without end.
constexpr int kErrorLines = 20;
std::atomic<int> gErrorsMet{0};

// A worker that met the loss first waits this long for the window thread to meet it too (its next
// look at the display fails the same way) and stop, before it closes without it. The window thread
// may also never come: blocked in SDL on a lock that this worker holds, which is as good as stopped.
constexpr auto kWindowThreadWait = std::chrono::milliseconds(200);

// The core errors whose resource field holds a value or nothing, never a resource.
bool NamesNoResource(int code) {
  switch (code) {
    case BadRequest:
    case BadValue:
    case BadAtom:
    case BadMatch:
    case BadAccess:
    case BadAlloc:
    case BadName:
    case BadLength:
    case BadImplementation: return true;
    default: return false;
  }
}

// Every resource a connection makes has an id whose bits outside the connection's mask are its base:
// an id of ours carries the base of one of our connections, another client's never does. What the
// player makes (its windows, their pixmaps and GCs, what SDL and the GL driver make for them) is made
// on SDL's connection; the error may come in on SDL's other one, which sends the wake-ups.
bool AboutOurResource(Display* d, const XErrorEvent& e) {
  if (NamesNoResource(e.error_code)) return false;
  const XID id = e.resourceid;
  if (d != nullptr && (id & ~d->resource_mask) == d->resource_base) return true;
  const XID mask = gWindowsMask.load();
  return mask != 0 && (id & ~mask) == gWindowsBase.load();
}

const char* CoreErrorName(int code) {
  static const char* const kNames[] = {"",          "BadRequest", "BadValue",         "BadWindow", "BadPixmap",
                                       "BadAtom",   "BadCursor",  "BadFont",          "BadMatch",  "BadDrawable",
                                       "BadAccess", "BadAlloc",   "BadColor",         "BadGC",     "BadIDChoice",
                                       "BadName",   "BadLength",  "BadImplementation"};
  if (code > 0 && code < static_cast<int>(sizeof kNames / sizeof kNames[0])) return kNames[code];
  return "an extension's error";
}

// The line of an error that is no loss, formatted on the stack: nothing here calls back into Xlib.
void WriteDownError(const XErrorEvent& e) {
  const int met = ++gErrorsMet;
  if (met > kErrorLines + 1) return;
  char line[200];
  if (met > kErrorLines)
    std::snprintf(line, sizeof line, "More X errors about resources that are not the player's: not written down");
  else
    std::snprintf(line, sizeof line,
                  "X error %d (%s) on request %d.%d about resource 0x%lx, which is not the player's: the run goes on",
                  e.error_code, CoreErrorName(e.error_code), e.request_code, e.minor_code, e.resourceid);
  if (const DisplayErrorReport report = gErrorReport.load()) report(line);
  else std::fprintf(stderr, "kestrix: %s\n", line);
}

extern "C" int OnIoError(Display*) { EndOnDisplayLoss("the connection to the X server was lost"); }

extern "C" int OnXError(Display* d, XErrorEvent* e) {
  // Xlib's default would end the process on any error that reaches here: SDL puts handlers of its own
  // around the calls where it expects one. An error about another client's resource (a window that
  // has gone) touches nothing of ours: SDL sees the request fail and goes on. One about our window or
  // what is drawn into it means the window is gone; one about another of our resources leaves the
  // display in a state SDL does not know. Both end the run, as does any error once a loss is being
  // closed (this thread then stops where it is).
  if (!AboutOurResource(d, *e) && !gLost.load()) {
    WriteDownError(*e);
    return 0;
  }
  char why[sizeof gWhy];
  const bool gone = e->error_code == BadWindow || e->error_code == BadDrawable;
  std::snprintf(why, sizeof why, "%s (X error %d on request %d.%d)",
                gone ? "the window no longer exists" : "the X server refused a request", e->error_code, e->request_code,
                e->minor_code);
  EndOnDisplayLoss(why);
}

}  // namespace

void InstallDisplayLossClose(DisplayLossClose close, DisplayErrorReport report) {
  gErrorReport = report;
  gClose = close;
}

void RemoveDisplayLossCloseOrPark() {
  gClose = nullptr;
  gErrorReport = nullptr;
  // Taken away first: a loss met from here on closes without it. One met before may be closing with
  // it now.
  if (gLost.load()) ParkForGood();
}

void WatchForDisplayLoss() {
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
  setIo(OnIoError);
  setError(OnXError);
}

void WatchWindowForDisplayLoss(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // (Read from the connection's own record: no request.)
  const Display* d = info.info.x11.display;
  gWindowsBase = d->resource_base;
  gWindowsMask = d->resource_mask;
#else
  (void)window;
#endif
}

bool DisplayLossMet() { return gLost.load(); }

void EndOnDisplayLoss(const char* why) {
  const bool windowThread = IsWindowThread();
  if (gLost.exchange(true)) {
    // Another thread is closing the run; the window thread tells it that it has stopped.
    if (windowThread) gWindowThreadHeld = true;
    ParkForGood();
  }
  // The close as it is now: taken away from here on, its remover stops for good (RemoveDisplayLossCloseOrPark).
  const DisplayLossClose close = gClose.load();
  std::snprintf(gWhy, sizeof gWhy, "%s", why);
  // Only while the main window is up do workers run beside the window thread; before and after it
  // the thread here is the only one that speaks to the display.
  if (!windowThread && MainWindowExists()) {
    const auto end = std::chrono::steady_clock::now() + kWindowThreadWait;
    while (!gWindowThreadHeld.load() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int status = 1;
  if (close) status = close(gWhy);
  else std::fprintf(stderr, "kestrix: the display was lost: %s\n", gWhy);
  // Nothing static is destroyed (other threads may still be parked using it), no atexit handler runs:
  // what had to be written is written.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace plat
