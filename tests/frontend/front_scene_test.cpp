// The helper every front-end scene shares: when its pre-drawn surface is drawn again, the press-once
// mask, and the fade-out's switch.
#include <gtest/gtest.h>

#include "front_scene_fixture.h"
#include "frontend/front_scene.h"
#include "gfx/dd_surface.h"
#include "scene/menu_cursor.h"
#include "scene/scene_state.h"

namespace {

// A scene of one state that shows its work surface and counts how often it is drawn.
class cCountingScene : public cFrontScene {
 public:
  cCountingScene(cTestWorld& world, std::uint16_t mask)
      : cFrontScene(world.Records(), world.Front(), SCENE_OPTION, mask) {
    SetStates({[this] { Show(); }});
  }
  void Init() override { BuildMenuSurface(64, 32, 0); }
  void FadeIn() override {
    if (FadeInStep([this] { BlitMenuSurface(0, 0, 0); })) m_nState = 1;
  }
  void FadeOut() override { FadeOutStep(true); }
  void Show() {
    if (Decided()) ++nDecided;
    if (Cancelled()) m_nState = LastState();
    BlitMenuSurface(0, 0, 0);
  }
  DDSURFACEDATA* Surface() { return MenuSD(); }
  int nDraws = 0;
  int nDecided = 0;

 protected:
  void DrawMenuSurface() override { ++nDraws; }
};

TEST_F(FrontSceneTest, TheSurfaceIsDrawnAgainWhenLostAndInEach8BitFadeInFrame) {
  const struct {
    int config;
    int fadeFrames;
    int drawsAfterFade;
  } kCases[] = {{2, 10, 1}, {3, 10, 11}};  // 32-bit: once when built; 8-bit: also each fade-in frame
  SetMenuFonts(nullptr);
  for (cFont& f : fonts) f.Release();  // the graphics restart below takes their surfaces
  for (const auto& c : kCases) {
    StopGraphics();
    ASSERT_TRUE(StartGraphics(kGfxConfigs[c.config]));
    SceneMgr.nFadeStep = 10;  // as start-up sets it: fades of 10 frames
    DDResetFadePhases();
    cCountingScene scene(world, 3);
    int frames = 0;
    while (scene.m_nState != 1 && frames < 40) {
      Frame(scene);
      ++frames;
    }
    EXPECT_EQ(frames, c.fadeFrames) << kGfxConfigs[c.config].name;
    EXPECT_EQ(scene.nDraws, c.drawsAfterFade) << kGfxConfigs[c.config].name;
    Frame(scene);
    EXPECT_EQ(scene.nDraws, c.drawsAfterFade);
    scene.Surface()->bLost = 1;
    Frame(scene);
    EXPECT_EQ(scene.nDraws, c.drawsAfterFade + 1);
    EXPECT_EQ(scene.Surface()->bLost, 0);
  }
}

TEST_F(FrontSceneTest, ButtonsInTheMaskCountOncePerPressOthersWhileHeld) {
  cCountingScene once(world, 3), held(world, 2);
  for (cCountingScene* s : {&once, &held}) {
    ASSERT_TRUE(RunTo(*s, 1));
    for (int i = 0; i < 4; ++i) Frame(*s, 0, 1);
  }
  EXPECT_EQ(once.nDecided, 1);
  EXPECT_EQ(held.nDecided, 4);
}

TEST_F(FrontSceneTest, TheFadeOutClearsSwitchesAndResetsTheCursor) {
  SceneMgr.nCurScene = SCENE_OPTION;
  SceneMgr.nNextScene = SCENE_STAGELIST;
  cCountingScene scene(world, 3);
  ASSERT_TRUE(RunTo(scene, 1));
  MenuCursor.Push(1);
  Press(scene, 2);
  ASSERT_TRUE(RunToSwitch(scene));
  EXPECT_EQ(SceneMgr.nCurScene, SCENE_STAGELIST);
  EXPECT_EQ(SceneMgr.nPrevScene, SCENE_OPTION);
  EXPECT_EQ(MenuCursor.Levels(), 1);
}

}  // namespace
