// Loading the ten database files: order, messages, count rules and the list-level fix-ups.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"

namespace {

using namespace dbraw;

// "%s の読み込みに失敗しました！" and its too-new form.
const std::string kFailed =
    " \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81I";
// The literal is cut after some escapes because a hex escape takes in every hex digit that
// follows. Joined up, \x83 and the letter C would be read as one escape, so the pieces must stay
// separate.
const std::string kTooNewTail =
    "\n\x8E\xC0\x8Ds\x83t\x83@\x83"
    "C\x83\x8B(.exe)\x82\xE6\x82\xE8\x8F\xE3\x88\xCA\x82\xCC\x83o\x81[\x83W\x83\x87"
    "\x83\x93\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B\x82\xCD\x8Eg\x97p\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

using DatabaseLoadTest = DbFolderTest;

// One file at a time missing, damaged or too new: its message, the files before it read, the files
// after it not read.
TEST_F(DatabaseLoadTest, TheFirstFileThatFailsStopsTheLoadWithItsMessage) {
  // Each fault must end the load in the same way; TooNew alone adds the longer text to the
  // message.
  enum class Fault { Missing, TooNew, NegativeVersion, Truncated, ShortVersion, HugeCount };
  // The file number indexes kDbFiles, so it is also the file's place in the load order.
  struct Case {
    int file;
    Fault fault;
    bool tooNewText;
  };
  const Case cases[] = {
      {8, Fault::Missing, false},         {0, Fault::Missing, false},   {4, Fault::TooNew, true},
      {9, Fault::NegativeVersion, false}, {1, Fault::Truncated, false}, {6, Fault::ShortVersion, false},
      {3, Fault::HugeCount, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kDbFiles[c.file]) + " fault " + std::to_string(static_cast<int>(c.fault)));
    // The folder is shared by all rows, so this puts back the file that the row before removed or
    // damaged.
    WriteAllEmpty();
    // Every file before the faulty one holds one picture named "read", so that we can see it was read.
    Write("Picture", RawBytes().I32(996).I32(1).I32(1).I32(0).I32(2).Str("read").Str(""));
    Write("Sound", RawBytes().I32(996).I32(1).I32(1).I32(0).I32(2).Str("read").Str(""));
    std::string name = kDbFiles[c.file];
    std::string path = "data/database/" + name + ".dat";
    // Runs after the marker files are written, so when Sound itself is the faulty file its marker
    // is gone too.
    switch (c.fault) {
      case Fault::Missing: std::filesystem::remove(path); break;
      // 997 is one above 996, the version the other files here carry and load with.
      case Fault::TooNew: Write(name.c_str(), File(997, 0)); break;
      case Fault::NegativeVersion: Write(name.c_str(), File(-1, 0)); break;
      // The header promises two entries but only one follows, so reading runs out of data in the
      // second.
      case Fault::Truncated:
        Write(name.c_str(), File(996, 2, [](RawBytes& b) { Anime(b, 996, "a", {{1, 1, 0}}); }));
        break;
      // Two bytes where the version needs four. They are the low half of 996, which is 0x03E4.
      case Fault::ShortVersion: Write(name.c_str(), RawBytes().Bytes({0xE4, 0x03})); break;
      case Fault::HugeCount: Write(name.c_str(), File(996, 0x7FFFFFFF)); break;
    }
    cDatabase db;
    // Boxes and report lines pile up across rows, and the checks below expect exactly one of each.
    m_Host.Clear();
    m_vReport.clear();
    EXPECT_EQ(db.LoadAll(), 0);
    std::string expected = std::string("data\\database\\") + name + ".dat" + kFailed +
                           (c.tooNewText ? kTooNewTail : "");
    ASSERT_EQ(m_vReport.size(), 1u);
    EXPECT_EQ(m_vReport[0], expected);
    ASSERT_EQ(m_Host.Calls().size(), 1u);
    EXPECT_EQ(m_Host.Calls()[0].strText, expected);
    // Picture (7) and Sound (8) show whether they were read.
    EXPECT_EQ(db.m_vPicture.At(0).m_strName == "read", c.file > 7);
    // A file that was read replaces the two default entries by its single one, hence size 1
    // against 2. The music list is last in the order, so no row gets as far as filling it and it
    // keeps its defaults.
    EXPECT_EQ(db.m_vSound.At(0).m_strName == "read", c.file > 8);
    EXPECT_EQ(db.m_vPicture.size(), c.file > 7 ? 1u : 2u);
    EXPECT_EQ(db.m_vBgm.size(), 2u);
    EXPECT_EQ(db.m_vBgm.At(1).m_nVolume, 100);
  }
}

// A count of 0 leaves the built-in entries in place instead of emptying the lists.
TEST_F(DatabaseLoadTest, EmptyFilesKeepTheDefaultsAndEntryZeroOfTheEffectListsMeansNone) {
  WriteAllEmpty();
  cDatabase db;
  ASSERT_EQ(db.LoadAll(), 1);
  EXPECT_TRUE(m_vReport.empty());
  EXPECT_EQ(db.m_vAnimeSet.size(), 1u);
  ASSERT_EQ(db.m_vAnime.size(), 2u);
  EXPECT_EQ(db.m_vAnime[0].m_strName, "\x82\xC8\x82\xB5");
  EXPECT_EQ(db.m_vAnime[1].m_strName,
            "\x83"
            "A\x83N\x83V\x83\x87\x83\x93"
            "A");
  // The sizes stand in load order from Bmp_CharaExc on, and the expected numbers below must keep
  // that order.
  const std::size_t sizes[] = {db.m_vBmpCharaExc.size(), db.m_vSwordType.size(), db.m_vEffect.size(),
                               db.m_vCharaEffect.size(), db.m_vScrEffect.size(), db.m_vPicture.size(),
                               db.m_vSound.size(),       db.m_vBgm.size()};
  EXPECT_EQ(std::vector<std::size_t>(std::begin(sizes), std::end(sizes)),
            std::vector<std::size_t>({2, 1, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_vCharaEffect[1].m_nKind, 1);
  EXPECT_EQ(db.m_vScrEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_vAnimeSet[0].m_vAnime.size(), 4u);
  EXPECT_EQ(db.m_vSwordType[0].m_vFrame.size(), 1u);
  EXPECT_EQ(db.m_vEffect[1].m_nCellW, 32);
  EXPECT_TRUE(db.m_vCharaEffectRev.empty());
}

// The count in the file decides the final size, so three entries over two defaults grow the list
// and one shrinks it. For entry 0 of the screen effects just the kind is reset: 5 becomes 0, while
// its parameters 1 to 5 stay as stored.
TEST_F(DatabaseLoadTest, ListsResizeInPlaceAndEntryZeroKindIsReset) {
  WriteAllEmpty();
  // Three screen effects over two defaults; entry 0 stored with kind 5.
  Write("ScrEffect", File(996, 3, [](RawBytes& b) {
          KindEffect(b, 5, {1, 2, 3, 4, 5});
          KindEffect(b, 6, {7, 0, 9, 0, 0});
          KindEffect(b, 13, {10, 1, 60, 0, 0});
        }));
  // One sound when there were two: the list shrinks to one.
  Write("Sound", RawBytes().I32(996).I32(1).I32(1).I32(3).I32(2).Str("s\r\n").Str("a.wav"));
  // A music file of version 813 stores no volume: read entries keep 100.
  Write("Bgm", File(813, 3, [](RawBytes& b) {
          for (int i = 0; i < 3; ++i) b.I32(1).I32(0).I32(2).Str("m").Str("m.ogg");
        }));
  cDatabase db;
  ASSERT_EQ(db.LoadAll(), 1);
  ASSERT_EQ(db.m_vScrEffect.size(), 3u);
  EXPECT_EQ(db.m_vScrEffect[0].m_nKind, 0);
  EXPECT_EQ(db.m_vScrEffect[0].m_nParam, (std::array<std::int32_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(db.m_vScrEffect[1].m_nKind, 6);
  EXPECT_EQ(db.m_vScrEffect[1].m_nParam, (std::array<std::int32_t, 5>{7, 0, 9, 0, 0}));
  EXPECT_EQ(db.m_vScrEffect[2].m_nKind, 13);
  ASSERT_EQ(db.m_vSound.size(), 1u);
  // The stored line break of two characters is reduced to a single newline on loading.
  EXPECT_EQ(db.m_vSound[0].m_strName, "s\n");
  EXPECT_EQ(db.m_vSound[0].m_nExtra, 3);
  ASSERT_EQ(db.m_vBgm.size(), 3u);
  // The third entry lies beyond the two defaults, so a newly added entry must start at volume 100
  // as well.
  for (const cBgmEntry& bgm : db.m_vBgm) EXPECT_EQ(bgm.m_nVolume, 100);
}

TEST_F(DatabaseLoadTest, OldSwordTypeFilesAreCutTo128Entries) {
  struct Case {
    std::int32_t version, count;
    std::size_t expected;
  };
  // 827 and 828 pin the limit: 200 entries are cut to 128 at the first and all kept at the second.
  // Exactly 128 stays 128, and 129 loses one. The 137 row also uses the shorter frame layout that
  // SwordType writes before 138.
  for (const Case& c : {Case{827, 200, 128}, Case{828, 200, 200}, Case{827, 128, 128}, Case{137, 129, 128}}) {
    SCOPED_TRACE(c.version);
    WriteAllEmpty();
    Write("SwordType", File(c.version, c.count, [&](RawBytes& b) {
            for (int i = 0; i < c.count; ++i) SwordType(b, c.version, 1);
          }));
    cDatabase db;
    ASSERT_EQ(db.LoadAll(), 1);
    EXPECT_EQ(db.m_vSwordType.size(), c.expected);
  }
}

// Nothing is loaded here, so the two entries in each list must come from construction alone.
TEST_F(DatabaseLoadTest, GlobalDatabaseIsBuiltWithItsDefaults) {
  EXPECT_EQ(GameRecords().recDatabase.m_vAnime.size(), 2u);
  EXPECT_EQ(GameRecords().recDatabase.m_vBgm.size(), 2u);
}

}  // namespace
