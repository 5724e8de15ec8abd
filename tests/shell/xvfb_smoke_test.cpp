// The real program under Xvfb with SDL's x11 driver: a 640x480 window appears and the program closes
// cleanly. Skipped when Xvfb is not installed (scripts/setup-debian.sh installs it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>

#include "process_util.h"

#ifdef KX_TEST_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace {

std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (std::filesystem::exists(p)) return p;
  return "";
}

#ifdef KX_TEST_HAVE_X11
// A window can go away between listing it and asking for its size; Xlib's default handler would then
// end the whole test process (and leave the server behind).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// True when a mapped top-level window has a 640x480 client area (a bare X server has no frames).
bool Has640x480Window(Display* d) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width == 640 && a.height == 480)
      found = true;
  }
  if (children) XFree(children);
  return found;
}
#endif

TEST(XvfbSmokeTest, WindowAppearsAndTheProgramClosesCleanly) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup-debian.sh installs it)";
#ifndef KX_TEST_HAVE_X11
  GTEST_SKIP() << "built without Xlib";
#else
  kxtest::GameFolder g("xvfb");
  // Xvfb picks a free display number and writes it to the pipe. The screen fits one scale only, so the
  // window opens at 640x480.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string fd = std::to_string(fds[1]);
  const pid_t server = fork();
  if (server == 0) {
    close(fds[0]);
    // The server must not hold the test's output open (the test runner waits for it to close), and it
    // goes when the test process goes, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(97);
  }
  close(fds[1]);
  // The server goes with the test, whichever way it ends.
  struct ServerGuard {
    pid_t pid;
    ~ServerGuard() {
      kill(pid, SIGTERM);
      kxtest::Wait(pid);
    }
  } guard{server};
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string display = ":" + number;

  auto env = std::map<std::string, std::string>{
      {"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"},
      {"XDG_RUNTIME_DIR", g.runtime.string()},
      // Under the leak checker: the X11 and desktop-bus libraries SDL loads keep buffers to the end and are
      // unloaded before the check can name them. The program's own leaks are checked by the headless runs.
      {"LSAN_OPTIONS", "detect_leaks=0"}};
  const pid_t program = kxtest::Spawn({KX_KESTRIX, "--game", g.game.string(), "--frames", "180"}, env, g.root);
  XSetErrorHandler(IgnoreXError);
  Display* d = XOpenDisplay(display.c_str());
  ASSERT_NE(d, nullptr);
  const bool appeared = kxtest::WaitUntil([&] { return Has640x480Window(d); });
  XCloseDisplay(d);
  const int code = kxtest::Wait(program);
  EXPECT_TRUE(appeared);
  EXPECT_EQ(code, 0);
  const std::string report = g.Read("Report_Game.txt");
  EXPECT_EQ(report.rfind("App : ver 996\r\n", 0), 0u);
  EXPECT_NE(report.find("\r\nDisplay : (1024,768)\r\n"), std::string::npos) << report;
  kxtest::ExpectDisplayReport(report, "x11");
#endif
}

}  // namespace
