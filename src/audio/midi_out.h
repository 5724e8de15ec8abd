// Our stand-in for the system's MIDI stream output: streams take buffers of timed events, play them
// at their sample positions in the mix through one synthesiser, and report flagged events back to
// their owner. Position callbacks run inline, on the thread that renders, with AudioLock held, so a
// stream's owner and its callback never act on the stream at the same time. The synthesiser itself
// is never called with AudioLock held: a block's messages are collected under it and played after.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/mixer.h"
#include "platform/synth.h"
#include "platform/thread_start.h"

using MMRESULT = unsigned;
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT MIDIERR_UNPREPARED = 64;
inline constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

inline constexpr std::uint32_t MHDR_DONE = 0x1;
inline constexpr std::uint32_t MHDR_PREPARED = 0x2;
inline constexpr std::uint32_t MHDR_INQUEUE = 0x4;

inline constexpr std::uint32_t MEVT_F_LONG = 0x80000000;
inline constexpr std::uint32_t MEVT_F_CALLBACK = 0x40000000;
inline constexpr std::uint8_t MEVT_SHORTMSG = 0x00;
inline constexpr std::uint8_t MEVT_TEMPO = 0x01;
inline constexpr std::uint8_t MEVT_NOP = 0x02;
inline constexpr std::uint8_t MEVT_LONGMSG = 0x80;

inline constexpr std::uint32_t MIDIPROP_SET = 0x80000000;
inline constexpr std::uint32_t MIDIPROP_TIMEDIV = 0x1;

inline constexpr unsigned MM_MOM_POSITIONCB = 0x3CA;
// Ours: the mix could not have the memory the stream's events wanted, and stopped it (its buffers are
// done, the header is null).
inline constexpr unsigned MM_MOM_KXNOMEMORY = 0x7FFF;

struct MIDIHDR {
  std::uint8_t* lpData = nullptr;
  std::uint32_t dwBufferLength = 0;
  std::uint32_t dwBytesRecorded = 0;
  std::uintptr_t dwUser = 0;
  std::uint32_t dwFlags = 0;
  MIDIHDR* lpNext = nullptr;
  std::uintptr_t reserved = 0;
  std::uint32_t dwOffset = 0;  // offset of the event that raised the last position callback
};

struct MIDIPROPTIMEDIV {
  std::uint32_t cbStruct = sizeof(MIDIPROPTIMEDIV);
  std::uint32_t dwTimeDiv = 0;
};

class cMidiStreamOut;
using HMIDISTRM = cMidiStreamOut*;
// Called for MM_MOM_POSITIONCB with the header of the event (its dwOffset names the event), and for
// MM_MOM_KXNOMEMORY.
using MIDISTREAMPROC = std::function<void(unsigned message, MIDIHDR* header)>;

MMRESULT midiStreamOpen(HMIDISTRM* stream, MIDISTREAMPROC callback);
MMRESULT midiStreamClose(HMIDISTRM stream);
MMRESULT midiStreamProperty(HMIDISTRM stream, std::uint8_t* data, std::uint32_t flags);
MMRESULT midiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size);
MMRESULT midiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size);
MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size);
MMRESULT midiStreamRestart(HMIDISTRM stream);
MMRESULT midiStreamPause(HMIDISTRM stream);
MMRESULT midiStreamStop(HMIDISTRM stream);
MMRESULT midiOutReset(HMIDISTRM stream);
// The text of an error code, cut to the buffer.
MMRESULT mciGetErrorStringA(MMRESULT error, char* text, unsigned size);

// The synthesiser that every stream plays through. By default FluidSynth with the system's General
// MIDI soundfont; tests put their own in. It is made once, and kept until the factory changes, on a
// loader thread of its own, started by the first stream or by MidiOutPrepareSynth, because loading a
// soundfont takes long enough to be seen: no game, window or mixing thread ever waits for it. The
// same thread then prepares each song's instruments (MidiOutPrepareSong), whose samples would
// otherwise be read from the soundfont in the mix. Streams that play meanwhile stand still and start
// when it is done. Setting a factory waits for the loader and forgets the synthesiser.
using MidiSynthFactory = std::function<std::unique_ptr<plat::MidiSynth>()>;
void MidiOutSetSynthFactory(MidiSynthFactory factory);
// Starts making the synthesiser, unless it is made, being made, or could not be made; returns at once.
void MidiOutPrepareSynth();
// Has the loader prepare the instruments of a song about to start (plat::MidiSynth::Prepare), in
// place of any song's whose preparation has not begun; returns at once. Nothing when there is no
// synthesiser and none is being made. A song the synthesiser refuses (its soundfont can no longer be
// read) is silent, with a report line that names it (`name`); the next prepared song plays.
void MidiOutPrepareSong(std::vector<plat::MidiShort> choices, const std::string& name);
// Waits until the loader has nothing left to do (tests, tools). Not with AudioLock held.
void MidiOutWaitForSynth();
// Whether the loader is at work right now (making the synthesiser or preparing a song).
bool MidiOutSynthLoading();
// The master volume of a track's volume in percent: trunc(volume x 1.27) - 127, so 0 % gives -127
// (silent) and 100 % gives 0 (the synthesiser's own level).
int MidiMasterVolume(int volumePercent);
// Sets the master volume (-127 .. 0, clamped) of everything the streams play, from their next sample on.
void MidiOutSetMasterVolume(int master);
// While held, the loader's work is kept and started when the hold ends (the program holds it until its
// first frame is shown, so that the soundfont load does not slow that frame). Streams stand still
// meanwhile, as they do during the load.
void MidiOutHoldSynth(bool hold);

// The most events the streams play in a block of `frames` frames (a system-exclusive message counts
// one more for each 32 of its bytes): 1024, and one more for each frame. No song comes near it (a busy
// tune plays a few a block, its start a few hundred at once); what a file packs into one instant
// beyond it plays in the blocks after, late but in order, rather than hold up the mix and its lock.
int MidiOutMessagesPerBlock(int frames);

// The output all streams share: a mix source that plays their events at their sample positions.
// MixInto (AudioLock held) runs the streams over the block and collects what they send the
// synthesiser, each message at its frame; MixOutsideLock plays them into the block's samples. The
// room for a busy block's messages is taken when a stream is attached; a block that wants more and
// cannot have it stops every stream (MM_MOM_KXNOMEMORY) and the notes sounding, the run going on.
class cMidiOutPort final : public cMixSource {
 public:
  static cMidiOutPort& Get();
  void MixInto(float* out, int frames) override;
  void MixOutsideLock(float* out, int frames) override;

  std::int64_t Now() const { return m_nNow; }
  // With AudioLock held: messages for the synthesiser, at the frame the block being collected has
  // reached (outside a collection, at the start of the next block). Nothing while there is none.
  void SendShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  void SendSysEx(const std::uint8_t* data, int size);
  // Every note stops, as above; while the loader has the synthesiser, when it comes back.
  void Silence();
  void Attach(cMidiStreamOut* stream);
  void Detach(cMidiStreamOut* stream);
  void SetFactory(MidiSynthFactory factory);
  // Starts the loader when there is no synthesiser yet and none was tried; returns at once.
  void RequestSynth();
  void RequestPrepare(std::vector<plat::MidiShort> choices, const std::string& name);
  void WaitForSynth();
  bool Loading() const { return m_bLoading; }
  void Hold(bool hold);
  void SetMasterVolume(int master);
  ~cMidiOutPort() override;

 private:
  cMidiOutPort();
  // Starts the loader thread unless it runs (it takes new work before it ends) or the hold keeps it.
  void StartLoader();
  // The loader thread: makes the synthesiser if asked, then prepares songs while any is asked for,
  // with the synthesiser lent to it: the mix and the streams see none meanwhile.
  void RunLoader();
  std::vector<cMidiStreamOut*> m_vStreams;
  std::unique_ptr<plat::MidiSynth> m_lpSynth;
  MidiSynthFactory m_Factory;
  bool m_bSynthTried = false;
  bool m_bLoading = false;  // the loader thread is at work
  bool m_bHeld = false;     // the loader waits for the hold to end
  bool m_bHeldRequest = false;
  std::vector<plat::MidiShort> m_vPrepare;  // the song to prepare next
  std::string m_strPrepare;                 // and its name
  bool m_bPreparePending = false;
  bool m_bRefused = false;       // the synthesiser refused the song prepared last: nothing is sent it
  bool m_bSoundOffOwed = false;  // a stream was silenced while the loader had the synthesiser
  plat::Thread m_Loader;
  std::int64_t m_nNow = 0;  // frames rendered since start (standing still while the loader works)
  float m_fGain = 1.0f;     // of the master volume

  // A message for the synthesiser at frame `at` of its block; a system-exclusive one's bytes are
  // `size` bytes from `data` of the block's byte store.
  struct Message {
    enum Kind : std::uint8_t { Short, SysEx, SoundOff };
    int at = 0;
    Kind kind = Short;
    std::uint8_t status = 0, data1 = 0, data2 = 0;
    std::uint32_t data = 0, size = 0;
  };
  void Send(Message m, const std::uint8_t* bytes = nullptr);
  // Runs the streams over the block from frame m_nAt, within its work, m_nAt moving with them.
  void Collect(int frames);
  int m_nAt = 0;  // the frame of the block being collected that the streams have reached
  // Sent since the last block was collected (the next block's), and the block being played.
  std::vector<Message> m_vSent, m_vPlaying;
  std::vector<std::uint8_t> m_vSentBytes, m_vPlayingBytes;
  // The block to play: whether there is one, the synthesiser and the gain it plays at.
  bool m_bPlay = false;
  plat::MidiSynth* m_lpPlaySynth = nullptr;
  float m_fPlayGain = 1.0f;
  // Held from a block's collection to the end of its playing: whoever takes the synthesiser away
  // (the loader, a new factory) waits on it for the block being played.
  std::mutex m_SynthUse;
  std::unique_lock<std::mutex> m_PlayingSynth;
  std::vector<float> m_vScratch;
  // Adds `frames` of the synthesiser's output at the master volume.
  void Sound(plat::MidiSynth* synth, float gain, float* out, int frames);
};
