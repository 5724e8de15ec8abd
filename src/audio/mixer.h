// The mix of sound effects and music. Every source adds itself into the output block; the block is
// pulled by the output device's thread, or by a caller of cMixer::Render (tests, tools) without any
// device at all. One lock (AudioLock) guards every source: the window thread's audio calls take it,
// and the device's thread holds it while it renders.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace plat {
class AudioDevice;
}

// Rate of the mix. Common sources (11025, 22050, 44100 Hz) divide it evenly.
inline constexpr int kMixRate = 44100;

std::recursive_mutex& AudioLock();
using cAudioGuard = std::lock_guard<std::recursive_mutex>;

class cMixSource {
 public:
  virtual ~cMixSource() = default;
  // Adds `frames` interleaved stereo frames into `out`; called with AudioLock held.
  virtual void MixInto(float* out, int frames) = 0;
};

class cMixer {
 public:
  static cMixer& Get();

  void AddSource(cMixSource* source);
  void RemoveSource(cMixSource* source);

  // Clears `out` and mixes every source into it, clamped to [-1, 1].
  void Render(float* out, int frames);

  // The output device is shared by the effects and the music: the first user opens it, the last
  // closing one closes it. Acquire returns whether real hardware plays the mix. Neither may be
  // called with AudioLock held (closing waits for the device's thread, which takes the lock).
  bool AcquireOutput();
  void ReleaseOutput();

  // Tests and tools: no device is opened; the mix is pulled with Render, and AcquireOutput reports
  // `devicePresent`. Off again with UseDevice.
  void UseManualOutput(bool devicePresent);
  void UseDevice();

 private:
  cMixer() = default;

  std::vector<cMixSource*> m_vSources;
  std::mutex m_DeviceLock;
  std::unique_ptr<plat::AudioDevice> m_lpDevice;
  int m_nUsers = 0;
  bool m_bManual = false;
  bool m_bManualPresent = false;
};
