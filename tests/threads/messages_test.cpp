// The window thread's request channel and the cooperative pause gate. Each test plays its window
// thread on a fresh thread, so a sticky WM_QUIT or a window never outlives the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/app_state.h"
#include "app/thread.h"
#include "platform/messages.h"
#include "scene/window_requests.h"

namespace {

constexpr UINT WM_DOUBLE = WM_USER + 1;  // returns wParam * 2
constexpr UINT WM_DIALOG = WM_USER + 2;  // a nested pump until the dialog is answered
constexpr UINT WM_WAKE = WM_USER + 3;

template <class F>
void AsWindowThread(F body) {
  std::thread t(body);
  t.join();
}

struct Shared {
  HWND wnd = 0;
  std::atomic<int> dialogOpen{0};
  std::atomic<int> dialogDone{0};
  std::atomic<int> senderDone{0};
  std::atomic<LRESULT> result{-1};
  std::atomic<int> ranOnWindowThread{0};
};
Shared* gS = nullptr;

unsigned SendDialog(void*) {
  gS->result = plat::SendMessage(gS->wnd, WM_DIALOG, 0, 0);
  gS->senderDone = 1;
  plat::PostMessage(gS->wnd, WM_WAKE, 0, 0);
  return 0;
}

unsigned SendDoubleWhenDialogOpen(void*) {
  while (!gS->dialogOpen) plat::Sleep(1);
  LRESULT r = plat::SendMessage(gS->wnd, WM_DOUBLE, 21, 0);
  gS->dialogDone = r == 42 ? 1 : 2;
  plat::PostMessage(gS->wnd, WM_WAKE, 0, 0);
  return 0;
}

TEST(Messages, SendFromWorkerIsServedOnWindowThreadAlsoInNestedPump) {
  AsWindowThread([] {
    Shared s;
    gS = &s;
    s.wnd = plat::CreateMainWindow([&](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
      if (msg == WM_DOUBLE) {
        s.ranOnWindowThread = plat::IsWindowThread() ? 1 : 0;
        return static_cast<LRESULT>(w * 2);
      }
      if (msg == WM_DIALOG) {
        s.dialogOpen = 1;
        while (!s.dialogDone) {
          plat::WaitMessage();
          plat::PumpOnce();
        }
        return 7;
      }
      return 0;
    });
    cThread a, b;
    ASSERT_EQ(a.Create(SendDialog, nullptr), 1);
    ASSERT_EQ(b.Create(SendDoubleWhenDialogOpen, nullptr), 1);
    while (!s.senderDone) {
      plat::WaitMessage();
      plat::PumpOnce();
    }
    a.Wait();
    b.Wait();
    EXPECT_EQ(s.dialogDone, 1);
    EXPECT_EQ(s.ranOnWindowThread, 1);
    EXPECT_EQ(s.result, 7);
    plat::DestroyMainWindow(s.wnd);
    gS = nullptr;
  });
}

TEST(Messages, QuitIsNotLostByNestedLoop) {
  AsWindowThread([] {
    int nestedEnded = 0;
    HWND wnd = plat::CreateMainWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg == WM_DIALOG) {
        plat::PostQuitMessage(3);
        while (plat::PumpOnce()) {
        }
        ++nestedEnded;
      }
      return 0;
    });
    plat::PostMessage(wnd, WM_DIALOG, 0, 0);
    plat::PostMessage(wnd, WM_WAKE, 0, 0);
    int turns = 0;
    while (plat::PumpOnce() && ++turns < 100) plat::WaitMessage();
    EXPECT_EQ(nestedEnded, 1);
    EXPECT_LT(turns, 100);
    plat::Msg m;
    ASSERT_TRUE(plat::PeekMessage(m, true));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    plat::DestroyMainWindow(wnd);
  });
}

TEST(Messages, SendAfterTheWindowIsGoneOrThreadsEndAnswersZero) {
  AsWindowThread([] {
    std::atomic<int> ran{0};
    HWND wnd = plat::CreateMainWindow([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++ran; });
    EXPECT_EQ(plat::SendMessage(wnd, WM_DOUBLE, 0, 0), 1);  // on the window thread: a plain call
    std::atomic<LRESULT> blocked{-1};
    std::thread worker([&] { blocked = plat::SendMessage(wnd, WM_DOUBLE, 0, 0); });
    plat::WaitMessage();  // the send is queued; the window thread does not serve it
    plat::SetThreadsEnding(true);
    worker.join();
    EXPECT_EQ(blocked, 0);
    std::thread late([&] { blocked = plat::SendMessage(wnd, WM_DOUBLE, 0, 0); });
    late.join();
    EXPECT_EQ(blocked, 0);
    plat::SetThreadsEnding(false);
    plat::DestroyMainWindow(wnd);
    std::thread gone([&] { blocked = plat::SendMessage(wnd, WM_DOUBLE, 0, 0); });
    gone.join();
    EXPECT_EQ(blocked, 0);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(plat::PostMessage(wnd, WM_WAKE, 0, 0));
  });
}

class CountingSource : public plat::EventSource {
 public:
  void Poll() override { ++polls; }
  void Wait(unsigned) override {}
  void Wake() override { ++wakes; }
  std::atomic<int> polls{0}, wakes{0};
};

TEST(Messages, PostsAndSendsToTheWindowThreadWakeTheEventSource) {
  AsWindowThread([] {
    CountingSource src;
    plat::SetWindowEventSource(&src);
    HWND wnd = plat::CreateMainWindow([](HWND, UINT, WPARAM w, LPARAM) -> LRESULT { return w; });
    std::atomic<LRESULT> r{0};
    std::thread worker([&] {
      plat::PostMessage(wnd, WM_WAKE, 0, 0);
      r = plat::SendMessage(wnd, WM_DOUBLE, 9, 0);
    });
    while (r == 0) {
      plat::WaitMessage();
      plat::PumpOnce();
    }
    worker.join();
    EXPECT_EQ(r, 9);
    EXPECT_GE(src.wakes, 2);
    EXPECT_GE(src.polls, 1);
    plat::SetWindowEventSource(nullptr);
    plat::DestroyMainWindow(wnd);
  });
}

// A worker that waits for the window to serve its posts goes on only once the window procedure has
// returned from them, and from what it posted itself while serving one (a key that closes the window
// posts the close); a WM_QUIT for the worker ends the wait too.
TEST(Messages, AWorkerWaitsUntilTheWindowHasServedItsPostsAndWhatTheyPosted) {
  AsWindowThread([] {
    std::atomic<int> served{0};
    HWND wnd = plat::CreateMainWindow([&](HWND w, UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg == WM_DIALOG) plat::PostMessage(w, WM_WAKE, 0, 0);
      ++served;
      return 0;
    });
    std::atomic<plat::ThreadId> id{0};
    std::atomic<int> servedAtReturn{-1};
    std::atomic<bool> again{false}, postedAgain{false};
    std::thread worker([&] {
      plat::Msg m;
      plat::PeekMessage(m, false);  // the worker's queue, for the WM_QUIT below
      plat::PostMessage(wnd, WM_DIALOG, 0, 0);
      id = plat::CurrentThreadId();
      plat::WaitForWindowToServePosts();
      servedAtReturn = served.load();
      while (!again) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      plat::PostMessage(wnd, WM_DIALOG, 0, 0);
      postedAgain = true;
      plat::WaitForWindowToServePosts();
    });
    while (id == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Served late: the worker is waiting meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(servedAtReturn, -1);
    while (servedAtReturn < 0) {
      plat::WaitWindowWork(10);
      plat::PumpOnce();
    }
    EXPECT_EQ(servedAtReturn, 2);
    // A post that is never served: the worker's WM_QUIT lets it go.
    again = true;
    while (!postedAgain) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(plat::PostThreadMessage(id, WM_QUIT, 0, 0));
    worker.join();
    EXPECT_EQ(served, 2);
    plat::DestroyMainWindow(wnd);
  });
}

// A worker's request of the window: the typed request reaches the window procedure on the window
// thread and its reply comes back to the worker; while the program ends it is refused unserved.
TEST(Messages, AWorkersWindowRequestIsServedOnTheWindowThreadAndAnswered) {
  AsWindowThread([] {
    std::atomic<int> served{0}, which{-1}, onWindowThread{0};
    hWndMain = plat::CreateMainWindow([&](HWND, UINT msg, WPARAM, LPARAM l) -> LRESULT {
      if (msg != WM_WINDOWREQUEST) return 0;
      const auto* request = reinterpret_cast<const WINDOWREQUEST*>(l);
      ++served;
      which = request->nTask == WINDOWTASK::SaveReplay ? request->nWhich : -1;
      onWindowThread = plat::IsWindowThread() ? 1 : 0;
      return static_cast<LRESULT>(WINDOWREPLY::Chosen);
    });
    std::atomic<WINDOWREPLY> reply{WINDOWREPLY::Refused};
    std::atomic<bool> answered{false};
    std::thread worker([&] {
      reply = AskWindow({WINDOWTASK::SaveReplay, 1});
      answered = true;
    });
    while (!answered) {
      plat::WaitWindowWork(10);
      plat::PumpOnce();
    }
    worker.join();
    EXPECT_EQ(reply.load(), WINDOWREPLY::Chosen);
    EXPECT_EQ(which, 1);
    EXPECT_EQ(onWindowThread, 1);

    plat::SetThreadsEnding(true);
    std::thread late([&] { reply = AskWindow({WINDOWTASK::EnterRankingName}); });
    late.join();
    plat::SetThreadsEnding(false);
    EXPECT_EQ(reply.load(), WINDOWREPLY::Refused);
    EXPECT_EQ(served, 1);
    plat::DestroyMainWindow(hWndMain);
    hWndMain = 0;
  });
}

}  // namespace
