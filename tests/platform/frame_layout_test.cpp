// Where the frame shows in the main window, which frame pixel a click in the window lands on, and which
// point of the window shows a frame pixel (where a dialog puts the pointer), for every way the window
// shows it: one or two times its size, a free size, full screen with bands.
#include "platform/frame_layout.h"

#include <gtest/gtest.h>

namespace {

struct Layout {
  int winW, winH, outW, outH;
  bool stretch;
};

TEST(FrameLayoutTest, ThePictureAndThePointsOnItForEveryWindowMode) {
  const Layout x1{640, 480, 640, 480, false}, x2{1280, 960, 1280, 960, false};
  const Layout freeSize{800, 500, 800, 500, true}, full{1280, 1024, 1280, 1024, false};
  const Layout dense{640, 480, 1280, 960, false};  // a display with two pixels to a window unit
  const Layout small{320, 200, 320, 200, false};   // smaller than one frame: shrunk to fit
  struct Case {
    const char* name;
    Layout l;
    plat::Rect frame;  // where the 640 x 480 frame shows in the output
    int x, y;          // a point of the window
    int fx, fy;        // the frame pixel it is on
  } cases[] = {
      {"1x: the same pixel", x1, {0, 0, 640, 480}, 100, 50, 100, 50},
      {"2x: half the coordinates", x2, {0, 0, 1280, 960}, 201, 101, 100, 50},
      {"2x: the last pixel", x2, {0, 0, 1280, 960}, 1279, 959, 639, 479},
      {"free size: stretched both ways", freeSize, {0, 0, 800, 500}, 400, 250, 320, 240},
      {"free size: the last pixel", freeSize, {0, 0, 800, 500}, 799, 499, 639, 479},
      {"full screen: below the top band", full, {0, 32, 1280, 960}, 640, 32, 320, 0},
      {"full screen: in the top band", full, {0, 32, 1280, 960}, 640, 10, 320, -11},
      {"full screen: in the bottom band", full, {0, 32, 1280, 960}, 640, 1000, 320, 484},
      {"dense display", dense, {0, 0, 1280, 960}, 100, 50, 100, 50},
      {"smaller than a frame", small, {27, 0, 266, 200}, 160, 100, 320, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const plat::Rect r = plat::FrameRect(c.l.outW, c.l.outH, 640, 480, c.l.stretch);
    EXPECT_EQ(r.x, c.frame.x);
    EXPECT_EQ(r.y, c.frame.y);
    EXPECT_EQ(r.w, c.frame.w);
    EXPECT_EQ(r.h, c.frame.h);
    int x = c.x, y = c.y;
    plat::WindowPointToFrame(c.l.winW, c.l.winH, c.l.outW, c.l.outH, 640, 480, c.l.stretch, x, y);
    EXPECT_EQ(x, c.fx);
    EXPECT_EQ(y, c.fy);
  }
}

// A pixel of the frame as a point of the window: a click there lands on that pixel again, in the middle
// of the points that do; a window that shrinks the frame still gives a point on or next to it.
TEST(FrameLayoutTest, AFramePixelIsShownAtAPointThatLandsOnItAgain) {
  const Layout x1{640, 480, 640, 480, false}, x2{1280, 960, 1280, 960, false};
  const Layout freeSize{800, 500, 800, 500, true}, full{1280, 1024, 1280, 1024, false};
  const Layout dense{640, 480, 1280, 960, false}, small{320, 200, 320, 200, false};
  struct Case {
    const char* name;
    Layout l;
    bool exact;  // every pixel has points of its own
    int fx, fy;  // a pixel of the frame
    int x, y;    // the point of the window
  } cases[] = {
      {"1x", x1, true, 320, 260, 320, 260},
      {"2x: the middle of the 2x2 points", x2, true, 320, 160, 640, 320},
      {"2x: the last pixel", x2, true, 639, 479, 1278, 958},
      {"free size", freeSize, true, 320, 160, 400, 167},
      {"full screen: below the top band", full, true, 320, 160, 640, 352},
      {"full screen: the first pixel", full, true, 0, 0, 0, 32},
      {"dense display", dense, true, 320, 160, 320, 160},
      {"smaller than a frame", small, false, 321, 241, 161, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int x = c.fx, y = c.fy;
    plat::FramePointToWindow(c.l.winW, c.l.winH, c.l.outW, c.l.outH, 640, 480, c.l.stretch, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    plat::WindowPointToFrame(c.l.winW, c.l.winH, c.l.outW, c.l.outH, 640, 480, c.l.stretch, x, y);
    EXPECT_NEAR(x, c.fx, c.exact ? 0 : 1);
    EXPECT_NEAR(y, c.fy, c.exact ? 0 : 1);
  }
  // Every pixel of a row and a column, in every layout that gives each pixel its own points.
  for (const Layout& l : {x1, x2, freeSize, full, dense, Layout{1000, 700, 1000, 700, true}}) {
    for (int f = 0; f < 640; ++f) {
      int x = f, y = f * 479 / 639;
      const int fy = y;
      plat::FramePointToWindow(l.winW, l.winH, l.outW, l.outH, 640, 480, l.stretch, x, y);
      plat::WindowPointToFrame(l.winW, l.winH, l.outW, l.outH, 640, 480, l.stretch, x, y);
      ASSERT_EQ(x, f) << l.winW << "x" << l.winH;
      ASSERT_EQ(y, fy) << l.winW << "x" << l.winH;
    }
  }
}

}  // namespace
