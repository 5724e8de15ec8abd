// The demo's stages as a new player meets them, each started directly by the real program with
// scripted keys: the meadow's hero fires with button 2 as every other stage's does, the guide who
// asks the way hurts nobody and never stops a hero on his way to the gap, the keep's lord beats a
// hero who only stands and fires back but falls to one who jumps his fireballs while shooting back,
// a hit spares the hero for a moment, the keep's items lie within a jump, the fortress's sign shows
// whole for its three seconds, a '?' block gives its item once however long the hero stands on it,
// and the meadow's heart gives back an HP, its picture over the hero gone before the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>

#include "demo_game.h"
#include "demo_routes.h"
#include "demo_stage.h"
#include "game_builder.h"
#include "platform/png_io.h"
#include "process_util.h"
#include "screen_match.h"

namespace {
namespace demo_fair_play_test {

using kxtest::GameFolder;

// What a stage's run showed: the hero's lowest HP, its maximum at the start, how many frames had a
// shot in flight, how far right he came, the frames of two system sounds: a message opening (s12)
// and the hero's death (s9), and the message windows (a taken item's picture is one) on each frame
// of play and of the stage's end.
struct SEEN {
  int nMinHp = -1, nStartHp = -1, nShotFrames = 0;
  std::vector<int> vHp, vScore;  // the hero's HP and the score on each frame that has him
  std::vector<double> vX, vY;    // and his box's top left in stage pixels
  double dMaxX = 0;
  std::vector<int> vMessages, vDeaths;
  std::vector<int> vPlayWindows, vEndWindows;
  std::vector<int> vItems;  // the items lying in the stage on each frame that has the hero
  // The highest (smallest) top of a shot flying left, a foe's at a hero who faces right.
  double dHighestLeftShot = 1e9;
};

// A frame's line without the stage's and the common variables, some two thousand numbers that
// nothing here reads: the searches below then take far less time.
std::string WithoutVariables(const std::string& line) {
  const std::size_t from = line.find(R"("m_vStageVar":[)");
  const std::size_t common = line.find(R"("m_vCommonVar":[)", from);
  const std::size_t end = common == std::string::npos ? common : line.find("],", common);
  return end == std::string::npos ? line : line.substr(0, from) + line.substr(end + 2);
}

SEEN PlayStage(const std::string& name, const std::string& stage, const std::string& script, int frames) {
  GameFolder g("demo_fair_" + name, false);
  std::string error;
  SEEN seen;
  if (!kxbuild::BuildDemoGame(g.game, error)) {
    ADD_FAILURE() << error;
    return seen;
  }
  const auto input = g.root / "input.txt", trace = g.root / "trace.jsonl";
  std::ofstream(input) << script;
  const int code =
      kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--test-play",
                                  "data\\stg4\\" + stage + ".stg4", "--input", input.string(), "--frames",
                                  std::to_string(frames), "--trace", trace.string()},
                                 g.Env(), g.root));
  EXPECT_EQ(code, 0) << name;
  const std::regex hp(
      R"re("kind":"player","m_nKey":\d+,"m_dX":([-0-9.e]+),"m_dY":([-0-9.e]+),[^{}]*"m_nHp":(-?\d+))re");
  const std::regex score(R"re("m_nScore":(\d+))re");
  const std::regex shot(
      R"re("kind":"shot","m_nKey":\d+,"m_dX":[-0-9.e]+,"m_dY":([-0-9.e]+),"m_dSpeedX":([-0-9.e]+))re");
  const std::regex windows(R"re("play":\{[^{}]*"m_nState":(\d+),[^{}]*"m_nMsgWindows":(\d+))re");
  std::istringstream in(kxtest::ReadFile(trace));
  int frame = 0;
  for (std::string full; std::getline(in, full);) {
    ++frame;
    const std::string line = WithoutVariables(full);
    const std::size_t sounds = line.find(R"("sounds":[)");
    const std::string heard = sounds == std::string::npos ? "" : line.substr(sounds, line.find(']', sounds) - sounds);
    if (heard.find(R"("s12")") != std::string::npos) seen.vMessages.push_back(frame);
    if (heard.find(R"("s9")") != std::string::npos) seen.vDeaths.push_back(frame);
    for (auto it = std::sregex_iterator(line.begin(), line.end(), shot); it != std::sregex_iterator(); ++it)
      if (std::stod((*it)[2]) < 0) seen.dHighestLeftShot = std::min(seen.dHighestLeftShot, std::stod((*it)[1]));
    std::smatch m, sc;
    if (std::regex_search(line, m, windows)) {
      constexpr int kPlay = 2, kEndWait = 4;
      if (std::stoi(m[1]) == kPlay) seen.vPlayWindows.push_back(std::stoi(m[2]));
      if (std::stoi(m[1]) == kEndWait) seen.vEndWindows.push_back(std::stoi(m[2]));
    }
    if (!std::regex_search(line, m, hp)) continue;
    seen.dMaxX = std::max(seen.dMaxX, std::stod(m[1]));
    seen.vX.push_back(std::stod(m[1]));
    seen.vY.push_back(std::stod(m[2]));
    seen.vScore.push_back(std::regex_search(line, sc, score) ? std::stoi(sc[1]) : -1);
    const int h = std::stoi(m[3]);
    seen.vHp.push_back(h);
    if (seen.nStartHp < 0) seen.nStartHp = h;
    seen.nMinHp = seen.nMinHp < 0 ? h : std::min(seen.nMinHp, h);
    seen.nShotFrames += line.find(R"("kind":"shot")") != std::string::npos;
    int items = 0;
    for (std::size_t at = 0; (at = line.find(R"("kind":"item")", at)) != std::string::npos; ++at) ++items;
    seen.vItems.push_back(items);
  }
  return seen;
}

TEST(DemoFairPlayTest, TheMeadowsHeroFires) {
  // Button 2 held, standing.
  const SEEN s = PlayStage("fire", "Stage1", "100* 0 2\n", 100);
  EXPECT_GT(s.nShotFrames, 0);
}

TEST(DemoFairPlayTest, WalkingIntoTheGuideCostsNothing) {
  // Right from the start: through the guide two cells on, then the question holds the stage.
  const SEEN s = PlayStage("guide", "Stage1", "60* 2 0\n", 60);
  ASSERT_GT(s.nStartHp, 0);
  EXPECT_EQ(s.nMinHp, s.nStartHp);
}

// The guide asks only a hero who stands beside him, on the ground, with no direction and no jump
// held: one who runs for the gap at once and jumps at its edge, as the question would open, is not
// stopped by it, keeps his jump and clears the gap; one who stands still is asked at once.
TEST(DemoFairPlayTest, TheGuidesQuestionNeverCostsALife) {
  // The captions, right held from the first frame of play, a full jump from the gap's edge, on.
  const SEEN run = PlayStage("run", "Stage1", "10* 0 0\n57* 2 0\n20* 2 1\n60* 2 0\n", 147);
  EXPECT_TRUE(run.vMessages.empty()) << "the question opened on the run, frame " << run.vMessages.front();
  EXPECT_TRUE(run.vDeaths.empty()) << "the hero died, frame " << run.vDeaths.front();
  // Past the gap: its right edge in world pixels (the stage has a border of ten cells).
  EXPECT_GT(run.dMaxX, (kxbuild::kDemoGapColumn + 2 + 10) * 32.0);
  const SEEN stand = PlayStage("stand", "Stage1", "30* 0 0\n", 30);
  ASSERT_EQ(stand.vMessages.size(), 1u);
  EXPECT_LE(stand.vMessages.front(), 15) << "play starts on frame 11";
}

// The keep's lord is not beaten by standing still: a hero who stays where the stage starts, facing
// him, and holds fire is hit by each of his fireballs and falls before he does.
TEST(DemoFairPlayTest, TheKeepsLordBeatsAHeroWhoStandsStillAndFires) {
  const SEEN s = PlayStage("stand", "Keep", "400* 0 2\n", 400);
  ASSERT_GT(s.nShotFrames, 0);
  EXPECT_FALSE(s.vDeaths.empty()) << "the hero lived";
  EXPECT_TRUE(s.vEndWindows.empty()) << "the stage was cleared";
}

// He falls to a hero who fights him as the README says (keep_fight): jumping each fireball as it
// comes and firing back, the hero clears the keep without a hit. His fireballs all roll along the
// floor, below the height any jump clears (the floor's top in the keep is world pixel 704, its
// row 12 under a border of ten cells): none flies where a jump would meet it.
TEST(DemoFairPlayTest, TheKeepsLordFallsToAHeroWhoJumpsHisFireballsAndShootsBack) {
  const SEEN s =
      PlayStage("readme", "Keep", "10* 0 0\n" + kxtest::WithoutProbeSteps(kxtest::RoutePiece("keep_fight")), 1100);
  ASSERT_GT(s.nStartHp, 0);
  EXPECT_FALSE(s.vEndWindows.empty()) << "the stage was not cleared";
  EXPECT_TRUE(s.vDeaths.empty()) << "the hero died, frame " << s.vDeaths.front();
  EXPECT_EQ(s.nMinHp, s.nStartHp) << "a fireball met the hero";
  constexpr double kFloorTop = (12 + 10) * 32.0, kShotSize = 16;
  EXPECT_LT(s.dHighestLeftShot, 1e9) << "no fireball";
  EXPECT_GE(s.dHighestLeftShot, kFloorTop - kShotSize) << "a fireball flew above the floor";
}

TEST(DemoFairPlayTest, AHitSparesTheHeroForAMoment) {
  // Up to the lord and standing there, so that he lives on: his fireballs come at the hero again and
  // again, one or two at once. Each hit takes one HP and spares him for a while; a new life starts
  // afresh.
  const SEEN s = PlayStage("mercy", "Keep", "90* 2 0\n900* 0 0\n", 990);
  int hits = 0;
  std::size_t lastHit = 0;
  for (std::size_t f = 1; f < s.vHp.size(); ++f) {
    const int lost = s.vHp[f - 1] - s.vHp[f];
    if (lost < 0) lastHit = 0;
    if (lost <= 0) continue;
    EXPECT_EQ(lost, 1) << "frame " << f + 1;
    if (lastHit) {
      EXPECT_GE(f - lastHit, static_cast<std::size_t>(kxbuild::kDemoMercyFrames)) << "frame " << f + 1;
    }
    lastHit = f;
    ++hits;
  }
  EXPECT_GE(hits, 3);
}

// The keep's coin, extra life and potion hang where the hero's jump reaches: running right with
// the jump held from the start, he takes all three on the way, each in the air, and the coin scores.
TEST(DemoFairPlayTest, TheKeepsItemsLieWithinAJump) {
  const SEEN s = PlayStage("keep_items", "Keep", "10* 0 0\n80* 2 1\n", 100);
  ASSERT_FALSE(s.vItems.empty());
  EXPECT_EQ(s.vItems.front(), 3);
  EXPECT_EQ(s.vItems.back(), 0) << "an item was out of reach";
  const double standing = s.vY.front();
  for (std::size_t f = 1; f < s.vItems.size(); ++f)
    if (s.vItems[f] < s.vItems[f - 1]) {
      EXPECT_LT(s.vY[f], standing - 32) << "taken off the jump, frame " << f + 1;
    }
  ASSERT_FALSE(s.vScore.empty());
  EXPECT_EQ(s.vScore.back(), kxbuild::kDemoCoinScore);
}

// The fortress's herald shows the gate's sign half a second into the stage, whole, for three
// seconds, and then no more.
TEST(DemoFairPlayTest, TheFortresssSignShowsWholeForThreeSeconds) {
  GameFolder g("demo_fair_sign", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  // Play starts on frame 11; the sign shows from about frame 41 to frame 221.
  const auto shot = g.root / "sign.png", trace = g.root / "trace.jsonl";
  ASSERT_EQ(kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--test-play",
                                        "data\\stg4\\Fortress.stg4", "--frames", "100", "--screenshot", shot.string()},
                                       g.Env(), g.root)),
            0);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(plat::ReadPng(shot.string(), px, w, h));
  const kxbuild::PICTURE sign = kxbuild::MakeSignPicture("FORTRESS");
  EXPECT_TRUE(kxtest::ShowsPalettePicture(px, w, h, sign.w, sign.h, [&sign](int x, int y) {
    return sign.ix[static_cast<std::size_t>(y * sign.w + x)];
  })) << "the sign does not show whole, at its own size";
  ASSERT_EQ(kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(), "--test-play",
                                        "data\\stg4\\Fortress.stg4", "--frames", "300", "--trace", trace.string()},
                                       g.Env(), g.root)),
            0);
  std::istringstream in(kxtest::ReadFile(trace));
  int shown = 0;
  bool last = false;
  for (std::string line; std::getline(in, line);) {
    last = line.find(R"("m_lstPicture":[{)") != std::string::npos;
    shown += last;
  }
  EXPECT_NEAR(shown, 3 * 60, 2);
  EXPECT_FALSE(last) << "the sign outlasts its time";
}

// Whether the hero stands on block cell (column, row) on frame f: his box (16 pixels wide) over the
// cell's columns, its bottom (24 pixels down) on the cell's top. The stage has a border of ten cells.
bool StandsOn(const SEEN& s, std::size_t f, int column, int row) {
  const double left = (column + 10) * 32.0, top = (row + 10) * 32.0;
  return s.vX[f] + 16 > left && s.vX[f] < left + 32 && std::abs(s.vY[f] + 24 - top) < 2;
}

// The meadow's run to its goal: right, a jump over the gap, on through the walker, a jump over the
// pit onto the '?' block, and on over the spring.
constexpr const char* kMeadowToTheGoal = "10* 0 0\n60* 2 0\n20* 2 1\n70* 2 0\n65* 2 0\n25* 2 1\n120* 2 0\n";

// The kit gives a block's item again every second the hero stands on the block; the demo's '?'
// blocks give theirs once and turn into a spent block, so that standing on one earns nothing more.
TEST(DemoFairPlayTest, AQuestionBlockGivesItsItemOnceHoweverLongTheHeroStandsOnIt) {
  const struct {
    const char *name, *stage, *script;
    int frames, column, row, gain;
    bool hp;  // what the item gives: HP, or the score
  } cases[] = {
      // The grotto: over the first spring, up onto the second, whose bounce, steered right near its
      // top, lands him on the gem's block; there he stands for five seconds.
      {"gem", "Grotto", "10* 0 0\n30* 2 0\n10* 2 1\n100* 2 0\n12* 2 1\n36* 0 0\n10* 2 0\n300* 0 0\n", 500, 18, 7,
       kxbuild::kDemoGemScore, false},
      // The meadow: the walker takes an HP on the way, and the jump over the pit lands the hero on
      // the heart's block; there he stands for five seconds.
      {"heart", "Stage1", "10* 0 0\n60* 2 0\n20* 2 1\n70* 2 0\n65* 2 0\n25* 2 1\n22* 2 0\n400* 0 0\n", 650,
       kxbuild::kDemoHeartColumn, kxbuild::kDemoFloorRow, 1, true},
  };
  for (const auto& c : cases) {
    const SEEN s = PlayStage(c.name, c.stage, c.script, c.frames);
    const std::vector<int>& given = c.hp ? s.vHp : s.vScore;
    std::size_t on = 0;
    int rises = 0, gained = 0;
    for (std::size_t f = 1; f < given.size(); ++f) {
      if (!StandsOn(s, f, c.column, c.row)) continue;
      ++on;
      if (given[f] == given[f - 1]) continue;
      ++rises;
      gained += given[f] - given[f - 1];
    }
    EXPECT_GE(on, 4u * 60) << c.name << ": four seconds and more on the block";
    EXPECT_EQ(rises, 1) << c.name;
    EXPECT_EQ(gained, c.gain) << c.name;
  }
}

// The walker between the gap and the pit takes an HP with its touch, as every foe does; the heart
// the meadow's '?' block gives puts it back, and scores nothing. The heart's picture shows over the
// hero for a while as he goes on, and is gone by the time he reaches the goal: the results show no
// picture of a taken item.
TEST(DemoFairPlayTest, TheMeadowsHeartGivesBackTheHpTheWalkerTook) {
  const SEEN s = PlayStage("heart_hp", "Stage1", kMeadowToTheGoal, 460);
  ASSERT_GT(s.nStartHp, 1);
  EXPECT_EQ(s.nMinHp, s.nStartHp - 1);
  int healed = 0;
  for (std::size_t f = 1; f < s.vHp.size(); ++f) {
    if (s.vHp[f] <= s.vHp[f - 1]) continue;
    ++healed;
    EXPECT_TRUE(StandsOn(s, f, kxbuild::kDemoHeartColumn, kxbuild::kDemoFloorRow)) << "frame " << f + 1;
    EXPECT_EQ(s.vScore[f], s.vScore[f - 1]) << "frame " << f + 1;
  }
  EXPECT_EQ(healed, 1);
  ASSERT_FALSE(s.vHp.empty());
  EXPECT_EQ(s.vHp.back(), s.nStartHp);
  EXPECT_TRUE(s.vDeaths.empty());
  // The heart's picture for its half second; no other taken item shows one.
  EXPECT_EQ(std::count(s.vPlayWindows.begin(), s.vPlayWindows.end(), 1), 30);
  EXPECT_EQ(std::count(s.vPlayWindows.begin(), s.vPlayWindows.end(), 0) + 30, std::ssize(s.vPlayWindows));
  ASSERT_FALSE(s.vEndWindows.empty()) << "the goal";
  EXPECT_EQ(std::count(s.vEndWindows.begin(), s.vEndWindows.end(), 0), std::ssize(s.vEndWindows));
}

}  // namespace demo_fair_play_test
}  // namespace
