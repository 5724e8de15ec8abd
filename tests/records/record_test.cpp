// The record layer: byte layout, version rules, bounded reading, refusal while quitting.
#include "records/record.h"

#include <gtest/gtest.h>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/report.h"
#include "platform/file_io.h"
#include "records/records_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One int and two strings: the shape of the worked example.
struct cIntAndTwoStrings : cRecord {
  std::int32_t m_nValue = 0;
  std::string m_strA, m_strB;
  void RegisterMembers(unsigned version) override {
    // clang-format off
    RECORD_MEMBERS(version)
      REC_MEMBER(m_nValue)
      REC_STRING(m_strA)
      REC_STRING(m_strB);
    // clang-format on
  }
};

struct cEmpty : cRecord {};

// Members of every width, one added in 996, one retired at 990, and a fix-up for files before 996.
struct cVersioned : cRecord {
  std::int32_t m_nOld = 0;
  std::int16_t m_sPair[2] = {};
  std::uint8_t m_cFlag = 0;
  double m_dSpeed = 0;
  std::int32_t m_nNew = 0;
  std::string m_strName;
  int nFixups = 0;
  void RegisterMembers(unsigned version) override {
    // clang-format off
    RECORD_MEMBERS(version)
      REC_MEMBER(m_nOld)
      REC_DROPPED(std::int32_t, "retired", 0, 990)
      REC_MEMBER(m_sPair)
      REC_MEMBER(m_cFlag)
      REC_MEMBER(m_dSpeed)
      REC_MEMBER(m_nNew, 996)
      REC_STRING(m_strName);
    // clang-format on
  }
  int Load(cRecordReader& file) override {
    static const RecordFixup<cVersioned> kFixups[] = {
        {996, [](cVersioned& r) { ++r.nFixups; }},
    };
    return cRecord::Load(file) && ApplyFixups(*this, file, kFixups);
  }
};

class RecordTest : public ::testing::Test {
 protected:
  cTestWorld world;

  Bytes Saved(cRecord& rec) {
    std::string path = dir / "out.dat";
    EXPECT_EQ(rec.SaveToHostFile(path), 1);
    return RawBytes::ReadFile(path);
  }

  TempDir dir;
};

TEST_F(RecordTest, WorkedExamplesHaveTheirExactBytes) {
  cIntAndTwoStrings rec;
  rec.m_nValue = 7;
  rec.m_strA = "ab";
  Bytes expected = RawBytes().I32(996).I32(1).I32(7).I32(2).Str("ab").Str("");
  ASSERT_EQ(expected.size(), 27u);
  EXPECT_EQ(Saved(rec), expected);

  cEmpty empty;
  EXPECT_EQ(Saved(empty), Bytes({0xE4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  rec.m_strA = "";
  rec.m_strB = "a";
  EXPECT_EQ(Saved(rec),
            Bytes(RawBytes().I32(996).I32(1).I32(7).I32(2).Bytes({1, 0, 0, 0}).Bytes({2, 0, 0, 0, 'a', 0})));
}

TEST_F(RecordTest, LoadsTheWorkedExampleWrittenByHand) {
  cIntAndTwoStrings rec;
  rec.m_strB = "stale";
  RecordStatus st;
  ASSERT_EQ(rec.LoadFromBytes(RawBytes().I32(996).I32(1).I32(7).I32(2).Str("ab").Str(""), &st), 1)
      << RecordStatusText(st);
  EXPECT_EQ(rec.m_nValue, 7);
  EXPECT_EQ(rec.m_strA, "ab");
  EXPECT_EQ(rec.m_strB, "");
}

TEST_F(RecordTest, OlderFileKeepsLaterMembersRunsFixupsAndResavesInTheCurrentLayout) {
  cVersioned rec;
  rec.m_nNew = 55;  // what the record held before the load
  // Version 989: m_nOld, the retired int, the pair, the flag, the double; no m_nNew.
  Bytes old = RawBytes().I32(989).I32(5).I32(-3).I32(12345).I16(-2).I16(300).U8(0xFE).F64(2.5).I32(1).Str("x");
  RecordStatus status;
  ASSERT_EQ(rec.LoadFromBytes(old, &status), 1);
  EXPECT_EQ(status, RecordStatus::Ok);
  EXPECT_EQ(rec.m_nOld, -3);
  EXPECT_EQ(rec.m_sPair[0], -2);
  EXPECT_EQ(rec.m_sPair[1], 300);
  EXPECT_EQ(rec.m_cFlag, 0xFE);
  EXPECT_EQ(rec.m_dSpeed, 2.5);
  EXPECT_EQ(rec.m_nNew, 55);
  EXPECT_EQ(rec.nFixups, 1);
  EXPECT_EQ(rec.Members().size(), 5u);  // registered for 996 again
  EXPECT_EQ(Saved(rec),
            Bytes(RawBytes().I32(996).I32(5).I32(-3).I16(-2).I16(300).U8(0xFE).F64(2.5).I32(55).I32(1).Str("x")));

  rec.nFixups = 0;
  ASSERT_EQ(rec.LoadFromBytes(Saved(rec)), 1);
  EXPECT_EQ(rec.nFixups, 0);  // a current file needs none
}

TEST_F(RecordTest, FewerMembersAndStringsThanRegisteredKeepTheRest) {
  cIntAndTwoStrings rec;
  rec.m_nValue = 9;
  rec.m_strA = "keep";
  rec.m_strB = "also";
  ASSERT_EQ(rec.LoadFromBytes(RawBytes().I32(996).I32(0).I32(1).Str("new")), 1);
  EXPECT_EQ(rec.m_nValue, 9);
  EXPECT_EQ(rec.m_strA, "new");
  EXPECT_EQ(rec.m_strB, "also");
}

// A later version's file is refused before anything is read; so is a version word that no player
// can have written, as damage (a file of 0xFF bytes, four bytes of text), never as a newer version's.
TEST_F(RecordTest, TooNewFileIsRefusedBeforeAnythingIsRead) {
  const struct {
    std::uint32_t head;
    RecordStatus status;
  } cases[] = {
      {997u, RecordStatus::TooNew},         {0xFFFFu, RecordStatus::TooNew},      {0x10000u, RecordStatus::Damaged},
      {0x20202020u, RecordStatus::Damaged}, {0x7FFFFFFFu, RecordStatus::Damaged}, {0x80000000u, RecordStatus::Damaged},
      {0xFFFFFFFFu, RecordStatus::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    // A flag left by an earlier file does not stay.
    bFileTooNew = c.status == RecordStatus::TooNew ? 0 : 1;
    cIntAndTwoStrings rec;
    rec.m_nValue = 1;
    RecordStatus status;
    // The rest would load fine if it were read.
    EXPECT_EQ(rec.LoadFromBytes(RawBytes().U32(c.head).I32(1).I32(7).I32(0), &status), 0);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(bFileTooNew, c.status == RecordStatus::TooNew ? 1 : 0);
    EXPECT_EQ(rec.m_nValue, 1);
  }
  cIntAndTwoStrings rec;
  ASSERT_EQ(rec.LoadFromBytes(RawBytes().I32(996).I32(0).I32(0)), 1);
  EXPECT_EQ(bFileTooNew, 0);
}

TEST_F(RecordTest, MissingFileLeavesTooNewFlagAsItWas) {
  cIntAndTwoStrings rec;
  bFileTooNew = 1;
  RecordStatus status;
  EXPECT_EQ(rec.LoadFromHostFile(dir / "absent.dat", &status), 0);
  EXPECT_EQ(status, RecordStatus::Missing);
  EXPECT_EQ(bFileTooNew, 1);
}

TEST_F(RecordTest, CarriageReturnsAreStrippedOnlyWhenAsked) {
  Bytes file = RawBytes().I32(996).I32(0).I32(1).Str("x\r\ny\r");
  cIntAndTwoStrings rec;
  rec.m_strB = "b\r";  // not in the file, stripped all the same
  ASSERT_EQ(rec.LoadFromBytes(file), 1);
  EXPECT_EQ(rec.m_strA, "x\ny");
  EXPECT_EQ(rec.m_strB, "b");
  bStripCR = 0;
  ASSERT_EQ(rec.LoadFromBytes(file), 1);
  EXPECT_EQ(rec.m_strA, "x\r\ny\r");
}

// The original cut texts at 5119 bytes when saving; a long message text now survives a resave.
TEST_F(RecordTest, LongStringIsWrittenWhole) {
  cIntAndTwoStrings rec;
  rec.m_strA = std::string(6000, 'm');
  Bytes saved = Saved(rec);
  EXPECT_EQ(saved.size(), 4u + 4 + 4 + 4 + 4 + 6001 + 4);
  cIntAndTwoStrings back;
  ASSERT_EQ(back.LoadFromBytes(saved), 1);
  EXPECT_EQ(back.m_strA, rec.m_strA);
}

TEST_F(RecordTest, StringEndsAtItsFirstNul) {
  cIntAndTwoStrings rec;
  ASSERT_EQ(rec.LoadFromBytes(RawBytes().I32(996).I32(0).I32(1).I32(5).Bytes({'a', 0, 'b', 'c', 0})), 1);
  EXPECT_EQ(rec.m_strA, "a");
}

// Each file is damaged in one way; the load fails, reports it, and the record keeps what it held.
TEST_F(RecordTest, DamagedFilesFailCleanlyAndKeepTheRecord) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty file", {}},
      {"version cut short", {0xE4, 3}},
      {"no member count", RawBytes().I32(996)},
      {"member cut short", RawBytes().I32(996).I32(1).Bytes({7, 0})},
      {"more members than registered", RawBytes().I32(996).I32(2).I32(7).I32(8).I32(0)},
      {"negative member count", RawBytes().I32(996).I32(-1).I32(0)},
      {"no string count", RawBytes().I32(996).I32(1).I32(7)},
      {"more strings than registered", RawBytes().I32(996).I32(1).I32(7).I32(3).Str("").Str("").Str("")},
      {"negative string count", RawBytes().I32(996).I32(1).I32(7).I32(-5)},
      {"string length 0", RawBytes().I32(996).I32(1).I32(7).I32(1).I32(0)},
      {"negative string length", RawBytes().I32(996).I32(1).I32(7).I32(1).I32(-100)},
      {"string longer than the file", RawBytes().I32(996).I32(1).I32(7).I32(1).I32(0x7FFFFFFF).Bytes({'a', 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cIntAndTwoStrings rec;
    rec.m_nValue = 42;
    rec.m_strA = "before";
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(rec.LoadFromBytes(c.bytes, &status), 0);
    EXPECT_EQ(status, RecordStatus::Damaged);
    EXPECT_EQ(rec.m_nValue, 42);
    EXPECT_EQ(rec.m_strA, "before");
  }
}

TEST_F(RecordTest, NothingIsWrittenWhileQuitting) {
  std::string path = dir / "keep.dat";
  Bytes good = RawBytes().I32(996).I32(1).I32(1).I32(2).Str("").Str("");
  RawBytes::WriteFile(path, good);
  cIntAndTwoStrings rec;
  rec.m_nValue = 2;
  bQuit = 1;
  RecordStatus status;
  EXPECT_EQ(rec.SaveToHostFile(path, &status), 0);
  EXPECT_EQ(status, RecordStatus::Refused);
  EXPECT_EQ(CreateRecordHostFile(path), nullptr);
  EXPECT_EQ(RawBytes::ReadFile(path), good);

  // Set between create and close: the commit is refused too.
  bQuit = 0;
  RecordWriteFile file = CreateRecordHostFile(path);
  ASSERT_NE(file, nullptr);
  rec.Save(*file);
  bQuit = 1;
  EXPECT_EQ(CloseRecordFile(file), 0);
  EXPECT_EQ(RawBytes::ReadFile(path), good);
}

TEST_F(RecordTest, FailedWriteReportsFailureAndKeepsThePreviousFile) {
  std::string path = dir / "keep.dat";
  Bytes good = RawBytes().I32(996).I32(1).I32(1).I32(2).Str("").Str("");
  cIntAndTwoStrings rec;
  rec.m_nValue = 2;
  for (plat::WriteFault fault :
       {plat::WriteFault::Create, plat::WriteFault::Write, plat::WriteFault::Sync, plat::WriteFault::Rename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    RawBytes::WriteFile(path, good);
    plat::SetWriteFaultForTest(fault);
    RecordStatus status;
    EXPECT_EQ(rec.SaveToHostFile(path, &status), 0);
    plat::SetWriteFaultForTest(plat::WriteFault::None);
    EXPECT_EQ(status, RecordStatus::WriteFailed);
    EXPECT_EQ(RawBytes::ReadFile(path), good);
  }
  EXPECT_EQ(rec.SaveToHostFile(dir / "no-such-folder/x.dat"), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary left
}

// A file that a newer version wrote is never replaced: the save is held for the rest of the run, reads
// of the file in the run get what was saved, and the report says so once for the file. A file of
// this version or an older one, or one too short or too damaged to say, is replaced as always.
TEST_F(RecordTest, AFileANewerVersionWroteIsKeptAndItsSavesAreHeldForTheRun) {
  const std::string report = dir / "Report_Game.txt";
  ASSERT_EQ(ReportOpen(report.c_str()), 1);
  struct Case {
    const char* what;
    Bytes before;
    bool kept;
  };
  const Case cases[] = {
      {"997", RawBytes().I32(997).I32(3).Str("more than this version knows"), true},
      {"a version no player wrote", RawBytes().I32(-1).I32(0), false},
      {"996", RawBytes().I32(996).I32(1).I32(1).I32(0), false},
      {"900", RawBytes().I32(900).I32(1).I32(1).I32(0), false},
      {"shorter than a version", Bytes{0xE5, 0x03}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetHeldSaves();
    RawBytes::WriteFile(report, {});
    const std::string path = dir / "Save.dat";
    RawBytes::WriteFile(path, c.before);
    for (int value : {2, 3}) {
      cIntAndTwoStrings rec;
      rec.m_nValue = value;
      RecordStatus status = RecordStatus::WriteFailed;
      EXPECT_EQ(rec.SaveToFile(path, &status), 1);
      EXPECT_EQ(status, RecordStatus::Ok);
      cIntAndTwoStrings read;
      EXPECT_EQ(read.LoadFromFile(path), 1);
      EXPECT_EQ(read.m_nValue, value);
    }
    if (c.kept) EXPECT_EQ(RawBytes::ReadFile(path), c.before);
    else EXPECT_EQ(RawBytes::ReadFile(path), Bytes(RawBytes().I32(996).I32(1).I32(3).I32(2).Str("").Str("")));
    const Bytes lines = RawBytes::ReadFile(report);
    EXPECT_EQ(std::string(lines.begin(), lines.end()),
              c.kept ? path +
                           ": written by a newer version; this version leaves it as it is and keeps its changes "
                           "until the run ends\r\n"
                     : "");
  }
  ReportOpen("");
  // A tool that names the file by its host path (kxrec resave) writes what it was asked to.
  ForgetHeldSaves();
  const std::string path = dir / "Tool.dat";
  RawBytes::WriteFile(path, cases[0].before);
  cIntAndTwoStrings rec;
  EXPECT_EQ(rec.SaveToHostFile(path), 1);
  EXPECT_EQ(RawBytes::ReadFile(path), Bytes(RawBytes().I32(996).I32(1).I32(0).I32(2).Str("").Str("")));
}

// A save whose write fails says so in the report and on stderr and marks the run (whose exit status
// then says so); one refused while a fatal error closes the program does neither.
TEST_F(RecordTest, AFailedWriteIsReportedAndMarksTheRun) {
  const std::string report = dir / "Report_Game.txt", path = dir / "keep.dat";
  ASSERT_EQ(ReportOpen(report.c_str()), 1);
  cIntAndTwoStrings rec;
  bQuit = 1;
  EXPECT_EQ(rec.SaveToFile(path), 0);
  bQuit = 0;
  EXPECT_FALSE(AnySaveFailed());
  plat::SetWriteFaultForTest(plat::WriteFault::Rename);
  testing::internal::CaptureStderr();
  EXPECT_EQ(rec.SaveToFile(path), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  plat::SetWriteFaultForTest(plat::WriteFault::None);
  EXPECT_TRUE(AnySaveFailed());
  const Bytes lines = RawBytes::ReadFile(report);
  EXPECT_EQ(std::string(lines.begin(), lines.end()), path + ": cannot write\r\n");
  EXPECT_EQ(said, "kestrix: " + path + ": cannot write\n");
  ReportOpen("");
}

TEST_F(RecordTest, CopyIsIndependentAndSavesTheSameBytes) {
  cVersioned a;
  a.m_nOld = 3;
  a.m_dSpeed = -1.25;
  a.m_strName = "src";
  Bytes before = Saved(a);
  cVersioned b = a;
  EXPECT_EQ(Saved(b), before);
  b.m_nOld = 4;
  b.m_strName = "copy";
  EXPECT_EQ(Saved(a), before);

  cVersioned c;
  c = b;
  c.CopyFrom(a);
  EXPECT_EQ(Saved(c), before);
}

TEST_F(RecordTest, ClearZeroesRegisteredMembersOnly) {
  cVersioned r;
  r.m_nOld = 1;
  r.m_sPair[1] = 2;
  r.m_strName = "n";
  r.nFixups = 7;
  r.Clear();
  EXPECT_EQ(r.m_nOld, 0);
  EXPECT_EQ(r.m_sPair[1], 0);
  EXPECT_EQ(r.m_strName, "");
  EXPECT_EQ(r.nFixups, 7);
}

}  // namespace
