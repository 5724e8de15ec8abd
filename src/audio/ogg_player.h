// OGG music. The player object that the music library used to create is our own: cVoxPlayer offers the
// operations the back end calls (load, play, stop, close, loop count, volume, delete), decodes in the
// mix and loops without a gap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/mixer.h"
#include "audio/resampler.h"

namespace plat {
class OggDecoder;
}

struct OGGTRACK {
  char szPath[260];
  int nVolume;  // percent, 0..100
};

inline constexpr int kVoxLoopEndless = 2147483647;

class cVoxPlayer final : public cMixSource {
 public:
  cVoxPlayer();
  ~cVoxPlayer() override;
  cVoxPlayer(const cVoxPlayer&) = delete;
  cVoxPlayer& operator=(const cVoxPlayer&) = delete;

  int Load(const char* path);  // non-zero when the file is an OGG stream that opened
  void Play();
  void Stop();
  void Close();
  void SetLoop(int count);  // kVoxLoopEndless, or how many times to play again after the first
  void SetVolume(float volume);
  float GetVolume() const { return m_fVolume; }
  bool IsPlaying() const { return m_bPlaying; }
  // Frames of the stream sent to the mix since the last load (across loops).
  std::int64_t GetPlayedFrames() const { return m_nPlayed; }

  void MixInto(float* out, int frames) override;

 private:
  bool PullFrame(float* frame);
  void ResetStream();

  std::unique_ptr<plat::OggDecoder> m_lpDecoder;
  cResampler m_Resampler;
  std::vector<float> m_vChunk;  // decoded, not yet mixed
  std::size_t m_nChunkPos = 0;
  std::size_t m_nChunkFrames = 0;
  std::vector<float> m_vBlock;
  int m_nChannels = 0;
  int m_nLoop = 0;
  int m_nLoopsLeft = 0;
  float m_fVolume = 1.0f;
  bool m_bPlaying = false;
  bool m_bEnded = false;
  std::int64_t m_nPlayed = 0;
};

// Creates a player object, as the music library's factory did; null when it cannot.
cVoxPlayer* CreateVox();

class cOggPlayer {
 public:
  cOggPlayer() = default;
  ~cOggPlayer();
  cOggPlayer(const cOggPlayer&) = delete;
  cOggPlayer& operator=(const cOggPlayer&) = delete;

  int LoadDll();
  int CreatePlayers(int n);
  int Play(int channel, const OGGTRACK& track, int loop, int volume);
  void Stop();
  void SetVolume(int channel, float volume);
  void Release();

  int GetPlayingChannel() const { return m_nPlaying; }
  cVoxPlayer* GetPlayer(int channel) const;

 private:
  void DeletePlayers();

  std::vector<cVoxPlayer*> m_lpPlayer;  // owned; deleted through the player's own delete operation
  int m_nPlaying = -1;
  cVoxPlayer* (*m_lpCreateVox)() = nullptr;
};
