// The thread on which a music player reads its songs, so that the thread that asks for a song (the
// window's) never waits for a file: a request only posts a job. Jobs run one at a time, in the order
// posted; each finds out itself, by the loader's ticket, whether a later request has made it
// unwanted, and then gives up: an OGG song's open looks before each read of its file (a few KB), so it
// ends within a read; a MIDI song's load looks once its file (64 MB at most) is read, and every 65,536
// events of its conversion.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/thread_start.h"

class cSongLoader {
 public:
  cSongLoader() = default;
  ~cSongLoader() { End(); }
  cSongLoader(const cSongLoader&) = delete;
  cSongLoader& operator=(const cSongLoader&) = delete;

  // Moved on (with AudioLock held) by every play, stop and clear of the player: a job posted under an
  // earlier ticket is no longer wanted. Jobs read it without the lock, to give up early.
  std::uint64_t Ticket() const { return m_nTicket.load(); }
  bool Wanted(std::uint64_t ticket) const { return m_nTicket.load() == ticket; }
  void GiveUp() { ++m_nTicket; }

  // Queues the job; the thread starts with the first. A failure that escapes a job closes the program
  // in order (a job refuses a song that wants more memory than is left itself). When the system would
  // not start the thread, the report's line names the thread and says what is lost (`without`, "the
  // song is not played"), and the job comes back, not run (empty when taken): its caller drops it
  // once it has let AudioLock go, as what a job holds (the songs before, to be freed) may take long
  // to free.
  [[nodiscard]] std::function<void()> Post(std::function<void()> job, const char* without);
  // Gives up the job running and those not started (dropped), lets the one running finish and ends
  // the thread; a later Post starts it again. Not with AudioLock held: a job may be waiting for it.
  void End();

 private:
  void Run();

  std::atomic<std::uint64_t> m_nTicket{0};
  std::mutex m_Lock;  // the three below
  std::condition_variable m_Wake;
  std::deque<std::function<void()>> m_Jobs;
  bool m_bEnding = false;
  plat::Thread m_Thread;
};

// Waits until no song loader has a job waiting or running: the songs asked for so far play, or have
// been given up (tests, tools). Not with AudioLock held.
void WaitForSongLoads();
