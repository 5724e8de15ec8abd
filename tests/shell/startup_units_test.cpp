// The display-mode decision of start-up, as a table: settings and desktop in, mode or refusal out.
#include <gtest/gtest.h>

#include "shell/display_mode.h"

namespace {

struct ModeCase {
  const char* name;
  // WindowMode 0 is full screen, 1 a window and 2 a resizable one; Bpp 0 leaves the depth to be
  // derived.
  DISPLAYMODEIN in;  // Direct3D, WindowMode, Bpp, VSync, desktop, full colour, depth2, depth3
  int windowed, vsync, bpp;
  // Null when the mode is accepted, otherwise the address of the expected message pointer, read
  // only at the check.
  const char* const* error;
  int sizing;
};

const char* const* kNone = nullptr;

TEST(DisplayModeTest, Table) {
  // With Bpp 0, Direct3D full screen and depth2 1 give 16 bits despite the 32-bit desktop; a depth
  // that is set stays in the result even when refused, as 24 does.
  const ModeCase cases[] = {
      {"d3d window takes the desktop depth", {1, 1, 0, 2, 32, 0, 0, 0}, 1, 1, 32, kNone, 0},
      {"d3d resizable window", {1, 2, 0, 1, 32, 0, 0, 0}, 1, 1, 32, kNone, 1},
      {"d3d full screen, depth2 1", {1, 0, 0, 1, 32, 0, 1, 0}, 0, 1, 16, kNone, 0},
      {"dd window never waits for the blank", {0, 1, 0, 1, 32, 0, 0, 0}, 1, 0, 32, kNone, 0},
      {"dd full screen, blank wait 2 becomes 0", {0, 0, 0, 2, 32, 0, 0, 0}, 0, 0, 32, kNone, 0},
      {"dd full screen 8 bits from depth3 2", {0, 0, 0, 1, 32, 0, 0, 2}, 0, 1, 8, kNone, 0},
      {"dd full colour depth3 2 is 32", {0, 0, 0, 1, 32, 1, 0, 2}, 0, 1, 32, kNone, 0},
      {"window 16 on a 32-bit desktop", {1, 1, 16, 1, 32, 0, 0, 0}, 1, 1, 16, &kDisplayModeWindowText, 0},
      {"dd window at 8 bits", {0, 1, 8, 1, 32, 0, 0, 0}, 1, 0, 8, &kDisplayModeOtherText, 0},
      {"d3d full screen at 8 bits", {1, 0, 8, 1, 32, 0, 0, 0}, 0, 1, 8, &kDisplayModeOtherText, 0},
      {"a depth that does not exist", {0, 0, 24, 1, 32, 0, 0, 0}, 0, 1, 24, &kDisplayModeOtherText, 0},
  };
  for (const ModeCase& c : cases) {
    const DISPLAYMODE m = DecideDisplayMode(c.in);
    EXPECT_EQ(m.bWindowed, c.windowed) << c.name;
    EXPECT_EQ(m.nVSync, c.vsync) << c.name;
    EXPECT_EQ(m.nBpp, c.bpp) << c.name;
    // EXPECT_EQ compares the pointers, not the characters, so an equal text stored elsewhere would
    // fail.
    EXPECT_EQ(m.lpszError, c.error ? *c.error : nullptr) << c.name;
    // A refused row's sizing value is a filler that nothing compares.
    if (!c.error) {
      EXPECT_EQ(m.bSizingFrame, c.sizing) << c.name;
    }
  }
}

}  // namespace
