// The demo game as the builder writes it: the same bytes on every run, every file its data names
// present, every score earned once in an attempt, and every stage started by the real program
// without a repair.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "audio/midi_file.h"
#include "audio/ogg_player.h"
#include "demo_game.h"
#include "gamedata/stage_data.h"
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

// Every score of every stage and challenge world can be earned once in an attempt, and no more.
// Coins are taken once. The kit gives a block's item again every second the hero stands on the
// block, so each '?' block gives an item of its own, which sets a stage variable that a keeper in
// the block's cell answers by putting a block that gives nothing in its place. No character's flow
// scores, and no character a flow summons (again and again, it may be) scores when it falls.
TEST(DemoGameTest, EveryScoreIsEarnedOnceInAnAttempt) {
  constexpr int kCode = 37, kSummonBlock = 13, kSummonChara = 14;
  const auto scores = [](const cFlowCmd& c) {
    return c.CharaKind() == kCode && c.m_strCode.find("score") != std::string::npos;
  };
  const std::pair<const char*, std::function<void(cStageData&)>> stages[] = {
      {"Stage1", kxbuild::BuildMeadow},
      {"Fortress", kxbuild::BuildFortress},
      {"Grotto", kxbuild::BuildGrotto},
      {"Keep", kxbuild::BuildKeep},
      {"c01-1", [](cStageData& s) { kxbuild::BuildChallenge(s, 1, 1); }},
      {"c01-2", [](cStageData& s) { kxbuild::BuildChallenge(s, 1, 2); }},
      {"c02-1", [](cStageData& s) { kxbuild::BuildChallenge(s, 2, 1); }}};
  int blocks = 0;
  for (const auto& [name, build] : stages) {
    cStageData s;
    build(s);
    for (const cItemDef& i : s.m_vPlacedItem)
      if (std::any_of(i.m_vCmd.begin(), i.m_vCmd.end(), scores)) EXPECT_EQ(i.m_cPickUpRule, PICKUP_ONCE) << name;
    for (const auto* charas : {&s.m_vPlacedChara, &s.m_vCharaDef})
      for (const cCharaDef& c : *charas)
        for (const cFlow& f : c.m_vFlow)
          for (const cFlowCmd& cmd : f.m_vCmd) {
            EXPECT_FALSE(scores(cmd)) << name;
            if (cmd.CharaKind() == kSummonChara)
              EXPECT_EQ(s.m_vCharaDef.At(cmd.m_spShot->m_sDefIndex).m_nScore, 0) << name;
          }
    std::set<int> items;
    for (const cBlockDef& b : s.m_vPlacedBlock) {
      if (b.m_cItemSrc == 0) continue;
      ++blocks;
      ASSERT_EQ(b.m_cItemSrc, 2) << name;
      EXPECT_TRUE(items.insert(b.m_nItemIdx).second) << name << ": two blocks give one item";
      std::smatch m;
      int var = 0;
      for (const cFlowCmd& cmd : s.m_vItemDef.At(b.m_nItemIdx).m_vCmd)
        if (cmd.CharaKind() == kCode && std::regex_match(cmd.m_strCode, m, std::regex(R"(S(\d+) = 1)")))
          var = std::stoi(m[1]);
      ASSERT_GT(var, 0) << name << ": the item marks no stage variable";
      bool kept = false;
      for (const cCharaDef& c : s.m_vPlacedChara) {
        if (c.m_nX != b.m_nX || c.m_nY != b.m_nY) continue;
        for (const cFlow& f : c.m_vFlow) {
          const bool answers = f.m_vCond.size() == 1 && f.m_vCond[0].m_cKind == COND_STAGEVAR &&
                               f.m_vCond[0].m_nVarIndex == var && f.m_vCond[0].m_nValue == 1;
          for (const cFlowCmd& cmd : f.m_vCmd)
            kept |= answers && cmd.CharaKind() == kSummonBlock &&
                    s.m_vBlockDef.At(cmd.m_spShot->m_sDefIndex).m_cItemSrc == 0;
        }
      }
      EXPECT_TRUE(kept) << name << ": no keeper spends the block at " << b.m_nX << ", " << b.m_nY;
    }
  }
  // The meadow's, the fortress's two, the grotto's and one in each part of the challenge worlds.
  EXPECT_EQ(blocks, 7);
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
