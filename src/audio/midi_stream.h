// The built-in MIDI player: a cMidiStream feeds the converted image of its file to a MIDI stream in
// two alternating buffers, refilled whenever the last event of a buffer has played. The end of the
// song stops and rewinds the stream, and starts it again when it loops.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/checked.h"
#include "audio/midi_file.h"
#include "audio/midi_out.h"

inline constexpr int kMidiStreamBuffers = 2;
inline constexpr int kMidiStreamBufferSize = 24000;

class cMidiStream : public cMidiFile {
 public:
  explicit cMidiStream(const char* path);
  ~cMidiStream() override;
  cMidiStream(const cMidiStream&) = delete;
  cMidiStream& operator=(const cMidiStream&) = delete;

  void Restart(int loop);
  void Stop(int pause);

  // 0 stopped, 1 playing, 2 paused.
  int GetState() const { return m_nState; }
  int GetReadPos() const { return m_nReadPos; }
  const MIDIHDR& GetHeader(int i) const { return m_lpHeader[i]; }

  // Fills `header`'s buffer from image offset `pos`; returns the image bytes consumed.
  int FillBuffer(MIDIHDR& header, int pos);

 private:
  void Open();
  void Close();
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
  std::vector<std::uint8_t> m_Scratch;
};

class cMidiStreamSet {
 public:
  cMidiStreamSet() = default;
  ~cMidiStreamSet() { Clear(); }
  cMidiStreamSet(const cMidiStreamSet&) = delete;
  cMidiStreamSet& operator=(const cMidiStreamSet&) = delete;

  int Play(int channel, const char* path, int loop);
  void Stop(int pause);
  // Sizes both vectors to `n` channels (new slots empty).
  void Resize(int n);
  // Deletes every player and empties both vectors.
  void Clear();
  cMidiStream* GetStream(int channel);

 private:
  CheckedVector<cMidiStream*> m_vStream;  // owned
  CheckedVector<int> m_vLoop;
};

// Whether the path's extension (the text after its last '.') is exactly `ext`.
bool HasExtension(const char* path, const char* ext);
