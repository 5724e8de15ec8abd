// The program under a window manager (openbox on Xvfb), which frames its window with a title bar and
// borders and sends it close requests as its close box and Alt+F4 do: the window comes back where its
// frame was, start after start, and a close request while a modal dialog is open does nothing, the
// dialog going on with what the user types. And its dialogs with a manager and without one, used with
// the keyboard and the mouse through the server as a user does (xdotool): a drag on a dialog's caption
// moves its window, or the dialog within the game's window; Alt+Space (the system menu's key, which
// these dialogs do not have) and Alt+Return press no button; Escape never reaches the box the file
// chooser opens. Skipped when Xvfb, openbox or xdotool is not installed (scripts/setup-debian.sh
// installs them).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "open_routes.h"
#include "process_util.h"
#include "records/option_data.h"
// Last: with Xlib, whose macros (None, Bool, Status) would rename words of the headers above.
#include "xvfb_util.h"

namespace {
namespace window_manager_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;

// An X server with a window manager on it (unless a test asks for none), the demo game, and the
// display open to the test; skipped without the programs or Xlib.
class XvfbWindowManagerTest : public ::testing::Test {
 protected:
  // Whether the server has a window manager (openbox).
  virtual bool WithManager() const { return true; }
  void SetUp() override {
    const std::string xvfb = kxtest::FindProgram("Xvfb"), openbox = kxtest::FindProgram("openbox");
    xdotool = kxtest::FindProgram("xdotool");
    if (xvfb.empty() || openbox.empty() || xdotool.empty())
      GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed (scripts/setup-debian.sh installs them)";
#ifndef KX_TEST_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    server = std::make_unique<kxtest::XvfbServer>(xvfb);
    ASSERT_FALSE(server->display.empty()) << "Xvfb did not start";
    if (WithManager()) {
      wm = std::make_unique<kxtest::WindowManager>(openbox, server->display);
      ASSERT_TRUE(wm->running) << "openbox did not start";
    }
    XSetErrorHandler(kxtest::IgnoreXError);
    d = XOpenDisplay(server->display.c_str());
    ASSERT_NE(d, nullptr);
#endif
  }
  void TearDown() override {
#ifdef KX_TEST_HAVE_X11
    if (d) XCloseDisplay(d);
#endif
  }
  std::map<std::string, std::string> Env() const { return kxtest::WindowEnv(server->display, g); }
  // One run of xdotool with the given commands (its "type" takes every word after it as text).
  void Xdo(std::vector<std::string> args) {
    args.insert(args.begin(), xdotool);
    EXPECT_EQ(kxtest::Wait(kxtest::Spawn(args, Env(), g.root), std::chrono::seconds(30)), 0) << args[1];
  }
  // Alt+Space and Alt+Return, each a press as a user makes it.
  void AltSpaceAndAltReturn() { Xdo({"key", "--delay", "80", "alt+space", "alt+Return"}); }

  GameFolder g{"window_manager", false};
  std::unique_ptr<kxtest::XvfbServer> server;
  std::unique_ptr<kxtest::WindowManager> wm;
  kxtest::OwnedProgram program;
  std::string xdotool;
#ifdef KX_TEST_HAVE_X11
  // The program's window once the window manager has framed and shown it, 0 when it never was.
  // The program's window that the manager has framed, other than `other` (a box still going away);
  // 0 when none comes.
  Window Framed(Window other = 0) {
    Window client = 0;
    const bool framed = kxtest::WaitUntil([&] {
      client = kxtest::ClientWindowOf(d, program);
      return client && client != other && kxtest::FrameOf(d, client) != client &&
             !kxtest::CardinalProperty(d, client, "_NET_FRAME_EXTENTS").empty();
    });
    return framed ? client : 0;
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
    EXPECT_EQ(program.Ended(), 0);
    const std::string after = g.Read("user_data/Window.dat");
    EXPECT_TRUE(std::vector<std::uint8_t>(after.begin(), after.end()) == file) << "Window.dat changed";
  }
#endif
}

// The two boxes that come before the main window, each in a window of its own.
enum class OWNWINDOW { StartupDialog, RestartQuestion };

struct OWNWINDOWCASE {
  const char* name;
  OWNWINDOW what;
  bool manager;  // under openbox; else on the bare server, where Alt+Space reaches the box
};

void PrintTo(const OWNWINDOWCASE& c, std::ostream* os) { *os << c.name; }

class XvfbOwnWindowTest : public XvfbWindowManagerTest, public ::testing::WithParamInterface<OWNWINDOWCASE> {
 protected:
  bool WithManager() const override { return GetParam().manager; }
  void TearDown() override {
    if (first > 0) {
      kill(first, SIGTERM);
      kxtest::Wait(first);
    }
    XvfbWindowManagerTest::TearDown();
  }
  pid_t first = -1;  // the player already running, for the restart question
};

// The start-up dialog (System.ini asks for the drawing mode) and the restart question (a second start
// while a player runs) show with the one caption the program draws: a manager adds no title bar,
// border or close box of its own, and offers neither to close the box nor to minimise it (openbox,
// which keeps both whatever the Motif hints say, gets a splash kept above, and gives it no keyboard:
// the box takes it when it comes, and again when the user comes back to it from another window). A
// drag on that caption moves the window (through the manager's own move, or by itself on the bare
// server), and the box answers its keys afterwards. Alt+Space and Alt+Return press nothing first: not
// the start-up dialog's focused Start (which would write Boot.dat), not the restart question's default
// Yes (which would end the running player); a manager takes Alt+Space for its window menu, which such
// a box does not get.
TEST_P(XvfbOwnWindowTest, TheBoxHasOneCaptionADragMovesItAndItAnswersItsKeys) {
#ifdef KX_TEST_HAVE_X11
  const OWNWINDOWCASE& c = GetParam();
  if (c.what == OWNWINDOW::StartupDialog) {
    std::string ini = g.Read("System.ini");
    ASSERT_NE(ini.find("Direct3D=1"), std::string::npos) << ini;
    g.Write("System.ini", ini.replace(ini.find("Direct3D=1"), 10, "Direct3D=2"));
  } else {
    first = kxtest::Spawn({KX_KESTRIX, "--headless", "--game", g.game.string()}, g.Env(), g.root);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return g.Read("Report_Game.txt").find("App : ver") != std::string::npos; }));
  }
  program = kxtest::Spawn({KX_KESTRIX, "--game", g.game.string()}, Env(), g.root);
  // The box's window: the one the manager manages, or the one mapped on the bare server. Under openbox
  // the box first comes as any window and then again as a splash, in a frame made afresh: the first
  // frame is gone by then, so the box is read once it has come as a splash.
  Window client = 0;
  std::vector<unsigned long> extents;
  XWindowAttributes frame{};
  const Atom splash = XInternAtom(d, "_NET_WM_WINDOW_TYPE_SPLASH", False);
  ASSERT_TRUE(kxtest::WaitUntil([&] {
    client = c.manager ? kxtest::ClientWindowOf(d, program) : kxtest::MappedWindow(d);
    if (!client) return false;
    if (!c.manager) return true;
    extents = kxtest::CardinalProperty(d, client, "_NET_FRAME_EXTENTS");
    return !extents.empty() &&
           kxtest::CardinalProperty(d, client, "_NET_WM_WINDOW_TYPE", XA_ATOM) == std::vector<unsigned long>{splash} &&
           XGetWindowAttributes(d, kxtest::FrameOf(d, client), &frame);
  })) << "no box's window";
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(d, client, &a));
  EXPECT_FALSE(a.width == 640 && a.height == 480) << "the main window came first";
  if (c.manager) {
    EXPECT_EQ(extents, std::vector<unsigned long>(4, 0)) << "the window manager framed the box";
    EXPECT_EQ(std::make_pair(frame.width, frame.height), std::make_pair(a.width, a.height));
  }

  // Once the box has drawn its caption (and the start-up dialog has put the pointer on its Start
  // button, as it does when it first shows), a drag from a point of the caption, in steps as a hand
  // moves.
  auto pointerInside = [&] {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = -1, y = -1;
    unsigned mask = 0;
    XQueryPointer(d, client, &root, &child, &rootX, &rootY, &x, &y, &mask);
    return x >= 0 && y >= 0 && x < a.width && y < a.height;
  };
  // A point of the caption right of its text, left of any close box.
  const int px = a.width - 40, py = 12;
  ASSERT_TRUE(kxtest::WaitUntil([&] {
    XImage* image = XGetImage(d, client, px, py, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const bool caption = (XGetPixel(image, 0, 0) & 0xFFFFFF) == kxtest::kCaptionColour;
    XDestroyImage(image);
    return caption && (c.what != OWNWINDOW::StartupDialog || pointerInside());
  })) << "the box never showed its caption";
  // Every manager is asked to offer moving only (the Motif hints); the manager says what it offers.
  const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  EXPECT_EQ(kxtest::CardinalProperty(d, client, "_MOTIF_WM_HINTS", motif), (std::vector<unsigned long>{3, 4, 0, 0, 0}));
  auto focused = [&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return focus == client;
  };
  if (c.manager) {
    const std::vector<unsigned long> allowed = kxtest::CardinalProperty(d, client, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM);
    EXPECT_FALSE(allowed.empty()) << "the manager says nothing of what it offers";
    for (const char* action : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE"})
      EXPECT_EQ(std::count(allowed.begin(), allowed.end(), XInternAtom(d, action, False)), 0) << action;
    // Kept above the other windows: a box in no task list could else be lost behind one.
    EXPECT_EQ(kxtest::CardinalProperty(d, client, "_NET_WM_STATE", XA_ATOM),
              std::vector<unsigned long>{XInternAtom(d, "_NET_WM_STATE_ABOVE", False)});
    // The box took the keyboard; the user then goes to another window (here: none), and the press that
    // starts the drag gives it back.
    EXPECT_TRUE(kxtest::WaitUntil(focused)) << "the box did not take the keyboard";
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    // A minimise request (a manager that honoured it would hide the box, which then maps itself again)
    // leaves the box to be dragged and to answer its keys.
    XIconifyWindow(d, client, DefaultScreen(d));
    XSync(d, False);
  }

  const auto [x0, y0] = kxtest::ScreenPosition(d, client);
  EXPECT_TRUE(kxtest::Drag(xdotool, Env(), g.root, x0 + px, y0 + py, 100, 60));
  EXPECT_TRUE(kxtest::WaitUntil([&] { return kxtest::ScreenPosition(d, client) == std::make_pair(x0 + 100, y0 + 60); }))
      << "the window stayed at " << x0 << ", " << y0 << "; it is at " << kxtest::ScreenPosition(d, client).first << ", "
      << kxtest::ScreenPosition(d, client).second;

  // The keyboard with the box (on the bare server the test gives it), then its keys.
  if (c.manager) {
    EXPECT_TRUE(kxtest::WaitUntil(focused)) << "the box did not take the keyboard back";
  } else {
    XSetInputFocus(d, client, RevertToParent, CurrentTime);
    XSync(d, False);
  }
  AltSpaceAndAltReturn();
  if (c.what == OWNWINDOW::StartupDialog && c.manager) {
    // Start: the game's window comes, framed by the manager as any main window.
    // (The box's own window, framed with no border, may outlive the answer for a moment.)
    Xdo({"key", "Return"});
    const Window main = Framed(client);
    ASSERT_NE(main, 0u) << "no main window after Start";
    kxtest::RequestClose(d, main);
    EXPECT_EQ(program.Ended(), 0);
  } else if (c.what == OWNWINDOW::StartupDialog) {
    // Cancel: the start ends with nothing written.
    Xdo({"key", "--delay", "80", "Tab", "Return"});
    program.Ended();
    EXPECT_FALSE(g.Exists("user_data/Boot.dat")) << "Start was pressed";
  } else {
    // No: this start ends, and the first player runs on.
    Xdo({"key", "n"});
    program.Ended();
    siginfo_t ended{};
    EXPECT_EQ(waitid(P_PID, static_cast<id_t>(first), &ended, WEXITED | WNOHANG | WNOWAIT), 0);
    EXPECT_EQ(ended.si_pid, 0) << "the first player ended";
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(WindowManager, XvfbOwnWindowTest,
                         ::testing::Values(OWNWINDOWCASE{"StartupDialog", OWNWINDOW::StartupDialog, true},
                                           OWNWINDOWCASE{"RestartQuestion", OWNWINDOW::RestartQuestion, true},
                                           OWNWINDOWCASE{"BareStartupDialog", OWNWINDOW::StartupDialog, false},
                                           OWNWINDOWCASE{"BareRestartQuestion", OWNWINDOW::RestartQuestion, false}),
                         [](const ::testing::TestParamInfo<OWNWINDOWCASE>& info) {
                           return std::string(info.param.name);
                         });

// What is open when the window manager's close request comes, and what the user does then.
enum class DIALOG { OptionsNameEntry, RankingNameEntry, ReplaySave, ReplaySaveChooser, QuitQuestion };

struct CLOSECASE {
  const char* name;
  DIALOG what;
  std::string route;  // the probe's route: the dialog is open at its line OPEN, the rest runs after it
  const char* marks;  // what --window-dialogs lists once the dialog is open
  bool chooser;       // the game saves replays through the file chooser
  // What the user does after the close request: xdotool's commands, one run each (its "type" takes
  // every word after it as text).
  std::vector<std::vector<std::string>> user;
  const char* kept;  // what the game keeps of it
  bool sampled;      // run in the sanitizer run too
};

// xdotool's commands that type text and press Enter.
std::vector<std::vector<std::string>> TypeAndEnter(const std::string& text) {
  return {{"type", "--delay", "80", text}, {"key", "Return"}};
}

std::vector<CLOSECASE> CloseCases() {
  using kxtest::kRouteToTheMeadow;
  using kxtest::RouteDown;
  // The options' sixth row; after OK, down to BACK, which writes the options on the way to the title.
  const std::string options = kxtest::RouteTitleItem(5) + "@ 7 1\n" + RouteDown(5, 2) + "0 1\nOPEN\n" +
                              RouteDown(4, 2) + "0 1\n@ 0 *\nclose\n";
  // F3 at the meadow's results: the name the ranking is registered under.
  const std::string ranking = kxtest::RouteToTheResults() + "0 0 F3\nOPEN\n30* 0 0\nclose\n";
  // F1 in the meadow's play.
  const std::string replay = kRouteToTheMeadow + "10* 0 0\n3* 0 0 F1\nOPEN\n10* 0 0\nclose\n";
  // Esc in the meadow's play.
  const std::string quit = kRouteToTheMeadow + "10* 0 0\n0 0 ESC\nOPEN\n10* 0 0\nclose\n";
  // The chooser's proposed name cleared, another typed.
  std::vector<std::vector<std::string>> otherName = TypeAndEnter("mine");
  otherName.insert(otherName.begin(), std::vector<std::string>{"key", "--repeat", "80", "--delay", "10", "BackSpace"});
  return {
      {"OptionsNameEntry", DIALOG::OptionsNameEntry, options, "dialog\n", false, TypeAndEnter("kx"), "kx", true},
      {"RankingNameEntry", DIALOG::RankingNameEntry, ranking, "dialog\n", false, TypeAndEnter("qzj"), "qzj", false},
      // Enter takes the focused choice, "not cleared".
      {"ReplaySaveDialog", DIALOG::ReplaySave, replay, "dialog\n", false, {{"key", "Return"}}, "", false},
      {"ReplaySaveChooser", DIALOG::ReplaySaveChooser, replay, "dialog\nfile\n", true, otherName, "mine.rpl4_996",
       true},
      // No: the game goes on.
      {"QuitQuestion", DIALOG::QuitQuestion, quit, "box\n", false, {{"key", "n"}}, "", false},
  };
}

void PrintTo(const CLOSECASE& c, std::ostream* os) { *os << c.name; }

// The replays the folder holds.
std::vector<std::string> Replays(const GameFolder& g) {
  std::vector<std::string> names;
  if (fs::exists(g.game / "user_data/rpl4"))
    for (const fs::directory_entry& e : fs::directory_iterator(g.game / "user_data/rpl4"))
      names.push_back(e.path().filename().string());
  return names;
}

class XvfbCloseRequestTest : public XvfbWindowManagerTest, public ::testing::WithParamInterface<CLOSECASE> {
 protected:
  void SetUp() override {
    if (DamageSample::Sampled() && !GetParam().sampled) GTEST_SKIP() << "not in the sanitizer run's sample";
    XvfbWindowManagerTest::SetUp();
  }
};

// The window manager's close request (its close box, Alt+F4) while a dialog is open over the game:
// the dialog stays open and the game held, the program runs on, and what the user then types and
// confirms is what the game keeps; the request is not answered later either (no quit question after
// the dialog). The sanitizer run takes two of the cases: an edit, and the file chooser.
TEST_P(XvfbCloseRequestTest, TheDialogStaysAndKeepsWhatTheUserTypes) {
#ifdef KX_TEST_HAVE_X11
  const CLOSECASE& c = GetParam();
  if (c.chooser) kxtest::UseTheFileChooser(g);
  ASSERT_FALSE(HasFatalFailure());
  const fs::path route = g.root / "route.txt", marks = g.root / "marks.txt", trace = g.root / "trace.jsonl",
                 err = g.root / "stderr.txt";
  std::string text = c.route;
  text.erase(text.find("OPEN\n"), 5);
  std::ofstream(route) << text;
  program = kxtest::Spawn({KX_SHELL_PROBE, "--route", route.string(), "--window-dialogs", marks.string(), "--",
                           "--unpaced", "--game", g.game.string(), "--trace", trace.string()},
                          Env(), g.root, err);
  const Window client = Framed();
  ASSERT_NE(client, 0u) << "no framed window";
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::ReadFile(marks) == c.marks; }, std::chrono::seconds(60)))
      << "the dialog never opened: " << kxtest::ReadFile(marks) << kxtest::ReadFile(err);
  kxtest::RequestClose(d, client);
  // Time for the request to reach the program; then the game still stands still behind the dialog.
  auto frames = [&] {
    const std::string lines = kxtest::ReadFile(trace);
    return std::count(lines.begin(), lines.end(), '\n');
  };
  const auto before = frames();
  std::this_thread::sleep_for(std::chrono::milliseconds(600) * kxtest::kSlowBuildFactor);
  siginfo_t ended{};
  EXPECT_EQ(waitid(P_PID, static_cast<id_t>(program), &ended, WEXITED | WNOHANG | WNOWAIT), 0);
  EXPECT_EQ(ended.si_pid, 0) << "the program ended";
  EXPECT_EQ(frames(), before) << "the dialog closed: the game went on";
  XSetInputFocus(d, client, RevertToParent, CurrentTime);
  XSync(d, False);
  for (const std::vector<std::string>& step : c.user) Xdo(step);
  EXPECT_EQ(program.Ended(), 0) << kxtest::ReadFile(err);
  EXPECT_EQ(kxtest::ReadFile(marks), c.marks) << "something opened after the dialog";
  switch (c.what) {
    case DIALOG::OptionsNameEntry: {
      cTestWorld world;
      cOptionData option;
      ASSERT_EQ(option.LoadFromHostFile((g.game / "user_data/Option.dat").string()), 1);
      EXPECT_EQ(option.m_strRankingName, c.kept);
      break;
    }
    case DIALOG::RankingNameEntry:
      EXPECT_NE(g.Read("user_data/story/Stage1.rkg").find(c.kept), std::string::npos) << "not registered as " << c.kept;
      break;
    case DIALOG::ReplaySave: {
      const std::vector<std::string> replays = Replays(g);
      ASSERT_EQ(replays.size(), 1u) << "no replay saved";
      EXPECT_EQ(replays[0].find("_CLEAR_"), std::string::npos) << replays[0];
      break;
    }
    case DIALOG::ReplaySaveChooser: EXPECT_EQ(Replays(g), std::vector<std::string>{c.kept}); break;
    case DIALOG::QuitQuestion: break;  // the route ran to its end after No
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(WindowManager, XvfbCloseRequestTest, ::testing::ValuesIn(CloseCases()),
                         [](const ::testing::TestParamInfo<CLOSECASE>& info) { return std::string(info.param.name); });

// The probe's run in a window on the bare server with the program's own dialogs over it, driven by a
// route whose dialog opens where it says OPEN (the probe lists it in marks.txt) and which closes the
// run at its end: a run that ended before (a box answered Yes to quit) makes the probe fail.
class XvfbBareGameTest : public XvfbWindowManagerTest {
 protected:
  bool WithManager() const override { return false; }
#ifdef KX_TEST_HAVE_X11
  // The game's window once the dialog is open and shown, with the keyboard given to it (no manager
  // gives it); 0 when it never opened.
  Window OpenOverTheGame(const std::string& route, const std::string& opened) {
    std::string text = route;
    text.replace(text.find("OPEN\n"), 5, "10* 0 0\nclose\n");
    std::ofstream(g.root / "route.txt") << text;
    program = kxtest::Spawn({KX_SHELL_PROBE, "--route", (g.root / "route.txt").string(), "--window-dialogs",
                             marks.string(), "--", "--unpaced", "--game", g.game.string()},
                            Env(), g.root, err);
    Window w = 0;
    if (!kxtest::WaitUntil([&] { return kxtest::ReadFile(marks) == opened; }, std::chrono::seconds(60)) ||
        !kxtest::WaitUntil([&] { return (w = kxtest::MappedWindow(d)) && kxtest::CaptionCorner(d, w).first >= 0; })) {
      ADD_FAILURE() << "the dialog never opened: " << kxtest::ReadFile(marks) << kxtest::ReadFile(err);
      return 0;
    }
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    return w;
  }
  // The run goes on to its route's end after the dialog.
  void ExpectTheRouteEnds() { EXPECT_EQ(program.Ended(), 0) << kxtest::ReadFile(err); }
#endif
  const fs::path marks = g.root / "marks.txt", err = g.root / "stderr.txt";
};

// Esc in the meadow's play: the quit question over the game, its Yes focused. A drag on its caption
// moves it within the game's window, by as much as the pointer moved; Alt+Space and Alt+Return then
// leave it open (Yes would end the run before its route does), and N answers it.
TEST_F(XvfbBareGameTest, ACaptionDragMovesTheQuitQuestionAndAltKeysPressNothing) {
#ifdef KX_TEST_HAVE_X11
  const Window w = OpenOverTheGame(kxtest::kRouteToTheMeadow + "10* 0 0\n0 0 ESC\nOPEN\n", "box\n");
  ASSERT_NE(w, 0u);
  const auto [cx, cy] = kxtest::CaptionCorner(d, w);
  const auto [wx, wy] = kxtest::ScreenPosition(d, w);
  EXPECT_TRUE(kxtest::Drag(xdotool, Env(), g.root, wx + cx + 80, wy + cy + 8, 100, 60));
  EXPECT_TRUE(kxtest::WaitUntil([&] { return kxtest::CaptionCorner(d, w) == std::make_pair(cx + 100, cy + 60); }))
      << "the caption stayed at " << cx << ", " << cy << "; it is at " << kxtest::CaptionCorner(d, w).first << ", "
      << kxtest::CaptionCorner(d, w).second;
  AltSpaceAndAltReturn();
  Xdo({"key", "n"});
  ExpectTheRouteEnds();
#endif
}

// The free stage's file chooser: a name no file has, Enter, and the "File not found" box. Escape there
// is swallowed (the box stays; its Enter closes it, so no second box comes), and then the chooser's
// Cancel ends it.
TEST_F(XvfbBareGameTest, EscapeInTheChoosersBoxIsSwallowed) {
#ifdef KX_TEST_HAVE_X11
  kxtest::UseTheFileChooser(g);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(OpenOverTheGame(kxtest::RouteTitleItem(3) + "OPEN\n", kxtest::kChooser), 0u);
  // From the list to the name field, the name, and Enter.
  Xdo({"key", "Tab"});
  Xdo({"type", "--delay", "80", "nosuch"});
  Xdo({"key", "Return"});
  const std::string boxed = std::string(kxtest::kChooser) + "box\n";
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::ReadFile(marks) == boxed; })) << kxtest::ReadFile(marks);
  // Escape, Enter for the box; then from the name field to Cancel.
  Xdo({"key", "--delay", "80", "Escape", "Return", "Tab", "Tab", "Return"});
  ExpectTheRouteEnds();
  EXPECT_EQ(kxtest::ReadFile(marks), boxed);
#endif
}

}  // namespace window_manager_test
}  // namespace
