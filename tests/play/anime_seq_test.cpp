// The frame sequencer: what each tick shows, the lock, Change, and sequences whose control steps
// would lead outside them.
#include <gtest/gtest.h>

#include <vector>

#include "play/world/anime_seq.h"

namespace {

constexpr int A = 10, B = 11, C = 12;

std::vector<int> Ticks(cAnimeSeq& s, int ticks) {
  std::vector<int> out;
  for (int i = 0; i < ticks; ++i) out.push_back(s.Update());
  return out;
}

TEST(AnimeSeqTest, TicksShowEachStepForItsDurationLessOneAfterSet) {
  struct Case {
    const char* what;
    std::vector<ANIMESTEPLIST> seqs;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"restart", {{{A, 2, 0}, {B, 3, 0}, {kStepRestart, 0, 0}}}, {A, B, B, B, A, A, B, B, B, A, A}},
      {"stay", {{{A, 2, 0}, {kStepStay, 0, 0}}}, {A, A, A, A, A, A}},
      {"jump on the first tick",
       {{{A, 1, 0}, {kStepJump, 2, 0}}, {{B, 5, 0}}, {{C, 2, 0}, {kStepRestart, 0, 0}}},
       {C, C, C, C}},
      {"a first step of duration 1 is replaced at once",
       {{{A, 1, 0}, {B, 2, 0}, {kStepEnd, 0, 0}}},
       {B, B, kStepEnd, kStepEnd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cAnimeSeq s;
    s.Build(c.seqs);
    ASSERT_EQ(s.Set(0, 1), 1);
    EXPECT_EQ(s.GetValue(), c.seqs[0][0].m_nValue);
    EXPECT_EQ(Ticks(s, static_cast<int>(c.expected.size())), c.expected);
  }
}

TEST(AnimeSeqTest, LockRefusesUnforcedChangesAndChangeNeverRestarts) {
  cAnimeSeq s;
  s.Build({{{A, 3, 1}, {B, 3, 0}, {kStepRestart, 0, 0}}, {{C, 2, 0}, {kStepRestart, 0, 0}}});
  s.Set(0, 1);
  s.Update();
  EXPECT_EQ(s.Set(1, 0), 0);  // A is locked: the animation goes on
  EXPECT_EQ(s.m_nSeq, 0);
  EXPECT_EQ(s.Update(), A);
  EXPECT_EQ(s.Change(0, 0), 1);  // the current sequence, locked or not, is not restarted
  EXPECT_EQ(s.m_nTick, 2);
  EXPECT_EQ(s.Update(), B);
  EXPECT_EQ(s.Change(0, 1), 1);
  EXPECT_EQ(s.m_nStep, 1);
  EXPECT_EQ(s.Change(1, 0), 1);  // B is not locked
  EXPECT_EQ(s.GetValue(), C);
  EXPECT_EQ(s.Set(1, 1), 1);

  cAnimeSeq empty;
  EXPECT_EQ(empty.Update(), 0);
  EXPECT_EQ(empty.GetValue(), 0);
  EXPECT_EQ(empty.m_nTick, 0);
}

// Each of these used to step outside its sequence.
TEST(AnimeSeqTest, ControlStepsNeverLeaveTheSequence) {
  cAnimeSeq s;
  // Ticking on after an end mark: the end mark stays.
  s.Build({{{A, 1, 0}, {kStepEnd, 0, 0}}});
  s.Set(0, 1);
  EXPECT_EQ(Ticks(s, 4), (std::vector<int>{kStepEnd, kStepEnd, kStepEnd, kStepEnd}));
  EXPECT_EQ(s.m_nStep, 1);

  // A sequence of one control step (a stay mark at step 0 among them) keeps step 0.
  for (int control : {kStepRestart, kStepStay, kStepEnd}) {
    s.Build({{{control, 0, 0}}});
    s.Set(0, 1);
    EXPECT_EQ(Ticks(s, 3), (std::vector<int>{control, control, control}));
    EXPECT_EQ(s.m_nStep, 0);
  }

  // A jump, or a Set, to a sequence that does not exist is ignored.
  s.Build({{{A, 2, 0}, {kStepJump, 7, 0}}});
  s.Set(0, 1);
  EXPECT_EQ(Ticks(s, 3), (std::vector<int>{A, A, A}));
  EXPECT_EQ(s.m_nSeq, 0);
  EXPECT_EQ(s.Set(7, 1), 0);
  EXPECT_EQ(s.Set(-1, 1), 0);
  EXPECT_EQ(s.m_nSeq, 0);
}

TEST(AnimeSeqTest, BuildCutsAfterTheFirstControlStep) {
  cAnimeSeq s;
  s.Build({{{A, 1, 0}, {kStepRestart, 0, 0}, {B, 1, 0}}, {{kStepEnd, 0, 0}, {A, 1, 0}}});
  ASSERT_EQ(s.m_vSeq.size(), 2u);
  EXPECT_EQ(s.m_vSeq[0].size(), 2u);
  EXPECT_EQ(s.m_vSeq[1].size(), 1u);
}

}  // namespace
