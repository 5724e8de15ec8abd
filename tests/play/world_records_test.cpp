// A stage world plays on the records it was made with, whichever records are installed: code, the
// rule switches and the stage commands read and change those, and leave the installed ones alone.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "play/objects/expr_eval.h"
#include "play/stage/stage_fx_cmds.h"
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
  cStageWorld w(own);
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

}  // namespace
