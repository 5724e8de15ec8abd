#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/fs.h"
#include "platform/host_path.h"
#include "temp_dir.h"

namespace {

class HostPathTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Touch("Data/Stg4/C01.STG4_000");
    Touch("bmp/背景その1.bmp");
    Touch("raw/\x94\x77\x8C\x69.bmp");  // a tree unpacked without converting names
    Touch("ソフト/a.txt");
    Touch("表/x.txt");
    Touch("ＭＳ ゴシック.txt");
    Touch("Ｐ.txt");
    Touch("User_Data/Option.dat");
  }
};

struct ResolveCase {
  const char* game;
  const char* host;
};

TEST_F(HostPathTest, ResolvesGamePathsOnTheHostTree) {
  const ResolveCase cases[] = {
      {"data\\stg4\\c01.stg4_000", "Data/Stg4/C01.STG4_000"},
      {"DATA/STG4/C01.stg4_000", "Data/Stg4/C01.STG4_000"},
      {"BMP\\\x94\x77\x8C\x69\x82\xBB\x82\xCC\x31.BMP", "bmp/背景その1.bmp"},
      {"raw\\\x94\x77\x8C\x69.bmp", "raw/\x94\x77\x8C\x69.bmp"},
      // Trail byte 0x5C: "ソ" and "表" are not split.
      {"\x83\x5C\x83\x74\x83\x67\\A.TXT", "ソフト/a.txt"},
      {"\x95\x5C\\x.txt", "表/x.txt"},
      // Trail bytes in the ASCII letter range are never folded: "０" (82 4F) is not "Ｐ" (82 6F).
      {"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E.TXT", "ＭＳ ゴシック.txt"},
      {"\x82\x4F.txt", "０.txt"},
      // Missing names take their UTF-8 form under the folders that do exist.
      {"user_data\\\x83\x5C.dat", "User_Data/ソ.dat"},
      {"user_data\\new\\x.dat", "User_Data/new/x.dat"},
      // Windows' reading of dots, repeated separators, trailing dots and NULs.
      {"data\\..\\bmp\\.\\\\x", "bmp/x"},
      {"..\\x", "../x"},
      {"user_data\\option.dat.", "User_Data/Option.dat"},
      {"/tmp/abs/\xE3\x81\x82", "/tmp/abs/\xE3\x81\x82"},
      {".", "."},
      {"", ""},
  };
  for (const ResolveCase& c : cases) EXPECT_EQ(plat::HostPath(c.game), c.host) << c.game;
  EXPECT_EQ(plat::HostPath(std::string_view("bmp\0/etc", 8)), "bmp");
}

TEST_F(HostPathTest, AbsoluteGamePathResolvesFromTheRoot) {
  std::string game = root_.string() + "\\DATA\\stg4\\c01.stg4_000";
  EXPECT_EQ(plat::HostPath(game), root_.string() + "/Data/Stg4/C01.STG4_000");
  EXPECT_EQ(plat::HostPath("\\..\\" + root_.string().substr(1) + "\\bmp"), root_.string() + "/bmp");
}

TEST_F(HostPathTest, SeesFilesCreatedAfterAListingWasCached) {
  EXPECT_EQ(plat::HostPath("data\\stg4\\new.txt"), "Data/Stg4/new.txt");
  Touch("Data/Stg4/NEW.TXT");  // behind the resolver's back
  EXPECT_EQ(plat::HostPath("data\\stg4\\new.txt"), "Data/Stg4/NEW.TXT");
  ASSERT_TRUE(plat::RemoveFile("Data/Stg4/NEW.TXT"));
  EXPECT_EQ(plat::HostPath("data\\stg4\\new.txt"), "Data/Stg4/new.txt");
  ASSERT_TRUE(plat::WriteFileAtomic("Data/Stg4/Other.Txt", "y", 1));
  EXPECT_EQ(plat::HostPath("data\\stg4\\OTHER.txt"), "Data/Stg4/Other.Txt");
}

TEST(HostPathFold, FoldsAsciiLettersOnly) {
  EXPECT_EQ(plat::FoldCp932("AbC\x82\x60z_"), "ABC\x82\x60Z_");
  EXPECT_EQ(plat::FoldCp932("\x82\x6C\x82\x72"
                            "a"),
            "\x82\x6C\x82\x72"
            "A");  // "ＭＳ": trail bytes kept
}

}  // namespace
