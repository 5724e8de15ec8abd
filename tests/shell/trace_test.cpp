// The frame trace of scripted runs: one JSON line per game frame with the documented keys, the same
// on every run, and the same whether the frames are paced or run back to back.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "process_util.h"

namespace {

using kxtest::GameFolder;

struct TRACERUN {
  int nCode = -1;
  std::vector<std::string> vLine;
};

TRACERUN RunTraced(const GameFolder& g, const std::string& name, int frames, bool unpaced) {
  const auto trace = g.root / name;
  std::vector<std::string> argv = {KX_KESTRIX, "--headless", "--frames", std::to_string(frames), "--game",
                                   g.game.string(), "--trace", trace.string()};
  if (unpaced) argv.push_back("--unpaced");
  TRACERUN r;
  r.nCode = kxtest::Wait(kxtest::Spawn(
      argv, g.Env(), g.root));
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

TEST(TraceTest, ATraceThatCannotBeWrittenRefusesTheStart) {
  GameFolder g("trace_refused");
  const TRACERUN r = RunTraced(g, "no/such/folder/t.jsonl", 10, true);
  EXPECT_EQ(r.nCode, 2);
  EXPECT_FALSE(g.Exists("Report_Game.txt"));
}

}  // namespace
