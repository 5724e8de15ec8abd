// The program as a process: headless runs, the close sequence with its question, the single-instance
// rule, test-play notifications, failing frames and termination signals.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <cstring>
#include <set>

#include "demo_game.h"
#include "demo_routes.h"
#include "process_util.h"

namespace {
namespace process_test {

using kxtest::GameFolder;

const std::string kYesNoQuit = "\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48\\n";  // 終了しますか？
const std::string kRestartCaption =
    "\x93\xF1\x8F"
    "d\x8BN\x93\xAE";  // 二重起動

std::vector<std::string> Probe(std::vector<std::string> switches, const std::vector<std::string>& program) {
  switches.insert(switches.begin(), KX_SHELL_PROBE);
  switches.push_back("--");
  switches.insert(switches.end(), program.begin(), program.end());
  return switches;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(ProcessTest, HeadlessRunGoesThroughItsFramesAndWritesTheReportAndScreenshot) {
  GameFolder g("headless");
  const auto shot = g.root / "shot.png";
  const pid_t pid = kxtest::Spawn({KX_KESTRIX, "--headless", "--frames", "120", "--game", g.game.string(),
                                   "--screenshot", shot.string()},
                                  g.Env(), g.root);
  ASSERT_EQ(kxtest::Wait(pid), 0);
  const std::string report = g.Read("Report_Game.txt");
  ASSERT_EQ(report.rfind("App : ver 996\r\nOS : ", 0), 0u) << report;
  // The system report, then the display's start: the graphics layer's lines and the display report.
  for (const char* line : {"\r\nVSync : 1\r\n", "\r\nRefreshRate : 60\r\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  // Without a display the desktop has no size; the device is described all the same.
  EXPECT_NE(report.find("\r\nDisplay : (0,0)\r\n"), std::string::npos) << report;
  kxtest::ExpectDisplayReport(report, "none");
  EXPECT_EQ(kxtest::ReadFile(shot).substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  EXPECT_TRUE(g.Exists("user_data/Replay.dat"));  // a normal close saves the lists
}

// --help and --version answer on the standard output and end the run as a success, before anything
// of a game is read; an unknown option is still refused with the usage.
TEST(ProcessTest, HelpAndVersionAnswerAndEnd) {
  struct Case {
    const char* args;
    const char* starts;
    int code;
  };
  for (const Case& c : {Case{"--help", "usage: kestrix [--game DIR]", 0}, Case{"--version", "kestrix 996\n", 0},
                        Case{"--helpme", "", 2}}) {
    SCOPED_TRACE(c.args);
    FILE* out = popen((std::string(KX_KESTRIX) + " " + c.args + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[256];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
    const int status = pclose(out);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code);
    EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
  }
}

TEST(ProcessTest, EveryInterfaceOfTheCompositionRootIsInstalledAtStart) {
  GameFolder g("interfaces");
  const auto list = g.root / "interfaces.txt";
  ASSERT_EQ(kxtest::Wait(kxtest::Spawn(Probe({"--interfaces", list.string()},
                                             {"--headless", "--frames", "5", "--game", g.game.string()}),
                                       g.Env(), g.root)),
            0);
  const std::vector<std::string> entries = Lines(kxtest::ReadFile(list));
  std::set<std::string> groups;
  for (const std::string& e : entries) {
    EXPECT_EQ(e.substr(e.size() - 2), " 1") << e << " is not installed";
    groups.insert(e.substr(0, e.find_first_of(". ")));
  }
  EXPECT_EQ(groups, (std::set<std::string>{"SceneServices", "SystemReportProviders", "GfxCallbacks", "DataRefs",
                                           "PlayServices", "CombatStage", "MessageFont", "FrontServices", "DialogHost",
                                           "MessageBoxBracket", "SceneMgr"}));
}

class CloseTest : public ::testing::TestWithParam<bool> {};

TEST_P(CloseTest, EscOutsideTheTitleAsksAndYesClosesWritingWindowDat) {
  const bool yes = GetParam();
  GameFolder g(yes ? "close_yes" : "close_no");
  // x 100, y 120, 640 x 480, not maximised.
  const std::string windowDat(
      "\xe4\x03\x00\x00\x05\x00\x00\x00\x64\x00\x00\x00\x78\x00\x00\x00"
      "\x80\x02\x00\x00\xe0\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
      32);
  g.Write("user_data/Window.dat", windowDat);
  std::ofstream(g.root / "input.txt") << "# Esc in the fifth frame\n4* 0 0\n0x2 0x1 ESC\n";
  const auto boxes = g.root / "boxes.txt";
  const pid_t pid =
      kxtest::Spawn(Probe({"--answers", yes ? "yes" : "no", "--boxes", boxes.string(), "--scene", "3"},
                          {"--game", g.game.string(), "--input", (g.root / "input.txt").string(), "--frames", "40"}),
                    g.Env(), g.root);
  ASSERT_EQ(kxtest::Wait(pid), 0);
  const auto calls = Lines(kxtest::ReadFile(boxes));
  // With No the program runs on to its frame limit, whose close ends the run without asking again.
  ASSERT_EQ(calls.size(), 1u);
  for (const auto& c : calls) EXPECT_NE(c.find(kYesNoQuit), std::string::npos) << c;
  EXPECT_EQ(g.Read("user_data/Window.dat"), windowDat);
  EXPECT_TRUE(g.Exists("user_data/Free.dat"));
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST(ProcessTest, SecondInstanceIsRefusedOnNoAndReplacesTheFirstOnYes) {
  GameFolder first("instance_a"), second("instance_c");
  // Both runs share one user: the lock lives in the first folder's runtime folder.
  auto env = first.Env();
  const pid_t a = kxtest::Spawn(Probe({}, {"--headless", "--game", first.game.string()}), env, first.root);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::LockHolder(first) == a; }));

  const auto boxesNo = first.root / "boxes_no.txt";
  const pid_t b = kxtest::Spawn(Probe({"--answers", "no", "--boxes", boxesNo.string()},
                                      {"--headless", "--game", second.game.string()}),
                                env, second.root);
  EXPECT_EQ(kxtest::Wait(b), 0);
  const auto calls = Lines(kxtest::ReadFile(boxesNo));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find(kRestartCaption), std::string::npos);
  EXPECT_EQ(waitpid(a, nullptr, WNOHANG), 0) << "the first instance must still run";
  EXPECT_FALSE(second.Exists("Report_Game.txt") && second.Exists("user_data/Replay.dat"));

  const pid_t c =
      kxtest::Spawn(Probe({"--answers", "yes"}, {"--headless", "--game", second.game.string(), "--frames", "30"}), env,
                    second.root);
  EXPECT_EQ(kxtest::Wait(a), 0) << "the first instance closes as on a fatal error";
  EXPECT_EQ(kxtest::Wait(c), 0);
  EXPECT_FALSE(first.Exists("user_data/Replay.dat")) << "a fatal close writes no records";
  EXPECT_TRUE(second.Exists("user_data/Replay.dat"));
}

// A run ended by a signal says so in its status, 128 + the signal, as one ended before the handlers
// were in place does.
TEST(ProcessTest, TerminationSignalsCloseWithoutRecordWritesAndEndWith128PlusTheSignal) {
  for (int sig : {SIGTERM, SIGINT}) {
    GameFolder g("signal_" + std::to_string(sig));
    const pid_t p = kxtest::Spawn(Probe({}, {"--headless", "--game", g.game.string()}), g.Env(), g.root);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::LockHolder(g) == p; }));
    kill(p, sig);
    EXPECT_EQ(kxtest::Wait(p), 128 + sig) << sig;
    EXPECT_FALSE(g.Exists("user_data/Replay.dat")) << sig;
  }
}

// A worker stuck inside a write of the report (a disk that does not answer: the probe holds the game
// thread's first line, a damaged save slot's at the slot list) when a termination signal comes: the
// close leaves it running, and neither the close nor the end waits for the report it holds. Their
// lines go to stderr, and the run ends by itself.
TEST(ProcessTest, AWorkerStuckInTheReportIsLeftRunningAndTheEndDoesNotWaitForIt) {
  GameFolder g("report_held", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  g.Write("user_data/story/Story01.dat", "damaged");
  const auto held = g.root / "held.txt", input = g.root / "input.txt", err = g.root / "stderr.txt";
  std::ofstream(input) << "30* 0 0\n0 1\n600* 0 0\n";  // START on the title: the slot list
  kxtest::OwnedProgram p;
  p = kxtest::Spawn(Probe({"--hold-report-write", held.string()},
                          {"--headless", "--game", g.game.string(), "--input", input.string()}),
                    g.Env(), g.root, err);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return std::filesystem::exists(held); }));
  kill(p, SIGTERM);
  EXPECT_EQ(p.Ended(), 128 + SIGTERM);
  std::filesystem::remove(held);
  const std::string said = kxtest::ReadFile(err);
  for (const char* line :
       {"kestrix: cannot write the report Report_Game.txt: a thread that does not answer holds it",
        " ignored WM_QUIT; it is stopped at its next safe point\n", " did not stop; it is left running\n"})
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
}

// Memory refused on the window thread where no step of the run catches it, while the game thread's
// save (the world map menu's, to slot 2) syncs its data, held there by the probe: the run ends with its
// line in the report and on stderr, and leaves no temporary of the save it could not wait for.
TEST(ProcessTest, MemoryRefusedPastEveryCatchEndsWithItsLineAndLeavesNoTemporary) {
  GameFolder g("memory_past_catches", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const auto route = g.root / "route.txt", held = g.root / "held.txt", err = g.root / "stderr.txt";
  std::string save = kxtest::RoutePiece("map_menu_save_quit");
  save = save.substr(0, save.find("shot CONFIRM"));
  // The title's START, a new game on slot 1 and the world map; its menu's save, confirmed.
  std::ofstream(route) << "@ 0 1\n2* 0 0\n0 1\n@ 0 2\n5* 0 0\n0 1\n@ 1 1\n" + save + "4 0\n5* 0 0\n0 1\n30* 0 0\n";
  kxtest::OwnedProgram p;
  p = kxtest::Spawn(Probe({"--route", route.string(), "--hold-save-sync", held.string(), "--fail-window-wait"},
                          {"--headless", "--unpaced", "--game", g.game.string()}),
                    g.Env(), g.root, err);
  const int code = p.Ended();
  std::filesystem::remove(held);
  const std::string said = kxtest::ReadFile(err);
  EXPECT_EQ(code, 1) << said;
  EXPECT_NE(said.find("kestrix: the run stopped: not enough memory\n"), std::string::npos) << said;
  EXPECT_NE(g.Read("Report_Game.txt").find("\r\nRun stopped: not enough memory\r\n"), std::string::npos);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(g.game))
    if (e.path().filename().string().starts_with(".kxtmp-")) left.push_back(e.path().string());
  EXPECT_EQ(left, std::vector<std::string>{});
  EXPECT_FALSE(g.Exists("user_data/story/Story02.dat"));
}

// A second player on the same game folder that the per-user lock cannot see (its own runtime folder,
// as another user has): it stops at once with a message and a failure status, and leaves the running
// player's report and files alone. The lock goes with the player that held it.
TEST(ProcessTest, ASecondPlayerOnTheSameGameFolderIsRefused) {
  GameFolder g("two_players");
  const pid_t a = kxtest::Spawn(Probe({}, {"--headless", "--game", g.game.string()}), g.Env(), g.root);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::LockHolder(g) == a; }));
  ASSERT_TRUE(kxtest::WaitUntil([&] { return g.Read("Report_Game.txt").find("DSInit") != std::string::npos; }));
  const std::string report = g.Read("Report_Game.txt");

  auto other = g.Env();
  other["XDG_RUNTIME_DIR"] = (g.root / "other_run").string();
  std::filesystem::create_directories(g.root / "other_run");
  const auto err = g.root / "second.txt";
  const pid_t b =
      kxtest::Spawn({KX_KESTRIX, "--headless", "--frames", "30", "--game", g.game.string()}, other, g.root, err);
  EXPECT_EQ(kxtest::Wait(b), 1);
  EXPECT_NE(kxtest::ReadFile(err).find("kestrix: the game folder is in use by another player\n"), std::string::npos)
      << kxtest::ReadFile(err);
  EXPECT_EQ(waitpid(a, nullptr, WNOHANG), 0) << "the first player must still run";
  EXPECT_EQ(g.Read("Report_Game.txt"), report);
  EXPECT_FALSE(g.Exists("user_data/Replay.dat"));

  kill(a, SIGTERM);
  EXPECT_EQ(kxtest::Wait(a), 128 + SIGTERM);
  EXPECT_FALSE(g.Exists(".kestrix.lock"));
}

// A second start that no one can answer the restart question in (headless, or a window start with no
// display) leaves the running player alone: it says why on stderr and fails, and writes nothing.
TEST(ProcessTest, ASecondStartThatCannotAskLeavesTheRunningPlayerAlone) {
  GameFolder first("unasked_a"), second("unasked_b");
  const pid_t a = kxtest::Spawn({KX_KESTRIX, "--headless", "--game", first.game.string()}, first.Env(), first.root);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::LockHolder(first) == a; }));
  auto noDisplay = first.Env();
  noDisplay["SDL_VIDEODRIVER"] = "x11";
  noDisplay["DISPLAY"] = "";
  noDisplay["WAYLAND_DISPLAY"] = "";
  const std::string noDisplayToAsk = "with no display to ask whether to end it, it is left running";
  // A scripted run in a window asks no one either: the script could not answer the question.
  const auto script = second.root / "input.txt";
  std::ofstream(script) << "30* 0 0\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string why;
  };
  const Case cases[] = {{"headless", {"--headless"}, first.Env(), noDisplayToAsk},
                        {"a window with no display", {}, noDisplay, noDisplayToAsk},
                        {"a scripted run in a window",
                         {"--input", script.string()},
                         first.Env(),
                         "a scripted run does not ask whether to end it, and it is left running"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {KX_KESTRIX, "--frames", "30", "--game", second.game.string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto err = second.root / "stderr.txt";
    EXPECT_EQ(kxtest::Wait(kxtest::Spawn(argv, c.env, second.root, err)), 1);
    EXPECT_NE(kxtest::ReadFile(err).find("kestrix: another player is running (process " + std::to_string(a) + "); " +
                                         c.why + "\n"),
              std::string::npos)
        << kxtest::ReadFile(err);
    EXPECT_EQ(waitpid(a, nullptr, WNOHANG), 0) << "the running player must run on";
    EXPECT_FALSE(second.Exists("Report_Game.txt"));
  }
  kill(a, SIGTERM);
  EXPECT_EQ(kxtest::Wait(a), 128 + SIGTERM);
}

// Every entry of a folder, folders included, with the size and a hash of each file's bytes.
std::map<std::string, std::string> Listing(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string bytes = e.is_regular_file() ? kxtest::ReadFile(e.path()) : std::string();
    entries[std::filesystem::relative(e.path(), folder).string()] =
        e.is_regular_file()
            ? std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes))
            : "folder";
  }
  return entries;
}

// A window start where SDL finds no display (no display variable, no driver named) and could only fall
// back on a video driver that shows nothing: in a fresh folder, in one started before, and beside a
// running player it says so in one line that names --headless and ends with status 1, having written
// nothing and asked the running player nothing (it runs on). --headless still runs there.
TEST(ProcessTest, AWindowStartWithNoDisplayStopsBeforeWritingAnything) {
  GameFolder fresh("no_display_fresh"), before("no_display_before"), beside("no_display_beside"),
      running("no_display_running");
  const auto noDisplay = [](const GameFolder& g, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                               KX_KESTRIX, "--game", g.game.string()});
    return args;
  };
  const auto envOf = [](const GameFolder& g) {
    return std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", g.runtime.string()}, {"SDL_AUDIODRIVER", "dummy"}};
  };
  ASSERT_EQ(kxtest::Wait(
                kxtest::Spawn(noDisplay(before, {"--headless", "--frames", "30"}), envOf(before), before.root)),
            0);
  ASSERT_TRUE(before.Exists("Report_Game.txt"));
  // The running player holds the runtime folder's lock that the start beside it would ask about.
  const pid_t first =
      kxtest::Spawn({KX_KESTRIX, "--headless", "--game", running.game.string()}, beside.Env(), running.root);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::LockHolder(beside) == first; }));

  const std::regex said(
      "kestrix: no display was found \\(SDL could only start its \\S+ video driver, which shows nothing\\); "
      "start with --headless to run without a window\n");
  for (const GameFolder* g : {&fresh, &before, &beside}) {
    SCOPED_TRACE(g->game.string());
    const auto game = Listing(g->game), runtime = Listing(g->runtime);
    const auto err = g->root / "stderr.txt";
    EXPECT_EQ(kxtest::Wait(kxtest::Spawn(noDisplay(*g, {"--frames", "30"}), envOf(*g), g->root, err),
                           std::chrono::seconds(20)),
              1);
    EXPECT_TRUE(std::regex_match(kxtest::ReadFile(err), said)) << kxtest::ReadFile(err);
    EXPECT_EQ(Listing(g->game), game);
    EXPECT_EQ(Listing(g->runtime), runtime);
  }
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the running player must run on";
  kill(first, SIGTERM);
  EXPECT_EQ(kxtest::Wait(first), 128 + SIGTERM);
}

// A file another user could have left at the per-user lock's old place in the shared /tmp (made only
// where there is none, and removed again): a file of user nobody where the test runs as root, else a
// folder, which no start could lock either.
struct OLDSHAREDLOCK {
  const std::filesystem::path path = "/tmp/kestrix-" + std::to_string(geteuid()) + ".lock";
  bool made = false;
  OLDSHAREDLOCK() {
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) return;
    if (geteuid() == 0) {
      std::ofstream(path) << "1\n";
      made = chown(path.c_str(), 65534, 65534) == 0;
    } else {
      made = std::filesystem::create_directory(path, ec);
    }
  }
  ~OLDSHAREDLOCK() {
    std::error_code ec;
    if (made) std::filesystem::remove(path, ec);
  }
};

// Where the per-user lock is kept and what a start says when it cannot be used. A runtime folder that
// cannot be used (missing, relative, another user's) is passed over, with a line, for a folder of the
// user's own in the state home, made for the user alone; so is a runtime folder that is not set, and
// whatever another user left in the shared /tmp blocks nothing. A lock file that cannot be used, or no
// place for one, stops the start with a line naming what failed, never with "another player is
// running": none is.
TEST(ProcessTest, TheLockIsKeptInAFolderOfTheUsersOwnAndWhatFailsIsNamed) {
  namespace fs = std::filesystem;
  GameFolder g("lock_places");
  const fs::path home = g.root / "home", state = home / ".local/state/kestrix";
  const fs::path others = g.root / "others", withFolder = g.root / "with_folder", withLink = g.root / "with_link";
  fs::create_directories(others);
  fs::create_directories(withFolder / "kestrix.lock");
  fs::create_directories(withLink);
  fs::create_symlink(g.root / "nowhere", withLink / "kestrix.lock");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(others.c_str(), 65534, 65534), 0);
  }
  fs::permissions(others, root ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_exec);
  const OLDSHAREDLOCK oldShared;
  const std::string missing = (g.root / "missing").string();
  const std::string keptInState = " cannot be used; the player's lock is kept in " + state.string() + "\n";
  struct CASE {
    const char* what;
    const char* runtime;  // nullptr: not set
    std::string home;
    int code;
    std::string said;
  };
  const std::string othersRuntime = others.string(), folderRuntime = withFolder.string(),
                    linkRuntime = withLink.string();
  const CASE cases[] = {
      {"missing", missing.c_str(), home, 0,
       "kestrix: XDG_RUNTIME_DIR " + missing + " (No such file or directory)" + keptInState},
      {"relative", "run", home, 0, "kestrix: XDG_RUNTIME_DIR run (it is not an absolute path)" + keptInState},
      {"another user's", othersRuntime.c_str(), home, 0,
       "kestrix: XDG_RUNTIME_DIR " + othersRuntime + (root ? " (it belongs to another user)" : " (Permission denied)") +
           keptInState},
      {"not set", nullptr, home, 0, ""},
      {"a folder at the lock", folderRuntime.c_str(), home, 1,
       "kestrix: cannot use the player's lock " + folderRuntime + "/kestrix.lock: it is a folder; this start ends\n"},
      {"a link at the lock", linkRuntime.c_str(), home, 1,
       "kestrix: cannot use the player's lock " + linkRuntime +
           "/kestrix.lock: it is a symbolic link; this start ends\n"},
      {"no place", missing.c_str(), "/dev/null", 1,
       "kestrix: no folder of the user's own can keep the player's lock: XDG_RUNTIME_DIR " + missing +
           " (No such file or directory); /dev/null/.local/state/kestrix (Not a directory); "
           "/dev/null/.cache/kestrix (Not a directory); this start ends\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home);
    fs::create_directories(home);
    std::vector<std::string> argv = {"/usr/bin/env", "-u", "XDG_STATE_HOME", "-u", "XDG_CACHE_HOME"};
    std::map<std::string, std::string> env = {{"HOME", c.home}, {"SDL_AUDIODRIVER", "dummy"}};
    if (c.runtime) env["XDG_RUNTIME_DIR"] = c.runtime;
    else argv.insert(argv.end(), {"-u", "XDG_RUNTIME_DIR"});
    argv.insert(argv.end(), {KX_KESTRIX, "--headless", "--frames", "5", "--game", g.game.string()});
    const auto err = g.root / "stderr.txt";
    EXPECT_EQ(kxtest::Wait(kxtest::Spawn(argv, env, g.root, err)), c.code) << kxtest::ReadFile(err);
    const std::string said = kxtest::ReadFile(err);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find("another player"), std::string::npos) << said;
    if (c.code == 0) {
      EXPECT_TRUE(fs::is_regular_file(state / "kestrix.lock"));
      EXPECT_EQ(fs::status(state).permissions() & fs::perms::all, fs::perms::owner_all);
    }
  }
  fs::permissions(others, fs::perms::owner_all);
}

// The pidfds process pid holds, as the pids of the processes they stand for.
std::set<int> PidfdsHeldBy(pid_t pid) {
  std::set<int> held;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(proc + "/fd", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code link;
    if (std::filesystem::read_symlink(it->path(), link).string() != "anon_inode:[pidfd]") continue;
    std::istringstream info(kxtest::ReadFile(proc + "/fdinfo/" + it->path().filename().string()));
    for (std::string line; std::getline(info, line);)
      if (line.rfind("Pid:", 0) == 0) held.insert(std::atoi(line.c_str() + 4));
  }
  return held;
}

// SIGTERM to a second instance while it waits for the first to close (stopped here, so it cannot)
// ends that wait at once: the second ends as a signal ends a run, and the first is not killed. The
// request went through a hold of the first (a pidfd), taken before the first was found to hold the
// lock: had it ended meanwhile and its pid gone to another process, the request would have gone nowhere.
TEST(ProcessTest, ATerminationSignalEndsTheRestartWait) {
  GameFolder first("restart_a"), second("restart_b");
  auto env = first.Env();
  const pid_t a = kxtest::Spawn(Probe({}, {"--headless", "--game", first.game.string()}), env, first.root);
  ASSERT_TRUE(kxtest::WaitUntil([&] { return kxtest::LockHolder(first) == a; }));
  kill(a, SIGSTOP);
  const pid_t b =
      kxtest::Spawn(Probe({"--answers", "yes"}, {"--headless", "--game", second.game.string(), "--frames", "30"}), env,
                    second.root);
  // The second has asked the first to end: the request waits, pending, on the stopped process.
  const auto pending = [&] {
    std::istringstream status(kxtest::ReadFile("/proc/" + std::to_string(a) + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0)
        if (std::strtoull(line.c_str() + 7, nullptr, 16) & (1ull << (SIGTERM - 1))) return true;
    return false;
  };
  EXPECT_TRUE(kxtest::WaitUntil(pending));
  EXPECT_EQ(PidfdsHeldBy(b), std::set<int>{a});
  kill(b, SIGTERM);
  EXPECT_EQ(kxtest::Wait(b), 128 + SIGTERM);
  kill(a, SIGCONT);
  EXPECT_EQ(kxtest::Wait(a), 0) << "the first instance closes as the restart asked, not killed";
}

// A headless run whose stdout and stderr lead into a pipe that no one reads any more (its log reader
// has ended): the quit question of Esc in the meadow, which it writes to stderr, costs that line and
// nothing else. The run ends with the status, and writes the records, of the same run into a file.
TEST(ProcessTest, AClosedOutputPipeCostsOnlyTheLinesWrittenIntoIt) {
  int code[2] = {-1, -1};
  std::map<std::string, std::string> records[2];
  for (const bool closedPipe : {false, true}) {
    SCOPED_TRACE(closedPipe ? "into a closed pipe" : "into a file");
    GameFolder g(closedPipe ? "closed_pipe" : "closed_pipe_file", false);
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    const auto script = g.root / "input.txt";
    std::ofstream(script) << kxtest::EscInTheMeadow();
    const std::vector<std::string> argv = {KX_KESTRIX, "--game",        g.game.string(), "--headless", "--unpaced",
                                           "--input",  script.string(), "--frames",      "420"};
    if (closedPipe) {
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      close(ends[0]);
      const pid_t p = kxtest::Spawn(argv, g.Env(), g.root, {}, ends[1]);
      close(ends[1]);
      code[closedPipe] = kxtest::Wait(p);
    } else {
      code[closedPipe] = kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.root, g.root / "stderr.txt"));
      EXPECT_NE(kxtest::ReadFile(g.root / "stderr.txt").find("Would you like to quit?"), std::string::npos);
    }
    records[closedPipe] = Listing(g.game / "user_data");
    EXPECT_TRUE(records[closedPipe].count("Free.dat") && records[closedPipe].count("Replay.dat"));
  }
  EXPECT_EQ(code[false], 0);
  EXPECT_EQ(code[true], code[false]);
  EXPECT_EQ(records[true], records[false]);
}

TEST(ProcessTest, TestPlayWhoseStartUpFailsNotifiesTheListeningEditor) {
  // A game folder whose data holds nothing: the start-up fails on the database.
  GameFolder g("testplay", /*withData=*/false);
  std::filesystem::create_directories(g.game / "data");
  const std::string path = (g.runtime / "kestrix-editor.sock").string();
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 8), 0);

  const pid_t p = kxtest::Spawn(Probe({"--answers", "ok"},
                                      {"--headless", "--game", g.game.string(), "--test-play", "data\\stg4\\a"}),
                                g.Env(), g.root);
  EXPECT_EQ(kxtest::Wait(p), 1);
  std::vector<std::vector<std::uint8_t>> got;
  for (int i = 0; i < 2; ++i) {
    const int conn = accept(listener, nullptr, nullptr);
    ASSERT_GE(conn, 0);
    std::vector<std::uint8_t> bytes(16);
    const ssize_t n = recv(conn, bytes.data(), bytes.size(), MSG_WAITALL);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    got.push_back(bytes);
    close(conn);
  }
  close(listener);
  EXPECT_EQ(got[0], (std::vector<std::uint8_t>{1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(got[1], (std::vector<std::uint8_t>{0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ProcessTest, AFrameThatFailsClosesTheProgram) {
  GameFolder g("failframe");
  const auto boxes = g.root / "boxes.txt";
  const pid_t p =
      kxtest::Spawn(Probe({"--fail-frame", "--boxes", boxes.string()}, {"--headless", "--game", g.game.string()}),
                    g.Env(), g.root);
  EXPECT_EQ(kxtest::Wait(p), 0);
  EXPECT_TRUE(Lines(kxtest::ReadFile(boxes)).empty());
}

// Whether the per-user lock of the folder's runtime folder is free for the taking.
bool RuntimeLockFree(const GameFolder& g) {
  const int fd = open((g.runtime / "kestrix.lock").c_str(), O_RDONLY | O_CLOEXEC);
  const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) close(fd);
  return free;
}

// A read fails on the song loader's thread (the demo's title song) or under the start's graphics (the
// first picture): the probe's stand-in throws from the whole read, as a file too large for the memory
// left does, or as a failure of any other kind. The song wanting memory is refused with a report line
// as a damaged one is, and the run plays on to its end; any other failure closes the run (the start)
// in its order, with status 1, and with its cause as the report's last line and on stderr. Either way
// both locks are let go.
TEST(ProcessTest, AFailedReadRefusesTheSongOrClosesInOrderWithItsCause) {
  struct CASE {
    const char* what;
    const char* kind;
    std::vector<std::string> options;
    int code;
    const char* line;
    const char* said;
  } cases[] = {
      {"--fail-song-read",
       "memory",
       {"--frames", "240"},
       0,
       "\r\nMidi bgm\\Title.mid: not enough memory to load the song\r\n",
       ""},
      {"--fail-song-read",
       "error",
       {},
       1,
       "\r\nRun stopped: Song loader: the song's read failed\r\n",
       "kestrix: the run stopped: Song loader: the song's read failed\n"},
      {"--fail-picture-read",
       "memory",
       {},
       1,
       "\r\nStart-up stopped: AppInit: not enough memory\r\n",
       "kestrix: the start-up stopped: AppInit: not enough memory\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.kind);
    GameFolder g(std::string("failed_read_") + c.kind, false);
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    std::vector<std::string> program = {"--headless", "--game", g.game.string()};
    program.insert(program.end(), c.options.begin(), c.options.end());
    const auto err = g.root / "stderr.txt";
    const pid_t p = kxtest::Spawn(Probe({c.what, c.kind}, program), g.Env(), g.root, err);
    EXPECT_TRUE(kxtest::WaitUntil([&] { return g.Read("Report_Game.txt").find(c.line) != std::string::npos; }))
        << g.Read("Report_Game.txt");
    EXPECT_EQ(kxtest::Wait(p), c.code);
    const std::string report = g.Read("Report_Game.txt");
    if (c.code != 0) {
      EXPECT_TRUE(report.ends_with(c.line)) << report;
    }
    EXPECT_NE(kxtest::ReadFile(err).find(c.said), std::string::npos) << kxtest::ReadFile(err);
    EXPECT_FALSE(g.Exists(".kestrix.lock"));
    EXPECT_TRUE(RuntimeLockFree(g));
  }
}

}  // namespace process_test
}  // namespace
