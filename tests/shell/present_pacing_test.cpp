// The frame's present and the loading picture's present of the Direct3D-style back end, on a
// manual clock: the scenes' frames are paced, the loading picture is shown at once and takes no
// frame slot, so the first frame after loading is not held back.
#include <gtest/gtest.h>

#include <cstdint>

#include "../gfx/gfx_fixture.h"
#include "../support/test_world.h"
#include "gfx/gfx_state.h"
#include "gfx/system_colors.h"
#include "platform/clock.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "shell/composition_root.h"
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
    InstallStartServices(true);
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
  // Twice, as a stage's loading shows the picture again in the middle of a run.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Timed([] { DrawLoadingScreen(); }), 0u) << round;
    EXPECT_EQ(Timed([] { SceneMgr.Present(); }), 0u) << "the first frame after the loading picture waits, round " << round;
    const std::uint32_t paced = Timed([] { SceneMgr.Present(); });
    EXPECT_GE(paced, 16u) << round;
    EXPECT_LE(paced, 17u) << round;
    EXPECT_EQ(Timed([] { DrawLoadingScreen(); }), 0u) << "the picture waits behind a frame, round " << round;
    clock.Advance(200);  // the loading
  }
}

}  // namespace present_pacing_test
}  // namespace
