// An X server of its own for a test (Xvfb), a window manager on it where a test needs one (openbox),
// and what the tests read and ask of the windows there through Xlib. The programs are found where
// scripts/setup-debian.sh installs them; a test without them skips.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "process_util.h"

namespace kxtest {

// The program in /usr/bin or /usr/local/bin, "" when neither has it.
inline std::string FindProgram(const std::string& name) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/"})
    if (std::filesystem::exists(dir + name)) return dir + name;
  return "";
}

// A program a test starts beside the player (an X server, a window manager), with nothing on its
// standard streams; argv's first word is the program's name, keep one descriptor it keeps. It is
// ended with the object, and goes when the test process goes, however that ends.
struct ServerProcess {
  pid_t pid = -1;

  ServerProcess(const std::string& path, const std::vector<std::string>& argv,
                const std::map<std::string, std::string>& env = {}, int keep = -1) {
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!env.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
    }
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      // The server must not hold the test's output open (the test runner waits for it to close).
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int null = open("/dev/null", O_RDWR);
      for (int fd : {0, 1, 2})
        if (fd != keep) dup2(null, fd);
      execve(path.c_str(), a.data(), envp.data());
      _exit(97);
    }
  }
  ~ServerProcess() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    Wait(pid);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
};

// An X server of its own for one test: Xvfb picks a free display number and writes it to a pipe. The
// screen (1024x768 unless given) fits one scale only, so a window opens at 640x480. The server goes
// with the test, whichever way it ends; display stays empty when it did not start.
struct XvfbServer {
  std::unique_ptr<ServerProcess> process;
  std::string display;

  explicit XvfbServer(const std::string& xvfb, const std::string& screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                           "-nolisten", "tcp"};
    process = std::make_unique<ServerProcess>(xvfb, argv, std::map<std::string, std::string>{}, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (process->pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display = ":" + number;
  }
  // The server ends now, as at a logout: every client loses its connection.
  void End() { process.reset(); }
};

inline std::string FindXvfb() { return FindProgram("Xvfb"); }

// The environment of the program in a window on that server.
inline std::map<std::string, std::string> WindowEnv(const std::string& display, const GameFolder& g) {
  return {{"DISPLAY", display},
          {"SDL_VIDEODRIVER", "x11"},
          {"SDL_AUDIODRIVER", "dummy"},
          {"XDG_RUNTIME_DIR", g.runtime.string()},
          // A session bus that is not there. With none named, libdbus (under SDL's video) forks to launch
          // one through the display; the address sanitizer's allocator is not safe across a fork from a
          // process with other threads, so that child could wait for ever on its lock, and the program
          // for the child.
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (g.runtime / "no-session-bus").string()},
          // Under the leak checker: the X11 and desktop-bus libraries SDL loads keep buffers to the end and
          // are unloaded before the check can name them. The program's own leaks are checked by the
          // headless runs.
          {"LSAN_OPTIONS", "detect_leaks=0"}};
}

}  // namespace kxtest

// Last: Xlib defines macros (None, Bool, Status) that would rename words of the headers above.
#ifdef KX_TEST_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kxtest {

// A window can go away between listing it and asking for its size; Xlib's default handler would then
// end the whole test process (and leave the server behind).
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The first mapped top-level window (a bare X server has no frames), 0 when there is none yet.
inline Window MappedWindow(Display* d) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

inline bool HasSize(Display* d, Window w, int width, int height) {
  XWindowAttributes a;
  return w && XGetWindowAttributes(d, w, &a) && a.width == width && a.height == height;
}

// A window's 32-bit property as a list of values (empty when it has none).
inline std::vector<unsigned long> CardinalProperty(Display* d, Window w, const char* name, Atom type = XA_CARDINAL) {
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual, &format, &items, &after,
                         &data) == Success &&
      data && format == 32) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    values.assign(v, v + items);
  }
  if (data) XFree(data);
  return values;
}

// The window manager on an X server: openbox, which frames each window with a title bar and borders
// and answers the requests a desktop's tools send (close a window, as its close box does). It is
// there once it has said so on the root window; it goes with the test.
struct WindowManager {
  ServerProcess process;
  bool running = false;

  WindowManager(const std::string& openbox, const std::string& display)
      : process(openbox, {"openbox", "--sm-disable"}, {{"DISPLAY", display}}) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return;
    running = WaitUntil([&] {
      const std::vector<unsigned long> check =
          CardinalProperty(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
      return !check.empty() && check[0] != 0;
    });
    XCloseDisplay(d);
  }
};

// The mapped window of the process pid that the window manager manages, 0 when there is none yet.
inline Window ClientWindowOf(Display* d, pid_t pid) {
  for (unsigned long w : CardinalProperty(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW)) {
    const std::vector<unsigned long> owner = CardinalProperty(d, w, "_NET_WM_PID");
    XWindowAttributes a;
    if (!owner.empty() && static_cast<pid_t>(owner[0]) == pid && XGetWindowAttributes(d, w, &a) &&
        a.map_state == IsViewable)
      return w;
  }
  return 0;
}

// Where a window's top-left corner is on the screen.
inline std::pair<int, int> ScreenPosition(Display* d, Window w) {
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y};
}

// The window the window manager framed the client window in (its ancestor just below the root), the
// client itself where there is no frame.
inline Window FrameOf(Display* d, Window client) {
  for (Window w = client;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return w;
    if (children) XFree(children);
    if (!parent || parent == root) return w;
    w = parent;
  }
}

// The colour of a dialog's caption as the toolkit draws it.
inline constexpr unsigned long kCaptionColour = 0x2A5298;

// Where the window shows a dialog's caption: the left end of the topmost row of the window that holds
// a run of caption-coloured pixels as wide as a caption (wider than any text run of that colour);
// (-1, -1) when it shows none.
inline std::pair<int, int> CaptionCorner(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return {-1, -1};
  XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return {-1, -1};
  std::pair<int, int> corner{-1, -1};
  for (int y = 0; y < a.height && corner.first < 0; ++y)
    for (int x = 0, run = 0; x < a.width; ++x) {
      run = (XGetPixel(image, x, y) & 0xFFFFFF) == kCaptionColour ? run + 1 : 0;
      if (run == 60) {
        corner = {x - run + 1, y};
        break;
      }
    }
  XDestroyImage(image);
  return corner;
}

// A drag with the first button as a hand makes it, through the X server (xdotool): down at the screen
// point (x, y), then in two steps to (x + dx, y + dy), and up; false when xdotool failed. Two equal
// steps: a window that follows the pointer itself has it at the same place in the window after each,
// which SDL reports as no motion at all, so the end must come with the release.
inline bool Drag(const std::string& xdotool, const std::map<std::string, std::string>& env,
                 const std::filesystem::path& cwd, int x, int y, int dx, int dy) {
  auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), xdotool);
    return Wait(Spawn(args, env, cwd), std::chrono::seconds(30)) == 0;
  };
  auto at = [](int px, int py) {
    return std::vector<std::string>{"mousemove", std::to_string(px), std::to_string(py)};
  };
  bool done = xdo(at(x, y)) && xdo({"mousedown", "1", "sleep", "0.2"});
  for (int step = 1; step <= 2 && done; ++step)
    done = xdo(at(x + dx * step / 2, y + dy * step / 2)) && xdo({"sleep", "0.2"});
  return xdo({"mouseup", "1"}) && done;
}

// Asks the window manager to close the window, as its close box, Alt+F4 or a desktop's tool do: it
// sends the program its close request (WM_DELETE_WINDOW).
inline void RequestClose(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // from a pager or a user's tool, as wmctrl sends it
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
}

}  // namespace kxtest
#endif
