// Palette blends and rotations, fade phases, the blend table, system colours and palette variants.
#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_world.h"
#include "app/report.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "gfx_fixture.h"

namespace {

// Red equals the index, so peRed tells which source entry arrived. The casts wrap: Entry(255) is
// 255, 0, 1.
PALETTEENTRY Entry(int i) { return {static_cast<BYTE>(i), static_cast<BYTE>(i + 1), static_cast<BYTE>(i + 2), 0}; }

// TearDown runs before the members are destroyed, so graphics stop while the folder still exists.
// Members go in reverse order, the folder before the world.
class PaletteTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void TearDown() override { StopGraphics(); }
  TempGameDir dir;
};

TEST_F(PaletteTest, BlendPaletteEndsAtTheColourAndTheSource) {
  ASSERT_TRUE(StartGraphics(kDD8));
  PALETTEENTRY src[256], dst[256];
  for (int i = 0; i < 256; ++i) src[i] = dst[i] = Entry(i);
  // Amount 0 gives the pure colour and 256 the pure source. Both set peFlags to 1 on the entries
  // they write, which tells a written entry from a skipped one.
  DDBlendPalette(dst, 10, 12, 0, 7, 8, 9, src);
  EXPECT_EQ(dst[11].peRed, 7);
  EXPECT_EQ(dst[11].peBlue, 9);
  EXPECT_EQ(dst[11].peFlags, 1);
  EXPECT_EQ(dst[13].peFlags, 0) << "outside the range nothing changes";
  DDBlendPalette(dst, 10, 12, 256, 7, 8, 9, src);
  EXPECT_EQ(dst[11].peRed, 11);
  EXPECT_EQ(dst[11].peFlags, 1);
  DDBlendPalette(dst, 12, 10, 0, 0, 0, 0, src);
  EXPECT_EQ(dst[11].peRed, 11) << "last below first changes nothing";
}

TEST_F(PaletteTest, RotatePaletteBothWaysAndNotAtOtherDepths) {
  ASSERT_TRUE(StartGraphics(kDD8));
  PALETTEENTRY src[256], dst[256];
  for (int i = 0; i < 256; ++i) src[i] = Entry(i);
  // Direction 0 moves each colour one place up and wraps the last: 208 takes 211 and 209 takes
  // 208. Direction 1 is the reverse.
  DDRotatePalette(dst, 208, 211, 1, 0, src);
  EXPECT_EQ(dst[208].peRed, 211);
  EXPECT_EQ(dst[209].peRed, 208);
  EXPECT_EQ(dst[211].peRed, 210);
  DDRotatePalette(dst, 208, 211, 1, 1, src);
  EXPECT_EQ(dst[208].peRed, 209);
  EXPECT_EQ(dst[211].peRed, 208);
  nDDBpp = 24;
  std::memset(dst, 0, sizeof dst);
  DDRotatePalette(dst, 208, 211, 1, 0, src);
  EXPECT_EQ(dst[100].peRed, 0) << "at 24 bits nothing happens, not even the copy";
  // Put back because nDDBpp is global and TearDown still has to stop an 8-bit device.
  nDDBpp = 8;
}

// White under a fade-out, frame by frame: the sine of the phase, truncated, on both back ends.
TEST_F(PaletteTest, FadeOutDarkensWhiteAlongTheSine) {
  ASSERT_TRUE(StartGraphics(kD3D32));
  const int quad[10] = {255, 251, 239, 220, 195, 163, 127, 87, 44, 0};  // 255 - alpha, alpha = 255 - (int)(255 sin)
  for (int k = 0; k < 10; ++k) {
    // The quad darkens the back buffer itself, so white is drawn again each frame; otherwise the
    // darkening would add up.
    DDClearSurface(&BackBuffer, 240);
    DDFadeOut(palWork, 0, 255, 0, 0, 0, 10, palMain, false);
    EXPECT_EQ(static_cast<int>(DDSurfaceBuf(&BackBuffer)->Get(0, 0) & 255), quad[k]) << k;
  }
  StopGraphics();
  ASSERT_TRUE(StartGraphics(kDD8));
  // The phase falls from 90 to 0 degrees in steps of 10. At k = 6 the sine of 30 degrees comes out
  // just below one half, so (int)(256 sin) is 127 and 127 * 255 >> 8 = 126, while the quad's
  // (int)(255 sin) is still 127.
  const int palette[10] = {255, 251, 239, 220, 195, 163, 126, 86, 43, 0};  // factor (int)(256 sin) * 255 >> 8
  for (int k = 0; k < 10; ++k) {
    DDFadeOut(palWork, 0, 255, 0, 0, 0, 10, palMain, false);
    EXPECT_EQ(DDHardwarePalette[240].peRed, palette[k]) << k;
  }
}

TEST_F(PaletteTest, FadeStepsLargeStepsAndAbandonedFades) {
  for (const GfxConfig& cfg : {kD3D32, kDD8}) {
    SCOPED_TRACE(cfg.name);
    ASSERT_TRUE(StartGraphics(cfg));
    // Counts the frames up to and including the one that reports the end, or returns the negated
    // limit when the fade is still running.
    auto run = [](bool out, double step, int limit) {
      int n = 0;
      while (n < limit) {
        ++n;
        if (out ? DDFadeOut(palWork, 0, 255, 0, 0, 0, step, palMain, false)
                : DDFadeIn(palWork, 0, 255, 0, 0, 0, step, palMain, false))
          return n;
      }
      return -n;
    };
    EXPECT_EQ(run(true, 100, 10), 2) << "a step above 90: the start phase, then the end";
    EXPECT_EQ(run(false, 100, 10), 2);
    // Three calls use the phases 90, 80 and 70. The phase is kept between calls, so the next run
    // needs only 60 down to 0, seven frames.
    EXPECT_EQ(run(true, 10, 3), -3) << "abandoned after three frames";
    EXPECT_EQ(run(true, 10, 20), 7) << "the next fade-out goes on from there";
    EXPECT_TRUE(DDFadeIn(palWork, 0, 255, 0, 0, 0, 10, palMain, true)) << "finish now: one frame";
    StopGraphics();
  }
}

TEST_F(PaletteTest, FadeOnDirectDrawReplaysTheCapturedFirstFrame) {
  ASSERT_TRUE(StartGraphics(kDD32));
  DDClearSurface(&BackBuffer, 100);
  auto first = DDSurfaceBuf(&BackBuffer)->store;
  bool done = false;
  int n = 0;
  while (!done) {
    if (n > 0) DDClearSurface(&BackBuffer, 200);  // the scene draws something else each later frame
    done = DDFadeIn(palWork, 0, 255, 0, 0, 0, 10, palMain, false);
    ++n;
  }
  // Phases 0 to 90 in steps of 10 make ten frames, and the last shows the captured picture at full
  // strength.
  EXPECT_EQ(n, 10);
  EXPECT_TRUE(DDSurfaceBuf(&BackBuffer)->store == first);
}

// A blend table file is read as far as it goes. A short one still starts the game: what it holds is
// loaded, every entry past it shows the drawn pixel unblended (entry [d x 256 + s] = s) rather than
// what an earlier table left there, and the report names the file. A longer one gives its first
// 65,536 bytes; only a missing file fails.
TEST_F(PaletteTest, BlendTablesLoadWhatTheFileHolds) {
  ASSERT_TRUE(StartGraphics(kDD8));
  const auto report = dir.Path() / "Report_Game.txt";
  ASSERT_EQ(ReportOpen(report.c_str()), 1);
  const struct {
    const char* name;
    std::size_t size;
  } kFiles[] = {{"full", 65536}, {"long", 70000}, {"short", 1000}, {"hbt00", 65535}, {"empty", 0}};
  for (const auto& f : kFiles) {
    SCOPED_TRACE(f.name);
    std::vector<std::uint8_t> bytes(f.size);
    // This pattern cannot match the fallback value: i * 7 + 3 and i differ by 6i + 3, which is
    // odd, so a loaded byte is not mistaken for a filled one.
    for (std::size_t i = 0; i < f.size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    dir.Write(std::string("bmp/hbt/") + f.name + ".dat", bytes);
    // 0xEE plays the earlier table's contents, so an entry left unwritten shows up in the check
    // below.
    std::vector<BYTE> table(65536, 0xEE);
    ASSERT_TRUE(DDLoadBlendTable(table.data(), (std::string("bmp\\hbt\\") + f.name + ".dat").c_str()));
    for (std::size_t i = 0; i < 65536; ++i) ASSERT_EQ(table[i], i < f.size ? bytes[i] : i % 256) << "entry " << i;
  }
  std::vector<BYTE> table(65536, 0);
  EXPECT_FALSE(DDLoadBlendTable(table.data(), "bmp\\hbt\\none.dat"));
  // The game's own colour set starts with the short table.
  EXPECT_EQ(LoadHbtPalette(0), 1);
  // hbt00.dat was written one byte short in the loop, so its last entry falls back to 65535 % 256
  // = 255.
  EXPECT_EQ(BlendTable[65535], 255);
  ReportOpen("/dev/null");
  std::ifstream in(report, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* name : {"short", "hbt00", "empty"})
    EXPECT_NE(text.find(std::string("bmp\\hbt\\") + name + ".dat"), std::string::npos) << text;
  EXPECT_EQ(text.find("full.dat"), std::string::npos) << text;
  EXPECT_EQ(text.find("long.dat"), std::string::npos) << text;
}

TEST_F(PaletteTest, PaletteVariantsRotateOrCopyRows) {
  ASSERT_TRUE(StartGraphics(kDD8));
  dir.Write("bmp/hbt/hbt02.dat", std::vector<std::uint8_t>(65536, 1));
  dir.Write("bmp/hbt/hbt13.dat", std::vector<std::uint8_t>(65536, 2));
  PALETTEENTRY loaded[256];
  std::memcpy(loaded, palMain, sizeof loaded);
  ASSERT_EQ(LoadHbtPalette(2), 1);
  EXPECT_EQ(BlendTable[0], 1);
  EXPECT_EQ(std::memcmp(&palMain[16], &loaded[48], 4), 0) << "rotated down by 32 places";
  // The rotation runs inside 16 to 207, 192 entries, so entry 16 moved down by 32 wraps to 16 - 32
  // + 192 = 176.
  EXPECT_EQ(std::memcmp(&palMain[207 - 31], &loaded[16], 4), 0);
  EXPECT_EQ(std::memcmp(&DDHardwarePalette[16], &palMain[16], 4), 0);
  ASSERT_EQ(LoadHbtPalette(13), 1);
  // All twelve rows become row 2 of the palette as first loaded, so the rotation left by variant 2
  // does not carry over.
  for (int row = 0; row < 12; ++row) EXPECT_EQ(std::memcmp(&palMain[16 + 16 * row], &loaded[32], 16 * 4), 0);
  EXPECT_EQ(LoadHbtPalette(5), 0) << "missing table";
  EXPECT_EQ(LoadHbtPalette(27), 0) << "beyond the palette";
  StopGraphics();
  ASSERT_TRUE(StartGraphics(kD3D32));
  EXPECT_EQ(LoadHbtPalette(5), 1) << "nothing to do outside 8-bit DirectDraw";
}

TEST_F(PaletteTest, StepPingPongTurnsAtTheEnds) {
  int v = 0, dir = 0;
  std::vector<int> seen;
  int bottomTurns = 0;
  for (int i = 0; i < 31; ++i) {
    // Only turns at the bottom are counted in the return value. 240 + 16 passes 255, so the value
    // stays for one call while the direction flips. On the way down 16 - 16 = 0 already turns, so
    // the value does not return to 0.
    bottomTurns += StepPingPong(v, dir, 16, 0, 255);
    seen.push_back(v);
  }
  EXPECT_EQ(seen[0], 16);
  EXPECT_EQ(seen[14], 240);
  EXPECT_EQ(seen[15], 240) << "turns at the top";
  EXPECT_EQ(seen[29], 16);
  EXPECT_EQ(seen[30], 16) << "turns at the bottom";
  EXPECT_EQ(bottomTurns, 1);
}

// The step is the System record's colour-cycle step, any int. At the ends of the range a step turns
// where the sum would pass the end, and a value that walks away from both ends stays at the int's end.
TEST_F(PaletteTest, StepPingPongTakesAnyStep) {
  const struct {
    int value, direction, step, steps;
    int wantValue, wantDirection, wantTurns;
  } cases[] = {
      {240, 0, INT_MAX, 1, 240, 1, 0},     // the sum passes the top: a turn, the value stays
      {16, 1, INT_MAX, 1, 16, 0, 1},       // and below the bottom
      {16, 0, INT_MIN, 2, INT_MIN, 0, 0},  // a negative step walks down and stops at the end
      {16, 1, INT_MIN, 2, INT_MAX, 1, 0},  // ... or up
      {16, 0, 0x40000000, 1, 16, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.direction << " " << c.step);
    int v = c.value, dir = c.direction, turns = 0;
    // The first INT_MIN step from 16 gives -2147483632 and the second would leave the int range,
    // so it takes two steps to reach the clamp.
    for (int i = 0; i < c.steps; ++i) turns += StepPingPong(v, dir, c.step, 0, 255);
    EXPECT_EQ(v, c.wantValue);
    EXPECT_EQ(dir, c.wantDirection);
    EXPECT_EQ(turns, c.wantTurns);
  }
}

TEST_F(PaletteTest, SystemColoursPulseAndThe8BitCycleTurnsEverySixthFrame) {
  ASSERT_TRUE(StartGraphics(kD3D32));
  CycleSystemColors();
  CycleSystemColors();
  EXPECT_EQ(SystemColors[0].dwColor, 0xFF101010u);
  EXPECT_EQ(SystemColors[1].nColorOp, 10);
  EXPECT_EQ(SystemColors[6].dwColor, 0xFF100004u);
  StopGraphics();
  ASSERT_TRUE(StartGraphics(kDD8));
  SystemColorSettings.bPaletteCycle = 1;
  PALETTEENTRY before[256];
  std::memcpy(before, palWork, sizeof before);
  // Five calls leave the palette alone and the sixth rotates 208 to 211 down by one, with the
  // hardware palette following. The two calls made on Direct3D do not count towards the six.
  for (int i = 0; i < 5; ++i) CycleSystemColors();
  EXPECT_EQ(std::memcmp(before, palWork, sizeof before), 0);
  CycleSystemColors();
  EXPECT_EQ(std::memcmp(&palWork[208], &before[209], 4), 0);
  EXPECT_EQ(std::memcmp(&palWork[211], &before[208], 4), 0);
  EXPECT_EQ(std::memcmp(&DDHardwarePalette[236], &before[237], 4), 0);
}

TEST_F(PaletteTest, LoadingPictureIsBlittedAndPresentedWhenItExists) {
  ASSERT_TRUE(StartGraphics(kDD32));
  // The lambda below captures nothing and can still count because presents is static. The separate
  // reset makes a repeated run start from zero.
  static int presents;
  presents = 0;
  DDSetCallbacks({.pfnLoadingPresent = [] { ++presents; }});
  DrawLoadingScreen();
  EXPECT_EQ(presents, 1);
  DDPIXELBUF* pic = DDSurfaceBuf(&SurfaceTable[45]);
  int drawn = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (pic->Get(x, y) != dwColorKey) {
        ASSERT_EQ(DDSurfaceBuf(&BackBuffer)->Get(x, y), pic->Get(x, y));
        ++drawn;
      }
  EXPECT_GT(drawn, 0);
  DDReleaseSurface(&SurfaceTable[45]);
  // Without its picture the loading screen presents nothing, so the count stays at 1.
  DrawLoadingScreen();
  EXPECT_EQ(presents, 1);
  // The callbacks are global; they are cleared so that later tests do not reach this counter.
  DDSetCallbacks({});
}

TEST_F(PaletteTest, ScreenTintMultipliesTheColourIn) {
  ASSERT_TRUE(StartGraphics(kD3D32));
  DDClearSurfaceColor(&BackBuffer, 0xFF808080);
  // The last four arguments are alpha, red, green and blue. At alpha 0 each channel is multiplied:
  // 128 * 255 / 255 = 128, 128 * 0 = 0 and 128 * 128 / 255 = 64, giving 0x800040.
  DDChangeColor(&BackBuffer, 0, 0, 640, 480, 0, 255, 0, 128);
  EXPECT_EQ(DDSurfaceBuf(&BackBuffer)->Get(5, 5) & 0xFFFFFF, 0x800040u);
  DDClearSurfaceColor(&BackBuffer, 0xFF808080);
  DDChangeColor(&BackBuffer, 0, 0, 640, 480, 255, 255, 0, 128);
  EXPECT_EQ(DDSurfaceBuf(&BackBuffer)->Get(5, 5) & 0xFFFFFF, 0x808080u) << "alpha 255 leaves the picture";
}

}  // namespace
