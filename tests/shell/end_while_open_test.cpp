// The program ended while a loop or a dialog is open, through the test probe in a window (SDL's dummy
// video driver), each way it can end there: a termination signal (SIGTERM, SIGINT), the window's close
// box (its question answered yes) and the frame limit. Whatever was open, the run ends with the
// status of its end, every thread that reads the stage stopped before the scenes are freed (a
// sanitizer build names any read after that), and a signal writes no record.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/test_world.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "gamedata/system_data.h"
#include "process_util.h"

namespace {
namespace end_while_open_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;

enum class END { Term, Int, WindowClosed, FrameLimit };

const char* Name(END end) {
  switch (end) {
    case END::Term: return "SIGTERM";
    case END::Int: return "SIGINT";
    case END::WindowClosed: return "the window closed";
    case END::FrameLimit: return "the frame limit";
  }
  return "";
}

// What is open when the end comes. A dialog (a box, a file chooser) opens by itself at the end of
// the route and is left to the program's own dialogs (the probe's --window-dialogs); a loop stands
// where the route says OPEN, as the last thing the route does.
struct OPENING {
  const char* what;
  std::string route;
  const char* dialog = nullptr;  // what --window-dialogs lists once it is open
  std::vector<std::string> probe;
  bool chooser = false;  // the game asks for files with the file chooser
};

const std::string& kToTheMeadow = kxtest::kRouteToTheMeadow;
using kxtest::RouteDown;
using kxtest::RouteTitleItem;
using kxtest::RouteToTheQuestion;
using kxtest::RouteToTheResults;

// The program's end while the opening is open: its status, stderr, the frames it traced.
struct RUN {
  int nCode = 0;
  std::string strErr;
  std::size_t nFrames = 0;
  std::string strRanking;  // the meadow's ranking file as the signal came
};

class EndWhileOpenTest : public ::testing::Test {
 protected:
  // The demo game, with the file chooser where asked.
  static void MakeGame(const GameFolder& g, bool chooser) {
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    if (!chooser) return;
    cTestWorld world;
    cSystemData system;
    ASSERT_EQ(system.LoadFromHostFile((g.game / "data/System.dat").string()), 1);
    system.m_bReplaySaveDialog = 1;
    ASSERT_EQ(system.SaveToHostFile((g.game / "data/System.dat").string()), 1);
  }

  // One run of the route (OPEN replaced by step) in a window; a signal comes once the dialog or the
  // loop is open. frames > 0 gives the run a frame limit.
  static RUN Run(const GameFolder& g, const OPENING& o, END end, const std::string& step, int frames = 0) {
    const fs::path route = g.root / "route.txt", marks = g.root / "marks.txt", open = g.root / "open.png",
                   trace = g.root / "trace.jsonl", err = g.root / "stderr.txt";
    std::string text = o.route;
    if (const std::size_t at = text.find("OPEN\n"); at != std::string::npos) text.replace(at, 5, step);
    std::ofstream(route) << text;
    std::vector<std::string> argv = {KX_SHELL_PROBE, "--route", route.string(), "--window-dialogs", marks.string()};
    argv.insert(argv.end(), o.probe.begin(), o.probe.end());
    if (end == END::WindowClosed) argv.insert(argv.end(), {"--answers", "yes"});
    argv.insert(argv.end(), {"--", "--unpaced", "--game", g.game.string(), "--trace", trace.string()});
    if (frames > 0) argv.insert(argv.end(), {"--frames", std::to_string(frames)});
    const pid_t pid = kxtest::Spawn(argv, g.Env(), g.root, err);
    RUN r;
    if (end == END::Term || end == END::Int) {
      const bool opened =
          kxtest::WaitUntil([&] { return o.dialog ? kxtest::ReadFile(marks) == o.dialog : fs::exists(open); });
      EXPECT_TRUE(opened) << o.what << " never opened: " << kxtest::ReadFile(marks);
      r.strRanking = g.Read("user_data/story/Stage1.rkg");
      kill(pid, end == END::Term ? SIGTERM : SIGINT);
    }
    r.nCode = kxtest::Wait(pid, std::chrono::seconds(90));
    r.strErr = kxtest::ReadFile(err);
    const std::string lines = kxtest::ReadFile(trace);
    r.nFrames = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    return r;
  }

  // Ends the program with end while the opening is open, and checks how it ended.
  static void EndWhileOpen(const OPENING& o, END end) {
    SCOPED_TRACE(std::string(o.what) + ", " + Name(end));
    GameFolder g("end_while_open", /*withData=*/false);
    MakeGame(g, o.chooser);
    if (testing::Test::HasFatalFailure()) return;
    RUN r;
    int code = 0;
    switch (end) {
      case END::Term:
      case END::Int:
        r = Run(g, o, end, "shot " + (g.root / "open.png").string() + "\n3000* 0 0\n");
        code = 128 + (end == END::Term ? SIGTERM : SIGINT);
        break;
      case END::WindowClosed: r = Run(g, o, end, "close-window\n"); break;
      case END::FrameLimit: {
        // The route's own close, on a game of its own, finds the frame the loop is open in; the
        // limit then falls on that frame.
        GameFolder first("end_while_open_first", /*withData=*/false);
        MakeGame(first, o.chooser);
        if (testing::Test::HasFatalFailure()) return;
        const RUN learnt = Run(first, o, end, "close\n");
        ASSERT_EQ(learnt.nCode, 0) << learnt.strErr;
        r = Run(g, o, end, "", static_cast<int>(learnt.nFrames));
        EXPECT_EQ(r.nFrames, learnt.nFrames);
        break;
      }
    }
    EXPECT_EQ(r.nCode, code) << r.strErr;
    for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "WARNING: ThreadSanitizer"})
      EXPECT_EQ(r.strErr.find(report), std::string::npos) << r.strErr;
    if (end == END::Term || end == END::Int) {
      // A signal closes as a fatal error does: no record written from then on, not even the
      // registration of a name entry that the signal closed.
      EXPECT_FALSE(g.Exists("user_data/Replay.dat"));
      EXPECT_TRUE(g.Read("user_data/story/Stage1.rkg") == r.strRanking) << "the ranking was written";
    } else {
      EXPECT_TRUE(g.Exists("user_data/Replay.dat")) << "a close that is no error writes the lists";
    }
  }
};

// A file chooser opens inside the invisible dialog that asks for the file.
constexpr const char* kChooser = "dialog\nfile\n";

// What can be open when the end comes.
enum class OPEN {
  // F3 at the meadow's results: the name entry, then (the name given) the ranking view, which the
  // game thread runs on a thread of its own once the entry has answered.
  NameEntry,
  RankingView,
  // The guide's question holds the stage on the pause thread: a message that waits for decide, with
  // a choice.
  Question,
  // The window thread's other dialogs (no frame runs while one is open, and its close box answers
  // only the dialog).
  QuitQuestion,
  ReplaySaveDialog,
  ReplaySaveChooser,
  FreeStageChooser,
  ReplayChooser,
  OptionsNameEntry,
};

OPENING Opening(OPEN what) {
  switch (what) {
    case OPEN::NameEntry: return {"the name entry", RouteToTheResults() + "0 0 F3\n3000* 0 0\n", "dialog\n", {}, false};
    case OPEN::RankingView:
      return {"the ranking view", RouteToTheResults() + "0 0 F3\n30* 0 0\nOPEN\n", nullptr, {"--name", "KX"}, false};
    case OPEN::Question: return {"the guide's question", RouteToTheQuestion() + "OPEN\n", nullptr, {}, false};
    case OPEN::QuitQuestion:
      return {"the quit question", kToTheMeadow + "10* 0 0\n0 0 ESC\n3000* 0 0\n", "box\n", {}, false};
    case OPEN::ReplaySaveDialog:
      return {"the replay-save dialog", kToTheMeadow + "10* 0 0\n3* 0 0 F1\n3000* 0 0\n", "dialog\n", {}, false};
    case OPEN::ReplaySaveChooser:
      return {"the replay save's file chooser", kToTheMeadow + "10* 0 0\n3* 0 0 F1\n3000* 0 0\n", kChooser, {}, true};
    case OPEN::FreeStageChooser:
      return {"the free stage's file chooser", RouteTitleItem(3) + "3000* 0 0\n", kChooser, {}, true};
    case OPEN::ReplayChooser:
      return {"the replay's file chooser", RouteTitleItem(4) + "3000* 0 0\n", kChooser, {}, true};
    case OPEN::OptionsNameEntry:
      // The options' sixth row.
      return {"the options' name entry",
              RouteTitleItem(5) + "@ 7 1\n" + RouteDown(5, 2) + "0 1\n3000* 0 0\n",
              "dialog\n",
              {},
              false};
  }
  return {};
}

struct ENDCASE {
  const char* name;
  OPEN what;
  END end;
};

// Every opening with every end that applies to it: a loop ends all four ways, a dialog by a signal.
constexpr ENDCASE kEndCases[] = {
    {"NameEntrySigterm", OPEN::NameEntry, END::Term},
    {"NameEntrySigint", OPEN::NameEntry, END::Int},
    {"RankingViewSigterm", OPEN::RankingView, END::Term},
    {"RankingViewSigint", OPEN::RankingView, END::Int},
    {"RankingViewWindowClosed", OPEN::RankingView, END::WindowClosed},
    {"RankingViewFrameLimit", OPEN::RankingView, END::FrameLimit},
    {"QuestionSigterm", OPEN::Question, END::Term},
    {"QuestionSigint", OPEN::Question, END::Int},
    {"QuestionWindowClosed", OPEN::Question, END::WindowClosed},
    {"QuestionFrameLimit", OPEN::Question, END::FrameLimit},
    {"QuitQuestionSigterm", OPEN::QuitQuestion, END::Term},
    {"QuitQuestionSigint", OPEN::QuitQuestion, END::Int},
    {"ReplaySaveDialogSigterm", OPEN::ReplaySaveDialog, END::Term},
    {"ReplaySaveDialogSigint", OPEN::ReplaySaveDialog, END::Int},
    {"ReplaySaveChooserSigterm", OPEN::ReplaySaveChooser, END::Term},
    {"ReplaySaveChooserSigint", OPEN::ReplaySaveChooser, END::Int},
    {"FreeStageChooserSigterm", OPEN::FreeStageChooser, END::Term},
    {"FreeStageChooserSigint", OPEN::FreeStageChooser, END::Int},
    {"ReplayChooserSigterm", OPEN::ReplayChooser, END::Term},
    {"ReplayChooserSigint", OPEN::ReplayChooser, END::Int},
    {"OptionsNameEntrySigterm", OPEN::OptionsNameEntry, END::Term},
    {"OptionsNameEntrySigint", OPEN::OptionsNameEntry, END::Int},
};

// Each case is a test of its own, so that the sanitizer build's runs go side by side.
class EndWhileOpenCaseTest : public EndWhileOpenTest, public ::testing::WithParamInterface<ENDCASE> {};

TEST_P(EndWhileOpenCaseTest, TheRunEndsAsAskedAndNothingReadsAFreedScene) {
  EndWhileOpen(Opening(GetParam().what), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(Openings, EndWhileOpenCaseTest, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<ENDCASE>& info) { return std::string(info.param.name); });

}  // namespace end_while_open_test
}  // namespace
