// SDL events, pushed into SDL's queue under the dummy video driver, through the window thread's event
// source into the device tables and the frame's input words.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/input.h"
#include "app/key_config.h"
#include "platform/input_devices.h"
#include "platform/sdl_events.h"
#include "platform/sdl_window.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    ASSERT_TRUE(plat::StartSdl(true)) << plat::SdlError();
    plat::ReleaseAllKeys();
    plat::RemoveAllJoysticks();
    SetDefaultKeyConfig(KeyConfig);
    vecKeyState[0].SetDefaultJoyButtons();
    vecKeyState[0].SetRepeat(18, 6);
    SceneMgr.nTargetFps = 60;
    source = std::make_unique<plat::SdlEventSource>();
  }
  void TearDown() override {
    source.reset();
    plat::ReleaseAllKeys();
    plat::StopSdl();
  }
  static void PushKey(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  }
  // One frame as the tick and the play scene run it: poll, then history, edges and the menu filter.
  void Frame() {
    source->Poll();
    SceneMgr.UpdateInput(vecKeyState);
    cInputState& s = vecKeyState[0];
    s.RecordHistory();
    s.UpdateEdgeLists();
    polled.push_back(s.m_wDir);
    s.RepeatDirection();
    repeated.push_back(s.m_wDir);
  }
  std::unique_ptr<plat::SdlEventSource> source;
  std::vector<std::uint16_t> polled, repeated;
};

TEST_F(SdlInputTest, KeyEventsReachTheWordsTheRepeatAndTheEdgeLists) {
  PushKey(SDL_SCANCODE_LEFT, true);
  PushKey(SDL_SCANCODE_Z, true);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 1);
  for (int f = 1; f < 20; ++f) {
    if (f == 5) PushKey(SDL_SCANCODE_LEFT, true, true);  // SDL's own key repeat changes nothing
    Frame();
  }
  PushKey(SDL_SCANCODE_LEFT, false);
  PushKey(SDL_SCANCODE_Z, false);
  PushKey(SDL_SCANCODE_DOWN, true);
  Frame();
  const cInputState& s = vecKeyState[0];
  EXPECT_EQ(s.m_wButton, 0);
  EXPECT_EQ(polled.front(), KEY_LEFT);
  EXPECT_EQ(polled.back(), KEY_DOWN);
  EXPECT_EQ(s.m_nDirCode, 8);
  // Held left for 20 frames: reported on its first frame and on the 18th after it.
  std::vector<int> leftReported;
  for (std::size_t f = 0; f < repeated.size(); ++f)
    if (repeated[f] & KEY_LEFT) leftReported.push_back(static_cast<int>(f));
  EXPECT_EQ(leftReported, (std::vector<int>{0, 18}));
  // Edge list 1 (left only): the current run is 1 frame inactive, the one before 20 frames active.
  EXPECT_EQ(s.m_vDirEdge[1][0].nState, 0);
  EXPECT_EQ(s.m_vDirEdge[1][0].nFrames, 1);
  EXPECT_EQ(s.m_vDirEdge[1][1].nState, 1);
  EXPECT_EQ(s.m_vDirEdge[1][1].nFrames, 20);
  EXPECT_EQ(s.GetHistory(1, 1), 1);
}

TEST_F(SdlInputTest, FocusLossReleasesHeldKeys) {
  PushKey(SDL_SCANCODE_X, true);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 2);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  Frame();
  EXPECT_EQ(vecKeyState[0].m_wButton, 0);
}

TEST_F(SdlInputTest, JoystickEventsReachTheWords) {
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1);
  if (device < 0) GTEST_SKIP() << "no virtual joysticks in this SDL: " << SDL_GetError();
  Frame();  // the device is added and opened; the first detection binds it
  ASSERT_EQ(vecKeyState[0].m_bJoystick, 1);
  SDL_Joystick* j = SDL_JoystickOpen(device);
  ASSERT_NE(j, nullptr);
  SDL_JoystickSetVirtualAxis(j, 0, -32768);
  SDL_JoystickSetVirtualButton(j, 2, SDL_PRESSED);
  PushKey(SDL_SCANCODE_RIGHT, true);  // the joystick's direction wins over the keys
  PushKey(SDL_SCANCODE_Z, true);      // and its button over the key buttons
  Frame();
  EXPECT_EQ(polled.back(), KEY_LEFT);
  EXPECT_EQ(vecKeyState[0].m_wButton, 4);
  SDL_JoystickSetVirtualAxis(j, 0, 0);
  SDL_JoystickSetVirtualButton(j, 2, SDL_RELEASED);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_RIGHTDOWN);
  Frame();
  EXPECT_EQ(polled.back(), KEY_RIGHT | KEY_DOWN);
  EXPECT_EQ(vecKeyState[0].m_nDirCode, 9);
  EXPECT_EQ(vecKeyState[0].m_wButton, 1);  // no joystick button: Z counts again
  SDL_JoystickClose(j);
  SDL_JoystickDetachVirtual(device);
  Frame();
  Frame();
  EXPECT_EQ(vecKeyState[0].m_bJoystick, 0);
  EXPECT_EQ(polled.back(), KEY_RIGHT);  // the keyboard alone again
}

}  // namespace
