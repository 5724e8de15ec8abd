// When the commands that act once per tenth of a second act, and when they sound; a command of the
// item set in a character's flow.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "flow_fixture.h"
#include "gamedata/game_records.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/world/stage_world.h"

namespace {

class TenthsTest : public FlowTest {
 protected:
  TenthsTest() : FlowTest(2) {}
  // Runs one command of the kind for its ticks; the sounds it made.
  std::vector<int> SoundsOf(int kind, int ticks, int onScreen = 1, int onScreenOnly = 1) {
    cFlowCmd c = MakeCmd(kind, 0);
    c.m_spShot.emplace();
    c.m_nSound = 5;
    c.m_bSoundWhenActive = static_cast<std::int8_t>(onScreenOnly);
    cChara& chara = AddFlowChara({MakeFlow(TRIGGER_NONE, {c})});
    chara.m_bOnScreen = onScreen;
    cFlowRun& run = chara.m_vFlowRun.At(0);
    run.m_vCmdRun[0].m_nTime = ticks;
    sounds.vDataSound.clear();
    EXPECT_EQ(StartAndRunToEnd(chara, run), ticks);
    return sounds.vDataSound;
  }
  cRecordingPlayServices sounds;
};

TEST_F(TenthsTest, ShotsAndSummonsActEveryTenthAndASwordOnce) {
  struct CASE {
    int kind, ticks, acts;
  };
  // N = 2: a tenth of a second is 12 ticks.
  const CASE cases[] = {{11, 1, 1},  {11, 12, 1}, {11, 13, 2}, {11, 25, 3}, {13, 13, 2},
                        {14, 13, 2}, {15, 24, 2}, {12, 1, 1},  {12, 40, 1}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.ticks << " ticks");
    EXPECT_EQ(SoundsOf(c.kind, c.ticks).size(), static_cast<std::size_t>(c.acts));
  }
}

TEST_F(TenthsTest, ACommandMarkedToSoundOnScreenIsSilentOffScreen) {
  struct CASE {
    int onScreen, onScreenOnly;
    std::vector<int> sounds;
  };
  const CASE cases[] = {{1, 1, {5}}, {0, 1, {}}, {0, 0, {5}}, {1, 0, {5}}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << "on screen " << c.onScreen << ", only on screen " << c.onScreenOnly);
    EXPECT_EQ(SoundsOf(11, 1, c.onScreen, c.onScreenOnly), c.sounds);
    EXPECT_EQ(SoundsOf(12, 1, c.onScreen, c.onScreenOnly), c.sounds);
  }
}

// The set byte of a command in a character's flow is stored in its file: a command of the item set
// runs as the character kind it stands for, with the parameters that kind has (its file's
// parameter count is that kind's), never as the character kind of the same number.
class CmdSetTest : public FlowTest {
 protected:
  void Run(const cFlowCmd& c) {
    cChara& chara = AddFlowChara({MakeFlow(TRIGGER_NONE, {c})});
    StartAndRunToEnd(chara, chara.m_vFlowRun.At(0));
  }
  cRecordingPlayServices sounds;
};

TEST_F(CmdSetTest, ACommandOfTheItemSetInACharactersFlowRunsAsTheKindItStandsFor) {
  cFlowCmd sound = MakeCmd(20);  // item kind 20: the sound, not the warp
  sound.m_cCmdSet = 1;
  sound.m_vParam = {7};
  sound.m_bSoundWhenActive = 0;
  Run(sound);
  EXPECT_EQ(sounds.vDataSound, std::vector<int>{7});

  // Item kind 10 takes an item (two parameters), with any set byte but 0; the jump of character
  // kind 10 would read five.
  GameRecords().recStageFile.m_vItemDef.resize(2);
  for (std::int8_t set : {std::int8_t{-128}, std::int8_t{127}, std::int8_t{-1}}) {
    cFlowCmd get = MakeCmd(10);
    get.m_cCmdSet = set;
    get.m_vParam = {1, 0};
    Run(get);
    EXPECT_EQ(bQuit, 0) << int{set};
  }
}

}  // namespace
