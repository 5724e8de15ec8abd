// The hold loop on its own thread: how each kind of request ends, the decide button's rules, the
// choice cursor and the close request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/game_mode.h"
#include "app/thread.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "platform/clock.h"
#include "play/flow/flow_run.h"
#include "play/stage/msg_request.h"
#include "stage_scene_fixture.h"

namespace {

// Per frame of the loop: the first player's direction and button words.
struct SCRIPTWORDS {
  std::uint16_t dir = 0, button = 0;
};
std::vector<SCRIPTWORDS> gScript;
std::size_t gPolls = 0;

void ApplyScript(CheckedVector<cInputState>& states) {
  const SCRIPTWORDS w = gPolls < gScript.size() ? gScript[gPolls] : SCRIPTWORDS{};
  ++gPolls;
  states[0].m_wDir = w.dir;
  states[0].m_wButton = w.button;
}

class HoldLoopTest : public StageSceneTest {
 protected:
  plat::ManualClock clock;
  void SetUp() override {
    StageSceneTest::SetUp();
    plat::SetClock(&clock);
    SceneMgr.nTargetFps = 60;
    SceneMgr.nGameType = GAMETYPE_FREE;
    SceneServices.pfnPresent = [] { return 1; };
    SceneServices.pfnAfterPoll = ApplyScript;
    bAppActive = 1;
    gScript.clear();
    gPolls = 0;
    vecKeyState[0].m_wButton = 0;
  }
  void TearDown() override {
    plat::SetClock(nullptr);
    StageSceneTest::TearDown();
  }
  // Decide down on the given frames (1-based) of a script of n frames.
  static void DecideOn(std::initializer_list<int> frames, int n) {
    gScript.assign(static_cast<std::size_t>(n), SCRIPTWORDS{});
    for (int f : frames) gScript[static_cast<std::size_t>(f - 1)].button = 1;
  }
  int Hold(cLoggingStageScene& scene) {
    scene.HoldGame(nullptr);
    return static_cast<int>(scene.vDraw.size());
  }
};

TEST_F(HoldLoopTest, ATimedHoldEndsSilentlyAfterItsFramesPlusOne) {
  for (int kind : {MSGREQ_WAIT, MSGREQ_EFFECT, MSGREQ_PICTURE, MSGREQ_EXTRALIFE}) {
    cLoggingStageScene scene{world.Records()};
    scene.m_MsgRequest.Set(kind, 0, 7, 0, nullptr);
    gPolls = 0;
    vecKeyState[0].m_wButton = 0;
    DecideOn({1, 2, 3}, 3);  // a decide means nothing to a timed hold
    EXPECT_EQ(Hold(scene), 7) << kind;
    EXPECT_EQ(gPolls, 8u) << kind;
    for (const auto& d : scene.vDraw) EXPECT_EQ(d.b, 1) << "every picture is frozen";
  }
  EXPECT_TRUE(services.vSystemSound.empty());
}

TEST_F(HoldLoopTest, AWaitingMessageTakesANewPressAfterItsCountdown) {
  struct CASE {
    const char* name;
    int noDelay;
    int heldAtStart;
    std::vector<int> down;  // frames with decide down
    int drawn;              // frames drawn before the decide ended it
  };
  const CASE cases[] = {
      {"a press in the countdown is ignored", 0, 0, {5, 30}, 29},
      {"no delay takes the first press", 1, 0, {5}, 4},
      {"a button held as it opens must be let go", 1, 1, {1, 2, 3, 4, 8}, 7},
      {"held through the countdown counts nothing", 0, 0, {18, 19, 20, 21, 22, 23, 40}, 39},
  };
  for (const CASE& c : cases) {
    cLoggingStageScene scene{world.Records()};
    scene.m_MsgRequest.Set(MSGREQ_MESSAGE, 1, 0, c.noDelay, nullptr);
    gPolls = 0;
    gScript.assign(60, SCRIPTWORDS{});
    for (int f : c.down) gScript[static_cast<std::size_t>(f - 1)].button = 1;
    vecKeyState[0].m_wButton = c.heldAtStart ? 1 : 0;
    services.vSystemSound.clear();
    EXPECT_EQ(Hold(scene), c.drawn) << c.name;
    EXPECT_EQ(services.vSystemSound, std::vector<int>{13}) << c.name;
    EXPECT_EQ(scene.m_bHoldButtons, 1) << c.name;
    // The input as it was before the hold.
    EXPECT_EQ(vecKeyState[0].m_wButton, c.heldAtStart ? 1 : 0) << c.name;
  }
}

// The sound of a hold ended by decide: the message sound only for a message without choices,
// the decide sound for every other hold, a held picture among them.
TEST_F(HoldLoopTest, TheDecideSoundByKind) {
  const std::vector<MSGCHOICE> two(2, MSGCHOICE{});
  const struct {
    int kind;
    bool choices;
    int sound;
  } cases[] = {
      {MSGREQ_WAIT, false, 1},   {MSGREQ_MESSAGE, false, 13}, {MSGREQ_MESSAGE, true, 1},
      {MSGREQ_EFFECT, false, 1}, {MSGREQ_PICTURE, false, 1},  {MSGREQ_EXTRALIFE, false, 1},
  };
  for (const auto& c : cases) {
    cLoggingStageScene scene{world.Records()};
    scene.m_MsgRequest.Set(c.kind, 1, 0, 1, c.choices ? &two : nullptr);
    gPolls = 0;
    DecideOn({2}, 4);
    services.vSystemSound.clear();
    EXPECT_EQ(Hold(scene), 1) << c.kind << c.choices;
    EXPECT_EQ(services.vSystemSound, std::vector<int>{c.sound}) << c.kind << c.choices;
  }
}

TEST_F(HoldLoopTest, TheCursorMovesOverTheChoicesAndTheDecisionKeepsItsRow) {
  std::vector<MSGCHOICE> choices(3, MSGCHOICE{});
  choices[1].kind = 1;  // the default row
  cLoggingStageScene scene{world.Records()};
  scene.m_MsgRequest.Set(MSGREQ_MESSAGE, 1, 0, 1, &choices);
  gScript.assign(10, SCRIPTWORDS{});
  gScript[0].dir = KEY_DOWN;  // row 2
  gScript[3].dir = KEY_DOWN;  // wraps to row 0
  gScript[6].button = 1;
  Hold(scene);
  EXPECT_EQ(scene.m_MsgRequest.m_nChosen, 0);
  EXPECT_EQ(services.vSystemSound, std::vector<int>{1});
  EXPECT_EQ(services.nCursorSounds, 2);
  EXPECT_EQ(scene.HeldChoice(), nullptr) << "no cursor once the hold is over";
}

// A default by flow variable reads the running flow's fA, also when the message comes from an item
// the flow gave (whose commands have flow variables of their own); with no flow running it reads 0.
TEST_F(HoldLoopTest, AFlowVariableDefaultReadsTheRunningFlow) {
  std::vector<MSGCHOICE> choices(3, MSGCHOICE{});
  choices[1].kind = 5, choices[1].var = 1, choices[1].value = 11;
  choices[2].kind = 5, choices[2].var = 1, choices[2].value = 0;
  cFlowRun running;
  running.m_nFA = 11;
  std::int32_t itemPair[2] = {0, 0};
  for (const bool flowRuns : {true, false}) {
    cLoggingStageScene scene{world.Records()};
    scene.m_World.m_lpCurFlow = flowRuns ? &running : nullptr;
    scene.m_World.m_lpFlowVal = itemPair;
    scene.m_MsgRequest.Set(MSGREQ_MESSAGE, 1, 0, 1, &choices);
    gPolls = 0;
    DecideOn({2}, 4);
    Hold(scene);
    EXPECT_EQ(scene.m_MsgRequest.m_nChosen, flowRuns ? 1 : 2) << flowRuns;
  }
}

TEST_F(HoldLoopTest, ReplayPlaybackTakesTheRecordedChoiceAndAdvancesByItself) {
  std::vector<MSGCHOICE> choices(4, MSGCHOICE{});
  SceneMgr.nGameType = GAMETYPE_REPLAY;
  GameRecords().recReplay.Reset();
  GameRecords().recReplay.PushChoice(9);      // past the list: the last row
  GameRecords().recOption.m_nMsgAutoSec = 4;  // two seconds
  cLoggingStageScene scene{world.Records()};
  scene.m_MsgRequest.Set(MSGREQ_MESSAGE, 1, 0, 1, &choices);
  gScript.clear();
  EXPECT_EQ(Hold(scene), 120);
  EXPECT_EQ(scene.m_MsgRequest.m_nChosen, 3);
  EXPECT_EQ(services.nCursorSounds, 0);
  GameRecords().recOption.m_nMsgAutoSec = 21;
  GameRecords().recReplay.Reset();
}

TEST_F(HoldLoopTest, ACloseRequestEndsTheHoldAndTheStarterPostsTheCloseAgain) {
  cLoggingStageScene scene{world.Records()};
  scene.m_MsgRequest.Set(MSGREQ_MESSAGE, 1, 0, 1, nullptr);
  scene.m_bCloseRequest = 1;
  DrainMessages();
  Hold(scene);
  EXPECT_TRUE(scene.vDraw.empty());
  EXPECT_EQ(Closes(), 1);
}

TEST_F(HoldLoopTest, AnUnansweredCloseQuitsTheLoopItselfAfterTwoSeconds) {
  // The close comes after the loop began and its WM_QUIT is lost: the loop sends its own.
  cLoggingStageScene scene{world.Records()};
  scene.m_MsgRequest.Set(MSGREQ_MESSAGE, 1, 0, 1, nullptr);
  static cLoggingStageScene* target;
  target = &scene;
  SceneServices.pfnAfterPoll = [](CheckedVector<cInputState>&) {
    target->m_bCloseRequest = 1;
    bAppActive = 0;  // the self-quit works while inactive too
  };
  const std::uint32_t start = clock.NowMs();
  Hold(scene);
  EXPECT_GE(clock.NowMs() - start, 2000u);
  EXPECT_EQ(scene.vDraw.size(), 1u);
  EXPECT_EQ(Closes(), 1);
  bAppActive = 1;
}

// A checked container's failure in the hold's own frame (an empty vector read while polling here):
// the hold ends there, the program is closing in its normal order, and the game thread goes on.
TEST_F(HoldLoopTest, AnEmptyVectorReadInTheHoldClosesTheProgramInOrder) {
  cLoggingStageScene scene{world.Records()};
  scene.m_MsgRequest.Set(MSGREQ_MESSAGE, 1, 0, 1, nullptr);
  SceneServices.pfnAfterPoll = [](CheckedVector<cInputState>&) {
    if (++gPolls < 3) return;
    CheckedVector<int> empty;
    empty.At(0);
  };
  DrainMessages();
  EXPECT_EQ(Hold(scene), 2);
  EXPECT_EQ(bQuit, 1);
  EXPECT_EQ(Closes(), 2);  // the accessor's close request and the catch's
  EXPECT_TRUE(thPause.HasEnded());
}

// Brings the application back after a while, so that a wait that fails to end fails the test
// instead of hanging it.
class cWatchdog {
 public:
  cWatchdog()
      : m_Thread([this] {
          for (int ms = 0; ms < 5000 && !m_bDone.load(); ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          if (!m_bDone.load()) bAppActive = 1;
        }) {}
  ~cWatchdog() {
    m_bDone = true;
    m_Thread.join();
  }

 private:
  std::atomic<bool> m_bDone{false};
  std::thread m_Thread;
};

// How the program says it is closing, to a hold that waits while the application is inactive.
enum CLOSESIGN { SIGN_QUIT, SIGN_THREADS_ENDING, SIGN_BQUIT };
std::atomic<int> gSign{SIGN_QUIT};
std::atomic<bool> gSignGiven{false};

// Once only: after the watchdog a failing wait must run on to its end. A quit goes to the thread
// that waits.
void GiveCloseSign(plat::ThreadId waiting) {
  if (gSignGiven.exchange(true)) return;
  bAppActive = 0;
  switch (gSign.load()) {
    case SIGN_QUIT: plat::PostThreadMessage(waiting, WM_QUIT, 0, 0); break;
    case SIGN_THREADS_ENDING: plat::SetThreadsEnding(true); break;
    default: bQuit = 1; break;
  }
}

TEST_F(HoldLoopTest, EveryInactiveWaitEndsWhenTheProgramCloses) {
  const struct {
    const char* name;
    CLOSESIGN sign;
  } cases[] = {{"WM_QUIT", SIGN_QUIT}, {"threads ending", SIGN_THREADS_ENDING}, {"bQuit", SIGN_BQUIT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gSign = c.sign;
    gSignGiven = false;
    // The loop, gone inactive after its first frame: a timed hold of 30 frames that would run on
    // once the watchdog brings the application back.
    {
      cLoggingStageScene scene{world.Records()};
      scene.m_MsgRequest.Set(MSGREQ_WAIT, 0, 30, 0, nullptr);
      // The input is polled on the loop's own thread.
      SceneServices.pfnAfterPoll = [](CheckedVector<cInputState>&) { GiveCloseSign(plat::CurrentThreadId()); };
      // The loop alone, on thPause: the program's runner, without the starter's own wait.
      cWatchdog watchdog;
      RunHoldOnPauseThread(scene);
      EXPECT_EQ(scene.vDraw.size(), 1u);
    }
    plat::SetThreadsEnding(false);
    bQuit = 0;
    bAppActive = 1;
    gSignGiven = false;
    // The starter, when the hold ended while the application was inactive. It runs on a thread of
    // its own: a quit posted to it stays posted, and is left there for the game loop.
    std::thread starter([] {
      plat::Msg none;
      plat::PeekMessage(none, false);  // a thread takes posts once it has peeked
      cLoggingStageScene scene{GameRecords()};
      scene.m_World.m_Seams.pfnHold = [](cStageScene&) {
        GiveCloseSign(plat::CurrentThreadId());
        return 1;
      };
      {
        cWatchdog watchdog;
        scene.HoldGame(nullptr);
        EXPECT_EQ(bAppActive.load(), 0) << "the wait ended by itself";
      }
      plat::Msg left;
      EXPECT_EQ(plat::PeekMessage(left, false) && left.message == WM_QUIT, gSign.load() == SIGN_QUIT);
    });
    starter.join();
    plat::SetThreadsEnding(false);
    bQuit = 0;
    bAppActive = 1;
  }
}

// The ranking view on thRanking: it starts on the first kind the play mode shows, extra button 8
// steps to the next shown kind with sound 6 while more than one is shown, and decide ends it with
// sound 1. Its frames draw the stage.
TEST_F(HoldLoopTest, TheRankingViewStepsThroughTheShownKindsUntilDecide) {
  SceneMgr.nPlayMode = PLAYMODE_CHALLENGE;
  cMenuSetting& shown = GameRecords().recSystem.m_vRanking.At(1);
  shown.m_bEnabled = 1;
  shown.m_vFlag.assign(5, 0);
  shown.m_vFlag[1] = shown.m_vFlag[3] = 1;
  GameRecords().recSave.m_nRankingKind = 0;
  cLoggingStageScene scene{world.Records()};
  gScript.assign(8, SCRIPTWORDS{});
  gScript[1].button = 8;
  gScript[3].button = 8;
  gScript[4].button = 8;  // held: no second step
  gScript[6].button = 1;
  EXPECT_EQ(RunRankingView(scene), 1);
  EXPECT_EQ(GameRecords().recSave.m_nRankingKind, 1);  // 1, 3, back to 1
  EXPECT_EQ(services.vSystemSound, (std::vector<int>{6, 6, 1}));
  EXPECT_EQ(scene.vDraw.size(), 6u);
  EXPECT_EQ(thRanking.HasHandle(), false);

  // A single kind shown: button 8 does nothing.
  shown.m_vFlag.assign(5, 0);
  shown.m_vFlag[4] = 1;
  services.vSystemSound.clear();
  gPolls = 0;
  RunRankingView(scene);
  EXPECT_EQ(GameRecords().recSave.m_nRankingKind, 4);
  EXPECT_EQ(services.vSystemSound, std::vector<int>{1});
}

TEST(MsgRequestTest, SetCountsDownOnlyForAWaitingMessageWithDelay) {
  struct CASE {
    int kind, wait, noDelay, countdown;
  };
  const CASE cases[] = {{1, 1, 0, 20}, {1, 1, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {3, 1, 0, 0}};
  std::vector<MSGCHOICE> two(2, MSGCHOICE{});
  for (const CASE& c : cases) {
    cMsgRequest r;
    r.Set(c.kind, c.wait, 5, c.noDelay, &two);
    EXPECT_EQ(r.m_nCountdown, c.countdown) << c.kind << c.wait << c.noDelay;
    EXPECT_EQ(r.m_nChoiceCount, 2);
    r.Set(c.kind, c.wait, 5, c.noDelay, nullptr);
    EXPECT_EQ(r.m_nChoiceCount, 0);
    EXPECT_TRUE(r.m_vChoice.empty());
  }
}

TEST(MsgRequestTest, DefaultChoiceRows) {
  const std::vector<std::int32_t> common = {0, 7, 0};
  const std::vector<std::int32_t> stage = {0, 0, 3};
  const std::int32_t flowVal[2] = {11, 12};
  const CHOICEVARS vars{&common, &stage, nullptr, flowVal};
  auto entry = [](int kind, int var, int value) {
    MSGCHOICE c{};
    c.kind = kind;
    c.var = var;
    c.value = value;
    return c;
  };
  struct CASE {
    const char* name;
    std::vector<MSGCHOICE> list;
    int row;
  };
  const std::vector<CASE> cases = {
      {"neither", {entry(0, 0, 0), entry(0, 0, 0)}, 0},
      {"last fixed default", {entry(1, 0, 0), entry(0, 0, 0), entry(1, 0, 0)}, 2},
      {"a matching rule after a default", {entry(1, 0, 0), entry(2, 1, 7)}, 1},
      {"the first matching rule ends the walk", {entry(3, 2, 3), entry(1, 0, 0), entry(5, 1, 11)}, 0},
      {"a rule that does not match goes on", {entry(2, 1, 8), entry(1, 0, 0)}, 1},
      {"flow variable fB", {entry(5, 1, 0), entry(5, 2, 12)}, 1},
      {"outside their lists, variables read 0", {entry(2, 99, 5), entry(3, -1, 0)}, 1},
      {"a character rule with no character reads 0", {entry(4, 1, 1), entry(4, 1, 0)}, 1},
      {"a flow index other than 1 or 2 reads 0", {entry(5, 3, 1), entry(5, 7, 0)}, 1},
  };
  for (const CASE& c : cases) EXPECT_EQ(DefaultChoiceRow(c.list, vars), c.row) << c.name;
  EXPECT_EQ(DefaultChoiceRow({entry(5, 1, 0)}, CHOICEVARS{}), 0) << "no flow: fA reads 0";
}

TEST(MsgRequestTest, AutoAdvanceFramesPerOptionIndex) {
  EXPECT_EQ(AutoAdvanceFrames(0, 60), 6);
  EXPECT_EQ(AutoAdvanceFrames(1, 60), 0);
  EXPECT_EQ(AutoAdvanceFrames(3, 60), 60);
  EXPECT_EQ(AutoAdvanceFrames(4, 60), 120);
  EXPECT_EQ(AutoAdvanceFrames(20, 50), 500);
  EXPECT_EQ(AutoAdvanceFrames(21, 60), -1);
  // Option.dat may hold an index beyond 21, which the option screen shows as "OFF".
  EXPECT_EQ(AutoAdvanceFrames(22, 60), -1);
  EXPECT_EQ(AutoAdvanceFrames(INT_MAX, 60), -1);
  // A stage's huge frame rate waits as long as an int can count.
  EXPECT_EQ(AutoAdvanceFrames(20, INT_MAX), INT_MAX);
  EXPECT_EQ(AutoAdvanceFrames(4, 0x40000000), INT_MAX);
}

}  // namespace
