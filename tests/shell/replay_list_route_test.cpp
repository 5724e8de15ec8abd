// Replay mode as a user reaches it, through the real program from scripted input: the title's
// replay item, the replay list, decide on a replay of the demo stage, its playback to the last frame
// and the step to the next replay of the list.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "../support/test_world.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "process_util.h"
#include "records/record_file.h"

namespace {

using kxtest::GameFolder;
namespace fs = std::filesystem;

// A replay of the demo stage: the stage image and settings as loaded, frames idle frames.
void WriteDemoReplay(const GameFolder& g, const char* name, int frames) {
  fs::create_directories(g.game / "user_data" / "rpl4");
  const fs::path prev = fs::current_path();
  fs::current_path(g.game);
  cStageData stage;
  RecordStatus status = RecordStatus::Ok;
  const int loaded = stage.LoadFromFile("data\\stg4\\Stage1.stg4_001", &status);
  stage.m_strPath = "data\\stg4\\Stage1.stg4_001";
  cStageData settings = stage;
  cReplayData replay;
  replay.m_nSeed = 99;
  const std::uint16_t idle[2] = {0, 0};
  for (int i = 0; i < frames; ++i) replay.RecordFrame(idle);
  cSaveData save;
  save.Reset(0);
  const int saved = replay.SaveFile(std::string("user_data\\rpl4\\") + name, stage, settings, save);
  fs::current_path(prev);
  ASSERT_EQ(loaded, 1) << RecordStatusText(status);
  ASSERT_EQ(saved, 1);
}

// The (scene, state) pairs the run passed through, in order, each once per visit, and the frame
// each visit began on.
std::vector<std::pair<int, int>> Visits(const std::string& trace, std::vector<int>& frames) {
  std::vector<std::pair<int, int>> out;
  const std::regex line(R"(^\{"frame":(\d+),"scene":(-?\d+),"state":(-?\d+))");
  std::istringstream in(trace);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, line)) continue;
    const std::pair<int, int> s{std::stoi(m[2]), std::stoi(m[3])};
    if (!out.empty() && out.back() == s) continue;
    out.push_back(s);
    frames.push_back(std::stoi(m[1]));
  }
  return out;
}

TEST(ReplayListRouteTest, DecidePlaysTheReplayToItsLastFrameAndStepsToTheNext) {
  cTestWorld world;
  GameFolder g("replay_route");
  // Oldest first: the short replay is row 0, the long one plays after it.
  WriteDemoReplay(g, "short.rpl4_996", 30);
  WriteDemoReplay(g, "long.rpl4_996", 60);
  const fs::path first = g.game / "user_data" / "rpl4" / "short.rpl4_996";
  fs::last_write_time(first, fs::last_write_time(first) - std::chrono::hours(1));
  // Four rows down to the replay item, decide; the list fades in; decide on its only row.
  const auto input = g.root / "input.txt";
  std::ofstream(input) << "30* 0 0\n"
                          "1* 8 0\n5* 0 0\n1* 8 0\n5* 0 0\n1* 8 0\n5* 0 0\n1* 8 0\n5* 0 0\n"
                          "1* 0 1\n30* 0 0\n"
                          "1* 0 1\n";
  const auto trace = g.root / "trace.jsonl";
  const int code = kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(),
                                               "--input", input.string(), "--frames", "400", "--trace", trace.string()},
                                              g.Env(), g.root));
  ASSERT_EQ(code, 0);
  std::vector<int> frames;
  const auto visits = Visits(kxtest::ReadFile(trace), frames);
  const std::vector<std::pair<int, int>> expected = {{0, 0},  {0, 1}, {0, 4}, {5, -1}, {5, 0}, {5, 1}, {5, 2},
                                                     {6, -1}, {6, 0}, {6, 1}, {6, 2},  {6, 1}, {6, 2}, {6, 1}};
  ASSERT_GE(visits.size(), expected.size());
  const std::vector<std::pair<int, int>> head(visits.begin(), visits.begin() + static_cast<long>(expected.size()));
  EXPECT_EQ(head, expected);
  // Each replay plays all its frames, and the frame that finds its end: the short one first, then
  // the long one, the next of the list.
  ASSERT_GE(frames.size(), 14u);
  EXPECT_EQ(frames[11] - frames[10], 31);
  EXPECT_EQ(frames[13] - frames[12], 61);
  EXPECT_EQ(g.Read("Report_Game.txt").find("damaged"), std::string::npos);
}

}  // namespace
