#include "app/thread.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "app/app_state.h"
#include "app/report.h"
#include "platform/thread_start.h"

namespace {
// Held across a whole start, so that a start either ends before the starts close (its handle is then
// in place for the close to see) or is refused.
std::mutex gStartLock;
bool gStartsClosed = false;

// The end's lines about a worker that does not stop: it may be stuck holding the report (a write on a
// disk that does not answer), so they do not wait for it.
void ReportNotStopping(plat::ThreadId id, const char* what) {
  ReportWriteWithin("Thread " + std::to_string(id) + " " + what, kEndReportWaitMs);
}

void ReportLeftRunning(plat::ThreadId id) { ReportNotStopping(id, "did not stop; it is left running"); }

// The words of every start the system refused.
std::string NotStartedText(const char* name, const std::string& why) {
  return std::string("Thread \"") + name + "\" could not start (" + why + ")";
}

// Every worker, in the order the end stops them: the loader and the loops the game thread waits for
// (a hold, the ranking view) before the game thread.
cThread* const gWorkers[] = {&thLoad, &thPause, &thRanking, &thGame};
}  // namespace

struct cThread::Handle {
  plat::Thread thread;
  std::atomic<bool> finished{false};
};

int cThread::Create(ThreadProc proc, void* arg, const char* without) {
  std::string why;
  {
    std::lock_guard<std::mutex> starts(gStartLock);
    if (gStartsClosed) return 0;
    plat::ThreadId id = plat::ReserveThread();
    auto handle = std::make_shared<Handle>();
    handle->thread = plat::StartThread(
        {m_szName, plat::kGameStackBytes},
        [proc, arg, id, handle] {
          plat::BindCurrentThread(id);
          // Nothing that escapes the thread's work may end the whole program at once: it closes in its
          // normal order, as a failure on the game thread does (a checked container's failure has
          // already written its report line, set the quit flag and asked for the close).
          try {
            proc(arg);
          } catch (...) {
            FatalCaughtError("Thread");
          }
          handle->finished = true;
        },
        &why);
    if (handle->thread.Joinable()) {
      std::lock_guard<std::mutex> lock(m_HandleLock);
      m_dwThreadId = id;
      m_hThread = std::move(handle);
      return 1;
    }
    plat::ReleaseThread(id);
  }
  // Outside the start lock: the box waits for the window thread, which may be closing the starts.
  if (without) {
    ReportThreadNotStarted(m_szName, why, without);
  } else {
    ReportErrorf("%s", NotStartedText(m_szName, why).c_str());
    CloseProgram(hWndMain.load());
  }
  return 0;
}

std::shared_ptr<cThread::Handle> cThread::CurrentHandle() const {
  std::lock_guard<std::mutex> lock(m_HandleLock);
  return m_hThread;
}

bool cThread::HasHandle() const { return CurrentHandle() != nullptr; }

bool cThread::HasEnded() const {
  const std::shared_ptr<Handle> handle = CurrentHandle();
  return !handle || handle->finished.load() || plat::IsThreadStopped(m_dwThreadId);
}

void cThread::CloseHandle() {
  std::shared_ptr<Handle> handle;
  {
    std::lock_guard<std::mutex> lock(m_HandleLock);
    handle.swap(m_hThread);
  }
  if (!handle) return;
  // A thread parked for good never returns: it is let go, holding nothing.
  if (handle->finished.load()) handle->thread.Join();
  else handle->thread.Detach();
}

void cThread::Wait() {
  if (!HasHandle()) return;
  while (!HasEnded()) plat::Sleep(1);
  CloseHandle();
}

int cThread::Suspend() {
  if (!HasHandle()) return 1;
  if (!plat::SuspendThread(m_dwThreadId, kSuspendWaitMs))
    Reportf("Thread %u did not reach a safe point in time; it is held at its next one", m_dwThreadId.load());
  return 1;
}

int cThread::Resume() {
  if (!HasHandle()) return 1;
  plat::ResumeThread(m_dwThreadId);
  return 1;
}

void cThread::Exit() {
  if (!HasHandle()) return;
  // However often it was suspended (dialogs inside dialogs), a thread being ended must see WM_QUIT.
  plat::ResumeThread(m_dwThreadId, true);
  DebugLog("Exit A");
  plat::PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
  DebugLog("Exit B");
  DebugLog("Exit C");
  int polls = 0;
  while (!HasEnded()) {
    plat::Sleep(1);
    plat::PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
    ++polls;
    if (polls == nExitStopPolls) {
      ReportNotStopping(m_dwThreadId, "ignored WM_QUIT; it is stopped at its next safe point");
      plat::RequestThreadStop(m_dwThreadId);
    }
    if (polls >= nExitGiveUpPolls) {
      ReportLeftRunning(m_dwThreadId);
      bThreadLeftRunning = 1;
      break;
    }
  }
  DebugLog("Exit D");
  CloseHandle();
  DebugLog("Exit E");
}

void ReportThreadNotStarted(const char* name, const std::string& why, const char* without) {
  Reportf("%s; %s", NotStartedText(name, why).c_str(), without);
}

void SuspendAllThreads() {
  thGame.Suspend();
  thPause.Suspend();
  thRanking.Suspend();
  thLoad.Suspend();
}

void ResumeAllThreads() {
  thGame.Resume();
  thPause.Resume();
  thRanking.Resume();
  thLoad.Resume();
}

void CloseThreadStarts() {
  std::lock_guard<std::mutex> starts(gStartLock);
  gStartsClosed = true;
}

bool ThreadStartsClosed() {
  std::lock_guard<std::mutex> starts(gStartLock);
  return gStartsClosed;
}

void OpenThreadStarts() {
  std::lock_guard<std::mutex> starts(gStartLock);
  gStartsClosed = false;
}

void StopAllThreadsAtSafePoints(unsigned timeoutMs) {
  CloseThreadStarts();
  const plat::ThreadId self = plat::CurrentThreadId();
  // All asked at once, so that none goes on while another is waited for.
  for (cThread* t : gWorkers)
    if (t->HasHandle() && t->m_dwThreadId != self) plat::RequestThreadStop(t->m_dwThreadId);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (cThread* t : gWorkers) {
    if (!t->HasHandle() || t->m_dwThreadId == self) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (!plat::WaitThreadHeld(t->m_dwThreadId, static_cast<unsigned>(std::max<long long>(0, left.count()))))
      ReportLeftRunning(t->m_dwThreadId);
  }
}

void EndAllThreads() {
  CloseThreadStarts();
  for (cThread* t : gWorkers) {
    DebugLogf("%s.Exit()", t->m_szName);
    t->Exit();
  }
}
