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

#include "open_routes.h"
#include "process_util.h"

namespace {
namespace end_while_open_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;
using kxtest::OPEN;
using kxtest::OPENING;
using kxtest::Opening;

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

// The program's end while the opening is open: its status, stderr, the frames it traced.
struct RUN {
  int nCode = 0;
  std::string strErr;
  std::size_t nFrames = 0;
  std::string strRanking;  // the meadow's ranking file as the signal came
};

class EndWhileOpenTest : public ::testing::Test {
 protected:
  // One run of the route (OPEN replaced by step) in a window; a signal comes once the dialog or the
  // loop is open. frames > 0 gives the run a frame limit.
  static RUN Run(const GameFolder& g, const OPENING& o, END end, const std::string& step, int frames = 0) {
    const fs::path trace = g.root / "trace.jsonl", err = g.root / "stderr.txt";
    std::vector<std::string> argv = kxtest::OpeningProbe(g, o, step);
    if (end == END::WindowClosed) argv.insert(argv.end(), {"--answers", "yes"});
    argv.insert(argv.end(), {"--", "--unpaced", "--game", g.game.string(), "--trace", trace.string()});
    if (frames > 0) argv.insert(argv.end(), {"--frames", std::to_string(frames)});
    const pid_t pid = kxtest::Spawn(argv, g.Env(), g.root, err);
    RUN r;
    if (end == END::Term || end == END::Int) {
      const bool opened = kxtest::WaitUntil([&] { return kxtest::OpeningIsOpen(g, o); });
      EXPECT_TRUE(opened) << o.what << " never opened: " << kxtest::ReadFile(g.root / "marks.txt");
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
    kxtest::MakeOpeningGame(g, o.chooser);
    if (testing::Test::HasFatalFailure()) return;
    RUN r;
    int code = 0;
    switch (end) {
      case END::Term:
      case END::Int:
        r = Run(g, o, end, kxtest::OpenLoopStep(g));
        code = 128 + (end == END::Term ? SIGTERM : SIGINT);
        break;
      case END::WindowClosed: r = Run(g, o, end, "close-window\n"); break;
      case END::FrameLimit: {
        // The route's own close, on a game of its own, finds the frame the loop is open in; the
        // limit then falls on that frame.
        GameFolder first("end_while_open_first", /*withData=*/false);
        kxtest::MakeOpeningGame(first, o.chooser);
        if (testing::Test::HasFatalFailure()) return;
        const RUN learnt = Run(first, o, end, "close\n");
        ASSERT_EQ(learnt.nCode, 0) << learnt.strErr;
        r = Run(g, o, end, "", static_cast<int>(learnt.nFrames));
        EXPECT_EQ(r.nFrames, learnt.nFrames);
        break;
      }
    }
    EXPECT_EQ(r.nCode, code) << r.strErr;
    EXPECT_EQ(kxtest::SanitizerReportIn(r.strErr), "") << r.strErr;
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
