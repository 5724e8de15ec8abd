#include "platform/standard_streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// While the sound drivers are tried, descriptor 2 is shut for the whole process: what a library prints
// there meanwhile goes nowhere, and the program's own lines still reach the real stderr, in order.
TEST(QuietStderr, ShutsOutWhatLibrariesPrintButNotTheProgramsOwnLines) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::fflush(stderr);
  const int saved = ::dup(2);
  ::dup2(ends[1], 2);
  ::close(ends[1]);
  plat::WriteStderr("before\n");
  {
    plat::QuietStderr quiet;
    std::fputs("a library's line\n", stderr);
    (void)!::write(2, "a library's write\n", 18);
    plat::WriteStderr("the program's line\n");
  }
  std::fputs("a library's line after\n", stderr);
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  ::close(ends[0]);
  EXPECT_EQ(got, "before\nthe program's line\na library's line after\n");
}

}  // namespace
