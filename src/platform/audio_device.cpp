#include "platform/audio_device.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace plat {
namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(int rate, AudioRender render) : rate_(rate), render_(std::move(render)) {}
  ~SdlAudioDevice() override {
    if (dev_ != 0) SDL_CloseAudioDevice(dev_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // With `driver` null the user's (or SDL's) choice of driver; otherwise that driver.
  bool Open(const char* driver) {
    if (driver == nullptr) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    } else {
      // The audio subsystem must be up for the dummy driver as well; init it, then switch driver.
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
      SDL_AudioQuit();
      if (SDL_AudioInit(driver) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
      }
    }
    ownsSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // A device that plays nothing (dummy, disk) gets short buffers: closing it waits for the driver's
    // thread to sleep out its buffers (SDL drains twice one buffer), which is all of shutdown's wait.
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

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(int sampleRate, AudioRender render) {
  auto dev = std::make_unique<SdlAudioDevice>(sampleRate, render);
  if (dev->Open(nullptr)) return dev;
  dev.reset();
  // No hardware: SDL's dummy driver pulls the mix in real time and throws it away.
  auto silent = std::make_unique<SdlAudioDevice>(sampleRate, render);
  if (silent->Open("dummy")) return silent;
  return nullptr;
}

}  // namespace plat
