// A front-end scene run frame by frame on the graphics layer with the system fonts, every sound and
// music request and every window-side request recorded, and the fades one frame long.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../gfx/gfx_fixture.h"
#include "../play/play_services_fake.h"
#include "../support/font_golden.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/input.h"
#include "frontend/front_services.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "records/data_path.h"
#include "records/option_data.h"
#include "records/record_file.h"
#include "records/records_state.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/scene.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

// Pad bits as the scenes read them: directions, and buttons 1 (decide) and 2 (cancel).
inline constexpr std::uint16_t kLeft = KEY_LEFT, kRight = KEY_RIGHT, kUp = KEY_UP, kDown = KEY_DOWN;
inline constexpr std::uint16_t kDecide = 1, kCancel = 2;

class cRecordingFrontServices : public IFrontServices {
 public:
  void SetSoundVolume(int volume) override { vVolume.push_back(volume); }
  int IsMusicRunning() override { return bMusic; }
  void ReleaseMusic() override {
    bMusic = 0;
    ++nReleases;
  }
  void RestartMusic() override {
    bMusic = 1;
    ++nRestarts;
  }
  void RunNameDialog() override { GameRecords().recOption.m_strRankingName = strName; }
  bool OpenFileManager(const std::string& path) override {
    vOpened.push_back(path);
    return true;
  }

  std::vector<int> vVolume;
  int bMusic = 1;
  int nReleases = 0, nRestarts = 0;
  std::string strName = "bob";
  std::vector<std::string> vOpened;
};

class FrontSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "user_data" / "story");
    dir.Write("bmp/Window.bmp", MakeBmp8(640, 480, TestColors(), std::vector<std::uint8_t>(640 * 480, 255)));
    ASSERT_TRUE(StartGraphics(kGfxConfigs[2]));
    for (int i = 0; i < 3; ++i) defs[i] = FontDefTable[i];
    ASSERT_EQ(DDCreateFonts(fonts, defs, 3), 1);
    SetMenuFonts(fonts);
    SetFrontServices(&front);
    // Fades of one step: the scenes' own states are what these tests look at.
    SceneMgr.nFadeStep = 90;
  }
  void TearDown() override {
    SetFrontServices(nullptr);
    SetMenuFonts(nullptr);
    for (cFont& f : fonts) f.Release();
    StopGraphics();
  }

  // One frame with these words held.
  void Frame(cScene& s, std::uint16_t dir = 0, std::uint16_t buttons = 0) {
    vecKeyState[0].m_wDir = dir;
    vecKeyState[0].m_wButton = buttons;
    s.Run();
  }
  // A press and its release, a frame each.
  void Press(cScene& s, std::uint16_t buttons) {
    Frame(s, 0, buttons);
    Frame(s);
  }
  void Move(cScene& s, std::uint16_t dir, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Frame(s, dir);
      Frame(s);
    }
  }
  // Frames until the scene reaches state (at most limit frames); true when it did.
  bool RunTo(cScene& s, int state, int limit = 40) {
    for (int i = 0; i < limit && s.m_nState != state; ++i) Frame(s);
    return s.m_nState == state;
  }
  // Frames until the manager switched scenes.
  bool RunToSwitch(cScene& s, int limit = 40) {
    const int from = SceneMgr.nCurScene;
    for (int i = 0; i < limit && SceneMgr.nCurScene == from; ++i) Frame(s);
    return SceneMgr.nCurScene != from;
  }
  void Check(const char* name) {
    const std::string why = CheckGolden(name, CaptureFrame(), 640, 480);
    EXPECT_TRUE(why.empty()) << why;
  }

  cTestWorld world;
  cRecordingPlayServices play;
  cRecordingFrontServices front;
  DDFONTDEF defs[3];
  cFont fonts[3];
  TempGameDir dir;
};
