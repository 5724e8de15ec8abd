// The long-lived objects' starting state: what every start has before any file is read, however the
// objects were left.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "audio/audio_state.h"
#include "gamedata/gamedata_state.h"
#include "gfx/gfx_state.h"
#include "records/records_state.h"
#include "shell/global_data.h"
#include "shell/shell_state.h"

namespace {

TEST(GlobalDataTest, StartStateBeforeAnyFileIsRead) {
  cTestWorld world;
  // Left as a run might leave them.
  recSave.m_strPlayerName = "zzz";
  recSave.m_vCommonVar.clear();
  vecSaveSlot.resize(3);
  vecSaveSlot[0].m_bExists = 1;
  recOption.m_nBgmLevel = 2;
  nDataVersion = 996;
  vecKeyState.resize(4);
  SurfaceDefTable[56].szFileName[0] = 'x';
  FontDefTable[1].nSpaceX = 99;
  BgmOggTrack[0].szPath[0] = 0;
  strCmdLineStage = "a.stg4";

  InitGlobalData();

  EXPECT_EQ(recSave.m_vCarryOverFlag, V<std::int32_t>(25, 0));
  ASSERT_EQ(recSave.m_vStageClear.size(), 1000u);
  EXPECT_EQ(recSave.m_vStageClear[0], 1);
  EXPECT_EQ(std::count(recSave.m_vStageClear.begin(), recSave.m_vStageClear.end(), 0), 999);
  EXPECT_EQ(recSave.m_vCommonVar, V<std::int32_t>(1001, 0));
  EXPECT_EQ(recSave.m_strPlayerName, "aaa");
  ASSERT_EQ(vecSaveSlot.size(), 99u);
  for (const cSlotInfo& slot : vecSaveSlot) EXPECT_EQ(slot.m_bExists, 0);
  EXPECT_EQ(recOption.m_nBgmLevel, cOptionData().m_nBgmLevel);
  EXPECT_EQ(nDataVersion.load(), 0);
  EXPECT_EQ(vecKeyState.size(), 1u);
  EXPECT_STREQ(SurfaceDefTable[56].szFileName, "\x94w\x8ci\x82\xbb\x82\xcc" "1.bmp");  // 背景その1.bmp
  EXPECT_EQ(FontDefTable[1].nSpaceX, 16);
  EXPECT_STREQ(BgmOggTrack[0].szPath, "bgm\\Title.ogg");
  EXPECT_TRUE(strCmdLineStage.empty());
  // Each alias entry shares its base's picture from the start.
  EXPECT_EQ(SurfaceTable[3].lpBaseSD, &SurfaceTable[2]);
  EXPECT_EQ(SurfaceTable[69].lpBaseSD, &SurfaceTable[68]);
}

}  // namespace
