// OGG music. The player object that the music library used to create is our own: cVoxPlayer offers the
// operations the back end calls (start, stop, close, loop count, volume, delete), decodes in the mix
// and loops without a gap, reading no header again; a short song goes round from memory, however many
// times a block of the mix takes. A song is opened on the player's loader thread, never on the thread
// that asks for it: a request looks at the file's first bytes only, whatever its size or number of
// links, and a song no longer wanted is given up within a read of its open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/resampler.h"
#include "audio/song_loader.h"
#include "platform/file_io.h"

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
  // A run of the song kept in memory at one rate: its frames end at `end`.
  struct SONGPART {
    std::size_t end;
    int rate;
  };
  // The memory a song takes to start, taken before it starts (on the loader's thread), so that the mix
  // never takes any: a song that cannot have it is refused, the run going on.
  struct SONGROOM {
    std::vector<float> chunk;  // a chunk of decoded stereo frames
    std::vector<float> song;   // a looping song's first time through, while it is short enough
    std::vector<SONGPART> parts;
  };
  // Throws std::bad_alloc.
  static SONGROOM MakeRoom(bool loops);

  cVoxPlayer();
  ~cVoxPlayer() override;
  cVoxPlayer(const cVoxPlayer&) = delete;
  cVoxPlayer& operator=(const cVoxPlayer&) = delete;

  // Plays the opened song from its start (with the loop count and volume set before, the room made
  // for that loop count); `path` names it in the report. The room the song before had is left in
  // `room`, to be let go outside the audio lock.
  void Start(std::unique_ptr<plat::OggDecoder> decoder, std::string path, SONGROOM& room);
  void Stop();
  void Close();
  void SetLoop(int count);  // kVoxLoopEndless, or how many times to play again after the first
  void SetVolume(float volume);
  float GetVolume() const { return m_fVolume; }
  bool IsPlaying() const { return m_bPlaying; }
  // Frames of the stream sent to the mix since the last load (across loops).
  std::int64_t GetPlayedFrames() const { return m_nPlayed; }

  // A song that wants memory in the mix is refused as at its start, with its report line: it stops.
  void MixInto(float* out, int frames) override;

 private:
  void Mix(float* out, int frames);
  // The next frame of the stream for the resampler, and its rate; 0 at its end.
  int PullFrame(float* frame);
  // The next chunk of the stream, going round again at its end while loops are left: from the decoder,
  // or the next part of the song once it plays from memory; false at the end, or when the decoder has
  // done the work this block may.
  bool NextChunk();
  // The decoder's next chunk into m_vChunk as stereo frames (and into m_vSong while the song may still
  // fit there); how many.
  std::size_t DecodeChunk();
  // The song's part `part`, kept in memory, as the chunk.
  void PlaySongPart(std::size_t part);
  void ResetStream();

  std::unique_ptr<plat::OggDecoder> m_lpDecoder;
  std::string m_sPath;
  bool m_bSkipReported = false;  // a link the decoder passed over has its report line
  bool m_bWideReported = false;  // a link of more channels than the mix-down takes has its line
  cResampler m_Resampler;
  std::vector<float> m_vChunk;  // stereo frames decoded, not yet mixed
  // The chunk being mixed: in m_vChunk, or a part of m_vSong once the song plays from memory.
  const float* m_lpChunk = nullptr;
  std::size_t m_nChunkPos = 0;
  std::size_t m_nChunkFrames = 0;
  int m_nChunkRate = kMixRate;
  // The first time through a song that loops, its stereo frames while they are few enough: at its end
  // the song plays on from them and the decoder rests.
  std::vector<float> m_vSong;
  std::vector<SONGPART> m_vSongParts;
  std::size_t m_nSongPart = 0;
  bool m_bKeepSong = false;
  bool m_bFromMemory = false;
  // The frames of the block, a piece at a time.
  static constexpr int kPieceFrames = 256;
  float m_aPiece[2 * kPieceFrames] = {};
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
  // Stops the music, and has the loader open the file and start it on `channel`: 1 when it went to
  // the loader, 0 when refused at once (an empty path, no such channel, a file that is missing, too
  // large, empty or whose first page, within its first 64 KB, begins no Ogg Vorbis stream, with its
  // report line). A file damaged further on, or beyond what the player takes (ogg_decoder.h), is found
  // by the loader, which reports it and starts nothing.
  int Play(int channel, const OGGTRACK& track, int loop, int volume);
  // Stops the music; a song still being opened is given up.
  void Stop();
  void SetVolume(int channel, float volume);
  void Release();
  // Gives up the song being opened and ends the loader thread. Not with AudioLock held: the loader
  // may be waiting for it.
  void EndLoader();

  int GetPlayingChannel() const { return m_nPlaying; }
  cVoxPlayer* GetPlayer(int channel) const;

 private:
  void DeletePlayers();
  void Load(int channel, std::uint64_t ticket, plat::FileReader& file, const std::string& path, bool loops);

  std::vector<cVoxPlayer*> m_lpPlayer;  // owned; deleted through the player's own delete operation
  int m_nPlaying = -1;
  cVoxPlayer* (*m_lpCreateVox)() = nullptr;
  // Its ticket moves on with every play and stop and when the players change.
  cSongLoader m_Loader;  // last: its jobs use the members above
};
