// Where the frame shows in the main window, and which frame pixel a click in the window lands on, for
// every way the window shows it: one or two times its size, a free size, full screen with bands.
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

}  // namespace
