#include <gtest/gtest.h>

#include "platform/messages.h"

TEST(Messages, QuitStaysSetOncePosted) {
  plat::PostQuitMessage(3);
  plat::Msg m;
  ASSERT_TRUE(plat::PeekMessage(m, true));
  EXPECT_EQ(m.message, WM_QUIT);
  ASSERT_TRUE(plat::PeekMessage(m, true));
  EXPECT_EQ(m.message, WM_QUIT);
}
