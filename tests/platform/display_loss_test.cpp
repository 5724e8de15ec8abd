// The handlers put into Xlib when the display goes: they never return to Xlib and never run exit();
// the first thread that meets the loss runs the program's close, and the process ends with the
// status the close gives. Each case ends a child process (a death test).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/display_loss.h"

// Last: Xlib's macros.
#include <X11/Xlib.h>

namespace {

// The close of these tests: what it was told on stderr, then status 7.
int SayAndEnd(const char* why) {
  std::fprintf(stderr, "closed: %s\n", why);
  return 7;
}

// A setter of Xlib's handlers, from the library loaded as SDL loads it (our handlers go only into a
// library that is already there).
template <class Fn>
Fn XlibSetter(const char* name) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  return x11 ? reinterpret_cast<Fn>(dlsym(x11, name)) : nullptr;
}

TEST(DisplayLoss, AnXErrorAboutTheWindowEndsTheRunThroughItsClose) {
  const auto setError = XlibSetter<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler");
  ASSERT_NE(setError, nullptr) << "libX11.so.6 cannot be loaded";
  EXPECT_EXIT(
      {
        plat::SetDisplayLossClose(SayAndEnd);
        plat::WatchDisplayConnection();
        // What Xlib calls as the error comes in (setting none hands back the one in place).
        const XErrorHandler handler = setError(nullptr);
        XErrorEvent e{};
        e.error_code = BadWindow;
        e.request_code = 131;
        e.minor_code = 55;
        handler(nullptr, &e);
        _exit(99);  // (never reached: the handler does not return)
      },
      testing::ExitedWithCode(7), "closed: the window no longer exists \\(X error 3 on request 131\\.55\\)");
}

TEST(DisplayLoss, AWorkerThatMeetsTheLossFirstClosesAndTheWindowThreadStopsWhereItIs) {
  const auto setIo = XlibSetter<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler");
  ASSERT_NE(setIo, nullptr) << "libX11.so.6 cannot be loaded";
  EXPECT_EXIT(
      {
        plat::SetDisplayLossClose(SayAndEnd);
        plat::WatchDisplayConnection();  // this thread is the window thread
        const XIOErrorHandler handler = setIo(nullptr);
        // A worker's wake-up of the window thread writes to the dead connection first...
        std::thread([handler] { handler(nullptr); }).detach();
        while (!plat::DisplayLost()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // ...then the window thread reads from it: it stops here, and the worker closes.
        handler(nullptr);
        _exit(99);
      },
      testing::ExitedWithCode(7), "^closed: the connection to the X server was lost\n$");
}

TEST(DisplayLoss, WithoutACloseTheLossIsSaidOnStderrAndEndsWithStatus1) {
  const auto setIo = XlibSetter<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler");
  ASSERT_NE(setIo, nullptr) << "libX11.so.6 cannot be loaded";
  EXPECT_EXIT(
      {
        plat::WatchDisplayConnection();
        setIo(nullptr)(nullptr);
        _exit(99);
      },
      testing::ExitedWithCode(1), "kestrix: the display was lost: the connection to the X server was lost");
}

}  // namespace
