// The play scene without the graphics layer: a recording scene whose set-up, drawing and replay steps
// are logged, the recording play services, a main window that keeps what is posted to it, and a
// game folder with a playable stage file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/input.h"
#include "app/message_box.h"
#include "free_play_scene.h"
#include "gamedata/chara_def.h"
#include "gamedata/data_refs.h"
#include "gamedata/database.h"
#include "gamedata/db_refs.h"
#include "gamedata/game_records.h"
#include "gamedata/palette_lists.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/stage_loader.h"
#include "gamedata/system_data.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/gfx_state.h"
#include "platform/input_devices.h"
#include "platform/messages.h"
#include "play/stage/stage_scene.h"
#include "play_services_fake.h"
#include "stage_world_access.h"
#include "records/data_path.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/menu_cursor.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

// A file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class cLoggingStageScene : public cStageScene {
 public:
  explicit cLoggingStageScene(cGameRecords& records) : cStageScene(records, TestSceneHost()) {
    m_World.m_Seams = sSeams;
  }
  // What every logging scene's world is made with: a test's holds and ranking views, say.
  static inline WORLDSEAMS sSeams;
  struct CALL {
    int a, b;
    bool operator==(const CALL&) const = default;
  };
  bool Setup(int restart, int newPlay) override {
    vSetup.push_back({restart, newPlay});
    return true;
  }
  void Draw(int full, int frozen, int, int) override { vDraw.push_back({full, frozen}); }
  void NextReplay(int manual, int step) override { vNextReplay.push_back({manual, step}); }
  std::vector<CALL> vSetup, vDraw, vNextReplay;
};

class StageSceneTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    paletteRefs.SetDatabase(&databaseRefs);
    SetDataRefs(&paletteRefs);
    GameRecords().recSave.Reset(GameRecords().recSystem.m_nStageCount);
    SceneServices = SCENESERVICES{};
    StartFreePlayScene();
    // No graphics layer (no surface table): nothing is loaded or drawn, and the fades step without a
    // picture.
    SetPlayServices(&services);
    SetMessageBoxHost(&boxes);
    hWndMain = plat::CreateMainWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    DrainMessages();
  }
  void TearDown() override {
    StageKeys(0);
    SetMessageBoxHost(nullptr);
    SetPlayServices(nullptr);
    SetDataRefs(nullptr);
    if (!previous.empty()) std::filesystem::current_path(previous);
    if (!folder.empty()) std::filesystem::remove_all(folder);
    DrainMessages();
    plat::DestroyMainWindow(hWndMain.load());
  }

  // The messages posted to this thread's queue (the main window's) since the last call.
  std::vector<UINT> DrainMessages() {
    std::vector<UINT> got;
    plat::Msg m;
    while (plat::PeekMessage(m, true)) got.push_back(m.message);
    return got;
  }
  int Closes() {
    int n = 0;
    for (UINT m : DrainMessages()) n += m == WM_CLOSE;
    return n;
  }

  // The first player's words for the next handler call.
  void Input(std::uint16_t dir, std::uint16_t button) {
    vecKeyState[0].m_wDir = dir;
    vecKeyState[0].m_wButton = button;
  }
  // The stage's own keys held (STAGEKEY_*) for the next handler call, as the scene manager's poll
  // leaves them in the first input state.
  void StageKeys(std::uint16_t keys) { vecKeyState[0].m_wStageKeys = keys; }

  // A game folder (the current folder while the test runs) with a playable stage at the game path
  // returned.
  std::string WriteStage(const std::string& name) {
    if (folder.empty()) {
      std::random_device rd;
      folder = std::filesystem::temp_directory_path() / ("kx_stage_" + std::to_string(rd()));
      std::filesystem::create_directories(folder / "data" / "stg4");
      previous = std::filesystem::current_path();
      std::filesystem::current_path(folder);
    }
    cStageData stage;
    stage.m_strName = name;
    cCharaDef player;
    player.m_nGraphic = 1;
    player.m_cOperator = OPERATOR_PLAYER;
    stage.m_vPlacedChara.push_back(player);
    EXPECT_EQ(stage.SaveToHostFile((folder / "data" / "stg4" / name).string()), 1);
    return "data\\stg4\\" + name;
  }

  cRecordingPlayServices services;
  cScriptedMessageBoxHost boxes;
  cDatabaseRefs databaseRefs;
  cPaletteDataRefs paletteRefs{&databaseRefs};
  std::filesystem::path folder, previous;
};
