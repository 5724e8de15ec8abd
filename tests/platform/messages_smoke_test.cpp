/*
 * Runs a worker thread and the posting thread in lockstep through the atomic step, so that each
 * post falls at a known point in the life of the worker's queue: before its first peek, after it,
 * and once the thread has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/messages.h"

// A thread's queue exists from its first peek; WM_QUIT then stays set, behind the posted messages.
TEST(Messages, QueueStartsAtFirstPeekAndQuitStaysSet) {
  plat::ThreadId id = 0;
  std::atomic<int> step{0};
  std::thread t([&] {
    id = plat::CurrentThreadId();
    step = 1;
    while (step != 2) std::this_thread::yield();
    plat::Msg m;
    EXPECT_FALSE(plat::PeekMessage(m, true));
    step = 3;
    while (step != 4) std::this_thread::yield();
    // Peeking with false leaves the message queued, so the next peek, with true, must return the
    // same one.
    ASSERT_TRUE(plat::PeekMessage(m, false));
    EXPECT_EQ(m.message, WM_APP);
    ASSERT_TRUE(plat::PeekMessage(m, true));
    EXPECT_EQ(m.lParam, 7);
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(plat::PeekMessage(m, true));
      EXPECT_EQ(m.message, WM_QUIT);
      EXPECT_EQ(m.wParam, 3u);
    }
  });
  while (step != 1) std::this_thread::yield();
  EXPECT_FALSE(plat::PostThreadMessage(id, WM_APP, 0, 7));
  step = 2;
  while (step != 3) std::this_thread::yield();
  EXPECT_TRUE(plat::PostThreadMessage(id, WM_APP, 0, 7));
  EXPECT_TRUE(plat::PostThreadMessage(id, WM_QUIT, 3, 0));
  step = 4;
  t.join();
  EXPECT_FALSE(plat::PostThreadMessage(id, WM_APP, 0, 0));  // gone with its thread
}
