// Replay mode as a user reaches it, through the real program from scripted input: the title's
// replay item, the replay list, decide on a replay of the demo stage, its playback to the last frame
// and the step to the next replay of the list; damaged replays, chosen in the list or met as the next
// one, said in a box and left while the run goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "../support/raw_bytes.h"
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

// A file of the player's replay folder: its name, its bytes (none: a folder of that name, or a good
// replay written already) and what its box says after "user_data\rpl4\NAME: ".
struct REPLAYFILE {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string said;
};

// One stream of recorded input: (value, run length) pairs.
using Stream = std::vector<std::pair<std::uint16_t, std::int32_t>>;

// A replay's input part, byte by byte: the record block (seed 99, not cleared, no strings), the
// direction then the button values, no choices, the direction then the button run lengths.
RawBytes Input(const Stream& dirs, const Stream& buttons) {
  RawBytes b;
  b.I32(2).I32(99).I32(0).I32(0);
  for (const Stream* s : {&dirs, &buttons}) {
    b.I32(static_cast<std::int32_t>(s->size()));
    for (const auto& [value, run] : *s) b.I16(static_cast<std::int16_t>(value));
  }
  b.I32(0);
  for (const Stream* s : {&dirs, &buttons}) {
    b.I32(static_cast<std::int32_t>(s->size()));
    for (const auto& [value, run] : *s) b.I32(run);
  }
  return b;
}

// Damaged replays of the demo stage made from a good one (WriteDemoReplay's, idle frames): its stage
// image and save data around other input, cut short, or of a newer version; and a folder.
class DamagedReplays {
 public:
  DamagedReplays(const fs::path& good, int frames) : m_Good(RawBytes::ReadFile(good)) {
    const RawBytes input = Input({{0, frames}}, {{0, frames}});
    const auto at = std::find_end(m_Good.begin(), m_Good.end(), input.Get().begin(), input.Get().end());
    if (at == m_Good.end()) throw std::runtime_error("the good replay's input is not where its layout puts it");
    m_nInput = static_cast<std::size_t>(at - m_Good.begin());
    m_nInputSize = input.Size();
  }
  std::vector<std::uint8_t> WithInput(const Stream& dirs, const Stream& buttons) const {
    std::vector<std::uint8_t> out(m_Good.begin(), m_Good.begin() + static_cast<long>(m_nInput));
    const RawBytes input = Input(dirs, buttons);
    out.insert(out.end(), input.Get().begin(), input.Get().end());
    out.insert(out.end(), m_Good.begin() + static_cast<long>(m_nInput + m_nInputSize), m_Good.end());
    return out;
  }
  // Ends in the middle of its input, as a copy that stopped.
  std::vector<std::uint8_t> CutShort() const {
    return std::vector<std::uint8_t>(m_Good.begin(), m_Good.begin() + static_cast<long>(m_nInput + m_nInputSize / 2));
  }
  std::vector<std::uint8_t> Newer() const {
    std::vector<std::uint8_t> out = m_Good;
    const std::int32_t version = kCurrentDataVersion + 1;
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(version >> (8 * i));
    return out;
  }

 private:
  std::vector<std::uint8_t> m_Good;
  std::size_t m_nInput = 0, m_nInputSize = 0;
};

// Puts the files in the replay folder.
void Put(const GameFolder& g, const std::vector<REPLAYFILE>& files) {
  for (const REPLAYFILE& f : files) {
    const fs::path p = g.game / "user_data" / "rpl4" / f.name;
    if (fs::exists(p)) {
      // written already (a good replay, by the program's own writer)
    } else if (f.bytes.empty()) {
      fs::create_directory(p);
    } else {
      RawBytes::WriteFile(p, f.bytes);
    }
  }
}

// The title's replay item (four rows down), decided when the title's menu is up; in the list, the sort
// key twice: the names in order.
const char* const kToTheReplayList =
    "@ 0 1\n"
    "8 0\n5* 0 0\n8 0\n5* 0 0\n8 0\n5* 0 0\n8 0\n5* 0 0\n"
    "0 1\n"
    "@ 5 1\n0 4\n5* 0 0\n0 4\n5* 0 0\n";

// Runs the program in a window (SDL's dummy display, so that its place is saved too) under the probe,
// on the route; the boxes it showed, one line each.
int RunInWindow(const GameFolder& g, const std::string& route, std::vector<std::string>& boxes) {
  std::ofstream(g.root / "route.txt") << route;
  const fs::path boxesFile = g.root / "boxes.txt";
  const int code = kxtest::Wait(
      kxtest::Spawn({KX_SHELL_PROBE, "--manual-clock", "--route", (g.root / "route.txt").string(), "--boxes",
                     boxesFile.string(), "--", "--unpaced", "--game", g.game.string(), "--frames", "3000"},
                    g.Env(), g.root));
  std::istringstream in(kxtest::ReadFile(boxesFile));
  for (std::string l; std::getline(in, l);) boxes.push_back(l);
  return code;
}

// What a run that went on to its end leaves: the report's lines for each box, and the lists and the
// window's place written.
void ExpectSaidAndRecordsWritten(const GameFolder& g, const std::vector<std::string>& boxes,
                                 const std::vector<std::string>& said) {
  ASSERT_EQ(boxes.size(), said.size());
  const std::string report = g.Read("Report_Game.txt");
  for (std::size_t i = 0; i < said.size(); ++i) {
    EXPECT_NE(boxes[i].find(said[i]), std::string::npos) << boxes[i] << "\nshould say: " << said[i];
    EXPECT_NE(report.find(said[i] + "\r\n"), std::string::npos) << said[i];
  }
  for (const char* f : {"user_data/Replay.dat", "user_data/Free.dat", "user_data/Window.dat"})
    EXPECT_TRUE(g.Exists(f)) << f;
}

// A game folder whose replay folder holds a good replay of the demo stage (the program's own writer,
// 30 idle frames) and damaged ones made from it; the window's place not saved yet.
class DamagedReplayRouteTest : public ::testing::Test {
 protected:
  void Start(const char* folder, const std::string& good) {
    g.emplace(folder);
    WriteDemoReplay(*g, good.c_str(), 30);
    damaged.emplace(g->game / "user_data" / "rpl4" / good, 30);
    fs::remove(g->game / "user_data" / "Window.dat");
  }
  cTestWorld world;
  std::optional<GameFolder> g;
  std::optional<DamagedReplays> damaged;
};

TEST_F(DamagedReplayRouteTest, ChosenInTheListEachIsSaidAndTheListStays) {
  Start("replay_damaged_list", "h_good.rpl4_996");
  const std::vector<REPLAYFILE> files = {
      {"a_zero.rpl4_996", damaged->WithInput({{0, 30}, {8, 0}}, {{0, 30}}),
       "damaged: recorded input: a run of 0 frames"},
      {"b_negative.rpl4_996", damaged->WithInput({{0, 40}, {8, -10}}, {{0, 30}}),
       "damaged: recorded input: a run of -10 frames"},
      {"c_ends_early.rpl4_996", damaged->WithInput({{0, 30}}, {{0, 20}}),
       "damaged: recorded input ends early: directions for 30 frames, buttons for 20"},
      {"d_no_frame.rpl4_996", damaged->WithInput({}, {}), "damaged: recorded input: no frame"},
      {"e_cut_short.rpl4_996", damaged->CutShort(), "damaged"},
      {"f_newer.rpl4_996", damaged->Newer(), "written by a newer version"},
      {"g_folder.rpl4_996", {}, "a folder, not a replay file"},
      {"h_good.rpl4_996", {}, ""},
  };
  Put(*g, files);
  // Each damaged row decided in turn: its box, and the list stays; then the good one plays.
  std::string route = kToTheReplayList;
  for (std::size_t i = 0; i + 1 < files.size(); ++i) route += "@ 5 1\n0 1\n5* 0 0\n8 0\n5* 0 0\n";
  route += "@ 5 1\n0 1\n@ 6 2\nclose\n";
  std::vector<std::string> boxes;
  ASSERT_EQ(RunInWindow(*g, route, boxes), 0);
  std::vector<std::string> said;
  for (std::size_t i = 0; i + 1 < files.size(); ++i)
    said.push_back("user_data\\rpl4\\" + files[i].name + ": " + files[i].said);
  ExpectSaidAndRecordsWritten(*g, boxes, said);
  // The list's place is the good replay's, where the player decided last.
  EXPECT_NE(g->Read("user_data/Replay.dat").find("h_good.rpl4_996"), std::string::npos);
}

TEST_F(DamagedReplayRouteTest, AsTheNextTheyAreSaidAndPassedOverAndWithNoneLeftTheListComesBack) {
  Start("replay_damaged_next", "a_good.rpl4_996");
  const std::vector<REPLAYFILE> files = {
      {"b_zero.rpl4_996", damaged->WithInput({{0, 30}}, {{0, 30}, {1, 0}}), ""},
      {"c_ends_early.rpl4_996", damaged->WithInput({{0, 30}}, {{0, 29}}), ""},
  };
  Put(*g, files);
  RawBytes::WriteFile(g->root / "damaged.bin", files[0].bytes);
  // The good replay to its end: the next two are said and passed over, and it plays again. Damaged
  // on disk while it plays, at its end no replay of the list is left to play: back to the list.
  const std::string route = std::string(kToTheReplayList) + "@ 5 1\n0 1\n@ 6 2\n@ 6 1\n" + "copy " +
                            (g->root / "damaged.bin").string() + " " +
                            (g->game / "user_data" / "rpl4" / "a_good.rpl4_996").string() + "\n@ 6 2\n@ 5 1\nclose\n";
  std::vector<std::string> boxes;
  ASSERT_EQ(RunInWindow(*g, route, boxes), 0);
  const std::string b = "user_data\\rpl4\\b_zero.rpl4_996: damaged: recorded input: a run of 0 frames";
  const std::string c =
      "user_data\\rpl4\\c_ends_early.rpl4_996: damaged: recorded input ends early: directions for 30 frames, "
      "buttons for 29";
  const std::string a = "user_data\\rpl4\\a_good.rpl4_996: damaged: recorded input: a run of 0 frames";
  ExpectSaidAndRecordsWritten(*g, boxes, {b, c, b, c, a});
}

}  // namespace
