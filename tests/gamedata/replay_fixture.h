// The replay records and the records a replay file bundles, put back after each test, in a game folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "records/option_data.h"
#include "save_fixture.h"

class ReplayFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSystem = recSystem;
    savedOption = recOption;
    recStageFile.Init();
    recStage.Init();
    recSave.Reset(0);
    recReplay.Reset();
    recReplayPrev.Reset();
  }
  void TearDown() override {
    recSystem = savedSystem;
    recOption = savedOption;
  }
  std::filesystem::path Host(const std::string& absolute) const {
    std::string p = absolute;
    for (auto& c : p)
      if (c == '\\') c = '/';
    return p;
  }
  saveraw::GameFolder folder;
  cSystemData savedSystem;
  cOptionData savedOption;
};
