#include "platform/instance_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/private_folder.h"
#include "platform/signals.h"

namespace plat {
namespace {
// How long the lock of a holder killed is waited for: the kernel lets it go as the process's files
// close, which a process stuck in the kernel (a file system that does not answer) may not do.
constexpr unsigned kKilledHolderWaitMs = 1000;
}  // namespace

std::string InstanceLockPath() {
  const std::string& folder = UserPrivateFolder().strPath;
  return folder.empty() ? std::string() : folder + "/kestrix.lock";
}

InstanceLock::InstanceLock(std::string path) : m_strPath(std::move(path)) {}

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::TryAcquire(std::string* why) {
  if (m_bHeld) return Result::Taken;
  const auto failed = [&](const std::string& reason) {
    if (why) *why = reason;
    return Result::Failed;
  };
  if (m_strPath.empty()) return failed("there is no folder of the user's own to keep it in");
  if (m_fd < 0) {
    // O_CLOEXEC: a program started from here must not inherit the lock and keep it after we end. Never
    // through a link at its name, never waiting on a FIFO.
    m_fd = open(m_strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (m_fd < 0) {
      const int err = errno;
      return failed(err == ELOOP ? "it is a symbolic link" : err == EISDIR ? "it is a folder" : std::strerror(err));
    }
    struct stat st {};
    // A file another user made could be locked by that user for good.
    const char* wrong = fstat(m_fd, &st) != 0    ? std::strerror(errno)
                        : !S_ISREG(st.st_mode)   ? "it is not a regular file"
                        : st.st_uid != geteuid() ? "it belongs to another user"
                                                 : nullptr;
    if (wrong) {
      close(m_fd);
      m_fd = -1;
      return failed(wrong);
    }
  }
  if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? Result::Busy : failed(std::strerror(errno));
  m_bHeld = true;
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(m_fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = pwrite(m_fd, pid.data(), pid.size(), 0);
  }
  return Result::Taken;
}

int InstanceLock::HolderPid() const {
  int fd = m_fd >= 0 ? dup(m_fd) : open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char buf[32] = {};
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  close(fd);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long v = std::strtol(buf, &end, 10);
  if (end == buf || v <= 0 || v > 0x3FFFFFFF) return 0;
  return static_cast<int>(v);
}

void InstanceLock::Release() {
  if (m_fd >= 0) {
    if (m_bHeld) {
      [[maybe_unused]] int r = ftruncate(m_fd, 0);
    }
    close(m_fd);  // drops the flock
  }
  m_fd = -1;
  m_bHeld = false;
}

bool InstanceLock::IsHeldBy(int pid) const {
  struct stat own {};
  if (pid <= 0 || m_fd < 0 || fstat(m_fd, &own) != 0) return false;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(proc + "/fd", ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (stat(it->path().c_str(), &st) != 0 || st.st_dev != own.st_dev || st.st_ino != own.st_ino) continue;
    // The kernel lists with each descriptor the locks taken through it: a process that has only opened
    // the file (a start waiting at the restart question) holds none.
    std::ifstream info(proc + "/fdinfo/" + it->path().filename().string());
    for (std::string line; std::getline(info, line);)
      if (line.starts_with("lock:") && line.find("FLOCK") != std::string::npos) return true;
  }
  return false;
}

EndResult EndOtherInstance(int pid, InstanceLock& lock, unsigned waitMs) {
  const auto taken = [&] { return lock.TryAcquire() == InstanceLock::Result::Taken; };
  // The holder may have ended while the question was up.
  if (taken()) return EndResult::Ended;
  if (pid <= 0 || pid == getpid()) return EndResult::NotFound;
  // Hold of the process first, then the check that it holds the lock: the process checked is the one
  // held, or the check fails.
  const ProcessHandle process(pid);
  if (!process.Valid()) {
    // Gone already: its lock went with it, unless another start took it meanwhile.
    if (process.Error() == ESRCH) return taken() ? EndResult::Ended : EndResult::NotFound;
    return EndResult::Failed;
  }
  if (!lock.IsHeldBy(pid)) return EndResult::NotFound;
  if (!process.SendRestartTermination() && errno != ESRCH) return EndResult::Failed;
  for (unsigned ms = 0; ms < waitMs; ++ms) {
    if (taken()) return EndResult::Ended;
    if (TerminationRequested()) return EndResult::Interrupted;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A holder that did not close in time is ended outright.
  if (lock.IsHeldBy(pid)) process.Kill();
  for (unsigned ms = 0; ms < kKilledHolderWaitMs; ++ms) {
    if (taken()) return EndResult::Ended;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return EndResult::Failed;
}

FolderLock::Result FolderLock::TryAcquire(std::string* why) {
  if (m_fd >= 0) return Result::Taken;
  // The holder removes the file as it ends: a file opened just before that is no longer the one at
  // the name once it is locked, and the next try opens the new one.
  for (int attempt = 0; attempt < 10; ++attempt) {
    // Read-only is enough for flock, so a file another user made can be locked too; never through a
    // link at its name, never waiting on a FIFO.
    const int fd = open(m_strPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
      if (why) *why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
      return Result::Failed;
    }
    struct stat held {
    }, named{};
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      if (why) *why = "it is not a regular file";
      close(fd);
      return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      close(fd);
      if (err == EWOULDBLOCK) return Result::Busy;
      if (why) *why = std::strerror(err);
      return Result::Failed;
    }
    if (lstat(m_strPath.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      m_fd = fd;
      return Result::Taken;
    }
    close(fd);
  }
  if (why) *why = "it keeps changing";
  return Result::Failed;
}

void FolderLock::Release() {
  if (m_fd < 0) return;
  // Removed while still locked, so no other start can be holding this file when it goes.
  unlink(m_strPath.c_str());
  close(m_fd);  // drops the flock
  m_fd = -1;
}

}  // namespace plat
