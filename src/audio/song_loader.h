// The thread on which a music player reads its songs, so that the thread that asks for a song (the
// window's) never waits for a file: a request only posts a job. Jobs run one at a time, in the order
// posted; each finds out itself, by its player's ticket, whether a later request has made it
// unwanted, and then ends at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class cSongLoader {
 public:
  cSongLoader() = default;
  ~cSongLoader() { End(); }
  cSongLoader(const cSongLoader&) = delete;
  cSongLoader& operator=(const cSongLoader&) = delete;

  // Queues the job; the thread starts with the first.
  void Post(std::function<void()> job);
  // Drops the jobs not started, lets the one running finish and ends the thread; a later Post starts
  // it again. Not with AudioLock held: a job may be waiting for it.
  void End();

 private:
  void Run();

  std::mutex m_Lock;  // the three below
  std::condition_variable m_Wake;
  std::deque<std::function<void()>> m_Jobs;
  bool m_bEnding = false;
  std::thread m_Thread;
};

// Waits until no song loader has a job waiting or running: the songs asked for so far play, or have
// been given up (tests, tools). Not with AudioLock held.
void WaitForSongLoads();
