// An X server of its own for a test that shows the program in a window (Xvfb), and what such a test
// reads of it. Include it last: Xlib defines macros (None, Bool, Status) that would rename words of
// the headers after it.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "process_util.h"

#ifdef KX_TEST_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace kxtest {

inline std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (std::filesystem::exists(p)) return p;
  return "";
}

// An X server of its own for one test: Xvfb picks a free display number and writes it to a pipe. The
// screen (1024x768 unless given) fits one scale only, so a window opens at 640x480. The server goes
// with the test, whichever way it ends; display stays empty when it did not start.
struct XvfbServer {
  pid_t pid = -1;
  std::string display;

  explicit XvfbServer(const std::string& xvfb, const std::string& screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      // The server must not hold the test's output open (the test runner waits for it to close), and it
      // goes when the test process goes, however that ends.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(97);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display = ":" + number;
  }
  ~XvfbServer() { End(); }
  // The server ends now, as at a logout: every client loses its connection.
  void End() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    Wait(pid);
    pid = -1;
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
};

// The environment of the program in a window on that server.
inline std::map<std::string, std::string> WindowEnv(const std::string& display, const GameFolder& g) {
  return {{"DISPLAY", display},
          {"SDL_VIDEODRIVER", "x11"},
          {"SDL_AUDIODRIVER", "dummy"},
          {"XDG_RUNTIME_DIR", g.runtime.string()},
          // Under the leak checker: the X11 and desktop-bus libraries SDL loads keep buffers to the end and
          // are unloaded before the check can name them. The program's own leaks are checked by the
          // headless runs.
          {"LSAN_OPTIONS", "detect_leaks=0"}};
}

#ifdef KX_TEST_HAVE_X11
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
#endif

}  // namespace kxtest
