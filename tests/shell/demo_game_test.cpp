// The demo game as the builder writes it: the same bytes on every run, every file its data names
// present, every score earned once in an attempt, every ranking's made-up results beaten by a clear
// that takes everything, every item's picture meaning one thing and gone from over the hero before
// his stage ends, and every stage started by the real program without a repair.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "art.h"
#include "audio/midi_file.h"
#include "audio/ogg_player.h"
#include "audio/song_loader.h"
#include "authoring.h"
#include "demo_game.h"
#include "gamedata/ranking_data.h"
#include "gamedata/stage_data.h"
#include "process_util.h"
#include "records/records_state.h"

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
      cOggPlayer ogg;
      ogg.LoadDll();
      ogg.CreatePlayers(1);
      OGGTRACK track{};
      std::snprintf(track.szPath, sizeof track.szPath, "%s", e.path().c_str());
      EXPECT_EQ(ogg.Play(0, track, 0, 100), 1) << name;
      WaitForSongLoads();
      EXPECT_TRUE(ogg.GetPlayer(0)->IsPlaying()) << name;
    }
  }
  EXPECT_EQ(tunes, 11);
}

// Every score of every stage and challenge world can be earned once in an attempt, and no more.
// Coins are taken once. The kit gives a block's item again every second the hero stands on the
// block, so each '?' block gives an item of its own, which sets a stage variable that a keeper in
// the block's cell answers by putting a block that gives nothing in its place. No character's flow
// scores, and no character a flow summons (again and again, it may be) scores when it falls.
// Every stage and challenge world of the demo, by its file's name.
const std::pair<const char*, std::function<void(cStageData&)>> kStages[] = {
    {"Stage1", kxbuild::BuildMeadow},
    {"Fortress", kxbuild::BuildFortress},
    {"Grotto", kxbuild::BuildGrotto},
    {"Keep", kxbuild::BuildKeep},
    {"c01-1", [](cStageData& s) { kxbuild::BuildChallenge(s, 1, 1); }},
    {"c01-2", [](cStageData& s) { kxbuild::BuildChallenge(s, 1, 2); }},
    {"c02-1", [](cStageData& s) { kxbuild::BuildChallenge(s, 2, 1); }}};

constexpr int kCode = 37;

TEST(DemoGameTest, EveryScoreIsEarnedOnceInAnAttempt) {
  constexpr int kSummonBlock = 13, kSummonChara = 14;
  const auto scores = [](const cFlowCmd& c) {
    return c.CharaKind() == kCode && c.m_strCode.find("score") != std::string::npos;
  };
  int blocks = 0;
  for (const auto& [name, build] : kStages) {
    cStageData s;
    build(s);
    for (const cItemDef& i : s.m_vPlacedItem) {
      if (std::any_of(i.m_vCmd.begin(), i.m_vCmd.end(), scores)) {
        EXPECT_EQ(i.m_cPickUpRule, PICKUP_ONCE) << name;
      }
    }
    for (const auto* charas : {&s.m_vPlacedChara, &s.m_vCharaDef})
      for (const cCharaDef& c : *charas)
        for (const cFlow& f : c.m_vFlow)
          for (const cFlowCmd& cmd : f.m_vCmd) {
            EXPECT_FALSE(scores(cmd)) << name;
            if (cmd.CharaKind() == kSummonChara) {
              EXPECT_EQ(s.m_vCharaDef.At(cmd.m_spShot->m_sDefIndex).m_nScore, 0) << name;
            }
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

// The largest score a clear of the stage can reach: every foe's and boss's score, and the score of
// every item it holds, those its '?' blocks give included (each given once, each placed item taken
// once: the test above). Each score an item gives is a code command "score = score + N".
int LargestScore(const cStageData& s, const char* name) {
  const std::regex gain(R"(score = score \+ (\d+))");
  const auto items = [&](const cItemDef& item) {
    int sum = 0;
    for (const cFlowCmd& c : item.m_vCmd) {
      if (c.CharaKind() != kCode || c.m_strCode.find("score") == std::string::npos) continue;
      std::smatch m;
      if (std::regex_match(c.m_strCode, m, gain)) sum += std::stoi(m[1]);
      else ADD_FAILURE() << name << ": a score this test cannot read: " << c.m_strCode;
    }
    return sum;
  };
  int largest = 0;
  for (const cCharaDef& c : s.m_vPlacedChara) largest += c.m_nScore;
  for (const cItemDef& i : s.m_vPlacedItem) largest += items(i);
  for (const cBlockDef& b : s.m_vPlacedBlock)
    if (b.m_cItemSrc == 2) largest += items(s.m_vItemDef.At(b.m_nItemIdx));
  return largest;
}

// The made-up results a ranking starts with are there to be beaten: a clear that takes every coin,
// gem and foe beats the best of them, which is a coin under it, no lower, so that a stage given more
// score moves its ranking too. A challenge world's clear scores its parts together.
TEST(DemoGameTest, TheBestSeededResultIsACoinUnderTheLargestScore) {
  GameFolder g("demo_seeded_best", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  std::map<std::string, int> largest;
  for (const auto& [name, build] : kStages) {
    cStageData s;
    build(s);
    largest[std::string(name).substr(0, std::string(name).find('-'))] += LargestScore(s, name);
  }
  const std::pair<const char*, const char*> tables[] = {{"Stage1", "user_data/story/Stage1.rkg"},
                                                        {"Grotto", "user_data/story/Grotto.rkg"},
                                                        {"Fortress", "user_data/story/Fortress.rkg"},
                                                        {"Keep", "user_data/story/Keep.rkg"},
                                                        {"c01", "user_data/challenge/c01.rkg"},
                                                        {"c02", "user_data/challenge/c02.rkg"}};
  for (const auto& [stage, file] : tables) {
    cRankingData ranking;
    // Read at the version the program writes.
    const std::int32_t version = nDataVersion.exchange(kCurrentDataVersion);
    const int loaded = ranking.LoadFromHostFile((g.game / file).string());
    nDataVersion = version;
    ASSERT_EQ(loaded, 1) << file;
    const cRankEntry& best = ranking.m_vRanking.At(0).m_vEntry.At(0);
    ASSERT_EQ(best.m_bUsed, 1) << file;
    EXPECT_LT(best.m_nRankValue, largest[stage]) << file;
    EXPECT_GE(best.m_nRankValue, largest[stage] - kxbuild::kDemoCoinScore) << file;
  }
}

// What an item does, one text a command: its code, or the kind of any other command. The chime and
// the flash of a pick-up say nothing of it, nor does the mark a '?' block's item sets for its keeper.
std::set<std::string> Effect(const cItemDef& item) {
  const int chime = kxbuild::Sound(1).CharaKind(), flash = kxbuild::CharaEffect(1).CharaKind();
  std::set<std::string> effect;
  for (const cFlowCmd& c : item.m_vCmd) {
    const int kind = c.CharaKind();
    if (kind == chime || kind == flash || std::regex_match(c.m_strCode, std::regex(R"(S\d+ = 1)"))) continue;
    effect.insert(kind == kCode ? c.m_strCode : "kind " + std::to_string(kind));
  }
  return effect;
}

// A player reads what an item does from its picture, in every stage and challenge world: items of
// one picture do one thing. The heart (the status bar's HP icon) only gives back an HP, and the
// hero's head (its lives icon) only gives a life.
TEST(DemoGameTest, EveryItemPictureMeansOneThing) {
  std::map<int, std::set<std::set<std::string>>> effects;
  for (const auto& [name, build] : kStages) {
    cStageData s;
    build(s);
    for (const auto* items : {&s.m_vPlacedItem, &s.m_vItemDef})
      for (const cItemDef& i : *items)
        if (i.m_nGraphic != 0) effects[i.m_nGraphic].insert(Effect(i));
  }
  for (const auto& [picture, seen] : effects) EXPECT_EQ(seen.size(), 1u) << "item picture " << picture;
  using EFFECTS = std::set<std::set<std::string>>;
  EXPECT_EQ(effects[kxbuild::kHeartItem], (EFFECTS{{"hp = hp + 1"}}));
  EXPECT_EQ(effects[kxbuild::kLifeItem], (EFFECTS{{"life = life + 1"}}));
}

// The kit shows a taken item's picture over the hero for 30 frames, counted only while the stage
// plays: one still up when the stage ends stays over him through the results. So no item that shows
// its picture lies where the hero can take it less than 30 frames before the end: none in a stage
// that a character's flow ends, and in the others none nearer a goal than the hero runs in 30 frames
// (4 pixels a frame at most, a walk and a belt's push), a cell taken off for his box. A '?' block's
// item is taken in the block's cell, and shows its picture: it is seen no other way.
TEST(DemoGameTest, NoTakenItemsPictureOutlastsItsStage) {
  constexpr int kPictureFrames = 30, kFastest = 4;
  const int clear = kxbuild::StageClear(0).CharaKind();
  const auto ends = [clear](const std::vector<cFlowCmd>& cmds) {
    return std::any_of(cmds.begin(), cmds.end(), [clear](const cFlowCmd& c) { return c.CharaKind() == clear; });
  };
  for (const auto& [name, build] : kStages) {
    cStageData s;
    build(s);
    bool flowEnds = false;
    for (const auto* charas : {&s.m_vPlacedChara, &s.m_vCharaDef})
      for (const cCharaDef& c : *charas)
        for (const cFlow& f : c.m_vFlow) flowEnds |= ends(f.m_vCmd);
    std::vector<int> goals;
    for (const cItemDef& i : s.m_vPlacedItem)
      if (ends(i.m_vCmd)) goals.push_back(i.m_nX);
    std::vector<std::pair<int, const cItemDef*>> taken;
    for (const cItemDef& i : s.m_vPlacedItem) taken.emplace_back(i.m_nX, &i);
    for (const cBlockDef& b : s.m_vPlacedBlock) {
      if (b.m_cItemSrc != 2) continue;
      taken.emplace_back(b.m_nX, &s.m_vItemDef.At(b.m_nItemIdx));
      EXPECT_TRUE(taken.back().second->m_bPickUpMessage) << name << ": the '?' block at column " << b.m_nX;
    }
    for (const auto& [column, item] : taken) {
      if (!item->m_bPickUpMessage) continue;
      EXPECT_FALSE(flowEnds) << name << ": item picture " << item->m_nGraphic << " at column " << column;
      for (int goal : goals)
        EXPECT_GE(32 * (std::abs(goal - column) - 1) - 32, kPictureFrames * kFastest)
            << name << ": item picture " << item->m_nGraphic << " at column " << column << ", goal at " << goal;
    }
  }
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
