// Closing the program while a message holds the stage: a story game is played to its first stage,
// whose player asks a question on button 2, and the close comes while the question waits. The
// question to quit is asked once (not at all when the close is the run's frame limit, which asks
// nothing), the hold ends, and the close goes through in order.
#include <gtest/gtest.h>

#include <algorithm>

#include "process_util.h"

namespace {

using kxtest::GameFolder;

const std::string kYesNoQuit = "\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48\\n";  // 終了しますか？

// A new game on slot 1, the walk onto the first node and its stage (play from about frame 201),
// then button 2 held: the question opens and waits for a decide that never comes.
const std::string kToTheQuestion =
    "30* 0 0\n1* 0 1\n10* 0 0\n1* 0 1\n40* 0 0\n"
    "1* 2 0\n5* 0 0\n1* 2 0\n5* 0 0\n1* 4 0\n5* 0 0\n1* 0 1\n"
    "100* 0 0\n"
    "60* 0 2\n";

TEST(HoldCloseTest, ACloseDuringAHeldMessageAsksOnceAndClosesInOrder) {
  const struct {
    const char* name;
    std::string tail;  // input after the question opened
    int frames;
    int questions;
  } cases[] = {
      {"the run's last frame falls inside the hold", "", 320, 0},
      {"Esc while the message waits", "20* 0 0\n0 0 ESC\n", 2000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFolder g("hold_close");
    std::string error;
    ASSERT_TRUE(kxbuild::WriteQuestionStage(g.game, error)) << error;
    const auto input = g.root / "input.txt";
    std::ofstream(input) << kToTheQuestion << c.tail << "2000* 0 0\n";
    const auto boxes = g.root / "boxes.txt";
    const auto trace = g.root / "trace.jsonl";
    const std::vector<std::string> argv = {
        KX_SHELL_PROBE, "--answers",   "yes,yes,yes",   "--boxes", boxes.string(), "--",       "--headless",
        "--unpaced",    "--game",      g.game.string(), "--input", input.string(), "--frames", std::to_string(c.frames),
        "--trace",      trace.string()};
    ASSERT_EQ(kxtest::Wait(kxtest::Spawn(argv, g.Env(), g.root)), 0);
    const std::string shown = kxtest::ReadFile(boxes);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), c.questions) << shown;
    if (c.questions) {
      EXPECT_NE(shown.find(kYesNoQuit), std::string::npos) << shown;
    }
    // The question held the stage: its opening sound, then frames with no play of their own.
    EXPECT_NE(kxtest::ReadFile(trace).find("\"s12\""), std::string::npos) << "the question never opened";
    EXPECT_TRUE(g.Exists("user_data/Replay.dat"));
    EXPECT_TRUE(g.Exists("user_data/Free.dat"));
  }
}

}  // namespace
