// Worker threads: exit, the pause gate, and the game loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/checked.h"
#include "app/report.h"
#include "app/thread.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "scene/game_loop.h"
#include "scene/scene_manager.h"

namespace fs = std::filesystem;

namespace {

template <class F>
void Until(F cond) {
  while (!cond()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Serves what the window thread's queue holds, until it is empty.
void PumpAll() {
  while (plat::PumpOnce()) {
    plat::Msg m;
    if (!plat::PeekMessage(m, false)) break;
  }
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A report file in a temp folder of its own. Threads that end on WM_QUIT get all the polls they need,
// however loaded the machine; the tests of stuck threads shorten them.
class Threads : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kx_threads_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    ASSERT_EQ(ReportOpen((dir / "Report_Game.txt").string().c_str()), 1);
    nExitStopPolls = 100000;
    nExitGiveUpPolls = 200000;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Report() { return ReadFile(dir / "Report_Game.txt"); }
  fs::path dir;
};

unsigned QuitOnWmQuit(void*) {
  plat::Msg m;
  for (;;) {
    if (plat::PeekMessage(m, true) && m.message == WM_QUIT) return 1;
    plat::Sleep(1);
  }
}

std::atomic<int> gBusyTurns{0};
unsigned BusyIgnoringMessages(void*) {
  for (;;) {
    ++gBusyTurns;
    plat::Checkpoint();
  }
}

TEST_F(Threads, ExitOnNeverStartedObjectReturnsAtOnceWithoutLogging) {
  SetDebugLog(1, (dir / "debug.txt").string().c_str());
  cThread t;
  t.Exit();
  EXPECT_FALSE(t.HasHandle());
  EXPECT_EQ(t.Suspend(), 1);
  EXPECT_EQ(t.Resume(), 1);
  EXPECT_EQ(ReadFile(dir / "debug.txt").find("Exit"), std::string::npos);
  EXPECT_EQ(Report(), "");
}

TEST_F(Threads, ObjectIsReusedAfterWaitAndExit) {
  cThread t;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(t.Create([](void*) -> unsigned { return 0; }, nullptr), 1);
    t.Wait();
    EXPECT_FALSE(t.HasHandle());
    ASSERT_EQ(t.Create(QuitOnWmQuit, nullptr), 1);
    EXPECT_NE(t.m_dwThreadId, 0u);
    t.Exit();
    EXPECT_FALSE(t.HasHandle());
  }
  EXPECT_EQ(Report(), "");  // every thread ended on WM_QUIT
}

// The end of the program: every worker that runs is ended, and none starts after, so that a game
// thread answered after the close began cannot start a loop the close has already passed by.
TEST_F(Threads, EndAllThreadsEndsTheWorkersAndNoneStartsAfter) {
  ASSERT_EQ(thRanking.Create(QuitOnWmQuit, nullptr), 1);
  ASSERT_EQ(thGame.Create(QuitOnWmQuit, nullptr), 1);
  EndAllThreads();
  EXPECT_TRUE(ThreadStartsClosed());
  for (cThread* t : {&thGame, &thPause, &thRanking, &thLoad}) EXPECT_FALSE(t->HasHandle());
  EXPECT_EQ(thRanking.Create(QuitOnWmQuit, nullptr), 0);
  EXPECT_FALSE(thRanking.HasHandle());
  EXPECT_EQ(Report(), "");  // each ended on WM_QUIT
  // A new run (the tests' reset) starts threads again.
  OpenThreadStarts();
  ASSERT_EQ(thRanking.Create([](void*) -> unsigned { return 0; }, nullptr), 1);
  thRanking.Wait();
}

TEST_F(Threads, ExitStopsABusyWorkerAtItsNextSafePoint) {
  nExitStopPolls = 5;
  cThread t;
  ASSERT_EQ(t.Create(BusyIgnoringMessages, nullptr), 1);
  plat::ThreadId id = t.m_dwThreadId;
  Until([] { return gBusyTurns > 0; });
  t.Exit();
  EXPECT_FALSE(t.HasHandle());
  EXPECT_TRUE(plat::IsThreadStopped(id));
  int turns = gBusyTurns;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(gBusyTurns, turns);  // parked for good
  EXPECT_NE(Report().find("ignored WM_QUIT"), std::string::npos);
  EXPECT_EQ(bThreadLeftRunning, 0);
}

std::atomic<int> gSpinRelease{0};
std::atomic<int> gSpinAfter{0};
unsigned SpinWithoutSafePoint(void*) {
  while (!gSpinRelease) {
  }
  plat::Checkpoint();
  gSpinAfter = 1;
  return 0;
}

TEST_F(Threads, ExitLeavesBehindAThreadThatReachesNoSafePoint) {
  nExitStopPolls = 2;
  nExitGiveUpPolls = 4;
  gSpinRelease = 0;
  gSpinAfter = 0;
  cThread t;
  ASSERT_EQ(t.Create(SpinWithoutSafePoint, nullptr), 1);
  plat::ThreadId id = t.m_dwThreadId;
  t.Exit();
  EXPECT_FALSE(t.HasHandle());
  EXPECT_EQ(bThreadLeftRunning, 1);
  EXPECT_NE(Report().find("did not stop"), std::string::npos);
  gSpinRelease = 1;  // it still never runs past its next safe point
  Until([&] { return plat::IsThreadStopped(id); });
  EXPECT_EQ(gSpinAfter, 0);
}

std::atomic<int> gFrames{0};
unsigned CountFramesUntilQuit(void*) {
  plat::Msg m;
  for (;;) {
    if (plat::PeekMessage(m, true) && m.message == WM_QUIT) return 1;
    ++gFrames;
    plat::Sleep(1);
  }
}

TEST_F(Threads, SuspendAllHoldsWorkersUntilResumeAll) {
  ASSERT_EQ(thGame.Create(CountFramesUntilQuit, nullptr), 1);
  Until([] { return gFrames > 0; });
  SuspendAllThreads();
  int held = gFrames;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(gFrames, held);
  ResumeAllThreads();
  Until([&] { return gFrames > held; });
  SuspendAllThreads();  // twice, as a dialog inside a dialog does: Exit still ends it on WM_QUIT
  SuspendAllThreads();
  thGame.Exit();
  EXPECT_EQ(Report(), "");
}

struct SendState {
  HWND wnd = 0;
  std::atomic<int> returned{0};
  std::atomic<LRESULT> result{0};
};
SendState* gSend = nullptr;
unsigned SendOnce(void*) {
  gSend->result = plat::SendMessage(gSend->wnd, WM_USER, 5, 0);
  gSend->returned = 1;
  return 0;
}

TEST_F(Threads, WorkerBlockedInSendCountsAsHeldAndStopsOnReturn) {
  std::thread window([&] {
    SendState s;
    gSend = &s;
    std::atomic<int> served{0};
    s.wnd = plat::CreateMainWindow([&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
      if (msg == WM_USER) ++served;
      return static_cast<LRESULT>(w + 1);
    });
    ASSERT_EQ(thPause.Create(SendOnce, nullptr), 1);
    plat::WaitMessage();  // returns once the send is queued; unserved, the worker waits in it
    EXPECT_TRUE(plat::SuspendThread(thPause.m_dwThreadId, 5000));
    plat::PumpOnce();
    EXPECT_EQ(served, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(s.returned, 0);  // answered, but held on its way out of the send
    plat::ResumeThread(thPause.m_dwThreadId);
    thPause.Wait();
    EXPECT_EQ(s.returned, 1);
    EXPECT_EQ(s.result, 6);
    plat::DestroyMainWindow(s.wnd);
    gSend = nullptr;
  });
  window.join();
}

unsigned SendUntilQuit(void*) {
  plat::Msg m;
  while (!(plat::PeekMessage(m, true) && m.message == WM_QUIT)) plat::SendMessage(hWndMain, WM_USER, 0, 0);
  return 1;
}

TEST_F(Threads, ExitEndsAWorkerBlockedInASendToTheExitingWindowThread) {
  // The close sequence fails the workers' sends; without that, the stop after the polls does.
  for (bool ending : {true, false}) {
    nExitStopPolls = ending ? 100000 : 5;
    std::thread window([&] {
      hWndMain = plat::CreateMainWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
      cThread t;
      ASSERT_EQ(t.Create(SendUntilQuit, nullptr), 1);
      plat::WaitMessage();  // the first send is queued; this thread never pumps
      plat::SetThreadsEnding(ending);
      t.Exit();
      EXPECT_FALSE(t.HasHandle());
      plat::SetThreadsEnding(false);
      plat::DestroyMainWindow(hWndMain);
      hWndMain = 0;
    });
    window.join();
    EXPECT_EQ(Report().find("ignored WM_QUIT") == std::string::npos, ending);
  }
}

unsigned ReadAnEmptyVector(void*) {
  CheckedVector<int> empty;
  return static_cast<unsigned>(empty.At(0));
}

// The checked container's failure on a worker of its own (an empty vector read in a hold, say):
// as on the game thread, the program closes in its normal order instead of ending at once: the
// report lines of the accessor and of the catch (the cause), the quit flag, the close requests of
// both, the debug line of the catch; the worker ends and the window thread goes on.
TEST_F(Threads, AFailureThatEscapesAWorkerClosesTheProgramInOrder) {
  const fs::path debug = dir / "EC_Game.txt";
  SetDebugLog(1, debug.string().c_str());
  std::thread window([&] {
    int closes = 0;
    hWndMain = plat::CreateMainWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      closes += msg == WM_CLOSE;
      return 0;
    });
    ASSERT_EQ(thPause.Create(ReadAnEmptyVector, nullptr), 1);
    thPause.Wait();
    EXPECT_FALSE(thPause.HasHandle());
    EXPECT_EQ(bQuit, 1);
    PumpAll();
    EXPECT_EQ(closes, 2);
    plat::DestroyMainWindow(hWndMain);
    hWndMain = 0;
  });
  window.join();
  EXPECT_EQ(Report(), "err V[0] ( 0 , 4 )\r\nThread: invalid vector<T> subscript\r\n");
  EXPECT_NE(ReadFile(debug).find("Thread: invalid vector<T> subscript"), std::string::npos);
  SetDebugLog(0, nullptr);
}

// The end that cannot wait for the workers' turns (the display is gone), called by the window thread
// from inside a worker's send: the busy worker stops at its next safe point, the sender stays held in
// its send (which it can only leave to park), and one that reaches no safe point is named and left.
TEST_F(Threads, StopAllAtSafePointsHoldsTheWorkersAtOnceAndNamesOneThatReachesNone) {
  gSpinRelease = 0;
  gSpinAfter = 0;
  std::thread window([&] {
    SendState s;
    gSend = &s;
    std::atomic<bool> stopped{false};
    s.wnd = plat::CreateMainWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg == WM_USER) {
        StopAllThreadsAtSafePoints(300);
        stopped = true;
      }
      return 0;
    });
    ASSERT_EQ(thGame.Create(BusyIgnoringMessages, nullptr), 1);
    ASSERT_EQ(thRanking.Create(SpinWithoutSafePoint, nullptr), 1);
    ASSERT_EQ(thPause.Create(SendOnce, nullptr), 1);
    Until([] { return gBusyTurns > 0; });
    plat::WaitMessage();  // the send is queued
    plat::PumpOnce();     // and served: the stop runs inside it
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(ThreadStartsClosed());
    const int turns = gBusyTurns;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(gBusyTurns, turns);
    EXPECT_TRUE(plat::IsThreadStopped(thGame.m_dwThreadId));
    Until([&] { return plat::IsThreadStopped(thPause.m_dwThreadId); });  // parked on its way out
    EXPECT_EQ(s.returned, 0);
    const std::string report = Report();
    EXPECT_EQ(report,
              "Thread " + std::to_string(thRanking.m_dwThreadId.load()) + " did not stop; it is left running\r\n");
    gSpinRelease = 1;  // it never runs past its next safe point either
    Until([&] { return plat::IsThreadStopped(thRanking.m_dwThreadId); });
    EXPECT_EQ(gSpinAfter, 0);
    for (cThread* t : {&thGame, &thPause, &thRanking}) t->Exit();
    plat::DestroyMainWindow(s.wnd);
    gSend = nullptr;
  });
  window.join();
}

// The game loop runs on the test's window thread here, so every step is in a fixed order: its
// sleeps advance a clock that reactivates the application after a few of them.
class SleepCountingClock : public plat::ManualClock {
 public:
  void SleepMs(unsigned ms) override {
    ManualClock::SleepMs(ms);
    if (++sleeps == 5) bAppActive = 1;
  }
  int sleeps = 0;
};

SleepCountingClock* gClock = nullptr;
int gLoopFrames = 0;
int gSleepsBeforeThirdFrame = -1;
bool gQueueEmptyAtFirstFrame = false;

int ScriptedFrame() {
  ++gLoopFrames;
  plat::Msg m;
  if (gLoopFrames == 1) gQueueEmptyAtFirstFrame = !plat::PeekMessage(m, false);
  if (gLoopFrames == 2) bAppActive = 0;
  if (gLoopFrames == 3) gSleepsBeforeThirdFrame = gClock->sleeps;
  return gLoopFrames < 3 ? 1 : 0;
}

TEST_F(Threads, GameLoopDropsMessagesIdlesWhileInactiveAndClosesWhenAFrameFails) {
  std::thread game([] {
    SleepCountingClock clock;
    gClock = &clock;
    plat::SetClock(&clock);
    int closes = 0, others = 0;
    hWndMain = plat::CreateMainWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      (msg == WM_CLOSE ? closes : others)++;
      return 0;
    });
    plat::PostThreadMessage(plat::CurrentThreadId(), WM_APP, 0, 0);
    plat::PostThreadMessage(plat::CurrentThreadId(), WM_USER + 7, 1, 2);
    SceneServices.pfnGameFrame = ScriptedFrame;
    bAppActive = 1;
    EXPECT_EQ(GameLoop(nullptr), 1u);
    EXPECT_EQ(gLoopFrames, 3);
    EXPECT_TRUE(gQueueEmptyAtFirstFrame);
    EXPECT_EQ(gSleepsBeforeThirdFrame, 5);
    PumpAll();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(others, 0);  // the dropped messages never reached the window

    // WM_QUIT ends the loop before any frame runs.
    gLoopFrames = 0;
    plat::PostThreadMessage(plat::CurrentThreadId(), WM_APP, 0, 0);
    plat::PostQuitMessage(0);
    EXPECT_EQ(GameLoop(nullptr), 1u);
    EXPECT_EQ(gLoopFrames, 0);

    SceneServices.pfnGameFrame = nullptr;
    bAppActive = 0;
    plat::DestroyMainWindow(hWndMain);
    hWndMain = 0;
    plat::SetClock(nullptr);
    gClock = nullptr;
  });
  game.join();
}

}  // namespace
