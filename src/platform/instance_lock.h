// The single-instance rule: one per-user lock file, held with flock by the running player, holding its
// pid. The kernel drops the lock when the holder dies, so a stale lock cannot keep a new start out.
#pragma once

#include <string>

namespace plat {

// $XDG_RUNTIME_DIR/kestrix.lock, or /tmp/kestrix-<uid>.lock when there is no runtime folder.
std::string InstanceLockPath();

class InstanceLock {
 public:
  explicit InstanceLock(std::string path = InstanceLockPath());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this process now holds the lock (and has written its pid); false when another holds it
  // or the file cannot be used.
  bool TryAcquire();
  bool Held() const { return m_bHeld; }
  // The holder's pid as written in the file; 0 when the file holds none.
  int HolderPid() const;
  void Release();

 private:
  std::string m_strPath;
  int m_fd = -1;
  bool m_bHeld = false;
};

enum class EndResult {
  NotRunning,   // no pid, or the pid is not this program: nothing was signalled
  Ended,        // the other instance is gone
  Failed,       // no permission to end it
  Interrupted,  // this process was asked to terminate while it waited; the other one is left as it is
};

// Ends the other instance: SIGTERM (which it handles as a fatal close), then the lock is polled every
// millisecond for up to waitMs; a process still alive then is killed. A busy machine can take well
// over half a second to close a player, and a kill loses the orderly close, so the wait is generous.
// A termination signal to this process ends the wait at once, as it ends every other wait.
EndResult EndOtherInstance(int pid, InstanceLock& lock, unsigned waitMs = 3000);

// The lock on the game folder itself, held for the whole run: a file in the folder, locked with flock
// and removed again when the run ends. It keeps out a second player on the same folder whatever user
// or runtime folder it runs with (the instance lock above is per user). The file is only ever locked,
// never written: any user that can read it can take the lock.
class FolderLock {
 public:
  enum class Result { Taken, Busy, Failed };
  explicit FolderLock(std::string hostPath) : m_strPath(std::move(hostPath)) {}
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Busy while another process holds it; Failed, with the reason in `why`, when the file cannot be
  // made or opened or is not a regular file.
  Result TryAcquire(std::string* why = nullptr);
  void Release();

 private:
  std::string m_strPath;
  int m_fd = -1;
};

// True when pid runs the same executable as this process, also when that file was replaced since it
// started.
bool IsThisProgram(int pid);
// The comparison of the two executables' paths as the process table gives them.
bool IsSameProgramPath(std::string self, std::string other);

}  // namespace plat
