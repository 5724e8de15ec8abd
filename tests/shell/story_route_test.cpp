// A story game as a user starts it, through the real program from scripted input: the title's new
// game on slot 1, the world map, the walk onto the first node, its prompt, and the stage it starts;
// and the world-map menu reached by cancel on the map.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "play/world/play_state.h"
#include "process_util.h"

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

ROUTE PlayRoute(const GameFolder& g, const std::string& script, int frames) {
  const auto input = g.root / "input.txt";
  std::ofstream(input) << script;
  const auto trace = g.root / "trace.jsonl";
  ROUTE r;
  r.nCode = kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--input",
                                        input.string(), "--frames", std::to_string(frames), "--trace", trace.string()},
                                       {{"XDG_RUNTIME_DIR", g.runtime.string()},
                                        {"SDL_VIDEODRIVER", "dummy"},
                                        {"SDL_AUDIODRIVER", "dummy"}},
                                       g.root));
  const std::regex line(R"(^\{"frame":(\d+),"scene":(-?\d+),"state":(-?\d+))");
  std::istringstream in(kxtest::ReadFile(trace));
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, line)) continue;
    const SCENESTATE s{std::stoi(m[2]), std::stoi(m[3])};
    if (r.vSteps.empty() || !(r.vSteps.back() == s)) {
      r.vSteps.push_back(s);
      r.vFrames.push_back(std::stoi(m[1]));
    }
  }
  return r;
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
  const std::vector<SCENESTATE> route = {{0, 0}, {0, 1}, {0, 2}, {0, 4}, {1, -1}, {1, 0},
                                         {1, 1}, {1, 2}, {1, 3}, {6, -1}};
  ASSERT_GE(r.vSteps.size(), route.size());
  EXPECT_EQ(std::vector<SCENESTATE>(r.vSteps.begin(), r.vSteps.begin() + static_cast<long>(route.size())), route);
  // The map fades in over ten frames after the frame of its Init.
  EXPECT_EQ(r.FrameOf({1, 1}) - r.FrameOf({1, -1}), 10);
}

TEST(StoryRouteTest, CancelOnTheMapOpensItsMenuAndBackReturnsToTheMap) {
  GameFolder g("story_menu");
  // Cancel on the map, then the menu's third item (back to the map).
  const std::string script = std::string(kToTheMap) + "25* 0 0\n1* 0 2\n30* 0 0\n1* 8 0\n3* 0 0\n1* 8 0\n3* 0 0\n1* 0 1\n";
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

}  // namespace
