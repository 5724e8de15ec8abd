// The world map: its size rules, repairs on load, the old terrain table and the stage lookup the
// save data relies on; files written byte by byte.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "gamedata/world_map.h"
#include "records/records_state.h"
#include "../support/raw_bytes.h"
#include "../support/test_world.h"

namespace {

// Builds map files in memory with MapFile and StageBlock, loads them through cWorldMap or
// cWorldMapStage, and checks the repaired fields, the refusals and the bytes written back. Size
// and lookup rules are checked on maps filled directly, without a file. Cells sit in one flat
// array at (y << shift) + x, so nearly every test leans on pitch being 1 << shift. GoogleTest
// makes a fresh fixture for each test, so world is rebuilt every time.
class WorldMapTest : public ::testing::Test {
 protected:
  cTestWorld world;
};

// A map file as the editor writes it: width w, height h, pitch and shift as given, the start, the
// cells (row by row, pitch entries each), and areas given as (x, y, stage files of kind 0).
struct RawArea {
  std::int32_t x, y;
  std::vector<std::pair<std::int32_t, std::string>> stages;  // kind, file
};
// The leading count must equal the integers that follow, so it grows with the version: 10 at 208,
// 11 from 209 and 14 from 758. No version is written here; the caller's file supplies it.
RawBytes StageBlock(std::int32_t version, std::int32_t kind, const std::string& file) {
  RawBytes b;
  int members = 10 + (version >= 209) + (version >= 758 ? 3 : 0);
  b.I32(members).I32(kind);
  for (int i = 1; i < 10; ++i) b.I32(0);
  if (version >= 209) b.I32(0);
  if (version >= 758) b.I32(0).I32(1).I32(0);
  b.I32(2).Str("").Str(file);
  return b;
}
// Nothing is checked or corrected here: pitch, shift and cell count go out as given, so a test can
// write a grid that contradicts itself.
RawBytes MapFile(std::int32_t version, std::int32_t w, std::int32_t h, std::int32_t pitch, std::int32_t shift,
                 std::int32_t sx, std::int32_t sy, int terrains, const std::vector<std::int32_t>& cells,
                 const std::vector<RawArea>& areas) {
  RawBytes b;
  // The 8 counts the integers after it, from w to the final 0.
  b.I32(version).I32(8).I32(w).I32(h).I32(pitch).I32(shift).I32(sx).I32(sy).I32(16).I32(0);
  b.I32(2).Str("map").Str("");
  b.I32(terrains);
  for (int i = 0; i < terrains; ++i) b.I32(3).I32(0).I32(0).I32(i).I32(2).Str("t").Str("");
  b.I32(static_cast<std::int32_t>(cells.size()));
  for (auto c : cells) b.I32(c);
  b.I32(static_cast<std::int32_t>(areas.size()));
  for (const auto& a : areas) {
    b.I32(2).I32(a.x).I32(a.y).I32(1).Str("");
    b.I32(static_cast<std::int32_t>(a.stages.size()));
    for (const auto& [kind, file] : a.stages) {
      auto s = StageBlock(version, kind, file);
      // Appended raw, as a stage inside a map relies on the version at the head of the file.
      b.Put(s.Get().data(), s.Size());
    }
  }
  b.I32(0);
  return b;
}

TEST_F(WorldMapTest, NewMapDefaultsAndPitchRule) {
  cWorldMap map;
  EXPECT_EQ(map.m_nPitch, 32);
  EXPECT_EQ(map.m_nPitch_Shift, 5);
  EXPECT_EQ(map.m_vTile.size(), 480u);
  EXPECT_TRUE(map.m_vArea.empty());
  ASSERT_EQ(map.m_vAreaSpare.size(), 1u);
  EXPECT_EQ(map.m_vAreaSpare[0].m_vStage.size(), 1u);
  EXPECT_EQ(map.m_vAreaSpare[0].m_vStage[0].m_nVariationVar, 1);

  const struct {
    int width, pitch, shift;
  } kPitch[] = {{1, 1, 0}, {2, 2, 1}, {16, 16, 4}, {17, 32, 5}, {20, 32, 5}, {32, 32, 5}, {33, 64, 6}};
  // The pitch is the smallest power of two not below the width: 16 stays 16 with shift 4, while 17
  // goes up to 32 with shift 5.
  for (const auto& c : kPitch) {
    std::int32_t pitch, shift;
    cWorldMap::CalcPitch(c.width, pitch, shift);
    EXPECT_EQ(pitch, c.pitch) << c.width;
    EXPECT_EQ(shift, c.shift) << c.width;
  }
}

// Going from width 20 to 40 doubles the pitch, so each row has to move to a new offset.
TEST_F(WorldMapTest, SetSizeKeepsEachRowsCells) {
  cWorldMap map;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) map.m_vTile[(y << 5) + x] = y * 100 + x;
  ASSERT_EQ(map.SetSize(40, 15), 1);
  EXPECT_EQ(map.m_nPitch, 64);
  EXPECT_EQ(map.m_vTile.size(), 15u * 64u);
  // Cell (19, 7) moves from index 243 to 467. A flat copy of the old array would leave row 14's
  // value, 1419, here.
  EXPECT_EQ(map.m_vTile[(7 << 6) + 19], 719);
  EXPECT_EQ(map.m_vTile[(7 << 6) + 20], 0);
  // A refused size returns 0 and leaves the map as it was.
  EXPECT_EQ(map.SetSize(0, 15), 0);
  EXPECT_EQ(map.m_nWidth, 40);
}

TEST_F(WorldMapTest, LoadRepairsStartCellsAndAreas) {
  // Filled with 1 so that a cell repaired to 0 differs from one left alone.
  std::vector<std::int32_t> cells(15 * 32, 1);
  cells[(2 << 5) + 3] = -1;
  cells[(2 << 5) + 4] = 2;  // only kinds 0 and 1 exist
  // On a 20 x 15 map the start (25, 30) is clamped to (19, 14), but areas outside are dropped, not
  // moved: x 20 and x -1 go, x 19 stays.
  auto file =
      MapFile(996, 20, 15, 32, 5, 25, 30, 2, cells, {{20, 3, {{0, "a"}}}, {19, 3, {{0, "b"}}}, {-1, 0, {{0, "c"}}}});
  cWorldMap map;
  ASSERT_EQ(map.LoadFromBytes(file), 1);
  EXPECT_EQ(map.m_nStartX, 19);
  EXPECT_EQ(map.m_nStartY, 14);
  EXPECT_EQ(map.Cell(3, 2), 0);
  EXPECT_EQ(map.Cell(4, 2), 0);
  EXPECT_EQ(map.Cell(5, 2), 1);
  ASSERT_EQ(map.m_vArea.size(), 1u);
  EXPECT_EQ(map.m_vArea[0].m_nX, 19);
  EXPECT_EQ(map.m_strName, "map");
}

TEST_F(WorldMapTest, OldFilesGetTheTenTerrainKindsAndZeroScore) {
  std::vector<std::int32_t> cells(15 * 32, 0);
  cells[0] = 9;
  cells[1] = 10;
  // The file lists three terrains, yet the loaded table has ten. Cells are checked against those
  // ten, so 9 survives and 10 becomes 0.
  auto file = MapFile(811, 20, 15, 32, 5, 9, 7, 3, cells, {{1, 1, {{0, "s"}}}});
  cWorldMap map;
  ASSERT_EQ(map.LoadFromBytes(file), 1);
  ASSERT_EQ(map.m_vTerrain.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(map.m_vTerrain[i].m_nCell, i);
    EXPECT_EQ(map.m_vTerrain[i].m_bNoWalk, i < 5 ? 1 : 0);
    EXPECT_EQ(map.m_vTerrain[i].m_strName, i < 5 ? "\x88\xDA\x93\xAE\x95s\x89\xC2" : "\x88\xDA\x93\xAE\x89\xC2");
  }
  EXPECT_EQ(map.Cell(0, 0), 9);
  EXPECT_EQ(map.Cell(1, 0), 0);

  // Before 209 the score need is not stored; before 758 neither is the variation.
  cWorldMapStage stage;
  // Non-zero beforehand, to tell a field the loader resets from one it leaves untouched.
  stage.m_nNeedScore = 77;
  stage.m_nVariationVar = 4;
  auto bytes = StageBlock(208, 0, "x");
  // A stage loaded on its own needs the version in front, which StageBlock leaves out.
  std::vector<std::uint8_t> withVersion = RawBytes().I32(208).Get();
  withVersion.insert(withVersion.end(), bytes.Get().begin(), bytes.Get().end());
  ASSERT_EQ(stage.LoadFromBytes(withVersion), 1);
  EXPECT_EQ(stage.m_nNeedScore, 0);
  // Unlike the score, a variation missing from the file keeps the object's earlier value.
  EXPECT_EQ(stage.m_nVariationVar, 4);
  EXPECT_EQ(stage.m_strFile, "x");
}

TEST_F(WorldMapTest, GridThatDoesNotFitItsSizeIsDamaged) {
  // The last two rows have cell counts that agree with height times pitch, so the count alone
  // cannot reject them.
  const struct {
    std::int32_t w, h, pitch, shift, cells;
  } kBad[] = {
      {20, 15, 32, 5, 15 * 32 - 1},  // short grid
      {20, 15, 16, 4, 15 * 32},      // pitch below the width
      {20, 15, 32, 40, 15 * 32},     // shift out of range
      {20, 15, 33, 5, 15 * 33},      // pitch not 1 << shift
      {0, 15, 1, 0, 15},             // no width
  };
  for (const auto& c : kBad) {
    cWorldMap map;
    auto file = MapFile(996, c.w, c.h, c.pitch, c.shift, 0, 0, 1, std::vector<std::int32_t>(c.cells, 0), {});
    RecordStatus status;
    EXPECT_EQ(map.LoadFromBytes(file, &status), 0) << c.w << " " << c.pitch << " " << c.shift;
    EXPECT_EQ(status, RecordStatus::Damaged);
    // Even after a failed load the grid must match the map's own height and pitch, or indexing by
    // cell could run past it.
    EXPECT_EQ(map.m_vTile.size(), static_cast<std::size_t>(map.m_nHeight) * map.m_nPitch);
  }
}

TEST_F(WorldMapTest, SaveLoadSaveIsByteIdentical) {
  std::vector<std::int32_t> cells(15 * 32, 0);
  cells[33] = 1;
  // Start, area and cells are all within range, so loading repairs nothing that would change the
  // saved bytes.
  auto file = MapFile(996, 20, 15, 32, 5, 3, 4, 2, cells, {{1, 1, {{0, "s1.stg4"}, {1, ""}}}});
  cWorldMap map;
  ASSERT_EQ(map.LoadFromBytes(file), 1);
  TempDir dir;
  auto path = (dir.Path() / "WorldMap.dat").string();
  ASSERT_EQ(map.SaveToHostFile(path), 1);
  EXPECT_EQ(RawBytes::ReadFile(path), file.Get());
}

TEST_F(WorldMapTest, FindStageByKey) {
  cWorldMap map;
  cWorldMapArea area;
  area.m_vStage.resize(3);
  area.m_vStage[0].m_nKind = 1;
  area.m_vStage[0].m_strFile = "road.stg4_996";
  area.m_vStage[1].m_strFile = "stage-1.stg4_996";
  area.m_vStage[2].m_strFile = "var.stg4";
  area.m_vStage[2].m_bVariation = 1;
  area.m_vStage[2].m_nVariationVar = 5;
  area.m_vStage[2].m_nVariationValue = 3;
  map.m_vArea.push_back(area);
  // A key includes its dot, so "stage" misses where "stage." finds "stage-1.stg4_996". "road."
  // misses because its stage is of kind 1. A stage with a variation is found only when useVar is
  // set and both variable and value agree, and one without is not found when useVar is set.
  const struct {
    const char* name;
    int useVar, var, value, found;
  } kCases[] = {
      {"stage.", 0, 0, 0, 1}, {"stage", 0, 0, 0, 0}, {"road.", 0, 0, 0, 0}, {"stage.", 1, 1, 0, 0},
      {"var.", 1, 5, 3, 1},   {"var.", 1, 5, 4, 0},  {"var.", 0, 0, 0, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(map.FindStage(c.name, c.useVar, c.var, c.value), c.found) << c.name;
  EXPECT_EQ(StageKeyFromFile("plain"), "plain.");
  // The result points into m_vArea itself, so adding areas later may invalidate it.
  EXPECT_EQ(map.FindArea(0, 0), &map.m_vArea[0]);
  EXPECT_EQ(map.FindArea(1, 0), nullptr);
}

}  // namespace
