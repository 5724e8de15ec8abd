// The handlers put into Xlib when the display goes: they never return to Xlib on a loss and never run
// exit(); the first thread that meets the loss runs the program's close, and the process ends with
// the status the close gives. An X error about a resource the player does not hold (another client's,
// an id of the player's own range that names nothing) or about none is no loss: it is written down
// and the handler returns. Each case runs in a child process (a death test).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/display_loss.h"
#include "platform/messages.h"

// Last: Xlib's macros.
#include <X11/Xlib.h>

namespace {

// The close of these tests: what it was told on stderr, then status 7.
int SayAndEnd(const char* why) {
  std::fprintf(stderr, "closed: %s\n", why);
  return 7;
}

void SayLine(const char* line) { std::fprintf(stderr, "report: %s\n", line); }

// A setter of Xlib's handlers, from the library loaded as SDL loads it (our handlers go only into a
// library that is already there).
template <class Fn>
Fn XlibSetter(const char* name) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  return x11 ? reinterpret_cast<Fn>(dlsym(x11, name)) : nullptr;
}

// The player's window (held), an id of its connection's range that it does not hold (0x400000 to
// 0x5fffff), and another client's.
constexpr XID kOurs = 0x400007, kUnheld = kOurs + 0x100, kTheirs = 0x800001;

// What Xlib calls as an error comes in (setting none hands back the handler in place).
int MeetError(XErrorHandler handler, int code, XID resource, int request = 20, int minor = 0) {
  XErrorEvent e{};
  e.error_code = static_cast<unsigned char>(code);
  e.request_code = static_cast<unsigned char>(request);
  e.minor_code = static_cast<unsigned char>(minor);
  e.resourceid = resource;
  return handler(nullptr, &e);
}

struct ENDINGERROR {
  const char* name;
  int code;
  XID resource;
  const char* why;
};

// Errors about the player's window: each ends the run through its close.
class DisplayLossOwnResource : public ::testing::TestWithParam<ENDINGERROR> {};

TEST_P(DisplayLossOwnResource, EndsTheRunThroughItsClose) {
  const auto setError = XlibSetter<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler");
  ASSERT_NE(setError, nullptr) << "libX11.so.6 cannot be loaded";
  const ENDINGERROR c = GetParam();
  EXPECT_EXIT(
      {
        plat::InstallDisplayLossClose(SayAndEnd, SayLine);
        plat::WatchForDisplayLoss();
        plat::HoldWindowId(kOurs);
        MeetError(setError(nullptr), c.code, c.resource, 131, 55);
        _exit(99);  // (never reached: the handler does not return)
      },
      testing::ExitedWithCode(7), std::string("^closed: ") + c.why + "\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, DisplayLossOwnResource,
    ::testing::Values(ENDINGERROR{"OurWindow", BadWindow, kOurs,
                                  "the window no longer exists \\(X error 3 on request 131\\.55\\)"},
                      ENDINGERROR{"OurDrawable", BadDrawable, kOurs,
                                  "the window no longer exists \\(X error 9 on request 131\\.55\\)"},
                      ENDINGERROR{"AnExtensionsAboutOurs", 161, kOurs,
                                  "the X server refused a request \\(X error 161 on request 131\\.55\\)"}),
    [](const ::testing::TestParamInfo<ENDINGERROR>& info) { return std::string(info.param.name); });

// Errors about a resource the player does not hold, or about none: one report line each, which says
// what the server refused, the handler returns to Xlib, and the run goes on to its own end (status 0).
// Past twenty, one line says that more are not written down.
TEST(DisplayLoss, AnErrorThatIsNotAboutAHeldResourceIsWrittenDownAndTheRunGoesOn) {
  const auto setError = XlibSetter<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler");
  ASSERT_NE(setError, nullptr) << "libX11.so.6 cannot be loaded";
  EXPECT_EXIT(
      {
        plat::InstallDisplayLossClose(SayAndEnd, SayLine);
        plat::WatchForDisplayLoss();
        plat::HoldWindowId(kOurs);
        // A window the player no longer has (destroyed) is not held either.
        plat::HoldWindowId(kUnheld);
        plat::ReleaseWindowId(kUnheld);
        const XErrorHandler handler = setError(nullptr);
        int returned = 0;
        // A drag's source window that has gone, one that names an id of the player's own range which
        // it does not hold, the same about nothing, an extension's about another client's, and errors
        // that name a value or nothing (even one that equals the player's window).
        returned += MeetError(handler, BadWindow, kTheirs) == 0;
        returned += MeetError(handler, BadWindow, kUnheld) == 0;
        returned += MeetError(handler, BadWindow, 0) == 0;
        returned += MeetError(handler, 161, kTheirs, 139, 4) == 0;
        returned += MeetError(handler, BadValue, kOurs, 12) == 0;
        returned += MeetError(handler, BadMatch, kOurs, 42) == 0;
        returned += MeetError(handler, BadAtom, 301) == 0;
        for (int i = 0; i < 20; ++i) returned += MeetError(handler, BadWindow, kTheirs + i) == 0;
        std::fprintf(stderr, "returned %d\n", returned);
        _exit(0);
      },
      testing::ExitedWithCode(0),
      "^report: X error 3 \\(BadWindow\\) on request 20\\.0 about resource 0x800001, which the player does not "
      "hold: the run goes on\n"
      "report: X error 3 \\(BadWindow\\) on request 20\\.0 about resource 0x400107, which the player does not "
      "hold: [^\n]*\n"
      "report: X error 3 \\(BadWindow\\) on request 20\\.0 about resource 0x0, [^\n]*\n"
      "report: X error 161 \\(an extension's error\\) on request 139\\.4 about resource 0x800001, [^\n]*\n"
      "report: X error 2 \\(BadValue\\) on request 12\\.0 about the value 0x400007, which the server refused: the "
      "run goes on\n"
      "report: X error 8 \\(BadMatch\\) on request 42\\.0, a request the server refused that names no resource: "
      "the run goes on\n"
      "report: X error 5 \\(BadAtom\\) on request 20\\.0 about the atom 0x12d, [^\n]*\n"
      "(report: X error 3 \\(BadWindow\\) [^\n]*\n){13}"
      "report: More X errors that end nothing: not written down\n"
      "returned 27\n$");
}

// Without a report installed, such an error is a line on stderr.
TEST(DisplayLoss, WithoutAReportAnErrorThatIsNoLossIsSaidOnStderr) {
  const auto setError = XlibSetter<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler");
  ASSERT_NE(setError, nullptr) << "libX11.so.6 cannot be loaded";
  EXPECT_EXIT(
      {
        plat::WatchForDisplayLoss();
        MeetError(setError(nullptr), BadWindow, kTheirs);
        _exit(0);
      },
      testing::ExitedWithCode(0), "^kestrix: X error 3 \\(BadWindow\\) on request 20\\.0 about resource 0x800001");
}

TEST(DisplayLoss, AWorkerThatMeetsTheLossFirstClosesAndTheWindowThreadStopsWhereItIs) {
  const auto setIo = XlibSetter<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler");
  ASSERT_NE(setIo, nullptr) << "libX11.so.6 cannot be loaded";
  EXPECT_EXIT(
      {
        plat::InstallDisplayLossClose(SayAndEnd, SayLine);
        plat::WatchForDisplayLoss();
        // This thread serves the main window: it is the window thread.
        plat::CreateMainWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        const XIOErrorHandler handler = setIo(nullptr);
        // A worker's wake-up of the window thread writes to the dead connection first...
        std::thread([handler] { handler(nullptr); }).detach();
        while (!plat::DisplayLossMet()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // ...then the window thread reads from it: it stops here, and the worker closes.
        handler(nullptr);
        _exit(99);
      },
      testing::ExitedWithCode(7), "^closed: the connection to the X server was lost\n$");
}

// Taking the close away while a loss is being closed would leave the closing thread without it: the
// caller stops for good instead, and the close ends the run as it was given.
TEST(DisplayLoss, RemovingTheCloseWhileALossIsClosedHoldsTheCallerForGood) {
  const auto setIo = XlibSetter<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler");
  ASSERT_NE(setIo, nullptr) << "libX11.so.6 cannot be loaded";
  EXPECT_EXIT(
      {
        static std::atomic<bool> closing{false};
        static std::atomic<bool> removed{false};
        plat::InstallDisplayLossClose(
            [](const char* why) {
              closing = true;
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              std::fprintf(stderr, "closed: %s; removed: %d\n", why, removed.load() ? 1 : 0);
              return 7;
            },
            SayLine);
        plat::WatchForDisplayLoss();
        const XIOErrorHandler handler = setIo(nullptr);
        std::thread([handler] { handler(nullptr); }).detach();
        while (!closing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        plat::RemoveDisplayLossCloseOrPark();
        removed = true;
        _exit(99);
      },
      testing::ExitedWithCode(7), "^closed: the connection to the X server was lost; removed: 0\n$");
}

TEST(DisplayLoss, WithoutACloseTheLossIsSaidOnStderrAndEndsWithStatus1) {
  const auto setIo = XlibSetter<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler");
  ASSERT_NE(setIo, nullptr) << "libX11.so.6 cannot be loaded";
  EXPECT_EXIT(
      {
        plat::WatchForDisplayLoss();
        setIo(nullptr)(nullptr);
        _exit(99);
      },
      testing::ExitedWithCode(1), "kestrix: the display was lost: the connection to the X server was lost");
}

}  // namespace
