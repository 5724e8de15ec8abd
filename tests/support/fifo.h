// FIFOs in place of files, for tests that a reader or writer never waits on one. A call that would
// block in open() is released after a bound (by opening the other end), so that such a fault fails
// its test at once instead of hanging the suite.
//
//   MakeFifo(dir / "System.ini");
//   EXPECT_TRUE(ReturnsPromptly(dir / "System.ini", [&] { result = ReadSystemIni(...); }));
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

inline bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Runs fn on a thread of its own; true when it returned within `bound`. Otherwise both ends of the
// FIFO are opened until fn returns (a blocked open() then completes), and false is returned.
inline bool ReturnsPromptly(const std::filesystem::path& fifo, const std::function<void()>& fn,
                            std::chrono::milliseconds bound = std::chrono::milliseconds(2000)) {
  auto done = std::async(std::launch::async, fn);
  if (done.wait_for(bound) == std::future_status::ready) {
    done.get();
    return true;
  }
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    for (int mode : {O_RDONLY, O_WRONLY}) {
      const int fd = ::open(fifo.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
      }
    }
  }
  done.get();
  return false;
}
