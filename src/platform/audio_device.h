// The sound output device. The mix is pulled from the device's own thread through the render function;
// when no real device can be opened a silent one keeps pulling at the same pace, so that music state
// machines and positions go on advancing exactly as they would with sound.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace plat {

// Interleaved stereo float frames, [-1, 1]. It must not throw: on SDL's thread nothing could catch it.
using AudioRender = std::function<void(float* out, int frames)>;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // True when the device plays to real hardware; false for the silent stand-in.
  virtual bool IsReal() const = 0;
  virtual int SampleRate() const = 0;
};

// Opens the default output at the given rate (the device converts when it runs at another one):
// SDL's drivers are tried in SDL's order (only those SDL_AUDIODRIVER names, when it is set) until
// one opens a device, quietly: what the libraries behind them print about a missing device never
// reaches stderr. Without hardware (or with the dummy driver chosen) the silent device is returned;
// so it is when the search has not come back within a few seconds (a sound server that does not
// answer) or a termination signal arrives meanwhile: the search is then left to itself, and SDL's
// audio is not used again in this process. Its close waits a bounded while too, and not at all for
// a device that has stopped pulling (its server stalled): left waiting, it leaves SDL's audio as well
// (a close that finds no thread to wait on runs at once, unbounded, as nothing stalled). `tried`,
// when given, receives the drivers that were tried and gave no real device ("pulseaudio, alsa";
// "dummy" when that was chosen; the one left waiting with the reason, "pulseaudio (no answer within
// 3 s)", or once a close was left, "pulseaudio (its close was left waiting: no sound pulled for 1 s)"),
// empty when a real one opened.
// The render function runs on the device's thread until the device is destroyed. Null when not even
// the silent device's thread could start: `refused`, when given, then holds the system's reason.
std::unique_ptr<AudioDevice> OpenAudioDevice(int sampleRate, AudioRender render, std::string* tried = nullptr,
                                             std::string* refused = nullptr);

// True once a call into SDL's audio was left waiting on its server: the end of SDL must then leave
// its audio alone (SDL_Quit would wait for that call's device with it).
bool SdlAudioLeftBehind();

}  // namespace plat
