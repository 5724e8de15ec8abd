/*
 * Sends sound requests to a recording main window and compares the WM_PLAYSE numbers that arrive.
 */
#include <vector>

#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "scene/window_requests.h"

namespace {

TEST(UtilShell, SoundRequestsReachTheMainWindow) {
  cTestWorld world;
  std::vector<std::pair<UINT, WPARAM>> got;
  HWND wnd = plat::CreateMainWindow([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    got.emplace_back(m, w);
    return 0;
  });
  hWndMain = wnd;
  PlaySystemSound(3);
  PlayDataSound(0);  // no sound
  PlayDataSound(2);  // Sound.dat entry 2 follows the 18 system sounds
  plat::DestroyMainWindow(wnd);
  // Entry 2 arrives as 18 + 2 - 1 = 19, because data sounds count from 1.
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_PLAYSE, 3}, {WM_PLAYSE, 19}}));
}

}  // namespace
