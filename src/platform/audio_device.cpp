#include "platform/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/thread_start.h"

namespace plat {
namespace {

using MonoTime = std::chrono::steady_clock;

// A sound server that does not answer leaves SDL's call into it waiting for as long as it does not
// (a PulseAudio server stopped with SIGSTOP: for ever): the open, the audio thread's wait for room in
// the server's buffer, and so the close that waits for that thread. Those calls run on a thread of
// their own that we wait for only so long; a server that has not answered by then is a device that
// cannot be used.
constexpr auto kOpenBound = std::chrono::seconds(3);
// A close takes up to half a second when the server answers (its first buffer still playing).
constexpr auto kCloseBound = std::chrono::seconds(2);
// A device that plays pulls a block every few tens of milliseconds; one that has pulled nothing for
// this long is waiting on its server, and its close is not waited for at all.
constexpr auto kStalledAfter = std::chrono::seconds(1);

// Set once a call into SDL's audio was left waiting, an open's or a close's: SDL's audio is never
// called again (its state belongs to the call still under way), and the end of SDL leaves it alone
// (SdlAudioLeftBehind). Every later open says what was left and why, as the driver it tried.
std::atomic<bool> gSdlAudioLeft{false};
std::mutex gLeftLock;
char gLeftWith[512] = "";  // "pulseaudio (no answer within 3 s)"; without allocating, for a destructor

void LeaveSdlAudio(const char* with) {
  std::lock_guard lk(gLeftLock);
  if (!gSdlAudioLeft) std::snprintf(gLeftWith, sizeof gLeftWith, "%s", with);
  gSdlAudioLeft = true;
}

std::string LeftWith() {
  std::lock_guard lk(gLeftLock);
  return gLeftWith;
}

enum class Waited { Finished, LeftWaiting, NoThread };

// Runs `work` on a thread of its own and waits for it `bound` at most (less once a termination signal
// has arrived, where `givesWay`); past that it is left to finish (or wait for ever) alone. What it
// touches must be its own (shared pointers it holds): the caller may have gone on long before.
template <class Work>
Waited FinishesWithin(Work work, MonoTime::duration bound, bool givesWay) {
  struct Done {
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
  };
  auto state = std::make_shared<Done>();
  Thread thread = StartThread({"sound device", kServiceStackBytes}, [state, work = std::move(work)]() mutable {
    work();
    std::lock_guard lk(state->lock);
    state->done = true;
    state->wake.notify_all();
  });
  if (!thread.Joinable()) return Waited::NoThread;
  const auto deadline = MonoTime::now() + bound;
  std::unique_lock lk(state->lock);
  while (!state->done && !(givesWay && TerminationRequested()) && MonoTime::now() < deadline)
    state->wake.wait_for(lk, std::chrono::milliseconds(50));
  const bool done = state->done;
  lk.unlock();
  if (!done) {
    thread.Detach();
    return Waited::LeftWaiting;
  }
  thread.Join();
  return Waited::Finished;
}

// What SDL's audio thread calls into. Shared by the device and the calls into SDL that were left
// waiting: such a call may still come back and use it after the device is gone.
struct SdlOutput {
  explicit SdlOutput(AudioRender render) : render(std::move(render)) {}

  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlOutput*>(user);
    self->lastPull = MonoTime::now().time_since_epoch().count();
    const int frames = len / static_cast<int>(2 * sizeof(float));
    std::lock_guard lk(self->gate);
    if (self->pulling) self->render(reinterpret_cast<float*>(stream), frames);
    else std::memset(stream, 0, static_cast<std::size_t>(len));
  }

  // Whether the device has pulled nothing for a while: its server does not answer.
  bool Stalled() const {
    return MonoTime::now() - MonoTime::time_point(MonoTime::duration(lastPull.load())) >= kStalledAfter;
  }

  AudioRender render;
  // The mix is pulled only from the moment the device is handed over until its close begins; held
  // through each block pulled, so that once the close has shut it no render is under way.
  std::mutex gate;
  bool pulling = false;
  std::atomic<MonoTime::rep> lastPull{MonoTime::now().time_since_epoch().count()};
  SDL_AudioDeviceID dev = 0;
  bool real = false;
  std::string driver;
};

// Starts SDL's audio on that driver and opens its default output, playing silence until it is handed
// over; null when the driver has none.
std::shared_ptr<SdlOutput> OpenSdlOutput(const std::string& driver, int rate, const AudioRender& render) {
  if (SDL_AudioInit(driver.c_str()) != 0) return nullptr;
  auto out = std::make_shared<SdlOutput>(render);
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // A driver that plays nothing (disk) gets short buffers: closing waits for its thread to sleep out
  // two of them.
  const bool silentDriver = driver == "dummy" || driver == "disk";
  want.samples = silentDriver ? 256 : 1024;
  want.callback = &SdlOutput::Callback;
  want.userdata = out.get();
  // SDL's thread runs the mix: the stack of the silent device's, not one that follows ulimit -s.
  SDL_SetHint(SDL_HINT_THREAD_STACK_SIZE, std::to_string(kServiceStackBytes).c_str());
  SDL_AudioSpec have{};
  out->dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->dev == 0) {
    SDL_AudioQuit();
    return nullptr;
  }
  out->real = !silentDriver;
  out->driver = driver;
  out->lastPull = MonoTime::now().time_since_epoch().count();
  SDL_PauseAudioDevice(out->dev, 0);
  return out;
}

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(std::shared_ptr<SdlOutput> out, int rate) : out_(std::move(out)), rate_(rate) {
    std::lock_guard lk(out_->gate);
    out_->pulling = true;
  }
  ~SdlAudioDevice() override {
    {
      std::lock_guard lk(out_->gate);
      out_->pulling = false;
    }
    // A device stalled on its server would keep the close waiting with it (its server may stall during
    // the close all the same). The close is waited for even when a termination signal has arrived: a
    // device that pulls closes in a fraction of a second.
    auto close = [out = out_] {
      SDL_CloseAudioDevice(out->dev);
      SDL_AudioQuit();
    };
    char why[128] = "";
    if (out_->Stalled()) {
      std::snprintf(why, sizeof why, "no sound pulled for %lld s", static_cast<long long>(kStalledAfter.count()));
    } else {
      switch (FinishesWithin(close, kCloseBound, false)) {
        case Waited::Finished: return;
        // No thread to wait on, and nothing stalled: the close runs here, as it would have there.
        case Waited::NoThread: close(); return;
        case Waited::LeftWaiting:
          std::snprintf(why, sizeof why, "no answer within %lld s", static_cast<long long>(kCloseBound.count()));
          break;
      }
    }
    // Left open, unheard; what SDL's thread calls into stays with it.
    char with[256];
    std::snprintf(with, sizeof with, "%s (its close was left waiting: %s)", out_->driver.c_str(), why);
    LeaveSdlAudio(with);
    static auto* left = new std::vector<std::shared_ptr<SdlOutput>>;
    left->push_back(std::move(out_));
  }

  bool IsReal() const override { return out_->real; }
  int SampleRate() const override { return rate_; }

 private:
  std::shared_ptr<SdlOutput> out_;
  int rate_;
};

// No hardware: the mix is still pulled in real time and thrown away, by a thread of our own. SDL's
// dummy driver would do the same, but its close sleeps out two buffers of drain, which was most of
// the time a headless run took to end.
class SilentAudioDevice final : public AudioDevice {
 public:
  // The block is made here, so that the thread has nothing left that can fail: the render catches
  // what its sources throw.
  SilentAudioDevice(int rate, AudioRender render)
      : rate_(rate), render_(std::move(render)), block_(static_cast<std::size_t>(kFrames) * 2) {}
  ~SilentAudioDevice() override {
    {
      std::lock_guard lk(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.Join();
  }
  // False, with the system's reason in why, when the thread could not start.
  bool Start(std::string* why) {
    thread_ = StartThread(
        {"silent sound", kServiceStackBytes}, [this] { Run(); }, why);
    return thread_.Joinable();
  }
  bool IsReal() const override { return false; }
  int SampleRate() const override { return rate_; }

 private:
  static constexpr int kFrames = 1024;

  void Run() {
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(kFrames) / rate_));
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lk(lock_);
    while (!stop_) {
      lk.unlock();
      render_(block_.data(), kFrames);
      lk.lock();
      next += period;
      wake_.wait_until(lk, next, [this] { return stop_; });
    }
  }

  int rate_;
  AudioRender render_;
  std::vector<float> block_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  Thread thread_;
};

// The drivers SDL_AUDIODRIVER names, or else every driver SDL has, in its own order, except the two
// that play nowhere ("disk" would write the sound into a file in the game folder).
std::vector<std::string> DriversToTry() {
  std::vector<std::string> drivers;
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  if (chosen && *chosen) {
    const std::string list = chosen;
    for (std::size_t at = 0; at <= list.size();) {
      std::size_t comma = list.find(',', at);
      if (comma == std::string::npos) comma = list.size();
      if (comma > at) drivers.push_back(list.substr(at, comma - at));
      at = comma + 1;
    }
    return drivers;
  }
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const char* name = SDL_GetAudioDriver(i);
    if (name && std::strcmp(name, "dummy") != 0 && std::strcmp(name, "disk") != 0) drivers.emplace_back(name);
  }
  return drivers;
}

// The search for a device, shared with the thread that makes it.
struct DeviceSearch {
  std::mutex lock;
  std::string failed;    // the drivers that gave no real device so far, "pulseaudio, alsa"
  std::size_t next = 0;  // of the drivers, the one being started (or next to be)
  std::shared_ptr<SdlOutput> found;
};

std::string AddName(const std::string& names, const std::string& name) {
  return names.empty() ? name : names + ", " + name;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(int sampleRate, AudioRender render, std::string* tried,
                                             std::string* refused) {
  std::string names;
  const std::vector<std::string> drivers = DriversToTry();
  // The dummy driver chosen: no search, and the silent device of our own in its place.
  if (drivers.size() == 1 && drivers[0] == "dummy") {
    names = "dummy";
  } else if (gSdlAudioLeft) {
    names = LeftWith();
  } else if (TerminationRequested()) {
    // The run ends before it plays: no search.
    names = "none, the run is ending";
  } else {
    auto search = std::make_shared<DeviceSearch>();
    Waited waited = Waited::NoThread;
    {
      // The libraries behind the drivers report a missing device on stderr themselves (ALSA's
      // configuration errors, eight lines per attempt; sndio's own line), where the report's one line
      // says it better.
      QuietStderr quiet;
      waited = FinishesWithin(
          [search, drivers, sampleRate, render] {
            for (const std::string& driver : drivers) {
              std::shared_ptr<SdlOutput> out = OpenSdlOutput(driver, sampleRate, render);
              std::lock_guard lk(search->lock);
              ++search->next;
              if (!out || !out->real) search->failed = AddName(search->failed, driver);
              // A driver SDL_AUDIODRIVER chose is kept even when it plays nowhere ("disk").
              if (out) {
                search->found = std::move(out);
                return;
              }
            }
          },
          kOpenBound, true);
    }
    std::lock_guard lk(search->lock);
    names = search->failed;
    if (waited == Waited::Finished && search->found) {
      if (tried) *tried = names;
      return std::make_unique<SdlAudioDevice>(search->found, sampleRate);
    }
    if (waited == Waited::NoThread) {
      names = "no driver: no thread could be started to open one";
    } else if (waited == Waited::LeftWaiting) {
      // What it finds, should its server answer at last, plays silence to the end: SDL's audio is
      // left to that call.
      const std::string waitedFor = search->next < drivers.size() ? drivers[search->next]
                                                                  : std::string("the sound drivers");
      const std::string why = TerminationRequested() ? "not waited for: the run is ending"
                                                     : "no answer within " + std::to_string(kOpenBound.count()) + " s";
      names = AddName(names, waitedFor) + " (" + why + ")";
      LeaveSdlAudio(names.c_str());
    }
  }
  if (tried) *tried = names;
  auto silent = std::make_unique<SilentAudioDevice>(sampleRate, std::move(render));
  if (!silent->Start(refused)) return nullptr;
  return silent;
}

bool SdlAudioLeftBehind() { return gSdlAudioLeft; }

}  // namespace plat
