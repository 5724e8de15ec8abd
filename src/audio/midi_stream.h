// The built-in MIDI player: a cMidiStream feeds the converted image of its file to a MIDI stream in
// two alternating buffers, refilled whenever the last event of a buffer has played. The end of the
// song stops and rewinds the stream, and starts it again when it loops.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/checked.h"
#include "audio/midi_file.h"
#include "audio/midi_out.h"
#include "audio/song_loader.h"
#include "platform/fs.h"

inline constexpr int kMidiStreamBuffers = 2;
inline constexpr int kMidiStreamBufferSize = 24000;

class cMidiStream : public cMidiFile {
 public:
  explicit cMidiStream(const char* path, MidiStop stop = {});
  ~cMidiStream() override;
  cMidiStream(const cMidiStream&) = delete;
  cMidiStream& operator=(const cMidiStream&) = delete;

  void Restart(int loop);
  void Stop(int pause);
  // Takes the stream off the output (its notes stop); the image stays until it is deleted.
  void Close();

  // 0 stopped, 1 playing, 2 paused.
  int GetState() const { return m_nState; }
  int GetReadPos() const { return m_nReadPos; }
  const MIDIHDR& GetHeader(int i) const { return m_lpHeader[i]; }

  // Fills `header`'s buffer from image offset `pos`; returns the image bytes consumed.
  int FillBuffer(MIDIHDR& header, int pos);

  // What the song was read from (the file's identity before the read) and its instruments, kept so
  // that the song asked for again from its file unchanged starts again without being read anew.
  void KeepOrigin(const plat::FileIdentity& file, std::vector<plat::MidiShort> choices);
  bool IsReadFrom(const char* path, const plat::FileIdentity& file) const {
    return m_Origin && m_strName == path && *m_Origin == file;
  }
  const std::vector<plat::MidiShort>& GetChoices() const { return m_vChoices; }

 private:
  void Open();
  void QueueBuffer();
  void ThreadProc(unsigned message, MIDIHDR* header);
  void ErrorText(const char* what, MMRESULT error);
  int ImageEnd() const;

  int m_nRing = 0;
  HMIDISTRM m_hStream = nullptr;
  std::unique_ptr<MIDIHDR[]> m_lpHeader;
  std::vector<std::uint8_t> m_vBuffer[kMidiStreamBuffers];
  int m_nBuffers = kMidiStreamBuffers;
  int m_nBufferSize = kMidiStreamBufferSize;
  int m_nReadPos = kMidiImageEvents;
  int m_nState = 0;
  bool m_bLoop = false;
  bool m_bTooLongReported = false;
  std::optional<plat::FileIdentity> m_Origin;
  std::vector<plat::MidiShort> m_vChoices;
};

// The songs of the channels. A song is read and converted on the set's loader thread, never on the
// thread that asks for it: a file of any size the reader takes costs the window thread only a look at
// its first bytes. The song starts when it is ready, unless a play, a stop or a clear came since. The
// channel's song asked for again from its file unchanged starts again at once, without a read.
class cMidiStreamSet {
 public:
  cMidiStreamSet() = default;
  ~cMidiStreamSet();
  cMidiStreamSet(const cMidiStreamSet&) = delete;
  cMidiStreamSet& operator=(const cMidiStreamSet&) = delete;

  // Stops the songs, and has the loader read the file and start it on `channel` (or starts the
  // channel's song again when it was read from the file as it still is): 1 when it went to the loader
  // or started, 0 when refused at once (no ".mid" file, a file that is missing or too large, or
  // whose header the reader refuses, with its report line; no channels). A file damaged further on
  // is found by the loader, which reports it and starts nothing.
  int Play(int channel, const char* path, int loop);
  // Stops or pauses the songs; a song still being loaded is given up.
  void Stop(int pause);
  // Sizes both vectors to `n` channels (new slots empty).
  void Resize(int n);
  // Deletes every player and empties both vectors; a song still being loaded is given up.
  void Clear();
  // Gives up the song being loaded and ends the loader thread. Not with AudioLock held: the loader
  // may be waiting for it.
  void EndLoader();
  cMidiStream* GetStream(int channel);

 private:
  struct SONGLOAD {
    std::string strPath;
    int nChannel;
    int nLoop;
    std::uint64_t nTicket;  // the loader's ticket when it was asked for
  };
  void Load(const SONGLOAD& load);

  CheckedVector<cMidiStream*> m_vStream;  // owned
  CheckedVector<int> m_vLoop;
  // Its ticket moves on with every play, stop and clear.
  cSongLoader m_Loader;  // last: its jobs use the members above
};

// Waits until no song loader has a song to load or is loading one (WaitForSongLoads), then for the
// synthesiser's loader (MidiOutWaitForSynth): the songs asked for so far play, or have been given up
// (tests, tools). Not with AudioLock held.
void MidiWaitForSongs();

// Whether the path's extension (the text after its last '.') is exactly `ext`.
bool HasExtension(const char* path, const char* ext);
