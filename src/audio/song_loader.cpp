#include "audio/song_loader.h"

#include <utility>

#include "app/report.h"
#include "app/thread.h"
#include "audio/mixer.h"

namespace {

// Jobs posted to any loader and not yet done or dropped (WaitForSongLoads). Kept to the end of the
// process: a loader owned by a static object may still end after other statics are gone.
struct PENDING {
  std::mutex lock;
  std::condition_variable done;
  int count = 0;
};
PENDING& Pending() {
  static auto* pending = new PENDING;
  return *pending;
}

void CountJobs(int change) {
  PENDING& p = Pending();
  std::lock_guard lk(p.lock);
  p.count += change;
  if (p.count == 0) p.done.notify_all();
}

}  // namespace

std::function<void()> cSongLoader::Post(std::function<void()> job, const char* without) {
  std::string why;
  {
    std::lock_guard lk(m_Lock);
    if (!m_Thread.Joinable())
      m_Thread = plat::StartThread(
          {"song loader", plat::kServiceStackBytes}, [this] { Run(); }, &why);
    if (m_Thread.Joinable()) {
      CountJobs(1);
      m_Jobs.push_back(std::move(job));
      m_Wake.notify_one();
      return {};
    }
  }
  // The next post tries the thread again.
  ReportThreadNotStarted("song loader", why, without);
  return job;
}

void cSongLoader::Run() {
  std::unique_lock lk(m_Lock);
  for (;;) {
    m_Wake.wait(lk, [this] { return !m_Jobs.empty() || m_bEnding; });
    if (m_bEnding) return;
    std::function<void()> job = std::move(m_Jobs.front());
    m_Jobs.pop_front();
    lk.unlock();
    // A failure that escapes a job closes the program in its normal order, as one on a worker does; the
    // jobs after it still run until the close ends the thread.
    try {
      job();
    } catch (...) {
      FatalCaughtError("Song loader");
    }
    // What the job holds goes here too, off the thread that asked.
    job = nullptr;
    CountJobs(-1);
    lk.lock();
  }
}

void cSongLoader::End() {
  {
    cAudioGuard lk(AudioLock());
    GiveUp();
  }
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lk(m_Lock);
    dropped = std::exchange(m_Jobs, {});
    m_bEnding = true;
  }
  m_Wake.notify_one();
  m_Thread.Join();
  {
    std::lock_guard lk(m_Lock);
    m_bEnding = false;
  }
  const int count = static_cast<int>(dropped.size());
  dropped.clear();
  if (count > 0) CountJobs(-count);
}

void WaitForSongLoads() {
  PENDING& p = Pending();
  std::unique_lock lk(p.lock);
  p.done.wait(lk, [&p] { return p.count == 0; });
}
