#include "audio/mixer.h"

#include <algorithm>
#include <string>

#include "app/held_report.h"
#include "app/report.h"
#include "app/thread.h"
#include "platform/audio_device.h"

// The lock and the mixer live to the very end of the process (never destroyed), because the music
// manager is a global whose destructor still stops its players after other statics are gone.
std::recursive_mutex& AudioLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

namespace {
thread_local int tAudioGuards = 0;  // this thread's, nested
}  // namespace

cAudioGuard::cOutermost::cOutermost() { ++tAudioGuards; }

cAudioGuard::cOutermost::~cOutermost() {
  if (--tAudioGuards > 0) return;
  // A line that cannot be written now is lost rather than let out of a destructor.
  try {
    WriteHeldReports();
  } catch (...) {
  }
}

cMixer& cMixer::Get() {
  static auto* mixer = new cMixer;
  return *mixer;
}

void cMixer::AddSource(cMixSource* source, bool outsideLock) {
  cAudioGuard lk(AudioLock());
  m_vSources.push_back(source);
  if (outsideLock) m_vOutsideLock.push_back(source);
}

void cMixer::RemoveSource(cMixSource* source) {
  bool outsideLock = false;
  {
    cAudioGuard lk(AudioLock());
    m_vSources.erase(std::remove(m_vSources.begin(), m_vSources.end(), source), m_vSources.end());
    const auto it = std::find(m_vOutsideLock.begin(), m_vOutsideLock.end(), source);
    outsideLock = it != m_vOutsideLock.end();
    if (outsideLock) m_vOutsideLock.erase(it);
  }
  // A render past the lock may still be finishing its block with it.
  if (outsideLock) {
    std::lock_guard wait(m_RenderLock);
  }
}

void cMixer::Render(float* out, int frames) {
  // Whatever the mix has to report waits for a thread that may wait for the disk.
  cNoWaitScope noWait;
  try {
    Mix(out, frames);
  } catch (...) {
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
    // Once: the blocks after it may fail the same way while the close runs.
    if (!m_bFailed.exchange(true)) FatalCaughtError("Sound");
  }
}

void cMixer::Mix(float* out, int frames) {
  std::lock_guard render(m_RenderLock);
  std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
  {
    cAudioGuard lk(AudioLock());
    for (cMixSource* s : m_vSources) s->MixInto(out, frames);
    m_vFinishingBlock = m_vOutsideLock;
  }
  for (cMixSource* s : m_vFinishingBlock) s->MixOutsideLock(out, frames);
  for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

bool cMixer::AcquireOutput() {
  std::string tried, refused;
  bool real = false, opened = false, none = false;
  {
    std::lock_guard lk(m_DeviceLock);
    ++m_nUsers;
    if (m_bManual) return m_bManualPresent;
    if (!m_lpDevice) {
      m_lpDevice = plat::OpenAudioDevice(
          kMixRate, [this](float* out, int frames) { Render(out, frames); }, &tried, &refused);
      opened = true;
    }
    real = m_lpDevice && m_lpDevice->IsReal();
    none = !m_lpDevice;
  }
  // One line for the whole search, where the sound libraries would have printed theirs on stderr.
  if (opened && !real) Reportf("Sound device: none (tried %s)", tried.empty() ? "no driver" : tried.c_str());
  // Nothing pulls the mix then; the next acquire tries again.
  if (opened && none) ReportThreadNotStarted("silent sound", refused, "the music and the effects stand still");
  return real;
}

void cMixer::ReleaseOutput() {
  std::unique_ptr<plat::AudioDevice> closing;
  {
    std::lock_guard lk(m_DeviceLock);
    if (m_nUsers > 0) --m_nUsers;
    if (m_nUsers == 0) closing = std::move(m_lpDevice);
  }
  closing.reset();
  // What the device's thread left to report is written now, whether or not it is gone.
  WriteHeldReports();
}

void cMixer::UseManualOutput(bool devicePresent) {
  std::unique_ptr<plat::AudioDevice> closing;
  {
    std::lock_guard lk(m_DeviceLock);
    m_bManual = true;
    m_bManualPresent = devicePresent;
    closing = std::move(m_lpDevice);
  }
}

void cMixer::UseDevice() {
  std::lock_guard lk(m_DeviceLock);
  m_bManual = false;
}
