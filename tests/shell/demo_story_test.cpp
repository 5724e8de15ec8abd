// The demo's story played through as a user plays it, from boot to quit, on the probe's manual clock:
// the options (replays saved always), a new game, the meadow with its question answered "through the
// grotto", a death and a retry, the clear with its results and a ranking, the world-map menu's save to
// slot 2, then the grotto (opened by that answer), the fortress and the keep, whose boss's fall returns
// to the title, and QUIT. The route waits for each scene it needs, so its input holds whatever the
// frame counts before it were.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_game.h"
#include "process_util.h"
#include "screen_golden.h"

namespace {

namespace fs = std::filesystem;
using kxtest::GameFolder;

// Directions 1 left, 2 right, 4 up, 8 down; decide is button 1, cancel button 2, so in a stage
// "2 1" runs right and jumps, "2 2" runs right and fires. A message ignores decide for 20 frames
// after it opens. "shot NAME" writes the frame to NAME.png beside the game.
constexpr const char* kStoryRoute = R"(# boot: the title; down five items to OPTION
@ 0 1
8 0
0 0
8 0
0 0
8 0
0 0
8 0
0 0
8 0
0 0
# the options: down six rows to the replay auto-save, two steps on ("always"), kept, and out
0 1
@ 7 1
25* 0 0
8 0
2* 0 0
8 0
2* 0 0
8 0
2* 0 0
8 0
2* 0 0
8 0
2* 0 0
8 0
2* 0 0
0 1
2* 0 0
4 0
2* 0 0
4 0
2* 0 0
0 1
2* 0 0
0 2
@ 0 1
# back up to START: a new game on slot 1, the map
4 0
0 0
4 0
0 0
4 0
0 0
4 0
0 0
4 0
0 0
0 1
@ 0 2
0 1
@ 1 1
# two cells right onto the meadow's node; its prompt, "yes"
2 0
5* 0 0
2 0
@ 1 2
4 0
5* 0 0
0 1
@ 6 2
# the guide asks (its window opens about 30 frames in); the first answer, "through the grotto",
# sets common variable 5, and the screen shakes
60* 0 0
shot message
0 1
30* 0 0
shot effect
# walk into the gap: a death, and the retry prompt's first row; the stage starts again and the
# guide asks again (the variables were restored): the same answer
150* 2 0
@ 6 5
0 1
@ 6 2
60* 0 0
0 1
40* 0 0
# right, a jump over the gap, right, a jump over the pit, right onto the goal
60* 2 0
20* 2 1
70* 2 0
shot meadow
65* 2 0
25* 2 1
120* 2 0
# the results; F3 registers a ranking, decide leaves its view, decide leaves the end wait
@ 6 4
60* 0 0
shot results
0 0 F3
60* 0 0
shot ranking
0 1
60* 0 0
0 1
@ 1 1
# the world-map menu (cancel): its save, slot 2, confirmed, out of the slot list, and the menu's
# third item back to the map
30* 0 0
0 2
@ 2 1
30* 0 0
0 1
15* 0 0
8 0
5* 0 0
0 1
15* 0 0
4 0
5* 0 0
0 1
30* 0 0
0 2
15* 0 0
8 0
5* 0 0
8 0
5* 0 0
0 1
@ 1 1
30* 0 0
# the grotto, opened by the answer: two left, two up
1 0
5* 0 0
1 0
5* 0 0
4 0
5* 0 0
4 0
@ 1 2
4 0
5* 0 0
0 1
@ 6 2
# over the first spring (its bounce carries over the first pit), the second, then a jump onto the
# spring above the second pit, and on to the goal
30* 2 0
10* 2 1
110* 2 0
10* 2 1
70* 2 0
12* 2 1
shot grotto
200* 2 0
# the results, left with decide
@ 6 4
60* 0 0
0 1
60* 0 0
0 1
@ 1 1
30* 0 0
# the fortress, open now the meadow is cleared: two down, four right
8 0
5* 0 0
8 0
5* 0 0
2 0
5* 0 0
2 0
5* 0 0
2 0
5* 0 0
2 0
@ 1 2
4 0
5* 0 0
0 1
@ 6 2
# running and firing: a hop over the crate, the conveyor, a hop over the spring (through the
# shooter, one HP lost), a full jump over the gap onto the wall, down past the jumper, and a full
# jump over the wide gap onto the floating floor; then the goal
55* 2 2
12* 2 3
40* 2 2
12* 2 3
34* 2 2
40* 2 3
54* 2 2
shot fortress
40* 2 3
150* 2 2
@ 6 4
60* 0 0
0 1
60* 0 0
0 1
@ 1 1
30* 0 0
# the keep: two right; the boss
2 0
5* 0 0
2 0
@ 1 2
4 0
5* 0 0
0 1
@ 6 2
# a step right to face the boss, then fire until it falls (its fall clears the stage)
5* 2 0
600* 0 2
shot keep
600* 0 2
# the results take their time; decide, and the clear goes back to the title
@ 6 4
200* 0 0
0 1
@ 6 7
@ 0 1
# the title: down to QUIT
30* 0 0
8 0
3* 0 0
8 0
3* 0 0
8 0
3* 0 0
8 0
3* 0 0
8 0
3* 0 0
8 0
3* 0 0
0 1
)";

struct FRAME {
  int scene, state;
  std::string digest, sounds;
};

struct RUN {
  int nCode = -1;
  std::vector<FRAME> vFrames;  // vFrames[n - 1] is frame n
};

RUN PlayStory(const GameFolder& g) {
  const auto route = g.root / "story.route";
  std::ofstream(route) << std::regex_replace(kStoryRoute, std::regex(R"(shot (\w+))"),
                                             "shot " + g.root.string() + "/$1.png");
  const auto trace = g.root / "story.jsonl";
  RUN r;
  r.nCode = kxtest::Wait(kxtest::Spawn({KX_SHELL_PROBE, "--manual-clock", "--route", route.string(), "--",
                                        "--headless", "--unpaced", "--game", g.game.string(), "--frames", "6000",
                                        "--trace", trace.string()},
                                       {{"XDG_RUNTIME_DIR", g.runtime.string()},
                                        {"SDL_VIDEODRIVER", "dummy"},
                                        {"SDL_AUDIODRIVER", "dummy"}},
                                       g.root, g.root / "stderr.txt"),
                         std::chrono::seconds(300));
  const std::regex head(R"re(^\{"frame":(\d+),"scene":(-?\d+),"state":(-?\d+),"rand":\d+,"digest":"([0-9a-f]+)")re");
  const std::regex sounds(R"("sounds":\[([^\]]*)\])");
  std::istringstream in(kxtest::ReadFile(trace));
  for (std::string l; std::getline(in, l);) {
    std::smatch m, s;
    if (!std::regex_search(l, m, head) || std::stoul(m[1]) != r.vFrames.size() + 1) continue;
    r.vFrames.push_back({std::stoi(m[2]), std::stoi(m[3]), m[4], std::regex_search(l, s, sounds) ? s[1].str() : ""});
  }
  return r;
}

// The points the story passes in this order: the frame a (scene, state) is entered, or with a sound
// the first frame of that (scene, state) that plays it.
struct CHECKPOINT {
  int scene, state;
  const char* sound;
  const char* what;
};
constexpr CHECKPOINT kStory[] = {
    {0, 1, nullptr, "title"},
    {7, 1, nullptr, "options"},
    {0, 2, nullptr, "new-game slot list"},
    {1, 2, nullptr, "the meadow's prompt"},
    {6, 2, "\"s12\"", "the question"},
    {6, 5, nullptr, "the retry prompt after the death"},
    {6, 2, "\"s12\"", "the question again"},
    {6, 4, "\"s15\"", "the meadow cleared"},
    {6, 4, "\"s17\"", "the ranking registered"},
    {2, 2, nullptr, "the map menu's slot list"},
    {1, 2, nullptr, "the grotto's prompt"},
    {6, 4, "\"s15\"", "the grotto cleared"},
    {1, 2, nullptr, "the fortress's prompt"},
    {6, 4, "\"s15\"", "the fortress cleared"},
    {1, 2, nullptr, "the keep's prompt"},
    {6, 4, "\"s15\"", "the keep cleared"},
    {0, 1, nullptr, "the title after the keep"},
};

// The frame of each checkpoint (0 from the first one missed on).
std::vector<int> Walk(const RUN& r) {
  std::vector<int> at;
  std::size_t f = 0;
  for (const CHECKPOINT& c : kStory) {
    int found = 0;
    for (; f < r.vFrames.size() && !found; ++f) {
      const FRAME& x = r.vFrames[f];
      const bool entered = f == 0 || r.vFrames[f - 1].scene != x.scene || r.vFrames[f - 1].state != x.state;
      if (x.scene == c.scene && x.state == c.state && (c.sound ? x.sounds.find(c.sound) != std::string::npos : entered))
        found = static_cast<int>(f) + 1;
    }
    at.push_back(found);
  }
  return at;
}

std::string Dump(const GameFolder& g, const char* cls, const std::string& rel) {
  const std::string cmd = std::string(KX_KXREC) + " --game '" + g.game.string() + "' dump --as " + cls + " '" +
                          (g.game / rel).string() + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A slot's dump without its save time, which is the wall clock's.
std::uint64_t SlotHash(const GameFolder& g, const std::string& rel) {
  const std::string text = std::regex_replace(Dump(g, "cSaveData", rel), std::regex(R"(\n *"m_SaveTime": [^\n]*)"), "");
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return text.empty() ? 0 : h;
}

TEST(DemoStoryTest, TheStoryFromBootToQuitThroughEveryNode) {
  KX_REQUIRE_PINNED_FONTS();
  GameFolder g("demo_story", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const RUN r = PlayStory(g);
  ASSERT_EQ(r.nCode, 0) << kxtest::ReadFile(g.root / "stderr.txt");
  ASSERT_FALSE(r.vFrames.empty());
  EXPECT_EQ(r.vFrames.back().scene, 0) << "QUIT did not end the program on the title";

  const std::vector<int> at = Walk(r);
  for (std::size_t i = 0; i < at.size(); ++i) ASSERT_GT(at[i], 0) << "never reached: " << kStory[i].what;
  // The keep's clear returns to the title without the map between.
  for (int f = at[15]; f < at[16]; ++f) EXPECT_NE(r.vFrames[static_cast<std::size_t>(f - 1)].scene, 1) << f;

  // The state digest where each stage's results begin and where the title is back, pinned: the
  // whole run repeats itself frame for frame on the manual clock.
  struct PIN {
    int checkpoint, frame;
    const char* digest;
  };
  for (const PIN& p : {PIN{7, 1046, "bcf8b8cea84db531"}, PIN{11, 1985, "017c21a4d86008da"},
                       PIN{13, 2742, "017d13b018850705"}, PIN{15, 4138, "5e2243b0e4dcadb0"}, PIN{16, 4484, ""}}) {
    const int f = at[static_cast<std::size_t>(p.checkpoint)];
    EXPECT_EQ(f, p.frame) << kStory[p.checkpoint].what;
    if (*p.digest) {
      EXPECT_EQ(r.vFrames[static_cast<std::size_t>(f - 1)].digest, p.digest) << kStory[p.checkpoint].what;
    }
  }

  // The files the run left. The lists, the options and the ranking are the same bytes on every run;
  // the slots are once their save time is left out. Slot 1 is the auto-save after the meadow; the
  // menu's save made slot 2 the game's, so the later auto-saves went there: the fortress's node, the
  // first three stages cleared, and the answer's value in common variable 5.
  for (const auto& [rel, hash] : {std::pair<const char*, std::uint64_t>{"user_data/Option.dat", 14763538969712418266ull},
                                  {"user_data/Free.dat", 15107171384929295760ull},
                                  {"user_data/Replay.dat", 15107171384929295760ull},
                                  {"user_data/story/Stage1.rkg", 886424254570685477ull}})
    EXPECT_EQ(FileHash((g.game / rel).string()), hash) << rel;
  EXPECT_EQ(SlotHash(g, "user_data/story/Story01.dat"), 16360715782427539431ull);
  EXPECT_EQ(SlotHash(g, "user_data/story/Story02.dat"), 759395026998894492ull);
  const std::string slot2 = Dump(g, "cSaveData", "user_data/story/Story02.dat");
  for (const char* field : {"\"m_nMapX\": 13,", "\"m_strStage\": \"data\\\\stg4\\\\Fortress.\"",
                            "\"m_vStageClear\": [1, 1, 1, 1, 0,", "\"m_vCommonVar\": [0, 0, 0, 0, 0, 3,"})
    EXPECT_NE(slot2.find(field), std::string::npos) << field;
  EXPECT_NE(Dump(g, "cRankingData", "user_data/story/Stage1.rkg").find("\"aaa\""), std::string::npos);

  // One replay for each play (their names begin with the wall clock's date and time): the meadow's
  // play that ended in the retry, and each stage's clear.
  std::multiset<std::string> replays;
  for (const auto& e : fs::recursive_directory_iterator(g.game / "user_data")) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".kxtmp"), std::string::npos) << e.path();
    std::smatch m;
    if (std::regex_match(name, m, std::regex(R"(\d{4}_\d{4}_\d{6}_(\w+)\.rpl4_996)"))) replays.insert(m[1]);
  }
  EXPECT_EQ(replays, (std::multiset<std::string>{"Stage1", "Stage1_CLEAR_", "Grotto_CLEAR_", "Fortress_CLEAR_",
                                                  "Keep_CLEAR_"}));
  const std::string report = g.Read("Report_Game.txt");
  EXPECT_EQ(report.find("repaired"), std::string::npos);
  EXPECT_EQ(report.find("left running"), std::string::npos);

  // The frames the route wrote: the question with its cursor on the first answer; the screen shaking
  // after it; the meadow, the grotto and the fortress mid-run; the keep's boss fight; the meadow's
  // results and its ranking view.
  for (const char* shot : {"message", "effect", "meadow", "results", "ranking", "grotto", "fortress", "keep"}) {
    const std::string why = CheckScreenGolden(std::string(KX_TEST_DATA_DIR) + "/story_" + shot + ".png",
                                              g.root / (std::string(shot) + ".png"));
    EXPECT_TRUE(why.empty()) << why;
  }
}

}  // namespace
