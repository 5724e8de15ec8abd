// The strip effects are pure geometry: their blits are recorded and compared with the pieces they
// must cut, no pixels needed.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "gfx/dd_device.h"
#include "../support/test_world.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/gfx_state.h"

namespace {

// Records are built by position, so the member order is part of the expected values in the tests
// below. Trailing members that are left out stay zero, which is how the batch markers get by with
// two or three values. The destination surface is not part of a record.
struct BLITREC {
  char kind = 0;  // 'b' blit, 's' stretch, '[' batch begun, ']' batch ended
  DDSURFACEDATA* src = nullptr;
  int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, sw = 0, sh = 0, flags = 0;
  bool operator==(const BLITREC&) const = default;
};

std::vector<BLITREC> gRec;

// A plain blit has no source size of its own, so w and h are stored a second time as sw and sh.
// Expected 'b' records must repeat them in the same way.
int RecBlt(DDSURFACEDATA*, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags) {
  gRec.push_back({'b', src, x, y, w, h, sx, sy, w, h, flags});
  return 0;
}
int RecStretch(DDSURFACEDATA*, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
               int flags) {
  gRec.push_back({'s', src, x, y, w, h, sx, sy, sw, sh, flags});
  return 0;
}
// The merge argument lands in x, the third member, and Batched() reads it back from there.
void RecBegin(int merge) { gRec.push_back({'[', nullptr, merge}); }
void RecEnd() { gRec.push_back({']', nullptr}); }

class StripTest : public ::testing::Test {
 protected:
  cTestWorld world;
  // gRec is global and outlives a test, so it has to be emptied before each one. The surface sizes
  // matter to the expected numbers: the count of 412 strips further down, for instance, comes from
  // the source width of 512.
  void SetUp() override {
    gRec.clear();
    StripBlits = {&RecBlt, &RecStretch, &RecBegin, &RecEnd};
    dst.nWidth = 640, dst.nHeight = 480;
    src.nWidth = 512, src.nHeight = 256;
    back.nWidth = 512, back.nHeight = 256;
  }

  // The recorded blits without the batch markers.
  std::vector<BLITREC> Blits() const {
    std::vector<BLITREC> out;
    for (const BLITREC& r : gRec)
      if (r.kind == 'b' || r.kind == 's') out.push_back(r);
    return out;
  }
  // Looks at the two ends of the recording: an unmerged batch (merge 0) must open it and a batch
  // end must close it. An empty batch passes too, which lets tests check a call that opens a batch
  // and draws nothing.
  bool Batched() const {
    return gRec.size() >= 2 && gRec.front().kind == '[' && gRec.front().x == 0 && gRec.back().kind == ']';
  }

  DDSURFACEDATA dst, src, back;
};

TEST_F(StripTest, WaveCutsThirteenColumnsAndShiftsThemAlongTheSine) {
  // Width 100 in strips of 8 gives 12.5, so 13 columns with the last 4 wide, and one full wave
  // over them is 360 / 12.5 = 28.8 degrees a column. Column 0: 10 * sin(28.8) = 4.82, plus 0.5,
  // cut to 5. Column 6: 10 * sin(201.6) = -3.68, plus 0.5, cut toward zero to -3.
  DDEffectWave(&dst, 100, 50, 100, 40, 1, 10.0, 0, 8, &src, 20, 30, 1, 1);
  // Every column already has one step of 28.8 degrees; "+ 0.5, then toward zero" on the negatives.
  const int shift[13] = {5, 8, 10, 9, 6, 1, -3, -7, -9, -9, -6, -1, 2};
  std::vector<BLITREC> b = Blits();
  ASSERT_EQ(b.size(), 13u);
  EXPECT_TRUE(Batched());
  for (int i = 0; i < 13; ++i) {
    const int w = i < 12 ? 8 : 4;
    EXPECT_EQ(b[i], (BLITREC{'b', &src, 100 + 8 * i, 50 + shift[i], w, 40, 20 + 8 * i, 30, w, 40, 1}))
        << "column " << i;
  }
}

TEST_F(StripTest, WaveRowsMoveSidewaysAndThicknessZeroDrawsNothingAtAll) {
  // With the last argument 0 the strips are rows and the sine moves x. Row 2 starts at 50 + 2 * 8
  // = 66 and shifts by 10 * sin(86.4) = 9.98, plus 0.5, cut to 10, hence x 110.
  DDEffectWave(&dst, 100, 50, 40, 100, 1, 10.0, 0, 8, &src, 0, 0, 0, 0);
  std::vector<BLITREC> b = Blits();
  ASSERT_EQ(b.size(), 13u);
  EXPECT_EQ(b[2].x, 110);
  EXPECT_EQ(b[2].y, 66);
  EXPECT_EQ(b[12].h, 4);

  gRec.clear();
  DDEffectWave(&dst, 100, 50, 40, 100, 1, 10.0, 0, 0, &src, 0, 0, 0, 0);
  EXPECT_TRUE(gRec.empty()) << "not even a batch";

  gRec.clear();
  DDEffectWave(&dst, 100, 50, 40, 100, 3, 0.0, 77, 5, &src, 0, 0, 0, 1);
  for (const BLITREC& r : Blits()) EXPECT_EQ(r.y, 50) << "amplitude 0 leaves every strip in place";
}

TEST_F(StripTest, WaveShiftThatIsNotANumberDrawsNothing) {
  // Neither shift can be turned into an int: one is not a number, the other is far beyond the int
  // range. The strips are dropped one by one inside the batch, so the markers are still recorded.
  DDEffectWave(&dst, 100, 50, 40, 40, 1, std::numeric_limits<double>::quiet_NaN(), 0, 8, &src, 0, 0, 0, 1);
  DDEffectWave(&dst, 100, 50, 40, 40, 1, 1e300, 0, 8, &src, 0, 0, 0, 1);
  EXPECT_TRUE(Blits().empty());
  EXPECT_TRUE(Batched());
}

TEST_F(StripTest, SplitDrawsOddStripsBeforeEvenOnes) {
  // 50 / 5 gives ten columns. Odd ones go up by 7 and even ones down by 7, and the drawing order
  // decides which lie on top where they overlap.
  DDEffectSplit(&dst, 100, 100, 50, 40, 5, 7, &src, 10, 20, 1, 1);
  std::vector<BLITREC> b = Blits();
  ASSERT_EQ(b.size(), 10u);
  EXPECT_TRUE(Batched());
  const int order[10] = {1, 3, 5, 7, 9, 0, 2, 4, 6, 8};
  for (int k = 0; k < 10; ++k) {
    const int i = order[k], dy = i % 2 ? -7 : 7;
    EXPECT_EQ(b[k], (BLITREC{'b', &src, 100 + 5 * i, 100 + dy, 5, 40, 10 + 5 * i, 20, 5, 40, 1})) << "strip " << i;
  }
  gRec.clear();
  // Rows now, moved sideways by 3. The first blit is strip 1, at x 100 - 3 = 97 and y 100 + 4 =
  // 104; the sixth is strip 0, the first even one, at x 103.
  DDEffectSplit(&dst, 100, 100, 50, 40, 4, 3, &src, 10, 20, 0, 0);
  ASSERT_EQ(Blits().size(), 10u) << "40 rows of 4";
  EXPECT_EQ(Blits()[0].x, 97);
  EXPECT_EQ(Blits()[0].y, 104);
  EXPECT_EQ(Blits()[5].x, 103);
}

TEST_F(StripTest, SplitOfThicknessZeroIsOnePlainBlitAndThickerThanThePictureNothing) {
  DDEffectSplit(&dst, 100, 100, 50, 40, 0, 7, &src, 10, 20, 1, 1);
  ASSERT_EQ(gRec.size(), 1u) << "no batch";
  EXPECT_EQ(gRec[0], (BLITREC{'b', &src, 100, 100, 50, 40, 10, 20, 50, 40, 1}));
  gRec.clear();
  DDEffectSplit(&dst, 100, 100, 50, 40, 51, 7, &src, 10, 20, 1, 1);
  EXPECT_TRUE(Blits().empty());
  // The remainder of the width is not drawn: 50 / 15 gives three strips, the last 5 columns lost.
  gRec.clear();
  DDEffectSplit(&dst, 100, 100, 50, 40, 15, 0, &src, 10, 20, 1, 1);
  EXPECT_EQ(Blits().size(), 3u);
}

TEST_F(StripTest, DepthTurnFollowsItsPositionTable) {
  // The table holds both sides of each change of direction or picture. Half the width, 32, is one
  // quarter of the turn: the inset grows 0 to 31 on the front, shrinks 31 to 0 on the back, grows
  // again on the back, shrinks on the front, and 128 starts over. At inset 31 the picture is still
  // 64 - 62 = 2 pixels wide.
  struct Row {
    int position, inset;
    bool back;
  };
  const Row rows[] = {{0, 0, false},  {31, 31, false}, {32, 31, true},  {63, 0, true},  {64, 0, true},
                      {95, 31, true}, {96, 31, false}, {127, 0, false}, {128, 0, false}};
  for (const Row& r : rows) {
    gRec.clear();
    DDEffectDepthRotate(&dst, 200, 100, 64, 48, &src, 0, 0, &back, 64, 32, 64, 48, 1, r.position, 0);
    ASSERT_EQ(gRec.size(), 1u) << "one stretch, no batch";
    EXPECT_EQ(gRec[0], (BLITREC{'s', r.back ? &back : &src, 200 + r.inset, 100, 64 - 2 * r.inset, 48, r.back ? 64 : 0,
                                r.back ? 32 : 0, 64, 48, 1}))
        << "position " << r.position;
  }
  gRec.clear();
  // Height 48 makes a quarter turn 24 positions long, so position 20 is still in the first one:
  // inset 20, y 100 + 20 = 120 and height 48 - 40 = 8.
  DDEffectDepthRotate(&dst, 200, 100, 64, 48, &src, 0, 0, &back, 64, 32, 64, 48, 1, 20, 1);
  EXPECT_EQ(gRec[0].y, 120) << "the horizontal axis squeezes the height";
  EXPECT_EQ(gRec[0].h, 8);
  gRec.clear();
  // The two refusals differ in their result: a picture too narrow to halve returns 0, an unknown
  // axis returns something else.
  EXPECT_EQ(DDEffectDepthRotate(&dst, 200, 100, 1, 48, &src, 0, 0, &back, 0, 0, 1, 48, 1, 0, 0), 0);
  EXPECT_NE(DDEffectDepthRotate(&dst, 200, 100, 64, 48, &src, 0, 0, &back, 0, 0, 64, 48, 1, 0, 2), 0);
  EXPECT_TRUE(gRec.empty()) << "narrower than 2 pixels, or another axis: nothing";
}

TEST_F(StripTest, BurstWithSpreadZeroDrawsTheQuartersInPlace) {
  DDEffectBurst(&dst, 100, 50, 33, 21, &src, 10, 20, 0, 1);
  const std::vector<BLITREC> expect = {{'b', &src, 100, 50, 16, 10, 10, 20, 16, 10, 1},
                                       {'b', &src, 116, 50, 16, 10, 26, 20, 16, 10, 1},
                                       {'b', &src, 100, 60, 16, 10, 10, 30, 16, 10, 1},
                                       {'b', &src, 116, 60, 16, 10, 26, 30, 16, 10, 1}};
  EXPECT_EQ(Blits(), expect) << "the odd last row and column are lost";
  EXPECT_TRUE(Batched());
  gRec.clear();
  // Spread 5 pushes each quarter away from the middle on both axes. The last quarter goes to 100 +
  // 16 + 5 = 121 and 50 + 10 + 5 = 65, the first to 100 - 5 = 95.
  DDEffectBurst(&dst, 100, 50, 32, 20, &src, 10, 20, 5, 1);
  EXPECT_EQ(Blits()[3].x, 121);
  EXPECT_EQ(Blits()[3].y, 65);
  EXPECT_EQ(Blits()[0].x, 95);
}

// The picture pixels the circle's spans cover, in picture coordinates from the top-left.
std::set<std::pair<int, int>> Covered(const std::vector<BLITREC>& b, int sx0, int sy0) {
  // A set, so pixels covered by two spans count once; the result shows gaps and strays but not
  // overlaps.
  std::set<std::pair<int, int>> px;
  for (const BLITREC& r : b)
    for (int j = 0; j < r.h; ++j)
      for (int i = 0; i < r.w; ++i) px.insert({r.sx + i - sx0, r.sy + j - sy0});
  return px;
}

TEST_F(StripTest, CircleOfRadiusOneDrawsNothingAndOfTheHalfDiagonalDrawsAll) {
  DDEffectCircle(&dst, 300, 200, 20, 10, 1, 1, &src, 100, 50, 1);
  EXPECT_TRUE(Blits().empty());
  for (int band : {1, 3, 4}) {
    gRec.clear();
    // The circle is given by its centre and half sizes, so this picture is 40 by 20 with its
    // source corner at 80, 40. Half the diagonal is sqrt(20 * 20 + 10 * 10) = 22.4, and radius 23
    // reaches past the corners. Band 3 does not divide the 20 rows, yet no row may be missed.
    DDEffectCircle(&dst, 300, 200, 20, 10, 23, band, &src, 100, 50, 1);
    EXPECT_TRUE(Batched());
    std::set<std::pair<int, int>> all;
    for (int j = 0; j < 20; ++j)
      for (int i = 0; i < 40; ++i) all.insert({i, j});
    EXPECT_EQ(Covered(Blits(), 80, 40), all) << "band " << band;
    for (const BLITREC& r : Blits()) EXPECT_EQ(r.x - 300, r.sx - 100) << "drawn where it lies on the source";
  }
}

TEST_F(StripTest, CircleSpansFollowTheRadius) {
  // Rows are recorded from the bottom up: b[0] is row 4 at y 204, b[4] the middle row, b[8] row -4
  // at y 196. A half width of 3 gives x 297 and width 6; the middle row uses 5 - 1 = 4, so x 296
  // and width 8.
  DDEffectCircle(&dst, 300, 200, 50, 50, 5, 1, &src, 100, 60, 0);
  std::vector<BLITREC> b = Blits();
  ASSERT_EQ(b.size(), 9u) << "rows 4 down to -4; row -5 has no width";
  // Row 4: floor(sqrt(25 - 16)) = 3; row 0 gives the radius itself and draws one less.
  EXPECT_EQ(b[0], (BLITREC{'b', &src, 297, 204, 6, 1, 97, 64, 6, 1, 0}));
  EXPECT_EQ(b[4], (BLITREC{'b', &src, 296, 200, 8, 1, 96, 60, 8, 1, 0}));
  EXPECT_EQ(b[8], (BLITREC{'b', &src, 297, 196, 6, 1, 97, 56, 6, 1, 0}));
}

TEST_F(StripTest, CircleSpansAreCutToTheSourceAndBandsToTheHalfHeight) {
  // Source columns [left, right) = [max(5 - 20, 0), min(5 + 20, 512)): the span loses its left part.
  DDEffectCircle(&dst, 300, 200, 20, 6, 30, 4, &src, 5, 60, 0);
  for (const BLITREC& r : Blits()) {
    EXPECT_GE(r.sx, 0);
    EXPECT_LE(r.sx + r.w, 25);
    EXPECT_EQ(r.x - 300, r.sx - 5);
    EXPECT_GE(r.sy, 54);
    EXPECT_LE(r.sy + r.h, 66) << "bands moved to end at the half height";
  }
  // A negative half height moves a band past the radius: its span is empty, never a NaN.
  gRec.clear();
  DDEffectCircle(&dst, 300, 200, 20, -3, 10, 20, &src, 100, 60, 0);
  EXPECT_TRUE(Blits().empty());
}

TEST_F(StripTest, HugeValuesVisitOnlyWhatCanShow) {
  // Radii, sizes and offsets a damaged record can hold: calls return at once and draw only pieces
  // that touch the destination.
  DDEffectCircle(&dst, 320, 240, 1 << 30, 1 << 30, 0x7FFFFFFF, 1, &src, 256, 128, 0);
  DDEffectCircle(&dst, 320, 240, 1 << 30, 1 << 30, 0x7FFFFFFF, 7, &src, 256, 128, 0);
  DDEffectCircle(&dst, -2000000000, 240, 100, 100, 0x7FFFFFFF, 1, &src, 256, 128, 0);
  // Strips 16000000 onward land on the destination and read source columns from 100.
  const std::size_t circles = Blits().size();
  // Strip 16000000 + k lands on column k and reads source column 100 + k. The source ends at 512,
  // so k runs from 0 to 411: 412 strips, although the destination has room for 640.
  DDEffectSplit(&dst, -16000000, 0, 16000000 + 640, 100, 1, 3, &src, -16000000 + 100, 0, 0, 1);
  const std::size_t split = Blits().size();
  EXPECT_EQ(split - circles, 412u);
  DDEffectWave(&dst, -16000000, 0, 16000000 + 640, 100, 1, 5.0, 0, 1, &src, -16000000 + 100, 0, 0, 1);
  EXPECT_EQ(Blits().size() - split, 412u);
  DDEffectSplit(&dst, 0, 0, 0x7FFFFFFF, 100, 1, 0x7FFFFFFF, &src, 0, 0, 0, 1);
  DDEffectBurst(&dst, 0x7FFFFFFF, 0, 100, 100, &src, 0, 0, 0x7FFFFFFF, 0);
  DDEffectDepthRotate(&dst, 0, 0, 0x7FFFFFFF, 100, &src, 0, 0, &back, 0, 0, 64, 64, 0, 0x7FFFFFFF, 0);
  // gRec was not cleared between the calls, so this goes over the pieces of all of them. Each must
  // share at least one pixel with the 640 by 480 destination.
  for (const BLITREC& r : Blits()) {
    EXPECT_LT(r.x, 640);
    EXPECT_GT(r.x + r.w, 0);
    EXPECT_LT(r.y, 480);
    EXPECT_GT(r.y + r.h, 0);
  }
  EXPECT_LT(Blits().size(), 4000u);
}

}  // namespace
