// The statuses the demo's meadow hands over to the fortress, played through by the real program: a
// new game, the meadow cleared, the fortress entered from the map, a death there and the retry. The
// System record carries some of the items over and not others; each item carried comes back at the
// fortress's start in place of the fortress's own value, and a death resets the items marked for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_world.h"
#include "app/game_mode.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "folder_writer.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "process_util.h"

namespace {
namespace demo_carry_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;

// START, a new game on slot 1, onto the first node, "yes": the meadow; the guide's question opens
// 31 frames into play; its first answer, the gap and the pit jumped, the goal: the results, left
// with decide; two cells right onto the fortress, "yes".
std::string ToTheFortress() {
  return kxtest::RouteToTheResults() + "0 1\n@ 1 1\n30* 0 0\n" + kxtest::kProbeTwoRightIntoTheStage;
}

// The fortress hero's own HP and SP, and the meadow hero's SP: every carried value differs from the
// fortress's own.
constexpr int kFortressHp = 5, kFortressSp = 4, kMeadowSp = 2;
// The fortress's time limit, and the lives a story starts with.
constexpr int kFortressTime = 90, kStoryLives = 3;
// The carry-over items of the HP, the SP, the timer, the lives and the stage music.
constexpr int kItemHp = 11, kItemSp = 12, kItemTimer = 22, kItemLives = 23, kItemMusic = 24;
// The stage scene's retry prompt.
constexpr int kRetryPromptState = 5;

// The demo game in g, its meadow handing the statuses over and its fortress taking them; the System
// record carries the items given and resets the marked ones at a death. The fortress starts with the
// story's lives (not with those the player has), and the meadow's score gives extra lives, so that
// the lives carried differ from the fortress's own.
void MakeGame(const GameFolder& g, const std::vector<int>& items, const std::vector<int>& marks) {
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  cDatabase db = kxbuild::MakeDemoDatabase();
  const kxbuild::cFolderRefs refs(db);
  kxbuild::cBuilder b(g.game);
  cStageData meadow;
  meadow.Init();
  kxbuild::BuildMeadow(meadow);
  meadow.m_bCarryOut = 1;
  meadow.m_vPlacedChara.At(meadow.FindPlayerChara()).m_nMaxSp = kMeadowSp;
  ASSERT_TRUE(b.Record("data/stg4/Stage1.stg4_001", meadow)) << b.m_strError;
  cStageData fortress;
  fortress.Init();
  kxbuild::BuildFortress(fortress);
  fortress.m_bCarryIn = 1;
  fortress.m_nTimeLimit = kFortressTime;
  cCharaDef& hero = fortress.m_vPlacedChara.At(fortress.FindPlayerChara());
  hero.m_nMaxHp = kFortressHp;
  hero.m_nMaxSp = kFortressSp;
  ASSERT_TRUE(b.Record("data/stg4/Fortress.stg4_001", fortress)) << b.m_strError;
  cSystemData system;
  ASSERT_EQ(system.LoadFromHostFile((g.game / "data/System.dat").string()), 1);
  system.m_vCarryOver.assign(kCarryOverItems, 0);
  for (int item : items) system.m_vCarryOver.At(static_cast<std::size_t>(item)) = 1;
  system.m_vResetMark.assign(kCarryOverItems, 0);
  for (int mark : marks) system.m_vResetMark.At(static_cast<std::size_t>(mark)) = 1;
  system.m_vStartLives.At(PLAYMODE_STORY) = kStoryLives;
  system.m_bRule296 = 0;
  system.m_bExtraLife = 1;
  system.m_nExtraLifeScore = 4 * kxbuild::kDemoCoinScore;
  ASSERT_EQ(system.SaveToHostFile((g.game / "data/System.dat").string()), 1);
}

// Into the fortress, a hop over the crate and the spring as the story's route takes them, then a
// walk into the gap: a death; the retry prompt's first row, and the fortress again.
const std::string kDeathAndRetry = R"(55* 2 2
12* 2 3
40* 2 2
12* 2 3
34* 2 2
100* 2 0
@ 6 5
0 1
@ 6 2
10* 0 0
close
)";

// What a traced frame of stage play shows: the timer, the lives, the hero's HP and SP, and the
// music the frame asked for (0 when none).
struct STAGEFRAME {
  int nScene = -1, nState = -1;
  bool bPlay = false;
  int nTimer = 0, nLives = 0, nHp = 0, nSp = 0, nMusic = 0;
};

int IntAfter(const std::string& line, const std::string& key, std::size_t from = 0) {
  const std::size_t at = line.find("\"" + key + "\":", from);
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size() + 3);
}

std::vector<STAGEFRAME> ReadFrames(const fs::path& trace) {
  std::vector<STAGEFRAME> frames;
  std::istringstream in(kxtest::ReadFile(trace));
  for (std::string l; std::getline(in, l);) {
    STAGEFRAME f;
    f.nScene = IntAfter(l, "scene");
    f.nState = IntAfter(l, "state");
    f.bPlay = l.find("\"play\":{") != std::string::npos;
    if (f.bPlay) {
      f.nTimer = IntAfter(l, "m_nTimer");
      f.nLives = IntAfter(l, "m_nLives");
      const std::size_t player = l.find("\"kind\":\"player\"");
      f.nHp = IntAfter(l, "m_nHp", player);
      f.nSp = IntAfter(l, "m_nSp", player);
    }
    // The stage's music request is a sound "m<n>" among the frame's sounds.
    const std::size_t sounds = l.find("\"sounds\":[");
    const std::size_t music = sounds == std::string::npos ? sounds : l.find("\"m", sounds);
    if (music != std::string::npos && music < l.find(']', sounds)) f.nMusic = std::atoi(l.c_str() + music + 2);
    frames.push_back(f);
  }
  return frames;
}

// The values of one stage start: the first traced frame of an attempt, which asks for its music.
struct START {
  int nHp, nSp, nTimer, nLives, nMusic;
  bool operator==(const START&) const = default;
};
std::ostream& operator<<(std::ostream& o, const START& s) {
  return o << "{HP " << s.nHp << ", SP " << s.nSp << ", timer " << s.nTimer << ", lives " << s.nLives << ", music "
           << s.nMusic << "}";
}
START StartOf(const STAGEFRAME& f) { return {f.nHp, f.nSp, f.nTimer, f.nLives, f.nMusic}; }

// The meadow's last frame, the fortress's first, and its first after the retry prompt.
struct RUNFRAMES {
  STAGEFRAME meadowEnd, fortress, retry;
  bool bFound = false;
};

RUNFRAMES FindFrames(const std::vector<STAGEFRAME>& frames) {
  RUNFRAMES r;
  int visits = 0;
  bool prompted = false;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const STAGEFRAME& f = frames[i];
    if (!f.bPlay) continue;
    const bool first = i == 0 || !frames[i - 1].bPlay;
    if (first) ++visits;
    if (visits == 1) r.meadowEnd = f;
    if (visits == 2 && first) r.fortress = f;
    if (visits == 2 && f.nState == kRetryPromptState) prompted = true;
    if (visits == 2 && prompted && f.nState != kRetryPromptState) {
      r.retry = f;
      r.bFound = true;
      break;
    }
  }
  return r;
}

// The System record's carry-over items and reset marks; at the fortress's start each item carried
// stands in place of the fortress's own value, and after the death and the retry each carried item
// not marked still does. HP is item 11, SP 12, the timer 22, the lives 23 and the music 24.
struct CarryCase {
  const char* name;
  std::vector<int> items, marks;
};

void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

class DemoCarryTest : public ::testing::TestWithParam<CarryCase> {};

TEST_P(DemoCarryTest, TheFortressStartsWithTheCarriedItemsAndTheRetryWithThoseNotReset) {
  const CarryCase& c = GetParam();
  cTestWorld world;
  GameFolder g(std::string("demo_carry_") + c.name, false);
  MakeGame(g, c.items, c.marks);
  const fs::path route = g.root / "route.txt", trace = g.root / "trace.jsonl";
  std::ofstream(route) << ToTheFortress() << kDeathAndRetry;
  ASSERT_EQ(kxtest::RunProbeRoute(g, route, 3000, trace, {}, g.root / "stderr.txt"), 0)
      << kxtest::ReadFile(g.root / "stderr.txt");
  const RUNFRAMES r = FindFrames(ReadFrames(trace));
  ASSERT_TRUE(r.bFound) << "the meadow, the fortress and its retry are played";

  const auto carried = [&c](int item) { return std::find(c.items.begin(), c.items.end(), item) != c.items.end(); };
  const auto marked = [&c](int item) { return std::find(c.marks.begin(), c.marks.end(), item) != c.marks.end(); };
  // What the meadow ends with; the fortress's own: its hero, its time limit, the story's three lives
  // less the one the stage takes, its music.
  const STAGEFRAME& m = r.meadowEnd;
  const START meadow{m.nHp, m.nSp, m.nTimer, m.nLives, kxbuild::kDemoBgmMeadow};
  const START own{kFortressHp, kFortressSp, kFortressTime, kStoryLives - 1, kxbuild::kDemoBgmFortress};
  // Each carried value can be told from the fortress's own.
  EXPECT_NE(meadow.nHp, own.nHp);
  EXPECT_NE(meadow.nSp, own.nSp);
  EXPECT_NE(meadow.nTimer, own.nTimer);
  EXPECT_NE(meadow.nLives, own.nLives);

  // An item comes back when it was carried; after the death and the retry, when it was carried and
  // not marked to be reset. A life is lost in the death: unless the lives come back, the retry starts
  // with one less than the fortress.
  auto pick = [&](int item, int fromMeadow, int fromOwn, bool afterDeath) {
    return carried(item) && !(afterDeath && marked(item)) ? fromMeadow : fromOwn;
  };
  const START start{pick(kItemHp, meadow.nHp, own.nHp, false), pick(kItemSp, meadow.nSp, own.nSp, false),
                    pick(kItemTimer, meadow.nTimer, own.nTimer, false),
                    pick(kItemLives, meadow.nLives, own.nLives, false),
                    pick(kItemMusic, meadow.nMusic, own.nMusic, false)};
  const START retry{pick(kItemHp, meadow.nHp, own.nHp, true), pick(kItemSp, meadow.nSp, own.nSp, true),
                    pick(kItemTimer, meadow.nTimer, own.nTimer, true),
                    pick(kItemLives, meadow.nLives, start.nLives - 1, true),
                    pick(kItemMusic, meadow.nMusic, own.nMusic, true)};
  EXPECT_EQ(StartOf(r.fortress), start) << "at the fortress's start";
  EXPECT_EQ(StartOf(r.retry), retry) << "after the death and the retry";
}

INSTANTIATE_TEST_SUITE_P(Items, DemoCarryTest,
                         ::testing::Values(CarryCase{"hp_timer_music", {11, 22, 24}, {11, 12}},
                                           CarryCase{"sp_lives", {12, 23}, {12, 23}}),
                         [](const ::testing::TestParamInfo<CarryCase>& info) { return std::string(info.param.name); });

}  // namespace demo_carry_test
}  // namespace
