#include "audio/midi_out.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/report.h"
#include "app/thread.h"
#include "audio/byte_order.h"
#include "platform/synth.h"

class cMidiStreamOut {
 public:
  explicit cMidiStreamOut(MIDISTREAMPROC callback) : m_Callback(std::move(callback)) {}

  // The frame at which the next queued event is due; false when none is queued or the stream waits.
  bool NextTime(std::int64_t& t);
  // Plays the next queued event: sends its message to the port; returns the work it counts for
  // (MidiOutMessagesPerBlock).
  int DispatchHead(cMidiOutPort& port);
  // `silence`: the synthesiser's notes stop too.
  void Stop(bool silence);
  // Stops for want of memory in the mix, and tells the owner (MM_MOM_KXNOMEMORY).
  void Refuse() {
    Stop(false);
    if (m_Callback) m_Callback(MM_MOM_KXNOMEMORY, nullptr);
  }
  void Pause(std::int64_t now, bool silence);
  void Restart(std::int64_t now);
  MMRESULT SetTimeDiv(std::uint32_t div);
  void Queue(MIDIHDR* h) { m_Queue.push_back(h); }

 private:
  using u128 = unsigned __int128;
  void FinishHead();
  void Rates(u128& perTick, u128& den) const;
  std::int64_t TimeAfter(std::uint32_t delta) const;

  MIDISTREAMPROC m_Callback;
  std::deque<MIDIHDR*> m_Queue;
  std::uint32_t m_nReadOff = 0;  // next event in the head buffer
  std::uint32_t m_dwTimeDiv = 96;
  std::uint32_t m_dwTempo = 500000;
  bool m_bRunning = false;
  bool m_bAtZero = true;     // the clock starts at the next restart
  std::int64_t m_nBase = 0;  // frame of tick 0
  std::int64_t m_nPausedAt = 0;
  std::int64_t m_nLastStart = -1;
  u128 m_nElapsed = 0;  // time of the last event, in 1/den frames
};

namespace {

constexpr std::uint32_t kDefaultTempo = 500000;
// About 23 ms: no song that loops is shorter.
constexpr std::int64_t kMinRestartFrames = 1024;
// Event times beyond this are never reached; the cap keeps the arithmetic in range.
constexpr std::int64_t kFarFuture = std::int64_t{1} << 60;
// Of MidiOutMessagesPerBlock.
constexpr int kMessagesAtOnce = 1024;
constexpr int kSysExBytesPerMessage = 32;
// The messages a block holds without taking memory in the mix: those of blocks of up to 2048 frames, as
// the sound device asks for them, and their system-exclusive bytes of a busy song.
constexpr std::size_t kMessagesHeld = kMessagesAtOnce + 2048;
constexpr std::size_t kSysExBytesHeld = 16384;

std::uint32_t EventSize(std::uint32_t word) {
  if (word & MEVT_F_LONG) return 12 + (((word & 0xFFFFFF) + 3) & ~3u);
  return 12;
}

// The synthesiser's messages come from the loader and from the mix, where they are held.
void LogToDebug(const char* text) { DebugLog(text); }

std::unique_ptr<plat::MidiSynth> DefaultSynth() {
  const std::string font = plat::FindSoundFont();
  if (font.empty()) {
    ReportDebugf("Midi SoundFont not found");
    return nullptr;
  }
  std::string error;
  auto synth = plat::CreateFluidSynth(kMixRate, font, error, &LogToDebug);
  if (!synth) ReportDebugf("Midi Synth %s", error.c_str());
  return synth;
}

}  // namespace

// ---- cMidiStreamOut

void cMidiStreamOut::Rates(u128& perTick, u128& den) const {
  const std::uint32_t div = m_dwTimeDiv & 0xFFFF;
  if (div & 0x8000) {
    // SMPTE: frames per second (negative, in the high byte) times ticks per frame.
    const int fps = -static_cast<int>(static_cast<std::int8_t>(div >> 8));
    const std::uint32_t tpf = div & 0xFF;
    if (fps == 29) {
      perTick = static_cast<u128>(kMixRate) * 100;
      den = static_cast<u128>(2997) * tpf;
    } else {
      perTick = kMixRate;
      den = static_cast<u128>(fps) * tpf;
    }
  } else {
    perTick = static_cast<u128>(m_dwTempo) * kMixRate;
    den = static_cast<u128>(div) * 1000000u;
  }
}

std::int64_t cMidiStreamOut::TimeAfter(std::uint32_t delta) const {
  u128 perTick = 0, den = 1;
  Rates(perTick, den);
  const u128 frames = (m_nElapsed + perTick * delta) / den;
  return m_nBase + static_cast<std::int64_t>(std::min<u128>(frames, kFarFuture));
}

void cMidiStreamOut::FinishHead() {
  MIDIHDR* h = m_Queue.front();
  m_Queue.pop_front();
  h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
  m_nReadOff = 0;
}

bool cMidiStreamOut::NextTime(std::int64_t& t) {
  if (!m_bRunning) return false;
  while (!m_Queue.empty()) {
    const MIDIHDR* h = m_Queue.front();
    const std::uint32_t recorded = std::min(h->dwBytesRecorded, h->dwBufferLength);
    if (recorded < 12 || m_nReadOff > recorded - 12) {
      FinishHead();
      continue;
    }
    t = TimeAfter(Le32(h->lpData + m_nReadOff));
    return true;
  }
  return false;
}

int cMidiStreamOut::DispatchHead(cMidiOutPort& port) {
  MIDIHDR* h = m_Queue.front();
  const std::uint32_t recorded = std::min(h->dwBytesRecorded, h->dwBufferLength);
  const std::uint32_t off = m_nReadOff;
  const std::uint8_t* ev = h->lpData + off;
  const std::uint32_t delta = Le32(ev);
  const std::uint32_t word = Le32(ev + 8);
  const std::uint32_t size = EventSize(word);
  if (size > recorded - off) {
    // A long event running past the recorded bytes: the rest of the buffer is not trusted.
    FinishHead();
    return 1;
  }
  u128 perTick = 0, den = 1;
  Rates(perTick, den);
  m_nElapsed += perTick * delta;
  m_nReadOff += size;
  // The buffer is handed back before its last event is reported, so that the report can refill it.
  if (m_nReadOff > recorded || recorded - m_nReadOff < 12) FinishHead();

  const std::uint8_t type = static_cast<std::uint8_t>((word >> 24) & ~(MEVT_F_CALLBACK >> 24));
  int work = 1;
  if (word & MEVT_F_LONG) {
    const std::uint32_t len = word & 0xFFFFFF;
    work += static_cast<int>(len / kSysExBytesPerMessage);
    if (len >= 2 && ev[12] == 0xF0) port.SendSysEx(ev + 12, static_cast<int>(len));
  } else if (type == MEVT_TEMPO) {
    // A new tempo counts from this event on; the time so far stays as it was.
    if ((word & 0xFFFFFF) != 0) m_dwTempo = word & 0xFFFFFF;
  } else if (type == MEVT_SHORTMSG) {
    const std::uint8_t status = word & 0xFF;
    // System messages (the end-of-track marker among them) are not for the synthesiser.
    if (status >= 0x80 && status < 0xF0) port.SendShort(status, (word >> 8) & 0x7F, (word >> 16) & 0x7F);
  }
  if (word & MEVT_F_CALLBACK) {
    h->dwOffset = off;
    if (m_Callback) m_Callback(MM_MOM_POSITIONCB, h);
  }
  return work;
}

void cMidiStreamOut::Stop(bool silence) {
  while (!m_Queue.empty()) FinishHead();
  m_bRunning = false;
  m_bAtZero = true;
  m_nElapsed = 0;
  m_dwTempo = kDefaultTempo;
  if (silence) cMidiOutPort::Get().Silence();
}

void cMidiStreamOut::Pause(std::int64_t now, bool silence) {
  if (!m_bRunning) return;
  m_bRunning = false;
  m_nPausedAt = now;
  if (silence) cMidiOutPort::Get().Silence();
}

void cMidiStreamOut::Restart(std::int64_t now) {
  if (m_bRunning) return;
  if (m_bAtZero) {
    // A song of (almost) no length that loops would start again at the same frame forever, each
    // time refilling its buffers; the starts of one stream lie at least a short while apart.
    m_nBase = m_nLastStart < 0 ? now : std::max(now, m_nLastStart + kMinRestartFrames);
    m_nLastStart = m_nBase;
    m_bAtZero = false;
  } else {
    m_nBase += now - m_nPausedAt;
  }
  m_bRunning = true;
}

MMRESULT cMidiStreamOut::SetTimeDiv(std::uint32_t div) {
  div &= 0xFFFF;
  if (div & 0x8000) {
    const int fps = -static_cast<int>(static_cast<std::int8_t>(div >> 8));
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || (div & 0xFF) == 0) return MMSYSERR_INVALPARAM;
  } else if (div == 0) {
    return MMSYSERR_INVALPARAM;
  }
  m_dwTimeDiv = div;
  return MMSYSERR_NOERROR;
}

// ---- cMidiOutPort

cMidiOutPort::cMidiOutPort() { cMixer::Get().AddSource(this, true); }

cMidiOutPort::~cMidiOutPort() { cMixer::Get().RemoveSource(this); }

cMidiOutPort& cMidiOutPort::Get() {
  // Kept to the end of the process, like the mixer it is part of.
  static auto* port = new cMidiOutPort;
  return *port;
}

void cMidiOutPort::Attach(cMidiStreamOut* stream) {
  cAudioGuard lk(AudioLock());
  RequestSynth();
  m_vStreams.push_back(stream);
  // On the thread that opens the song, which refuses it when it cannot have them.
  for (std::vector<Message>* v : {&m_vSent, &m_vPlaying}) v->reserve(kMessagesHeld);
  for (std::vector<std::uint8_t>* v : {&m_vSentBytes, &m_vPlayingBytes}) v->reserve(kSysExBytesHeld);
}

void cMidiOutPort::Detach(cMidiStreamOut* stream) {
  cAudioGuard lk(AudioLock());
  m_vStreams.erase(std::remove(m_vStreams.begin(), m_vStreams.end(), stream), m_vStreams.end());
}

void cMidiOutPort::Send(Message m, const std::uint8_t* bytes) {
  // A refused song's notes would sound instruments whose samples could not be read.
  if (!m_lpSynth || (m_bRefused && m.kind != Message::SoundOff)) return;
  m.at = m_nAt;
  if (bytes != nullptr) {
    m.data = static_cast<std::uint32_t>(m_vSentBytes.size());
    m_vSentBytes.insert(m_vSentBytes.end(), bytes, bytes + m.size);
  }
  m_vSent.push_back(m);
}

void cMidiOutPort::SendShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  Send({.kind = Message::Short, .status = status, .data1 = data1, .data2 = data2});
}

void cMidiOutPort::SendSysEx(const std::uint8_t* data, int size) {
  Send({.kind = Message::SysEx, .size = static_cast<std::uint32_t>(size)}, data);
}

void cMidiOutPort::Silence() {
  if (!m_lpSynth && m_bLoading) m_bSoundOffOwed = true;
  Send({.kind = Message::SoundOff});
}

void cMidiOutPort::SetFactory(MidiSynthFactory factory) {
  WaitForSynth();
  std::unique_ptr<plat::MidiSynth> old;
  {
    cAudioGuard lk(AudioLock());
    m_Factory = std::move(factory);
    old = std::move(m_lpSynth);
    m_bSynthTried = false;
    m_bRefused = false;
    m_vSent.clear();
    m_vSentBytes.clear();
  }
  // A block still being played on it ends first.
  std::lock_guard played(m_SynthUse);
}

void cMidiOutPort::RequestSynth() {
  cAudioGuard lk(AudioLock());
  if (m_lpSynth || m_bSynthTried) return;
  StartLoader();
}

void cMidiOutPort::RequestPrepare(std::vector<plat::MidiShort> choices, const std::string& name) {
  cAudioGuard lk(AudioLock());
  // Without a synthesiser, and none coming, there is nothing to prepare.
  if (!m_lpSynth && m_bSynthTried) return;
  m_vPrepare = std::move(choices);
  m_strPrepare = name;
  m_bPreparePending = true;
  StartLoader();
}

void cMidiOutPort::StartLoader() {
  cAudioGuard lk(AudioLock());
  if (m_bLoading) return;
  if (m_bHeld) {
    m_bHeldRequest = true;
    return;
  }
  // A loader that has finished has left the lock for good: joining it here is immediate.
  m_Loader.Join();
  auto body = [this] {
    // A failure that escapes the loader leaves the port without a synthesiser (the music is silent,
    // as with no soundfont); one that is not for want of memory also closes the program in order.
    try {
      RunLoader();
      return;
    } catch (const std::bad_alloc&) {
      ReportDebugf("Midi Synth: not enough memory");
    } catch (...) {
      FatalCaughtError("Synthesiser");
    }
    cAudioGuard lk(AudioLock());
    m_bSynthTried = true;
    m_bPreparePending = false;
    m_bSoundOffOwed = false;
    m_bLoading = false;
  };
  std::string why;
  m_Loader = plat::StartThread({"synth loader", plat::kServiceStackBytes}, std::move(body), &why);
  // The songs stand still (m_bLoading) only for a loader that runs, which cannot end before this lock
  // is let go: a start that was refused, or that threw, leaves them going with what the port has, and
  // a later song asks for the loader again. The line waits for the lock to be let go (cAudioGuard).
  m_bLoading = m_Loader.Joinable();
  if (m_bLoading) return;
  m_bPreparePending = false;
  m_vPrepare.clear();
  ReportThreadNotStarted("synth loader", why,
                         m_lpSynth ? "the song's instruments load as it plays" : "the song plays silent");
}

void cMidiOutPort::RunLoader() {
  MidiSynthFactory factory;
  bool make = false;
  std::unique_ptr<plat::MidiSynth> synth;
  {
    cAudioGuard lk(AudioLock());
    make = !m_lpSynth && !m_bSynthTried;
    factory = m_Factory;
    synth = std::move(m_lpSynth);
  }
  if (synth) {
    // A block that took the synthesiser before the loader did is played to its end first.
    std::lock_guard played(m_SynthUse);
  }
  if (make) synth = factory ? factory() : DefaultSynth();
  bool prepared = false, refused = false;
  for (;;) {
    std::vector<plat::MidiShort> choices;
    std::string name;
    {
      cAudioGuard lk(AudioLock());
      m_bSynthTried = true;
      if (!synth || !m_bPreparePending) {
        m_lpSynth = std::move(synth);
        if (m_bSoundOffOwed) Send({.kind = Message::SoundOff});
        m_bSoundOffOwed = false;
        m_bPreparePending = false;
        // The song prepared last decides; with none prepared, the one before plays on as it did.
        if (prepared) m_bRefused = refused;
        m_bLoading = false;
        return;
      }
      choices = std::move(m_vPrepare);
      name = std::move(m_strPrepare);
      m_bPreparePending = false;
    }
    // Reads the soundfont: outside the lock, with the mix and every stream standing still.
    std::string why;
    prepared = true;
    refused = !synth->Prepare(choices, why);
    if (refused) ReportDebugf("Midi %s: not played, %s", name.c_str(), why.c_str());
  }
}

void cMidiOutPort::Hold(bool hold) {
  cAudioGuard lk(AudioLock());
  m_bHeld = hold;
  if (hold || !m_bHeldRequest) return;
  m_bHeldRequest = false;
  StartLoader();
}

void cMidiOutPort::WaitForSynth() {
  plat::Thread loader;
  {
    cAudioGuard lk(AudioLock());
    loader = std::move(m_Loader);
  }
  loader.Join();
}

void cMidiOutPort::SetMasterVolume(int master) {
  cAudioGuard lk(AudioLock());
  m_fGain = static_cast<float>(std::clamp(master, -127, 0) + 127) / 127.0f;
}

void cMidiOutPort::Sound(plat::MidiSynth* synth, float gain, float* out, int frames) {
  if (synth == nullptr) return;
  if (gain >= 1.0f) {
    synth->MixInto(out, frames);
    return;
  }
  // Below full volume the synthesiser still runs (its notes go on sounding and ending unheard).
  const std::size_t n = static_cast<std::size_t>(frames) * 2;
  if (m_vScratch.size() < n) m_vScratch.resize(n);
  std::fill(m_vScratch.begin(), m_vScratch.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
  synth->MixInto(m_vScratch.data(), frames);
  for (std::size_t i = 0; i < n; ++i) out[i] += m_vScratch[i] * gain;
}

void cMidiOutPort::MixInto(float*, int frames) {
  m_bPlay = false;
  if (m_vStreams.empty()) {
    m_nNow += frames;
    return;
  }
  // Songs wait for the loader (the synthesiser being made, a song's instruments being loaded) rather
  // than pass by unheard.
  if (m_bLoading || m_bHeldRequest) return;
  m_nAt = 0;
  try {
    Collect(frames);
  } catch (const std::bad_alloc&) {
    // Events were dispatched and their messages lost: every song stops (its owner tells the report),
    // and so do the notes it left sounding. The room kept takes the sound-off.
    m_vSent.clear();
    m_vSentBytes.clear();
    for (std::size_t i = 0; i < m_vStreams.size(); ++i) m_vStreams[i]->Refuse();
    Silence();
  }
  // Past the block's work, the events due in the rest of it wait for the next block.
  m_nNow += frames - m_nAt;
  m_nAt = 0;
  m_bPlay = true;
  m_lpPlaySynth = m_lpSynth.get();
  m_fPlayGain = m_fGain;
  std::swap(m_vPlaying, m_vSent);
  std::swap(m_vPlayingBytes, m_vSentBytes);
  m_vSent.clear();
  m_vSentBytes.clear();
  if (m_lpPlaySynth != nullptr) m_PlayingSynth = std::unique_lock(m_SynthUse);
}

void cMidiOutPort::Collect(int frames) {
  int work = MidiOutMessagesPerBlock(frames);
  while (m_nAt < frames && work > 0) {
    const std::int64_t limit = m_nNow + (frames - m_nAt);
    cMidiStreamOut* next = nullptr;
    std::int64_t when = limit;
    for (cMidiStreamOut* s : m_vStreams) {
      std::int64_t t = 0;
      if (s->NextTime(t) && t < when) {
        next = s;
        when = t;
      }
    }
    if (next == nullptr) break;
    const int n = static_cast<int>(std::max<std::int64_t>(0, when - m_nNow));
    m_nAt += n;
    m_nNow += n;
    work -= next->DispatchHead(*this);
  }
}

void cMidiOutPort::MixOutsideLock(float* out, int frames) {
  if (!m_bPlay) return;
  m_bPlay = false;
  plat::MidiSynth* synth = m_lpPlaySynth;
  int pos = 0;
  // Nothing is sent without a synthesiser (and a new one is not sent what the last one was).
  if (synth == nullptr) m_vPlaying.clear();
  for (const Message& m : m_vPlaying) {
    if (m.at > pos) {
      Sound(synth, m_fPlayGain, out + 2 * pos, m.at - pos);
      pos = m.at;
    }
    switch (m.kind) {
      case Message::Short: synth->ShortMessage(m.status, m.data1, m.data2); break;
      case Message::SysEx: synth->SysEx(m_vPlayingBytes.data() + m.data, static_cast<int>(m.size)); break;
      case Message::SoundOff: synth->AllSoundOff(); break;
    }
  }
  if (pos < frames) Sound(synth, m_fPlayGain, out + 2 * pos, frames - pos);
  m_vPlaying.clear();
  m_vPlayingBytes.clear();
  if (m_PlayingSynth.owns_lock()) m_PlayingSynth.unlock();
}

int MidiOutMessagesPerBlock(int frames) { return kMessagesAtOnce + std::max(frames, 0); }

void MidiOutSetSynthFactory(MidiSynthFactory factory) { cMidiOutPort::Get().SetFactory(std::move(factory)); }

void MidiOutPrepareSynth() { cMidiOutPort::Get().RequestSynth(); }

void MidiOutPrepareSong(std::vector<plat::MidiShort> choices, const std::string& name) {
  cMidiOutPort::Get().RequestPrepare(std::move(choices), name);
}

void MidiOutWaitForSynth() { cMidiOutPort::Get().WaitForSynth(); }

void MidiOutHoldSynth(bool hold) { cMidiOutPort::Get().Hold(hold); }

int MidiMasterVolume(int volumePercent) { return static_cast<int>(std::trunc(volumePercent * 1.27)) - 127; }

void MidiOutSetMasterVolume(int master) { cMidiOutPort::Get().SetMasterVolume(master); }

bool MidiOutSynthLoading() {
  cAudioGuard lk(AudioLock());
  return cMidiOutPort::Get().Loading();
}

// ---- the stream calls

MMRESULT midiStreamOpen(HMIDISTRM* stream, MIDISTREAMPROC callback) {
  if (stream == nullptr) return MMSYSERR_INVALPARAM;
  *stream = new cMidiStreamOut(std::move(callback));
  cMidiOutPort::Get().Attach(*stream);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamClose(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  cAudioGuard lk(AudioLock());
  stream->Stop(false);
  cMidiOutPort::Get().Detach(stream);
  delete stream;
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM stream, std::uint8_t* data, std::uint32_t flags) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (data == nullptr || flags != (MIDIPROP_SET | MIDIPROP_TIMEDIV)) return MMSYSERR_INVALPARAM;
  MIDIPROPTIMEDIV prop;
  std::memcpy(&prop, data, sizeof prop);
  if (prop.cbStruct != sizeof prop) return MMSYSERR_INVALPARAM;
  cAudioGuard lk(AudioLock());
  return stream->SetTimeDiv(prop.dwTimeDiv);
}

MMRESULT midiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  cAudioGuard lk(AudioLock());
  header->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  cAudioGuard lk(AudioLock());
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamOut(HMIDISTRM stream, MIDIHDR* header, std::uint32_t size) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  cAudioGuard lk(AudioLock());
  if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
  stream->Queue(header);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamRestart(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  cAudioGuard lk(AudioLock());
  stream->Restart(cMidiOutPort::Get().Now());
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamPause(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  cAudioGuard lk(AudioLock());
  stream->Pause(cMidiOutPort::Get().Now(), true);
  return MMSYSERR_NOERROR;
}

MMRESULT midiStreamStop(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  cAudioGuard lk(AudioLock());
  stream->Stop(true);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDISTRM stream) {
  if (stream == nullptr) return MMSYSERR_INVALHANDLE;
  cAudioGuard lk(AudioLock());
  stream->Stop(true);
  return MMSYSERR_NOERROR;
}

MMRESULT mciGetErrorStringA(MMRESULT error, char* text, unsigned size) {
  if (text == nullptr || size == 0) return MMSYSERR_INVALPARAM;
  const char* s = "unknown error";
  switch (error) {
    case MMSYSERR_NOERROR: s = "no error"; break;
    case MMSYSERR_INVALHANDLE: s = "invalid handle"; break;
    case MMSYSERR_INVALPARAM: s = "invalid parameter"; break;
    case MIDIERR_UNPREPARED: s = "header not prepared"; break;
    case MIDIERR_STILLPLAYING: s = "buffer still queued"; break;
    default: break;
  }
  std::snprintf(text, size, "%s", s);
  return MMSYSERR_NOERROR;
}
