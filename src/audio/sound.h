// Sound effects: every sound is loaded once into a buffer, duplicated into the copies its source
// entry asks for, and played copy after copy, so that a sound with N copies overlaps itself N times.
// Without a sound device the layer stays off and every call returns at once with success.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "platform/messages.h"

inline constexpr int DSBPLAY_LOOPING = 1;
inline constexpr int DSBVOLUME_MIN = -10000;
inline constexpr int DSBVOLUME_MAX = 0;

// A loaded sound's samples as its file stores them (8- or 16-bit PCM, mono or stereo, at the file's
// rate), shared by its copies. Converting to the mix rate happens while mixing, so a sound costs the
// memory of its file's data however slow its rate.
struct cSoundPcm {
  std::vector<std::uint8_t> vData;  // whole frames only
  int nChannels = 1;
  int nBytesPerSample = 2;
  int nRate = kMixRate;

  std::size_t Frames() const { return vData.size() / (static_cast<std::size_t>(nChannels) * nBytesPerSample); }
  // Frames at the mix rate: ceil(Frames() * kMixRate / nRate).
  std::uint64_t MixFrames() const;
  // Adds mix frames [first, first + count) into `out` (interleaved stereo) at `gain`.
  void MixInto(float* out, std::uint64_t first, std::size_t count, float gain) const;
};

// A playable copy of a loaded sound: its own position (in mix frames) and volume (in hundredths of
// a decibel) over the shared samples.
class cSoundBuffer final : public cMixSource {
 public:
  explicit cSoundBuffer(std::shared_ptr<const cSoundPcm> pcm);
  ~cSoundBuffer() override;
  cSoundBuffer(const cSoundBuffer&) = delete;
  cSoundBuffer& operator=(const cSoundBuffer&) = delete;

  std::unique_ptr<cSoundBuffer> Duplicate() const;
  void Play(int flags);
  void Stop();
  void SetCurrentPosition(std::uint64_t frame);
  void SetVolume(int volume);
  int GetVolume() const { return m_nVolume; }
  bool IsPlaying() const { return m_bPlaying; }
  std::uint64_t GetCurrentPosition() const { return m_nPos; }
  std::uint64_t GetFrames() const { return m_nFrames; }
  // Bytes of samples this copy shares with the sound's other copies.
  std::size_t GetDataBytes() const { return m_lpPcm->vData.size(); }

  void MixInto(float* out, int frames) override;

 private:
  std::shared_ptr<const cSoundPcm> m_lpPcm;
  std::uint64_t m_nFrames = 0;
  std::uint64_t m_nPos = 0;
  bool m_bPlaying = false;
  bool m_bLooping = false;
  int m_nVolume = 0;
  float m_fGain = 1.0f;
};

// One loaded sound.
struct SOUNDDATA {
  std::string szName;                                   // the file it was loaded from
  std::vector<std::unique_ptr<cSoundBuffer>> lpBuffer;  // the copies; a null slot is a copy that failed
  bool bArray = false;                                  // loading was tried (the copies array exists)
  int nCount = 0;
  int nNext = 0;
};

// One entry of the source list that start-up fills.
struct SESOURCE {
  std::string szPath;
  int nCopies = 1;
  int nVolume = 0;    // hundredths of a decibel; 0 leaves the sound at full volume
  int nReserved = 1;  // set by start-up, not read here
};

bool DS_Init(HWND window, int rate, int bits, int channels);
void DS_Release();
int DS_LoadSounds(std::vector<SOUNDDATA>& table, std::vector<SESOURCE>& source, int volume);
bool DS_CreateSound(SOUNDDATA& entry, const char* path, int copies, int volume);
void DS_ReleaseSound(SOUNDDATA& entry);
bool DS_CreateStaticBuffer(std::unique_ptr<cSoundBuffer>& out, const char* path);
bool DS_DuplicateBuffer(std::unique_ptr<cSoundBuffer>& out, const cSoundBuffer& source);
void DS_Play(SOUNDDATA& entry, int flags);
int DS_SetVolume(SOUNDDATA& entry, int copy, int volume, int relative);
int DS_GetVolume(SOUNDDATA& entry, int copy);
void DS_PlayCursorSound(int keyWord, int mode, int index);
// Whether the layer is on (DS_Init found a device).
bool DS_IsOn();

// The effect volume (hundredths of a decibel) of the user's sound level 0..10: the one mapping of
// levels to volumes. A level out of range counts as the nearest end (below 0 silent, above 10 full).
int DS_LevelVolume(int level);
