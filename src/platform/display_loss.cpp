#include "platform/display_loss.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/dyn_symbol.h"
#include "platform/messages.h"
#include "platform/x11_window.h"

// Last: Xlib's macros (None, Bool, Status) would rename words of the headers above.
#include <X11/Xlib.h>

namespace plat {
namespace {

std::atomic<DisplayLossClose> gClose{nullptr};
std::atomic<DisplayErrorReport> gErrorReport{nullptr};
std::atomic<bool> gLost{false};
std::atomic<bool> gWindowThreadHeld{false};
// The reason, written once by the thread that met the loss first, before anyone reads it.
char gWhy[160] = "";

// The X ids of the windows the player has made and not yet destroyed: the main window, a dialog's
// window of its own. Read inside Xlib's handler, so no lock: a slot is taken or freed whole.
constexpr std::size_t kHeldWindows = 8;
std::array<std::atomic<unsigned long>, kHeldWindows> gHeld{};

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

// Whether the error is about a resource the player holds. An id within the range of one of the
// player's connections says only whose it would be: another client can name any id of that range (the
// source of a drag-and-drop message), and the error about it touches nothing of ours. What the player
// knows it holds there by id is its windows (SDL and the graphics driver keep what they make for them
// to themselves); an error about one of them means the window is gone.
bool AboutAHeldResource(const XErrorEvent& e) {
  if (NamesNoResource(e.error_code) || e.resourceid == 0) return false;
  for (const std::atomic<unsigned long>& held : gHeld)
    if (held.load() == e.resourceid) return true;
  return false;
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
// Every error answers a request of the player's; the line says what in it the server refused.
void WriteDownError(const XErrorEvent& e) {
  const int met = ++gErrorsMet;
  if (met > kErrorLines + 1) return;
  char line[200];
  const char* const name = CoreErrorName(e.error_code);
  if (met > kErrorLines) std::snprintf(line, sizeof line, "More X errors that end nothing: not written down");
  else if (e.error_code == BadValue || e.error_code == BadAtom)
    std::snprintf(line, sizeof line,
                  "X error %d (%s) on request %d.%d about the %s 0x%lx, which the server refused: the run goes on",
                  e.error_code, name, e.request_code, e.minor_code, e.error_code == BadValue ? "value" : "atom",
                  e.resourceid);
  else if (NamesNoResource(e.error_code))
    std::snprintf(line, sizeof line,
                  "X error %d (%s) on request %d.%d, a request the server refused that names no resource: the run "
                  "goes on",
                  e.error_code, name, e.request_code, e.minor_code);
  else
    std::snprintf(line, sizeof line,
                  "X error %d (%s) on request %d.%d about resource 0x%lx, which the player does not hold: the run goes "
                  "on",
                  e.error_code, name, e.request_code, e.minor_code, e.resourceid);
  if (const DisplayErrorReport report = gErrorReport.load()) report(line);
  else std::fprintf(stderr, "kestrix: %s\n", line);
}

extern "C" int OnIoError(Display*) { EndOnDisplayLoss("the connection to the X server was lost"); }

extern "C" int OnXError(Display*, XErrorEvent* e) {
  // Xlib's default would end the process on any error that reaches here: SDL puts handlers of its own
  // around the calls where it expects one. An error about a resource the player does not hold (a
  // window of another client's that has gone, an id nobody holds) or about none (a value, a request
  // the server cannot grant) touches nothing of ours: SDL sees the request fail and goes on. One about
  // a window of ours means the window is gone: that ends the run, as does any error once a loss is
  // being closed (this thread then stops where it is).
  if (!AboutAHeldResource(*e) && !gLost.load()) {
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

void HoldWindowId(unsigned long id) {
  if (id == 0) return;
  // A window more than the slots hold (never: the player has two at most) is not watched.
  for (std::atomic<unsigned long>& held : gHeld) {
    unsigned long free = 0;
    if (held.compare_exchange_strong(free, id)) return;
  }
}

void ReleaseWindowId(unsigned long id) {
  if (id == 0) return;
  for (std::atomic<unsigned long>& held : gHeld) {
    unsigned long mine = id;
    held.compare_exchange_strong(mine, 0);
  }
}

void WatchWindowForDisplayLoss(SDL_Window* window) { HoldWindowId(XWindowId(window)); }

void ForgetWindowForDisplayLoss(SDL_Window* window) { ReleaseWindowId(XWindowId(window)); }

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
