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
  NotRunning,  // no pid, or the pid is not this program: nothing was signalled
  Ended,       // the other instance is gone
  Failed,      // no permission to end it
};

// Ends the other instance: SIGTERM (which it handles as a fatal close), then the lock is polled every
// millisecond for up to waitMs; a process still alive then is killed. A busy machine can take well
// over half a second to close a player, and a kill loses the orderly close, so the wait is generous.
EndResult EndOtherInstance(int pid, InstanceLock& lock, unsigned waitMs = 3000);

// True when pid runs the same executable as this process.
bool IsThisProgram(int pid);

}  // namespace plat
