/*
 * Checks the file calls of the platform layer on real files: whole-file reads, appends, atomic
 * writes, folder calls, file times, and the start of a detached program. The file tests use
 * relative paths in a temporary folder, so counting its entries also shows whether a write left a
 * temporary behind. Failing writes are produced by a fault switch that stays set until it is
 * changed, so it has to be put back to None before other writes can succeed.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "../support/fifo.h"
#include "temp_dir.h"

namespace {

class FileIoTest : public TempDirTest {
 protected:
  // The fault is not part of the fixture object: left set by a test that stopped early, it would
  // fail the writes of the next one.
  void TearDown() override {
    plat::SetWriteFaultForTest(plat::WriteFault::None);
    TempDirTest::TearDown();
  }
  // Counts one level only, without "." and "..": a folder with a single file gives 1.
  static int EntriesIn(const std::string& folder) {
    std::vector<plat::DirEntry> e;
    plat::ListDirectory(folder, e);
    return static_cast<int>(e.size());
  }
};

// A FIFO, a folder or a device where a file is read is "cannot read", answered at once.
TEST_F(FileIoTest, ReadersRefuseWhatIsNotARegularFileWithoutWaiting) {
  ASSERT_TRUE(MakeFifo("pipe"));
  std::filesystem::create_directory("folder");
  // Each would go wrong differently under a plain open and read: a FIFO without a writer blocks, a
  // folder opens but cannot be read, and /dev/null reads as an empty file, which would pass for
  // Ok.
  for (const char* path : {"pipe", "folder", "/dev/null"}) {
    SCOPED_TRACE(path);
    // Both start at the opposite of what is expected, so a call that never ran cannot pass.
    plat::ReadStatus status = plat::ReadStatus::Ok;
    bool timesRead = true;
    EXPECT_TRUE(ReturnsPromptly(path, [&] {
      std::vector<std::uint8_t> bytes;
      status = plat::ReadWholeFile(path, bytes);
      plat::FileTimes times;
      timesRead = plat::GetFileTimes(path, times);
    }));
    EXPECT_EQ(status, plat::ReadStatus::Error);
    EXPECT_FALSE(timesRead);
  }
}

// The trace file the command line names: appended to when it is a regular file (or missing), refused
// at once when it is anything else.
TEST_F(FileIoTest, AppendingOpensOnlyARegularFileWithoutWaiting) {
  ASSERT_TRUE(MakeFifo("pipe"));
  std::filesystem::create_directory("folder");
  for (const char* path : {"pipe", "folder"}) {
    SCOPED_TRACE(path);
    // A non-null marker, never used as a stream: only a real null result from the call satisfies
    // the check below.
    std::FILE* f = reinterpret_cast<std::FILE*>(1);
    std::string why;
    EXPECT_TRUE(ReturnsPromptly(path, [&] { f = plat::OpenRegularFileForAppend(path, &why); }));
    EXPECT_EQ(f, nullptr);
    EXPECT_FALSE(why.empty());
  }
  Touch("trace.jsonl", "one\n");
  std::FILE* f = plat::OpenRegularFileForAppend("trace.jsonl");
  ASSERT_NE(f, nullptr);
  std::fputs("two\n", f);
  std::fclose(f);
  EXPECT_EQ(Slurp("trace.jsonl"), "one\ntwo\n");
}

// A new report or log takes its name with a file of its own: a file hard-linked at the name keeps
// its bytes wherever else it lives (emptied in place, it would lose them).
TEST_F(FileIoTest, StartingAFileEmptyReplacesItAndLeavesItsOtherLinksAlone) {
  Touch("outside.txt", "keep me");
  std::filesystem::create_hard_link("outside.txt", "Report_Game.txt");
  ASSERT_TRUE(plat::CreateEmptyFile("Report_Game.txt"));
  ASSERT_TRUE(plat::AppendToFile("Report_Game.txt", "line", 4, false));
  EXPECT_EQ(Slurp("outside.txt"), "keep me");
  EXPECT_EQ(Slurp("Report_Game.txt"), "line");
  EXPECT_EQ(EntriesIn("."), 2);  // no temporary left
}

TEST_F(FileIoTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  Touch("d/save.dat", "old");
  ASSERT_TRUE(plat::WriteFileAtomic("d/save.dat", "new data", 8));
  EXPECT_EQ(Slurp("d/save.dat"), "new data");
  // No bytes is still a valid write: the file must exist afterwards, with size 0.
  ASSERT_TRUE(plat::WriteFileAtomic("fresh.dat", "", 0));
  EXPECT_TRUE(plat::IsRegularFile("fresh.dat"));
  EXPECT_EQ(EntriesIn("d"), 1);
}

TEST_F(FileIoTest, FailedWriteKeepsThePreviousFile) {
  for (plat::WriteFault f :
       {plat::WriteFault::Create, plat::WriteFault::Write, plat::WriteFault::Sync, plat::WriteFault::Rename}) {
    // Each round starts again from one file with the old bytes, so an entry count of 1 means that
    // the stage that failed also removed its temporary.
    Touch("d/save.dat", "old");
    plat::SetWriteFaultForTest(f);
    EXPECT_FALSE(plat::WriteFileAtomic("d/save.dat", "new", 3)) << static_cast<int>(f);
    EXPECT_EQ(Slurp("d/save.dat"), "old") << static_cast<int>(f);
    EXPECT_EQ(EntriesIn("d"), 1) << static_cast<int>(f);
  }
  plat::SetWriteFaultForTest(plat::WriteFault::None);
  // With the fault off, the failure comes from the folder: the write does not create missing
  // parents.
  EXPECT_FALSE(plat::WriteFileAtomic("missing/save.dat", "new", 3));
}

TEST_F(FileIoTest, ReadOnlyAndNoReplaceTargetsAreKeptUnlessReplacingIsChosen) {
  Touch("replay.rpl", "old");
  ASSERT_TRUE(plat::SetReadOnly("replay.rpl", true));
  EXPECT_TRUE(plat::IsReadOnly("replay.rpl"));
  EXPECT_FALSE(plat::WriteFileAtomic("replay.rpl", "new", 3));
  // Cleared first, so that only noReplace can be the reason for the next refusal.
  ASSERT_TRUE(plat::SetReadOnly("replay.rpl", false));
  EXPECT_FALSE(plat::WriteFileAtomic("replay.rpl", "new", 3, {.noReplace = true}));
  EXPECT_EQ(Slurp("replay.rpl"), "old");

  ASSERT_TRUE(plat::WriteFileAtomic("second.rpl", "new", 3, {.noReplace = true, .readOnly = true}));
  EXPECT_TRUE(plat::IsReadOnly("second.rpl"));
  EXPECT_EQ(Slurp("second.rpl"), "new");
  EXPECT_EQ(EntriesIn("."), 2);

  // Replacing one its user chose to replace: the new bytes, read-only again, nothing left beside it.
  ASSERT_TRUE(plat::WriteFileAtomic("second.rpl", "newer", 5, {.readOnly = true, .replaceReadOnly = true}));
  EXPECT_TRUE(plat::IsReadOnly("second.rpl"));
  EXPECT_EQ(Slurp("second.rpl"), "newer");
  EXPECT_EQ(EntriesIn("."), 2);
  // Never a folder in the file's place.
  std::filesystem::create_directory("dir.rpl");
  EXPECT_FALSE(plat::WriteFileAtomic("dir.rpl", "new", 3, {.replaceReadOnly = true}));
}

TEST_F(FileIoTest, ReadWholeFileStatuses) {
  Touch("f.bin", "abcdef");
  std::vector<std::uint8_t> data;
  EXPECT_EQ(plat::ReadWholeFile("f.bin", data), plat::ReadStatus::Ok);
  EXPECT_EQ(std::string(data.begin(), data.end()), "abcdef");
  // The limit is in bytes: 6 are there and 5 allowed, so the read is refused, not cut short.
  EXPECT_EQ(plat::ReadWholeFile("f.bin", data, 5), plat::ReadStatus::TooLarge);
  EXPECT_EQ(plat::ReadWholeFile("none.bin", data), plat::ReadStatus::Missing);
  // A path that goes through a regular file as if it were a folder counts as Missing, while a
  // folder itself, which does exist, is an Error.
  EXPECT_EQ(plat::ReadWholeFile("f.bin/x", data), plat::ReadStatus::Missing);
  std::filesystem::create_directory("dir");
  EXPECT_EQ(plat::ReadWholeFile("dir", data), plat::ReadStatus::Error);
}

TEST_F(FileIoTest, FolderCalls) {
  EXPECT_TRUE(plat::MakeDirectory("a"));
  EXPECT_FALSE(plat::MakeDirectory("a"));  // exists already, as Windows reports it
  EXPECT_TRUE(plat::IsDirectory("a"));
  Touch("a/f", "1");
  Touch("g", "2");
  // The last argument allows replacing: without it an existing target keeps its bytes.
  EXPECT_FALSE(plat::RenamePath("g", "a/f", false));
  EXPECT_EQ(Slurp("a/f"), "1");
  EXPECT_TRUE(plat::RenamePath("g", "a/f", true));
  EXPECT_EQ(Slurp("a/f"), "2");
  EXPECT_FALSE(plat::RemoveDirectory("a"));  // not empty
  EXPECT_TRUE(plat::RemoveFile("a/f"));
  EXPECT_TRUE(plat::RemoveDirectory("a"));
  EXPECT_FALSE(plat::PathExists("a"));
  std::uint64_t free = 0;
  EXPECT_TRUE(plat::DiskFreeBytes(".", free));
  EXPECT_GT(free, 0u);
}

TEST_F(FileIoTest, FileTimesAreWindowsTicks) {
  EXPECT_EQ(plat::UnixNanosToFileTime(0, 0), 116444736000000000ull);
  // A tick is 100 ns: one second adds 10,000,000, and 250 ns are 2.5 ticks, cut to 2.
  EXPECT_EQ(plat::UnixNanosToFileTime(1, 250), 116444736010000002ull);
  Touch("f", "1");
  std::filesystem::last_write_time("f", std::filesystem::file_time_type{});  // some fixed time
  plat::FileTimes t;
  ASSERT_TRUE(plat::GetFileTimes("f", t));
  // Read back, so the comparison is with the time the file system really stored.
  auto want = std::filesystem::last_write_time("f");
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(want).time_since_epoch())
                  .count();
  // Whole seconds are compared, with 11,644,473,600 s between 1601, where Windows starts counting,
  // and 1970.
  EXPECT_EQ(t.lastWrite / 10000000u, static_cast<std::uint64_t>(secs + 11644473600LL));
  EXPECT_GE(t.creation, 116444736000000000ull);
  std::filesystem::create_directory("dir");
  EXPECT_FALSE(plat::GetFileTimes("dir", t));
  EXPECT_FALSE(plat::GetFileTimes("none", t));
  plat::LocalTimeFields lt;
  ASSERT_TRUE(plat::FileTimeToLocal(t.lastWrite, lt));
  // The year is the full one, not an offset from 1900 as in struct tm.
  EXPECT_GE(lt.year, 1970);
}

// A program that cannot be found must be reported by the call itself, and an empty argument list
// names none to start.
TEST(Process, SpawnReportsWhetherTheProgramStarted) {
  EXPECT_TRUE(plat::SpawnDetached({"true"}));
  EXPECT_FALSE(plat::SpawnDetached({"kx-no-such-program-here"}));
  EXPECT_FALSE(plat::SpawnDetached({}));
}

}  // namespace
