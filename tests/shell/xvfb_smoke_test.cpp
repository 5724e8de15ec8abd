// The real program under Xvfb with SDL's x11 driver: a 640x480 window titled with the game's title
// appears, a scripted run that leaves the title ends by itself with its screenshot, a window with a
// sizing frame comes back at the size the user gave it, and full screen covers the display. Skipped
// when Xvfb is not installed (scripts/setup-debian.sh installs it).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>

#include "process_util.h"

#include "../support/test_world.h"
#include "app/sjis_literal.h"
#include "box_button.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "gamedata/system_data.h"
#include "scene/scene.h"
#include "scene/scene_manager.h"
// Last: with Xlib, whose macros (None, Bool, Status) would rename words of the headers above.
#include "xvfb_util.h"
#if defined(KX_TEST_HAVE_X11) && defined(KX_TEST_HAVE_XFIXES)
#include <X11/extensions/Xfixes.h>
#endif

namespace {

using kxtest::FindXvfb;
using kxtest::WindowEnv;
using kxtest::XvfbServer;

#ifdef KX_TEST_HAVE_X11
using kxtest::HasSize;
using kxtest::IgnoreXError;
using kxtest::MappedWindow;

// The window's title as the window manager reads it (UTF-8).
std::string WindowName(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  const Atom prop = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  if (XGetWindowProperty(d, w, prop, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success && data)
    name.assign(reinterpret_cast<char*>(data), items);
  if (data) XFree(data);
  return name;
}

// Whether the window tells the window manager it may be sized (no fixed maximum equal to its minimum).
bool IsResizable(Display* d, Window w) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(d, w, &hints, &supplied)) return true;
  return !((hints.flags & PMaxSize) && (hints.flags & PMinSize) && hints.max_width == hints.min_width &&
           hints.max_height == hints.min_height);
}

// Points of the demo's title picture: on the builder's yellow frame line, in the sky, on the title
// text, and its last pixel.
constexpr std::pair<int, int> kTitlePoints[] = {{300, 56}, {60, 100}, {320, 20}, {639, 479}};

// Whether `image` shows the demo's title frame at `scale` with its corner at (left, top): each title
// point's scale x scale square in the picture's colour. `seen` gets the points' colours as read.
bool ShowsTitle(XImage* image, int left, int top, int scale, std::vector<std::uint32_t>& seen) {
  const kxbuild::PICTURE title = kxbuild::MakeTitlePicture(kxbuild::kDemoTitle);
  const std::uint32_t* palette = kxbuild::DemoColors();
  bool all = true;
  seen.clear();
  for (const auto& [x, y] : kTitlePoints) {
    const std::uint32_t want = palette[title.ix[static_cast<std::size_t>(y * title.w + x)]] & 0xFFFFFF;
    for (int dy = 0; dy < scale; ++dy)
      for (int dx = 0; dx < scale; ++dx)
        all = all && (XGetPixel(image, left + scale * x + dx, top + scale * y + dy) & 0xFFFFFF) == want;
    seen.push_back(static_cast<std::uint32_t>(XGetPixel(image, left + scale * x, top + scale * y) & 0xFFFFFF));
  }
  return all;
}
#endif

TEST(XvfbSmokeTest, TheWindowShowsTheTitleAndAScriptedRunEndsAndTheSizeComesBack) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup-debian.sh installs it)";
#ifndef KX_TEST_HAVE_X11
  GTEST_SKIP() << "built without Xlib";
#else
  kxtest::GameFolder g("xvfb");
  const XvfbServer server(xvfb);
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  const std::string& display = server.display;

  const auto env = WindowEnv(display, g);
  // デモ: the window shows the game's title, which the data holds in code page 932.
  {
    cTestWorld world;
    cSystemData system;
    ASSERT_TRUE(system.LoadFromHostFile((g.game / "data" / "System.dat").string()));
    system.m_strTitle = "\x83\x66\x83\x82 Game";
    ASSERT_TRUE(system.SaveToHostFile((g.game / "data" / "System.dat").string()));
  }
  // A window with a sizing frame (the Direct3D-style back end in window mode 2).
  g.Write("System.ini", "Direct3D=1\r\nWindowMode=2\r\nBpp=32\r\nVSync=1\r\nShowFps=0\r\nExit\r\n");
  // Decide twice: a new game on slot 1 and the world map. The run ends outside the title, where a close
  // by the user would ask first; the end of the scripted frames must not.
  g.Write("input.txt", "30* 0 0\n1* 0 1\n10* 0 0\n1* 0 1\n40* 0 0\n");
  const std::string shot = (g.root / "shot.png").string();
  const pid_t program = kxtest::Spawn({KX_KESTRIX, "--game", g.game.string(), "--frames", "180", "--input",
                                       (g.game / "input.txt").string(), "--screenshot", shot},
                                      env, g.root);
  XSetErrorHandler(IgnoreXError);
  Display* d = XOpenDisplay(display.c_str());
  ASSERT_NE(d, nullptr);
  Window w = 0;
  const bool appeared = kxtest::WaitUntil([&] { return HasSize(d, w = MappedWindow(d), 640, 480); });
  std::string name;
  bool resizable = false, resized = false;
  if (appeared) {
    name = WindowName(d, w);
    resizable = IsResizable(d, w);
    // The user drags the frame to a size of no whole scale.
    XResizeWindow(d, w, 800, 500);
    XSync(d, False);
    resized = kxtest::WaitUntil([&] { return HasSize(d, w, 800, 500); });
  }
  const int code = kxtest::Wait(program);
  EXPECT_TRUE(appeared);
  EXPECT_EQ(name, "\xE3\x83\x87\xE3\x83\xA2 Game");
  EXPECT_TRUE(resizable);
  EXPECT_TRUE(resized);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::exists(shot));
  const std::string report = g.Read("Report_Game.txt");
  EXPECT_EQ(report.rfind("App : ver 996\r\n", 0), 0u);
  EXPECT_NE(report.find("\r\nDisplay : (1024,768)\r\n"), std::string::npos) << report;
  kxtest::ExpectDisplayReport(report, "x11");

  // The next start opens the window at the size it was left at.
  const pid_t again = kxtest::Spawn({KX_KESTRIX, "--game", g.game.string(), "--frames", "120"}, env, g.root);
  const bool restored = kxtest::WaitUntil([&] { return HasSize(d, MappedWindow(d), 800, 500); });
  XCloseDisplay(d);
  EXPECT_EQ(kxtest::Wait(again), 0);
  EXPECT_TRUE(restored);
#endif
}

// The demo game in a folder of its own, for a test that shows it on an X server of its own; skipped
// without Xvfb or Xlib.
class XvfbDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup-debian.sh installs it)";
#ifndef KX_TEST_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#endif
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  }
#ifdef KX_TEST_HAVE_X11
  // An X server with `screen` and the demo on it, paced (so that the title stays on the screen for a
  // few seconds while the test reads it), with the given options after the game's; the display is
  // open for the test.
  void Show(const char* screen, const std::vector<std::string>& options = {"--frames", "300"}) {
    server = std::make_unique<XvfbServer>(xvfb, screen);
    ASSERT_FALSE(server->display.empty()) << "Xvfb did not start";
    std::vector<std::string> argv = {KX_KESTRIX, "--game", g.game.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    program = kxtest::Spawn(argv, WindowEnv(server->display, g), g.root);
    XSetErrorHandler(IgnoreXError);
    d = XOpenDisplay(server->display.c_str());
    ASSERT_NE(d, nullptr);
  }
  std::unique_ptr<XvfbServer> server;
  pid_t program = -1;
  Display* d = nullptr;
#endif
  std::string xvfb;
  kxtest::GameFolder g{"xvfb_demo", false};
};

// The demo game in a window: what the window shows is the demo's title frame, the game's name in the box
// the builder drew (its yellow frame line, and points of the title picture), not a flat colour.
TEST_F(XvfbDemoTest, TheDemoWindowShowsItsTitleFrame) {
#ifdef KX_TEST_HAVE_X11
  Show("1024x768x24");
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::uint32_t> seen;
  std::size_t colours = 0;
  // The frame the window shows once the title has faded in.
  const bool shown = kxtest::WaitUntil([&] {
    const Window w = MappedWindow(d);
    if (!HasSize(d, w, 640, 480)) return false;
    XImage* image = XGetImage(d, w, 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (!image) return false;
    std::set<unsigned long> distinct;
    for (int y = 0; y < 480; y += 4)
      for (int x = 0; x < 640; x += 4) distinct.insert(XGetPixel(image, x, y) & 0xFFFFFF);
    colours = distinct.size();
    const bool all = ShowsTitle(image, 0, 0, 1, seen);
    XDestroyImage(image);
    return all && seen[0] == 0xFFD030u;
  });
  XCloseDisplay(d);
  EXPECT_EQ(kxtest::Wait(program), 0);
  EXPECT_TRUE(shown) << "last window read: " << colours << " colours; points " << std::hex << seen[0] << " " << seen[1]
                     << " " << seen[2];
  EXPECT_GE(colours, 4u);
  EXPECT_EQ(g.Read("Report_Game.txt").find("repaired"), std::string::npos);
#endif
}

// Full screen on a bare X server (no window manager to act on the full-screen request): the window
// covers the 1280x1024 display, and the title frame shows at twice its size, centred, with black bands
// above and below.
TEST_F(XvfbDemoTest, FullScreenCoversTheDisplayWithTheFrameAtAWholeScaleBetweenBlackBands) {
#ifdef KX_TEST_HAVE_X11
  g.Write("System.ini", "Direct3D=1\r\nWindowMode=0\r\nBpp=32\r\nVSync=1\r\nShowFps=0\r\nExit\r\n");
  Show("1280x1024x24");
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::uint32_t> seen;
  // What the display shows once the title has faded in: the picture's pixel (x, y) at (2x, 2y + 32).
  const bool shown = kxtest::WaitUntil([&] {
    if (!HasSize(d, MappedWindow(d), 1280, 1024)) return false;
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, 1280, 1024, AllPlanes, ZPixmap);
    if (!image) return false;
    bool all = ShowsTitle(image, 0, 32, 2, seen);
    for (int x = 0; x < 1280; x += 7)
      for (int y : {0, 31, 992, 1023}) all = all && (XGetPixel(image, x, y) & 0xFFFFFF) == 0;
    XDestroyImage(image);
    return all;
  });
  const bool covered = HasSize(d, MappedWindow(d), 1280, 1024);
  XCloseDisplay(d);
  EXPECT_EQ(kxtest::Wait(program), 0);
  EXPECT_TRUE(covered) << "the window does not cover the display";
  EXPECT_TRUE(shown) << "last points read: " << std::hex << seen[0] << " " << seen[1] << " " << seen[2] << " "
                     << seen[3];
#endif
}

#ifdef KX_TEST_HAVE_X11
std::string FindXdotool() { return kxtest::FindProgram("xdotool"); }

// A line of a frame trace: its frame, scene and state, and the player's x when it has one.
struct TRACETAIL {
  long frame = 0;
  int scene = -1, state = -1;
  double playerX = -1e9;
};

TRACETAIL ParseTraceLine(const std::string& line) {
  auto number = [&line](const std::string& key, std::size_t from = 0) -> std::optional<double> {
    const std::size_t at = line.find("\"" + key + "\":", from);
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
  };
  TRACETAIL t;
  t.frame = static_cast<long>(number("frame").value_or(0));
  t.scene = static_cast<int>(number("scene").value_or(-1));
  t.state = static_cast<int>(number("state").value_or(-1));
  if (const std::size_t player = line.find("\"kind\":\"player\""); player != std::string::npos)
    t.playerX = number("m_dX", player).value_or(-1e9);
  return t;
}

// The newest line of a frame trace.
TRACETAIL ReadTraceTail(const std::filesystem::path& trace) {
  const std::string all = kxtest::ReadFile(trace);
  const std::size_t end = all.rfind('\n');
  if (end == std::string::npos) return {};
  const std::size_t begin = all.rfind('\n', end - 1);
  return ParseTraceLine(
      all.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1)));
}

// The first frame of a trace in that scene and state, 0 when there is none.
long FirstFrameIn(const std::filesystem::path& trace, int scene, int state) {
  std::istringstream lines(kxtest::ReadFile(trace));
  for (std::string line; std::getline(lines, line);) {
    const TRACETAIL t = ParseTraceLine(line);
    if (t.scene == scene && t.state == state) return t.frame;
  }
  return 0;
}
#endif

// A scripted run in a window plays on while its window is hidden (taken off the screen, as a
// minimised one is): its frames come from its script, not from a user at the window. Its quit question
// is answered as without a window, so the run ends as the same run headless does, trace and all.
TEST_F(XvfbDemoTest, AScriptedRunPlaysOnWhileItsWindowIsHiddenAndEndsAsHeadless) {
#ifdef KX_TEST_HAVE_X11
  const std::string input = (g.root / "input.txt").string();
  std::ofstream(input) << kxtest::EscInTheMeadow();
  const auto headless = g.root / "headless.jsonl";
  const auto window = g.root / "window.jsonl";
  // The headless run on a copy of the folder: its saves must not meet the window's run.
  const auto copy = g.root / "headless";
  std::filesystem::copy(g.game, copy, std::filesystem::copy_options::recursive);
  ASSERT_EQ(kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--game", copy.string(), "--unpaced", "--input",
                                        input, "--frames", "400", "--trace", headless.string()},
                                       g.Env(), g.root)),
            0);
  Show("1024x768x24", {"--frames", "400", "--input", input, "--trace", window.string()});
  ASSERT_FALSE(HasFatalFailure());
  Window w = 0;
  ASSERT_TRUE(kxtest::WaitUntil([&] { return HasSize(d, w = MappedWindow(d), 640, 480); }));
  // Hidden on the title, before the meadow's question holds the stage.
  ASSERT_TRUE(kxtest::WaitUntil([&] { return ReadTraceTail(window).frame > 20; }));
  XUnmapWindow(d, w);
  XSync(d, False);
  const int code = kxtest::Wait(program);
  EXPECT_EQ(MappedWindow(d), 0u) << "the window came back";
  XCloseDisplay(d);
  EXPECT_EQ(code, 0) << "-1000: the hidden window's run stood still";
  const std::string lines = kxtest::ReadFile(window);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), kxtest::kEscInTheMeadowFrame);
  EXPECT_TRUE(lines == kxtest::ReadFile(headless)) << "the traces differ";
#endif
}

// The demo in a 2x window, played with the keyboard and the mouse through the X server as a user
// plays it (xdotool), from its title on.
class XvfbTitleTest : public XvfbDemoTest {
 protected:
#ifdef KX_TEST_HAVE_X11
  void SetUp() override {
    XvfbDemoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    xdotool = FindXdotool();
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed (scripts/setup-debian.sh installs it)";
    trace = g.root / "trace.jsonl";
    Show("1280x1024x24", {"--frames", "3000", "--trace", trace.string()});
    ASSERT_FALSE(HasFatalFailure());
    Window w = 0;
    ASSERT_TRUE(kxtest::WaitUntil([&] { return HasSize(d, w = MappedWindow(d), 1280, 960); }));
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &wx, &wy, &child);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return Tail().frame > 100; }));  // the title has faded in
  }
  void TearDown() override {
    if (d) XCloseDisplay(d);
    d = nullptr;
    // A test that stopped half-way leaves the program running: it goes with the test.
    if (program > 0) kxtest::Wait(program, std::chrono::seconds(0));
    program = -1;
  }
  void Xdo(std::vector<std::string> args) {
    args.insert(args.begin(), xdotool);
    EXPECT_EQ(kxtest::Wait(kxtest::Spawn(args, WindowEnv(server->display, g), g.root), std::chrono::seconds(10)), 0)
        << args[1];
  }
  void Tap(const std::string& key) { Xdo({"keydown", key, "sleep", "0.05", "keyup", key, "sleep", "0.05"}); }
  // Keys for the game, one at a time: each is let go and the game runs a few frames with it up before
  // the next comes, so that two presses never fall in one frame on a slow or busy machine.
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      Tap(key);
      EXPECT_TRUE(Frames(3)) << "the game stands still after " << key;
    }
  }
  TRACETAIL Tail() const { return ReadTraceTail(trace); }
  // The game runs n frames more.
  bool Frames(long n, std::chrono::milliseconds timeout = std::chrono::milliseconds(20000)) const {
    const long until = Tail().frame + n;
    return kxtest::WaitUntil([&] { return Tail().frame >= until; }, timeout);
  }
  // The game runs on: the trace grows.
  bool Running() const { return Frames(6, std::chrono::milliseconds(3000)); }
  // A dialog holds the game: the trace stands still for longer than a frame takes, even in a slow build.
  bool Held() const {
    return kxtest::WaitUntil(
        [&] {
          const long before = Tail().frame;
          std::this_thread::sleep_for(std::chrono::milliseconds(300) * kxtest::kSlowBuildFactor);
          return Tail().frame == before;
        },
        std::chrono::milliseconds(5000));
  }
  // Y answers the quit question Yes: the program ends.
  void QuitWithY() {
    Tap("Escape");
    EXPECT_TRUE(Held()) << "no quit question";
    Tap("y");
    EXPECT_EQ(kxtest::Wait(program, std::chrono::seconds(10)), 0);
    program = -1;
  }
  std::string xdotool;
  std::filesystem::path trace;
  int wx = 0, wy = 0;  // the window's place on the screen
#endif
};

// The demo's free play in that window: the title's FREE, the list of stages. A dialog holds the game
// still, so the trace stops while one is open.
class XvfbDialogTest : public XvfbTitleTest {
 protected:
#ifdef KX_TEST_HAVE_X11
  void SetUp() override {
    XvfbTitleTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Keys({"Down", "Down", "Down", "z"});
    ASSERT_TRUE(kxtest::WaitUntil([&] { return Tail().scene == SCENE_STAGELIST; }));
    ASSERT_TRUE(Frames(40));  // the list fades in
  }
#endif
};

// The keypad's arrows move the title's cursor as the arrow keys do while NumLock is off (as a new X
// server starts), and not while it is on: the keypad's 2 pressed three times with NumLock on, then
// three times with it off, leaves the cursor on FREE, the list of stages.
TEST_F(XvfbTitleTest, TheKeypadsArrowsMoveTheTitlesCursorWithoutNumLock) {
#ifdef KX_TEST_HAVE_X11
  // xdotool presses the key that gives KP_Down with NumLock off (its own KP_2 would toggle NumLock).
  Keys({"Num_Lock", "KP_Down", "KP_Down", "KP_Down", "Num_Lock", "KP_Down", "KP_Down", "KP_Down", "z"});
  ASSERT_TRUE(kxtest::WaitUntil([&] { return Tail().scene == SCENE_STAGELIST; })) << "at scene " << Tail().scene;
  QuitWithY();
#endif
}

// The keyboard layouts of users, each set while the program runs (as a desktop's switcher does; the
// keys are sent by the character they give, as a user's keyboard gives them): at the title the key
// printed Z decides and the key in the US Z's place does nothing; X comes back from the list of stages.
// Last, in a layout without Latin letters (Russian) the key in the US Y's place answers the quit
// question Yes, as the keys go by their place there.
TEST_F(XvfbTitleTest, TheKeyPrintedZDecidesInEveryLayout) {
#ifdef KX_TEST_HAVE_X11
  const std::string setxkbmap = kxtest::FindProgram("setxkbmap");
  if (setxkbmap.empty()) GTEST_SKIP() << "setxkbmap is not installed (scripts/setup-debian.sh installs it)";
  auto layout = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {setxkbmap, "-display", server->display});
    return kxtest::Wait(kxtest::Spawn(args, WindowEnv(server->display, g), g.root), std::chrono::seconds(10));
  };
  constexpr int kTitleMenu = 1, kListShown = 1;
  Keys({"Down", "Down", "Down"});  // FREE: the list of stages, which X leaves
  const struct {
    std::vector<std::string> layout;
    const char* keyAtUsZ;
  } cases[] = {{{"de"}, "y"}, {{"fr"}, "w"}, {{"us", "-variant", "dvorak"}, "semicolon"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout.back());
    ASSERT_EQ(layout(c.layout), 0);
    Keys({c.keyAtUsZ});
    EXPECT_EQ(Tail().scene, SCENE_TITLE);
    EXPECT_EQ(Tail().state, kTitleMenu) << "the key in the US Z's place decided";
    Keys({"z"});
    ASSERT_TRUE(kxtest::WaitUntil([&] { return Tail().scene == SCENE_STAGELIST && Tail().state == kListShown; }))
        << "Z did not decide: at scene " << Tail().scene << ", state " << Tail().state;
    if (&c == &cases[std::size(cases) - 1]) break;
    Keys({"x"});
    ASSERT_TRUE(kxtest::WaitUntil([&] { return Tail().scene == SCENE_TITLE && Tail().state == kTitleMenu; }))
        << "X did not go back: at scene " << Tail().scene;
  }
  ASSERT_EQ(layout({"ru"}), 0);
  Tap("Escape");
  EXPECT_TRUE(Held()) << "no quit question";
  Tap("Cyrillic_en");
  EXPECT_EQ(kxtest::Wait(program, std::chrono::seconds(10)), 0) << "the quit question did not take Yes";
  program = -1;
#endif
}

// The quit question over the stage list: Right moves to No and Enter answers it, a click on No where
// the 2x window shows it answers it, and Y answers Yes.
TEST_F(XvfbDialogTest, TheQuitQuestionTakesArrowsClicksAndItsLetters) {
#ifdef KX_TEST_HAVE_X11
  Tap("Escape");
  EXPECT_TRUE(Held()) << "no quit question";
  Xdo({"key", "--delay", "80", "Right", "Return"});
  EXPECT_TRUE(Running()) << "the game did not go on after No";

  Tap("Escape");
  EXPECT_TRUE(Held()) << "no quit question";
  {
    cTestWorld world;
    plat::FontFace* face = DialogFace();
    ASSERT_NE(face, nullptr);
    const kxtest::FRAMEPOINT no =
        kxtest::BoxButtonOnFrame(*face, "Would you like to quit?\n", "End confirmation", MB_YESNO, 1, IDNO);
    Xdo({"mousemove", std::to_string(wx + 2 * no.x), std::to_string(wy + 2 * no.y), "click", "1"});
  }
  EXPECT_TRUE(Running()) << "the click missed No";
  QuitWithY();
#endif
}

// In the list's first stage (the hero starts far from anyone): Right held into the quit question and
// let go in it stops the hero; F1 held until the replay dialog shows and let go in it opens one
// dialog only.
TEST_F(XvfbDialogTest, KeysLetGoInADialogAreUpAfterIt) {
#ifdef KX_TEST_HAVE_X11
  Tap("z");
  ASSERT_TRUE(kxtest::WaitUntil([&] { return Tail().scene == SCENE_PLAY && Tail().state == STAGESTATE_PLAY; }));
  Xdo({"keydown", "Right", "sleep", "0.3", "keydown", "Escape", "sleep", "0.05", "keyup", "Escape"});
  EXPECT_TRUE(Held()) << "no quit question";
  Xdo({"keyup", "Right", "sleep", "0.05", "key", "n"});
  EXPECT_TRUE(Running()) << "the game did not go on after N";
  // The walk ends at the end of its step (6 frames); from then on the hero stands.
  EXPECT_TRUE(Frames(12));
  const double x = Tail().playerX;
  EXPECT_TRUE(Frames(24));
  EXPECT_EQ(Tail().playerX, x) << "the hero walks on by himself";

  Xdo({"keydown", "F1"});
  EXPECT_TRUE(Held()) << "no replay dialog";
  Xdo({"keyup", "F1", "sleep", "0.05", "key", "--delay", "80", "Down", "Return"});
  EXPECT_TRUE(Running()) << "the replay dialog opened again";
  QuitWithY();
#endif
}

// F1 in a stage: the replay-save dialog puts the pointer at the middle of its top, frame point (320, 160),
// which the 2x window shows twice as far from its corner.
TEST_F(XvfbDialogTest, TheReplayDialogPutsThePointerWhereTheWindowShowsIt) {
#ifdef KX_TEST_HAVE_X11
  Tap("z");
  ASSERT_TRUE(kxtest::WaitUntil([&] { return Tail().scene == SCENE_PLAY && Tail().state == STAGESTATE_PLAY; }));
  Xdo({"mousemove", "5", "5"});
  Xdo({"keydown", "F1"});
  EXPECT_TRUE(Held()) << "no replay dialog";
  int x = 0, y = 0;
  const bool placed = kxtest::WaitUntil([&] {
    Window root = 0, child = 0;
    int wxp = 0, wyp = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wxp, &wyp, &mask);
    return x == wx + 640 && y == wy + 320;
  });
  EXPECT_TRUE(placed) << "pointer at " << x << ", " << y << "; window at " << wx << ", " << wy;
  Xdo({"keyup", "F1", "sleep", "0.05", "key", "--delay", "80", "Down", "Return"});
  EXPECT_TRUE(Running()) << "the replay dialog did not close";
  QuitWithY();
#endif
}

// A gamepad plugged in before the start (the probe's virtual one) works from the first frames, as the
// keyboard does: its first button, held from frame 101 on, decides at the title in that frame.
TEST_F(XvfbDemoTest, AGamepadPresentAtTheStartDecidesAtTheTitleInTheFirstFrameItIsHeld) {
#ifdef KX_TEST_HAVE_X11
  server = std::make_unique<XvfbServer>(xvfb, "1024x768x24");
  ASSERT_FALSE(server->display.empty()) << "Xvfb did not start";
  const auto trace = g.root / "trace.jsonl";
  program = kxtest::Spawn({KX_SHELL_PROBE, "--pad-press", "100", "--", "--game", g.game.string(), "--unpaced",
                           "--frames", "130", "--trace", trace.string()},
                          WindowEnv(server->display, g), g.root);
  XSetErrorHandler(IgnoreXError);
  d = XOpenDisplay(server->display.c_str());
  ASSERT_NE(d, nullptr);
  // SDL reads a gamepad only while a window of the program has the keyboard.
  Window w = 0;
  ASSERT_TRUE(kxtest::WaitUntil([&] { return HasSize(d, w = MappedWindow(d), 640, 480); }));
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  EXPECT_EQ(kxtest::Wait(program), 0);
  XCloseDisplay(d);
  d = nullptr;
  constexpr int kTitleNewGame = 2;  // the title's state once a new game is decided
  EXPECT_EQ(FirstFrameIn(trace, SCENE_TITLE, kTitleNewGame), 101) << "the last frame: " << ReadTraceTail(trace).frame;
#endif
}

// A second start of the demo (its System.ini asks for English) while one runs: the restart question
// comes in a window of its own before the settings are read, and its buttons are already English.
TEST_F(XvfbDemoTest, TheRestartQuestionHasEnglishButtonsWhenSystemIniAsksForEnglish) {
#ifdef KX_TEST_HAVE_X11
  ASSERT_NE(g.Read("System.ini").find("English=1\r\n"), std::string::npos);
  const pid_t first = kxtest::Spawn({KX_KESTRIX, "--headless", "--game", g.game.string()}, g.Env(), g.root);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return g.Read("Report_Game.txt").find("App : ver") != std::string::npos; }));
  Show("1024x768x24", {"--frames", "30"});
  ASSERT_FALSE(HasFatalFailure());
  // The question as the toolkit draws it with English buttons, and with Japanese ones.
  cTestWorld world;
  plat::FontFace* face = DialogFace();
  ASSERT_NE(face, nullptr);
  auto drawn = [face](int english) {
    cMessageBoxDialog box(
        "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?"_sjis,
        "二重起動"_sjis, MB_YESNO, english, [face](std::string_view s) { return TextWidth(*face, s); });
    box.Open();
    cDialogView view(*face);
    int w = 0, h = 0;
    view.WindowSize(box, w, h);
    plat::Canvas canvas(w, h);
    view.Draw(canvas, box, 0, 0);
    return canvas;
  };
  const plat::Canvas english = drawn(1), japanese = drawn(0);
  auto shows = [&](const plat::Canvas& want) {
    const Window w = MappedWindow(d);
    if (!HasSize(d, w, want.Width(), want.Height())) return false;
    XImage* image = XGetImage(d, w, 0, 0, want.Width(), want.Height(), AllPlanes, ZPixmap);
    if (!image) return false;
    bool same = true;
    for (int y = 0; y < want.Height() && same; ++y)
      for (int x = 0; x < want.Width() && same; ++x)
        same = (XGetPixel(image, x, y) & 0xFFFFFF) ==
               (want.Pixels()[static_cast<std::size_t>(y * want.Width() + x)] & 0xFFFFFF);
    XDestroyImage(image);
    return same;
  };
  bool shownEnglish = false, shownJapanese = false;
  kxtest::WaitUntil([&] { return (shownEnglish = shows(english)) || (shownJapanese = shows(japanese)); });
  XCloseDisplay(d);
  d = nullptr;
  kill(program, SIGTERM);
  kxtest::Wait(program);
  kill(first, SIGTERM);
  kxtest::Wait(first);
  EXPECT_TRUE(shownEnglish) << (shownJapanese ? "the buttons are Japanese" : "no restart question seen");
#endif
}

// A player runs in a window; a copy of the program in a folder of its own (a second build, an installed
// program beside a built one) starts on another game and asks the restart question, which the user
// answers Yes with the keyboard: the first player ends as the restart asked, whatever program file it
// runs from, and the second runs holding the per-user lock.
TEST(XvfbSmokeTest, TheRestartQuestionEndsAPlayerStartedFromAnotherProgramFile) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup-debian.sh installs it)";
#ifndef KX_TEST_HAVE_X11
  GTEST_SKIP() << "built without Xlib";
#else
  const std::string xdotool = FindXdotool();
  if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed (scripts/setup-debian.sh installs it)";
  kxtest::GameFolder first("xvfb_restart_first"), second("xvfb_restart_second");
  const XvfbServer server(xvfb);
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  // One user: both share the first folder's runtime folder, where the lock lies.
  const auto env = WindowEnv(server.display, first);
  const pid_t running = kxtest::Spawn({KX_KESTRIX, "--game", first.game.string()}, env, first.root);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::LockHolder(first) == running; }));
  const auto copy = second.root / "elsewhere" / "kestrix";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(KX_KESTRIX, copy);
  const pid_t restarted = kxtest::Spawn({copy.string(), "--game", second.game.string()}, env, second.root);
  XSetErrorHandler(IgnoreXError);
  Display* d = XOpenDisplay(server.display.c_str());
  ASSERT_NE(d, nullptr);
  // The question, in a window of its own titled 二重起動.
  Window question = 0;
  const bool asked = kxtest::WaitUntil([&] {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count && !question; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
          WindowName(d, children[i]) == "\xE4\xBA\x8C\xE9\x87\x8D\xE8\xB5\xB7\xE5\x8B\x95")
        question = children[i];
    }
    if (children) XFree(children);
    return question != 0;
  });
  if (asked) {
    const std::vector<std::string> yes = {xdotool, "windowfocus", "--sync", std::to_string(question), "key", "y"};
    EXPECT_EQ(kxtest::Wait(kxtest::Spawn(yes, env, first.root), std::chrono::seconds(10)), 0);
  }
  XCloseDisplay(d);
  EXPECT_TRUE(asked) << "no restart question seen";
  EXPECT_EQ(kxtest::Wait(running, std::chrono::seconds(asked ? 20 : 0)), 0) << "the first player did not end";
  EXPECT_TRUE(kxtest::WaitUntil([&] { return kxtest::LockHolder(first) == restarted; }));
  EXPECT_EQ(waitpid(restarted, nullptr, WNOHANG), 0) << "the second player did not run on";
  kill(restarted, SIGTERM);
  EXPECT_EQ(kxtest::Wait(restarted), 128 + SIGTERM);
#endif
}

// The display rules see the desktop the window is on: on a 16-bit desktop a window takes 16 bits when
// System.ini leaves the depth to the desktop, and 32 bits in a window are refused with the box that
// asks to match the two.
TEST(XvfbSmokeTest, AWindowTakesTheDesktopsDepth) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup-debian.sh installs it)";
  kxtest::GameFolder g("xvfb_depth");
  const XvfbServer server(xvfb, "1024x768x16");
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
  const auto boxes = g.root / "boxes.txt";
  auto run = [&](const char* bpp) {
    g.Write("System.ini",
            std::string("Direct3D=1\r\nWindowMode=1\r\nBpp=") + bpp + "\r\nVSync=1\r\nShowFps=0\r\nExit\r\n");
    std::filesystem::remove(boxes);
    return kxtest::Wait(
        kxtest::Spawn({KX_SHELL_PROBE, "--boxes", boxes.string(), "--", "--game", g.game.string(), "--frames", "10"},
                      WindowEnv(server.display, g), g.root));
  };
  EXPECT_EQ(run("0"), 0);
  EXPECT_NE(g.Read("Report_Game.txt").find("\r\nBpp : 16\r\n"), std::string::npos) << g.Read("Report_Game.txt");
  EXPECT_NE(run("32"), 0);
  // 画面モードが不正です！
  EXPECT_NE(kxtest::ReadFile(boxes).find("\x89\xE6\x96\xCA\x83\x82\x81[\x83h\x82\xAA\x95s\x90\xB3"), std::string::npos)
      << kxtest::ReadFile(boxes);
}

#ifdef KX_TEST_HAVE_XFIXES
// The pixels of the pointer the server shows that are not wholly transparent (SDL hides the pointer
// with a blank one); -1 when the server does not say.
int VisiblePointerPixels(Display* d) {
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (!image) return -1;
  int visible = 0;
  for (int i = 0; i < image->width * image->height; ++i) visible += (image->pixels[i] >> 24 & 0xFF) != 0;
  XFree(image);
  return visible;
}
#endif

// The pointer the server shows over the demo, read with XFixes, played with the probe's route into
// the first stage, where F1 opens the replay-save dialog on the program's own dialogs. Its Enter saves
// into a replay folder that is a file: a box says the save failed. In full screen the pointer is
// hidden, shows while the dialog and then the box are open and hides again once the box is closed;
// in a window it shows throughout. Skipped without Xvfb, xdotool or XFixes.
class XvfbPointerTest : public XvfbDemoTest {
 protected:
  void Run(const char* systemIni, bool fullScreen) {
#if defined(KX_TEST_HAVE_X11) && defined(KX_TEST_HAVE_XFIXES)
    const std::string xdotool = FindXdotool();
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed (scripts/setup-debian.sh installs it)";
    g.Write("System.ini", systemIni);
    std::filesystem::remove_all(g.game / "user_data" / "rpl4");
    g.Write("user_data/rpl4", "not a folder");
    const auto route = g.root / "route.txt", marks = g.root / "marks.txt", err = g.root / "stderr.txt";
    // Paced: the title and the way into the stage leave the test seconds to look before F1.
    std::ofstream(route) << kxtest::ToTheMeadowsPlay() << "60* 0 0\n3* 0 0 F1\n100000* 0 0\n";
    const XvfbServer server(xvfb, "800x600x24");
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    const auto env = WindowEnv(server.display, g);
    const pid_t probe = kxtest::Spawn({KX_SHELL_PROBE, "--route", route.string(), "--window-dialogs", marks.string(),
                                       "--", "--game", g.game.string()},
                                      env, g.root, err);
    XSetErrorHandler(IgnoreXError);
    Display* dpy = XOpenDisplay(server.display.c_str());
    ASSERT_NE(dpy, nullptr);
    int events = 0, errors = 0;
    ASSERT_TRUE(XFixesQueryExtension(dpy, &events, &errors)) << "the server has no XFixes";
    Window w = 0;
    const bool mapped = kxtest::WaitUntil(
        [&] { return HasSize(dpy, w = MappedWindow(dpy), fullScreen ? 800 : 640, fullScreen ? 600 : 480); });
    ASSERT_TRUE(mapped);
    XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XSync(dpy, False);
    auto xdo = [&](std::vector<std::string> args) {
      args.insert(args.begin(), xdotool);
      EXPECT_EQ(kxtest::Wait(kxtest::Spawn(args, env, g.root), std::chrono::seconds(10)), 0) << args[1];
    };
    // The user moves the pointer over the game.
    xdo({"mousemove", "400", "300", "mousemove", "420", "310"});
    int pixels = -2;
    const int hiddenOrShown = fullScreen ? 0 : 1;
    auto seen = [&](int shown) {
      return kxtest::WaitUntil([&] {
        pixels = VisiblePointerPixels(dpy);
        return shown ? pixels > 0 : pixels == 0;
      });
    };
    const bool before = seen(hiddenOrShown) && kxtest::ReadFile(marks).empty();
    EXPECT_TRUE(before) << "over the game: " << pixels
                        << " pixels of the pointer visible; dialogs opened: " << kxtest::ReadFile(marks);
    const bool opened =
        kxtest::WaitUntil([&] { return kxtest::ReadFile(marks) == "dialog\n"; }, std::chrono::seconds(60));
    EXPECT_TRUE(opened) << "no replay dialog: " << kxtest::ReadFile(marks);
    if (opened) {
      EXPECT_TRUE(seen(1)) << "with the dialog open: no pointer";
      xdo({"key", "Return"});
      const bool boxed =
          kxtest::WaitUntil([&] { return kxtest::ReadFile(marks) == "dialog\nbox\n"; }, std::chrono::seconds(10));
      EXPECT_TRUE(boxed) << "no box after the failed save: " << kxtest::ReadFile(marks);
      EXPECT_TRUE(seen(1)) << "with the box open: no pointer";
      xdo({"key", "Return"});
      EXPECT_TRUE(seen(hiddenOrShown)) << "after the box: " << pixels << " pixels of the pointer visible";
    }
    XCloseDisplay(dpy);
    kill(probe, SIGTERM);
    EXPECT_EQ(kxtest::Wait(probe), 128 + SIGTERM);
    const std::string stderrText = kxtest::ReadFile(err);
    EXPECT_EQ(kxtest::SanitizerReportIn(stderrText), "") << stderrText;
#else
    (void)systemIni;
    (void)fullScreen;
    GTEST_SKIP() << "built without Xlib or XFixes";
#endif
  }
};

TEST_F(XvfbPointerTest, FullScreenDirect3DHidesThePointerButOverADialogOrBox) {
  Run("Direct3D=1\r\nWindowMode=0\r\nBpp=32\r\nVSync=1\r\nShowFps=0\r\nExit\r\n", true);
}

// The sanitizer run leaves this back end to the device's own test.
TEST_F(XvfbPointerTest, FullScreenDirectDrawHidesThePointerButOverADialogOrBox) {
  if (DamageSample::Sampled()) GTEST_SKIP() << "sampled: the Direct3D-style full screen stands for both back ends";
  Run("Direct3D=0\r\nWindowMode=0\r\nBpp=32\r\nVSync=1\r\nShowFps=0\r\nExit\r\n", true);
}

TEST_F(XvfbPointerTest, AWindowKeepsThePointer) {
  Run("Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nVSync=1\r\nShowFps=0\r\nExit\r\n", false);
}

}  // namespace
