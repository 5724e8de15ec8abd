// Worker threads: the game loop's thread and the nested loops that play code starts.
#pragma once

#include <atomic>
#include <memory>

#include "platform/messages.h"

class cThread {
 public:
  using ThreadProc = unsigned (*)(void* arg);

  // 1 when the thread runs, 0 when it could not be started.
  int Create(ThreadProc proc, void* arg);
  // Blocks in 1 ms sleeps (a safe point of the caller) until the thread has ended.
  void Wait();
  // Held and released at the thread's safe points; both succeed when no thread runs.
  int Suspend();
  int Resume();
  // Ends the thread with WM_QUIT. A thread that still runs after nExitStopPolls polls is stopped at its
  // next safe point, never in the middle of its work.
  void Exit();

  plat::ThreadId m_dwThreadId = 0;
  struct Handle;
  std::shared_ptr<Handle> m_hThread;  // empty while no thread runs

 private:
  bool HasEnded() const;
  void CloseHandle();
};

extern cThread thGame;
extern cThread thPause;
extern cThread thRanking;
extern cThread thLoad;

void SuspendAllThreads();
void ResumeAllThreads();

// Polls of cThread::Exit (1 ms each) before a thread that ignores WM_QUIT is told to stop at its next
// safe point, and before a thread that reaches none is left behind. Tests shorten them.
extern int nExitStopPolls;
extern int nExitGiveUpPolls;
// Set when Exit had to leave a thread running: it may be half way through anything, so the close
// sequence must not write record files after that and should end the process at once.
extern std::atomic<int> bThreadLeftRunning;
// How long SuspendAllThreads waits for each thread to reach a safe point.
inline constexpr unsigned kSuspendWaitMs = 1000;
