#include "platform/audio_device.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/thread_start.h"

namespace plat {
namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(int rate, AudioRender render) : rate_(rate), render_(std::move(render)) {}
  ~SdlAudioDevice() override {
    if (dev_ != 0) SDL_CloseAudioDevice(dev_);
    if (initialised_) SDL_AudioQuit();
  }

  // Starts SDL's audio on that driver and opens its default output.
  bool Open(const char* driver) {
    if (SDL_AudioInit(driver) != 0) return false;
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // A driver that plays nothing (disk) gets short buffers: closing waits for its thread to sleep out
    // two of them.
    const bool silentDriver = std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0;
    want.samples = silentDriver ? 256 : 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // SDL's thread runs the mix: the stack of the silent device's, not one that follows ulimit -s.
    SDL_SetHint(SDL_HINT_THREAD_STACK_SIZE, std::to_string(kServiceStackBytes).c_str());
    SDL_AudioSpec have{};
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev_ == 0) {
      SDL_AudioQuit();
      initialised_ = false;
      return false;
    }
    real_ = !silentDriver;
    SDL_PauseAudioDevice(dev_, 0);
    return true;
  }

  bool IsReal() const override { return real_; }
  int SampleRate() const override { return rate_; }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    const int frames = len / static_cast<int>(2 * sizeof(float));
    self->render_(reinterpret_cast<float*>(stream), frames);
  }

  int rate_;
  AudioRender render_;
  SDL_AudioDeviceID dev_ = 0;
  bool initialised_ = false;
  bool real_ = false;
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

// Keeps stderr shut while the drivers are tried: the libraries behind them report a missing device
// there themselves (ALSA's configuration errors, eight lines per attempt; sndio's own line), where
// the report's one line says it better. Only the window thread's start-up probes, while nothing else
// writes to stderr.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    saved_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (null >= 0 && saved_ >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(int sampleRate, AudioRender render, std::string* tried,
                                             std::string* refused) {
  std::string names;
  const std::vector<std::string> drivers = DriversToTry();
  // The dummy driver chosen: no search, and the silent device of our own in its place.
  if (drivers.size() == 1 && drivers[0] == "dummy") {
    names = "dummy";
  } else {
    QuietStderr quiet;
    for (const std::string& driver : drivers) {
      auto dev = std::make_unique<SdlAudioDevice>(sampleRate, render);
      const bool opened = dev->Open(driver.c_str());
      if (!opened || !dev->IsReal()) names += (names.empty() ? "" : ", ") + driver;
      // A driver SDL_AUDIODRIVER chose is kept even when it plays nowhere ("disk").
      if (opened) {
        if (tried) *tried = names;
        return dev;
      }
    }
  }
  if (tried) *tried = names;
  auto silent = std::make_unique<SilentAudioDevice>(sampleRate, std::move(render));
  if (!silent->Start(refused)) return nullptr;
  return silent;
}

}  // namespace plat
