// The single-instance rule: one per-user lock file, held with flock by the running player, holding its
// pid. The kernel drops the lock when the holder dies, so a stale lock cannot keep a new start out.
#pragma once

#include <string>

namespace plat {

// kestrix.lock in the user's private folder (UserPrivateFolder): "" when there is none.
std::string InstanceLockPath();

class InstanceLock {
 public:
  enum class Result { Taken, Busy, Failed };
  explicit InstanceLock(std::string path = InstanceLockPath());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Taken when this process now holds the lock (and has written its pid); Busy while another process
  // holds it; Failed, with the reason in `why`, when the file cannot be used (no path, a folder or a
  // link at its name, another user's file, an error of the file system).
  Result TryAcquire(std::string* why = nullptr);
  bool Held() const { return m_bHeld; }
  const std::string& Path() const { return m_strPath; }
  // The holder's pid as written in the file; 0 when the file holds none.
  int HolderPid() const;
  // Whether process pid holds the lock on the file this object opened (its first TryAcquire did): one
  // of its descriptors is that file, with the lock taken through it. A pid read from the file is
  // only a lead: a file left by a player that was killed names a process that may by now be any.
  bool IsHeldBy(int pid) const;
  void Release();

 private:
  std::string m_strPath;
  int m_fd = -1;
  bool m_bHeld = false;
};

enum class EndResult {
  Ended,        // the lock is this process's now
  NotFound,     // the lock is held, but not by the process the file names: nothing was signalled
  Failed,       // the holder could not be signalled, or did not let the lock go
  Interrupted,  // this process was asked to terminate while it waited; the other one is left as it is
};

// Ends the other instance, the process that holds the lock (IsHeldBy pid), whatever program file it
// runs from: SIGTERM (which it handles as a fatal close), then the lock is polled every millisecond
// for up to waitMs; a holder still there then is killed, and the lock waited for a little longer. A
// busy machine can take well over half a second to close a player, and a kill loses the orderly
// close, so the wait is generous. A termination signal to this process ends the wait at once, as it
// ends every other wait. The process is taken hold of (a pidfd) before it is found to be the holder,
// and every signal goes through that hold: should the holder end meanwhile and its pid be given to
// another process, the signal goes nowhere, never to that process.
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

}  // namespace plat
