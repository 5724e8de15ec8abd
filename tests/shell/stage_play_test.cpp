// The play scene in the real program: a test-play stage of a built folder, paused with Space, its
// menu worked by the scripted input and quit, which ends the program.
#include <gtest/gtest.h>

#include "../support/font_golden.h"
#include "platform/png_io.h"
#include "process_util.h"
#include "screen_golden.h"

namespace {
namespace stage_play_test {

using kxtest::GameFolder;

// Frame 1 initialises the stage and starts the 10-frame fade-in; test play shows no caption, so play
// runs from frame 12. Space in frame 31 opens the menu on "つづける", up in frame 34 moves to
// "しゅうりょう", decide in frame 38 quits.
constexpr const char* kScript =
    "30* 0 0\n"
    "0 0 SPACE\n"
    "2* 0 0\n"
    "4 0       # up\n"
    "3* 0 0\n"
    "0 1       # decide\n"
    "600* 0 0\n";
constexpr int kMenuOnQuitFrame = 36;

std::vector<std::string> Args(const GameFolder& g, const std::filesystem::path& script) {
  return {KX_KESTRIX, "--headless",   "--game", g.game.string(), "--test-play", "data\\stg4\\Stage1.stg4",
          "--input",  script.string()};
}

// Compares the picture with the play goldens; KX_UPDATE_GOLDENS=1 writes it instead.
std::string CheckPlayGolden(const std::string& name, const std::filesystem::path& png) {
  return CheckScreenGolden(std::string(KX_PLAY_TEST_DATA_DIR) + "/" + name + ".png", png);
}

TEST(StagePlayTest, TheOpenPauseMenuOfATestPlayStageMatchesItsPicture) {
  KX_REQUIRE_PINNED_FONTS();
  GameFolder g("pause_menu");
  const auto script = g.root / "input.txt";
  std::ofstream(script) << kScript;
  const auto shot = g.root / "shot.png";
  std::vector<std::string> argv = Args(g, script);
  argv.insert(argv.end(), {"--frames", std::to_string(kMenuOnQuitFrame), "--screenshot", shot.string()});
  ASSERT_EQ(kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.root)), 0);
  const std::string why = CheckPlayGolden("pause_menu", shot);
  EXPECT_TRUE(why.empty()) << why;
  // Every picture the stage loads is in the folder.
  EXPECT_EQ(g.Read("Report_Game.txt").find("LoadImage Err"), std::string::npos) << g.Read("Report_Game.txt");
}

TEST(StagePlayTest, QuittingFromThePauseMenuEndsTheProgram) {
  GameFolder g("pause_quit");
  const auto script = g.root / "input.txt";
  std::ofstream(script) << kScript;
  // No frame limit: without the quit the stage would play on after the script, past the wait.
  EXPECT_EQ(kxtest::Wait(kxtest::Spawn(Args(g, script), g.Env(), g.root), std::chrono::seconds(30)), 0);
  EXPECT_TRUE(g.Exists("user_data/Replay.dat")) << "an orderly close saves the lists";
}

}  // namespace stage_play_test
}  // namespace
