// Worker threads: the game loop's thread and the nested loops that play code starts.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/messages.h"

class cThread {
 public:
  using ThreadProc = unsigned (*)(void* arg);

  // name: the thread's in the report and in the system's tools ("thGame").
  explicit cThread(const char* name = "worker") : m_szName(name) {}

  // 1 when the thread runs, 0 when it could not be started or the starts are closed
  // (CloseThreadStarts). A thread the system refused is named in the report's line. Given `without`,
  // what the caller then does instead (the line says it), the caller goes on without the thread;
  // otherwise the run cannot and ends: a box says why, and the close is asked for.
  int Create(ThreadProc proc, void* arg, const char* without = nullptr);
  // Blocks in 1 ms sleeps (a safe point of the caller) until the thread has ended.
  void Wait();
  // Held and released at the thread's safe points; both succeed when no thread runs.
  int Suspend();
  int Resume();
  // Ends the thread with WM_QUIT. A thread that still runs after nExitStopPolls polls is stopped at its
  // next safe point, never in the middle of its work.
  void Exit();

  // A thread was started and nobody has waited for its end yet (read by the window thread while
  // the game thread starts and waits for thPause and thRanking).
  bool HasHandle() const;
  // No thread, or the one started has returned or was parked for good.
  bool HasEnded() const;

  std::atomic<plat::ThreadId> m_dwThreadId{0};
  const char* const m_szName;

 private:
  struct Handle;
  std::shared_ptr<Handle> CurrentHandle() const;
  // Joins (or lets go) the thread; of two threads ending the wait together, exactly one does.
  void CloseHandle();

  mutable std::mutex m_HandleLock;
  std::shared_ptr<Handle> m_hThread;  // empty while no thread runs
};

// A thread the system would not start (plat::StartThread's reason in why), for a piece that goes on
// without it: the report's line naming the thread, and what the piece does instead (without).
void ReportThreadNotStarted(const char* name, const std::string& why, const char* without);

void SuspendAllThreads();
void ResumeAllThreads();

// The end's first step: from here on no worker starts (Create refuses), so every thread that may read
// a scene is one that the close can see and end; a start already under way finishes first.
void CloseThreadStarts();
bool ThreadStartsClosed();
// Closes the starts, then ends every worker: the loader and the loops the game thread waits for (a
// hold, the ranking view) before the game thread. Nothing that a thread may read can be freed before
// this returns (unless bThreadLeftRunning is set, when nothing may be freed at all).
void EndAllThreads();
// Lets threads start again (ResetAppState).
void OpenThreadStarts();
// The end when the close cannot wait for the workers to finish their turns (the display is gone):
// the starts closed, then every worker but the calling thread stopped at its next safe point (never
// in the middle of its work), all of them within timeoutMs together. One that did not get there in
// time is named in a report line and left as it is: the process ends without it all the same.
void StopAllThreadsAtSafePoints(unsigned timeoutMs);

// How long SuspendAllThreads waits for each thread to reach a safe point.
inline constexpr unsigned kSuspendWaitMs = 1000;
