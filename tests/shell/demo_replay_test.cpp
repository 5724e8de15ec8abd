// The replays a whole-game run saves, played back in fresh processes: the real program plays the
// demo's first stage twice from a commented input script (the question answered, a death in the
// gap, a retry that keeps the answer, a death in the pit, back to the map) and auto-saves a replay
// at the end of each attempt. Each replay is played back by the play tests' replay child
// twice, each time in a fresh process (the second time by KX_ROUND_TRIP_PLAYER's build when given):
// the two traces agree line for line, digests included, and each equals, frame for frame, the
// recording's frames of one of the attempts.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "../play/replay_trace_diff.h"
#include "demo_game.h"
#include "demo_routes.h"
#include "process_util.h"

namespace {
namespace demo_replay_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;

// Frames are counted from 1; decide is button 1, cancel button 2; directions 1 left, 2 right,
// 4 up, 8 down. A message ignores decide for 20 frames after it opens. The title fades in; a new
// game on slot 1 and its first stage; then two attempts.
std::string Route() {
  return "# the title fades in\n30* 0 0\n" + kxtest::RoutePiece("new_game_first_stage") +
         R"(# the guide's question: the first answer
0 1
30* 0 0
# walk right into the gap: the first death, and the retry prompt; retry
150* 2 0
130* 0 0
0 1
160* 0 0
# the guide does not ask again: a death keeps his answer
36* 0 0
# walk right, jump the gap, on into the pit: the second death; the prompt's second row, to the map
50* 2 0
20* 2 1
300* 2 0
100* 0 0
8 0
5* 0 0
0 1
60* 0 0
)";
}
constexpr int kFrames = 1500;

// later, with the sounds of the earlier held frame in front of its own.
std::string WithHeldSounds(const std::string& earlier, std::string later) {
  const std::regex sounds(R"("sounds":\[([^\]]*)\])");
  std::smatch a, b;
  if (!std::regex_search(earlier, a, sounds) || a[1].length() == 0 || !std::regex_search(later, b, sounds))
    return later;
  const std::string both = a[1].str() + (b[1].length() ? "," + b[1].str() : "");
  return later.replace(static_cast<std::size_t>(b.position(1)), static_cast<std::size_t>(b.length(1)), both);
}

// The play frames of each attempt in a trace of the real program: from the first frame that ran
// play to the frame that ended it. A message that holds the stage traces its held frames too, all
// with the same play frame count; the frame kept is the last, on which play went on, with the sounds of
// all of them (a playback traces the hold's sounds on its one play frame).
std::vector<std::vector<std::string>> Attempts(const std::vector<std::string>& lines) {
  const std::regex head(R"(^\{"frame":\d+,"scene":(-?\d+),"state":(-?\d+))");
  const std::regex playFrames(R"("m_nPlayFrames":(\d+))");
  std::vector<std::vector<std::string>> attempts;
  bool in = false;
  long lastPlayFrame = -1;
  for (const std::string& l : lines) {
    std::smatch h, p;
    if (!std::regex_search(l, h, head) || std::stoi(h[1]) != 6) {
      in = false;
      continue;
    }
    const bool playing = std::stoi(h[2]) == 2;
    const long played = std::regex_search(l, p, playFrames) ? std::stol(p[1]) : 0;
    if (!in) {
      if (!playing || played == 0) continue;
      in = true;
      attempts.emplace_back();
      lastPlayFrame = -1;
    }
    if (played == lastPlayFrame && !attempts.back().empty())
      attempts.back().back() = WithHeldSounds(attempts.back().back(), l);
    else attempts.back().push_back(l);
    lastPlayFrame = played;
    if (!playing) in = false;
  }
  return attempts;
}

// A line without what differs by where the frame ran (its number, scene and state in the game, and
// the digest they go into); the rest of the state must agree.
std::vector<std::string> PlayFields(std::vector<std::string> lines) {
  const std::regex where(R"("frame":\d+,"scene":-?\d+,"state":-?\d+,)");
  const std::regex digest(R"("digest":"[0-9a-f]*",)");
  for (std::string& l : lines) l = std::regex_replace(std::regex_replace(l, where, ""), digest, "");
  // A retry keeps the stage music playing where a replay asks for it on its first frame: the first
  // frame's music requests are left out on both sides.
  if (!lines.empty()) {
    std::string& first = lines.front();
    first = std::regex_replace(first, std::regex(R"("m\d+",?)"), "");
    first = std::regex_replace(first, std::regex(R"(,\])"), "]");
  }
  return WithoutNextAttemptRequests(lines);
}

// The play tests' replay child on `replay` (a game path) of the game folder; its trace.
std::vector<std::string> PlayBack(const GameFolder& g, const std::string& player, const std::string& replay) {
  const fs::path trace = g.game / "child.jsonl";
  fs::remove(trace);
  const int code = kxtest::Wait(kxtest::Spawn({player, "--gtest_also_run_disabled_tests",
                                               "--gtest_filter=ReplayRoundTripTest.DISABLED_PlayBackTheNamedReplay"},
                                              {{"KX_ROUND_TRIP_DIR", g.game.string()},
                                               {"KX_ROUND_TRIP_REPLAY", replay},
                                               {"KX_ROUND_TRIP_DEMO", "1"},
                                               {"SDL_VIDEODRIVER", "dummy"},
                                               {"SDL_AUDIODRIVER", "dummy"}},
                                              g.root, g.root / "child.err"),
                                std::chrono::seconds(120));
  EXPECT_EQ(code, 0) << replay << ": " << kxtest::ReadFile(g.root / "child.err").substr(0, 2000);
  return ReadLines(trace);
}

// The first attempt's replay and the retry's each play back as their attempt ran, in two fresh
// processes alike.
TEST(DemoReplayTest, TheReplaysAWholeGameRunSavedPlayBackFrameForFrameInFreshProcesses) {
  GameFolder g("demo_replays", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  // Replays saved at the end of every attempt, as the options' "always" sets it.
  std::string ini = g.Read("System.ini");
  ini.insert(ini.find("Exit"), "Replay_AutomaticSave=2\n");
  g.Write("System.ini", ini);
  const fs::path input = g.root / "route.txt", trace = g.root / "route.jsonl";
  std::ofstream(input) << Route();
  ASSERT_EQ(kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--input",
                                        input.string(), "--frames", std::to_string(kFrames), "--trace", trace.string()},
                                       g.Env(), g.root),
                         std::chrono::seconds(240)),
            0);
  std::vector<std::vector<std::string>> attempts = Attempts(ReadLines(trace));
  ASSERT_EQ(attempts.size(), 2u) << "two attempts of the first stage";
  for (auto& a : attempts) a = PlayFields(a);

  std::vector<std::string> replays;
  for (const auto& e : fs::directory_iterator(g.game / "user_data" / "rpl4"))
    replays.push_back("user_data\\rpl4\\" + e.path().filename().string());
  ASSERT_EQ(replays.size(), 2u);

  const std::string self = fs::path(KX_PLAY_TESTS).string();
  const char* other = std::getenv("KX_ROUND_TRIP_PLAYER");
  std::vector<bool> matched(attempts.size(), false);
  for (const std::string& replay : replays) {
    const std::vector<std::string> first = PlayBack(g, self, replay);
    ASSERT_FALSE(first.empty()) << replay;
    const std::vector<std::string> second = PlayBack(g, other && *other ? other : self, replay);
    EXPECT_EQ(FirstDifference(first, second), "") << replay << " played back twice";
    // The attempt it recorded is the one with as many frames; the question answered in the first
    // and another path make the two differ.
    const std::vector<std::string> played = PlayFields(first);
    const auto same = std::find_if(attempts.begin(), attempts.end(),
                                   [&](const std::vector<std::string>& a) { return a.size() == played.size(); });
    ASSERT_NE(same, attempts.end()) << replay << " plays " << played.size() << " frames, the attempts "
                                    << attempts[0].size() << " and " << attempts[1].size();
    // On its last frame the attempt ended: the game then waits on its retry prompt, where a replay
    // steps on at once and sets the next attempt up in that frame. Every frame before it agrees.
    EXPECT_EQ(FirstDifference(std::vector<std::string>(same->begin(), same->end() - 1),
                              std::vector<std::string>(played.begin(), played.end() - 1)),
              "")
        << replay;
    matched[static_cast<std::size_t>(same - attempts.begin())] = true;
  }
  EXPECT_EQ(matched, std::vector<bool>(attempts.size(), true)) << "each attempt's replay was played back";
}

}  // namespace demo_replay_test
}  // namespace

namespace {

// F1 held for three frames of a script saves the play once, as a held key in a window does: the save's
// dialog takes the key, and it counts as pressed again only once the script lets it go.
TEST(DemoReplayKeyTest, AHeldReplayKeySavesOnce) {
  kxtest::GameFolder g("demo_f1", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  g.Write("input.txt", "60* 0 0\n3* 0 0 F1\n30* 0 0\n1 0 F1\n30* 0 0\n");
  const int code =
      kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--frames", "140", "--game", g.game.string(),
                                  "--test-play", "data\\stg4\\Stage1.stg4", "--input", (g.game / "input.txt").string()},
                                 g.Env(), g.root));
  ASSERT_EQ(code, 0);
  std::size_t saved = 0;
  for (const auto& e : std::filesystem::directory_iterator(g.game / "user_data" / "rpl4")) saved += e.is_regular_file();
  EXPECT_EQ(saved, 2u) << "one replay for each press";
}

}  // namespace
