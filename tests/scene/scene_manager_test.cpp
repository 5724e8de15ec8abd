// The scene manager with recording scenes: slot switching, the run contract and the frame tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../gfx/gfx_fixture.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/input.h"
#include "app/system_ini.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "platform/input_devices.h"
#include "platform/messages.h"
#include "scene/scene.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"
#include "scene/window_requests.h"

namespace {

// Scenes append here in call order. Tests compare the whole list, so an extra, missing or
// misplaced call fails.
std::vector<std::string> gLog;
// What the main window's procedure received, in order of arrival.
std::vector<plat::Msg> gSent;

class cRecordingScene : public cScene {
 public:
  explicit cRecordingScene(int slot) : m_nSlot(slot) {
    gLog.push_back("new " + std::to_string(slot));
    // The only state, at index 0, so RunStates has something to log.
    SetStates({[this] { gLog.push_back("state " + std::to_string(m_nSlot)); }});
  }
  ~cRecordingScene() override { gLog.push_back("delete " + std::to_string(m_nSlot)); }
  void Run() override { RunStates(); }
  void Init() override {
    gLog.push_back("init " + std::to_string(m_nSlot));
    // Thrown after the log entry, so the log proves Init was entered.
    if (m_bThrow) throw "bad scene";
  }
  void FadeIn() override {
    gLog.push_back("fadein " + std::to_string(m_nSlot));
    // Leaves a mark other than 0, by which a test can tell that FadeIn ran.
    m_nState = 1;
  }
  int m_nSlot;
  // Static, so a test can set it before the manager has created any scene.
  static inline bool m_bThrow = false;
};

cScene* CreateRecordingScene(int slot) { return new cRecordingScene(slot); }

class SceneManagerTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    gLog.clear();
    gSent.clear();
    cRecordingScene::m_bThrow = false;
    SceneServices = SCENESERVICES{};
    SceneServices.pfnCreateScene = CreateRecordingScene;
    // 1 reports a successful present; the failing-present test returns 0 instead.
    SceneServices.pfnPresent = [] { return 1; };
    SystemIni.nShowFps = 0;
    // The scene manager starts with no frame pacing (nTargetFps 0), as the tests want it.
    hWndMain = plat::CreateMainWindow([](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      gSent.push_back({msg, w, l});
      return 0;
    });
  }
  void TearDown() override {
    // Drops the hooks a test installed, so none outlives its test.
    SceneServices = SCENESERVICES{};
    plat::DestroyMainWindow(hWndMain.load());
  }
};

// The first frame creates, initialises and fades in; the state runs only from the second frame on.
TEST_F(SceneManagerTest, FirstFrameCreatesTheTitleAndInitialisesItBeforeItsFadeIn) {
  EXPECT_EQ(SceneMgr.Frame(), 1);
  EXPECT_EQ(SceneMgr.Frame(), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"new 0", "init 0", "fadein 0", "state 0"}));
}

TEST_F(SceneManagerTest, SwitchDeletesTheOtherScenesAndANewSceneInitialisesAgain) {
  // Assigning nCurScene is the whole request; the next Frame carries out the switch. Slots 3 and 6
  // log no state at first because each gets a single frame before being replaced. The second visit
  // to 3 gets two, hence the closing "state 3".
  SceneMgr.nCurScene = 3;
  SceneMgr.Frame();
  SceneMgr.nCurScene = 6;
  SceneMgr.Frame();
  SceneMgr.nCurScene = 3;
  SceneMgr.Frame();
  SceneMgr.Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"new 3", "init 3", "fadein 3", "delete 3", "new 6", "init 6", "fadein 6",
                                            "delete 6", "new 3", "init 3", "fadein 3", "state 3"}));
  EXPECT_NE(SceneMgr.Scene(3), nullptr);
  EXPECT_EQ(SceneMgr.Scene(6), nullptr);
}

TEST_F(SceneManagerTest, ScenesAreDeletedInSlotOrderAndStoredWithPlayLast) {
  // Element 6 gets the scene labelled 7 and element 7 the one labelled 6 (13 - 7). The expected
  // log therefore means elements 0, 2, 1, 3, 5, 7, 6, with 4 kept.
  for (int s : {7, 6, 5, 4, 3, 2, 1, 0}) SceneMgr.m_lpScene[s] = new cRecordingScene(s < 6 ? s : 13 - s);
  gLog.clear();
  SceneMgr.ChangeScene(4);
  EXPECT_EQ(gLog, (std::vector<std::string>{"delete 0", "delete 2", "delete 1", "delete 3", "delete 5", "delete 6",
                                            "delete 7"}));
  gLog.clear();
  // Changing to the scene already kept must neither delete nor recreate it.
  SceneMgr.ChangeScene(4);
  EXPECT_TRUE(gLog.empty());
}

TEST_F(SceneManagerTest, AThrownTextInInitIsTheFatalStop) {
  cRecordingScene::m_bThrow = true;
  SceneMgr.Frame();
  EXPECT_EQ(bQuit.load(), 1);
  ASSERT_NE(SceneMgr.Scene(0), nullptr);
  // Still 0, so FadeIn was skipped after the throw; the scene itself stays in its slot.
  EXPECT_EQ(SceneMgr.Scene(0)->m_nState, 0);
  // A further frame must not retry Init or run the state.
  SceneMgr.Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"new 0", "init 0"}));
  plat::Msg m;
  ASSERT_TRUE(plat::PeekMessage(m, true));  // the WM_CLOSE posted to the main window
  EXPECT_EQ(m.message, WM_CLOSE);
}

TEST_F(SceneManagerTest, ASceneThatCannotBeCreatedIsNotRun) {
  SceneServices.pfnCreateScene = [](int) -> cScene* { return nullptr; };
  EXPECT_EQ(SceneMgr.Frame(), 1);
  EXPECT_EQ(bQuit.load(), 1);  // the out-of-memory stop
  plat::Msg m;
  while (plat::PeekMessage(m, true) && m.message != WM_QUIT) {
  }
}

TEST_F(SceneManagerTest, ALostSurfaceThatCannotBeRestoredEndsTheFrame) {
  // A DirectDraw device whose lost surface cannot be refilled: its picture is gone.
  TempGameDir dir;
  ASSERT_TRUE(StartGraphics(kGfxConfigs[5]));
  // Removed before the loss, so the restore finds no file to reload.
  std::filesystem::remove(dir.Path() / "bmp/Block.bmp");
  DDSimulateDeviceLoss();
  EXPECT_EQ(SceneMgr.Frame(), 0);
  StopGraphics();
  // The frame gave up before creating even the title scene.
  EXPECT_TRUE(gLog.empty());
}

TEST_F(SceneManagerTest, RepeatedSceneMusicIsRequestedOnce) {
  struct Case {
    int number, flag, force;
    bool sent;
  };
  // The order matters, as each case depends on the music left by the one before. Music 5 with flag
  // 1 is dropped on repeat unless forced; with flag 0 it is sent again, and number 0 is sent each
  // time even with flag 1.
  const Case cases[] = {{5, 1, 0, true}, {5, 1, 0, false}, {5, 1, 1, true}, {5, 0, 0, true},
                        {5, 0, 0, true}, {0, 1, 0, true},  {0, 1, 0, true}, {7, 1, 0, true}};
  for (const Case& c : cases) {
    gSent.clear();
    SceneMgr.PlaySceneBgm(c.number, static_cast<std::uint8_t>(c.flag), 2, c.force);
    // Checked with no message loop in between, so the request must reach the window procedure
    // during the call.
    EXPECT_EQ(gSent.size(), c.sent ? 1u : 0u) << c.number << "," << c.flag << "," << c.force;
    if (!gSent.empty()) {
      EXPECT_EQ(gSent[0].message, WM_PLAYBGM);
      EXPECT_EQ(gSent[0].wParam, 2u);
      EXPECT_EQ(gSent[0].lParam, c.force);  // the window restarts forced music
    }
  }
}

TEST_F(SceneManagerTest, FrameTimeAverageChangesEverySixteenFrames) {
  SystemIni.nShowFps = 1;
  // Static because the drawing hook captures nothing; cleared since it would keep values if the
  // test ran again.
  static std::vector<int> averages;
  averages.clear();
  SceneServices.pfnDrawFps = [](int, int, int avg) { averages.push_back(avg); };
  SceneMgr.nFrameTimeRingPos = 0;
  SceneMgr.nFrameTimeAvg = 0;
  for (int f = 0; f < 17; ++f) SceneMgr.Frame();
  ASSERT_EQ(averages.size(), 17u);
  // Only the first 15 values are pinned to 0; the later ones may hold a measured average.
  for (int f = 0; f < 15; ++f) EXPECT_EQ(averages[static_cast<std::size_t>(f)], 0);
  // 17 frames on a ring of 16 leave the position at 17 - 16 = 1.
  EXPECT_EQ(SceneMgr.nFrameTimeRingPos, 1);
}

TEST_F(SceneManagerTest, AFailedWindowedDirect3DPresentAsksForTheDeviceOnce) {
  bDirect3D = 1;
  SceneServices.pfnPresent = [] { return 0; };
  nDDWindowMode = 1;
  SceneMgr.Frame();
  SceneMgr.Frame();
  int restores = 0;
  for (const plat::Msg& m : gSent) restores += m.message == WM_RESTOREDEVICE ? 1 : 0;
  // One request for each failed frame: two frames, two messages.
  EXPECT_EQ(restores, 2);
}

// The stage's own keys are read into the first input state after the input script has held the keys
// of its frame: a scripted run reaches F1, F2, F3 and Space in the frame that holds them, as a played
// one does, and the stage reads them from the state as it reads the words.
TEST_F(SceneManagerTest, TheStagesOwnKeysAreReadAfterTheInputScript) {
  static std::vector<int> held;
  // Plays the input script's part inside UpdateInput. It sets all five keys up or down on each
  // call, so nothing stays held from the case before.
  SceneServices.pfnAfterPoll = [](CheckedVector<cInputState>&) {
    for (int vk : {VK_F1, VK_F1 + 1, VK_F1 + 2, VK_SPACE, VK_RETURN})
      plat::SetKeyDown(vk, std::find(held.begin(), held.end(), vk) != held.end());
  };
  // Return is held in one case but has no stage bit, so it must read as 0. Keys held together
  // combine their bits.
  const struct {
    std::vector<int> keys;
    std::uint16_t read;
  } cases[] = {
      {{VK_F1}, STAGEKEY_F1},
      {{VK_F1 + 1}, STAGEKEY_F2},
      {{VK_F1 + 2, VK_SPACE}, STAGEKEY_F3 | STAGEKEY_SPACE},
      {{VK_RETURN}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) {
    held = c.keys;
    SceneMgr.UpdateInput(vecKeyState);
    EXPECT_EQ(vecKeyState[0].m_wStageKeys, c.read) << c.keys.size();
  }
}

}  // namespace
