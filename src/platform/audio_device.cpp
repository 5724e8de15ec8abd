#include "platform/audio_device.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {
namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(int rate, AudioRender render) : rate_(rate), render_(std::move(render)) {}
  ~SdlAudioDevice() override {
    if (dev_ != 0) SDL_CloseAudioDevice(dev_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // The user's (or SDL's) choice of driver.
  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    ownsSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // A driver that plays nothing (disk) gets short buffers: closing waits for its thread to sleep out
    // two of them.
    const char* driverName = SDL_GetCurrentAudioDriver();
    const bool silentDriver =
        driverName != nullptr && (std::strcmp(driverName, "dummy") == 0 || std::strcmp(driverName, "disk") == 0);
    want.samples = silentDriver ? 256 : 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev_ == 0) return false;
    real_ = driverName != nullptr && !silentDriver;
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
  bool ownsSubsystem_ = false;
  bool real_ = false;
};

// No hardware: the mix is still pulled in real time and thrown away, by a thread of our own. SDL's
// dummy driver would do the same, but its close sleeps out two buffers of drain, which was most of
// the time a headless run took to end.
class SilentAudioDevice final : public AudioDevice {
 public:
  SilentAudioDevice(int rate, AudioRender render) : rate_(rate), render_(std::move(render)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~SilentAudioDevice() override {
    {
      std::lock_guard lk(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  bool IsReal() const override { return false; }
  int SampleRate() const override { return rate_; }

 private:
  static constexpr int kFrames = 1024;

  void Run() {
    std::vector<float> block(static_cast<std::size_t>(kFrames) * 2);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(kFrames) / rate_));
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lk(lock_);
    while (!stop_) {
      lk.unlock();
      render_(block.data(), kFrames);
      lk.lock();
      next += period;
      wake_.wait_until(lk, next, [this] { return stop_; });
    }
  }

  int rate_;
  AudioRender render_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

bool DummyDriverChosen() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(int sampleRate, AudioRender render) {
  if (!DummyDriverChosen()) {
    auto dev = std::make_unique<SdlAudioDevice>(sampleRate, render);
    if (dev->Open()) return dev;
  }
  return std::make_unique<SilentAudioDevice>(sampleRate, std::move(render));
}

}  // namespace plat
