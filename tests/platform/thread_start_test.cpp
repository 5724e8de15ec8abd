// The one way threads start: a thread gets the stack it asks for (not the one the process's stack
// limit would give it), and a start the system refuses runs nothing, throws nothing and says why.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <memory>

#include "platform/thread_start.h"

namespace {

TEST(ThreadStart, AThreadGetsItsOwnStackAndARefusedOneRunsNothing) {
  struct CASE {
    std::size_t nStack;
    bool bStarts;
  };
  // The second asks for more address space than a process has: the system refuses its stack.
  for (const CASE c : {CASE{plat::kServiceStackBytes, true}, CASE{std::size_t{1} << 47, false}}) {
    SCOPED_TRACE(c.nStack);
    auto held = std::make_shared<int>(0);
    std::atomic<std::size_t> stack{0};
    std::string why;
    plat::Thread t = plat::StartThread(
        {"stack probe", c.nStack},
        [held, &stack] {
          pthread_attr_t attr;
          std::size_t size = 0;
          if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstacksize(&attr, &size);
            pthread_attr_destroy(&attr);
          }
          stack = size;
        },
        &why);
    EXPECT_EQ(t.Joinable(), c.bStarts);
    t.Join();
    if (c.bStarts) {
      EXPECT_GE(stack.load(), c.nStack);
      EXPECT_EQ(why, "");
    } else {
      EXPECT_EQ(stack.load(), 0u);
      EXPECT_NE(why, "");
    }
    // What the body held is let go either way, the refused one's at once.
    EXPECT_EQ(held.use_count(), 1);
  }
}

}  // namespace
