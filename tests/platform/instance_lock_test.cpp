// The locks that keep a second player out: the per-user instance lock and its restart wait, and the
// lock on the game folder.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../support/fifo.h"
#include "platform/signals.h"
#include "temp_dir.h"

namespace {

using InstanceLockTest = TempDirTest;

// flock belongs to the open file: a second lock object in this process stands for a second player.
TEST_F(InstanceLockTest, TheFolderLockKeepsASecondHolderOutAndGoesWithItsFile) {
  plat::FolderLock first(".kestrix.lock"), second(".kestrix.lock");
  ASSERT_EQ(first.TryAcquire(), plat::FolderLock::Result::Taken);
  EXPECT_EQ(second.TryAcquire(), plat::FolderLock::Result::Busy);
  first.Release();
  EXPECT_FALSE(std::filesystem::exists(".kestrix.lock"));
  EXPECT_EQ(second.TryAcquire(), plat::FolderLock::Result::Taken);
  EXPECT_TRUE(std::filesystem::exists(".kestrix.lock"));
}

TEST_F(InstanceLockTest, TheFolderLockRefusesWhatIsNotARegularFileWithoutWaiting) {
  ASSERT_TRUE(MakeFifo("pipe"));
  std::filesystem::create_directory("folder");
  std::filesystem::create_symlink("elsewhere", "link");
  for (const char* path : {"pipe", "folder", "link"}) {
    SCOPED_TRACE(path);
    plat::FolderLock lock(path);
    plat::FolderLock::Result result = plat::FolderLock::Result::Taken;
    std::string why;
    EXPECT_TRUE(ReturnsPromptly(path, [&] { result = lock.TryAcquire(&why); }));
    EXPECT_EQ(result, plat::FolderLock::Result::Failed);
    EXPECT_FALSE(why.empty());
  }
  EXPECT_FALSE(std::filesystem::exists("elsewhere"));
}

// A second start waiting for the first to close gives way to a termination signal at once: the wait
// ends, and the first one (which ignores the request here) is left running, not killed.
TEST_F(InstanceLockTest, ATerminationSignalEndsTheRestartWaitAndLeavesTheOtherRunning) {
  const std::string path = (std::filesystem::current_path() / "kestrix.lock").string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  if (other == 0) {
    signal(SIGTERM, SIG_IGN);
    plat::InstanceLock held(path);
    if (held.TryAcquire() != plat::InstanceLock::Result::Taken) _exit(1);
    [[maybe_unused]] ssize_t n = write(ready[1], "x", 1);
    for (;;) pause();
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  close(ready[1]);

  plat::InstanceLock lock(path);
  ASSERT_EQ(lock.TryAcquire(), plat::InstanceLock::Result::Busy);
  plat::RequestTerminationForTest();
  const plat::EndResult result = plat::EndOtherInstance(lock.HolderPid(), lock);
  plat::ClearTerminationForTest();
  EXPECT_EQ(result, plat::EndResult::Interrupted);
  EXPECT_EQ(kill(other, 0), 0) << "the other instance was killed";
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

// A process that has the lock file open without holding the lock (as a second start has at its
// restart question) is no holder: a pid read from a file left behind that names such a process, or
// any other, is never signalled. The holder is, and the lock comes free with its end.
TEST_F(InstanceLockTest, OnlyTheProcessHoldingTheLockIsEnded) {
  const std::string path = (std::filesystem::current_path() / "kestrix.lock").string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const auto child = [&](bool holds) {
    const pid_t pid = fork();
    if (pid == 0) {
      plat::InstanceLock lock(path);
      if ((lock.TryAcquire() == plat::InstanceLock::Result::Taken) != holds) _exit(1);
      [[maybe_unused]] ssize_t n = write(ready[1], "x", 1);
      for (;;) pause();
    }
    char c;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    return pid;
  };
  const pid_t holder = child(true);
  const pid_t opener = child(false);
  close(ready[0]);
  close(ready[1]);

  plat::InstanceLock lock(path);
  ASSERT_EQ(lock.TryAcquire(), plat::InstanceLock::Result::Busy);
  EXPECT_EQ(lock.HolderPid(), holder);
  EXPECT_TRUE(lock.IsHeldBy(holder));
  EXPECT_FALSE(lock.IsHeldBy(opener));
  EXPECT_FALSE(lock.IsHeldBy(getpid()));
  EXPECT_EQ(plat::EndOtherInstance(opener, lock), plat::EndResult::NotFound);
  EXPECT_EQ(plat::EndOtherInstance(0, lock), plat::EndResult::NotFound);
  EXPECT_EQ(waitpid(opener, nullptr, WNOHANG), 0) << "a process that does not hold the lock was ended";
  EXPECT_EQ(waitpid(holder, nullptr, WNOHANG), 0);

  EXPECT_EQ(plat::EndOtherInstance(holder, lock), plat::EndResult::Ended);
  EXPECT_TRUE(lock.Held());
  int status = 0;
  EXPECT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  kill(opener, SIGKILL);
  waitpid(opener, nullptr, 0);
}

}  // namespace
