// The replay records and the records a replay file bundles, put back after each test, in a game folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gamedata/game_records.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "save_fixture.h"

class ReplayFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Host(const std::string& absolute) const {
    std::string p = absolute;
    for (auto& c : p)
      if (c == '\\') c = '/';
    return p;
  }
  saveraw::GameFolder folder;
};
