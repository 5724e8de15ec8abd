// The fortress's crate played by the real program: a block character that moves only when the
// player, level with it, walks into one of its sides.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "demo_game.h"
#include "process_util.h"

namespace {
namespace demo_crate_test {

using kxtest::GameFolder;

// Right held from the start: the player walks into the crate on frame 68 or so and pushes it until
// the spring stops it; then a pause, and left held: the player walks away from it.
constexpr const char* kScript =
    "150* 2 0\n"
    "60* 0 0\n"
    "80* 1 0\n";
constexpr int kFrames = 290;
// The crate's place in the stage (cell 8 of 40, ten cells of border on each side) and the spring's
// left edge two cells on, which stops it.
constexpr double kCrateStartX = (8 + 10) * 32 + 0.5;
constexpr double kSpringLeft = (11 + 10) * 32;

constexpr double kStill = 0.001;

struct CRATEFRAME {
  int frame = 0;
  double crateX = 0, playerX = 0;
};

std::vector<CRATEFRAME> Play(const GameFolder& g) {
  const auto script = g.root / "input.txt";
  std::ofstream(script) << kScript;
  const auto trace = g.root / "trace.jsonl";
  const int code = kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(),
                                               "--test-play", "data\\stg4\\Fortress.stg4", "--input", script.string(),
                                               "--frames", std::to_string(kFrames), "--trace", trace.string()},
                                              g.Env(), g.root));
  EXPECT_EQ(code, 0);
  const std::regex object(R"re("kind":"(player|chara)","m_nKey":(\d+),"m_dX":([-0-9.e]+))re");
  const std::regex frameNo(R"(^\{"frame":(\d+))");
  std::vector<CRATEFRAME> frames;
  std::istringstream in(kxtest::ReadFile(trace));
  int crateKey = -1;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, frameNo)) continue;
    CRATEFRAME f;
    f.frame = std::stoi(m[1]);
    bool player = false, crate = false;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), object); it != std::sregex_iterator(); ++it) {
      const std::smatch& o = *it;
      const int key = std::stoi(o[2]);
      const double x = std::stod(o[3]);
      if (o[1] == "player") {
        f.playerX = x;
        player = true;
        continue;
      }
      // The crate is the character that starts on its cell; it keeps its key.
      if (crateKey < 0 && x == kCrateStartX) crateKey = key;
      if (key == crateKey) {
        f.crateX = x;
        crate = true;
      }
    }
    if (player && crate) frames.push_back(f);
  }
  return frames;
}

TEST(DemoCrateTest, MovesOnlyWhileThePlayerPushesIt) {
  GameFolder g("demo_crate", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const std::vector<CRATEFRAME> frames = Play(g);
  ASSERT_GT(frames.size(), 250u);
  EXPECT_EQ(frames.front().crateX, kCrateStartX);
  double lastX = kCrateStartX;
  int firstMove = 0;
  for (const CRATEFRAME& f : frames) {
    // It never moves backwards, and moves only with the player against its left side (held against
    // the spring, it is put back to the same place with rounding differences far below a pixel).
    EXPECT_GE(f.crateX, lastX - kStill) << "frame " << f.frame;
    if (f.crateX > lastX + kStill) {
      if (firstMove == 0) firstMove = f.frame;
      EXPECT_LT(f.playerX, f.crateX) << "frame " << f.frame;
      EXPECT_LT(f.crateX - f.playerX, 40.0) << "frame " << f.frame;
    }
    lastX = f.crateX;
  }
  EXPECT_GT(firstMove, 0);
  // Pushed along until its right edge meets the spring, where it stays while the player walks away.
  EXPECT_NEAR(frames.back().crateX + 32, kSpringLeft, 2.0);
  EXPECT_LT(frames.back().playerX, kCrateStartX - 100);
}

}  // namespace demo_crate_test
}  // namespace
