// A stage world plays on the records it was made with, whichever records are installed: code, the
// rule switches and the stage commands read and change those, and leave the installed ones alone.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "../support/test_world.h"
#include "gamedata/database.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "play/objects/expr_eval.h"
#include "play/stage/cmd_tables.h"
#include "play/stage/stage_fx_cmds.h"
#include "play/world/effect_state.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

TEST(WorldRecordsTest, AWorldReadsAndChangesItsOwnRecordsNotTheInstalledOnes) {
  cTestWorld installed;
  cGameRecords own;
  for (cGameRecords* r : {&installed.Records(), &own}) {
    r->recSave.m_vCommonVar.assign(8, 0);
    r->recStageFile.m_vBgLayer.resize(1);
    r->recStageFile.m_vBgLayer[0].m_bVisible = 1;
  }
  own.recSave.m_vCommonVar[2] = 5;
  own.recSystem.m_bRule214 = 1;
  cStageWorld w(own, PlayCmdTables());
  ASSERT_EQ(&w.Records(), &own);

  EXPECT_EQ(RunCode(w, "C1 = C2 + 2", nullptr), 1);
  EXPECT_EQ(own.recSave.m_vCommonVar[1], 7);
  EXPECT_EQ(installed.Records().recSave.m_vCommonVar[1], 0);

  EXPECT_TRUE(OldScrollFollow(w));
  own.recSystem.m_bRule214 = 0;
  installed.Records().recSystem.m_bRule214 = 1;
  EXPECT_FALSE(OldScrollFollow(w));

  cFlowCmd hide;
  hide.m_cKind = 34;
  hide.m_vParam = {1, 1};
  DoBackground(w, nullptr, hide);
  EXPECT_EQ(own.recStageFile.m_vBgLayer[0].m_bVisible, 0);
  EXPECT_EQ(installed.Records().recStageFile.m_vBgLayer[0].m_bVisible, 1);
}

// The tables of animation steps and effect states come from the database of the world's records,
// prepared when the world is made; a later world on the same records leaves the reverse entries the
// earlier one's running effects point at where they are, with the same contents.
TEST(WorldRecordsTest, AWorldPlaysWithTablesPreparedFromItsOwnDatabase) {
  cTestWorld installed;
  cGameRecords own;
  cDatabase& db = own.recDatabase;
  db.m_vCharaEffect.resize(2);
  db.m_vCharaEffect[1].m_nKind = 1;
  db.m_vCharaEffect[1].m_nParam = {5, 0, 32, 0, 0};
  db.m_vAnime.resize(3);
  db.m_vAnime[2].m_vFrame.resize(4);
  cStageWorld w(own, PlayCmdTables());
  ASSERT_EQ(w.m_Tables.vCharaEffectRev.size(), 2u);
  EXPECT_EQ(w.m_Tables.vAnimeStep.size(), 3u);
  EXPECT_EQ(w.m_Tables.vAnimeStep[2].size(), 5u);  // four frames and the end mark
  EXPECT_TRUE(installed.Records().recDatabase.m_vCharaEffectRev.empty());

  CHARAEFFECTSTATE reversed;
  reversed.Start(w.m_Tables, 1, 1, 0);
  EXPECT_EQ(reversed.m_nStart, 32);
  EXPECT_EQ(reversed.m_lpEffect, &db.m_vCharaEffectRev[1]);

  cStageWorld later(own, PlayCmdTables());
  EXPECT_EQ(reversed.m_lpEffect, &db.m_vCharaEffectRev[1]);
  EXPECT_EQ(reversed.m_lpEffect->m_nParam, (std::array<std::int32_t, 5>{5, 32, 0, 0, 0}));
  reversed.Restart(later.m_Tables);
  EXPECT_EQ(reversed.m_nStart, 32);
}

}  // namespace
