#include "audio/sound.h"

#include <algorithm>
#include <cmath>

#include "app/report.h"
#include "audio/audio_text.h"
#include "audio/resampler.h"
#include "audio/wave_file.h"

namespace {

bool gbSoundOn = false;
HWND ghWnd = 0;
std::vector<SOUNDDATA>* gpSeTable = nullptr;
std::vector<SESOURCE>* gpSeSource = nullptr;

// Copies beyond this make no audible difference and would only cost memory.
constexpr int kMaxCopies = 256;

float GainOf(int volume) {
  if (volume <= DSBVOLUME_MIN) return 0.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// The formats a buffer can be made from: what the players of the original data write.
bool IsPlayableFormat(const WAVEFORMATEX& f) {
  return (f.nChannels == 1 || f.nChannels == 2) && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
         f.nSamplesPerSec >= 1000 && f.nSamplesPerSec <= 192000;
}

// Converts the PCM data to stereo float frames at the mix rate.
std::shared_ptr<const std::vector<float>> ConvertToMix(const WAVEDATA& wave) {
  const int channels = wave.wfx.nChannels;
  const int bytes = wave.wfx.wBitsPerSample / 8;
  const std::size_t block = static_cast<std::size_t>(channels) * bytes;
  const std::size_t frames = wave.dwSize / block;
  if (frames == 0) return nullptr;
  const std::uint8_t* p = wave.lpData.data();
  auto sample = [&](std::size_t frame, int ch) -> float {
    const std::uint8_t* s = p + frame * block + static_cast<std::size_t>(ch) * bytes;
    if (bytes == 1) return (static_cast<int>(s[0]) - 128) / 128.0f;
    return static_cast<std::int16_t>(s[0] | s[1] << 8) / 32768.0f;
  };
  const std::int64_t outFrames = cResampler::OutputLength(static_cast<std::int64_t>(frames),
                                                          static_cast<int>(wave.wfx.nSamplesPerSec), kMixRate);
  auto out = std::make_shared<std::vector<float>>(static_cast<std::size_t>(outFrames) * 2);
  cResampler rs;
  rs.Reset(static_cast<int>(wave.wfx.nSamplesPerSec), kMixRate);
  std::size_t next = 0;
  rs.Run(out->data(), static_cast<int>(outFrames), [&](float* f) {
    if (next >= frames) return false;
    f[0] = sample(next, 0);
    f[1] = channels == 2 ? sample(next, 1) : f[0];
    ++next;
    return true;
  });
  return out;
}

}  // namespace

// ---- cSoundBuffer

cSoundBuffer::cSoundBuffer(std::shared_ptr<const std::vector<float>> frames) : m_lpFrames(std::move(frames)) {
  cMixer::Get().AddSource(this);
}

cSoundBuffer::~cSoundBuffer() { cMixer::Get().RemoveSource(this); }

std::unique_ptr<cSoundBuffer> cSoundBuffer::Duplicate() const {
  auto copy = std::make_unique<cSoundBuffer>(m_lpFrames);
  copy->SetVolume(m_nVolume);
  return copy;
}

void cSoundBuffer::Play(int flags) {
  cAudioGuard lk(AudioLock());
  m_bLooping = (flags & DSBPLAY_LOOPING) != 0;
  m_bPlaying = true;
}

void cSoundBuffer::Stop() {
  cAudioGuard lk(AudioLock());
  m_bPlaying = false;
}

void cSoundBuffer::SetCurrentPosition(std::size_t frame) {
  cAudioGuard lk(AudioLock());
  m_nPos = std::min(frame, GetFrames());
}

void cSoundBuffer::SetVolume(int volume) {
  cAudioGuard lk(AudioLock());
  m_nVolume = std::clamp(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
  m_fGain = GainOf(m_nVolume);
}

void cSoundBuffer::MixInto(float* out, int frames) {
  const std::size_t total = GetFrames();
  const float* src = m_lpFrames->data();
  int i = 0;
  while (m_bPlaying && i < frames) {
    if (m_nPos >= total) {
      if (!m_bLooping || total == 0) {
        m_bPlaying = false;
        m_nPos = 0;
        break;
      }
      m_nPos = 0;
    }
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(frames - i), total - m_nPos);
    for (std::size_t k = 0; k < n; ++k) {
      out[2 * (i + k)] += src[2 * (m_nPos + k)] * m_fGain;
      out[2 * (i + k) + 1] += src[2 * (m_nPos + k) + 1] * m_fGain;
    }
    i += static_cast<int>(n);
    m_nPos += n;
  }
}

// ---- DS_ layer

bool DS_Init(HWND window, int rate, int bits, int channels) {
  // The device mixes in its own format; the primary format asked for here only ever set what
  // DirectSound converted to, so it has no counterpart.
  if (gbSoundOn) return true;
  if (!cMixer::Get().AcquireOutput()) {
    cMixer::Get().ReleaseOutput();
    return false;
  }
  cAudioGuard lk(AudioLock());
  gbSoundOn = true;
  ghWnd = window;
  gpSeTable = nullptr;
  gpSeSource = nullptr;
  return true;
}

bool DS_IsOn() { return gbSoundOn; }

void DS_Release() {
  {
    cAudioGuard lk(AudioLock());
    if (!gbSoundOn) return;
    if (gpSeTable != nullptr)
      for (SOUNDDATA& s : *gpSeTable) DS_ReleaseSound(s);
    gpSeTable = nullptr;
    gpSeSource = nullptr;
    gbSoundOn = false;
  }
  cMixer::Get().ReleaseOutput();
}

int DS_LoadSounds(std::vector<SOUNDDATA>& table, std::vector<SESOURCE>& source, int volume) {
  cAudioGuard lk(AudioLock());
  gpSeTable = &table;
  gpSeSource = &source;
  const std::size_t n = std::min(table.size(), source.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (table[i].bArray) continue;
    const SESOURCE& s = source[i];
    DS_CreateSound(table[i], s.szPath.c_str(), s.nCopies, volume != 0 ? volume : s.nVolume);
  }
  return 1;
}

bool DS_CreateSound(SOUNDDATA& entry, const char* path, int copies, int volume) {
  if (!gbSoundOn) return true;
  cAudioGuard lk(AudioLock());
  DS_ReleaseSound(entry);
  entry = SOUNDDATA{};
  copies = std::clamp(copies, 1, kMaxCopies);
  entry.lpBuffer.resize(static_cast<std::size_t>(copies));
  entry.bArray = true;
  if (!DS_CreateStaticBuffer(entry.lpBuffer[0], path)) return false;
  for (int j = 1; j < copies; ++j) {
    if (!DS_DuplicateBuffer(entry.lpBuffer[static_cast<std::size_t>(j)], *entry.lpBuffer[0])) {
      DebugLogf(kTextDuplicateFail, path);
      return false;
    }
  }
  entry.nCount = copies;
  entry.szName = path;
  if (volume != 0)
    for (int j = 0; j < copies; ++j) DS_SetVolume(entry, j, volume, 0);
  return true;
}

void DS_ReleaseSound(SOUNDDATA& entry) {
  cAudioGuard lk(AudioLock());
  // The duplicates first, then the buffer they were made from.
  for (std::size_t j = entry.lpBuffer.size(); j-- > 1;) entry.lpBuffer[j].reset();
  if (!entry.lpBuffer.empty()) entry.lpBuffer[0].reset();
  entry.lpBuffer.clear();
  entry.bArray = false;
  entry.nCount = 0;
  entry.nNext = 0;
}

bool DS_CreateStaticBuffer(std::unique_ptr<cSoundBuffer>& out, const char* path) {
  if (!gbSoundOn) return true;
  WAVEDATA wave;
  if (!DS_ReadWave(path, wave)) {
    ReportDebugf(kTextWaveReadFail, path);
    return false;
  }
  std::shared_ptr<const std::vector<float>> frames;
  if (IsPlayableFormat(wave.wfx)) frames = ConvertToMix(wave);
  DS_FreeWave(wave);
  if (!frames) {
    DebugLogf(kTextBufferCreateFail, path);
    return false;
  }
  out = std::make_unique<cSoundBuffer>(std::move(frames));
  return true;
}

bool DS_DuplicateBuffer(std::unique_ptr<cSoundBuffer>& out, const cSoundBuffer& source) {
  out = source.Duplicate();
  return out != nullptr;
}

void DS_Play(SOUNDDATA& entry, int flags) {
  if (!gbSoundOn) return;
  cAudioGuard lk(AudioLock());
  const std::size_t next = static_cast<std::size_t>(entry.nNext);
  if (next >= entry.lpBuffer.size() || !entry.lpBuffer[next]) return;
  cSoundBuffer& b = *entry.lpBuffer[next];
  b.Stop();
  b.SetCurrentPosition(0);
  b.Play(flags);
  // A sound whose copies were not all made plays its first copy again rather than a missing one.
  if (++entry.nNext >= entry.nCount) entry.nNext = 0;
}

int DS_GetVolume(SOUNDDATA& entry, int copy) {
  if (!gbSoundOn) return 0;
  cAudioGuard lk(AudioLock());
  if (copy < 0 || static_cast<std::size_t>(copy) >= entry.lpBuffer.size() || !entry.lpBuffer[copy]) return 0;
  return entry.lpBuffer[static_cast<std::size_t>(copy)]->GetVolume();
}

int DS_SetVolume(SOUNDDATA& entry, int copy, int volume, int relative) {
  if (!gbSoundOn) return 0;
  cAudioGuard lk(AudioLock());
  if (copy < 0 || static_cast<std::size_t>(copy) >= entry.lpBuffer.size() || !entry.lpBuffer[copy]) return 0;
  long long v = volume;
  if (relative == 1) v += DS_GetVolume(entry, copy);
  const int set = static_cast<int>(std::clamp<long long>(v, DSBVOLUME_MIN, DSBVOLUME_MAX));
  entry.lpBuffer[static_cast<std::size_t>(copy)]->SetVolume(set);
  return set;
}

void DS_PlayCursorSound(int keyWord, int mode, int index) {
  if (!gbSoundOn) return;
  cAudioGuard lk(AudioLock());
  if (gpSeTable == nullptr || index < 0 || static_cast<std::size_t>(index) >= gpSeTable->size()) return;
  SOUNDDATA& s = (*gpSeTable)[static_cast<std::size_t>(index)];
  if ((mode & 1) && (keyWord & (1 | 2))) DS_Play(s, 0);
  if ((mode & 2) && (keyWord & (4 | 8))) DS_Play(s, 0);
}

int DS_LevelVolume(int level) {
  static constexpr int kVolumes[11] = {-10000, -3000, -2000, -1300, -1000, -800, -600, -400, -200, -100, 0};
  return kVolumes[std::clamp(level, 0, 10)];
}
