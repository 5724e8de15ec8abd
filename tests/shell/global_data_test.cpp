// The long-lived objects' starting state: what every start has before any file is read, however the
// objects were left.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "audio/audio_state.h"
#include "gamedata/game_records.h"
#include "gfx/gfx_state.h"
#include "records/records_state.h"
#include "shell/global_data.h"
#include "shell/shell_state.h"

namespace {

TEST(GlobalDataTest, StartStateBeforeAnyFileIsRead) {
  cTestWorld world;
  // Left as a run might leave them.
  GameRecords().recSave.m_strPlayerName = "zzz";
  GameRecords().recSave.m_vCommonVar.clear();
  // Slot 0 is marked as existing in a list cut to 3, so the reset has to do two things: bring the
  // list to 99 and clear what was there. Resizing alone would keep the 1 in slot 0.
  GameRecords().vecSaveSlot.resize(3);
  GameRecords().vecSaveSlot[0].m_bExists = 1;
  GameRecords().recOption.m_nBgmLevel = 2;
  nDataVersion = 996;
  vecKeyState.resize(4);
  SurfaceDefTable[56].szFileName[0] = 'x';
  FontDefTable[1].nSpaceX = 99;
  // A zero first byte makes the path read as empty, though the bytes after it stay; restoring it
  // means writing the first byte again.
  BgmOggTrack[0].szPath[0] = 0;
  MainWnd.strCmdLineStage = "a.stg4";

  InitGlobalData();

  EXPECT_EQ(GameRecords().recSave.m_vCarryOverFlag, CheckedVector<std::int32_t>(25, 0));
  ASSERT_EQ(GameRecords().recSave.m_vStageClear.size(), 1000u);
  EXPECT_EQ(GameRecords().recSave.m_vStageClear[0], 1);
  // 999 zeros among 1000 entries, with entry 0 already seen to be 1, leave every other stage at 0.
  EXPECT_EQ(std::count(GameRecords().recSave.m_vStageClear.begin(), GameRecords().recSave.m_vStageClear.end(), 0), 999);
  EXPECT_EQ(GameRecords().recSave.m_vCommonVar, CheckedVector<std::int32_t>(1001, 0));
  EXPECT_EQ(GameRecords().recSave.m_strPlayerName, "aaa");
  ASSERT_EQ(GameRecords().vecSaveSlot.size(), 99u);
  for (const cSlotInfo& slot : GameRecords().vecSaveSlot) EXPECT_EQ(slot.m_bExists, 0);
  // Compared with a newly made cOptionData, so the test follows a changed default; it shows a
  // reset only while that default is not the 2 set above.
  EXPECT_EQ(GameRecords().recOption.m_nBgmLevel, cOptionData().m_nBgmLevel);
  EXPECT_EQ(nDataVersion.load(), 0);
  EXPECT_EQ(vecKeyState.size(), 1u);
  // The literal is split before the 1 because a hex escape takes every hex digit that follows:
  // unsplit, \xcc1 would be read as one escape.
  EXPECT_STREQ(SurfaceDefTable[56].szFileName,
               "\x94w\x8ci\x82\xbb\x82\xcc"
               "1.bmp");  // 背景その1.bmp
  EXPECT_EQ(FontDefTable[1].nSpaceX, 16);
  EXPECT_STREQ(BgmOggTrack[0].szPath, "bgm\\Title.ogg");
  EXPECT_TRUE(MainWnd.strCmdLineStage.empty());
  // Each alias entry shares its base's picture from the start.
  EXPECT_EQ(SurfaceTable[3].lpBaseSD, &SurfaceTable[2]);
  // Addresses are compared, so a base pointing at an equal copy of entry 68 would fail.
  EXPECT_EQ(SurfaceTable[69].lpBaseSD, &SurfaceTable[68]);
}

}  // namespace
