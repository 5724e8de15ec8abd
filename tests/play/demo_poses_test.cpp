// The demo's poses as its flows show them: the hero's own definition and the demo's database, run
// through the animation rules of a character in a tiny stage.
#include <gtest/gtest.h>

#include "art.h"
#include "demo_game.h"
#include "flow_fixture.h"
#include "gamedata/game_records.h"
#include "play/world/db_tables.h"

namespace {

class DemoPosesTest : public FlowTest {
 protected:
  DemoPosesTest() {
    GameRecords().recDatabase = kxbuild::MakeDemoDatabase();
    PrepareDatabaseTables(stage.world.m_Tables, GameRecords().recDatabase);
  }
};

// A shot that hits the hero starts his flow of a short wait with the hurt pose attached. Nothing
// comes before that wait to lead into it, so the pose must hold through the wait; a pose that only
// leads in would be skipped whole and never drawn.
TEST_F(DemoPosesTest, TheHeroShowsHisHurtPoseThroughTheWaitAfterAShotHits) {
  cStageData meadow;
  meadow.Init();
  kxbuild::BuildMeadow(meadow);
  cChara& hero = stage.AddChara(3, 3, meadow.m_vPlacedChara.At(meadow.FindPlayerChara()));
  cFlowRun* hit = nullptr;
  for (cFlowRun& run : hero.m_vFlowRun)
    if (run.Trigger() == TRIGGER_HIT_BY_SHOT) hit = &run;
  ASSERT_NE(hit, nullptr);
  EXPECT_NE(hero.AdvanceAnime(0), kxbuild::kHurtColumn);

  hero.RaiseTrigger(TRIGGER_HIT_BY_SHOT);
  int frames = 0;
  for (; hit->m_bRun && frames < 600; ++frames) {
    hero.StartScheduledAnimes();
    hero.RunFlows(0, 0);
    EXPECT_EQ(hero.AdvanceAnime(0), kxbuild::kHurtColumn) << "frame " << frames;
  }
  EXPECT_EQ(frames, 18);  // the flow's wait: three tenths of a second
  // The pose ends by itself soon after.
  for (int f = 0; f < 60; ++f) hero.AdvanceAnime(0);
  EXPECT_TRUE(hero.m_lstAnime.empty());
  EXPECT_NE(hero.AdvanceAnime(0), kxbuild::kHurtColumn);
}

}  // namespace
