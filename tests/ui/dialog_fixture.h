// A scripted dialog host in a fresh game folder (the current folder while the test runs).
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "../platform/temp_dir.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "records/record_file.h"
#include "records/records_state.h"
#include "ui/dialog_host.h"

class DialogTest : public TempDirTest {
 protected:
  cTestWorld world;
  void SetUp() override {
    TempDirTest::SetUp();
    SetDialogHost(&host);
  }
  void TearDown() override {
    SetDialogHost(nullptr);
    TempDirTest::TearDown();
  }
  cScriptedDialogHost host;
};

// CP932 texts the tests type and compare.
inline const std::string kA = "\x82\xa0";  // あ
inline const std::string kI = "\x82\xa2";  // い
inline const std::string kU = "\x82\xa4";  // う
inline const std::string kE = "\x82\xa6";  // え
