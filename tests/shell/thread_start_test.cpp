// Threads the system will not start, as a user meets them on the demo's way into the meadow: each
// start of the run refused in turn (a preloaded library fails that pthread_create), a game thread
// whose stack does not fit under an address-space limit, and a small stack limit. Every run ends by
// itself, never by a signal: the piece goes on without its thread (status 0), or the run ends with
// status 1 and the thread named in the report and on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <thread>

#include "demo_game.h"
#include "demo_routes.h"
#include "process_util.h"

namespace {
namespace thread_start_test {

using kxtest::GameFolder;
namespace fs = std::filesystem;

// From the title into the meadow's play, up to the guide's question (a hold on its own thread).
constexpr int kFrames = 240;
constexpr std::size_t kGameStackBytes = std::size_t{8} << 20;

struct RUN {
  int nCode = -1;
  std::string strReport, strStderr, strTrace;
};

// Where the preloaded library stands in a run: not loaded, or refusing that start (0: none), counted
// from 1. Loaded, it lists every start in the run's log.
constexpr int kNoLibrary = -1;

// One run's own copy of the game and runtime folder, started at once and waited for later, so that
// the runs of a sweep go side by side.
class MeadowRun {
 public:
  // limit: a shell's ulimit command that the program runs under, when not empty.
  MeadowRun(const GameFolder& base, const std::string& name, int refuse, const std::string& limit = "")
      : m_Root(base.root / name) {
    fs::create_directories(m_Root / "run");
    fs::copy(base.game, m_Root / "game", fs::copy_options::recursive);
    std::ofstream(m_Root / "route.txt") << kxtest::ToTheMeadowsPlay();
    std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", (m_Root / "run").string()},
                                              {"SDL_VIDEODRIVER", "dummy"},
                                              {"SDL_AUDIODRIVER", "dummy"},
                                              // One heap for every thread: the address space a run takes is
                                              // then the same on every run (each thread's own heap would
                                              // reserve 64 MB as it first allocates), so that a limit can be
                                              // measured.
                                              {"MALLOC_ARENA_MAX", "1"}};
    if (refuse != kNoLibrary) {
      std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
      // The library comes before the sanitizer's, which otherwise refuses to run.
      asan += (asan.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
      env.insert({{"LD_PRELOAD", KX_REFUSE_THREAD},
                  {"KX_REFUSE_THREAD", std::to_string(refuse)},
                  {"KX_REFUSE_THREAD_LOG", Log().string()},
                  {"ASAN_OPTIONS", asan}});
    }
    std::vector<std::string> argv = {KX_KESTRIX,
                                     "--headless",
                                     "--unpaced",
                                     "--game",
                                     (m_Root / "game").string(),
                                     "--frames",
                                     std::to_string(kFrames),
                                     "--input",
                                     (m_Root / "route.txt").string(),
                                     "--trace",
                                     (m_Root / "trace.jsonl").string()};
    if (!limit.empty()) argv.insert(argv.begin(), {"/bin/sh", "-c", limit + " && exec \"$0\" \"$@\""});
    m_Program = kxtest::Spawn(argv, env, m_Root, m_Root / "stderr.txt");
  }
  RUN Ended() {
    RUN r;
    r.nCode = m_Program.Ended();
    r.strReport = kxtest::ReadFile(m_Root / "game" / "Report_Game.txt");
    r.strStderr = kxtest::ReadFile(m_Root / "stderr.txt");
    r.strTrace = kxtest::ReadFile(m_Root / "trace.jsonl");
    return r;
  }
  fs::path Log() const { return m_Root / "starts.txt"; }

 private:
  fs::path m_Root;
  kxtest::OwnedProgram m_Program;
};

struct START {
  std::size_t nStack = 0;
  long nVmKb = 0;  // the address space just before the start
};

std::vector<START> Starts(const fs::path& log) {
  std::vector<START> starts;
  std::istringstream in(kxtest::ReadFile(log));
  const std::regex line(R"(\d+ (started|refused) stack=(\d+) vm=(-?\d+) .*)");
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) starts.push_back({std::stoul(m[2].str()), std::stol(m[3].str())});
  }
  return starts;
}

// The thread that the report's line names as refused ("" when none is), checked to be named on
// stderr too when the run ended for it.
std::string NamedThread(const RUN& r) {
  std::smatch m;
  if (!std::regex_search(r.strReport, m, std::regex("Thread \"([a-zA-Z ]+)\" could not start \\("))) return "";
  if (r.nCode == 1) {
    EXPECT_NE(r.strStderr.find(m[0].str()), std::string::npos) << r.strStderr;
  }
  return m[1].str();
}

// Runs side by side, a few at a time: each program takes a core (and some 60 MB), and more of them than
// the machine has cores only wait for one another.
std::size_t RunsSideBySide() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4); }

TEST(DemoThreadStartTest, EachStartRefusedInTurnGoesOnWithoutOrEndsNamingTheThread) {
  GameFolder base("thread_start");
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(base.game, error)) << error;
  std::vector<START> starts;
  RUN baseline;
  {
    MeadowRun run(base, "baseline", 0);
    baseline = run.Ended();
    starts = Starts(run.Log());
  }
  ASSERT_EQ(baseline.nCode, 0) << baseline.strStderr;
  // The font warm-up, the sound, the game thread, the song and synthesiser loaders, the stage's
  // loader and the hold, at least.
  ASSERT_GE(starts.size(), 6u);
  const auto game =
      std::find_if(starts.begin(), starts.end(), [](const START& s) { return s.nStack == kGameStackBytes; });
  ASSERT_NE(game, starts.end());

  // Each start refused in turn; then, with the real limits (whose runtime the sanitizers need far
  // more address space and stack for), a game thread whose stack does not fit under the address-space
  // limit, and a stack limit that the libraries' work on a thread would overflow were it the thread's.
  struct CASE {
    std::string strName;
    int nRefuse;
    std::string strLimit;
  };
  std::vector<CASE> cases;
  // Under the sanitizers, which make each run several times slower, the first, the game thread's and
  // the last start only.
  const int gameStart = static_cast<int>(game - starts.begin()) + 1, count = static_cast<int>(starts.size());
  for (int k = 1; k <= count; ++k)
    if (!DamageSample::Sampled() || k == 1 || k == gameStart || k == count)
      cases.push_back({"refused" + std::to_string(k), k, ""});
#ifndef KX_TEST_SANITIZED
  // Room for all that comes before the game thread, not for its stack.
  const long limitKb = game->nVmKb + static_cast<long>(kGameStackBytes / 1024 / 2);
  cases.push_back({"no_room", kNoLibrary, "ulimit -v " + std::to_string(limitKb)});
  cases.push_back({"small_stacks", kNoLibrary, "ulimit -s 96"});
#endif
  std::vector<RUN> ended;
  const std::size_t sideBySide = RunsSideBySide();
  for (std::size_t first = 0; first < cases.size(); first += sideBySide) {
    std::vector<std::unique_ptr<MeadowRun>> runs;
    for (std::size_t i = first; i < std::min(cases.size(), first + sideBySide); ++i)
      runs.push_back(std::make_unique<MeadowRun>(base, cases[i].strName, cases[i].nRefuse, cases[i].strLimit));
    for (auto& run : runs) ended.push_back(run->Ended());
  }

  for (std::size_t i = 0; i < cases.size() && cases[i].nRefuse != kNoLibrary; ++i) {
    const int k = cases[i].nRefuse;
    SCOPED_TRACE("start " + std::to_string(k) + " refused");
    const RUN& r = ended[i];
    ASSERT_TRUE(r.nCode == 0 || r.nCode == 1) << "status " << r.nCode << "\n" << r.strStderr;
    EXPECT_EQ(kxtest::SanitizerReportIn(r.strStderr), "");
    const std::string named = NamedThread(r);
    if (r.nCode == 1) {
      EXPECT_NE(named, "") << r.strReport;
    }
    // The first start that asks for a game-code stack is the game thread's, which nothing can do without.
    if (k == gameStart) {
      EXPECT_EQ(r.nCode, 1);
      EXPECT_EQ(named, "thGame");
    }
  }
#ifndef KX_TEST_SANITIZED
  const RUN& noRoom = ended[cases.size() - 2];
  EXPECT_EQ(noRoom.nCode, 1) << noRoom.strStderr;
  EXPECT_EQ(NamedThread(noRoom), "thGame") << noRoom.strReport;
  const RUN& small = ended[cases.size() - 1];
  EXPECT_EQ(small.nCode, 0) << small.strStderr;
  EXPECT_EQ(small.strTrace, baseline.strTrace);
#endif
}

}  // namespace thread_start_test
}  // namespace
