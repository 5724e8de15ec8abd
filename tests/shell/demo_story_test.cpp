// The demo's story played through as a user plays it, from boot to quit, in four parts that each run
// in a process of their own: the options (replays saved always), a new game, the meadow with its
// question answered "through the grotto", a death and a retry (which does not ask again), the clear
// with its results and a ranking, and the world-map menu's save to slot 2; then, each continuing
// slot 2 from the save the part before left (committed under data/), the grotto (opened by that
// answer), the fortress, and the keep, whose boss's fall returns to the title, and QUIT. Every
// stage is cleared with the score its coins and foes earn. The routes wait for each scene they
// need, so their input holds whatever the frame counts before it were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gamedata/ranking_data.h"
#include "art.h"
#include "demo_routes.h"
#include "platform/png_io.h"
#include "records/records_state.h"
#include "screen_match.h"
#include "story_run.h"

namespace {
namespace demo_story_test {

using kxtest::GameFolder;
using story::CHECKPOINT;

// Directions 1 left, 2 right, 4 up, 8 down; decide is button 1, cancel button 2, so in a stage
// "2 1" runs right and jumps, "2 2" runs right and fires. A message ignores decide for 20 frames
// after it opens. "shot NAME" writes the frame to NAME.png beside the game.
constexpr const char* kMeadowRoute = R"(# boot: the title; down five items to OPTION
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
# the guide asks, the hero standing beside him (his window opens at once); the first answer,
# "through the grotto", sets common variable 5, and the screen shakes
60* 0 0
shot message
0 1
30* 0 0
shot effect
# walk into the gap: a death, and the retry prompt's first row; the stage starts again and the
# guide does not ask again (a death keeps the answer)
150* 2 0
@ 6 5
0 1
@ 6 2
100* 0 0
# right, a jump over the gap, right, a jump over the pit, right onto the goal: the coin before the
# gap, the two over it, the three over the pit and the three over the spring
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
# the save is made: the window's close ends the run
close
)";

// The title's second item (continue), the second slot: the game goes on on the map.
constexpr const char* kContinueSlot2 = R"(# the title: continue, slot 2
@ 0 1
8 0
3* 0 0
0 1
@ 0 3
8 0
5* 0 0
0 1
@ 1 1
30* 0 0
)";

const std::string kGrottoRoute = std::string(kContinueSlot2) + R"(# the grotto, opened by the answer: two left, two up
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
# the results, left with decide (a second decide, on the map, would offer the cleared grotto again)
@ 6 4
60* 0 0
0 1
@ 1 1
30* 0 0
close
)";

const std::string kFortressRoute = std::string(kContinueSlot2) +
                                   R"(# the fortress, open now the meadow is cleared: two down, four right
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
# the results, left with decide
@ 6 4
60* 0 0
0 1
@ 1 1
30* 0 0
close
)";

const std::string kKeepRoute =
    std::string(kContinueSlot2) + R"(# the keep: two right; the boss
2 0
5* 0 0
2 0
@ 1 2
4 0
5* 0 0
0 1
@ 6 2
# the fight the README's way: fire held, and each of the lord's fireballs jumped as it comes, until
# he falls (his fall clears the stage); the picture of the fight after the third jump
)" + kxtest::RoutePiece("keep_fight") +
    R"(# his body falls and his last words show for five seconds; then the results take their time;
# decide, and the clear goes back to the title
@ 6 4
200* 0 0
0 1
@ 6 7
@ 0 1
# the title, its cursor where it was left (continue): down to QUIT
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
0 1
)";

TEST(DemoStoryTest, TheMeadowFromBootToTheMenusSave) {
  KX_REQUIRE_PINNED_FONTS();
  GameFolder g("story_meadow", false);
  ASSERT_EQ(story::MakeGame(g, nullptr), "");
  const story::RUN r = story::Play(g, kMeadowRoute, 3000);
  const std::vector<int> at = story::CheckRun(g, r,
                                              {{0, 1, nullptr, "title"},
                                               {7, 1, nullptr, "options"},
                                               {0, 2, nullptr, "new-game slot list"},
                                               {1, 2, nullptr, "the meadow's prompt"},
                                               {6, 2, "\"s12\"", "the question"},
                                               {6, 5, nullptr, "the retry prompt after the death"},
                                               {6, 2, nullptr, "the meadow again"},
                                               {6, 4, "\"s15\"", "the meadow cleared", 1045, "d8d35e41fc2929d7"},
                                               {6, 4, "\"s17\"", "the ranking registered"},
                                               {2, 2, nullptr, "the map menu's slot list"}});
  // The guide asked once: the retry kept his answer and did not ask again.
  EXPECT_EQ(std::count_if(r.vFrames.begin(), r.vFrames.end(),
                          [](const story::FRAME& f) { return f.sounds.find("\"s12\"") != std::string::npos; }),
            1);
  // The clear scores the meadow's nine coins on the way: one before the gap, two over it, three over
  // the pit and three over the spring.
  EXPECT_EQ(story::ScoreAt(r, at[7]), 9 * kxbuild::kDemoCoinScore);

  // Every scene of the run asks for its own music: the title, the options, the map, the stage and
  // the world-map menu.
  story::CheckMusicInEveryScene(r);

  // The options and the ranking are the same bytes on every run, and so are the slots: slot 1 is the
  // auto-save after the meadow, slot 2 the menu's save, which makes it the game's from then on.
  for (const auto& [rel, hash] :
       {std::pair<const char*, std::uint64_t>{"user_data/Option.dat", 14763538969712418266ull},
        {"user_data/story/Stage1.rkg", 1979550524155614235ull}})
    EXPECT_EQ(FileHash((g.game / rel).string()), hash) << rel;
  EXPECT_EQ(story::SlotHash(story::Dump(g, "cSaveData", "user_data/story/Story01.dat")), 6704156039493211183ull);
  // The ranking the clear registered: its score among the results the table starts with, a better
  // one and the one it ties above it.
  cRankingData ranking;
  // Read at the version the program writes.
  const std::int32_t version = nDataVersion.exchange(kCurrentDataVersion);
  const int loaded = ranking.LoadFromHostFile((g.game / "user_data/story/Stage1.rkg").string());
  nDataVersion = version;
  ASSERT_EQ(loaded, 1);
  const cRankEntry& row = ranking.m_vRanking.At(0).m_vEntry.At(2);
  EXPECT_EQ(row.m_strEntryName, "aaa");
  EXPECT_EQ(row.m_nRankValue, 9 * kxbuild::kDemoCoinScore);
  EXPECT_GT(ranking.m_vRanking.At(0).m_vEntry.At(0).m_nRankValue, row.m_nRankValue);
  EXPECT_EQ(ranking.m_vRanking.At(0).m_vEntry.At(1).m_nRankValue, row.m_nRankValue);
  EXPECT_EQ(ranking.m_vRanking.At(0).m_vEntry.At(3).m_bUsed, 1);
  EXPECT_EQ(story::SaveDiffers(g, "story_after_meadow"), "");
  // The meadow's play that ended in the retry, and its clear.
  story::CheckLeftovers(g, {"Stage1", "Stage1_CLEAR_"});
  // The music the meadow asked for, Bgm entry 7 looping, is in the slot the menu saved. A replay
  // holds the progress as its play's set-up found it, before that play asked for its music: the
  // first play's none (a new game, and a play scene just made, hold none), the clear's (after the
  // retry) the music the first play asked for.
  const story::MUSIC meadow{kxbuild::kDemoBgmMeadow, 1};
  EXPECT_EQ(story::StageMusic(story::Dump(g, "cSaveData", "user_data/story/Story02.dat")), meadow);
  EXPECT_EQ(story::StageMusic(story::Dump(g, "cReplayFile", story::ReplayOf(g, "Stage1"))), (story::MUSIC{0, 0}));
  EXPECT_EQ(story::StageMusic(story::Dump(g, "cReplayFile", story::ReplayOf(g, "Stage1_CLEAR_"))), meadow);
  // The question with its cursor on the first answer; the screen shaking after it; the meadow
  // mid-run; its results and its ranking view.
  story::CheckShots(g, {"message", "effect", "meadow", "results", "ranking"});
}

TEST(DemoStoryTest, TheGrottoFromTheMeadowsSave) {
  KX_REQUIRE_PINNED_FONTS();
  GameFolder g("story_grotto", false);
  ASSERT_EQ(story::MakeGame(g, "story_after_meadow"), "");
  const story::RUN r = story::Play(g, kGrottoRoute, 3000);
  const std::vector<int> at = story::CheckRun(g, r,
                                              {{0, 3, nullptr, "the continue slot list"},
                                               {1, 1, nullptr, "the map of slot 2"},
                                               {1, 2, nullptr, "the grotto's prompt"},
                                               {6, 4, "\"s15\"", "the grotto cleared", 570, "dd54cd6267e6508b"}});
  // The coins at the tops of the first and the last spring's bounce.
  EXPECT_EQ(story::ScoreAt(r, at[3]), 4 * kxbuild::kDemoCoinScore);
  // The auto-save after the clear went to slot 2.
  EXPECT_EQ(story::SaveDiffers(g, "story_after_grotto"), "");
  story::CheckLeftovers(g, {"Grotto_CLEAR_"});
  story::CheckShots(g, {"grotto"});
}

TEST(DemoStoryTest, TheFortressFromTheGrottosSave) {
  KX_REQUIRE_PINNED_FONTS();
  GameFolder g("story_fortress", false);
  ASSERT_EQ(story::MakeGame(g, "story_after_grotto"), "");
  const story::RUN r = story::Play(g, kFortressRoute, 3000);
  const std::vector<int> at = story::CheckRun(g, r,
                                              {{0, 3, nullptr, "the continue slot list"},
                                               {1, 1, nullptr, "the map of slot 2"},
                                               {1, 2, nullptr, "the fortress's prompt"},
                                               {6, 4, "\"s15\"", "the fortress cleared", 603, "1d070ad4057f8476"}});
  // The jumper shot down on the way.
  EXPECT_EQ(story::ScoreAt(r, at[3]), kxbuild::kDemoFoeScore);
  EXPECT_EQ(story::SaveDiffers(g, "story_after_fortress"), "");
  story::CheckLeftovers(g, {"Fortress_CLEAR_"});
  story::CheckShots(g, {"fortress"});
}

TEST(DemoStoryTest, TheKeepFromTheFortresssSaveToTheTitleAndQuit) {
  KX_REQUIRE_PINNED_FONTS();
  GameFolder g("story_keep", false);
  ASSERT_EQ(story::MakeGame(g, "story_after_fortress"), "");
  const story::RUN r = story::Play(g, kKeepRoute, 3000);
  const std::vector<int> at = story::CheckRun(g, r,
                                              {{0, 3, nullptr, "the continue slot list"},
                                               {1, 1, nullptr, "the map of slot 2"},
                                               {1, 2, nullptr, "the keep's prompt"},
                                               {6, 4, "\"s15\"", "the keep cleared", 1254, "7d1c94a05b571477"},
                                               {0, 1, nullptr, "the title after the keep", 1480}});
  ASSERT_FALSE(r.vFrames.empty());
  EXPECT_TRUE(r.vFrames.back().scene == 0 && r.vFrames.back().state == 1)
      << "QUIT did not end the program on the title";
  // The lord's defeat.
  EXPECT_EQ(story::ScoreAt(r, at[3]), kxbuild::kDemoLordScore);
  // The keep's clear returns to the title without the map between.
  for (int f = at[3]; at[4] && f < at[4]; ++f) EXPECT_NE(r.vFrames[static_cast<std::size_t>(f - 1)].scene, 1) << f;

  // The story's end leaves slot 2 at the fortress's node, the first three stages cleared and the
  // answer's value in common variable 5.
  const std::string slot2 = story::Dump(g, "cSaveData", "user_data/story/Story02.dat");
  EXPECT_EQ(story::SlotHash(slot2), 16967217255023393084ull);
  for (const char* field : {"\"m_nMapX\": 13,", "\"m_strStage\": \"data\\\\stg4\\\\Fortress.\"",
                            "\"m_vStageClear\": [1, 1, 1, 1, 0,", "\"m_vCommonVar\": [0, 0, 0, 0, 0, 3,"})
    EXPECT_NE(slot2.find(field), std::string::npos) << field;
  story::CheckLeftovers(g, {"Keep_CLEAR_"});
  // The boss fight.
  story::CheckShots(g, {"keep"});
}

// The map between the stages, as a player finds it: on a new game the fortress and the keep stand
// behind shut gates, and a walk round the meadow stops at the first; once the meadow is cleared the
// fortress's gate has given way to its flag while the keep's stays shut; once the fortress is cleared
// the keep's flag shows too. Each frame is written once the map has faded in.
TEST(DemoStoryTest, TheMapsGatesStayShutUntilTheStageBeforeEachIsCleared) {
  // A node's picture on the map's row 7: the stage flag not cleared, or the shut gate.
  enum { FLAG, GATE };
  struct CELL {
    int mapX, picture;
  };
  const struct {
    const char* save;  // null: a new game
    int markerX;       // the marker's map cell on row 7
    std::vector<CELL> cells;
  } kCases[] = {
      {nullptr, 9, {{11, FLAG}, {13, GATE}, {15, GATE}}},
      {"story_after_meadow", 11, {{13, FLAG}, {15, GATE}}},
      {"story_after_fortress", 13, {{15, FLAG}}},
  };
  // On a new game, round the meadow (up one, right three, down one) and on right, against the
  // fortress's gate.
  std::string walk = "4 0\n5* 0 0\n";
  for (const char* step : {"2", "2", "2", "8", "2"}) walk += std::string(step) + " 0\n5* 0 0\n";
  walk += "10* 0 0\nshot walked\n";
  const kxbuild::PICTURE events = kxbuild::MakeWorldEvents();
  // The view keeps the marker's cell at (288, 224).
  const auto shows = [&events](const std::vector<std::uint32_t>& px, int w, int markerX, CELL cell) {
    return kxtest::ShowsSheetCell(px, w, events, 0, cell.picture == GATE ? 32 * kxbuild::kWayRow : 0, 32,
                                  288 + 32 * (cell.mapX - markerX), 224);
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.save ? c.save : "a new game");
    GameFolder g(c.save ? c.save : "story_new_map", false);
    ASSERT_EQ(story::MakeGame(g, c.save), "");
    const std::string route = c.save ? std::string(kContinueSlot2) + "shot map\nclose\n"
                                     : "@ 0 1\n0 1\n@ 0 2\n5* 0 0\n0 1\n@ 1 1\n30* 0 0\nshot map\n" + walk + "close\n";
    ASSERT_EQ(story::Play(g, route, 1000).nCode, 0) << "the route did not reach its end";
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadPng((g.root / "map.png").string(), px, w, h));
    for (const CELL& cell : c.cells) {
      EXPECT_TRUE(shows(px, w, c.markerX, cell)) << "cell " << cell.mapX;
      EXPECT_FALSE(shows(px, w, c.markerX, {cell.mapX, cell.picture == GATE ? FLAG : GATE})) << "cell " << cell.mapX;
    }
    if (c.save) continue;
    // The gate stopped the marker at (12, 7): the meadow's flag left of it, the gate right.
    ASSERT_TRUE(plat::ReadPng((g.root / "walked.png").string(), px, w, h));
    EXPECT_TRUE(shows(px, w, 12, {11, FLAG}));
    EXPECT_TRUE(shows(px, w, 12, {13, GATE}));
  }
}

// A stage cleared before is played again, as the demo lets every stage be: continuing the meadow's
// save, decide on the meadow's gold flag, where the marker stands, asks first and starts it; its
// pause menu then offers RETRY, which starts the meadow again, and BACK TO THE MAP, which leaves it
// for the map.
const std::string kMeadowAgainRoute = std::string(kContinueSlot2) + R"(# decide on the meadow's node: its prompt, "yes"
0 1
@ 1 2
4 0
5* 0 0
0 1
@ 6 2
# the pause menu, its cursor on GO ON: one row down, RETRY
30* 0 0
0 0 SPACE
@ 6 3
10* 0 0
shot pause
8 0
5* 0 0
0 1
@ 6 1
@ 6 2
# the pause menu again: two rows down, BACK TO THE MAP
30* 0 0
0 0 SPACE
@ 6 3
10* 0 0
8 0
5* 0 0
8 0
5* 0 0
0 1
@ 1 1
30* 0 0
close
)";

TEST(DemoStoryTest, AClearedStageIsPlayedAgainAndItsPauseMenuRetriesAndGoesBackToTheMap) {
  KX_REQUIRE_PINNED_FONTS();
  GameFolder g("story_meadow_again", false);
  ASSERT_EQ(story::MakeGame(g, "story_after_meadow"), "");
  const story::RUN r = story::Play(g, kMeadowAgainRoute, 2000);
  story::CheckRun(g, r,
                  {{0, 3, nullptr, "the continue slot list"},
                   {1, 2, nullptr, "the cleared meadow's prompt"},
                   {6, 2, nullptr, "the meadow in play"},
                   {6, 3, nullptr, "its pause menu"},
                   {6, 1, nullptr, "RETRY: the meadow's caption again"},
                   {6, 2, nullptr, "the meadow in play again"},
                   {6, 3, nullptr, "its pause menu again"},
                   {6, 7, nullptr, "BACK TO THE MAP: the meadow fades out"},
                   {1, 1, nullptr, "the map"}});
  // The menu: QUIT, GO ON, RETRY and BACK TO THE MAP.
  story::CheckShots(g, {"pause"});
}

}  // namespace demo_story_test
}  // namespace
