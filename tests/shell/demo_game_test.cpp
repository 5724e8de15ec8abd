// The demo game as the builder writes it: the same bytes on every run, every file its data names
// present, and every stage started by the real program without a repair.
#include <gtest/gtest.h>

#include <set>

#include "audio/midi_file.h"
#include "audio/ogg_player.h"
#include "demo_game.h"
#include "process_util.h"

namespace {

namespace fs = std::filesystem;
using kxtest::GameFolder;

std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = kxtest::ReadFile(e.path());
  return files;
}

TEST(DemoGameTest, IsWrittenByteForByteTheSameOnEveryRun) {
  GameFolder g("demo_twice", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.root / "a", error)) << error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.root / "b", error)) << error;
  const auto a = Tree(g.root / "a"), b = Tree(g.root / "b");
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [rel, bytes] : a) EXPECT_TRUE(b.count(rel) && b.at(rel) == bytes) << rel;
  // Music in both forms, the OGG streams with the fixed serial number; eighteen different system sounds.
  int midi = 0, ogg = 0;
  std::set<std::string> systemSounds;
  for (const auto& [rel, bytes] : a) {
    if (rel.starts_with("bgm/") && bytes.starts_with("MThd")) ++midi;
    if (rel.starts_with("bgm/") && bytes.starts_with("OggS")) {
      ++ogg;
      ASSERT_GE(bytes.size(), 18u);
      EXPECT_EQ(bytes.substr(14, 4), std::string("\x58\x4B\0\0", 4)) << rel;
    }
    if (rel.starts_with("sound/Sys")) systemSounds.insert(bytes);
  }
  EXPECT_GE(midi, 1);
  EXPECT_GE(ogg, 1);
  EXPECT_EQ(systemSounds.size(), 18u);
}

// The demo starts every story stage's and challenge world's ranking with results to beat, and a build
// over a folder that was played keeps the player's own rankings.
TEST(DemoGameTest, StartsTheRankingsWithResultsAndKeepsAPlayersOwn) {
  GameFolder g("demo_rankings", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  for (const char* rel : {"user_data/story/Stage1.rkg", "user_data/story/Fortress.rkg", "user_data/story/Grotto.rkg",
                          "user_data/story/Keep.rkg", "user_data/challenge/c01.rkg", "user_data/challenge/c02.rkg"})
    EXPECT_FALSE(g.Read(rel).empty()) << rel;
  const std::string seeded = g.Read("user_data/story/Keep.rkg");
  g.Write("user_data/story/Stage1.rkg", "the player's own");
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  EXPECT_EQ(g.Read("user_data/story/Stage1.rkg"), "the player's own");
  EXPECT_EQ(g.Read("user_data/story/Keep.rkg"), seeded);
}

// Every tune of the music list opens in the program's own readers: the MIDI files through the MIDI
// reader, the OGG streams through the OGG player; six front-end slots and five stages.
TEST(DemoGameTest, EveryTuneOpensInItsReader) {
  GameFolder g("demo_tunes", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  int tunes = 0;
  for (const auto& e : fs::directory_iterator(g.game / "bgm")) {
    const std::string name = e.path().filename().string(), bytes = kxtest::ReadFile(e.path());
    ++tunes;
    if (name.ends_with(".mid")) {
      cMidiFile file;
      EXPECT_FALSE(file.Init(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).empty()) << name;
    } else {
      cVoxPlayer ogg;
      EXPECT_NE(ogg.Load(e.path().c_str()), 0) << name;
    }
  }
  EXPECT_EQ(tunes, 11);
}

// Each stage started directly, two seconds with nothing pressed: the run ends normally and its report
// says nothing was repaired. One stage a test, so that each stays short under the sanitizers.
class DemoStageTest : public testing::TestWithParam<const char*> {};

TEST_P(DemoStageTest, StartsWithoutARepair) {
  const std::string stage = GetParam();
  GameFolder g("demo_stage_" + stage, false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  const int code = kxtest::Wait(kxtest::Spawn({KX_KESTRIX, "--headless", "--unpaced", "--game", g.game.string(),
                                               "--test-play", "data\\stg4\\" + stage + ".stg4", "--frames", "120"},
                                              g.Env(), g.root));
  EXPECT_EQ(code, 0);
  const std::string report = g.Read("Report_Game.txt");
  EXPECT_EQ(report.find("repaired"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Stages, DemoStageTest,
                         testing::Values("Stage1", "Fortress", "Grotto", "Keep", "c01-1", "c01-2", "c02-1"));

}  // namespace
