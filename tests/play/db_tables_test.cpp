// The tables prepared from the database at start-up, against examples worked out by hand.
#include <gtest/gtest.h>

#include "gamedata/db_refs.h"
#include "play/world/db_tables.h"
#include "play/world/play_state.h"

namespace {

// One animation frame as the test writes it: the time is in tenths of a second, and a nonzero lock
// marks the frame as locked.
struct F {
  std::int32_t picture, time, lock;
};

cAnime AnimeOf(std::vector<F> frames) {
  cAnime a;
  // Cleared first so that the list holds just the given frames, whatever a new cAnime starts with;
  // an empty argument must give an animation without frames.
  a.m_vFrame.clear();
  for (const F& f : frames) {
    cAnimeFrame fr;
    fr.m_nPicture = f.picture;
    fr.m_nTime = f.time;
    fr.m_bLock = f.lock;
    a.m_vFrame.push_back(fr);
  }
  return a;
}

using Steps = std::vector<ANIMESTEP>;

TEST(DbTablesTest, AnimationStepLists) {
  cDatabase db;
  db.m_vAnime.assign({AnimeOf({{10, 4, 0}, {11, 9, 1}}), AnimeOf({{20, 3, 0}, {21, 2, 1}, {22, 5, 0}}), AnimeOf({}),
                      AnimeOf({{30, 1, 0}, {31, 1, 0}})});
  CheckedVector<ANIMESTEPLIST> table;
  // Sized wrongly on purpose: the build must fit the table to the four animations, not append to
  // it or keep the nine entries.
  table.resize(9);
  BuildAnimeFrameTable(table, db);
  ASSERT_EQ(table.size(), 4u);
  // Entry 0 is the no-animation loop: zero-length locked steps, then restart.
  EXPECT_EQ(table[0], (Steps{{10, 0, 1}, {11, 0, 1}, {-2, 0, 1}}));
  // The lock holds from the first locked frame to the end.
  EXPECT_EQ(table[1], (Steps{{20, 18, 0}, {21, 12, 1}, {22, 30, 1}, {-4, 0, 0}}));
  // An animation without frames still gets its end mark, so a reader of the list finds a step to
  // stop at.
  EXPECT_EQ(table[2], (Steps{{-4, 0, 0}}));
  EXPECT_EQ(table[3], (Steps{{30, 6, 0}, {31, 6, 0}, {-4, 0, 0}}));
  // The duration counts the frames before the first locked one, times the repeat count: 3 tenths x
  // 6 = 18, and 4 repeats give 72. Animation 3 has no lock, so both its frames count: (1 + 1) x 6
  // x 2 = 24.
  EXPECT_EQ(AnimeCommandDuration(db.m_vAnime[1], 1), 18);
  EXPECT_EQ(AnimeCommandDuration(db.m_vAnime[1], 4), 72);
  EXPECT_EQ(AnimeCommandDuration(db.m_vAnime[3], 2), 24);
}

TEST(DbTablesTest, EffectStepListsNeverLock) {
  cDatabase db;
  // Entries 0 and 1 are there without a resize, as a new database already holds two effects.
  db.m_vEffect[0].m_vFrame.assign(2, cEffectFrame());
  db.m_vEffect[1].m_vFrame.clear();
  for (int t : {1, 2, 3}) {
    cEffectFrame f;
    f.m_nPicture = 100 + t;
    f.m_nTime = t;
    db.m_vEffect[1].m_vFrame.push_back(f);
  }
  CheckedVector<ANIMESTEPLIST> table;
  BuildEffectFrameTable(table, db);
  ASSERT_EQ(table.size(), 2u);
  // Entry 0 is the exception to the test's name: as with animations, its steps are locked, last no
  // time and loop.
  EXPECT_EQ(table[0], (Steps{{0, 0, 1}, {0, 0, 1}, {-2, 0, 1}}));
  EXPECT_EQ(table[1], (Steps{{101, 6, 0}, {102, 12, 0}, {103, 18, 0}, {-4, 0, 0}}));
}

// For kinds that run between two values, p[0] is the time in tenths, p[1] the start and p[2] the
// end.
cCharaEffect CharaEffect(int kind, std::array<std::int32_t, 5> p) {
  cCharaEffect e;
  e.m_nKind = kind;
  e.m_nParam = p;
  return e;
}

cScrEffect ScrEffect(int kind, std::array<std::int32_t, 5> p) {
  cScrEffect e;
  e.m_nKind = kind;
  e.m_nParam = p;
  return e;
}

TEST(DbTablesTest, CharacterEffectStatesForwardAndReverse) {
  cDatabase db;
  db.m_vCharaEffect.assign({CharaEffect(3, {9, 9, 9, 9, 9}), CharaEffect(1, {5, 0, 32, 0, 0}),
                            CharaEffect(6, {10, 2, 0, 0, 0}), CharaEffect(4, {5, 7, 7, 2, 2}),
                            CharaEffect(12, {0, 100, 5, 0, 0}), CharaEffect(40, {1, 2, 3, 4, 5})});
  // Turns entry 0 from kind 3 into kind 0. It has to come before the tables are prepared, or the
  // states and the reverse copy would be made from the old kind.
  db.ResetNoneEntries();
  cPlayTables tables;
  // Fills the four state tables and also writes the reverse working copies into the database
  // itself.
  PrepareDatabaseTables(tables, db);
  const auto& fwd = tables.vCharaEffectFwd;
  const auto& rev = tables.vCharaEffectRev;
  ASSERT_EQ(fwd.size(), 6u);
  ASSERT_EQ(rev.size(), 6u);
  // Kind 1 from 0 to 32 in 5 tenths: 32/30 per frame; reverse runs 32 to 0 and the working copy is swapped.
  EXPECT_EQ(fwd[1].m_nStart, 0);
  EXPECT_EQ(fwd[1].m_nEnd, 32);
  EXPECT_DOUBLE_EQ(fwd[1].m_dStep, 32.0 / 30.0);
  // The states point into the database's lists, so the database must outlive the tables, and a
  // list that reallocates needs its tables prepared again.
  EXPECT_EQ(fwd[1].m_lpEffect, &db.m_vCharaEffect[1]);
  EXPECT_EQ(rev[1].m_nStart, 32);
  EXPECT_EQ(rev[1].m_nEnd, 0);
  EXPECT_DOUBLE_EQ(rev[1].m_dValue, 32);
  EXPECT_EQ(rev[1].m_lpEffect, &db.m_vCharaEffectRev[1]);
  EXPECT_EQ(db.m_vCharaEffectRev[1].m_nParam, (std::array<std::int32_t, 5>{5, 32, 0, 0, 0}));
  EXPECT_EQ(db.m_vCharaEffect[1].m_nParam, (std::array<std::int32_t, 5>{5, 0, 32, 0, 0}));
  // Blinking counts 0 to its time and is never swapped.
  EXPECT_EQ(rev[2].m_nStart, 0);
  EXPECT_EQ(rev[2].m_nEnd, 10);
  // One tenth of a second is six frames, so a counter that runs in tenths gains 1/6 per frame.
  EXPECT_DOUBLE_EQ(rev[2].m_dStep, 1.0 / 6.0);
  EXPECT_EQ(db.m_vCharaEffectRev[2].m_nParam[1], 2);
  // Equal start and end: the effect only runs for its time.
  EXPECT_DOUBLE_EQ(fwd[3].m_dStep, 1.0 / 6.0);
  EXPECT_EQ(fwd[3].m_nTime, 5);
  // A time of 0 cannot divide by zero.
  EXPECT_DOUBLE_EQ(fwd[4].m_dStep, 95.0 / 6.0);
  // Entry 0 is kind 0 in both copies; a kind past the table only records its index.
  EXPECT_EQ(db.m_vCharaEffectRev[0].m_nKind, 0);
  EXPECT_EQ(fwd[0].m_nEnd, 0);
  EXPECT_EQ(fwd[5].m_nEffect, 5);
  EXPECT_EQ(fwd[5].m_nTime, 0);
  EXPECT_EQ(db.m_vCharaEffectRev[5].m_nParam, (std::array<std::int32_t, 5>{1, 2, 3, 4, 5}));
}

TEST(DbTablesTest, ScreenEffectStatesForwardAndReverse) {
  cDatabase db;
  db.m_vScrEffect.assign({ScrEffect(0, {}), ScrEffect(1, {10, 1, 2, 3, 4}), ScrEffect(9, {10, 0, 1440, 0, 0}),
                          ScrEffect(13, {4, 8, 8, 0, 0}), ScrEffect(2, {10, 4, 4, 0, 0})});
  cPlayTables tables;
  PrepareDatabaseTables(tables, db);
  const auto& fwd = tables.vScrEffectFwd;
  const auto& rev = tables.vScrEffectRev;
  ASSERT_EQ(fwd.size(), 5u);
  // Move: reverse swaps p1 with p3 and p2 with p4.
  EXPECT_EQ(fwd[1].m_nWork1, 1);
  EXPECT_EQ(fwd[1].m_nWork2, 2);
  EXPECT_EQ(rev[1].m_nWork1, 3);
  EXPECT_EQ(rev[1].m_nWork2, 4);
  EXPECT_EQ(db.m_vScrEffectRev[1].m_nParam, (std::array<std::int32_t, 5>{10, 3, 4, 1, 2}));
  EXPECT_DOUBLE_EQ(fwd[2].m_dValue, 0);
  // 10 tenths are 60 frames, so the value gains 24 per frame.
  EXPECT_DOUBLE_EQ(fwd[2].m_dStep, 1440.0 / 60.0);
  EXPECT_DOUBLE_EQ(rev[2].m_dValue, 1440);
  // Start and end are both 8, which leaves no distance to step through; the flag makes the effect
  // end by its time of 4 tenths.
  EXPECT_EQ(fwd[3].m_bTimeOnly, 1);
  EXPECT_EQ(fwd[3].m_nTime, 4);
  EXPECT_DOUBLE_EQ(fwd[4].m_dStep, 1.0 / 6.0);
  // Kind 2 counts time anyway, so its equal parameters do not set the flag.
  EXPECT_EQ(fwd[4].m_bTimeOnly, 0);
  EXPECT_EQ(db.m_vScrEffectRev[4].m_nParam, (std::array<std::int32_t, 5>{10, 4, 4, 0, 0}));
}

TEST(DbTablesTest, ParameterTables) {
  // The tables are flat with five entries per kind: kind x 5 + parameter, so this is the last
  // parameter of kind 4.
  EXPECT_EQ(CharaEffectParams[4 * 5 + 4].m_sDefault, 2);
  EXPECT_EQ(CharaEffectParams[12 * 5 + 3].m_sMin, -16);
  EXPECT_EQ(ScrEffectParams[11 * 5 + 2].m_sMax, 6400);
  EXPECT_EQ(ScrEffectParams[0].m_strLabel, "");
  // The name is kept as Shift-JIS bytes; the plain "j" is the second byte of the first character,
  // not a letter.
  EXPECT_EQ(CharaEffectNames[0], "\x94j\x97\xF4");  // "破裂"
  EXPECT_EQ(CharaEffectNames[16], "");
  EXPECT_EQ(ScrEffectNames[13], "");
  // A null label must read as an empty text, so that callers can use it without a check.
  EXPECT_EQ(OPTPARAM(nullptr, 1, 2, 3).m_strLabel, "");
}

}  // namespace

namespace {

TEST(DbRefsTest, AnswersFromTheDatabaseLists) {
  cDatabase db;
  db.m_vSound.resize(5);
  db.m_vSwordType.resize(2);
  db.m_vSwordType[1].m_vFrame.resize(3);
  db.m_vSwordType[1].m_vFrame[2].m_nTime = 7;
  cDatabaseRefs refs(db);
  EXPECT_EQ(refs.ListSize(DbList::Sound), 5);
  // The animations were not resized here: two is what a new database holds.
  EXPECT_EQ(refs.ListSize(DbList::Anime), 2);
  EXPECT_EQ(refs.ListSize(DbList::SwordType), 2);
  EXPECT_EQ(refs.SwordFrameCount(1), 3);
  // The list has two entries, so index 2 is just past its end; it and a negative index answer 0
  // instead of reaching outside the list.
  EXPECT_EQ(refs.SwordFrameCount(2), 0);
  EXPECT_EQ(refs.SwordFrameCount(-1), 0);
  EXPECT_EQ(refs.SwordFrameTime(1, 2), 7);
  EXPECT_EQ(refs.SwordFrameTime(1, 3), 0);
  // Entry 0 was left untouched, so this is the time of a default frame, unlike the 0 for a frame
  // that does not exist.
  EXPECT_EQ(refs.SwordFrameTime(0, 0), 1);
}

}  // namespace
