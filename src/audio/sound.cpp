/*
 * Loads wave files into shared sample data, wraps that data in buffers the mixer pulls from, and
 * offers DS_ calls that keep several copies of each sound and play them in turn. DS_Init comes
 * first: until it succeeds, creating a sound returns true with nothing made, and playing does
 * nothing. A load goes from file to checked format to samples to buffers; the mix then calls each
 * buffer's MixInto, which converts to the mix rate on the fly. Flags, positions and the table
 * pointers change under AudioLock, which nested DS_ calls take again on the same thread.
 */
#include "audio/sound.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/report.h"
#include "audio/audio_text.h"
#include "audio/resampler.h"
#include "audio/wave_file.h"

namespace {

bool gbSoundOn = false;
HWND ghWnd = 0;
// Borrowed from the caller of DS_LoadSounds, so the table must stay alive and in place until
// DS_Release has emptied its entries and cleared this.
std::vector<SOUNDDATA>* gpSeTable = nullptr;
std::vector<SESOURCE>* gpSeSource = nullptr;

// Copies beyond this make no audible difference and would only cost memory.
constexpr int kMaxCopies = 256;
// The refusal text in UnplayableReason spells these two limits out, so change them together.
constexpr std::uint32_t kMinSoundRate = 1000;
constexpr std::uint32_t kMaxSoundRate = 192000;

// Volume is in hundredths of a decibel: -600 gives 10^(-0.3), about 0.5, and 0 gives 1. The
// minimum becomes exact silence rather than a tiny gain.
float GainOf(int volume) {
  if (volume <= DSBVOLUME_MIN) return 0.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// Why a buffer cannot be made from the format (null when it can): the formats the players of the
// original data write. A zero depth (the old 14-byte format header has no depth field) is taken from
// the block size.
const char* UnplayableReason(const WAVEFORMATEX& f, int& bits) {
  bits = f.wBitsPerSample;
  // A block of 4 bytes over 2 channels gives 4 / 2 * 8 = 16 bits. The channel test prevents a
  // division by zero; a count of 0 is then refused below.
  if (bits == 0 && f.nChannels != 0) bits = f.nBlockAlign / f.nChannels * 8;
  if (f.nChannels != 1 && f.nChannels != 2) return "only 1 or 2 channels play";
  if (bits != 8 && bits != 16) return "only 8- or 16-bit samples play";
  if (f.nSamplesPerSec < kMinSoundRate || f.nSamplesPerSec > kMaxSoundRate) return "only 1000 to 192000 Hz play";
  return nullptr;
}

template <int kBytes>
float SampleAt(const std::uint8_t* s) {
  // 8-bit samples are unsigned around 128, so 0 becomes -1.0 and 128 becomes 0. 16-bit ones are
  // signed with the low byte first, so bytes 00 80 become -1.0.
  if constexpr (kBytes == 1) return (static_cast<int>(s[0]) - 128) / 128.0f;
  else return static_cast<std::int16_t>(s[0] | s[1] << 8) / 32768.0f;
}

// Mix frames [first, first + count) of the samples: linear interpolation between source frames,
// with the same arithmetic, frame for frame, as cResampler run over the whole sound, so a sound
// sounds the same whether it was converted when loaded or while it plays.
template <int kBytes, int kChannels>
void MixFrames(const cSoundPcm& pcm, float* out, std::uint64_t first, std::size_t count, float gain) {
  constexpr std::size_t kBlock = static_cast<std::size_t>(kBytes) * kChannels;
  const std::uint8_t* data = pcm.vData.data();
  const std::size_t frames = pcm.Frames();
  const std::uint64_t in = static_cast<std::uint64_t>(pcm.nRate), rate = kMixRate;
  // The place in the source is worked out afresh from `first`, in units of 1/rate of a source
  // frame, so splitting a sound into blocks adds no drift. At half the mix rate, output frame 3
  // falls on index 1 with phase rate / 2.
  const std::uint64_t at = first * in;
  std::size_t index = static_cast<std::size_t>(at / rate);
  std::uint64_t phase = at % rate;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* s = data + index * kBlock;
    float l = SampleAt<kBytes>(s);
    float r = kChannels == 2 ? SampleAt<kBytes>(s + kBytes) : l;
    // The last source frame has no successor to blend with, so it is held as it is; without the
    // index test the read would run past the data.
    if (phase != 0 && index + 1 < frames) {
      const float nl = SampleAt<kBytes>(s + kBlock);
      const float nr = kChannels == 2 ? SampleAt<kBytes>(s + kBlock + kBytes) : nl;
      const float t = static_cast<float>(phase) / static_cast<float>(rate);
      l = l + (nl - l) * t;
      r = r + (nr - r) * t;
    }
    out[2 * k] += l * gain;
    out[2 * k + 1] += r * gain;
    phase += in;
    // A source faster than the mix can step over several frames at once, hence a loop. The index
    // stays inside the data as long as the caller keeps first + count within
    // cSoundPcm::MixFrames().
    while (phase >= rate) {
      phase -= rate;
      ++index;
    }
  }
}

}  // namespace

// ---- cSoundPcm

std::uint64_t cSoundPcm::MixFrames() const {
  // Rounds up, so a partly covered last output frame still counts: 3 frames at twice the mix rate
  // become 2.
  return static_cast<std::uint64_t>(cResampler::OutputLength(static_cast<std::int64_t>(Frames()), nRate, kMixRate));
}

void cSoundPcm::MixInto(float* out, std::uint64_t first, std::size_t count, float gain) const {
  // The sample layout is chosen once per call, not per frame. The leading :: is needed because the
  // member MixFrames hides the template of that name.
  if (nBytesPerSample == 1) {
    if (nChannels == 2) ::MixFrames<1, 2>(*this, out, first, count, gain);
    else ::MixFrames<1, 1>(*this, out, first, count, gain);
  } else {
    if (nChannels == 2) ::MixFrames<2, 2>(*this, out, first, count, gain);
    else ::MixFrames<2, 1>(*this, out, first, count, gain);
  }
}

// ---- cSoundBuffer

cSoundBuffer::cSoundBuffer(std::shared_ptr<const cSoundPcm> pcm)
    : m_lpPcm(std::move(pcm)), m_nFrames(m_lpPcm->MixFrames()) {
  // Registered only once the samples and length are set, as the mixer may ask for frames from here
  // on. `pcm` must not be null.
  cMixer::Get().AddSource(this);
}

cSoundBuffer::~cSoundBuffer() { cMixer::Get().RemoveSource(this); }

std::unique_ptr<cSoundBuffer> cSoundBuffer::Duplicate() const {
  // The copy shares the samples and takes over the volume, but not the position or the playing
  // state.
  auto copy = std::make_unique<cSoundBuffer>(m_lpPcm);
  copy->SetVolume(m_nVolume);
  return copy;
}

void cSoundBuffer::Play(int flags) {
  cAudioGuard lk(AudioLock());
  // Play does not rewind: it goes on from the current position, and on a buffer already playing it
  // changes only the looping.
  m_bLooping = (flags & DSBPLAY_LOOPING) != 0;
  m_bPlaying = true;
}

void cSoundBuffer::Stop() {
  cAudioGuard lk(AudioLock());
  m_bPlaying = false;
}

void cSoundBuffer::SetCurrentPosition(std::uint64_t frame) {
  cAudioGuard lk(AudioLock());
  // Counted in frames at the mix rate, not source frames. A position past the end is held at the
  // end, where the next mix wraps or stops.
  m_nPos = std::min(frame, m_nFrames);
}

void cSoundBuffer::SetVolume(int volume) {
  cAudioGuard lk(AudioLock());
  m_nVolume = std::clamp(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
  m_fGain = GainOf(m_nVolume);
}

// Fills the block in runs that end at the sound's end. A looping sound of 300 frames at position
// 200, asked for 512, gives runs of 100, 300 and 112 and is left at 112.
void cSoundBuffer::MixInto(float* out, int frames) {
  int i = 0;
  while (m_bPlaying && i < frames) {
    if (m_nPos >= m_nFrames) {
      // An empty sound must stop even when looping, or the runs would be 0 frames long and the
      // loop would never finish. A sound that ends exactly with a block is marked stopped in the
      // next one.
      if (!m_bLooping || m_nFrames == 0) {
        m_bPlaying = false;
        m_nPos = 0;
        break;
      }
      m_nPos = 0;
    }
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames - i), m_nFrames - m_nPos));
    m_lpPcm->MixInto(out + 2 * static_cast<std::size_t>(i), m_nPos, n, m_fGain);
    i += static_cast<int>(n);
    m_nPos += n;
  }
}

// ---- DS_ layer

bool DS_Init(HWND window, int rate, int bits, int channels) {
  // The device mixes in its own format; the primary format asked for here only ever set what
  // DirectSound converted to, so it has no counterpart.
  if (gbSoundOn) return true;
  // Acquired once however often DS_Init is called, to match the single release in DS_Release.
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
    // Covers only the table last given to DS_LoadSounds; entries created elsewhere stay with their
    // owners.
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
    // An entry is marked as soon as its creation begins, even if its file then fails, so a later
    // load passes it over until DS_ReleaseSound clears the mark.
    if (table[i].bArray) continue;
    const SESOURCE& s = source[i];
    // A volume of 0 means "not given" here: the source's own volume is used instead.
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
  // Set only when all copies exist; until then it is 0, which keeps DS_Play on the first copy.
  entry.nCount = copies;
  entry.szName = path;
  if (volume != 0)
    for (int j = 0; j < copies; ++j) DS_SetVolume(entry, j, volume, 0);
  return true;
}

// Works with sound off and on an entry already empty, so it can be called repeatedly.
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
  // A sound too large for the memory left is refused like any other that cannot be made: the game
  // goes on without it.
  try {
    WAVEDATA wave;
    if (!DS_ReadWave(path, wave)) {
      ReportDebugf(kTextWaveReadFail, path);
      return false;
    }
    int bits = 0;
    if (const char* why = UnplayableReason(wave.wfx, bits)) {
      Reportf("%s: %u channels, %d bits, %u Hz cannot play: %s", path, static_cast<unsigned>(wave.wfx.nChannels), bits,
              static_cast<unsigned>(wave.wfx.nSamplesPerSec), why);
      DebugLogf(kTextBufferCreateFail, path);
      return false;
    }
    auto pcm = std::make_shared<cSoundPcm>();
    pcm->nChannels = wave.wfx.nChannels;
    pcm->nBytesPerSample = bits / 8;
    pcm->nRate = static_cast<int>(wave.wfx.nSamplesPerSec);
    pcm->vData = std::move(wave.lpData);
    // Half a frame at the end is not played.
    pcm->vData.resize(pcm->Frames() * static_cast<std::size_t>(pcm->nChannels * pcm->nBytesPerSample));
    // Three bytes of 16-bit stereo, for example, are less than one 4-byte frame and leave nothing
    // after the trim.
    if (pcm->vData.empty()) {
      Reportf("%s: the sound holds no whole sample frame", path);
      DebugLogf(kTextBufferCreateFail, path);
      return false;
    }
    out = std::make_unique<cSoundBuffer>(std::move(pcm));
    return true;
  } catch (const std::bad_alloc&) {
    ReportDebugf(kTextMemAllocFail, path);
    return false;
  }
}

bool DS_DuplicateBuffer(std::unique_ptr<cSoundBuffer>& out, const cSoundBuffer& source) {
  out = source.Duplicate();
  return out != nullptr;
}

void DS_Play(SOUNDDATA& entry, int flags) {
  if (!gbSoundOn) return;
  cAudioGuard lk(AudioLock());
  const std::size_t next = static_cast<std::size_t>(entry.nNext);
  // An entry whose file could not be loaded holds a null first buffer and stays silent.
  if (next >= entry.lpBuffer.size() || !entry.lpBuffer[next]) return;
  cSoundBuffer& b = *entry.lpBuffer[next];
  // Three copies play in the order 0, 1, 2, 0, so a fourth overlapping play cuts off the oldest.
  // Stop, rewind and start happen under one hold of the lock.
  b.Stop();
  b.SetCurrentPosition(0);
  b.Play(flags);
  // A sound whose copies were not all made plays its first copy again rather than a missing one.
  if (++entry.nNext >= entry.nCount) entry.nNext = 0;
}

int DS_GetVolume(SOUNDDATA& entry, int copy) {
  if (!gbSoundOn) return 0;
  cAudioGuard lk(AudioLock());
  // The 0 returned for a missing copy is also the value of full volume, so it does not tell
  // failure apart.
  if (copy < 0 || static_cast<std::size_t>(copy) >= entry.lpBuffer.size() || !entry.lpBuffer[copy]) return 0;
  return entry.lpBuffer[static_cast<std::size_t>(copy)]->GetVolume();
}

int DS_SetVolume(SOUNDDATA& entry, int copy, int volume, int relative) {
  if (!gbSoundOn) return 0;
  cAudioGuard lk(AudioLock());
  if (copy < 0 || static_cast<std::size_t>(copy) >= entry.lpBuffer.size() || !entry.lpBuffer[copy]) return 0;
  // Summed in a wider type so that extreme values cannot overflow before the clamp: -9700 relative
  // to -600 is -10300, set as -10000.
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
  // Both tests can pass in one call, mode 3 with keyWord 5 for instance, and the sound is then
  // played twice, on successive copies if it has them.
  if ((mode & 1) && (keyWord & (1 | 2))) DS_Play(s, 0);
  if ((mode & 2) && (keyWord & (4 | 8))) DS_Play(s, 0);
}

int DS_LevelVolume(int level) {
  // Hundredths of a decibel, as GainOf takes them: level 5 is -800, a gain of about 0.4, and level
  // 0 is silence. Levels outside 0 to 10 take the nearest end.
  static constexpr int kVolumes[11] = {-10000, -3000, -2000, -1300, -1000, -800, -600, -400, -200, -100, 0};
  return kVolumes[std::clamp(level, 0, 10)];
}
