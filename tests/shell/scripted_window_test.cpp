// A scripted run in a window ends as the same run without one: the boxes and dialogs its keys open
// (the quit question of Esc in a stage, the replay-save dialog of F1, the ranking's name entry of F3
// after a clear) and the start-up dialog are answered as the headless run answers them, where the
// script could not answer them and the run would wait for good. The window is SDL's dummy driver's,
// one that no one sees, as the tests run it.
#include <gtest/gtest.h>

#include "../play/replay_trace_diff.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "process_util.h"

namespace {

using kxtest::GameFolder;

struct SCRIPTEDRUN {
  int nCode = -1;
  std::vector<std::string> vLine;  // the trace
  std::string strStderr;           // the boxes, as the console shows them
};

SCRIPTEDRUN RunScripted(const GameFolder& g, const std::string& input, int frames, bool headless) {
  const auto script = g.root / "input.txt";
  const auto trace = g.root / "trace.jsonl";
  std::ofstream(script) << input;
  std::vector<std::string> argv = {KX_KESTRIX, "--unpaced",     "--game",   g.game.string(),
                                   "--input",  script.string(), "--frames", std::to_string(frames),
                                   "--trace",  trace.string()};
  if (headless) argv.push_back("--headless");
  SCRIPTEDRUN r;
  r.nCode = kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.root, g.root / "stderr.txt"));
  r.strStderr = kxtest::ReadFile(g.root / "stderr.txt");
  r.vLine = ReadLines(trace);
  return r;
}

// One script, run headless and in the window.
struct SCRIPTCASE {
  const char* name;
  std::string input;
  int frames;
  std::size_t lines;        // the run's trace lines: fewer than frames when the game closed it
  bool askDrawingMode;      // the start-up dialog asks for the drawing mode (Direct3D=2)
  const char* changedFile;  // a file the dialog's answer wrote, the same in both runs
  std::size_t replays;      // the replays saved
};

std::vector<SCRIPTCASE> ScriptCases() {
  const std::string toMeadow = kxtest::ToTheMeadowsPlay();
  const std::string esc = kxtest::EscInTheMeadow();
  const std::size_t escLines = kxtest::kEscInTheMeadowFrame;
  return {
      {"Esc in the meadow: the quit question's Yes closes the run", esc, 400, escLines, false, nullptr, 0},
      {"the start-up dialog, then Esc in the meadow", esc, 400, escLines, true, "user_data/Boot.dat", 0},
      {"F1 in the retry after a fall: the replay-save dialog saves",
       toMeadow + "150* 2 0\n130* 0 0\n0 1\n160* 0 0\n3* 0 0 F1\n60* 2 0\n", 800, 800, false, nullptr, 1},
      {"F3 after the meadow's clear: the name entry registers the ranking, and decide leaves its table",
       toMeadow + "60* 2 2\n20* 2 3\n70* 2 2\n65* 2 2\n25* 2 3\n120* 2 2\n30* 0 0\n3* 0 0 F3\n60* 0 0\n0 1\n", 760, 760,
       false, "user_data/story/Stage1.rkg", 0},
  };
}

// Each script is a test of its own: the eight runs together would take long in the sanitizer build.
class ScriptedWindowTest : public ::testing::TestWithParam<int> {};

TEST_P(ScriptedWindowTest, BoxesAndDialogsAreAnsweredAsHeadlessAndTheRunEndsAlike) {
  const SCRIPTCASE c = ScriptCases().at(static_cast<std::size_t>(GetParam()));
  SCOPED_TRACE(c.name);
  SCRIPTEDRUN runs[2];
  std::string written[2];
  for (const bool headless : {true, false}) {
    GameFolder g(headless ? "scripted_headless" : "scripted_window", false);
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    if (c.askDrawingMode) {
      std::string ini = g.Read("System.ini");
      ASSERT_NE(ini.find("Direct3D=1"), std::string::npos) << ini;
      g.Write("System.ini", ini.replace(ini.find("Direct3D=1"), 10, "Direct3D=2"));
    }
    const std::string before = c.changedFile ? g.Read(c.changedFile) : "";
    runs[headless] = RunScripted(g, c.input, c.frames, headless);
    if (c.changedFile) {
      written[headless] = g.Read(c.changedFile);
      EXPECT_TRUE(written[headless] != before)
          << c.changedFile << " unchanged" << (headless ? " headless" : " in the window");
    }
    std::size_t replays = 0;
    std::error_code ec;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(g.game / "user_data/rpl4", ec)) ++replays;
    EXPECT_EQ(replays, c.replays) << (headless ? "headless" : "in the window");
  }
  const SCRIPTEDRUN& headless = runs[1];
  const SCRIPTEDRUN& window = runs[0];
  EXPECT_EQ(headless.nCode, 0);
  EXPECT_EQ(headless.vLine.size(), c.lines);
  EXPECT_EQ(window.nCode, headless.nCode) << "-1000: the window's run did not end";
  EXPECT_EQ(window.vLine.size(), headless.vLine.size());
  EXPECT_EQ(FirstDifference(headless.vLine, window.vLine), "");
  EXPECT_EQ(window.strStderr, headless.strStderr);
  EXPECT_TRUE(written[0] == written[1]) << c.changedFile << " differs between the runs";
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptedWindowTest, ::testing::Range(0, 4));

}  // namespace
