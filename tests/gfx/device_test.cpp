// Start-up of the back ends, their pixel layouts, the fall-back, pacing and release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fstream>
#include <sstream>

#include "../support/test_world.h"
#include "app/message_box.h"
#include "app/report.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx_fixture.h"
#include "platform/pointer.h"

namespace {

// The alpha shift is not compared, so layouts that differ only there count as equal; with an alpha
// mask of 0 that shift selects nothing.
bool SameShifts(const DDPIXELSHIFTS& a, const DDPIXELSHIFTS& b) {
  return a.nShiftR == b.nShiftR && a.nShiftG == b.nShiftG && a.nShiftB == b.nShiftB && a.nMaskR == b.nMaskR &&
         a.nMaskG == b.nMaskG && a.nMaskB == b.nMaskB && (a.nMaskA == b.nMaskA);
}

class DeviceTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override { ReportOpen((dir.Path() / "Report_Game.txt").c_str()); }
  // gtest also runs this after a failed ASSERT, so a device left up by a test that broke off is
  // still stopped. Clearing the pacing hooks keeps one test's lambdas from being called in the
  // next.
  void TearDown() override {
    StopGraphics();
    DDSetFramePacing(nullptr, nullptr);
  }
  // Reads the file afresh on each call, in binary so that the bytes of non-ASCII messages can be
  // matched exactly.
  std::string Report() {
    std::ifstream f(dir.Path() / "Report_Game.txt", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  TempGameDir dir;
};

TEST_F(DeviceTest, EachConfigurationHasItsPixelLayouts) {
  struct Case {
    GfxConfig cfg;
    DDPIXELSHIFTS surface;
    DDPIXELSHIFTS back;
    bool fullScreen565;
  } cases[] = {
      {kGfxConfigs[0], px::kARGB1555, px::kARGB1555, false},
      {kGfxConfigs[1], px::kARGB1555, px::kRGB565, true},
      {kGfxConfigs[2], px::kARGB8888, px::kXRGB8888, false},
      {kGfxConfigs[4], {11, 5, 0, 0, 31, 63, 31, 0}, {}, false},
      {kGfxConfigs[5], {16, 8, 0, 0, 255, 255, 255, 0}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfg.name);
    ASSERT_TRUE(StartGraphics(c.cfg));
    EXPECT_TRUE(SameShifts(pfSurface, c.surface));
    // The DirectDraw rows leave their back layout empty and count on lpDTCon being null to skip
    // this comparison.
    if (lpDTCon) {
      EXPECT_TRUE(SameShifts(pfBackBuffer, c.back));
      EXPECT_EQ(DDIsFullScreenBackBuffer(&BackBuffer), c.fullScreen565 ? 1 : 0);
    }
    StopGraphics();
  }
  // No device is running here: the globals that DDInitPixelFormat depends on are set by hand. A
  // 16-bit 555 display must give red at shift 10 and a green mask of 31, where the 565 row above
  // has 11 and 63.
  DDDeviceCaps.bDisplay555 = 1;
  nDDBpp = 16;
  lpDTCon = nullptr;
  DDPIXELSHIFTS t{};
  DDInitPixelFormat(&t);
  EXPECT_TRUE(SameShifts(t, {10, 5, 0, 0, 31, 31, 31, 0}));
}

TEST_F(DeviceTest, Direct3DThatCannotStartFallsBackToDirectDraw) {
  // Each row breaks just one condition: the depth (8 bits with driver level 9), the driver level
  // (8 at 32 bits) or the creation of the device.
  struct Case {
    const char* what;
    int bpp;
    int ddi;
    int createFails;
    const char* log;
  } cases[] = {
      {"8 bits", 8, 9, 0, "VSync : 1"},
      {"old driver", 32, 8, 0, "DirectX9"},
      {"no device", 32, 9, 1, "VSync : 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from default capabilities, or the driver level and failure flag of the row
    // before would carry over.
    DDDeviceCaps = DDDEVICECAPS{};
    DDDeviceCaps.nDDIVersion = c.ddi;
    DDDeviceCaps.bCreateDeviceFails = c.createFails;
    DDCONFIG cfg;
    cfg.bDirect3D = 1;
    cfg.nBpp = c.bpp;
    ASSERT_TRUE(DDInitWithFallback(cfg, 0));
    // The start succeeds as a whole, but only the DirectDraw context may exist afterwards.
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_NE(lpDDCon, nullptr);
    EXPECT_EQ(bDDReady, 1);
    EXPECT_NE(Report().find(c.log), std::string::npos);
    DDEnd();
    EXPECT_EQ(bDDReady, 0);
  }
  // Of these codes only 3 counts as a failure (0); 99 passes just as 0 does.
  EXPECT_EQ(DDCheckInitResult(3), 0);
  EXPECT_EQ(DDCheckInitResult(0), 1);
  EXPECT_EQ(DDCheckInitResult(99), 1);
}

TEST_F(DeviceTest, WindowOnADisplayThatIsNot60HzRunsWithoutVSync) {
  // Has to be set before DDInit, which settles nDDVSync during the start.
  DDDeviceCaps.nDisplayRefresh = 75;
  ASSERT_TRUE(DDInit(1, 0, 640, 480, 32, 1, 1, 1, 60, 1, SurfaceTable, SurfaceDefTable, 72, 0));
  EXPECT_EQ(nDDVSync, 0);
  EXPECT_NE(Report().find("RefreshRate : 75"), std::string::npos);
  EXPECT_NE(Report().find("\x83\x8a\x83\x74\x83\x8c\x83\x62\x83\x56\x83\x85"), std::string::npos) << "the warning";
}

TEST_F(DeviceTest, PresentWaitsForTheGamesFrameWithoutVSyncAndForTheRefreshWithIt) {
  // Static, so the lambdas can reach it without captures; it therefore outlives the test and is
  // cleared first in case the test is repeated in one process.
  static std::vector<std::string> waits;
  waits.clear();
  DDSetFramePacing([](int fps) { waits.push_back("due " + std::to_string(fps)); },
                   [](int hz) { waits.push_back("blank " + std::to_string(hz)); });
  DDDeviceCaps = DDDEVICECAPS{};
  ASSERT_TRUE(DDInit(1, 0, 640, 480, 32, 0, 1, 1, 60, 0, SurfaceTable, SurfaceDefTable, 72, 0));
  EXPECT_EQ(DDPresent(50, 0, 0), 1);
  // Switched on the running device, so the two presents differ only in this flag. The first waits
  // on the 50 passed in; the second ignores that 50 and waits on the display's 60.
  nDDVSync = 1;
  EXPECT_EQ(DDPresent(50, 0, 0), 1);
  EXPECT_EQ(waits, (std::vector<std::string>{"due 50", "blank 60"}))
      << "one wait a present: the game's schedule, then the display's refresh";
}

TEST_F(DeviceTest, ReleaseLeavesNoMemoryBehindAndCanStartAgain) {
  // The configurations run one after another in a single process, so each start also proves that
  // the release before it left a usable state.
  for (const GfxConfig& cfg : kGfxConfigs) {
    SCOPED_TRACE(cfg.name);
    ASSERT_TRUE(StartGraphics(cfg));
    // Without this the zero after the release would prove nothing, as it would also hold if
    // buffers were never counted.
    EXPECT_GT(DDLiveBufferCount(), 0);
    StopGraphics();
    EXPECT_EQ(DDLiveBufferCount(), 0);
    EXPECT_TRUE(SurfaceList.empty());
  }
}

TEST_F(DeviceTest, SystemMemoryTexturesKeepTheirPicturesThroughALoss) {
  ASSERT_TRUE(StartGraphics(kGfxConfigs[2]));
  // Both surfaces get the same colour, so what differs after the loss comes from the kind of
  // surface: 71 is in system memory, 70 is a render target.
  DDFillRect(&SurfaceTable[71], 0, 0, 8, 8, 100);
  DDFillRect(&SurfaceTable[70], 0, 0, 8, 8, 100);
  std::uint32_t kept = DDSurfaceBuf(&SurfaceTable[71])->Get(1, 1);
  DDSimulateDeviceLoss();
  // Present reports 0 while the device is lost; the restore is tried only once the device has been
  // made resettable.
  EXPECT_EQ(DDPresent(60, 0, 0), 0);
  DDSetDeviceResettable();
  ASSERT_EQ(DDRestoreSurface(), 1);
  EXPECT_EQ(DDSurfaceBuf(&SurfaceTable[71])->Get(1, 1), kept);
  EXPECT_EQ(SurfaceTable[71].bLost, 0);
  // The flag stays set although the restore succeeded: the surface exists again, but its picture
  // has to be redrawn.
  EXPECT_EQ(SurfaceTable[70].bLost, 1);
  EXPECT_EQ(DDSurfaceBuf(&SurfaceTable[70])->Get(1, 1), px::Store(lpDTCon->dwColorKeyBack, pfSurface))
      << "a render target comes back empty";
}

TEST_F(DeviceTest, DirectDrawRestoreRefillsVideoSurfacesAndFailsWhenAPictureIsGone) {
  ASSERT_TRUE(StartGraphics(kGfxConfigs[5]));
  std::uint32_t before = DDSurfaceBuf(&SurfaceTable[2])->Get(10, 10);
  DDSimulateDeviceLoss();
  // Shows that the loss really destroyed the picture, so the match after DDRestore can only come
  // from a refill.
  EXPECT_NE(DDSurfaceBuf(&SurfaceTable[2])->Get(10, 10), before);
  ASSERT_EQ(DDRestore(), 1);
  EXPECT_EQ(DDSurfaceBuf(&SurfaceTable[2])->Get(10, 10), before);
  EXPECT_EQ(SurfaceTable[68].bLost, 1) << "an empty video surface is left to its owner";
  // The refill reads the picture file again, so removing one file is enough to turn the next
  // restore into a failure.
  std::filesystem::remove(dir.Path() / "bmp/Block.bmp");
  DDSimulateDeviceLoss();
  EXPECT_EQ(DDRestore(), 0) << "the frame ends instead of drawing from a surface that could not be refilled";
}

// Full screen hides the pointer on both back ends; dialog mode shows it while a box or dialog is open
// over the game (one inside another too: it stays until the last closes) and hides it again after.
// A window shows it, dialogs or not.
TEST_F(DeviceTest, FullScreenHidesThePointerAndABoxOrDialogShowsItWhileOpen) {
  struct Case {
    const char* what;
    int d3d, bpp, windowMode;
  } cases[] = {
      {"Direct3D full screen", 1, 32, 0},   {"Direct3D 16-bit full screen", 1, 16, 0},
      {"DirectDraw full screen", 0, 32, 0}, {"DirectDraw 8-bit full screen", 0, 8, 0},
      {"Direct3D window", 1, 32, 1},        {"DirectDraw window", 0, 16, 1},
  };
  // The box's host notes whether the pointer shows while the box is open.
  struct cPointerHost : IMessageBoxHost {
    // Samples the pointer during the call, since DDMesBox has already put it back by the time it
    // returns.
    int MessageBox(const std::string&, const std::string&, unsigned) override {
      shownInBox = plat::PointerShown();
      return IDOK;
    }
    bool shownInBox = false;
  } host;
  SetMessageBoxHost(&host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Begins with the pointer visible, so a hidden one after the start is the work of the start
    // itself.
    plat::ShowPointer(true);
    DDCONFIG cfg;
    cfg.bDirect3D = c.d3d;
    cfg.nBpp = c.bpp;
    cfg.nWindowMode = c.windowMode;
    ASSERT_TRUE(DDInitWithFallback(cfg, 0));
    // Makes sure the requested back end is running and the fall-back did not quietly replace it.
    ASSERT_EQ(lpDTCon != nullptr, c.d3d == 1);
    const bool window = c.windowMode != 0;
    EXPECT_EQ(plat::PointerShown(), window) << "after the start";
    // The calls nest: open, open, close, close gives depths 1, 2, 1, 0, and in full screen the
    // pointer hides only at 0.
    EXPECT_EQ(DDSetDialogMode(1), 1);
    EXPECT_TRUE(plat::PointerShown()) << "a dialog is open";
    EXPECT_EQ(DDSetDialogMode(1), 1);  // a box the dialog opens
    EXPECT_EQ(DDSetDialogMode(0), 1);
    EXPECT_TRUE(plat::PointerShown()) << "the dialog is still open";
    EXPECT_EQ(DDSetDialogMode(0), 1);
    EXPECT_EQ(plat::PointerShown(), window) << "after the dialog";
    host.shownInBox = false;
    EXPECT_EQ(DDMesBox("text", "caption", MB_OK), IDOK);
    EXPECT_TRUE(host.shownInBox);
    EXPECT_EQ(plat::PointerShown(), window) << "after the box";
    DDEnd();
  }
  // The host is a local of this test, so it must be unregistered before it goes out of scope.
  SetMessageBoxHost(nullptr);
  plat::ShowPointer(true);
}

}  // namespace
