// The program under a window manager (openbox on Xvfb), which frames its window with a title bar and
// borders and sends it close requests as its close box and Alt+F4 do: the window comes back where its
// frame was, start after start. Skipped when Xvfb or openbox is not installed (scripts/setup-debian.sh
// installs them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/raw_bytes.h"
#include "demo_game.h"
#include "process_util.h"
// Last: with Xlib, whose macros (None, Bool, Status) would rename words of the headers above.
#include "xvfb_util.h"

namespace {
namespace window_manager_test {

using kxtest::GameFolder;

// An X server with a window manager, and the demo game; skipped without the programs or Xlib.
class XvfbWindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = kxtest::FindProgram("Xvfb"), openbox = kxtest::FindProgram("openbox");
    if (xvfb.empty() || openbox.empty())
      GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/setup-debian.sh installs them)";
#ifndef KX_TEST_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    server = std::make_unique<kxtest::XvfbServer>(xvfb);
    ASSERT_FALSE(server->display.empty()) << "Xvfb did not start";
    wm = std::make_unique<kxtest::WindowManager>(openbox, server->display);
    ASSERT_TRUE(wm->running) << "openbox did not start";
    XSetErrorHandler(kxtest::IgnoreXError);
    d = XOpenDisplay(server->display.c_str());
    ASSERT_NE(d, nullptr);
#endif
  }
  void TearDown() override {
#ifdef KX_TEST_HAVE_X11
    if (d) XCloseDisplay(d);
#endif
    // A test that stopped half-way leaves the program running: it goes with the test.
    if (program > 0) kxtest::Wait(program, std::chrono::seconds(0));
  }
  std::map<std::string, std::string> Env() const { return kxtest::WindowEnv(server->display, g); }
  // The program's status once it has ended by itself.
  int Ended() {
    const int code = kxtest::Wait(program, std::chrono::seconds(60));
    program = -1;
    return code;
  }

  GameFolder g{"window_manager", false};
  std::unique_ptr<kxtest::XvfbServer> server;
  std::unique_ptr<kxtest::WindowManager> wm;
  pid_t program = -1;
#ifdef KX_TEST_HAVE_X11
  // The program's window once the window manager has framed and shown it, 0 when it never was.
  Window Framed() {
    Window client = 0;
    kxtest::WaitUntil([&] {
      client = kxtest::ClientWindowOf(d, program);
      return client && kxtest::FrameOf(d, client) != client &&
             !kxtest::CardinalProperty(d, client, "_NET_FRAME_EXTENTS").empty();
    });
    return client;
  }
  Display* d = nullptr;
#endif
};

// Window.dat as the original player writes it: the frame's top-left corner, the client size, not
// maximised.
std::vector<std::uint8_t> WindowDat(int x, int y, int w, int h) {
  return RawBytes().I32(996).I32(5).I32(x).I32(y).I32(w).I32(h).I32(0).I32(0);
}

// Four starts, each closed at the title by the window manager's close request (the title asks
// nothing): the first finds the frame where a Window.dat made by hand put it, and every start
// finds it there again and leaves the file as it found it. Two starts in the sanitizer run.
TEST_F(XvfbWindowManagerTest, TheFrameComesBackWhereWindowDatPutItStartAfterStart) {
#ifdef KX_TEST_HAVE_X11
  const std::vector<std::uint8_t> file = WindowDat(120, 90, 640, 480);
  g.Write("user_data/Window.dat", std::string(file.begin(), file.end()));
  const int starts = DamageSample::Sampled() ? 2 : 4;
  for (int start = 1; start <= starts; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    program = kxtest::Spawn({KX_KESTRIX, "--game", g.game.string()}, Env(), g.root);
    const Window client = Framed();
    ASSERT_NE(client, 0u) << "no framed window";
    const std::vector<unsigned long> extents = kxtest::CardinalProperty(d, client, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4u);
    EXPECT_GT(extents[2], 0u) << "the frame has no title bar";
    EXPECT_EQ(kxtest::ScreenPosition(d, kxtest::FrameOf(d, client)), std::make_pair(120, 90));
    EXPECT_EQ(kxtest::ScreenPosition(d, client),
              std::make_pair(120 + static_cast<int>(extents[0]), 90 + static_cast<int>(extents[2])));
    kxtest::RequestClose(d, client);
    EXPECT_EQ(Ended(), 0);
    const std::string after = g.Read("user_data/Window.dat");
    EXPECT_TRUE(std::vector<std::uint8_t>(after.begin(), after.end()) == file) << "Window.dat changed";
  }
#endif
}

}  // namespace window_manager_test
}  // namespace
