#include "gamedata/game_records.h"
#include "play/objects/chara.h"
#include "play/objects/expr_eval.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/message_box.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/save_data.h"
#include "play/objects/player.h"
#include "play/objects/status_access.h"
#include "play/world/play_math.h"
#include "play/world/play_state.h"
#include "flow_fixture.h"
#include "stage_world_access.h"

namespace {

// A character running code with a target in slot 0 (slot 1 empty), a flow-variable pair, a scripted
// box host and the report file captured.
class ExprTest : public FlowTest {
 protected:
  ExprTest() : me(stage.AddChara(3, 3)), target(stage.AddChara(8, 3)) {
    SetMessageBoxHost(&host);
    me.SetTarget(0, &target, 0);
    me.SetTarget(1, nullptr, 0);
    stage.world.m_lpFlowVal = flowVal;
    me.m_CharaDef.m_nMaxHp = 50;
    me.m_nHp = 20;
    target.m_CharaDef.m_nMaxHp = 10;
    target.m_nHp = 10;
  }
  ~ExprTest() override { SetMessageBoxHost(nullptr); }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& call : host.Calls()) texts.push_back(call.strText);
    return texts;
  }
  std::int32_t& C(int n) { return GameRecords().recSave.m_vCommonVar.At(n); }

  cScriptedMessageBoxHost host;
  cReportCapture report;
  std::int32_t flowVal[2] = {0, 0};
  cChara& me;
  cChara& target;
};

struct ARITHCASE {
  const char* text;
  int result;       // of RunCode
  std::int32_t fA;  // fA afterwards (it starts at 0)
  const char* box;  // the text of the one box shown, null for none
};

TEST_F(ExprTest, ArithmeticAssignmentsAndTheirErrors) {
  // clang-format off
  const ARITHCASE cases[] = {
      {"fA = 3 + 4 * 2", 1, 11, nullptr},
      {"fA = 10 - 3 - 2", 1, 5, nullptr},
      {"fA = 7 / 2", 1, 3, nullptr},
      {"fA = -7 % 2", 1, -1, nullptr},
      {"fA=1", 1, 0, nullptr},                    // one word: the constant 0
      {"fA = 2.5", 1, 5, nullptr},                // "2." is dropped after finished tokens
      {"fA = ( 2 + 3 ) * 2", 1, 10, nullptr},
      {"fA = 3 *(1 + 2)", 1, 3, nullptr},         // "*(1" and "2)" are the constants 0 and 2
      {"fA = 2147483647 + 1", 1, -999999, nullptr},  // wraps, then the variable's range
      {"fA = 99999999999", 1, 999999, nullptr},       // the literal saturates
      {"fA = -2147483648 / -1", 1, -999999, nullptr},
      {"fA = -2147483648 % -1", 1, 0, nullptr},
      {"fA = 1 / 0", 0, 0, "0\x8f\x9c\x8e\x5a"
                           "\x82\xaa\x8d\x73\x82\xed\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x49(fA = 1 / 0)"},
      {"fA = ( 1 / 0 ) + 1", 0, 1, "0\x8f\x9c\x8e\x5a"
                                   "\x82\xaa\x8d\x73\x82\xed\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x49( 1 / 0 )"},
      {"fA = fB = 5", 0, 0, "\x91\xe3\x93\xfc\x90\xe6\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7\x81\x49"},
      {"fA = rand(1)", 0, 0, "\x8a\xd6\x90\x94 rand \x82\xcc\x88\xf8\x90\x94"
                             "\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7\x81\x49"},
      {"fA = (1 + 2", 0, 0, "\"\x29\"\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x49"},
      {"2.5", 0, 0, "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67 \"2.\" "
                    "\x82\xaa\x94\x46\x8e\xaf\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x49"},
      {"foo.hp", 0, 0, "\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4e\x83\x67 \"foo.\" "
                       "\x82\xaa\x94\x46\x8e\xaf\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x49"},
      {"fA = foo.hp", 1, 20, nullptr},            // silently the running object's HP
  };
  // clang-format on
  for (const ARITHCASE& c : cases) {
    host.Clear();
    flowVal[0] = flowVal[1] = 0;
    EXPECT_EQ(RunCode(stage.world, c.text, &me), c.result) << c.text;
    EXPECT_EQ(flowVal[0], c.fA) << c.text;
    const std::vector<std::string> boxes = Boxes();
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u) << c.text;
      EXPECT_EQ(boxes[0], c.box) << c.text;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.text << ": " << boxes.front();
    }
  }
}

TEST_F(ExprTest, VariablesAndRandomNumbers) {
  EXPECT_EQ(RunCode(stage.world, "C5 = 3 + 4 * 2", &me), 1);
  EXPECT_EQ(C(5), 11);
  C(0) = 0;
  EXPECT_EQ(RunCode(stage.world, "Cat = 9", &me), 1);  // C plus atoi("at"): common variable 0
  EXPECT_EQ(C(0), 9);
  EXPECT_EQ(RunCode(stage.world, "S3 = C5 - 1", &me), 1);
  EXPECT_EQ(stage.world.m_vStageVar[3], 10);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(RunCode(stage.world, "fA = rand(6, 1)", &me), 1);
    ASSERT_GE(flowVal[0], 1);
    ASSERT_LE(flowVal[0], 6);
    ASSERT_EQ(RunCode(stage.world, "C1 = rand(-2147483648, 2147483647)", &me), 1);
  }
  EXPECT_EQ(RunCode(stage.world, "rand()", &me), 0);
  EXPECT_EQ(Boxes().size(), 1u);
}

// An operator at either end of the tokens reaches outside them: the checked access reports the
// index and the program closes; the evaluation goes no further.
TEST_F(ExprTest, AnOperatorWithoutAnOperandIsTheCheckedAccessFailure) {
  const int size = static_cast<int>(sizeof(cExprToken));
  const struct {
    const char* text;
    int index, count;
  } cases[] = {{"- 5", -1, 2}, {"1 +", 2, 2}, {"=", -1, 1}, {"C1 = 4 *", 4, 4}};
  for (const auto& c : cases) {
    report.vLines.clear();
    host.Clear();
    bQuit = 0;
    C(1) = 9;
    EXPECT_EQ(RunCode(stage.world, c.text, &me), 0) << c.text;
    EXPECT_TRUE(Boxes().empty()) << c.text;
    ASSERT_EQ(report.vLines.size(), 1u) << c.text;
    EXPECT_EQ(report.vLines[0], "err V[" + std::to_string(c.index) + "] ( " + std::to_string(c.count) + " , " +
                                    std::to_string(size) + " )")
        << c.text;
    EXPECT_EQ(bQuit.load(), 1) << c.text;
    EXPECT_EQ(C(1), 9) << c.text;
  }
  bQuit = 0;
  EXPECT_EQ(RunCode(stage.world, "fA = -5", &me), 1);
  EXPECT_EQ(flowVal[0], -5);
}

TEST_F(ExprTest, ObjectFieldsClampTheirAssignmentsAndMarkDeaths) {
  EXPECT_EQ(RunCode(stage.world, "my.hp = 99999", &me), 1);
  EXPECT_EQ(me.m_nHp, 50);
  EXPECT_EQ(RunCode(stage.world, "my.mhp = 0", &me), 1);
  EXPECT_EQ(me.m_CharaDef.m_nMaxHp, 1);
  EXPECT_EQ(me.m_nHp, 1);
  EXPECT_EQ(RunCode(stage.world, "my.hp = 0", &me), 1);
  EXPECT_EQ(stage.world.m_bDeathCheck, 0);
  EXPECT_EQ(RunCode(stage.world, "tg.hp = 0", &me), 1);
  EXPECT_EQ(target.m_nHp, 0);
  EXPECT_EQ(stage.world.m_bDeathCheck, 1);
  EXPECT_EQ(RunCode(stage.world, "my.imp = 100", &me), 1);
  EXPECT_EQ(me.m_CharaDef.m_cImpact, 20);
  EXPECT_EQ(RunCode(stage.world, "my.v3 = tg1.cid + 4", &me), 1);
  EXPECT_EQ(me.m_vVar.At(3), target.m_CharaDef.m_cCharaID + 4);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ExprTest, MissingObjectsAbortSilently) {
  flowVal[0] = 7;
  for (const char* text : {"tg2.5", "fA = tg2.hp", "fA = sys.hp", "sys.hp = 3"}) {
    EXPECT_EQ(RunCode(stage.world, text, &me), 0) << text;
    EXPECT_EQ(flowVal[0], 7) << text;
  }
  StageWorld().m_vPlayer.clear();
  EXPECT_EQ(RunCode(stage.world, "fA = pl.hp", &me), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(RunCode(stage.world, "fA = sys.time", &me), 1);  // a system field takes no object
}

TEST_F(ExprTest, UnlimitedLivesReadAsAHundredAndStayUnlimited) {
  GameRecords().recSave.m_nLives = kUnlimitedLives;
  EXPECT_EQ(RunCode(stage.world, "fA = life", &me), 1);
  EXPECT_EQ(flowVal[0], 100);
  EXPECT_EQ(RunCode(stage.world, "life = 3", &me), 1);
  EXPECT_EQ(GameRecords().recSave.m_nLives, kUnlimitedLives);
  GameRecords().recSystem.m_bRule819 = 1;
  EXPECT_EQ(RunCode(stage.world, "fA = life", &me), 1);
  EXPECT_EQ(flowVal[0], 0);
  GameRecords().recSave.m_nLives = 3;
}

// A position status set by code warps the object there: it reads back what was set; a place off the
// stage is refused and the object stays.
TEST_F(ExprTest, PositionAssignmentsWarpTheObject) {
  // The view starts at the stage's top-left corner.
  stage.world.m_ScrollX.m_dPos = stage.world.m_ScrollY.m_dPos = 320.0;
  const auto x = [this](int mode) {
    std::int32_t v = 0;
    me.UpdateScreenRect();
    GetStatusX(v, &me, mode, nullptr);
    return v;
  };
  const auto y = [this](int mode) {
    std::int32_t v = 0;
    me.UpdateScreenRect();
    GetStatusY(v, &me, mode, 0, nullptr);
    return v;
  };
  const std::int32_t y0 = y(1);
  EXPECT_EQ(RunCode(stage.world, "my.x_abs = 320", &me), 1);
  EXPECT_EQ(x(1), 320);
  EXPECT_EQ(y(1), y0);
  EXPECT_EQ(RunCode(stage.world, "my.y_scr = 99999", &me), 1);
  EXPECT_EQ(x(1), 320);
  EXPECT_EQ(y(1), y0);
  EXPECT_EQ(RunCode(stage.world, "my.y_scr = 100", &me), 1);
  EXPECT_EQ(y(2), 100);
  // The older placement: on the cell, with the value less 16 as the offset, so the centre lands 16
  // short.
  GameRecords().recSystem.m_bRule895 = 1;
  EXPECT_EQ(RunCode(stage.world, "my.x_scr = 100", &me), 1);
  EXPECT_EQ(x(2), 84);
  // Relative to the running object: the target's centre minus its own.
  EXPECT_EQ(RunCode(stage.world, "fA = tg.x_rel", &me), 1);
  EXPECT_EQ(flowVal[0], target.ScreenCentreX() - me.ScreenCentreX());
}

TEST_F(ExprTest, DeepNestingAndLongTextsAreRefused) {
  const std::string deep = std::string(2500, '(') + "1" + std::string(2500, ')');
  EXPECT_EQ(RunCode(stage.world, "fA = " + deep, &me), 0);
  const std::string ok = "fA = " + std::string(200, '(') + "4" + std::string(200, ')');
  EXPECT_EQ(RunCode(stage.world, ok, &me), 1);
  EXPECT_EQ(flowVal[0], 4);
  std::string longText = "fA = 1" + std::string(5120 - 6, ' ');
  ASSERT_EQ(longText.size(), 5120u);
  report.vLines.clear();
  EXPECT_EQ(RunCode(stage.world, longText, &me), 0);
  EXPECT_EQ(report.vLines.size(), 1u);
  longText.pop_back();
  EXPECT_EQ(RunCode(stage.world, longText, &me), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ExprTest, TheCodeCommandRunsItsTextForItsObject) {
  cFlowCmd cmd = MakeCmd(37);
  cmd.m_strCode = "my.v1 = 42";
  DoCode(&me, cmd);
  EXPECT_EQ(me.m_vVar.At(1), 42);
}

TEST_F(ExprTest, OlderDataKeepsTheRightOperand) {
  GameRecords().recSystem.m_bRule752 = 1;
  // "C1 = 5" leaves [5, 5]; the value is that of the assignment.
  EXPECT_EQ(RunCode(stage.world, "C1 = 5", &me), 1);
  EXPECT_EQ(C(1), 5);
}

}  // namespace
