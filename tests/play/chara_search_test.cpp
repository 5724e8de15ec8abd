// Character searches in the side lists: filters, the nearest character in its three modes, and
// who holds an object in a slot.
#include <gtest/gtest.h>

#include "play/objects/chara_search.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"

namespace {

class CharaSearchTest : public ::testing::Test {
 protected:
  CharaSearchTest() : stage(std::vector<std::string>(15, std::string(20, '.'))) {
    for (int i = 0; i < 3; ++i) {
      cChara& c = stage.AddChara(2 + 3 * i, 2);
      c.m_bAppear = 1;
      c.m_bOnScreen = 1;
      c.m_rcScreen.left = 100 * (i + 1);  // cell centres 116, 216, 316 across, 16 down
      c.m_CharaDef.m_cCharaID = static_cast<std::int8_t>(i);
      c.m_vVar[1] = i * 10;
      chara[i] = &c;
      list.push_back(&c);
    }
  }
  cTinyStage stage;
  cChara* chara[3] = {};
  CHARALIST list;
};

TEST_F(CharaSearchTest, FiltersAndTheNearest) {
  CHARAFILTER none;
  EXPECT_EQ(FindChara(list, none), chara[0]);
  CHARAFILTER byId;
  byId.bById = 1;
  byId.nId = 2;
  EXPECT_EQ(FindChara(list, byId), chara[2]);
  CHARAFILTER byVar;
  byVar.bByVar = 1;
  byVar.nVar = 1;
  byVar.nValue = 10;
  byVar.nOp = 2;  // >= 10
  EXPECT_EQ(FindChara(list, byVar), chara[1]);
  CHARAFILTER notKey;
  notKey.bNotKey = 1;
  notKey.nKey = chara[0]->m_nKey;
  EXPECT_EQ(FindChara(list, notKey), chara[1]);
  chara[0]->m_bDead = 1;  // the dead never match
  EXPECT_EQ(FindChara(list, none), chara[1]);
  chara[0]->m_bDead = 0;

  EXPECT_EQ(FindNearestCharaEx(260, 0, list, 0, none), chara[1]);   // 216 is nearer than 316
  EXPECT_EQ(FindNearestCharaEx(266, 16, list, 0, none), chara[1]);  // a tie goes to the first
  chara[1]->m_bOnScreen = 0;
  // Mode 0 takes an off-screen character only when no appearing one is on screen.
  EXPECT_EQ(FindNearestCharaEx(230, 16, list, 0, none), chara[2]);
  EXPECT_EQ(FindNearestCharaEx(230, 16, list, 1, none), chara[1]);
  chara[0]->m_bOnScreen = chara[2]->m_bOnScreen = 0;
  EXPECT_EQ(FindNearestCharaEx(216, 16, list, 0, none), chara[1]);
  EXPECT_EQ(FindNearestCharaEx(216, 16, list, 2, none), nullptr);
  EXPECT_EQ(FindNearestCharaEx(216, 16, list, 3, none), nullptr);
}

TEST_F(CharaSearchTest, TargetersFromTheLastLinkBack) {
  chara[0]->SetTarget(1, chara[2], 0);
  chara[1]->SetTarget(1, chara[2], 0);
  chara[1]->SetTarget(2, chara[2], 0);
  CHARAFILTER none;
  EXPECT_EQ(FindTargeter(*chara[2], 1, 0, 1, none), chara[1]);
  EXPECT_EQ(FindTargeter(*chara[2], 2, 0, 1, none), chara[1]);
  EXPECT_EQ(FindTargeter(*chara[2], 3, 0, 1, none), nullptr);
  EXPECT_EQ(FindTargeter(*chara[2], 1, 5, 0, none), nullptr);  // no targeter of side 5
  CHARAFILTER byId;
  byId.bById = 1;
  byId.nId = 0;
  EXPECT_EQ(FindTargeter(*chara[2], 1, 0, 1, byId), chara[0]);
}

}  // namespace
