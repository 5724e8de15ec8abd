// Class blocks: counted vectors of values and of records, their damage rules, and how kxrec shows them.
#include "records/record_blocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <tuple>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "records/record_dump.h"
#include "records/records_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct cItem : cRecord {
  std::int32_t m_nKind = 5;
  std::string m_strName;
  void RegisterMembers(unsigned version) override {
    // clang-format off
    RECORD_MEMBERS(version)
      REC_MEMBER(m_nKind)
      REC_STRING(m_strName);
    // clang-format on
  }
};

// A record with a value block (old contents kept on count 0) and a record block after it.
struct cShelf : cRecord {
  double m_dWidth = 1.5;
  std::int16_t m_sCorner[2] = {-1, 2};
  std::vector<std::int16_t> m_vMarks = {9, 9};
  std::vector<cItem> m_vItems;
  void RegisterMembers(unsigned version) override {
    // clang-format off
    RECORD_MEMBERS(version)
      REC_MEMBER(m_dWidth)
      REC_MEMBER(m_sCorner);
    // clang-format on
  }
  void Blocks(cBlockVisitor& v) override {
    // clang-format off
    RECORD_BLOCKS(v)
      BLOCK_VALUES(m_vMarks, EmptyBlock::KeepsOld)
      BLOCK_RECORDS(m_vItems);
    // clang-format on
  }
};

class RecordBlocksTest : public ::testing::Test {
 protected:
  cTestWorld world;
};

RawBytes ShelfHead() { return std::move(RawBytes().I32(996).I32(2).F64(2.0).I16(3).I16(4).I32(0)); }

TEST_F(RecordBlocksTest, BlocksLoadInFileOrder) {
  cShelf shelf;
  Bytes file = ShelfHead()
                   .I32(3)
                   .I16(1)
                   .I16(-2)
                   .I16(3)
                   .I32(2)
                   .I32(1)
                   .I32(7)
                   .I32(1)
                   .Str("a")  // item 0
                   .I32(0)
                   .I32(0);  // item 1: nothing stored, keeps the defaults
  ASSERT_EQ(shelf.LoadFromBytes(file), 1);
  EXPECT_EQ(shelf.m_vMarks, (std::vector<std::int16_t>{1, -2, 3}));
  ASSERT_EQ(shelf.m_vItems.size(), 2u);
  EXPECT_EQ(shelf.m_vItems[0].m_nKind, 7);
  EXPECT_EQ(shelf.m_vItems[0].m_strName, "a");
  EXPECT_EQ(shelf.m_vItems[1].m_nKind, 5);

  TempDir dir;
  ASSERT_EQ(shelf.SaveToHostFile(dir / "s.dat"), 1);
  EXPECT_EQ(RawBytes::ReadFile(dir / "s.dat"),
            Bytes(
                ShelfHead().I32(3).I16(1).I16(-2).I16(3).I32(2).I32(1).I32(7).I32(1).Str("a").I32(1).I32(5).I32(1).Str(
                    "")));
}

TEST_F(RecordBlocksTest, EmptyCountKeepsOrClearsAsTheBlockSays) {
  cShelf shelf;
  shelf.m_vItems.resize(3);
  ASSERT_EQ(shelf.LoadFromBytes(ShelfHead().I32(0).I32(0)), 1);
  EXPECT_EQ(shelf.m_vMarks, (std::vector<std::int16_t>{9, 9}));
  EXPECT_TRUE(shelf.m_vItems.empty());
}

// The stored members come back whole; a block that was damaged keeps its old vector, while a block
// read completely before the damage keeps what it read.
TEST_F(RecordBlocksTest, DamagedBlocksLeaveTheirVectorsAsTheyWere) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::int16_t> marks;
  };
  const Case cases[] = {
      {"values cut short", ShelfHead().I32(3).I16(1), {9, 9}},
      {"value count beyond the file", ShelfHead().I32(0x40000000).I16(1), {9, 9}},
      {"negative record count", ShelfHead().I32(1).I16(1).I32(-3), {1}},
      {"second record missing", ShelfHead().I32(1).I16(1).I32(2).I32(1).I32(7).I32(0), {1}},
      {"record count beyond the file", ShelfHead().I32(1).I16(1).I32(0x7FFFFFFF), {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cShelf shelf;
    shelf.m_vItems.resize(1);
    RecordStatus status;
    EXPECT_EQ(shelf.LoadFromBytes(c.bytes, &status), 0);
    EXPECT_EQ(status, RecordStatus::Damaged);
    EXPECT_EQ(shelf.m_vMarks, c.marks);
    EXPECT_EQ(shelf.m_vItems.size(), 1u);
    EXPECT_EQ(shelf.m_dWidth, 1.5);
  }
}

// Stored doubles in every place a record keeps them: a member, a member the program resets before
// use (so that a stored NaN or infinity reads as its replacement), a member dropped since, a fixed
// block and a value block.
struct cGauge : cRecord {
  double m_dRate = 1.0;
  double m_dDerived = 5.0;
  double m_dAt = 3.0;
  std::vector<double> m_vSteps = {0.5};
  void RegisterMembers(unsigned version) override {
    RECORD_MEMBERS(version)
    REC_MEMBER(m_dRate)
    REC_MEMBER_OR(m_dDerived, -1.0)
    REC_DROPPED(double, "old rate", 0, 996);
  }
  void Blocks(cBlockVisitor& v) override {
    RECORD_BLOCKS(v)
    BLOCK_FIXED(m_dAt)
    BLOCK_VALUES(m_vSteps);
  }
};

// The file of a version before 996 (so the dropped double is there); each double given.
Bytes GaugeFile(double rate, double derived, double dropped, double at, double step) {
  return RawBytes().I32(995).I32(3).F64(rate).F64(derived).F64(dropped).I32(0).F64(at).I32(1).F64(step);
}

TEST_F(RecordBlocksTest, NonFiniteDoublesAreDamageUnlessTheMemberReplacesThem) {
  const double kNan = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  for (double bad : {kNan, kInf, -kInf}) {
    SCOPED_TRACE(bad);
    struct Case {
      const char* where;
      Bytes bytes;
    };
    const Case damaged[] = {
        {"member", GaugeFile(bad, 2, 2, 2, 2)},
        {"fixed block", GaugeFile(2, 2, 2, bad, 2)},
        {"value block", GaugeFile(2, 2, 2, 2, bad)},
    };
    for (const Case& c : damaged) {
      SCOPED_TRACE(c.where);
      cGauge g;
      RecordStatus status = RecordStatus::Ok;
      EXPECT_EQ(g.LoadFromBytes(c.bytes, &status), 0);
      EXPECT_EQ(status, RecordStatus::Damaged);
      EXPECT_EQ(g.m_dRate, 1.0);
      EXPECT_EQ(g.m_dDerived, 5.0);
      EXPECT_EQ(g.m_vSteps, std::vector<double>{0.5});
    }
    // Where the program never reads the stored value, the file stays good.
    cGauge g;
    ASSERT_EQ(g.LoadFromBytes(GaugeFile(2, bad, bad, 2, 2)), 1);
    EXPECT_EQ(g.m_dRate, 2.0);
    EXPECT_EQ(g.m_dDerived, -1.0);
  }
  // Finite values of every size load exactly as stored.
  for (double v :
       {1e300, -1e300, 1e-300, -0.0, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
    SCOPED_TRACE(v);
    cGauge g;
    ASSERT_EQ(g.LoadFromBytes(GaugeFile(v, v, v, v, v)), 1);
    for (double got : {g.m_dRate, g.m_dDerived, g.m_dAt, g.m_vSteps.at(0)})
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(v));
  }
}

TEST_F(RecordBlocksTest, TheFloatLogListsWhereEachStoredDoubleLies) {
  const Bytes file = GaugeFile(2, 3, 4, 5, 6);
  cGauge g;
  cStoredFloatLog log;
  ASSERT_EQ(g.LoadFromBytes(file), 1);
  std::vector<std::pair<double, std::string>> found;
  for (const STOREDFLOAT& f : log.Entries()) {
    ASSERT_EQ(f.nSize, 8);
    ASSERT_LE(f.nOffset + 8, file.size());
    double v;
    std::memcpy(&v, file.data() + f.nOffset, 8);
    found.emplace_back(v, f.szName ? f.szName : "");
  }
  EXPECT_EQ(found, (std::vector<std::pair<double, std::string>>{
                       {2, "m_dRate"}, {3, "m_dDerived"}, {4, "old rate"}, {5, "m_dAt"}, {6, "m_vSteps"}}));
}

TEST_F(RecordBlocksTest, DumpShowsMembersStringsAndBlocksByName) {
  cShelf shelf;
  shelf.m_vItems.resize(2);
  shelf.m_vItems[1].m_strName = "q\"\n";
  std::string json = cRecordDump([](const std::string& s) { return "<" + s + ">"; }).File(995, shelf);
  EXPECT_EQ(json,
            "{\n"
            "  \"version\": 995,\n"
            "  \"m_dWidth\": 1.5,\n"
            "  \"m_sCorner\": [-1, 2],\n"
            "  \"m_vMarks\": [9, 9],\n"
            "  \"m_vItems\": [\n"
            "    {\n"
            "      \"m_nKind\": 5,\n"
            "      \"m_strName\": \"<>\"\n"
            "    },\n"
            "    {\n"
            "      \"m_nKind\": 5,\n"
            "      \"m_strName\": \"<q\\\"\\u000a>\"\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

}  // namespace

namespace {

// A block that version 990 added: older files end before it.
struct cLog : cRecord {
  std::vector<std::int32_t> m_vOld = {1};
  std::vector<std::int32_t> m_vNew = {2, 3};
  void Blocks(cBlockVisitor& v) override {
    // clang-format off
    RECORD_BLOCKS(v)
      BLOCK_VALUES(m_vOld)
      BLOCK_VALUES(m_vNew, EmptyBlock::Clears, 990);
    // clang-format on
  }
};

TEST_F(RecordBlocksTest, BlockAddedLaterIsReadFromItsVersionWrittenAndShown) {
  cLog log;
  ASSERT_EQ(log.LoadFromBytes(RawBytes().I32(989).I32(0).I32(0).I32(1).I32(7)), 1);
  EXPECT_EQ(log.m_vOld, (std::vector<std::int32_t>{7}));
  EXPECT_EQ(log.m_vNew, (std::vector<std::int32_t>{2, 3}));

  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(log.SaveToBytes(bytes), 1);
  EXPECT_EQ(bytes, Bytes(RawBytes().I32(996).I32(0).I32(0).I32(1).I32(7).I32(2).I32(2).I32(3)));
  // A file of 990 without the block is cut short.
  EXPECT_EQ(cLog().LoadFromBytes(RawBytes().I32(990).I32(0).I32(0).I32(1).I32(7)), 0);
  EXPECT_EQ(cRecordDump(nullptr).File(996, log),
            "{\n  \"version\": 996,\n  \"m_vOld\": [7],\n  \"m_vNew\": [2, 3]\n}\n");
}

// What a count of 0 or less does under each rule, for value and record blocks alike.
TEST_F(RecordBlocksTest, EmptyAndNegativeCountsFollowTheBlocksRule) {
  struct Case {
    EmptyBlock rule;
    std::int32_t count;
    int loads;
    std::size_t sizeAfter;  // of a vector that held 2
  };
  const Case cases[] = {
      {EmptyBlock::Clears, 0, 1, 0},    {EmptyBlock::Clears, -1, 0, 2},        {EmptyBlock::KeepsOld, 0, 1, 2},
      {EmptyBlock::KeepsOld, -1, 1, 2}, {EmptyBlock::ClearsNegative, 0, 1, 0}, {EmptyBlock::ClearsNegative, -1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rule " << static_cast<int>(c.rule) << ", count " << c.count);
    std::vector<std::int16_t> values(2);
    cRecordReader valueFile(RawBytes().I32(c.count), 996);
    EXPECT_EQ(ReadValueBlock(valueFile, values, c.rule), c.loads);
    EXPECT_EQ(values.size(), c.sizeAfter);
    std::vector<cItem> records(2);
    cRecordReader recordFile(RawBytes().I32(c.count), 996);
    EXPECT_EQ(ReadRecordBlock(recordFile, records, c.rule), c.loads);
    EXPECT_EQ(records.size(), c.sizeAfter);
  }
}

// Counts the elements alive at once, to see what a claimed count makes the reader allocate.
struct cCounted : cRecord {
  static inline int nAlive = 0;
  static inline int nPeak = 0;
  std::int32_t m_nValue = 0;
  cCounted() { Track(); }
  cCounted(const cCounted& other) : cRecord(other), m_nValue(other.m_nValue) { Track(); }
  ~cCounted() override { --nAlive; }
  static void Track() { nPeak = std::max(nPeak, ++nAlive); }
  void RegisterMembers(unsigned version) override {
    // clang-format off
    RECORD_MEMBERS(version)
      REC_MEMBER(m_nValue);
    // clang-format on
  }
};

TEST_F(RecordBlocksTest, ClaimedCountDoesNotDecideTheAllocation) {
  // 1000 elements claimed, enough bytes for the claim to pass the size check, but the second
  // element is damaged (a member count the class does not have).
  RawBytes file;
  file.I32(1000).I32(1).I32(7).I32(0).I32(9).I32(0);
  for (int i = 0; i < 1000; ++i) file.I32(0).I32(0);
  std::vector<std::uint8_t> bytes(file);
  cRecordReader reader(bytes, 996);
  std::vector<cCounted> list;
  cCounted::nPeak = cCounted::nAlive;
  int before = cCounted::nAlive;
  EXPECT_EQ(ReadRecordBlock(reader, list), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_LE(cCounted::nPeak - before, 8);
}

}  // namespace

namespace {
// A record with ranged members of each width and an unranged one.
struct cDial : cRecord {
  std::int32_t m_nLevel = 5;
  std::uint8_t m_cMode[2] = {1, 1};
  std::int16_t m_sFree = 0;
  std::int32_t m_nAny = 0;
  void RegisterMembers(unsigned version) override {
    // clang-format off
    RECORD_MEMBERS(version)
      REC_MEMBER_IN(m_nLevel, 1, 19)
      REC_MEMBER_IN(m_cMode, 0, 2)
      REC_MEMBER(m_sFree)
      REC_MEMBER(m_nAny);
    // clang-format on
  }
};

RawBytes DialFile(std::int32_t level, std::uint8_t mode0, std::uint8_t mode1, std::int32_t any) {
  return std::move(RawBytes().I32(996).I32(4).I32(level).U8(mode0).U8(mode1).I16(-7).I32(any).I32(0));
}

// A ranged member outside its range is damage, on the path every damage takes (the record comes back
// as it was); inside it, and for members without a range whatever they hold, the value loads as stored.
TEST_F(RecordBlocksTest, RangedIntegersOutsideTheirRangeAreDamage) {
  struct Case {
    std::int32_t level;
    std::uint8_t mode0, mode1;
    std::int32_t any;
    bool loads;
  };
  const Case cases[] = {
      {1, 0, 2, std::numeric_limits<std::int32_t>::min(), true},
      {19, 2, 0, std::numeric_limits<std::int32_t>::max(), true},
      {0, 0, 0, 0, false},
      {20, 0, 0, 0, false},
      {std::numeric_limits<std::int32_t>::min(), 0, 0, 0, false},
      {std::numeric_limits<std::int32_t>::max(), 0, 0, 0, false},
      {3, 3, 0, 0, false},
      {3, 0, 255, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << " " << int(c.mode0) << " " << int(c.mode1) << " " << c.any);
    cDial d;
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(d.LoadFromBytes(DialFile(c.level, c.mode0, c.mode1, c.any), &status), c.loads ? 1 : 0);
    if (c.loads) {
      EXPECT_EQ(d.m_nLevel, c.level);
      EXPECT_EQ(d.m_cMode[1], c.mode1);
      EXPECT_EQ(d.m_nAny, c.any);
    } else {
      EXPECT_EQ(status, RecordStatus::Damaged);
      EXPECT_EQ(d.m_nLevel, 5);
      EXPECT_EQ(d.m_cMode[0], 1);
    }
  }
}

// A dial whose older files (before 990) counted the level from 0 and had no mode 2 yet: the fix-up
// adds one to the level and moves modes 2 and up one place.
struct cOldDial : cRecord {
  std::int32_t m_nLevel = 5;
  std::int8_t m_cMode = 1;
  void RegisterMembers(unsigned version) override {
    // clang-format off
    RECORD_MEMBERS(version)
      REC_MEMBER_IN_AFTER(m_nLevel, 1, 19, 990)
      REC_MEMBER_IN(m_cMode, 0, 3);
    // clang-format on
  }
  int Load(cRecordReader& file) override {
    static const RecordFixup<cOldDial> kFixups[] = {
        {990,
         [](cOldDial& d) {
           ++d.m_nLevel;
           if (d.m_cMode >= 2) ++d.m_cMode;
         }},
    };
    return cRecord::Load(file) && ApplyFixups(*this, file, kFixups);
  }
};

// The ranges of an older file apply to what its fix-ups leave: a level the fix-up brings into range
// loads, and a value it takes out of range (a level, or a mode checked as read) is damage with the
// record put back. A current file's stored value is what is checked.
TEST_F(RecordBlocksTest, RangesApplyToWhatTheFixupsLeave) {
  struct Case {
    std::int32_t version, level;
    std::int8_t mode;
    bool loads;
    std::int32_t wantLevel;
    std::int8_t wantMode;
  };
  const Case cases[] = {
      {989, 0, 2, true, 1, 3},  {989, 18, 0, true, 19, 0}, {989, 19, 0, false, 5, 1}, {989, -1, 0, false, 5, 1},
      {989, 5, 3, false, 5, 1}, {996, 0, 0, false, 5, 1},  {996, 19, 3, true, 19, 3}, {996, 1, 4, false, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "version " << c.version << " level " << c.level << " mode " << int(c.mode));
    cOldDial d;
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(d.LoadFromBytes(RawBytes().I32(c.version).I32(2).I32(c.level).I8(c.mode).I32(0), &status),
              c.loads ? 1 : 0);
    EXPECT_EQ(status, c.loads ? RecordStatus::Ok : RecordStatus::Damaged);
    EXPECT_EQ(d.m_nLevel, c.wantLevel);
    EXPECT_EQ(d.m_cMode, c.wantMode);
  }
}

// kxrec's list of a file's integers: every member element, count, length and the version word, at
// the offset and with the width the file stores it.
TEST_F(RecordBlocksTest, TheIntLogListsEveryStoredInteger) {
  cShelf shelf;
  const Bytes file = ShelfHead().I32(1).I16(8).I32(1).I32(1).I32(7).I32(1).Str("ab");
  cStoredIntLog log;
  ASSERT_EQ(shelf.LoadFromBytes(file), 1);
  std::vector<std::tuple<std::size_t, int, std::string>> found;
  for (const STOREDINT& i : log.Entries())
    found.emplace_back(i.nOffset, i.nSize,
                       std::string(i.szName ? i.szName : "") + (i.szPart ? "(" + std::string(i.szPart) + ")" : ""));
  EXPECT_EQ(found, (std::vector<std::tuple<std::size_t, int, std::string>>{{0, 4, "(version)"},
                                                                           {4, 4, "(members)"},
                                                                           {16, 2, "m_sCorner"},
                                                                           {18, 2, "m_sCorner"},
                                                                           {20, 4, "(strings)"},
                                                                           {24, 4, "m_vMarks(count)"},
                                                                           {28, 2, "m_vMarks"},
                                                                           {30, 4, "m_vItems(count)"},
                                                                           {34, 4, "m_vItems(members)"},
                                                                           {38, 4, "m_nKind"},
                                                                           {42, 4, "m_vItems(strings)"},
                                                                           {46, 4, "m_strName(length)"}}));
}

}  // namespace
