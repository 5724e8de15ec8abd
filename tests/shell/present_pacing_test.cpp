// The frame's present and the loading picture's present, on a manual clock: the scenes' frames are
// paced (in both back ends to the display's 60 refreshes a second, unless the timer or a stage's own
// rate paces them), the loading picture is shown at once and takes no frame slot, so the first frame after
// loading is not held back.
#include <gtest/gtest.h>

#include <cstdint>

#include "../gfx/gfx_fixture.h"
#include "../support/test_world.h"
#include "app/timing.h"
#include "gfx/gfx_state.h"
#include "gfx/system_colors.h"
#include "platform/clock.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/composition_root.h"
#include "shell/shell_records.h"
#include "shell/shell_state.h"
#include "shell/scene_factory.h"

namespace {
namespace present_pacing_test {

class PresentPacingTest : public ::testing::Test {
 protected:
  cTestWorld world;
  plat::ManualClock clock{7000};
  TempGameDir dir;

  void SetUp() override {
    plat::SetClock(&clock);
    ASSERT_TRUE(StartGraphics(kD3D32));
    InstallStartServices(true, false);
    SceneServices.pfnPresent = PresentSceneFrame;
    SceneMgr.nTargetFps = 60;
  }
  void TearDown() override {
    StopGraphics();
    plat::SetClock(nullptr);
  }
  // Milliseconds the present took on the manual clock (its waits advance it).
  std::uint32_t Timed(void (*present)()) {
    const std::uint32_t before = plat::TickMs();
    present();
    return plat::TickMs() - before;
  }
};

TEST_F(PresentPacingTest, TheLoadingPictureTakesNoFrameSlotAndTheFramesAfterItArePaced) {
  for (int vsync : {0, 1}) {
    SCOPED_TRACE(vsync ? "VSync: the display's refresh" : "the game's schedule");
    nDDVSync = vsync;
    // Twice, as a stage's loading shows the picture again in the middle of a run.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(Timed([] { DrawLoadingScreen(); }), 0u) << round;
      // The schedule has caught up during the loading; the display shows the frame at its next refresh.
      EXPECT_LE(Timed([] { SceneMgr.Present(); }), vsync ? 17u : 0u)
          << "the first frame after the loading picture, round " << round;
      const std::uint32_t paced = Timed([] { SceneMgr.Present(); });
      EXPECT_GE(paced, 16u) << round;
      EXPECT_LE(paced, 17u) << round;
      EXPECT_EQ(Timed([] { DrawLoadingScreen(); }), 0u) << "the picture waits behind a frame, round " << round;
      clock.Advance(200);  // the loading
    }
  }
}

// A stand-in for the play scene: the present only asks whether it exists.
class PlaySceneStandIn : public cScene {};

// The frame's pacing: the limiter's wait (DirectDraw only), 3 ms of work, the present.
class FramePacingTest : public ::testing::Test {
 protected:
  cTestWorld world;
  plat::ManualClock clock{7000};
  TempGameDir dir;

  void SetUp() override { plat::SetClock(&clock); }
  void TearDown() override {
    SceneMgr.DeleteAllScenes();
    StopGraphics();
    plat::SetClock(nullptr);
  }
  // Milliseconds from the first frame's present to the 61st's: one second's frames at 60 a second.
  std::uint32_t SixtyFrames() {
    std::uint32_t first = 0;
    for (int i = 0; i <= 60; ++i) {
      WaitFrame();
      clock.Advance(3);
      SceneMgr.Present();
      if (i == 0) first = plat::TickMs();
    }
    return plat::TickMs() - first;
  }
};

TEST_F(FramePacingTest, FramesFollowTheDisplayUnlessTheTimerOrTheStagesOwnRatePacesThem) {
  struct Case {
    const char* what;
    const GfxConfig* back;
    int windowed, timerPacing, stageFps;
    bool unpaced;
    std::uint32_t ms;
  } cases[] = {
      {"a DirectDraw window waits for each refresh", &kDD32, 1, 1, 0, false, 1000},
      {"a DirectDraw window in play at 60", &kDD32, 1, 1, 60, false, 1000},
      {"8 bits as 32", &kDD8, 1, 1, 0, false, 1000},
      {"full screen flips on the refresh", &kDD32, 0, 0, 0, false, 1000},
      // The limiter's 16 ms alone: 62.5 frames a second.
      {"full screen paced by the timer blits at once", &kDD32, 0, 1, 0, false, 960},
      {"a stage above 60 is not held to the refresh", &kDD32, 1, 1, 120, false, 480},
      {"full screen flipping, a stage above 60", &kDD32, 0, 0, 120, false, 480},
      // VSync on (as every configuration here starts): the Direct3D-style present waits for the refresh.
      {"the Direct3D-style window", &kD3D32, 1, 0, 0, false, 1000},
      // A stage below the refresh keeps its own rate in both modes, so that the game's speed does not
      // depend on the drawing mode: the limiter's 33 ms a frame (1000 / 30, as it counts), each
      // frame shown at the refresh that follows.
      {"a DirectDraw window, a stage at 30", &kDD32, 1, 1, 30, false, 1967},
      {"the Direct3D-style window, a stage at 30", &kD3D32, 1, 0, 30, false, 1967},
      // Only the frames' own work.
      {"an unpaced run", &kDD32, 1, 1, 0, true, 60 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cTestWorld::Reset();
    plat::SetClock(&clock);
    ASSERT_TRUE(StartGraphics(*c.back));
    InstallStartServices(true, false);
    SceneServices.pfnPresent = PresentSceneFrame;
    SetUnpaced(c.unpaced);
    MainWnd.bWindowed = c.windowed;
    MainWnd.bTimerPacing = c.timerPacing;
    SceneMgr.nTargetFps = 60;
    if (c.stageFps) {
      SceneMgr.m_lpScene[7] = new PlaySceneStandIn;  // the play scene is stored last
      ASSERT_TRUE(SceneMgr.Scene(SCENE_PLAY));
      ShellRecords().recStageFile.m_nFps = c.stageFps;
      SceneMgr.nTargetFps = c.stageFps;
    }
    EXPECT_EQ(SixtyFrames(), c.ms);
    SceneMgr.DeleteAllScenes();
    ShellRecords().recStageFile.m_nFps = 0;
    StopGraphics();
  }
}

}  // namespace present_pacing_test
}  // namespace
