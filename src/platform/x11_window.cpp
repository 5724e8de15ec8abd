#include "platform/x11_window.h"

#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/dyn_symbol.h"

// Last: Xlib's macros (None, Bool, Status) would rename words of the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace plat {
namespace {

// The Xlib calls needed here, from the library SDL loaded (none of our own is linked).
struct XCALLS {
  Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
  int (*ChangeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
  int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                           unsigned char**) = nullptr;
  int (*Free)(void*) = nullptr;
  Window (*RootOf)(Display*) = nullptr;
  Bool (*QueryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*) = nullptr;
  int (*Sync)(Display*, Bool) = nullptr;
  bool bLoaded = false;
};

const XCALLS& X() {
  static const XCALLS calls = [] {
    XCALLS c;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) return c;
    std::string missing;
    c.bLoaded = FindSymbol(x11, "libX11", "XInternAtom", c.InternAtom, missing) &&
                FindSymbol(x11, "libX11", "XChangeProperty", c.ChangeProperty, missing) &&
                FindSymbol(x11, "libX11", "XGetWindowProperty", c.GetWindowProperty, missing) &&
                FindSymbol(x11, "libX11", "XFree", c.Free, missing) &&
                FindSymbol(x11, "libX11", "XDefaultRootWindow", c.RootOf, missing) &&
                FindSymbol(x11, "libX11", "XQueryPointer", c.QueryPointer, missing) &&
                FindSymbol(x11, "libX11", "XSync", c.Sync, missing);
    return c;
  }();
  return calls;
}

// The window's connection and X id; false when it is no X window. (The id alone needs no Xlib call.)
bool XWindowOf(SDL_Window* window, Display*& display, Window& id, bool calls = true) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || (calls && !X().bLoaded) || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return false;
  display = info.info.x11.display;
  id = info.info.x11.window;
  return true;
#else
  (void)window;
  (void)display;
  (void)id;
  (void)calls;
  return false;
#endif
}

// A 32-bit property of a window as its values, empty when it has none.
std::vector<unsigned long> ReadProperty(Display* d, Window w, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (X().GetWindowProperty(d, w, X().InternAtom(d, name, False), 0, 4096, False, type, &actual, &format, &count,
                            &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Format 32 comes as longs, whatever their size.
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    values.assign(v, v + count);
  }
  if (data != nullptr) X().Free(data);
  return values;
}

// The Motif hints' fields and bits.
constexpr long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr long kMwmFuncMove = 4;
// WM_STATE's state of a window the manager has let go.
constexpr unsigned long kWithdrawnState = 0;

}  // namespace

unsigned long XWindowId(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  return XWindowOf(window, d, w, false) ? w : 0;
}

void OfferOnlyMove(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  if (!XWindowOf(window, d, w)) return;
  // flags, functions, decorations, input mode, status.
  const long hints[5] = {kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove, 0, 0, 0};
  const Atom atom = X().InternAtom(d, "_MOTIF_WM_HINTS", False);
  X().ChangeProperty(d, w, atom, atom, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
}

bool ManagerOffersCloseOrMinimise(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  if (!XWindowOf(window, d, w)) return false;
  const Atom close = X().InternAtom(d, "_NET_WM_ACTION_CLOSE", False),
             minimise = X().InternAtom(d, "_NET_WM_ACTION_MINIMIZE", False);
  for (unsigned long atom : ReadProperty(d, w, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM))
    if (atom == close || atom == minimise) return true;
  return false;
}

void AskAsSplashAbove(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  if (!XWindowOf(window, d, w)) return;
  // A manager letting a window go clears the state it gave it, and says it is done by taking away
  // WM_STATE (or making it withdrawn): what is asked before then may be cleared with it. A manager
  // that never says so is waited for half a second.
  for (int i = 0; i < 250; ++i) {
    X().Sync(d, False);
    const std::vector<unsigned long> state = ReadProperty(d, w, "WM_STATE", X().InternAtom(d, "WM_STATE", False));
    if (state.empty() || state[0] == kWithdrawnState) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  auto set = [&](const char* property, const char* value) {
    const Atom atom = X().InternAtom(d, value, False);
    X().ChangeProperty(d, w, X().InternAtom(d, property, False), XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(&atom), 1);
  };
  set("_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_SPLASH");
  set("_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
}

bool ManagerMovesWindows(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  if (!XWindowOf(window, d, w)) return false;
  const Window root = X().RootOf(d);
  // A manager names a window of its own on the root, and that window names itself: a name left behind
  // by a manager that has ended names a window that is gone (whose error ends nothing) or another.
  const std::vector<unsigned long> check = ReadProperty(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty() || check[0] == 0) return false;
  const std::vector<unsigned long> self =
      ReadProperty(d, static_cast<Window>(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (self.empty() || self[0] != check[0]) return false;
  const Atom move = X().InternAtom(d, "_NET_WM_MOVERESIZE", False);
  for (unsigned long atom : ReadProperty(d, root, "_NET_SUPPORTED", XA_ATOM))
    if (atom == move) return true;
  return false;
}

bool PointerOnScreen(SDL_Window* window, int& x, int& y) {
  Display* d = nullptr;
  Window w = 0, root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned mask = 0;
  return XWindowOf(window, d, w) && X().QueryPointer(d, w, &root, &child, &x, &y, &wx, &wy, &mask);
}

}  // namespace plat
