// The demo game's other roads, played as a user plays them through the real program on the probe's
// manual clock, each route driven by what the program shows:
// - a new story game whose guide is answered the other way ("along the wall"): the first stage is
//   cleared, and on the map the grotto's cell is plain ground while the fortress shows;
// - challenge: the stage select, world 1 cleared through both its parts, the ranking registered, the
//   row's mark and best score, Challenge.dat and the world's ranking file;
// - the options (replays saved always), a stage file of the free list cleared, the replay list
//   playing the replay that play saved to its last frame, and quit.
// Each route checks its scene log, its files, the state digest at a few points and its screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_world.h"
#include "demo_game.h"
#include "gamedata/ranking_data.h"
#include "gamedata/save_data.h"
#include "process_util.h"
#include "records/option_data.h"
#include "screen_golden.h"

namespace {
namespace demo_modes_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;

// One line of the trace: a change of (scene, state), or a frame with sounds.
struct STEP {
  int frame = 0, scene = 0, state = 0;
  std::string digest, sounds;
  std::string play;     // stage play's keys: its state and objects (empty outside play)
  int commonVar5 = -1;  // the answer's common variable while stage play runs
};

struct RUN {
  int nCode = -1;
  std::string strErr;
  std::vector<STEP> vSteps;

  // The first step at or after from that is (scene, state) with the sound (if any); -1 when none.
  int Find(int scene, int state, const char* sound = nullptr, int from = 0) const {
    for (std::size_t i = static_cast<std::size_t>(from); i < vSteps.size(); ++i) {
      const STEP& s = vSteps[i];
      if (s.scene == scene && s.state == state && (!sound || s.sounds.find(sound) != std::string::npos))
        return static_cast<int>(i);
    }
    return -1;
  }
};

// A place on the route: (scene, state) entered, or a sound heard in it, and the state digest of that
// frame (the first frame of the visit, or the frame of the sound). Checkpoints are met in order.
struct CHECKPOINT {
  int scene, state;
  const char* sound;   // null: the (scene, state) is entered
  const char* digest;  // null: not pinned
  const char* what;
};

// Whether the run meets the checkpoints in their order with their digests; why names the first miss.
bool Meets(const RUN& r, const std::vector<CHECKPOINT>& checkpoints, std::string& why) {
  int at = 0;
  for (const CHECKPOINT& c : checkpoints) {
    const int i = r.Find(c.scene, c.state, c.sound, at);
    if (i < 0) {
      why = std::string("never reached: ") + c.what;
      return false;
    }
    const STEP& s = r.vSteps[static_cast<std::size_t>(i)];
    if (c.digest && s.digest != c.digest) {
      why = std::string(c.what) + " (frame " + std::to_string(s.frame) + "): digest " + s.digest + ", pinned " +
            c.digest;
      return false;
    }
    at = i + 1;
  }
  return true;
}

// The part of a trace line from stage play's state up to its sounds.
std::string PlayKeys(const std::string& line) {
  const std::size_t from = line.find(",\"play\":");
  return from == std::string::npos ? std::string() : line.substr(from, line.find(",\"sounds\":") - from);
}

void ExpectMeets(const RUN& r, const std::vector<CHECKPOINT>& checkpoints) {
  std::string why;
  EXPECT_TRUE(Meets(r, checkpoints, why)) << why;
}

// Plays the route (its "shot NAME" lines write NAME into the test's folder) headless and unpaced on
// the manual clock, and reads back the trace.
RUN PlayRoute(const GameFolder& g, const std::string& route, int frames) {
  std::string text;
  std::istringstream in(route);
  for (std::string line; std::getline(in, line);)
    text += (line.rfind("shot ", 0) == 0 ? "shot " + (g.root / line.substr(5)).string() : line) + "\n";
  const auto file = g.root / "route.txt", trace = g.root / "trace.jsonl", err = g.root / "stderr.txt";
  std::ofstream(file) << text;
  fs::remove(trace);
  RUN r;
  r.nCode = kxtest::RunProbeRoute(g, file, frames, trace, {}, err);
  r.strErr = kxtest::ReadFile(err);
  const std::regex head(R"re(^\{"frame":(\d+),"scene":(-?\d+),"state":(-?\d+),"rand":\d+,"digest":"([0-9a-f]+)")re");
  const std::regex sounds(R"("sounds":\[([^\]]*)\])");
  const std::regex common(R"("m_vCommonVar":\[(-?\d+),(-?\d+),(-?\d+),(-?\d+),(-?\d+),(-?\d+))");
  std::istringstream lines(kxtest::ReadFile(trace));
  for (std::string l; std::getline(lines, l);) {
    std::smatch m, s, c;
    if (!std::regex_search(l, m, head)) continue;
    STEP step{std::stoi(m[1]),
              std::stoi(m[2]),
              std::stoi(m[3]),
              m[4].str(),
              std::regex_search(l, s, sounds) ? s[1].str() : std::string(),
              PlayKeys(l),
              std::regex_search(l, c, common) ? std::stoi(c[6]) : -1};
    if (r.vSteps.empty() || r.vSteps.back().scene != step.scene || r.vSteps.back().state != step.state ||
        !step.sounds.empty())
      r.vSteps.push_back(std::move(step));
  }
  return r;
}

void ExpectGolden(const GameFolder& g, const char* name) {
  const std::string why = CheckScreenGolden(std::string(KX_TEST_DATA_DIR) + "/" + name, g.root / name);
  EXPECT_TRUE(why.empty()) << why;
}

// The record file (a path under the game folder) read as the program reads it; false when it cannot be.
bool LoadRecord(const GameFolder& g, cRecord& record, const std::string& rel) {
  RecordStatus status = RecordStatus::Ok;
  return record.LoadFromHostFile((g.game / rel).string(), &status) == 1;
}

// The files under user_data, each with the FNV-1a hash of its bytes.
std::map<std::string, std::uint64_t> UserFiles(const GameFolder& g) {
  std::map<std::string, std::uint64_t> found;
  for (const auto& e : fs::recursive_directory_iterator(g.game / "user_data"))
    if (e.is_regular_file()) found[fs::relative(e.path(), g.game).generic_string()] = FileHash(e.path().string());
  return found;
}

// The files under user_data after the run (the probe fixes the local time, so names and contents
// repeat): exactly these, nothing else, no temporary file.
void ExpectUserFiles(const GameFolder& g, const std::map<std::string, std::uint64_t>& files) {
  const std::map<std::string, std::uint64_t> found = UserFiles(g);
  for (const auto& [rel, hash] : found) {
    const auto want = files.find(rel);
    if (want == files.end()) ADD_FAILURE() << "unexpected file " << rel;
    else EXPECT_EQ(hash, want->second) << rel;
  }
  for (const auto& [rel, hash] : files) EXPECT_TRUE(found.count(rel)) << "missing " << rel;
}

// Frames are counted from 1; decide is button 1, cancel button 2; directions 1 left, 2 right, 4 up,
// 8 down. In stage play button 1 jumps and button 2 fires. A wait lets go of every key for a frame.
// The title's items: START, CONTINUE, CHALLENGE, FREE, REPLAY, OPTION, QUIT.

// times presses of the direction, each followed by gap frames with nothing held.
std::string Press(int dir, int times, int gap) {
  std::string s;
  for (int i = 0; i < times; ++i) s += std::to_string(dir) + " 0\n" + std::to_string(gap) + "* 0 0\n";
  return s;
}

// The title's QUIT from the item row (0-based) the cursor is on; the program ends.
std::string QuitFrom(int row) {
  return "# down to QUIT and decide: the program ends\n" + Press(8, 6 - row, 3) + "0 1\n";
}

// Each route on a demo folder of its own; the run must end normally.
class DemoModesTest : public ::testing::Test {
 protected:
  RUN Play(const char* name, const std::string& route) {
    g = std::make_unique<GameFolder>(name, false);
    std::string error;
    if (!kxbuild::BuildDemoGame(g->game, error)) ADD_FAILURE() << error;
    built = UserFiles(*g);
    RUN r = PlayRoute(*g, route, 3000);
    EXPECT_EQ(r.nCode, 0) << r.strErr;
    return r;
  }
  // The files as listed, and the ranking tables the game started with as they were built, unless listed.
  std::map<std::string, std::uint64_t> AndBuilt(std::map<std::string, std::uint64_t> files) const {
    for (const auto& [rel, hash] : built) files.emplace(rel, hash);
    return files;
  }
  cTestWorld world;
  std::unique_ptr<GameFolder> g;
  std::map<std::string, std::uint64_t> built;  // the files under user_data before the run
};

// A new game on slot 1, the first node's stage, and its guide answered "along the wall" (the second
// row); the stage cleared and the ranking registered; on the map, the walk to the grotto's cell.
const std::string kOtherAnswerRoute = std::string(R"(@ 0 1
0 1         # START
@ 0 2
0 1         # slot 1: the map fades in
@ 1 1
2 0
5* 0 0
2 0         # onto the first node: its prompt
@ 1 2
4 0
5* 0 0
0 1         # "yes": the stage
@ 6 2
# the guide asks after 30 frames and takes no answer for 20 more; down to the second row
60* 0 0
8 0
5* 0 0
shot modes_question_no.png
0 1
40* 0 0
# right, a jump over the gap, right, a jump over the pit, right onto the goal
60* 2 0
20* 2 1
135* 2 0
25* 2 1
120* 2 0
@ 6 4       # the results; F3 registers a ranking, decide leaves its view and the end wait
60* 0 0
0 0 F3
60* 0 0
0 1
60* 0 0
0 1
@ 1 1       # the map (auto-save): two cells left and two up is the grotto's cell
2* 0 0
)") + Press(1, 2, 5) + Press(4, 2, 15) +
                                      R"(shot modes_map_grotto_closed.png
# cancel opens the world-map menu; its last item goes back to the title, confirmed
0 2
@ 2 1
)" + Press(8, 3, 5) + R"(0 1
15* 0 0
4 0
5* 0 0
0 1
@ 0 1
)" + QuitFrom(0);

TEST_F(DemoModesTest, TheOtherAnswerClearsTheFirstStageAndKeepsTheGrottoClosed) {
  KX_REQUIRE_PINNED_FONTS();
  const RUN r = Play("modes_answer", kOtherAnswerRoute);
  ASSERT_FALSE(HasFailure());
  ExpectMeets(r, {{1, 2, nullptr, nullptr, "the first node's prompt"},
                  {6, 2, "\"s12\"", nullptr, "the guide's question"},
                  {6, 2, "\"s1\"", "a855870ca1b224f0", "the answer"},
                  {6, 4, "\"s15\"", "91bee61820ab92ff", "the clear"},
                  {6, 4, "\"s17\"", nullptr, "the ranking registered"},
                  {1, 1, nullptr, "fb67eda5467809cc", "back on the map"},
                  {2, 1, nullptr, nullptr, "the world-map menu"},
                  {0, 1, nullptr, nullptr, "the title at the end"}});
  // The answer's common variable holds the second row's value from the answer to the clear.
  const int clear = r.Find(6, 4);
  ASSERT_GE(clear, 0);
  EXPECT_EQ(r.vSteps[static_cast<std::size_t>(clear)].commonVar5, 0);
  // On the map after the clear no prompt opens: the grotto's cell is plain ground.
  const int map = r.Find(1, 1, nullptr, clear);
  EXPECT_LT(r.Find(1, 2, nullptr, map), 0) << "a node's prompt opened on the way to the grotto";
  ExpectGolden(*g, "modes_question_no.png");
  ExpectGolden(*g, "modes_map_grotto_closed.png");

  // The auto-save on the map: stage 1 cleared and the answer kept.
  cSaveData save;
  ASSERT_TRUE(LoadRecord(*g, save, "user_data/story/Story01.dat"));
  EXPECT_EQ(save.m_vStageClear.At(1), 1);
  EXPECT_EQ(save.m_vCommonVar.At(kxbuild::kDemoPathVar), 0);
  // The clear's score, the meadow's nine coins, ranked third among the results the table started
  // with, under the one it ties.
  cRankingData ranking;
  ASSERT_TRUE(LoadRecord(*g, ranking, "user_data/story/Stage1.rkg"));
  EXPECT_EQ(ranking.m_vRanking.At(0).m_vEntry.At(2).m_strEntryName, "aaa");
  EXPECT_EQ(ranking.m_vRanking.At(0).m_vEntry.At(2).m_nRankValue, 9 * kxbuild::kDemoCoinScore);
  // No replay without the option; the lists written at the exit.
  ExpectUserFiles(*g, AndBuilt({{"user_data/Free.dat", 0xd1a7745557a81d90},
                                {"user_data/Replay.dat", 0xd1a7745557a81d90},
                                {"user_data/story/Stage1.rkg", 0x1b78c6b6af3bd41b},
                                {"user_data/story/Story01.dat", 0x97c429cff9d90230}}));
}

// One part of a challenge world, from the first frame of play: fire while walking right, jump the
// gap (shooting the walkers in the way), onto and over the spring, and over the pit to the goal.
constexpr const char* kChallengePart = R"(45* 2 2
20* 2 3
116* 2 2
20* 2 3
112* 2 2
20* 2 3
40* 2 2
)";

// CHALLENGE, world 1: its first part cleared goes on to the second, whose clear ends the world; the
// ranking registered; back on the stage select, cancel to the title, and quit.
const std::string kChallengeRoute = "@ 0 1\n" + Press(8, 2, 3) + R"(0 1         # CHALLENGE
@ 3 1
5* 0 0
shot modes_select_before.png
0 1         # world 1
@ 6 2
)" + kChallengePart + R"(@ 6 4       # the first part's results; decide goes on to the second part
60* 0 0
0 1
@ 6 2
)" + kChallengePart + R"(@ 6 4       # the world's results; F3 registers a ranking
60* 0 0
0 0 F3
60* 0 0
shot modes_challenge_ranking.png
0 1
60* 0 0
0 1
@ 3 1
5* 0 0
shot modes_select_after.png
0 2
@ 0 1
)" + QuitFrom(2);

TEST_F(DemoModesTest, AChallengeWorldIsClearedAndItsRowShowsTheMarkAndBestScore) {
  KX_REQUIRE_PINNED_FONTS();
  const RUN r = Play("modes_challenge", kChallengeRoute);
  ASSERT_FALSE(HasFailure());
  ExpectMeets(r, {{3, 1, nullptr, nullptr, "the stage select"},
                  {6, 4, "\"s15\"", "965f64e24745255b", "the first part cleared"},
                  {6, 0, nullptr, nullptr, "the second part set up"},
                  {6, 4, "\"s15\"", "89c49755524802e2", "the second part cleared"},
                  {6, 4, "\"s17\"", nullptr, "the ranking registered"},
                  {3, 1, nullptr, "19ace769cafc25f2", "the stage select again"},
                  {0, 1, nullptr, nullptr, "the title at the end"}});
  ExpectGolden(*g, "modes_select_before.png");
  ExpectGolden(*g, "modes_challenge_ranking.png");
  ExpectGolden(*g, "modes_select_after.png");

  // The progress: world 1 cleared with its best score (a walker shot down in each part), world 2
  // untouched; the world's ranking, that score eighth among the results the table started with.
  cSaveData save;
  ASSERT_TRUE(LoadRecord(*g, save, "user_data/challenge/Challenge.dat"));
  EXPECT_EQ(save.m_vStagePair.At(0).m_nValue1, 1);
  EXPECT_EQ(save.m_vStagePair.At(0).m_nValue2, 2 * kxbuild::kDemoFoeScore);
  EXPECT_EQ(save.m_vStagePair.At(1).m_nValue1, 0);
  // The music the world's last part asked for, looping.
  EXPECT_EQ(save.m_nBgm, kxbuild::kDemoBgmChallenge);
  EXPECT_EQ(save.m_nBgmParam, 1);
  cRankingData ranking;
  ASSERT_TRUE(LoadRecord(*g, ranking, "user_data/challenge/c01.rkg"));
  EXPECT_EQ(ranking.m_vRanking.At(0).m_vEntry.At(7).m_strEntryName, "aaa");
  EXPECT_EQ(ranking.m_vRanking.At(0).m_vEntry.At(7).m_nRankValue, 2 * kxbuild::kDemoFoeScore);
  ExpectUserFiles(*g, AndBuilt({{"user_data/Free.dat", 0xd1a7745557a81d90},
                                {"user_data/Replay.dat", 0xd1a7745557a81d90},
                                {"user_data/challenge/Challenge.dat", 0xced693e22ce82d89},
                                {"user_data/challenge/c01.rkg", 0x3a648d5ec812dec1}}));
}

// OPTION: the replays saved always and their order changed, and the music level changed and
// cancelled; FREE: the list's third file started and cleared (its replay saved on the way out);
// REPLAY: that replay played to its last frame; back on the title, quit.
// The option screen's edit of the row the cursor is on: decide, steps up, decide (or cancel).
std::string EditOption(int steps, bool keep) {
  return "0 1\n2* 0 0\n" + Press(4, steps, 2) + (keep ? "0 1\n" : "0 2\n") + "2* 0 0\n";
}

const std::string kOptionsFreeReplayRoute = "@ 0 1\n" + Press(8, 5, 3) + R"(0 1         # OPTION
@ 7 1
# the music level (third row): up once, then cancelled; the replay auto-save (seventh row): two
# steps on ("always"); the replay order (eighth row): one step on
)" + Press(8, 2, 2) + EditOption(1, false) + Press(8, 4, 2) +
                                            EditOption(2, true) + Press(8, 1, 2) + EditOption(1, true) +
                                            R"(0 2         # out: Option.dat is written
@ 0 1
)" + Press(4, 2, 3) + R"(0 1         # FREE
@ 4 1
)" + Press(8, 2, 5) + R"(shot modes_free_list.png
0 1         # c02-1
@ 6 2
)" + kChallengePart + R"(@ 6 4
60* 0 0
0 1         # the results left: the title
@ 0 1
8 0
3* 0 0
0 1         # REPLAY
@ 5 1
5* 0 0
shot modes_replay_list.png
0 1         # the replay of the free play
@ 6 4       # its end: the clear, on the frame the play cleared on
60* 0 0
0 1         # the results left: the list's next replay (the same one) starts
@ 6 2
0 0 SPACE   # the pause menu: up to its first row (to the title)
10* 0 0
4 0
5* 0 0
0 1
@ 0 1
)" + QuitFrom(4);

TEST_F(DemoModesTest, TheOptionsFreeListAndReplayListPlayTheReplayThisRunSaved) {
  KX_REQUIRE_PINNED_FONTS();
  const RUN r = Play("modes_replay", kOptionsFreeReplayRoute);
  ASSERT_FALSE(HasFailure());
  ExpectMeets(r, {{7, 1, nullptr, nullptr, "the options"},
                  {0, 1, nullptr, nullptr, "the title after the options"},
                  {4, 1, nullptr, nullptr, "the free list"},
                  {6, 4, "\"s15\"", "3154478e9a31a3b9", "the free stage cleared"},
                  {0, 1, nullptr, nullptr, "the title after free play"},
                  {5, 1, nullptr, nullptr, "the replay list"},
                  {6, 4, "\"s15\"", "3d144009f1fdd139", "the replay's clear"},
                  {6, 0, nullptr, nullptr, "the next replay set up"},
                  {0, 1, nullptr, nullptr, "the title at the end"}});
  // The replay ends on the frame the play cleared on, in the same state: every object, variable and
  // counter of stage play the trace holds.
  const int live = r.Find(6, 4, "\"s15\"");
  const int replay = r.Find(6, 4, "\"s15\"", live + 1);
  ASSERT_GE(replay, 0);
  EXPECT_FALSE(r.vSteps[static_cast<std::size_t>(live)].play.empty());
  EXPECT_EQ(r.vSteps[static_cast<std::size_t>(replay)].play, r.vSteps[static_cast<std::size_t>(live)].play);
  // The free play scored the walkers it shot down.
  EXPECT_NE(r.vSteps[static_cast<std::size_t>(live)].play.find(
                "\"m_nScore\":" + std::to_string(2 * kxbuild::kDemoFoeScore) + ","),
            std::string::npos);
  ExpectGolden(*g, "modes_free_list.png");
  ExpectGolden(*g, "modes_replay_list.png");

  // The options as edited: replays saved always, their order changed, the music level as it was.
  cOptionData read;
  ASSERT_TRUE(LoadRecord(*g, read, "user_data/Option.dat"));
  EXPECT_EQ(read.m_nReplayAutoSave, 2);
  EXPECT_EQ(read.m_nReplayOrder, 1);
  EXPECT_EQ(read.m_nBgmLevel, 7);
  // The replay of the free play, named by the fixed time, the stage and its clear; the lists keep
  // the rows chosen last.
  ExpectUserFiles(*g, AndBuilt({{"user_data/Free.dat", 0x0c82f97d44f95b27},
                                {"user_data/Option.dat", 0x13134220c9193ce7},
                                {"user_data/Replay.dat", 0xe6530947b59fcb37},
                                {"user_data/rpl4/2024_0105_093007_c02-1_CLEAR_.rpl4_996", 0x63ff0193073e8e83}}));
}

}  // namespace demo_modes_test
}  // namespace
