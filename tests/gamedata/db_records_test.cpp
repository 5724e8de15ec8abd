// The element records of the database: their layouts by version and their fix-ups of old files.
#include <gtest/gtest.h>

#include <climits>

#include "db_fixture.h"
#include "gamedata/database.h"

namespace {

using namespace dbraw;
using Bytes = std::vector<std::uint8_t>;

// Each test builds the raw bytes of one list file, runs the matching loader over a default list
// and checks the entries it gets back. The version number at the head of the file decides which
// members the loader expects, so most tests load the same values on both sides of a version
// boundary.
class DbRecordTest : public DbFolderTest {
 protected:
  // Loads bytes through the list's file loader, starting from the database's default list.
  template <class T>
  CheckedVector<T> Load(int (*loader)(CheckedVector<T>&, const std::string&), CheckedVector<T> list,
                        const RawBytes& bytes, int expectOk = 1) {
    // Loads within one test share this file name and overwrite each other. That works because the
    // loader has finished and the list is returned before the next load begins.
    std::string path = m_Dir / "list.dat";
    bytes.WriteTo(path);
    // The list is a by-value copy, so the loader changes neither m_Defaults nor an earlier result.
    // EXPECT is needed here: the ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failed load the caller still gets the list to inspect.
    EXPECT_EQ(loader(list, path), expectOk);
    return list;
  }
  // Supplies the starting list of each load. Members that a file does not store keep the class
  // defaults, and a failed load has to leave these entries in place.
  cDatabase m_Defaults;
};

TEST_F(DbRecordTest, AnimationSetsOfOldVersionsGetTheirFourSlots) {
  struct Case {
    std::int32_t version;
    std::vector<std::string> stored;
    std::vector<std::string> expected;
  };
  const std::string fly = "\x94\xF2\x8Ds", flyMove = "\x94\xF2\x8Ds\x88\xDA\x93\xAE";
  // Below 128 just the first two stored names survive, and slots 2 and 3 get the fixed names: at
  // 127 the stored c to f are dropped. From 128 on the stored list is taken as it is, even with a
  // single animation as in the 996 case.
  const Case cases[] = {
      {118, {"a", "b"}, {"a", "b", fly, flyMove}},
      {127, {"a", "b", "c", "d", "e", "f"}, {"a", "b", fly, flyMove}},
      {128, {"a", "b", "c", "d", "e", "f"}, {"a", "b", "c", "d", "e", "f"}},
      {996, {"a"}, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The 5, 9 and 3 are the invincible, block character and flying offsets that are checked
    // below.
    auto list = Load(LoadAnimeSetFile, m_Defaults.m_vAnimeSet,
                     File(c.version, 1, [&](RawBytes& b) { AnimeSet(b, c.version, c.stored, 5, 9, 3); }));
    // Stops the test here, because list[0] is read without a bounds check of its own in the lines
    // that follow.
    ASSERT_EQ(list.size(), 1u);
    std::vector<std::string> names;
    for (const cAnime& a : list[0].m_vAnime) names.push_back(a.m_strName);
    EXPECT_EQ(names, c.expected);
    EXPECT_EQ(list[0].m_strName, "set");
    EXPECT_EQ(list[0].m_nInvincibleOffset, 5);
    EXPECT_EQ(list[0].m_nBlockCharaOffset, 9);
    // Before 119 the flying offset was not stored: the default 0 stays.
    EXPECT_EQ(list[0].m_nFlyingOffset, c.version >= 119 ? 3 : 0);
  }
}

TEST_F(DbRecordTest, AnimationsBefore55StoreNoMembers) {
  // Three entries are stored where the default list has two, so the list must grow as well. The
  // frames are checked to prove the alignment: reading members that version 54 does not store
  // would shift the name and both frames.
  auto old = Load(LoadAnimeFile, m_Defaults.m_vAnime, File(54, 3, [](RawBytes& b) {
                    for (int i = 0; i < 3; ++i) Anime(b, 54, "x", {{7, 2, 0}, {8, 3, 1}});
                  }));
  ASSERT_EQ(old.size(), 3u);
  for (const cAnime& a : old) {
    // The expected 0, 1, 0 are the defaults of the three members, since the file has nothing to
    // put there.
    EXPECT_EQ(a.m_sExtra1, 0);
    EXPECT_EQ(a.m_cExtra2, 1);
    EXPECT_EQ(a.m_sExtra3, 0);
    ASSERT_EQ(a.m_vFrame.size(), 2u);
    EXPECT_EQ(a.m_vFrame[1].m_nPicture, 8);
    EXPECT_EQ(a.m_vFrame[1].m_bLock, 1);
  }
  auto current =
      Load(LoadAnimeFile, m_Defaults.m_vAnime, File(55, 1, [](RawBytes& b) { Anime(b, 55, "y", {}, -2, -3, 300); }));
  // The negative values show that both members are read as signed, and 300 needs more than one
  // byte. The empty frame list stays empty; no default frame is added.
  EXPECT_EQ(current[0].m_sExtra1, -2);
  EXPECT_EQ(current[0].m_cExtra2, -3);
  EXPECT_EQ(current[0].m_sExtra3, 300);
  EXPECT_TRUE(current[0].m_vFrame.empty());
  // One entry stored: the second default entry is dropped.
  EXPECT_EQ(current.size(), 1u);
}

TEST_F(DbRecordTest, ExtraValuesOfFilesBefore153AreCleared) {
  // The entry is one integer member with value 5, then two strings. The bytes are the same for 152
  // and 153, so the differing results come from the version alone.
  auto picture = [](std::int32_t v) {
    return File(v, 1, [](RawBytes& b) { b.I32(1).I32(5).I32(2).Str("p").Str("p.bmp"); });
  };
  EXPECT_EQ(Load(LoadPictureFile, m_Defaults.m_vPicture, picture(152))[0].m_nExtra, 0);
  EXPECT_EQ(Load(LoadPictureFile, m_Defaults.m_vPicture, picture(153))[0].m_nExtra, 5);
  EXPECT_EQ(Load(LoadPictureFile, m_Defaults.m_vPicture, picture(153))[0].m_strFile, "p.bmp");

  // The extra value is 7 and the cell sizes are 48 and 16. Width and height differ so that a swap
  // would be noticed.
  auto effect = [](std::int32_t v) { return File(v, 1, [v](RawBytes& b) { Effect(b, v, 7, {{1, 1, 0}}, 48, 16); }); };
  EXPECT_EQ(Load(LoadEffectFile, m_Defaults.m_vEffect, effect(152))[0].m_nExtra, 0);
  auto e153 = Load(LoadEffectFile, m_Defaults.m_vEffect, effect(153));
  EXPECT_EQ(e153[0].m_nExtra, 7);
  EXPECT_EQ(e153[0].m_nCellW, 48);
  EXPECT_EQ(e153[0].m_nCellH, 16);
  // Before 151 there is no extra member at all; the cell sizes still land in place.
  EXPECT_EQ(Load(LoadEffectFile, m_Defaults.m_vEffect, effect(150))[0].m_nCellW, 48);

  // The character bitmap's extra exists from 152 but is still cleared in a 152 file.
  auto bmp = [](std::int32_t v, bool cells) {
    // With cells the member count is 3 and the values are 5, 1 and 4; without them it is 1 and
    // just the 5 is stored. The strings follow directly, so a wrong count would make the loader
    // read them as numbers.
    return File(v, 1, [=](RawBytes& b) {
      b.I32(cells ? 3 : 1).I32(5);
      if (cells) b.I32(1).I32(4);
      b.I32(2).Str("c").Str("c.bmp");
    });
  };
  auto b152 = Load(LoadBmpCharaExcFile, m_Defaults.m_vBmpCharaExc, bmp(152, false));
  EXPECT_EQ(b152[0].m_nExtra, 0);
  auto b171 = Load(LoadBmpCharaExcFile, m_Defaults.m_vBmpCharaExc, bmp(171, false));
  EXPECT_EQ(b171[0].m_nExtra, 5);
  // Version 171 does not store the two cell members, so their defaults 0 and 2 remain. The 172
  // file stores 1 and 4, which differ from both.
  EXPECT_EQ(b171[0].m_bOwnCellSize, 0);
  EXPECT_EQ(b171[0].m_nCellScale, 2);
  auto b172 = Load(LoadBmpCharaExcFile, m_Defaults.m_vBmpCharaExc, bmp(172, true));
  EXPECT_EQ(b172[0].m_bOwnCellSize, 1);
  EXPECT_EQ(b172[0].m_nCellScale, 4);

  // Sounds follow the same rule as pictures: the stored 5 is cleared at 152 while the strings
  // after it are still read correctly.
  auto sound = Load(LoadSoundFile, m_Defaults.m_vSound,
                    File(152, 1, [](RawBytes& b) { b.I32(1).I32(5).I32(2).Str("s").Str("s.wav"); }));
  EXPECT_EQ(sound[0].m_nExtra, 0);
  EXPECT_EQ(sound[0].m_strFile, "s.wav");
}

TEST_F(DbRecordTest, MusicVolumeIsStoredFrom814) {
  // At 813 one member is stored and the volume stays at its default of 100. At 814 the count rises
  // to 2 and the 40 is read.
  auto bgm = [](std::int32_t v) {
    return File(v, 1, [v](RawBytes& b) {
      b.I32(v >= 814 ? 2 : 1).I32(0);
      if (v >= 814) b.I32(40);
      b.I32(2).Str("m").Str("m.mid");
    });
  };
  EXPECT_EQ(Load(LoadBgmFile, m_Defaults.m_vBgm, bgm(813))[0].m_nVolume, 100);
  EXPECT_EQ(Load(LoadBgmFile, m_Defaults.m_vBgm, bgm(814))[0].m_nVolume, 40);
}

TEST_F(DbRecordTest, SwordFramesBefore138HaveNoFlipFlags) {
  auto old = Load(LoadSwordTypeFile, m_Defaults.m_vSwordType, File(137, 1, [](RawBytes& b) { SwordType(b, 137, 2); }));
  ASSERT_EQ(old[0].m_vFrame.size(), 2u);
  // The second frame is checked because an error in the length of the first would show up in it.
  const cSwordFrame& f = old[0].m_vFrame[1];
  // X on and Y off are the defaults of a new frame; DefaultEntriesSaveInTheCurrentLayout pins the
  // same pair as bytes.
  EXPECT_EQ(f.m_bFlipOffsetX, 1);
  EXPECT_EQ(f.m_bFlipOffsetY, 0);
  EXPECT_EQ(std::vector<int>(
                {f.m_nOffsetX, f.m_nOffsetY, f.m_nPlace, f.m_nSrcX, f.m_nSrcY, f.m_nWidth, f.m_nHeight, f.m_nTime}),
            std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(old[0].m_strFileRight, "r.bmp");
  EXPECT_EQ(old[0].m_strFileLeft, "l.bmp");
  auto now = Load(LoadSwordTypeFile, m_Defaults.m_vSwordType, File(996, 1, [](RawBytes& b) { SwordType(b, 996, 1); }));
  // The current file holds the opposite of both defaults, so these values must have been read. The
  // placement follows the flags in the frame and would be wrong if they were skipped.
  EXPECT_EQ(now[0].m_vFrame[0].m_bFlipOffsetX, 0);
  EXPECT_EQ(now[0].m_vFrame[0].m_bFlipOffsetY, 1);
  EXPECT_EQ(now[0].m_vFrame[0].m_nPlace, 3);
}

// A frame's placement is one of the four the editor lists (in front, behind, above, below); any
// other is damage of SwordType.dat.
TEST_F(DbRecordTest, SwordFramePlacementsOutsideTheFourAreDamage) {
  // 0 and 3 are the ends of the accepted range, 4 and -1 the nearest values outside it. The two
  // extremes guard against a range check that overflows.
  for (std::int32_t place : {0, 3, 4, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(place);
    const RawBytes file = File(996, 1, [place](RawBytes& b) {
      b.I32(1).I32(0).I32(3).Str("sword").Str("r.bmp").Str("l.bmp").I32(1);
      Block(b, {1, 2, 0, 1, place, 4, 5, 6, 7, 8}, {});
    });
    const bool listed = place >= 0 && place <= 3;
    auto list = Load(LoadSwordTypeFile, m_Defaults.m_vSwordType, file, listed ? 1 : 0);
    // After a refused load the list still holds the default entry, so its placement says nothing
    // about the file.
    if (listed) {
      EXPECT_EQ(list[0].m_vFrame[0].m_nPlace, place);
    }
  }
}

TEST_F(DbRecordTest, EffectParametersOfFilesUpTo510GetTheirCoarseness) {
  struct Case {
    bool chara;
    std::int32_t version, kind;
    std::array<std::int32_t, 5> expected;
  };
  // All parameters are stored as 0, so a nonzero result was filled in by the loader. For
  // characters, kinds 4 and 5 get 2 in the last parameter and kind 10 gets 2 in the fourth. For
  // the screen, kind 10 gets 8 in the fourth, and kinds 6 and 7 get 8 and 10 in the last. Kinds
  // outside the tables and files of version 511 stay untouched.
  const Case cases[] = {
      {true, 510, 4, {0, 0, 0, 0, 2}},  {true, 510, 5, {0, 0, 0, 0, 2}},   {true, 510, 10, {0, 0, 0, 2, 0}},
      {true, 511, 4, {0, 0, 0, 0, 0}},  {true, 510, 6, {0, 0, 0, 0, 0}},   {true, 510, 17, {0, 0, 0, 0, 0}},
      {true, 510, -3, {0, 0, 0, 0, 0}}, {false, 500, 10, {0, 0, 0, 8, 0}}, {false, 500, 7, {0, 0, 0, 0, 10}},
      {false, 500, 6, {0, 0, 0, 0, 8}}, {false, 500, 9, {0, 0, 0, 0, 0}},  {false, 511, 6, {0, 0, 0, 0, 0}},
      {false, 500, 4, {0, 0, 0, 0, 0}}, {false, 500, 14, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.chara ? "chara " : "screen ") << c.version << " kind " << c.kind);
    RawBytes file = File(c.version, 2, [&](RawBytes& b) {
      KindEffect(b, 1, {0, 0, 0, 0, 0});
      KindEffect(b, c.kind, {0, 0, 0, 0, 0});
    });
    std::array<std::int32_t, 5> got;
    if (c.chara) got = Load(LoadCharaEffectFile, m_Defaults.m_vCharaEffect, file)[1].m_nParam;
    else got = Load(LoadScrEffectFile, m_Defaults.m_vScrEffect, file)[1].m_nParam;
    EXPECT_EQ(got, c.expected);
  }
}

// The drawing handlers are tables by kind; a kind past them is read as no effect.
TEST_F(DbRecordTest, UnknownEffectKindsBecomeNone) {
  struct Case {
    bool chara;
    std::int32_t kind, expected;
  };
  // The last kind kept is 16 for characters and 13 for the screen. One more, or a negative number,
  // gives 0, so the result can be used as a table index.
  for (const Case& c : {Case{true, 16, 16}, Case{true, 17, 0}, Case{true, -1, 0}, Case{false, 13, 13},
                        Case{false, 14, 0}, Case{false, INT32_MIN, 0}}) {
    SCOPED_TRACE(testing::Message() << c.chara << " " << c.kind);
    RawBytes file = File(996, 2, [&](RawBytes& b) {
      KindEffect(b, 1, {0, 0, 0, 0, 0});
      KindEffect(b, c.kind, {1, 2, 3, 4, 5});
    });
    if (c.chara) EXPECT_EQ(Load(LoadCharaEffectFile, m_Defaults.m_vCharaEffect, file)[1].m_nKind, c.expected);
    else EXPECT_EQ(Load(LoadScrEffectFile, m_Defaults.m_vScrEffect, file)[1].m_nKind, c.expected);
  }
}

// Counts inside an entry are checked like the list's own: a negative or oversized one is a
// damaged file, and the list keeps what it had.
TEST_F(DbRecordTest, BadNestedCountsAreDamagedFiles) {
  // Each count fails in its own way: two are negative, 1000000 is far more than the file can hold,
  // and 3 looks plausible but just one frame follows, so the data ends while the second is read.
  for (std::int32_t count : {-1, INT32_MIN, 1000000, 3}) {
    SCOPED_TRACE(count);
    RawBytes file = File(996, 1, [&](RawBytes& b) {
      b.I32(3).I16(0).I8(1).I16(0).I32(1).Str("a").I32(count);
      Block(b, {1, 1, 0}, {});
    });
    auto list = Load(LoadAnimeFile, m_Defaults.m_vAnime, file, 0);
    // Both default entries and the first one's name are still there, so a failed load leaves no
    // half-read entry behind.
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_strName, "\x82\xC8\x82\xB5");
  }
  // More members than the class stores: damaged.
  auto list = Load(LoadPictureFile, m_Defaults.m_vPicture,
                   File(996, 1, [](RawBytes& b) { b.I32(2).I32(0).I32(0).I32(2).Str("").Str(""); }), 0);
  EXPECT_EQ(list.size(), 2u);
}

// The current layout of each element, pinned against bytes written by hand.
TEST_F(DbRecordTest, DefaultEntriesSaveInTheCurrentLayout) {
  // Saves through the base class reference, so one helper serves all the record types and returns
  // exactly the bytes each of them writes.
  auto bytesOf = [](cRecord& r) {
    cRecordWriter w("");
    r.Save(w);
    return w.Bytes();
  };
  cAnime anime;
  cAnimeSet set;
  cEffect effect;
  cCharaEffect charaEffect;
  cSwordType sword;
  cBgmEntry bgm;
  cBmpCharaExc bmp;
  cSound sound;
  RawBytes animeBytes;
  Anime(animeBytes, 996, "", {{0, 1, 0}});
  EXPECT_EQ(bytesOf(anime), animeBytes.Get());
  RawBytes setBytes;
  // Three integers and one string form the set's own block. The 4 after it counts the nested
  // animations, each written in the full animation layout with one default frame.
  Block(setBytes, {4, 8, 0}, {""}).I32(4);
  for (const char* n :
       {"\x97\xA7\x82\xBF", "\x97\xA7\x82\xBF\x88\xDA\x93\xAE", "\x94\xF2\x8Ds", "\x94\xF2\x8Ds\x88\xDA\x93\xAE"})
    Anime(setBytes, 996, n, {{0, 1, 0}});
  EXPECT_EQ(bytesOf(set), setBytes.Get());
  // Four integers and two strings, then a frame count of 1. That frame has two integers, 0 and 1,
  // and closes with a string count of 0.
  EXPECT_EQ(
      bytesOf(effect),
      Bytes(RawBytes().I32(4).I32(0).I32(32).I32(32).I32(0).I32(2).Str("").Str("").I32(1).I32(2).I32(0).I32(1).I32(0)));
  EXPECT_EQ(bytesOf(charaEffect), Bytes(RawBytes().I32(2).I32(1).I32(0).I32(0).I32(0).I32(0).I32(0).I32(1).Str("")));
  // The 10 after the frame count of 1 is the number of integers in the frame. The third of them is
  // the horizontal flip flag, on by default, and the last is the time, 1.
  EXPECT_EQ(bytesOf(sword), Bytes(RawBytes()
                                      .I32(1)
                                      .I32(0)
                                      .I32(3)
                                      .Str("")
                                      .Str("")
                                      .Str("")
                                      .I32(1)
                                      .I32(10)
                                      .I32(0)
                                      .I32(0)
                                      .I32(1)
                                      .I32(0)
                                      .I32(0)
                                      .I32(0)
                                      .I32(0)
                                      .I32(0)
                                      .I32(0)
                                      .I32(1)
                                      .I32(0)));
  EXPECT_EQ(bytesOf(bgm), Bytes(RawBytes().I32(2).I32(0).I32(100).I32(2).Str("").Str("")));
  EXPECT_EQ(bytesOf(bmp), Bytes(RawBytes().I32(3).I32(0).I32(0).I32(2).I32(2).Str("").Str("")));
  EXPECT_EQ(bytesOf(sound), Bytes(RawBytes().I32(1).I32(0).I32(2).Str("").Str("")));
  // Valid placements end at 3, but index 4 is read here too, so the table needs an entry after the
  // four names.
  EXPECT_EQ(SwordPlaceNames[3], "\x89\xBA");
  EXPECT_EQ(SwordPlaceNames[4], "");
}

}  // namespace
