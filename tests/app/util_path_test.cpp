/*
 * Checks path helpers that work on the text of a path, mostly through tables of inputs and
 * expected results. Text is Shift-JIS, so a 5C byte may be half of a character and must not split
 * the path. Several cases also pin what happens to the output string when a call returns 0.
 */
#include <gtest/gtest.h>

#include "app/path_utils.h"

namespace {

// "表" is 95 5C: its trail byte is a backslash that separates nothing.
const std::string kHyo = "\x95\x5C";

TEST(PathUtils, StripDirAndRemoveFileName) {
  struct Case {
    std::string path, stripped, folder;
  } const cases[] = {
      {"data\\" + kHyo + "\\x.stg4_000", "x.stg4_000", "data\\" + kHyo + "\\"},
      {"data\\" + kHyo, kHyo, "data\\"},
      {kHyo, kHyo, ""},
      {"a\\b\\", "b\\", "a\\b\\"},  // the last character is not searched
      {"a/b", "b", "a/"},
      {"name", "name", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Both helpers edit their argument in place, so each needs its own copy.
    std::string s = c.path, f = c.path;
    PathStripDir(s);
    PathRemoveFileName(f);
    EXPECT_EQ(s, c.stripped) << c.path;
    EXPECT_EQ(f, c.folder) << c.path;
  }
}

TEST(PathUtils, Extensions) {
  struct Case {
    const char* path;
    const char* newExt;
    int replaced;
    const char* withNew;
    const char* cut;
    // Null means no dot was found: GetExtension then returns 0.
    const char* ext;
  } const cases[] = {
      {"data\\stg4\\a.stg4_000", "stg4", 1, "data\\stg4\\a.stg4", "data\\stg4\\a", "stg4_000"},
      {"a.b.c", "x", 1, "a.b.x", "a.b", "c"},
      // Only the folder has a dot: the last dot of the whole text is taken, folder or not.
      {"data\\v1.2\\stage", "stg4", 1, "data\\v1.stg4", "data\\v1", "2\\stage"},
      {"noext", "x", 0, "noext", "noext", nullptr},
  };
  for (const Case& c : cases) {
    // The "stale" values reveal who writes on failure: for "noext" ReplaceExtension still copies
    // the path to out, while GetExtension leaves ext alone.
    std::string out = "stale", cut = c.path, ext = "stale";
    EXPECT_EQ(ReplaceExtension(out, c.path, c.newExt), c.replaced) << c.path;
    EXPECT_EQ(out, c.withNew) << c.path;
    EXPECT_EQ(CutExtension(cut), c.replaced) << c.path;
    EXPECT_EQ(cut, c.cut) << c.path;
    EXPECT_EQ(GetExtension(ext, c.path), c.ext ? 1 : 0) << c.path;
    EXPECT_EQ(ext, c.ext ? c.ext : "stale") << c.path;
  }
}

TEST(PathUtils, MakeNumberedName) {
  std::string out;
  EXPECT_EQ(MakeNumberedName(out, "Replay.rpl4_996", 2), 1);
  EXPECT_EQ(out, "Replay (2).rpl4_996");
  out = "kept";
  // A name without a dot is refused, as is an extension of 30 bytes; 29 is the longest accepted
  // below.
  EXPECT_EQ(MakeNumberedName(out, "Replay", 2), 0);
  EXPECT_EQ(MakeNumberedName(out, "a." + std::string(30, 'e'), 2), 0);
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(MakeNumberedName(out, "a." + std::string(29, 'e'), 10), 1);
  EXPECT_EQ(out, "a (10)." + std::string(29, 'e'));
}

TEST(PathUtils, RelativeOrAbsolute) {
  EXPECT_TRUE(IsRelativePath("data\\x"));
  EXPECT_TRUE(IsRelativePath("..\\x"));
  EXPECT_FALSE(IsRelativePath("\\x"));
  EXPECT_FALSE(IsRelativePath("/x"));
  EXPECT_FALSE(IsRelativePath("C:\\x"));
  std::string drive = "C:\\game\\x";
  // The call fails when the working directory offers no relative route to the drive.
  EXPECT_EQ(MakeRelativePath(drive, 1), 0);
}

}  // namespace
