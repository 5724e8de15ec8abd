// The demo game played as a user plays it, through the real program from a commented input script:
// boot, the options (replays saved always), a new story game, the first stage with its question, a death and a retry,
// another death and the way back to the map, the world-map menu's save, back to the title and quit.
// A second route clears the first stage (results, a ranking registered, the map's auto-save, the
// menu's save to slot 2), and a second process continues slot 2 on the map.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "demo_game.h"
#include "platform/png_io.h"
#include "process_util.h"

namespace {

namespace fs = std::filesystem;
using kxtest::GameFolder;

// Frames are counted from 1; decide is button 1 (word 1), cancel button 2 (word 2); directions
// 1 left, 2 right, 4 up, 8 down. A message ignores decide for 20 frames after it opens.
// Both routes end on the world map: its menu saves to slot 2, goes back to the title, and QUIT ends
// the program.
constexpr const char* kMapMenuSaveThenQuit = R"(# the world-map menu: save to slot 2, confirmed, and out of the slot list
0 2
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
# the menu's last item, back to the title, confirmed
8 0
5* 0 0
8 0
5* 0 0
8 0
5* 0 0
0 1
15* 0 0
4 0
5* 0 0
0 1
40* 0 0
# the title: down to QUIT and decide; the program ends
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
60* 0 0
)";

const std::string kRoute = std::string(R"(# the title fades in; down five items to OPTION
30* 0 0
0x8 0
0 0
0x8 0
0 0
0x8 0
0 0
0x8 0
0 0
0x8 0
0 0
# the options: down six items to the replay auto-save, two steps on ("always"), kept, and out
# (Option.dat is written on leaving)
0 1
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
25* 0 0
# back up to START, a new game on slot 1, and the map fades in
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
10* 0 0
0 1
40* 0 0
# two steps right onto the first node, up to "yes", decide: the first stage
2 0
5* 0 0
2 0
5* 0 0
4 0
5* 0 0
0 1
160* 0 0
# the guide's question: the first answer (through the grotto) sets the common variable
0 1
30* 0 0
# walk right into the gap: the first death, and the retry prompt
150* 2 0
130* 0 0
# retry: the stage starts again and the guide asks again (the variables were restored)
0 1
160* 0 0
0 1
30* 0 0
# into the gap once more; this time the prompt's second row leads back to the map
150* 2 0
100* 0 0
8 0
5* 0 0
0 1
60* 0 0
)") + kMapMenuSaveThenQuit;
constexpr int kFrameLimit = 1600;

struct STEP {
  int frame, scene, state;
  std::string sounds;
};

struct RUN {
  int nCode = -1;
  int nLastFrame = 0;
  std::vector<STEP> vSteps;  // one per change of (scene, state), and every frame with sounds
};

RUN Play(const GameFolder& g, const std::string& script, int frames, const fs::path& screenshot = {}) {
  const auto input = g.root / "route.txt";
  std::ofstream(input) << script;
  const auto trace = g.root / "route.jsonl";
  fs::remove(trace);
  std::vector<std::string> argv = {KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--input",
                                   input.string(), "--frames", std::to_string(frames), "--trace", trace.string()};
  if (!screenshot.empty()) argv.insert(argv.end(), {"--screenshot", screenshot.string()});
  RUN r;
  r.nCode = kxtest::Wait(
      kxtest::Spawn(argv, {{"XDG_RUNTIME_DIR", g.runtime.string()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
                    g.root),
      std::chrono::seconds(240));
  const std::regex head(R"(^\{"frame":(\d+),"scene":(-?\d+),"state":(-?\d+))");
  const std::regex sounds(R"("sounds":\[([^\]]*)\])");
  std::istringstream in(kxtest::ReadFile(trace));
  for (std::string l; std::getline(in, l);) {
    std::smatch m, s;
    if (!std::regex_search(l, m, head)) continue;
    const STEP step{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                    std::regex_search(l, s, sounds) ? s[1].str() : std::string()};
    r.nLastFrame = step.frame;
    if (r.vSteps.empty() || r.vSteps.back().scene != step.scene || r.vSteps.back().state != step.state ||
        !step.sounds.empty())
      r.vSteps.push_back(step);
  }
  return r;
}

// The checkpoints the route must pass in this order: (scene, state) entered, or a sound heard.
struct CHECKPOINT {
  int scene, state;
  const char* sound;  // null: the (scene, state) is entered
  const char* what;
};

// Whether the run passes the checkpoints in their order; missed names the first it never reached.
bool Passes(const RUN& r, const std::vector<CHECKPOINT>& checkpoints, std::string& missed) {
  std::size_t at = 0;
  for (const CHECKPOINT& c : checkpoints) {
    bool found = false;
    while (!found && at < r.vSteps.size()) {
      const STEP& s = r.vSteps[at++];
      found = s.scene == c.scene && s.state == c.state && (!c.sound || s.sounds.find(c.sound) != std::string::npos);
    }
    if (!found) {
      missed = c.what;
      return false;
    }
  }
  return true;
}
constexpr CHECKPOINT kCheckpoints[] = {
    {0, 1, nullptr, "title menu"},
    {7, 1, nullptr, "options"},
    {0, 1, nullptr, "title again"},
    {0, 2, nullptr, "new-game slot list"},
    {1, 1, nullptr, "map walk"},
    {1, 2, nullptr, "node prompt"},
    {6, 1, nullptr, "stage caption"},
    {6, 2, "\"s12\"", "the question opens"},
    {6, 2, "\"s1\"", "answered"},
    {6, 2, "\"s9\"", "first death"},
    {6, 5, nullptr, "retry prompt"},
    {6, 1, nullptr, "caption of the retry"},
    {6, 2, "\"s12\"", "the question again"},
    {6, 2, "\"s9\"", "second death"},
    {6, 5, nullptr, "retry prompt again"},
    {6, 7, nullptr, "stage fade-out"},
    {1, 1, nullptr, "back on the map"},
    {2, 1, nullptr, "world-map menu"},
    {2, 2, nullptr, "slot list"},
    {2, 6, nullptr, "to the title"},
    {0, 1, nullptr, "title at the end"},
};

TEST(DemoRouteTest, AStoryGameFromBootToQuit) {
  GameFolder g("demo_route", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const RUN r = Play(g, kRoute, kFrameLimit);
  ASSERT_EQ(r.nCode, 0);
  // QUIT ended the program before the frame limit.
  EXPECT_GT(r.nLastFrame, 1000);
  EXPECT_LT(r.nLastFrame, kFrameLimit);

  std::string missed;
  ASSERT_TRUE(Passes(r, std::vector<CHECKPOINT>(std::begin(kCheckpoints), std::end(kCheckpoints)), missed))
      << "never reached: " << missed;

  // Files written on the way: the options, the auto-save on return from play (slot 1), the menu's
  // save (slot 2), the replays; the lists at exit; no temporary file left.
  for (const char* rel : {"user_data/Option.dat", "user_data/story/Story01.dat", "user_data/story/Story02.dat",
                          "user_data/Free.dat", "user_data/Replay.dat"})
    EXPECT_FALSE(g.Read(rel).empty()) << rel;
  int replays = 0;
  for (const auto& e : fs::recursive_directory_iterator(g.game / "user_data")) {
    EXPECT_EQ(e.path().filename().string().find(".kxtmp"), std::string::npos) << e.path();
    // Two saves in the same second: the second name gains " (2)" before the extension.
    const std::string name = e.path().filename().string();
    if (e.path().parent_path().filename() == "rpl4" && name.find("_Stage1") != std::string::npos &&
        name.find(".rpl4_") != std::string::npos)
      ++replays;
  }
  // With auto-save "always", each play of the first stage left a replay: the one that ended in the
  // retry and the one that went back to the map.
  EXPECT_EQ(replays, 2);
  EXPECT_EQ(g.Read("Report_Game.txt").find("repaired"), std::string::npos);
}

// The title frame shows the game's name in the box the builder drew: its yellow frame line, and the
// same frame line in the picture the builder made.
TEST(DemoRouteTest, TheTitleShowsTheGamesName) {
  GameFolder g("demo_title", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const fs::path shot = g.root / "title.png";
  ASSERT_EQ(Play(g, "", 30, shot).nCode, 0);
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ReadPng(shot.string(), pixels, w, h));
  ASSERT_EQ(w, 640);
  const kxbuild::PICTURE title = kxbuild::MakeTitlePicture(kxbuild::kDemoTitle);
  const std::uint32_t* palette = kxbuild::DemoColors();
  for (const auto& [x, y] : {std::pair{300, 56}, std::pair{60, 100}, std::pair{320, 20}})
    EXPECT_EQ(pixels[static_cast<std::size_t>(y * w + x)] & 0xFFFFFF,
              palette[title.ix[static_cast<std::size_t>(y * title.w + x)]] & 0xFFFFFF)
        << x << "," << y;
  EXPECT_EQ(pixels[static_cast<std::size_t>(56 * w + 300)] & 0xFFFFFF, 0xFFD030u);
}

// A new game whose first stage is cleared: the question answered, the gap and the pit jumped, the
// goal taken; the clear's results, a ranking registered with F3 (the name the entry confirms), the
// ranking view and the end wait each left with decide; the map (auto-save), its menu's save to
// slot 2, the title and QUIT.
const std::string kClearRoute = std::string(R"(# new game on the first slot, onto the first node, "yes"
30* 0 0
0 1
10* 0 0
0 1
40* 0 0
2 0
5* 0 0
2 0
5* 0 0
4 0
5* 0 0
0 1
160* 0 0
# the guide's question: the first answer
0 1
40* 0 0
# right, a jump over the gap, right, a jump over the pit, right onto the goal
60* 2 0
20* 2 1
135* 2 0
25* 2 1
120* 2 0
# the results; F3 registers a ranking, decide leaves the ranking view, decide leaves the end wait
60* 0 0
0 0 F3
60* 0 0
0 1
60* 0 0
0 1
80* 0 0
)") + kMapMenuSaveThenQuit;

// The title's second item (continue), the second slot: its game goes on on the map.
constexpr const char* kContinueSlot2 = R"(30* 0 0
8 0
3* 0 0
0 1
20* 0 0
8 0
5* 0 0
0 1
60* 0 0
)";

TEST(DemoRouteTest, AClearedStageRegistersItsRankingAndASecondProcessContinuesTheSavedSlot) {
  GameFolder g("demo_clear", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const RUN r = Play(g, kClearRoute, 1600);
  ASSERT_EQ(r.nCode, 0);
  EXPECT_LT(r.nLastFrame, 1600) << "QUIT did not end the program";
  std::string missed;
  EXPECT_TRUE(Passes(r,
                     {{6, 2, "\"s12\"", "the question"},
                      {6, 4, "\"s15\"", "the clear"},
                      {6, 4, "\"s17\"", "the ranking registered"},
                      {6, 4, "\"s1\"", "the ranking view left"},
                      {6, 7, "\"s1\"", "the end wait left"},
                      {1, 1, nullptr, "back on the map"},
                      {2, 1, nullptr, "world-map menu"},
                      {2, 6, nullptr, "to the title"},
                      {0, 1, nullptr, "title at the end"}},
                     missed))
      << "never reached: " << missed;
  EXPECT_FALSE(g.Read("user_data/story/Story01.dat").empty()) << "auto-save on return from the clear";
  EXPECT_FALSE(g.Read("user_data/story/Story02.dat").empty()) << "the menu's save";
  // The ranking holds the name the entry confirmed (the option's ranking name).
  EXPECT_NE(g.Read("user_data/story/Stage1.rkg").find("aaa"), std::string::npos);

  const RUN next = Play(g, kContinueSlot2, 130);
  ASSERT_EQ(next.nCode, 0);
  EXPECT_TRUE(Passes(next, {{0, 3, nullptr, "the continue slot list"}, {1, 1, nullptr, "the map of slot 2"}}, missed))
      << "never reached: " << missed;
  EXPECT_EQ(next.vSteps.back().scene, 1) << "the continued game left the map";
}

}  // namespace
