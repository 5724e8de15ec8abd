// The frame trace of scripted runs: one JSON line per game frame with the documented keys, the same
// on every run, and the same whether the frames are paced or run back to back; a run that the game
// closes ends its trace on the frame that closed it.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "demo_game.h"
#include "demo_routes.h"
#include "process_util.h"

namespace {

using kxtest::GameFolder;

struct TRACERUN {
  int nCode = -1;
  std::vector<std::string> vLine;
};

TRACERUN RunTraced(const GameFolder& g, const std::string& name, int frames, bool unpaced) {
  const auto trace = g.root / name;
  std::vector<std::string> argv = {KX_KESTRIX, "--headless",    "--frames", std::to_string(frames),
                                   "--game",   g.game.string(), "--trace",  trace.string()};
  if (unpaced) argv.push_back("--unpaced");
  TRACERUN r;
  r.nCode = kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.root));
  std::istringstream in(kxtest::ReadFile(trace));
  for (std::string l; std::getline(in, l);) r.vLine.push_back(l);
  return r;
}

TEST(TraceTest, UnpacedRunsTraceEveryFrameAlikeAndAsAPacedRunDoes) {
  GameFolder g("trace");
  const TRACERUN first = RunTraced(g, "a.jsonl", 600, true);
  const TRACERUN second = RunTraced(g, "b.jsonl", 600, true);
  ASSERT_EQ(first.nCode, 0);
  ASSERT_EQ(first.vLine.size(), 600u);
  EXPECT_EQ(first.vLine, second.vLine);
  // Outside stage play a line adds only the sounds and the music of its frame, when there were any.
  const std::regex shape(
      R"(\{"frame":(\d+),"scene":[0-7],"state":-?\d+,"rand":\d+,"digest":"[0-9a-f]{16}"(,"sounds":\[[^\]]*\])?)"
      R"re((,"music":\[("(play [0-6]:\d+|stop)",?)+\])?\})re");
  std::set<std::string> digests;
  for (std::size_t i = 0; i < first.vLine.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(first.vLine[i], m, shape)) << first.vLine[i];
    EXPECT_EQ(m[1].str(), std::to_string(i + 1));
    digests.insert(first.vLine[i].substr(first.vLine[i].find("digest")));
  }
  EXPECT_EQ(digests.size(), first.vLine.size()) << "the frame counter alone makes every digest differ";

  const TRACERUN paced = RunTraced(g, "paced.jsonl", 90, false);
  ASSERT_EQ(paced.nCode, 0);
  EXPECT_EQ(paced.vLine, std::vector<std::string>(first.vLine.begin(), first.vLine.begin() + 90));
}

// The demo's title (its MIDI music starts), into the options (their tune starts), back (the title's
// again) and QUIT: twice the same bytes, every music request on the frame that made it, and the last
// line the frame QUIT was chosen on, whatever the close then does (it stops the music too, untraced).
TEST(TraceTest, ARouteThatQuitsTracesTheSameBytesOnEveryRun) {
  const std::string route =
      "30* 0 0\n"                                                     // the title fades in
      "0x8 0\n0 0\n0x8 0\n0 0\n0x8 0\n0 0\n0x8 0\n0 0\n0x8 0\n0 0\n"  // down to OPTION
      "0 1\n25* 0 0\n"                                                // the options
      "0 2\n60* 0 0\n"                                                // back to the title
      "8 0\n3* 0 0\n0 1\n"                                            // down to QUIT, decided on frame 132
      "60* 0 0\n";
  constexpr int kQuitFrame = 132;
  std::vector<std::string> traces[2];
  for (std::vector<std::string>& trace : traces) {
    GameFolder g("trace_quit", false);
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    std::ofstream(g.root / "route.txt") << route;
    const auto file = g.root / "route.jsonl";
    ASSERT_EQ(kxtest::Wait(
                  kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--input",
                                 (g.root / "route.txt").string(), "--frames", "1000", "--trace", file.string()},
                                g.Env(), g.root)),
              0);
    std::istringstream in(kxtest::ReadFile(file));
    for (std::string l; std::getline(in, l);) trace.push_back(l);
  }
  EXPECT_EQ(traces[0].size(), traces[1].size());
  for (std::size_t i = 0; i < std::min(traces[0].size(), traces[1].size()); ++i)
    ASSERT_EQ(traces[0][i], traces[1][i]) << "line " << i + 1;
  std::vector<std::string> music;
  int last = 0;
  for (const std::string& l : traces[0]) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(l, m, std::regex(R"(^\{"frame":(\d+),)"))) << l;
    last = std::stoi(m[1]);
    if (std::regex_search(l, m, std::regex(R"("music":\[([^\]]*)\])"))) music.push_back(m[1]);
  }
  EXPECT_EQ(last, kQuitFrame);
  EXPECT_EQ(music, (std::vector<std::string>{R"("play 0:1")", R"("play 5:6")", R"("play 0:1")"}));
}

// A frame limit that falls while a hold runs its own frames (the meadow's question, on the demo's first
// stage, waits for its answer) closes the run on that frame: one line per frame, the last the limit's,
// and none for the game frame that the hold had started and that ends only once the hold has.
TEST(TraceTest, AFrameLimitInsideAWaitingQuestionEndsTheTraceOnItsFrame) {
  const std::string route = "# the title fades in\n30* 0 0\n" + kxtest::RoutePiece("new_game_first_stage");
  for (const int frames : {300, 320}) {
    SCOPED_TRACE(frames);
    GameFolder g("trace_held", false);
    std::string error;
    ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
    std::ofstream(g.root / "route.txt") << route;
    const auto file = g.root / "route.jsonl";
    ASSERT_EQ(kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--input",
                                          (g.root / "route.txt").string(), "--frames", std::to_string(frames),
                                          "--trace", file.string()},
                                         g.Env(), g.root)),
              0);
    std::vector<std::string> lines;
    std::istringstream in(kxtest::ReadFile(file));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(frames));
    EXPECT_EQ(lines.back().rfind("{\"frame\":" + std::to_string(frames) + ",", 0), 0u);
    EXPECT_NE(lines.back().find("\"m_bHolding\":1"), std::string::npos) << "the limit falls inside the question";
  }
}

TEST(TraceTest, ATraceThatCannotBeWrittenRefusesTheStart) {
  GameFolder g("trace_refused");
  const TRACERUN r = RunTraced(g, "no/such/folder/t.jsonl", 10, true);
  EXPECT_EQ(r.nCode, 2);
  EXPECT_FALSE(g.Exists("Report_Game.txt"));
}

}  // namespace
