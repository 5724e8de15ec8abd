// The display lost while the program runs in a window under Xvfb, through the test probe with the
// program's own dialogs: the X server ended (as at a logout), the program's connection killed by
// another client (xkill, `xdotool windowkill`) and its window destroyed by another client (`xdotool
// windowclose`), at the title, in play, paused, with each hold loop and with each dialog open.
// Whatever was open, the run ends within a second with status 1 and a report line that says the
// display was lost, nothing reads what the end leaves behind (a sanitizer build would name it), no
// record is written from then on, and the folder is free for the next start. The same holds for a
// loss met while a termination signal's close ends the window system. An X error about a window the
// player does not hold (another client's, or an id of the player's own range that names nothing) is
// none of that: one report line, and the player plays on.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../support/damage_sample.h"
#include "app/sjis_literal.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "open_routes.h"
#include "process_util.h"

// Last: Xlib's macros.
#include "xvfb_util.h"

namespace {
namespace display_loss_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;
using kxtest::OPEN;
using kxtest::OPENING;

enum class LOSS { ServerEnded, ClientKilled, WindowDestroyed };

// Every record file of the folder with its bytes.
std::map<std::string, std::string> Records(const GameFolder& g) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(g.game / "user_data"))
    if (e.is_regular_file()) files[fs::relative(e.path(), g.game).string()] = kxtest::ReadFile(e.path());
  return files;
}

std::string Changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::string names;
  for (const auto& [name, bytes] : after)
    if (!before.count(name) || before.at(name) != bytes) names += name + " ";
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) names += name + " (removed) ";
  return names;
}

struct OPENINGNAME {
  const char* name;
  OPEN what;
};
constexpr OPENINGNAME kOpenings[] = {
    {"Title", OPEN::Title},
    {"Play", OPEN::Play},
    {"Pause", OPEN::Pause},
    {"Question", OPEN::Question},
    {"RankingView", OPEN::RankingView},
    {"NameEntry", OPEN::NameEntry},
    {"QuitQuestion", OPEN::QuitQuestion},
    {"ReplaySaveDialog", OPEN::ReplaySaveDialog},
    {"ReplaySaveChooser", OPEN::ReplaySaveChooser},
    {"FreeStageChooser", OPEN::FreeStageChooser},
    {"ReplayChooser", OPEN::ReplayChooser},
    {"OptionsNameEntry", OPEN::OptionsNameEntry},
};

struct LOSSNAME {
  const char* name;
  LOSS how;
};
constexpr LOSSNAME kLosses[] = {
    {"ServerEnded", LOSS::ServerEnded},
    {"ClientKilled", LOSS::ClientKilled},
    {"WindowDestroyed", LOSS::WindowDestroyed},
};

using LOSSCASE = std::tuple<OPENINGNAME, LOSSNAME>;
void PrintTo(const OPENINGNAME& o, std::ostream* os) { *os << o.name; }
void PrintTo(const LOSSNAME& l, std::ostream* os) { *os << l.name; }

class DisplayLossCaseTest : public ::testing::TestWithParam<LOSSCASE> {
 protected:
#ifdef KX_TEST_HAVE_X11
  // What another client (or the server's end) does to the program's display.
  static void Lose(kxtest::XvfbServer& server, LOSS how) {
    if (how == LOSS::ServerEnded) {
      server.End();
      return;
    }
    XSetErrorHandler(kxtest::IgnoreXError);
    Display* d = XOpenDisplay(server.display.c_str());
    ASSERT_NE(d, nullptr);
    const Window w = kxtest::MappedWindow(d);
    EXPECT_NE(w, 0u) << "no window is shown";
    if (how == LOSS::ClientKilled) XKillClient(d, w);
    else XDestroyWindow(d, w);
    XSync(d, False);
    XCloseDisplay(d);
  }
#endif
};

TEST_P(DisplayLossCaseTest, TheRunEndsAsAFatalErrorDoesAndLeavesTheFolderFree) {
  const std::string xvfb = kxtest::FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup-debian.sh installs it)";
#ifndef KX_TEST_HAVE_X11
  GTEST_SKIP() << "built without Xlib";
#else
  const OPEN what = std::get<0>(GetParam()).what;
  const LOSS how = std::get<1>(GetParam()).how;
  // Sampled, each opening loses its display one way, the ways taking turns down the openings.
  if (DamageSample::Sampled() && (static_cast<int>(what) + static_cast<int>(how)) % 3 != 0)
    GTEST_SKIP() << "sampled: another way of losing the display runs for this opening";
  const OPENING o = kxtest::Opening(what);
  GameFolder g("display_loss", /*withData=*/false);
  kxtest::MakeOpeningGame(g, o.chooser);
  if (HasFatalFailure()) return;
  kxtest::XvfbServer server(xvfb);
  ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";

  const fs::path err = g.root / "stderr.txt";
  std::vector<std::string> argv = kxtest::OpeningProbe(g, o, kxtest::OpenLoopStep(g));
  argv.insert(argv.end(), {"--", "--unpaced", "--game", g.game.string()});
  const pid_t pid = kxtest::Spawn(argv, kxtest::WindowEnv(server.display, g), g.root, err);
  if (!kxtest::WaitUntil([&] { return kxtest::OpeningIsOpen(g, o); })) {
    kill(pid, SIGKILL);
    kxtest::Wait(pid);
    FAIL() << o.what << " never opened: " << kxtest::ReadFile(g.root / "marks.txt") << kxtest::ReadFile(err);
  }
  const std::map<std::string, std::string> before = Records(g);

  Lose(server, how);
  // The program's end is timed from the loss done (the server's own end, which Lose waits for, is not
  // the program's time) to both locks let go, the close's last step before the process ends. The
  // process itself is gone only once the kernel has ended each of its threads, the graphics library's
  // idle-priority ones too, which on a machine busy to its last core can take a second more.
  const auto lost = std::chrono::steady_clock::now();
  const bool freed = kxtest::WaitUntil([&] { return !g.Exists(".kestrix.lock") && kxtest::LockHolder(g) == 0; },
                                       std::chrono::milliseconds(10000));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lost);
  const int code = kxtest::Wait(pid, std::chrono::seconds(60));
  RecordProperty("end_ms", static_cast<int>(took.count()));
  const std::string said = kxtest::ReadFile(err);

  EXPECT_EQ(code, 1) << said;
  EXPECT_TRUE(freed) << said;
  EXPECT_LT(took.count(), 1000 * kxtest::kSlowBuildFactor) << said;
  EXPECT_NE(said.find("The display was lost: "), std::string::npos) << said;
  EXPECT_EQ(kxtest::SanitizerReportIn(said), "") << said;
  const std::string line = std::string("\r\nRun stopped: ") + "ディスプレイが失われました！"_sjis +
                           " The display was lost: ";
  EXPECT_NE(g.Read("Report_Game.txt").find(line), std::string::npos) << g.Read("Report_Game.txt");
  // As after a termination signal: nothing written from then on, not even the lists a close writes.
  EXPECT_EQ(Changed(before, Records(g)), "");
  // Both locks let go: the folder's file removed, the runtime lock holding no pid.
  EXPECT_FALSE(g.Exists(".kestrix.lock"));
  EXPECT_EQ(kxtest::LockHolder(g), 0);
  EXPECT_EQ(kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--frames", "5", "--game", g.game.string()}, g.Env(),
                                       g.root, g.root / "again.txt")),
            0)
      << kxtest::ReadFile(g.root / "again.txt");
#endif
}

// Every opening with every way of losing the display, each a test of its own so that runs go side by
// side.
INSTANTIATE_TEST_SUITE_P(Losses, DisplayLossCaseTest,
                         ::testing::Combine(::testing::ValuesIn(kOpenings), ::testing::ValuesIn(kLosses)),
                         [](const ::testing::TestParamInfo<LOSSCASE>& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// The demo game's player in a window on an X server of its own (no window manager); skipped without
// Xvfb or Xlib.
class XvfbDisplayLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = kxtest::FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup-debian.sh installs it)";
#ifndef KX_TEST_HAVE_X11
    GTEST_SKIP() << "built without Xlib";
#else
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    server = std::make_unique<kxtest::XvfbServer>(xvfb);
    ASSERT_FALSE(server->display.empty()) << "Xvfb did not start";
#endif
  }

  GameFolder g{"display_loss", false};
  std::unique_ptr<kxtest::XvfbServer> server;
  kxtest::OwnedProgram program;
  const fs::path err = g.root / "stderr.txt";
};

#ifdef KX_TEST_HAVE_X11
// A window of this client's, made and destroyed: what a drag leaves behind whose source program has
// just crashed.
Window AGoneWindow(Display* d) {
  const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(d, gone);
  XSync(d, False);
  return gone;
}

// A drag-and-drop "enter" (XdndEnter, version 5) to the window, from that source, offering more than
// three types: the receiver reads the source's type list (GetProperty), which the X server refuses
// with BadWindow.
void SendDragEnter(Display* d, Window to, Window source) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = XInternAtom(d, "XdndEnter", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(source);
  e.xclient.data.l[1] = (5L << 24) | 1;  // the version; more than three types (read XdndTypeList)
  XSendEvent(d, to, False, NoEventMask, &e);
  XSync(d, False);
}

// The window's close request as a window manager sends it (WM_DELETE_WINDOW).
void SendDeleteWindow(Display* d, Window to) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, to, False, NoEventMask, &e);
  XSync(d, False);
}
#endif

struct DRAGSOURCE {
  const char* name;
  // An id of the player's own range (its window's id and more) that it does not hold: whose it would
  // be says nothing of whether it is. Else a window of another client's that has gone.
  bool playersRange;
};
void PrintTo(const DRAGSOURCE& c, std::ostream* os) { *os << c.name; }

class XvfbDragSourceTest : public XvfbDisplayLossTest, public ::testing::WithParamInterface<DRAGSOURCE> {};

// An X error about a window the player does not hold (the gone source of a drag, or an id of its own
// range that names nothing) is none of the player's: it writes one report line, and the player plays
// on, to the close its user asks for.
TEST_P(XvfbDragSourceTest, AnErrorAboutADragSourceIsOneReportLineAndThePlayerPlaysOn) {
#ifdef KX_TEST_HAVE_X11
  XSetErrorHandler(kxtest::IgnoreXError);
  Display* d = XOpenDisplay(server->display.c_str());
  ASSERT_NE(d, nullptr);
  program = kxtest::Spawn({KX_KESTRIX, "--game", g.game.string()}, kxtest::WindowEnv(server->display, g), g.root, err);
  Window w = 0;
  ASSERT_TRUE(kxtest::WaitUntil([&] { return (w = kxtest::MappedWindow(d)) != 0; })) << kxtest::ReadFile(err);
  const Window source = GetParam().playersRange ? w + 0x100 : AGoneWindow(d);
  SendDragEnter(d, w, source);
  char line[160];
  std::snprintf(line, sizeof line,
                "X error 3 (BadWindow) on request 20.0 about resource 0x%lx, which the player does not hold: the run "
                "goes on\r\n",
                source);
  const bool written = kxtest::WaitUntil([&] { return g.Read("Report_Game.txt").find(line) != std::string::npos; });
  SendDeleteWindow(d, w);
  const int code = program.Ended();
  XCloseDisplay(d);
  const std::string report = g.Read("Report_Game.txt"), said = kxtest::ReadFile(err);
  EXPECT_TRUE(written) << report << said;
  EXPECT_EQ(code, 0) << said;
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = report.find("X error", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 1u) << report;
  EXPECT_EQ(report.find("The display was lost"), std::string::npos) << report;
  EXPECT_EQ(kxtest::SanitizerReportIn(said), "") << said;
#endif
}

INSTANTIATE_TEST_SUITE_P(Sources, XvfbDragSourceTest,
                         ::testing::Values(DRAGSOURCE{"GoneWindow", false}, DRAGSOURCE{"UnheldIdOfThePlayers", true}),
                         [](const ::testing::TestParamInfo<DRAGSOURCE>& info) { return std::string(info.param.name); });

// A termination signal's close, the window system's end held at its last step (SDL's stop, which
// closes the connection) while the display goes, as at a logout: the loss met there is still the
// run's, and the report names it, as for a loss met earlier in the close.
TEST_F(XvfbDisplayLossTest, ALossAsASignalsCloseEndsTheWindowSystemIsNamedInTheReport) {
#ifdef KX_TEST_HAVE_X11
  const fs::path route = g.root / "route.txt", open = g.root / "open.png", held = g.root / "held.txt";
  std::ofstream(route) << "@ 0 1\nshot " + open.string() + "\n";
  program = kxtest::Spawn({KX_SHELL_PROBE, "--route", route.string(), "--hold-window-end", held.string(), "--",
                           "--game", g.game.string()},
                          kxtest::WindowEnv(server->display, g), g.root, err);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(open); })) << kxtest::ReadFile(err);
  kill(program, SIGTERM);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(held); })) << kxtest::ReadFile(err);
  server->End();
  fs::remove(held);
  const int code = program.Ended();
  const std::string said = kxtest::ReadFile(err);
  EXPECT_EQ(code, 1) << said;
  const std::string line = std::string("\r\nRun stopped: ") + "ディスプレイが失われました！"_sjis +
                           " The display was lost: the connection to the X server was lost\r\n";
  EXPECT_NE(g.Read("Report_Game.txt").find(line), std::string::npos) << g.Read("Report_Game.txt");
  EXPECT_NE(said.find("The display was lost: "), std::string::npos) << said;
  EXPECT_EQ(kxtest::SanitizerReportIn(said), "") << said;
  EXPECT_FALSE(g.Exists(".kestrix.lock"));
  EXPECT_EQ(kxtest::LockHolder(g), 0);
#endif
}

// The display lost while a save made on the game thread (the world map menu's save to slot 2) syncs its
// data, held there by the probe: the close cannot wait for the save, and removes its temporary file as
// the signal's close leaves none. The slot was never written; the run ends as any loss ends it.
TEST_F(XvfbDisplayLossTest, ALossWhileASaveSyncsLeavesNoTemporary) {
#ifdef KX_TEST_HAVE_X11
  const fs::path route = g.root / "route.txt", held = g.root / "held.txt";
  std::string save = kxtest::RoutePiece("map_menu_save_quit");
  save = save.substr(0, save.find("shot CONFIRM"));
  // The title's START, a new game on slot 1 and the world map; its menu's save, confirmed.
  std::ofstream(route) << "@ 0 1\n2* 0 0\n0 1\n@ 0 2\n5* 0 0\n0 1\n@ 1 1\n" + save + "4 0\n5* 0 0\n0 1\n30* 0 0\n";
  program = kxtest::Spawn({KX_SHELL_PROBE, "--route", route.string(), "--hold-save-sync", held.string(), "--", "--game",
                           g.game.string(), "--unpaced"},
                          kxtest::WindowEnv(server->display, g), g.root, err);
  // The probe names the temporary, a line, once the save is held.
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::ReadFile(held).ends_with('\n'); })) << kxtest::ReadFile(err);
  const std::string temporary = kxtest::ReadFile(held);
  EXPECT_TRUE(g.Exists("user_data/story/" + temporary.substr(0, temporary.size() - 1))) << temporary;
  server->End();
  const int code = program.Ended();
  fs::remove(held);
  const std::string said = kxtest::ReadFile(err);
  EXPECT_EQ(code, 1) << said;
  EXPECT_NE(said.find("The display was lost: "), std::string::npos) << said;
  EXPECT_EQ(kxtest::SanitizerReportIn(said), "") << said;
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(g.game))
    if (e.path().filename().string().starts_with(".kxtmp-")) left.push_back(e.path().string());
  EXPECT_EQ(left, std::vector<std::string>{});
  EXPECT_FALSE(g.Exists("user_data/story/Story02.dat"));
  EXPECT_FALSE(g.Exists(".kestrix.lock"));
#endif
}

}  // namespace display_loss_test
}  // namespace
