// kxrec's commands and exit codes, and a damage sweep over every record class it knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "../../../tests/support/damage_sample.h"
#include "../../../tests/support/raw_bytes.h"
#include "../../../tests/support/test_world.h"
#include "app/app_state.h"
#include "records/records_state.h"
#include "gamedata/world_map.h"
#include "kxrec.h"
#include "record_classes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct KxrecRun {
  int code;
  std::string out, err;
};

KxrecRun Kxrec(std::vector<std::string> args) {
  KxrecRun r;
  r.code = RunKxrec(args, r.out, r.err);
  return r;
}

class KxrecTest : public ::testing::Test {
 protected:
  cTestWorld world;
  TempDir dir;
};

TEST_F(KxrecTest, ListsItsClasses) {
  KxrecRun r = Kxrec({"classes"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("cOptionData\n"), std::string::npos);
  EXPECT_NE(r.out.find("cFreeListData\n"), std::string::npos);
}

TEST_F(KxrecTest, DumpsMembersUnderTheirNamesWithTextsInUtf8) {
  std::string path = dir / "Option.dat";
  // Version 985, so the dump shows the values after the fix-ups; the name is "あ" in Shift-JIS.
  RawBytes()
      .I32(985)
      .I32(8)
      .I32(0)
      .I32(2)
      .I32(3)
      .I32(8)
      .I32(1)
      .I32(2)
      .I32(1)
      .I32(4)
      .I32(1)
      .Str("\x82\xA0")
      .WriteTo(path);
  KxrecRun r = Kxrec({"dump", "--as", "cOptionData", path});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\n"
            "  \"version\": 985,\n"
            "  \"m_nGamepad\": 0,\n"
            "  \"m_nBlendTable\": 2,\n"
            "  \"m_nBgmLevel\": 7,\n"
            "  \"m_nSeLevel\": 9,\n"
            "  \"m_nRankingMode\": 1,\n"
            "  \"m_nReplayAutoSave\": 2,\n"
            "  \"m_nReplayOrder\": 1,\n"
            "  \"m_nMsgAutoSec\": 4,\n"
            "  \"m_strRankingName\": \"\xE3\x81\x82\"\n"
            "}\n");
}

TEST_F(KxrecTest, ResaveWritesTheCurrentLayout) {
  std::string in = dir / "old.dat", out = dir / "new.dat";
  RawBytes().I32(931).I32(4).I32(0).I32(3).I32(8).I32(1).I32(1).Str("bob").WriteTo(in);
  KxrecRun r = Kxrec({"resave", "--as", "cOptionData", in, out});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(RawBytes::ReadFile(out),
            Bytes(
                RawBytes().I32(996).I32(8).I32(1).I32(0).I32(7).I32(9).I32(1).I32(0).I32(2).I32(21).I32(1).Str("bob")));
}

TEST_F(KxrecTest, WorldMapWithoutStoredMembersDumpsAsThePlayerLoadsIt) {
  // No members, no strings, empty lists: the player keeps the map it starts from (20 x 15 at pitch
  // 32, 480 cells), and so must the dump.
  std::string path = dir / "WorldMap.dat";
  RawBytes().I32(996).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).WriteTo(path);
  KxrecRun r = Kxrec({"dump", "--as", "worldmap", path});
  ASSERT_EQ(r.code, 0) << r.err;
  cWorldMap player;
  ASSERT_EQ(player.LoadFromHostFile(path), 1);
  ASSERT_EQ(player.m_vTile.size(), 480u);
  EXPECT_NE(r.out.find("\"m_nWidth\": 20,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"m_nHeight\": 15,"), std::string::npos) << r.out;
  const std::size_t tiles = r.out.find("\"m_vTile\": [");
  ASSERT_NE(tiles, std::string::npos);
  const std::string line = r.out.substr(tiles, r.out.find(']', tiles) - tiles);
  EXPECT_EQ(std::count(line.begin(), line.end(), ',') + 1, 480) << line;
}

TEST_F(KxrecTest, RankingFilesByTheirShortName) {
  std::string path = dir / "stage01.rkg";
  RawBytes b;
  b.I32(996).I32(0).I32(0).I32(1).I32(1).I32(1).I32(0).I32(1).I32(2).I32(1).I32(777).I32(1).Str("bob");
  b.WriteTo(path);
  KxrecRun r = Kxrec({"dump", "--as", "ranking", path});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"m_strEntryName\": \"bob\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"m_nRankValue\": 777"), std::string::npos) << r.out;
}

TEST_F(KxrecTest, ExitCodesAndOneLineMessages) {
  std::string tooNew = dir / "new.dat", damaged = dir / "bad.dat", good = dir / "good.dat";
  RawBytes().I32(997).I32(0).I32(0).WriteTo(tooNew);
  RawBytes().I32(996).I32(8).I32(1).WriteTo(damaged);
  RawBytes().I32(996).I32(0).I32(0).WriteTo(good);
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {{}, 1},
      {{"frobnicate"}, 1},
      {{"dump", good}, 1},
      {{"dump", "--as", "cNoSuchClass", good}, 1},
      {{"resave", "--as", "cOptionData", good}, 1},
      {{"dump", "--as", "cOptionData", dir / "absent.dat"}, 2},
      {{"resave", "--as", "cOptionData", good, dir / "no-folder/out.dat"}, 2},
      {{"dump", "--as", "cOptionData", tooNew}, 3},
      {{"dump", "--as", "cOptionData", damaged}, 4},
      {{"resave", "--as", "cOptionData", damaged, dir / "out.dat"}, 4},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    KxrecRun r = Kxrec(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.out.empty());
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.dat"));
}

// Every truncation of a valid file is damaged; every corrupted count either loads or is damaged,
// and whatever loads saves and loads again. The sanitizer build turns any read past the end or
// unchecked allocation into a failure (and sweeps a fixed sample of the damaged forms).
class KxrecDamageSweep : public ::testing::TestWithParam<std::string> {
 protected:
  cTestWorld world;
};

TEST_P(KxrecDamageSweep, CutsAreDamagedAndCorruptionsLoadOrAreDamaged) {
  const KxrecClass& cls = *FindRecordClass(GetParam().c_str());
  // In memory: the sweep saves thousands of times, and synced files would make it crawl.
  Bytes valid;
  ASSERT_EQ(cls.make()->SaveToBytes(valid), 1);
  ASSERT_EQ(cls.make()->LoadFromBytes(valid), 1);

  for (std::size_t length : DamageSample::CutLengths(valid.size())) {
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(cls.make()->LoadFromBytes(Bytes(valid.begin(), valid.begin() + length), &status), 0) << length;
    EXPECT_EQ(status, RecordStatus::Damaged) << length;
  }

  const std::int32_t corrupt[] = {-1, INT_MIN, INT_MAX, 0x10000000, 1000000, 2, 0};
  for (const DamageSample::Corruption& c : DamageSample::Corruptions(valid.size(), std::size(corrupt))) {
    Bytes bytes = valid;
    std::memcpy(bytes.data() + c.at, &corrupt[c.value], 4);
    auto rec = cls.make();
    RecordStatus status = RecordStatus::Ok;
    if (rec->LoadFromBytes(bytes, &status)) {
      Bytes saved;
      ASSERT_EQ(rec->SaveToBytes(saved), 1);
      EXPECT_EQ(cls.make()->LoadFromBytes(saved), 1) << c.at << " " << corrupt[c.value];
    } else {
      EXPECT_EQ(status, RecordStatus::Damaged) << c.at << " " << corrupt[c.value];
    }
  }
}

std::vector<std::string> ClassNames() {
  std::vector<std::string> names;
  for (const KxrecClass& c : RecordClasses()) names.push_back(c.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryClass, KxrecDamageSweep, ::testing::ValuesIn(ClassNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
