// LoadStageFile: the smallest playable stage, the refusals with their messages, the numbered
// search, and what the caller receives.
#include <cstdio>
#include <limits>
#include <thread>

#include "app/app_state.h"
#include "app/report.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_loader.h"
#include "platform/signals.h"
#include "stage_fixtures.h"

namespace {

using StageLoaderTest = StageTest;

std::string Format(const char* format, const std::string& path) {
  char text[512];
  std::snprintf(text, sizeof text, format, path.c_str());
  return text;
}

RawStage SmallestStage() {
  RawStage s;
  s.placedCharas.push_back(PlayerChara());
  return s;
}

TEST_F(StageLoaderTest, SmallestPlayableStageLoads) {
  std::string path = WriteStage("s.stg4_000", SmallestStage().Build());
  cStageData settings;
  cCharaDef player;
  ASSERT_EQ(LoadStageFile(GameRecords().recStageFile, "data\\stg4\\s.stg4", 1, &settings, &player), 1)
      << testing::PrintToString(Boxes());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(bQuit, 0);
  EXPECT_EQ(GameRecords().recStageFile.m_strPath, path);
  EXPECT_EQ(GameRecords().recStageFile.m_bNumbered, 1);
  EXPECT_EQ(player.m_cOperator, OPERATOR_PLAYER);
  EXPECT_EQ(player.m_nGraphic, 1);
  // The settings record holds the settings and none of the lists.
  EXPECT_EQ(settings.m_nFps, 60);
  EXPECT_EQ(settings.m_nHitCheckLevel, 10);
  EXPECT_EQ(settings.m_vResultSwitch, GameRecords().recStageFile.m_vResultSwitch);
  EXPECT_EQ(settings.m_OutRange[4].m_nLeft, 10);
  EXPECT_TRUE(settings.m_vPlacedBlock.empty() && settings.m_vPlacedChara.empty() && settings.m_vPlacedItem.empty());
  EXPECT_TRUE(settings.m_vBlockDef.empty() && settings.m_vCharaDef.empty() && settings.m_vItemDef.empty());
  EXPECT_EQ(GameRecords().recStageFile.m_vPlacedChara.size(), 1u);
  EXPECT_EQ(GameRecords().recStageFile.m_vCharaDef.size(), 2u);
  EXPECT_EQ(GameRecords().recStageFile.m_nSubStepTicks, 60);
}

TEST_F(StageLoaderTest, RefusalsCarryTheirMessageAndOnlyDamageAndNoPlayerCloseTheProgram) {
  struct Case {
    const char* what;
    RawBytes bytes;
    const char* message;
    bool quits;
  };
  RawStage computerOnly = SmallestStage();
  computerOnly.placedCharas = {RawCharaDef(996, {{CHR_GRAPHIC, 1}}, Switches(37))};
  RawStage noPicture = SmallestStage();
  noPicture.placedCharas = {RawCharaDef(996, {{CHR_OPERATOR, 0}}, Switches(37))};
  RawStage noTrailer = SmallestStage();
  noTrailer.trailer = false;
  RawStage tooNew = SmallestStage();
  tooNew.version = 997;
  RawStage negative = SmallestStage();
  negative.version = -1;
  const RawBytes whole = SmallestStage().Build();
  const auto cut = [&](std::size_t n) { return RawBytes().Put(whole.Get().data(), n); };
  // A count that claims more than the file holds; the trailer is still in place.
  RawStage hugeCount = SmallestStage();
  hugeCount.varNames = 0;
  RawBytes huge = hugeCount.Build();
  std::vector<std::uint8_t> hugeBytes = huge.Get();
  const std::int32_t claim = 0x7FFFFFFF;
  std::memcpy(hugeBytes.data() + hugeBytes.size() - 8, &claim, 4);
  RawStage badSize = SmallestStage();
  badSize.settings[STG_WIDTH] = -5;
  // No writer stores a negative count: each is damage, never an empty list.
  const auto negativeCount = [](RawStage::CountOf which) {
    RawStage s = SmallestStage();
    s.counts[which] = -1;
    return s.Build();
  };

  // A stored double that is no number, wherever the stage stores one the game reads.
  const double kInf = std::numeric_limits<double>::infinity();
  RawStage nanGravity = SmallestStage();
  nanGravity.settings[STG_GRAVITY] = Dbl(std::numeric_limits<double>::quiet_NaN());
  RawStage infiniteLayer = SmallestStage();
  infiniteLayer.layers = {RawLayer({{LAYER_RATEX, Dbl(kInf)}})};
  RawStage infiniteTurn = SmallestStage();
  const RawBytes move = MoveBlock(996, {{MOVE_TURNFACTOR, Dbl(-kInf)}});
  infiniteTurn.placedCharas = {RawCharaDef(996, {{CHR_OPERATOR, 0}, {CHR_GRAPHIC, 1}}, Switches(37), "",
                                           {FlowBlock(996, {}, {}, {}, {CmdBlock(996, RawCmd(0, 2).Move(move))})})};

  // An integer outside the values the editor offers for it.
  RawStage longTimer = SmallestStage();
  longTimer.settings[15] = 1000;
  RawStage thirdGroup = SmallestStage();
  thirdGroup.layers = {RawLayer({{4, 2}})};

  const Case cases[] = {
      {"computer characters only", computerOnly.Build(), kNoPlayerCharaText, true},
      {"player without a picture", noPicture.Build(), kNoPlayerCharaText, true},
      {"no trailer", noTrailer.Build(), kStageDamagedText, true},
      {"truncated", cut(whole.Size() - 40), kStageDamagedText, true},
      {"version word only", cut(4), kStageDamagedText, true},
      {"shorter than the version", cut(3), kStageLoadFailedText, false},
      {"too new", tooNew.Build(), kStageLoadFailedText, false},
      {"negative version", negative.Build(), kStageLoadFailedText, false},
      {"count beyond the file", RawBytes().Put(hugeBytes.data(), hugeBytes.size()), kStageLoadFailedText, false},
      {"negative width", badSize.Build(), kStageLoadFailedText, false},
      {"negative result switch count", negativeCount(RawStage::kResultSwitches), kStageLoadFailedText, false},
      {"negative block palette count", negativeCount(RawStage::kBlockPalette), kStageLoadFailedText, false},
      {"negative item palette count", negativeCount(RawStage::kItemPalette), kStageLoadFailedText, false},
      {"negative placed block count", negativeCount(RawStage::kPlacedBlocks), kStageLoadFailedText, false},
      {"negative placed item count", negativeCount(RawStage::kPlacedItems), kStageLoadFailedText, false},
      {"gravity not a number", nanGravity.Build(), kStageLoadFailedText, false},
      {"infinite layer scroll rate", infiniteLayer.Build(), kStageLoadFailedText, false},
      {"infinite turn factor of a move command", infiniteTurn.Build(), kStageLoadFailedText, false},
      {"time limit of four digits", longTimer.Build(), kStageLoadFailedText, false},
      {"layer in a third draw group", thirdGroup.Build(), kStageLoadFailedText, false},
  };
  // The report has the box's text too, after the reason a load failed for (the box alone would be
  // gone with the run).
  ASSERT_EQ(ReportOpen((dir.Path() / "Report_Game.txt").string().c_str()), 1);
  std::vector<std::string> lines;
  SetReportHook([&](const std::string& line) { lines.push_back(line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.Clear();
    lines.clear();
    bQuit = 0;  // each case starts before any fatal error
    std::string path = WriteStage("t.stg4_000", c.bytes);
    cCharaDef player;
    player.m_nMaxHp = 1234;
    EXPECT_EQ(LoadStageFile(GameRecords().recStageFile, path.c_str(), 0, &GameRecords().recStage, &player), 0);
    const std::string expected = std::string(c.message).find("%s") != std::string::npos ? Format(c.message, path)
                                                                                        : std::string(c.message);
    EXPECT_EQ(Boxes(), std::vector<std::string>{expected});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), expected);
    // Before the box's text, a line names the file (the no-player box itself names none).
    if (c.message == kStageLoadFailedText || c.message == kNoPlayerCharaText) {
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0].rfind(path + ": ", 0), 0u) << lines[0];
    }
    EXPECT_EQ(bQuit != 0, c.quits);
    EXPECT_EQ(player.m_nMaxHp, 1234);
  }
  SetReportHook({});
  ReportOpen("");
}

TEST_F(StageLoaderTest, Version173TrailerIsReadButNotChecked) {
  RawStage s;
  s.version = 173;
  s.placedCharas.push_back(PlayerChara(173));
  s.trailerValue = 0;
  std::string path = WriteStage("old.stg4_000", s.Build());
  EXPECT_EQ(LoadStageFile(GameRecords().recStageFile, path.c_str(), 0, nullptr, nullptr), 1)
      << testing::PrintToString(Boxes());
  s.version = 174;
  s.placedCharas = {PlayerChara(174)};
  path = WriteStage("old.stg4_000", s.Build());
  EXPECT_EQ(LoadStageFile(GameRecords().recStageFile, path.c_str(), 0, nullptr, nullptr), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{Format(kStageDamagedText, path)});
}

TEST_F(StageLoaderTest, NumberedSearchTakesTheHighestNumber) {
  for (int width : {0, 5, 120}) {
    RawStage s = SmallestStage();
    s.settings[STG_WIDTH] = width + 20;
    char name[32];
    std::snprintf(name, sizeof name, "w.stg4_%03d", width);
    WriteStage(name, s.Build());
  }
  ASSERT_EQ(LoadStageFile(GameRecords().recStageFile, "data\\stg4\\w.dat", 1, &GameRecords().recStage,
                          &GameRecords().recPlayerDef),
            1);
  EXPECT_EQ(GameRecords().recStageFile.m_strPath, "data\\stg4\\w.stg4_120");
  EXPECT_EQ(GameRecords().recStage.m_nWidth, 140);
  // None at all: refused without a box; the report says why.
  ASSERT_EQ(ReportOpen((dir.Path() / "Report_Game.txt").string().c_str()), 1);
  std::vector<std::string> lines;
  SetReportHook([&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(LoadStageFile(GameRecords().recStageFile, "data\\stg4\\none.stg4", 1, &GameRecords().recStage,
                          &GameRecords().recPlayerDef),
            0);
  SetReportHook({});
  ReportOpen("");
  EXPECT_EQ(Boxes().size(), 0u);
  EXPECT_EQ(lines, std::vector<std::string>{"data\\stg4\\none.stg4: no numbered stage file found"});
}

// A quit message, or a termination signal (which start-up waits see before any main loop does),
// ends the load without a message; the caller's records stay as they were.
TEST_F(StageLoaderTest, QuitOrTerminationWhileLoadingEndsTheLoadWithoutAMessage) {
  std::string path = WriteStage("q.stg4_000", SmallestStage().Build());
  for (const char* how : {"quit message", "termination signal"}) {
    SCOPED_TRACE(how);
    GameRecords().recStage.m_nWidth = 77;
    int result = -1;
    // On a thread of its own: a quit stays posted for good in the queue of the thread that gets it.
    std::thread caller([&] {
      if (std::string(how) == "quit message") plat::PostQuitMessage(0);
      else plat::RequestTerminationForTest();
      result = LoadStageFile(GameRecords().recStageFile, path.c_str(), 0, &GameRecords().recStage,
                             &GameRecords().recPlayerDef);
    });
    caller.join();
    plat::ClearTerminationForTest();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(bQuit, 0);
    EXPECT_EQ(GameRecords().recStage.m_nWidth, 77);
  }
}

}  // namespace
