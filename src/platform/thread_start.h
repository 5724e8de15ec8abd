// Starting a thread: the one way every thread of the program starts (the game's workers, the sound's,
// the song loaders', the font warm-up, a child's reaper).
//
// Each start names its thread and the stack it needs. Left to the system, a thread's stack follows the
// process's stack limit (ulimit -s), which a small limit makes too small for the libraries a thread
// calls, and a large one makes an address-space hog. A start the system refuses (no thread left, no
// memory for the stack) throws nothing: it returns an empty handle and the system's reason, and the
// caller decides whether its piece goes on without the thread or the run ends, naming the thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace plat {

// Stacks by what a thread runs. Only the pages a thread touches become memory; the rest is address
// space, which a limit on it (ulimit -v) makes worth sparing.
// Game code (the game loop, the loops and the stage loader it starts): what the main thread gets on a
// usual system, so that the game's code runs in the same room on any thread.
inline constexpr std::size_t kGameStackBytes = std::size_t{8} << 20;
// Library work (fontconfig's configuration, a song's decoder, the synthesiser, the mix): several times
// the most such work was seen to take (fontconfig's load: more than 96 KB, less than 128 KB), with
// room for a sanitizer build's larger frames.
inline constexpr std::size_t kServiceStackBytes = std::size_t{1} << 20;

struct ThreadShape {
  const char* name;  // as the report, ps and debuggers name the thread (the system keeps 15 bytes)
  std::size_t stackBytes;
};

// A started thread, as std::thread: it must be joined or detached before its handle goes.
class Thread {
 public:
  Thread() = default;
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool Joinable() const { return started_; }
  void Join();
  void Detach();

 private:
  friend Thread StartThread(const ThreadShape& shape, std::function<void()> body, std::string* why);
  unsigned long handle_ = 0;
  bool started_ = false;
};

// Runs body on a new thread with the name and stack that shape gives, whatever the process's stack limit. An empty
// handle when the system refused the thread: body was not run (it is destroyed here), and `why`, when
// given, holds the system's reason ("Resource temporarily unavailable"). What escapes body ends the
// process, as from a std::thread: bodies catch their own failures.
Thread StartThread(const ThreadShape& shape, std::function<void()> body, std::string* why = nullptr);

}  // namespace plat
