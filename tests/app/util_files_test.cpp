/*
 * Checks the file helpers against real files in a temporary folder supplied by the TempDirTest
 * fixture. Each test creates entries with host-style paths, then asks for them with backslashes
 * and often other letter case, so path translation is exercised along with the helper itself. The
 * helpers report success as 1 and failure or no match as 0.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "../platform/temp_dir.h"
#include "app/file_utils.h"
#include "app/path_utils.h"

namespace {

using UtilFiles = TempDirTest;

TEST_F(UtilFiles, FindLastNumberedFileTakesTheHighestNumber) {
  Touch("Data/Stg4/c01.stg4_003");
  Touch("Data/Stg4/C01.STG4_010");
  Touch("Data/Stg4/c01.stg4_0100");  // four digits are not a numbered name
  Touch("Data/Stg4/c01.stg4_x99");
  Touch("Data/Stg4/c02.stg4_500");
  Touch("Data/Stg4/c04_020");
  std::string out;
  ASSERT_EQ(FindLastNumberedFile(out, "data\\stg4\\c01.stg4_000", "stg4"), 1);
  // The result takes the spelling of the request, not the disk's C01.STG4_010. Of 003 and 010 the
  // larger wins; the request's own _000 is dropped with the old extension.
  EXPECT_EQ(out, "data\\stg4\\c01.stg4_010");
  EXPECT_TRUE(FileExists(out));
  ASSERT_EQ(FindLastNumberedFileStr(out, "data\\stg4\\c02.stg4", "stg4"), 1);
  EXPECT_EQ(out, "data\\stg4\\c02.stg4_500");
  ASSERT_EQ(FindLastNumberedFileStr(out, "data\\stg4\\c04", "stg4"), 1);  // no dot: no extension added
  EXPECT_EQ(out, "data\\stg4\\c04_020");

  out = "kept";
  // A folder without a matching name and a missing folder both give 0, and out must keep its
  // former text.
  EXPECT_EQ(FindLastNumberedFile(out, "data\\stg4\\c03.stg4", "stg4"), 0);
  EXPECT_EQ(FindLastNumberedFile(out, "nofolder\\c01.stg4", "stg4"), 0);
  EXPECT_EQ(out, "kept");

  Touch("plain_007");  // an empty extension cuts the old one
  ASSERT_EQ(FindLastNumberedFile(out, "plain.stg4", ""), 1);
  EXPECT_EQ(out, "plain_007");
}

TEST_F(UtilFiles, ListFilesSortedAsWindowsListsThem) {
  for (const char* n : {"b.STG4_001", "B.stg4_000", "a.stg4_002", "_x.stg4_000", "Z.stg4", "c.txt", "d.stg3"})
    Touch(std::string("Data/stg4/") + n);
  Touch("Data/stg4/\xE3\x81\x82.stg4_000");  // "あ": sorted by its CP932 bytes (82 A0)
  Touch("Data/stg4/\x83\x5C.stg4_000");      // "ソ", raw Shift-JIS name on disk
  std::filesystem::create_directory("Data/stg4/dir.stg4_9");

  std::vector<std::string> list = {"first"};
  // Matches are appended, so "first" stays in front. The pattern is compared with the extension
  // ignoring case, and a directory counts as a match.
  ASSERT_EQ(ListFiles(list, "data\\stg4", "stg4*"), 1);
  const std::vector<std::string> want = {
      "first",
      "data\\stg4\\a.stg4_002",
      "data\\stg4\\B.stg4_000",
      "data\\stg4\\b.STG4_001",
      "data\\stg4\\dir.stg4_9",
      "data\\stg4\\Z.stg4",
      "data\\stg4\\_x.stg4_000",  // '_' sorts after the letters, as on Windows
      "data\\stg4\\\x82\xA0.stg4_000",
      "data\\stg4\\\x83\x5C.stg4_000",
  };
  EXPECT_EQ(list, want);

  std::vector<std::string> none;
  EXPECT_EQ(ListFiles(none, "data\\stg4\\", "rpl4*"), 0);
  EXPECT_EQ(ListFiles(none, "missing", "*"), 0);
  EXPECT_TRUE(none.empty());
  ASSERT_EQ(ListFiles(none, "data\\stg4\\", "TXT"), 1);
  EXPECT_EQ(none, std::vector<std::string>{"data\\stg4\\c.txt"});
}

TEST_F(UtilFiles, DeleteDirectoryRemovesTheTreeButNotLinkTargets) {
  Touch("keep/k.txt");
  Touch("Tree/a.txt");
  Touch("Tree/sub/b.txt");
  std::filesystem::create_directories("Tree/sub/empty");
  // The link's target lies outside Tree, so following the link while deleting would take k.txt
  // with it.
  std::filesystem::create_directory_symlink(root_ / "keep", "Tree/link");
  EXPECT_EQ(DeleteDirectory("tree"), 1);
  EXPECT_FALSE(std::filesystem::exists("Tree"));
  EXPECT_TRUE(std::filesystem::exists("keep/k.txt"));

  std::filesystem::create_directory("empty");
  // An empty top folder yields 0, although the empty folder nested inside Tree did not make that
  // deletion fail.
  EXPECT_EQ(DeleteDirectory("empty\\"), 0);
  EXPECT_EQ(DeleteDirectory("missing"), 0);
}

TEST_F(UtilFiles, ExistsAndTimes) {
  Touch("User_Data/x.dat");
  EXPECT_TRUE(FileExists("user_data\\X.DAT"));
  EXPECT_TRUE(FileExists("user_data"));
  EXPECT_FALSE(FileExists("user_data\\y.dat"));
  FILETIME w, c;
  ASSERT_EQ(GetFileTimes("user_data\\x.dat", &c, nullptr, &w), 1);
  EXPECT_GT(FileTimeToU64(w), 116444736000000000ull);  // after 1970
  // Folders have no times here, even though FileExists accepts them.
  EXPECT_EQ(GetFileTimes("user_data", nullptr, nullptr, &w), 0);
  EXPECT_EQ(GetFileTimes("none", nullptr, nullptr, nullptr), 0);
}

TEST_F(UtilFiles, AbsoluteAndRelativeRoundTrip) {
  std::string cwd = std::filesystem::current_path().string();
  std::string winCwd = cwd;
  for (char& ch : winCwd)
    if (ch == '/') ch = '\\';

  // "." vanishes and "stg4\.." cancels out, leaving data\x.dat under the working directory.
  std::string p = "data\\.\\stg4\\..\\x.dat";
  ASSERT_EQ(MakeAbsolutePathStr(p), 1);
  EXPECT_EQ(p, winCwd + "\\data\\x.dat");
  std::string q = p;
  // Flag 0 puts ".\" in front of the result; flag 1 leaves it out.
  ASSERT_EQ(MakeRelativePath(q, 0), 1);
  EXPECT_EQ(q, ".\\data\\x.dat");
  ASSERT_EQ(MakeRelativePathStr(p, 1), 1);
  EXPECT_EQ(p, "data\\x.dat");

  std::string up = cwd + "/../other/y.dat";  // a host path from a file chooser
  ASSERT_EQ(MakeRelativePath(up, 1), 1);
  EXPECT_EQ(up, "..\\other\\y.dat");
  std::string rel = "already\\relative";
  // A path that is already relative counts as success and stays unchanged.
  EXPECT_EQ(MakeRelativePath(rel, 1), 1);
  EXPECT_EQ(rel, "already\\relative");
}

}  // namespace
