// A story game as a user starts it, through the real program from scripted input: the title's new
// game on slot 1, the world map, the walk onto the first node, its prompt, and the stage it starts;
// and the world-map menu reached by cancel on the map. The probe plays the same route by what the
// program shows, on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "process_util.h"
#include "screen_golden.h"

namespace {

using kxtest::GameFolder;

struct SCENESTATE {
  int scene, state;
  bool operator==(const SCENESTATE&) const = default;
};

// The (scene, state) pairs the trace passes through, each once per visit, with the frame entered.
struct ROUTE {
  int nCode = -1;
  std::vector<SCENESTATE> vSteps;
  std::vector<int> vFrames;
  int FrameOf(SCENESTATE s) const {
    for (std::size_t i = 0; i < vSteps.size(); ++i)
      if (vSteps[i] == s) return vFrames[i];
    return -1;
  }
};

void ReadTrace(const std::string& text, ROUTE& r);

ROUTE PlayRoute(const GameFolder& g, const std::string& script, int frames) {
  const auto input = g.root / "input.txt";
  std::ofstream(input) << script;
  const auto trace = g.root / "trace.jsonl";
  ROUTE r;
  r.nCode = kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--input",
                                        input.string(), "--frames", std::to_string(frames), "--trace", trace.string()},
                                       g.Env(), g.root));
  ReadTrace(kxtest::ReadFile(trace), r);
  return r;
}

void ReadTrace(const std::string& text, ROUTE& r) {
  const std::regex line(R"(^\{"frame":(\d+),"scene":(-?\d+),"state":(-?\d+))");
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, line)) continue;
    const SCENESTATE s{std::stoi(m[2]), std::stoi(m[3])};
    if (r.vSteps.empty() || !(r.vSteps.back() == s)) {
      r.vSteps.push_back(s);
      r.vFrames.push_back(std::stoi(m[1]));
    }
  }
}

// The title fades in (frames 1-10); decide on the first item opens the slot list, decide on slot 1
// fades to the map, whose walk starts at frame 62. The demo map's first node is two cells right of
// the start and is closed until played: stepping onto it opens the prompt.
constexpr const char* kToTheMap =
    "30* 0 0\n"
    "1* 0 1\n"
    "10* 0 0\n"
    "1* 0 1\n"
    "40* 0 0\n";

TEST(StoryRouteTest, ANewGameWalksOntoTheFirstNodeAndEntersItsStage) {
  GameFolder g("story_route");
  const std::string script = std::string(kToTheMap) +
                             "1* 2 0\n5* 0 0\n"  // one cell right
                             "1* 2 0\n5* 0 0\n"  // onto the node: the prompt
                             "1* 4 0\n5* 0 0\n"  // up to "yes"
                             "1* 0 1\n";
  const ROUTE r = PlayRoute(g, script, 140);
  ASSERT_EQ(r.nCode, 0);
  const std::vector<SCENESTATE> route = {{0, 0}, {0, 1}, {0, 2}, {0, 4}, {1, -1},
                                         {1, 0}, {1, 1}, {1, 2}, {1, 3}, {6, -1}};
  ASSERT_GE(r.vSteps.size(), route.size());
  EXPECT_EQ(std::vector<SCENESTATE>(r.vSteps.begin(), r.vSteps.begin() + static_cast<long>(route.size())), route);
  // The map fades in over ten frames after the frame of its Init.
  EXPECT_EQ(r.FrameOf({1, 1}) - r.FrameOf({1, -1}), 10);
}

TEST(StoryRouteTest, CancelOnTheMapOpensItsMenuAndBackReturnsToTheMap) {
  GameFolder g("story_menu");
  // Cancel on the map, then the menu's third item (back to the map).
  const std::string script = std::string(kToTheMap) +
                             "25* 0 0\n1* 0 2\n30* 0 0\n1* 8 0\n3* 0 0\n1* 8 0\n3* 0 0\n1* 0 1\n";
  const ROUTE r = PlayRoute(g, script, 190);
  ASSERT_EQ(r.nCode, 0);
  const int map = r.FrameOf({1, 1});
  const int menu = r.FrameOf({2, 1});
  ASSERT_GT(map, 0);
  ASSERT_GT(menu, map);
  bool backOnMap = false;
  for (std::size_t i = 0; i < r.vSteps.size(); ++i)
    backOnMap = backOnMap || (r.vFrames[i] > menu && r.vSteps[i] == SCENESTATE{1, 1});
  EXPECT_TRUE(backOnMap);
}

// The same walk as a probe route: every step waits for the scene and state it needs, and the frames
// are written where the route says.
TEST(StoryRouteTest, TheProbeRouteWaitsForScenesAndWritesItsFramesTheSameOnEveryRun) {
  KX_REQUIRE_PINNED_FONTS();
  GameFolder g("probe_route");
  const auto title = g.root / "title.png", prompt = g.root / "prompt.png";
  const auto route = g.root / "route.txt";
  std::ofstream(route) << "@ 0 1\n"
                          "shot "
                       << title.string()
                       << "\n"
                          "1* 0 1    # new game\n"
                          "@ 0 2\n"
                          "1* 0 1    # slot 1\n"
                          "@ 1 1\n"
                          "1* 2 0\n5* 0 0\n1* 2 0\n"
                          "@ 1 2     # the node's prompt\n"
                          "shot "
                       << prompt.string()
                       << "\n"
                          "1* 4 0\n5* 0 0\n1* 0 1\n"
                          "@ 6 1\n"
                          "close\n";
  std::string traces[2];
  for (std::string& text : traces) {
    const auto trace = g.root / "trace.jsonl";
    std::filesystem::remove(trace);
    const int code = kxtest::RunProbeRoute(g, route, 2000, trace);
    ASSERT_EQ(code, 0);
    text = kxtest::ReadFile(trace);
    // The frames up to the one where the route closed; the game thread may run another before the close
    // reaches it.
    text.erase(std::min(text.size(), text.find('\n', text.find("\"scene\":6,\"state\":1"))));
  }
  ROUTE r;
  ReadTrace(traces[0], r);
  const std::vector<SCENESTATE> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 4},  {1, -1}, {1, 0},
                                            {1, 1}, {1, 2}, {1, 3}, {6, -1}, {6, 0},  {6, 1}};
  EXPECT_EQ(r.vSteps, expected);
  // A run on the manual clock repeats itself exactly.
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_TRUE(std::filesystem::exists(title));
  const std::string why = CheckScreenGolden(std::string(KX_TEST_DATA_DIR) + "/world_map_prompt.png", prompt);
  EXPECT_TRUE(why.empty()) << why;
}

// A route that cannot go on fails the probe and names the line it waits on.
TEST(StoryRouteTest, ARouteThatIsNotFinishedFailsTheProbe) {
  GameFolder g("probe_stuck");
  const auto route = g.root / "route.txt";
  std::ofstream(route) << "@ 0 1\n1* 0 1\n@ 5 1   # the replay list is never opened\nclose\n";
  const auto err = g.root / "stderr.txt";
  const int code = kxtest::Wait(kxtest::Spawn({KX_SHELL_PROBE, "--route", route.string(), "--", "--headless",
                                               "--unpaced", "--game", g.game.string(), "--frames", "100"},
                                              g.Env(), g.root, err));
  EXPECT_EQ(code, 98);
  EXPECT_NE(kxtest::ReadFile(err).find("the route stopped at its line 3"), std::string::npos);
}

// The probe answers the name entry: the option screen's ranking name (its sixth row) is edited through
// the dialog and written to Option.dat on leaving.
TEST(StoryRouteTest, TheProbeAnswersTheNameEntry) {
  GameFolder g("probe_name");
  const auto route = g.root / "route.txt";
  std::ofstream(route) << "@ 0 1\n"
                          "1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n"
                          "1* 0 1    # the option screen\n"
                          "@ 7 1\n"
                          "20* 0 0\n"
                          "1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n"
                          "1* 0 1    # the ranking name\n"
                          "2* 0 0\n"
                          "1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n1* 8 0\n2* 0 0\n"
                          "1* 0 1    # back\n"
                          "@ 0 1\n"
                          "close\n";
  const int code =
      kxtest::Wait(kxtest::Spawn({KX_SHELL_PROBE, "--name", "XYZ", "--route", route.string(), "--", "--headless",
                                  "--unpaced", "--game", g.game.string(), "--frames", "1000"},
                                 g.Env(), g.root));
  ASSERT_EQ(code, 0);
  EXPECT_NE(g.Read("user_data/Option.dat").find("XYZ"), std::string::npos);
}

}  // namespace
