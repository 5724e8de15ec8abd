// The world a process may be started in, and what the system may refuse it: the standard streams
// closed (as a launcher or a service may start it), a limit on the size of the files it writes
// (ulimit -f). The run ends as it does in the usual world: its lines go nowhere rather than into the
// files it opens, and a write past the limit fails as a write to a full disk does.
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

#include "../play/replay_trace_diff.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "process_util.h"

// Last: Xlib's macros.
#include "xvfb_util.h"

namespace {
namespace process_world_test {

using kxtest::GameFolder;
namespace fs = std::filesystem;

// The program started with its standard streams closed.
std::vector<std::string> WithClosedStreams(std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" <&- >&- 2>&-"});
  return argv;
}

// Where a process's descriptors 0 to 2 lead.
std::vector<std::string> StandardStreams(pid_t pid) {
  std::vector<std::string> streams;
  for (int fd = 0; fd <= 2; ++fd) {
    std::error_code ec;
    streams.push_back(fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec).string());
  }
  return streams;
}

// The temporary files of saves anywhere in the game folder.
std::vector<std::string> Temporaries(const GameFolder& g) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(g.game))
    if (e.path().filename().string().starts_with(".kxtmp-")) found.push_back(e.path().string());
  return found;
}

// Headless (false) and in a window (true). Before the program filled them, its descriptors 1 and 2
// were the first files it opened: headless, the lock files, which took every stderr line; in a window,
// the X server's connections, into whose protocol the quit question's stderr line went, so that the
// window system's end waited for good and SIGTERM no longer ended the run.
class ClosedStreamsTest : public ::testing::TestWithParam<bool> {};

TEST_P(ClosedStreamsTest, TheRunEndsAsWithThemOpenAndTheyLeadNowhere) {
  const bool window = GetParam();
  std::unique_ptr<kxtest::XvfbServer> server;
  if (window) {
    const std::string xvfb = kxtest::FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup-debian.sh installs it)";
    server = std::make_unique<kxtest::XvfbServer>(xvfb);
    ASSERT_FALSE(server->display.empty()) << "Xvfb did not start";
  }
  GameFolder g(window ? "closed_streams_window" : "closed_streams_headless", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const auto env = window ? kxtest::WindowEnv(server->display, g) : g.Env();
  const std::vector<std::string> mode = window ? std::vector<std::string>{} : std::vector<std::string>{"--headless"};

  // A run left at the title: once it holds its locks and has written its report, descriptors 0 to 2
  // are /dev/null, and a termination signal ends it.
  std::vector<std::string> argv = {KX_KESTRIX, "--game", g.game.string()};
  argv.insert(argv.end(), mode.begin(), mode.end());
  kxtest::OwnedProgram left;
  left = kxtest::Spawn(WithClosedStreams(argv), env, g.root);
  ASSERT_TRUE(kxtest::WaitUntil(
      [&] { return kxtest::LockHolder(g) == left && g.Read("Report_Game.txt").find("DSInit") != std::string::npos; }));
  EXPECT_EQ(StandardStreams(left), std::vector<std::string>(3, "/dev/null"));
  kill(left, SIGTERM);
  EXPECT_EQ(left.Ended(), 128 + SIGTERM);

  // The quit question of Esc in the meadow, whose box is written to stderr: the run ends on its frame.
  const auto script = g.root / "input.txt", trace = g.root / "trace.jsonl";
  std::ofstream(script) << kxtest::EscInTheMeadow();
  argv.insert(argv.end(), {"--unpaced", "--input", script.string(), "--frames", "420", "--trace", trace.string()});
  EXPECT_EQ(kxtest::Wait(kxtest::Spawn(WithClosedStreams(argv), env, g.root)), 0) << "-1000: the run did not end";
  EXPECT_EQ(ReadLines(trace).size(), static_cast<std::size_t>(kxtest::kEscInTheMeadowFrame));
  EXPECT_EQ(g.Read("Report_Game.txt").find("Would you like to quit?"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClosedStreamsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Window" : "Headless"; });

// Under a file-size limit of 10 KB, a write that outgrows it fails (EFBIG) instead of killing the
// player (SIGXFSZ): the trace that cannot be written whole fails the run, and the replay that cannot
// be saved is the save failure any full disk makes, with its line and status 3. No temporary file
// is left.
TEST(FileSizeLimitTest, AWritePastTheLimitFailsAsOnAFullDisk) {
  const std::string prlimit = kxtest::FindProgram("prlimit");
  if (prlimit.empty()) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  struct CASE {
    const char* what;
    std::string input;
    int frames;
    bool trace;
    int code;
    const char* said;
  };
  const CASE cases[] = {
      {"a trace", kxtest::EscInTheMeadow(), 420, true, 1, "kestrix: cannot write the whole trace "},
      // A fall in the meadow, the retry, and F1: the replay-save dialog saves (about 26 KB).
      {"a replay", kxtest::ToTheMeadowsPlay() + "150* 2 0\n130* 0 0\n0 1\n160* 0 0\n3* 0 0 F1\n60* 2 0\n", 800, false,
       3, "_Stage1.rpl4_996: cannot write\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder g("file_size_limit", false);
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    const auto script = g.root / "input.txt", err = g.root / "stderr.txt";
    std::ofstream(script) << c.input;
    std::vector<std::string> argv = {prlimit,   "--fsize=10240", "--",         KX_KESTRIX,
                                     "--game",  g.game.string(), "--headless", "--unpaced",
                                     "--input", script.string(), "--frames",   std::to_string(c.frames)};
    if (c.trace) argv.insert(argv.end(), {"--trace", (g.root / "trace.jsonl").string()});
    EXPECT_EQ(kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.root, err)), c.code) << kxtest::ReadFile(err);
    EXPECT_NE(kxtest::ReadFile(err).find(c.said), std::string::npos) << kxtest::ReadFile(err);
    EXPECT_EQ(Temporaries(g), std::vector<std::string>{});
  }
}

}  // namespace process_world_test
}  // namespace
