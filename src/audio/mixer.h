// The mix of sound effects and music. Every source adds itself into the output block; the block is
// pulled by the output device's thread, or by a caller of cMixer::Render (tests, tools) without any
// device at all. One lock (AudioLock) guards every source: the window thread's audio calls take it,
// and the device's thread holds it while it renders, but for the work a source does outside it (the
// synthesiser's, which the sound and music calls would otherwise wait for).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "app/held_report.h"

namespace plat {
class AudioDevice;
}

// Rate of the mix. Common sources (11025, 22050, 44100 Hz) divide it evenly.
inline constexpr int kMixRate = 44100;

std::recursive_mutex& AudioLock();

// Holds AudioLock (the one lock it is given) for its scope. The mix waits for whoever holds it, so
// the holder must not wait for a disk meanwhile: for the time it holds the lock its thread counts as
// one that must not wait (app/held_report.h), and the report lines it gives are held; its outermost
// guard writes them once it has let the lock go (with any the mix left).
class cAudioGuard {
 public:
  explicit cAudioGuard(std::recursive_mutex& lock) : m_Held(lock) {}

 private:
  // Counts the thread's guards; the outermost, gone after the lock and the mark, writes the lines.
  struct cOutermost {
    cOutermost();
    ~cOutermost();
    cOutermost(const cOutermost&) = delete;
    cOutermost& operator=(const cOutermost&) = delete;
  } m_Outermost;
  std::lock_guard<std::recursive_mutex> m_Held;
  cNoWaitScope m_NoWait;
};

class cMixSource {
 public:
  virtual ~cMixSource() = default;
  // Adds `frames` interleaved stereo frames into `out`; called with AudioLock held.
  virtual void MixInto(float* out, int frames) = 0;
  // For a source added to mix outside the lock: called after every source's MixInto of the same
  // block, with AudioLock let go, on the same thread; adds what MixInto left to do.
  virtual void MixOutsideLock(float* out, int frames) {
    (void)out;
    (void)frames;
  }
};

class cMixer {
 public:
  static cMixer& Get();

  // `outsideLock`: the source's MixOutsideLock is called too. Removing such a source waits for a
  // render that is finishing its block, so it is never removed with AudioLock held.
  void AddSource(cMixSource* source, bool outsideLock = false);
  void RemoveSource(cMixSource* source);

  // Clears `out` and mixes every source into it, clamped to [-1, 1]. One render at a time. The render
  // writes no report line itself: the sources' lines, and its own, are held (app/held_report.h) for
  // the window thread. A failure that escapes a source leaves the block silent and closes the program
  // in its normal order: the device's thread, which is the library's as often as ours, must never see
  // it.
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
  void Mix(float* out, int frames);

  std::vector<cMixSource*> m_vSources;
  std::vector<cMixSource*> m_vOutsideLock;     // of m_vSources, those that mix outside the lock too
  std::vector<cMixSource*> m_vFinishingBlock;  // those the render in progress calls outside the lock
  std::mutex m_RenderLock;                     // held through a whole render
  std::mutex m_DeviceLock;
  std::unique_ptr<plat::AudioDevice> m_lpDevice;
  int m_nUsers = 0;
  bool m_bManual = false;
  bool m_bManualPresent = false;
  std::atomic<bool> m_bFailed{false};  // a render has failed: the close is under way
};
