// The game wait and the message command around a hold, with a hold runner that stands in for the
// loop: what they ask of it, what they store and what they leave on screen.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/game_mode.h"
#include "flow_fixture.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gfx/dd_surface.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/stage/chara_pass.h"
#include "play/stage/hold_cmds.h"
#include "play/stage/item_cmds.h"
#include "play/world/stage_world.h"
#include "stage_scene_fixture.h"
#include "stage_world_access.h"

namespace {

struct SEEN {
  int kind, wait, frames, countdown, choices, windows;
};
std::vector<SEEN> gSeen;
int gChoose = 0;

int FakeHold(cStageScene& scene) {
  const cMsgRequest& r = scene.m_MsgRequest;
  gSeen.push_back({r.m_nKind, r.m_bWaitDecide, r.m_nFrames, r.m_nCountdown, r.m_nChoiceCount,
                   static_cast<int>(scene.m_lstMsgWnd.size())});
  scene.m_MsgRequest.m_nChosen = gChoose;
  return 1;
}

class HoldCmdsTest : public StageSceneTest {
 protected:
  void SetUp() override {
    StageSceneTest::SetUp();
    bAppActive = 1;
    scene = std::make_unique<cLoggingStageScene>(world.Records());
    scene->m_World.m_Seams.pfnHold = FakeHold;
    gSeen.clear();
    gChoose = 0;
    GameRecords().recReplay.Reset();
  }
  void TearDown() override {
    scene.reset();
    StageSceneTest::TearDown();
  }
  // A message command: params by index, the rest 0.
  static cFlowCmd Message(const char* text, std::initializer_list<std::pair<int, int>> params) {
    cFlowCmd cmd = MakeCmd(19);
    cmd.m_vParam.assign(21, 0);
    for (auto [k, v] : params) cmd.m_vParam[static_cast<std::size_t>(k)] = v;
    cmd.m_strCode = text;
    return cmd;
  }
  std::unique_ptr<cLoggingStageScene> scene;
};

TEST_F(HoldCmdsTest, AGameWaitHoldsItsFramesBehindAnEmptyWindowThatGoesAfterwards) {
  cFlowCmd cmd = MakeCmd(18);
  cmd.m_vParam = {25};
  scene->m_lstMsgWnd.emplace_back(scene->m_MsgStore);  // a window of someone else stays
  DoGameWait(*scene, cmd);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].kind, MSGREQ_WAIT);
  EXPECT_EQ(gSeen[0].frames, 150);
  EXPECT_EQ(gSeen[0].wait, 0);
  EXPECT_EQ(gSeen[0].windows, 2);
  EXPECT_EQ(scene->m_lstMsgWnd.size(), 1u);
}

TEST_F(HoldCmdsTest, HeldMessagesByDisplayMode) {
  struct CASE {
    const char* name;
    int mode, msgHold;
    SEEN seen;
    std::vector<int> sounds;
  };
  const CASE cases[] = {
      {"until decide: opening sound and countdown", 0, 0, {1, 1, 0, 20, 0, 1}, {12}},
      {"a message right after a held one: no sound, no delay", 0, 1, {1, 1, 0, 0, 0, 1}, {}},
      {"for a time", 2, 0, {1, 0, 30, 0, 0, 1}, {}},
  };
  for (const CASE& c : cases) {
    gSeen.clear();
    services.vSystemSound.clear();
    DoMessage(*scene, nullptr, Message("hello", {{6, c.mode}, {7, 5}, {8, 1}}), c.msgHold, nullptr);
    ASSERT_EQ(gSeen.size(), 1u) << c.name;
    const SEEN& s = gSeen[0];
    EXPECT_EQ((std::vector<int>{s.kind, s.wait, s.frames, s.countdown, s.choices, s.windows}),
              (std::vector<int>{c.seen.kind, c.seen.wait, c.seen.frames, c.seen.countdown, c.seen.choices,
                                c.seen.windows}))
        << c.name;
    EXPECT_EQ(services.vSystemSound, c.sounds) << c.name;
    EXPECT_TRUE(scene->m_lstMsgWnd.empty()) << c.name;
  }
}

TEST_F(HoldCmdsTest, AChoiceIsStoredInFAAndRecordedUnlessAReplayPlays) {
  std::int32_t flowVal[2] = {0, 9};
  const cFlowCmd cmd = Message("#R10 yes\n#R-3 no", {{8, 1}, {19, 1}, {20, 1}});
  gChoose = 1;
  DoMessage(*scene, nullptr, cmd, 1, flowVal);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].choices, 2);
  EXPECT_EQ(flowVal[0], -3);
  EXPECT_EQ(GameRecords().recReplay.PopChoice(), 1);

  GameRecords().recReplay.Reset();
  scene->m_World.m_Settings.nGameType = GAMETYPE_REPLAY;
  gChoose = 7;  // a row past the list reads as the last
  DoMessage(*scene, nullptr, cmd, 1, flowVal);
  EXPECT_EQ(flowVal[0], -3);
  EXPECT_EQ(GameRecords().recReplay.PopChoice(), 0) << "nothing recorded in playback";
}

TEST_F(HoldCmdsTest, WindowsWithAnIDAreReusedAndClosedAndAClosingProgramShowsNothing) {
  DoMessage(*scene, nullptr, Message("first", {{12, 1}, {13, 4}, {6, 1}}), 0, nullptr);
  DoMessage(*scene, nullptr, Message("other", {{12, 1}, {13, 5}, {6, 1}}), 0, nullptr);
  DoMessage(*scene, nullptr, Message("second", {{12, 1}, {13, 4}, {6, 1}}), 0, nullptr);
  ASSERT_EQ(scene->m_lstMsgWnd.size(), 2u);
  EXPECT_EQ(scene->m_lstMsgWnd.front().m_strText, "second");
  DoMessage(*scene, nullptr, Message("", {{12, 1}, {13, 4}, {15, 1}}), 0, nullptr);
  ASSERT_EQ(scene->m_lstMsgWnd.size(), 1u);
  EXPECT_EQ(scene->m_lstMsgWnd.front().m_strText, "other");
  DoMessage(*scene, nullptr, Message("", {{12, 1}, {13, 9}, {15, 1}}), 0, nullptr);
  EXPECT_EQ(scene->m_lstMsgWnd.size(), 1u);

  scene->m_bCloseRequest = 1;
  DoMessage(*scene, nullptr, Message("late", {{8, 1}}), 0, nullptr);
  EXPECT_EQ(scene->m_lstMsgWnd.size(), 1u);
  EXPECT_TRUE(gSeen.empty());
}

// A message's text shows the stage's variables, and those of the character whose flow runs it with
// that flow's fA and fB; without a running flow those two show "?".
TEST_F(HoldCmdsTest, AMessageShowsTheVariablesOfTheStageAndOfTheCharacterWhoseFlowRunsIt) {
  cStageWorld& w = scene->m_World;
  w.m_vStageVar.assign(8, 0);
  w.m_vStageVar[1] = 42;
  cChara speaker;
  speaker.m_vVar.assign(9, 0);
  speaker.m_vVar[1] = 7;
  cFlowRun flow;
  flow.m_nFA = 5;
  flow.m_nFB = -6;
  w.m_lpCurChara = &speaker;
  w.m_lpCurFlow = &flow;
  const int kExpand = 9;
  DoMessage(*scene, nullptr, Message("#S1 #V1 #F1 #F2", {{kExpand, 1}}), 0, nullptr);
  w.m_lpCurChara = nullptr;
  w.m_lpCurFlow = nullptr;
  DoMessage(*scene, nullptr, Message("#S1 #V1 #F1", {{kExpand, 1}}), 0, nullptr);
  ASSERT_EQ(scene->m_lstMsgWnd.size(), 2u);
  EXPECT_EQ(scene->m_lstMsgWnd.front().m_strText, "42 7 5 -6");
  EXPECT_EQ(scene->m_lstMsgWnd.back().m_strText, "42 ? ?");
}

// The item set runs the same bodies: only the first message of one run opens as new, and a chosen
// value lands in the item's own fA, not in the running flow's.
TEST_F(HoldCmdsTest, AnItemsMessagesContinueTheFirstAndStoreInTheItemsOwnPair) {
  auto asItem = [](cFlowCmd c, int kind) {
    c.m_cCmdSet = 1;
    c.m_cKind = static_cast<std::int8_t>(kind);
    return c;
  };
  cFlowCmd wait = asItem(MakeCmd(18), 3);
  wait.m_vParam = {5};
  cItemDef def;
  def.m_vCmd = {asItem(Message("one", {{8, 1}}), 4),
                asItem(Message("#R10 yes\n#R-3 no", {{8, 1}, {19, 1}, {20, 1}}), 4), wait};
  cPlayer player;
  player.SetWorld(StageWorld());
  player.m_nHp = 1;
  cItem item;
  item.SetWorld(StageWorld());
  item.Init(0, def, 0);
  std::int32_t flowVal[2] = {4, 4};
  StageWorld().m_lpFlowVal = flowVal;
  gChoose = 1;

  EXPECT_EQ(RunItemCommands(player, item), 0);
  ASSERT_EQ(gSeen.size(), 3u);
  EXPECT_EQ((std::vector<int>{gSeen[0].kind, gSeen[0].countdown, gSeen[1].countdown, gSeen[1].choices}),
            (std::vector<int>{MSGREQ_MESSAGE, 20, 0, 2}));
  EXPECT_EQ((std::vector<int>{gSeen[2].kind, gSeen[2].wait, gSeen[2].frames}), (std::vector<int>{MSGREQ_WAIT, 0, 30}));
  EXPECT_EQ(services.vSystemSound, std::vector<int>{12});
  EXPECT_EQ(item.m_nFA, -3);
  EXPECT_EQ(flowVal[0], 4);
  EXPECT_TRUE(scene->m_lstMsgWnd.empty());

  gSeen.clear();
  EXPECT_EQ(RunItemCommands(player, item), 0);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_EQ(gSeen[0].countdown, 20) << "a new run opens its first window anew";
}

// A taken item's picture shows above the player for half a second, without holding the stage. It
// stays where the item was taken: the player walking on, or leaving the stage, does not move it.
TEST_F(HoldCmdsTest, ATakenItemsPictureStaysWhereItWasTaken) {
  cStageWorld& w = scene->m_World;
  cItemDef def;
  def.m_cGraphicKind = 2;
  def.m_nGraphic = 5;
  def.m_nGraphicSub = 3;
  cPlayer& player = w.m_vPlayer.emplace_back();
  player.SetWorld(w);
  player.m_nHp = 1;
  player.m_nKey = 77;
  player.m_rcScreen = {100, 200, 132, 232};
  player.m_nBoxW = player.m_nBoxH = 32;
  cItem item;
  item.SetWorld(w);
  for (int message : {0, 1}) {
    def.m_bPickUpMessage = static_cast<std::uint8_t>(message);
    item.Init(0, def, 0);
    item.m_bAppear = 1;
    PickUpItem(item, player);
  }
  EXPECT_TRUE(gSeen.empty());
  ASSERT_EQ(scene->m_lstMsgWnd.size(), 1u);
  cMessageWnd& icon = scene->m_lstMsgWnd.front();
  EXPECT_EQ((std::vector<int>{icon.m_nKind, icon.m_nIconKind, icon.m_nIconNo, icon.m_nIconSub, icon.m_nPlace,
                              icon.m_bFixPos, icon.m_nMode, icon.m_nRemain, icon.m_nOwnerKey, icon.m_bOpening}),
            (std::vector<int>{2, 2, 5, 3, 4, 1, 2, 30, 77, 0}));

  STAGEVIEW view = scene->MakeStageView();
  std::vector<std::pair<int, int>> drawnAt;
  view.drawPicture = [&](DDSURFACEDATA*, int, int, int, int x, int y, int, int) { drawnAt.emplace_back(x, y); };
  EXPECT_EQ(icon.UpdateDraw(&BackBuffer, 0, view), 0);
  player.m_rcScreen = {140, 180, 172, 212};  // the player walked on
  EXPECT_EQ(icon.UpdateDraw(&BackBuffer, 0, view), 0);
  w.m_vPlayer.clear();  // and is gone
  EXPECT_EQ(icon.UpdateDraw(&BackBuffer, 0, view), 0);
  // Centred above the box where it was taken; three frames rise less than a pixel.
  const std::pair<int, int> taken{100 + 16 - 8, 200 - 16};
  EXPECT_EQ(drawnAt, (std::vector<std::pair<int, int>>(3, taken)));
}

}  // namespace
