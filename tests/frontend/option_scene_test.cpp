// The option screen: values that wrap, what is applied as it changes, the name, and the file written
// on leaving.
#include <gtest/gtest.h>

#include <climits>

#include "../support/raw_bytes.h"
#include "audio/sound.h"
#include "front_scene_fixture.h"
#include "frontend/option_scene.h"
#include "gamedata/game_records.h"
#include "records/records_state.h"
#include "scene/scene_state.h"

namespace {

// Drives the option scene with key presses and checks what reaches the option record, the recorded
// sound and music calls and Option.dat. OpenOn brings a scene to its list and onto one item, after
// which Decide opens a value, Up or Down changes it in the record at once, and Decide keeps it or
// Cancel puts it back. Leave then runs the scene to its switch, by which time the file is written.
// The enum's order is the list's order, since OpenOn uses an id as a number of Down presses.
enum { COLOR, GAMEPAD, BGM, SE, RANKMODE, RANKNAME, AUTOSAVE, ORDER, MSGAUTO, BACK };

class OptionSceneTest : public FrontSceneTest {
 protected:
  // The scene in its item list with the cursor on item id (every item listed).
  void OpenOn(cOptionScene& scene, int id) {
    ASSERT_TRUE(RunTo(scene, 1));
    Frame(scene);
    Move(scene, kDown, id);
  }
  void Leave(cOptionScene& scene) {
    // The scene is built directly here, so the current scene is set by hand; on the switch it
    // becomes nPrevScene.
    SceneMgr.nCurScene = SCENE_OPTION;
    Press(scene, kCancel);
    ASSERT_TRUE(RunToSwitch(scene));
  }
};

TEST_F(OptionSceneTest, ValuesWrapAtBothEnds) {
  const struct {
    int id;
    std::int32_t cOptionData::*member;
    int from;
    std::uint16_t dir;
    int to;
  } kCases[] = {
      {COLOR, &cOptionData::m_nBlendTable, 23, kUp, 0},
      {SE, &cOptionData::m_nSeLevel, 0, kDown, 10},
      {BGM, &cOptionData::m_nBgmLevel, 7, kUp, 0},
      {MSGAUTO, &cOptionData::m_nMsgAutoSec, 0, kDown, 21},
      {GAMEPAD, &cOptionData::m_nGamepad, 1, kUp, 0},
      {ORDER, &cOptionData::m_nReplayOrder, 0, kDown, 2},
      // Values from outside the choices, at the ends of the int range, wrap the same way.
      {AUTOSAVE, &cOptionData::m_nReplayAutoSave, INT_MAX, kUp, 0},
      {AUTOSAVE, &cOptionData::m_nReplayAutoSave, INT_MIN, kDown, 2},
      // A message auto-advance above "OFF", as Option.dat may hold it: down gives "OFF" itself, up
      // the first choice.
      {MSGAUTO, &cOptionData::m_nMsgAutoSec, 22, kDown, 21},
      {MSGAUTO, &cOptionData::m_nMsgAutoSec, INT_MAX, kUp, 0},
  };
  // Up adds one and Down takes one away, so 23 goes to 0 for the colour table and 0 to 10 for the
  // effect level. The value is compared before the second Decide too, since the record must change
  // while the item is still being edited.
  for (const auto& c : kCases) {
    GameRecords().recOption.*c.member = c.from;
    cOptionScene scene(world.Records(), world.Front());
    OpenOn(scene, c.id);
    Press(scene, kDecide);
    Move(scene, c.dir);
    EXPECT_EQ(GameRecords().recOption.*c.member, c.to) << c.id;
    Press(scene, kDecide);
    EXPECT_EQ(GameRecords().recOption.*c.member, c.to) << c.id;
  }
}

TEST_F(OptionSceneTest, TheMessageAdvanceShowsSecondsThenOff) {
  const struct {
    int value;
    const char* text;
  } kCases[] = {{0, "0.0"}, {1, "0.5"}, {20, "10.0"}, {21, "OFF"}, {40, "OFF"}};
  // One scene serves all the rows, so the text must come from the record at the time of the call.
  // Values count half seconds: 20 gives "10.0".
  const cOptionScene scene(world.Records(), world.Front());
  for (const auto& c : kCases) {
    world.Records().recOption.m_nMsgAutoSec = c.value;
    EXPECT_EQ(scene.ValueText(MSGAUTO), c.text) << c.value;
  }
}

TEST_F(OptionSceneTest, TheEffectLevelReachesEverySoundAtOnceAndCancelRestoresIt) {
  GameRecords().recOption.m_nSeLevel = 4;
  cOptionScene scene(world.Records(), world.Front());
  OpenOn(scene, SE);
  Press(scene, kDecide);
  Move(scene, kUp);
  Move(scene, kUp);
  // The whole list is compared, so opening the item must set no volume; only the steps 4 to 5 and
  // 5 to 6 do.
  EXPECT_EQ(front.vVolume, (std::vector<int>{DS_LevelVolume(5), DS_LevelVolume(6)}));
  Press(scene, kCancel);
  EXPECT_EQ(GameRecords().recOption.m_nSeLevel, 4);
  EXPECT_EQ(front.vVolume.back(), DS_LevelVolume(4));
}

TEST_F(OptionSceneTest, TheMusicRestartsOnDecideOnly) {
  cOptionScene scene(world.Records(), world.Front());
  OpenOn(scene, BGM);
  // Taken after the list has opened, so music started on the way in is left out of the count.
  const std::size_t atStart = play.vBgm.size();
  Press(scene, kDecide);
  Move(scene, kDown);
  Press(scene, kCancel);
  EXPECT_EQ(GameRecords().recOption.m_nBgmLevel, 7);
  EXPECT_EQ(play.vBgm.size(), atStart);
  Press(scene, kDecide);
  Move(scene, kDown);
  Press(scene, kDecide);
  EXPECT_EQ(GameRecords().recOption.m_nBgmLevel, 6);
  ASSERT_EQ(play.vBgm.size(), atStart + 1);
  EXPECT_EQ(play.vBgm.back().slot, 5);
}

TEST_F(OptionSceneTest, LevelZeroReleasesTheMusicOnLeavingAndALevelAboveStartsItAgain) {
  {
    GameRecords().recOption.m_nBgmLevel = 0;
    cOptionScene scene(world.Records(), world.Front());
    OpenOn(scene, 0);
    Leave(scene);
    EXPECT_EQ(front.nReleases, 1);
    EXPECT_EQ(front.nRestarts, 0);
  }
  GameRecords().recOption.m_nBgmLevel = 3;
  cOptionScene scene(world.Records(), world.Front());
  OpenOn(scene, 0);
  Leave(scene);
  // The counter carries on from the first scene, which left it at 0, so this restart belongs to
  // the second.
  EXPECT_EQ(front.nRestarts, 1);
  EXPECT_EQ(SceneMgr.nCurScene, SCENE_TITLE);
  EXPECT_EQ(SceneMgr.nPrevScene, SCENE_OPTION);
}

TEST_F(OptionSceneTest, LeavingWritesTheOptionsAndTheNextStartReadsThemBack) {
  GameRecords().recOption.m_nBlendTable = 2;
  cOptionScene scene(world.Records(), world.Front());
  OpenOn(scene, RANKNAME);
  Press(scene, kDecide);  // the name dialog answers "bob"
  EXPECT_EQ(GameRecords().recOption.m_strRankingName, "bob");
  EXPECT_EQ(scene.m_nState, 1);
  Move(scene, kDown, 3);  // the message advance
  Press(scene, kDecide);
  Move(scene, kUp);  // 21 wraps to 0
  Press(scene, kDecide);
  Leave(scene);
  // Built value by value rather than through cOptionData, so a layout change made alike in its
  // writer and reader still fails.
  const auto expected =
      RawBytes().I32(996).I32(8).I32(1).I32(2).I32(7).I32(7).I32(0).I32(0).I32(0).I32(0).I32(1).Str("bob");
  EXPECT_EQ(RawBytes::ReadFile(dir.Path() / "user_data" / "Option.dat"), expected.Get());
  cOptionData back;
  ASSERT_EQ(back.LoadFromFile(DataPath[DP_OPTION]), 1);
  EXPECT_EQ(back.m_strRankingName, "bob");
  EXPECT_EQ(back.m_nMsgAutoSec, 0);
}

TEST_F(OptionSceneTest, WithEveryItemDisabledTheColourItemAloneIsListed) {
  for (cCmd& c : GameRecords().recSystem.m_vOptionCmd) c.m_bEnabled = 0;
  cOptionScene scene(world.Records(), world.Front());
  ASSERT_TRUE(RunTo(scene, 1));
  EXPECT_EQ(scene.m_nItemCount, 1);
  EXPECT_EQ(scene.m_nItemId[0], COLOR);
}

TEST_F(OptionSceneTest, ScreenGolden) {
  KX_REQUIRE_PINNED_FONTS();
  GameRecords().recOption.m_strRankingName = "abc";
  cOptionScene scene(world.Records(), world.Front());
  OpenOn(scene, SE);
  // Opens the value, so the image shows the item being edited.
  Press(scene, kDecide);
  Check("option_screen");
}

}  // namespace
