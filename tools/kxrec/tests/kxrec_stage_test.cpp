// Whole stage files through kxrec: a dump under the short class name, a resave that loads back to the
// same values, references that the tool cannot check kept as they are stored, and damaged list
// counts refused.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

#include "../../../tests/gamedata/stage_fixtures.h"
#include "game_builder.h"
#include "kxrec.h"
#include "app/app_state.h"

namespace {

std::string DumpWithoutVersion(const std::string& path, std::vector<std::string> options = {}) {
  std::string out, err;
  options.insert(options.end(), {"dump", "--as", "stage", path});
  EXPECT_EQ(RunKxrec(options, out, err), 0) << err;
  const std::size_t line = out.find("\"version\"");
  return line == std::string::npos ? out : out.erase(line, out.find('\n', line) - line);
}

TEST(KxrecStageTest, ResavedStageLoadsBackToTheSameValues) {
  cTestWorld world;
  TempDir dir;
  RawStage raw;
  raw.version = 800;
  raw.title = "\x82\xA0";  // "あ"
  raw.settings = {{STG_WIDTH, 60}, {STG_HEIGHT, 20}, {STG_LEVEL, 13}, {STG_SCROLLMAXX, 90}};
  raw.blockPalette = {RawBlockDef(800), RawBlockDef(800, {{BLK_GRAPHIC, 4}}, Switches(11), 0, 0, "wall")};
  raw.charaPalette = {RawCharaDef(800), RawCharaDef(800, {{CHR_GRAPHIC, 2}, {CHR_MAXHP, 40}})};
  raw.itemPalette = {RawItemDef(800), RawItemDef(800, {{ITM_GRAPHIC, 3}})};
  raw.placedBlocks = {RawBlockDef(800, {{BLK_SRC, 2}, {BLK_IDX, 1}}, Switches(11, {0, 2}), 5, 6)};
  raw.placedCharas = {PlayerChara(800), RawCharaDef(800, {{CHR_SRC, 2}, {CHR_IDX, 1}}, Switches(37, {9, 23}))};
  raw.placedItems = {RawItemDef(800, {{ITM_GRAPHIC, 3}}, Switches(13), "coin")};
  raw.varNames = 2;
  const std::string in = dir / "in.stg4_000", out = dir / "out.stg4_000";
  raw.Build().WriteTo(in);

  std::string text, err;
  ASSERT_EQ(RunKxrec({"resave", "--as", "stage", in, out}, text, err), 0) << err;
  const std::string before = DumpWithoutVersion(in), after = DumpWithoutVersion(out);
  EXPECT_EQ(before, after);
  EXPECT_NE(after.find("\"m_strName\": \"\xE3\x81\x82\""), std::string::npos);
  EXPECT_NE(after.find("\"m_vPlacedChara\""), std::string::npos);
  EXPECT_NE(after.find("\"m_nMaxHp\": 40"), std::string::npos);
  // Placed definitions keep their references into the file's own palette, and what they took.
  cStageData reread;
  ASSERT_EQ(reread.LoadFromHostFile(out), 1);
  EXPECT_EQ(reread.m_vPlacedBlock[0].m_cInheritSrc, kSourceStage);
  EXPECT_EQ(reread.m_vPlacedBlock[0].m_nInheritIdx, 1);
  EXPECT_EQ(reread.m_vPlacedBlock[0].m_strName, "wall");
  EXPECT_EQ(reread.m_vPlacedChara[1].m_nMaxHp, 40);
  // Saved once, the file is already in its final form.
  const std::string again = dir / "again.stg4_000";
  ASSERT_EQ(RunKxrec({"resave", "--as", "stage", out, again}, text, err), 0) << err;
  EXPECT_EQ(RawBytes::ReadFile(out), RawBytes::ReadFile(again));
}

TEST(KxrecStageTest, NegativeListCountsAreDamageAndARefusedResaveLeavesItsTarget) {
  cTestWorld world;
  TempDir dir;
  RawStage stage;
  stage.placedCharas = {PlayerChara()};
  stage.counts[RawStage::kCharaPalette] = -3;
  const std::string negativeStage = dir / "neg.stg4_000", negativePalette = dir / "neg.cplt4";
  stage.Build().WriteTo(negativeStage);
  // The common palette: no members, no strings, then the block count.
  RawBytes().I32(996).I32(0).I32(0).I32(-1).I32(0).I32(0).WriteTo(negativePalette);
  const std::string target = dir / "target.dat";
  const std::vector<std::uint8_t> targetBytes = RawBytes().I32(996).I32(0).I32(0);

  for (const auto& [cls, path] :
       {std::pair<std::string, std::string>{"stage", negativeStage}, {"palette", negativePalette}}) {
    SCOPED_TRACE(cls);
    std::string out, err;
    EXPECT_EQ(RunKxrec({"dump", "--as", cls, path}, out, err), 4);
    EXPECT_EQ(err, "kxrec: " + path + ": damaged\n");
    RawBytes::WriteFile(target, targetBytes);
    EXPECT_EQ(RunKxrec({"resave", "--as", cls, path, target}, out, err), 4);
    EXPECT_EQ(RawBytes::ReadFile(target), targetBytes);
  }
}

TEST(KxrecStageTest, ReferencesItCannotCheckKeepTheirStoredValues) {
  cTestWorld world;
  TempDir dir;
  const std::string game = dir / "game";
  std::string error;
  ASSERT_TRUE(kxbuild::BuildGameFolder(game, error)) << error;  // its database has 2 music entries
  struct Case {
    int bgm;
    std::vector<std::string> options;
    int bgmAfter;
  } cases[] = {
      {3, {}, 3},                // no database: every list is unknown
      {3, {"--game", game}, 0},  // the game's database: checked as the game checks it
      {1, {"--game", game}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bgm) + (c.options.empty() ? " alone" : " with the game"));
    RawStage raw;
    raw.version = 996;
    raw.settings = {{STG_WIDTH, 20}, {STG_HEIGHT, 15}, {STG_BGM, c.bgm}};
    // A placed character that takes the common palette's entry 4, with animation set 5.
    raw.placedCharas = {PlayerChara(), RawCharaDef(996, {{CHR_SRC, 1}, {CHR_IDX, 4}, {CHR_ANIMESET, 5}}, Switches(37))};
    const std::string in = dir / "in.stg4_000", out = dir / "out.stg4_000";
    raw.Build().WriteTo(in);
    std::vector<std::string> resave = c.options;
    resave.insert(resave.end(), {"resave", "--as", "stage", in, out});
    std::string text, err;
    ASSERT_EQ(RunKxrec(resave, text, err), 0) << err;
    for (const std::string& file : {in, out}) {
      const std::string dump = DumpWithoutVersion(file, c.options);
      EXPECT_NE(dump.find("\"m_nBgm\": " + std::to_string(c.bgmAfter) + ","), std::string::npos) << dump;
      EXPECT_NE(dump.find("\"m_cInheritSrc\": 1,"), std::string::npos) << dump;
      EXPECT_NE(dump.find("\"m_nInheritIdx\": 4,"), std::string::npos) << dump;
    }
    // Without the game the stored animation set stays too; the rewrite changes no byte of it.
    if (c.options.empty()) {
      EXPECT_NE(DumpWithoutVersion(out).find("\"m_nAnimeSet\": 5,"), std::string::npos);
      std::string again;
      ASSERT_EQ(RunKxrec({"resave", "--as", "stage", out, dir / "again.stg4_000"}, again, err), 0) << err;
      EXPECT_EQ(RawBytes::ReadFile(out), RawBytes::ReadFile(dir / "again.stg4_000"));
    }
  }
}

TEST(KxrecStageTest, FloatsListsWhereEachStoredDoubleLies) {
  cTestWorld world;
  TempDir dir;
  RawStage raw;
  raw.settings = {{STG_GRAVITY, Dbl(0.25)}};
  raw.layers = {RawLayer({{LAYER_RATEX, Dbl(0.5)}, {LAYER_SPEEDX, Dbl(-2.0)}})};
  const RawBytes move = MoveBlock(996, {{MOVE_TURNFACTOR, Dbl(1.5)}});
  const RawBytes flow = FlowBlock(996, {}, {}, {}, {CmdBlock(996, RawCmd(0, 2).Move(move))});
  raw.placedCharas = {RawCharaDef(996, {{CHR_OPERATOR, 0}, {CHR_GRAPHIC, 1}}, Switches(37), "", {flow})};
  const std::string in = dir / "in.stg4_000";
  raw.Build().WriteTo(in);
  const std::vector<std::uint8_t> bytes = RawBytes::ReadFile(in);

  std::string out, err;
  ASSERT_EQ(RunKxrec({"floats", "--as", "stage", in}, out, err), 0) << err;
  // Each line: offset, width, member; the value at the offset is the one written there.
  std::map<std::string, std::vector<double>> found;
  std::istringstream lines(out);
  std::size_t offset;
  int width;
  std::string name;
  while (lines >> offset >> width >> name) {
    ASSERT_EQ(width, 8);
    ASSERT_LE(offset + 8, bytes.size());
    double v;
    std::memcpy(&v, bytes.data() + offset, 8);
    found[name].push_back(v);
  }
  EXPECT_EQ(found["m_dGravity"], std::vector<double>{0.25});
  EXPECT_EQ(found["m_dScrollRateX"], std::vector<double>{0.5});
  EXPECT_EQ(found["m_dScrollRateY"], std::vector<double>{0.1});
  EXPECT_EQ(found["m_dAutoSpeedX"], std::vector<double>{-2.0});
  EXPECT_EQ(found["m_dTurnFactor"], std::vector<double>{1.5});
  for (const char* derived : {"m_dSubSteps", "m_dSubStepsSq", "m_dSpeedLimit", "m_dGravityStep", "m_dSpeedLimitStep"})
    EXPECT_EQ(found[derived], std::vector<double>{0.0}) << derived;
  EXPECT_EQ(found.size(), 13u);
}

TEST(KxrecStageTest, AGameFolderWithoutADatabaseIsRefused) {
  TempDir dir;
  std::string out, err;
  EXPECT_EQ(RunKxrec({"--game", dir / "none", "dump", "--as", "stage", dir / "x"}, out, err), kExitCannotOpen);
  EXPECT_NE(err.find("none"), std::string::npos) << err;
}

}  // namespace

// The listing of a file's integers and the one of its doubles, with the texts the lengths announce,
// cover every byte of the file once: nothing the file stores is left out of a sweep over them.
TEST(KxrecStageTest, IntsAndFloatsListEveryStoredNumber) {
  cTestWorld world;
  TempDir dir;
  RawStage raw;
  raw.title = "keep";
  raw.settings = {{STG_WIDTH, 60}, {STG_HEIGHT, 20}, {STG_LEVEL, 13}};
  raw.blockPalette = {RawBlockDef(996), RawBlockDef(996, {{BLK_GRAPHIC, 4}}, Switches(11), 0, 0, "wall")};
  raw.charaPalette = {RawCharaDef(996), RawCharaDef(996, {{CHR_GRAPHIC, 2}, {CHR_MAXHP, 40}})};
  raw.placedBlocks = {RawBlockDef(996, {{BLK_SRC, 2}, {BLK_IDX, 1}}, Switches(11, {0, 2}), 5, 6)};
  const RawBytes move = MoveBlock(996, {{MOVE_TURNFACTOR, Dbl(1.5)}});
  const RawBytes flow = FlowBlock(996, {}, {}, {}, {CmdBlock(996, RawCmd(0, 2).Move(move))});
  raw.placedCharas = {PlayerChara(996),
                      RawCharaDef(996, {{CHR_OPERATOR, 0}, {CHR_GRAPHIC, 1}}, Switches(37), "", {flow})};
  raw.placedItems = {RawItemDef(996, {{ITM_GRAPHIC, 3}}, Switches(13), "coin")};
  raw.layers = {RawLayer({{LAYER_RATEX, Dbl(0.5)}})};
  raw.varNames = 2;
  const std::string in = dir / "in.stg4_000";
  raw.Build().WriteTo(in);
  const std::vector<std::uint8_t> bytes = RawBytes::ReadFile(in);

  std::vector<int> covered(bytes.size(), 0);
  std::map<std::string, std::vector<std::int32_t>> ints;
  for (const char* command : {"ints", "floats"}) {
    std::string out, err;
    ASSERT_EQ(RunKxrec({command, "--as", "stage", in}, out, err), 0) << err;
    std::istringstream lines(out);
    std::size_t offset;
    int width;
    std::string name;
    while (lines >> offset >> width >> name) {
      ASSERT_LE(offset + static_cast<std::size_t>(width), bytes.size()) << name;
      for (int i = 0; i < width; ++i) ++covered[offset + static_cast<std::size_t>(i)];
      if (std::string(command) == "floats" || width != 4) continue;
      std::int32_t v;
      std::memcpy(&v, bytes.data() + offset, 4);
      ints[name].push_back(v);
      // A text's bytes follow its length word (1 is the empty text, with nothing after it).
      if (name.ends_with("(length)") && v > 1)
        for (std::int32_t i = 0; i < v; ++i) ++covered[offset + 4 + static_cast<std::size_t>(i)];
    }
  }
  for (std::size_t at = 0; at < covered.size(); ++at) ASSERT_EQ(covered[at], 1) << "byte " << at;
  EXPECT_EQ(ints["(version)"], std::vector<std::int32_t>{996});
  EXPECT_EQ(ints["m_nWidth"], std::vector<std::int32_t>{60});
  EXPECT_EQ(ints["m_nHitCheckLevel"], std::vector<std::int32_t>{13});
  EXPECT_EQ(ints["m_vPlacedItem(count)"], std::vector<std::int32_t>{1});
  EXPECT_EQ(ints["trailer"], std::vector<std::int32_t>{123456789});
}
