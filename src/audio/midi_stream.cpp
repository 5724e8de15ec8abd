#include "audio/midi_stream.h"

#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "app/report.h"
#include "audio/audio_text.h"
#include "audio/byte_order.h"
#include "platform/host_path.h"

namespace {

constexpr std::uint32_t kEndOfTrackWord = 0x00FF | 0x2F << 8;

}  // namespace

bool HasExtension(const char* path, const char* ext) {
  const char* dot = std::strrchr(path, '.');
  return dot != nullptr && std::strcmp(dot + 1, ext) == 0;
}

// ---- cMidiStream

cMidiStream::cMidiStream(const char* path, MidiStop stop) : cMidiFile(path, std::move(stop)) {
  if (!HasImage()) return;
  try {
    Open();
  } catch (...) {
    // No destructor runs for a stream that failed here: one already on the output leaves it now.
    if (m_hStream != nullptr) Close();
    throw;
  }
}

cMidiStream::~cMidiStream() { Close(); }

int cMidiStream::ImageEnd() const {
  const std::uint8_t* p = m_vImage.data();
  const std::uint32_t len = static_cast<std::uint32_t>(p[18]) << 24 | p[19] << 16 | p[20] << 8 | p[21];
  return static_cast<int>(std::min<std::uint64_t>(std::uint64_t{kMidiImageEvents} + len, m_vImage.size()));
}

void cMidiStream::ErrorText(const char* what, MMRESULT error) {
  char text[512];
  mciGetErrorStringA(error, text, sizeof text);
  ReportDebugf("Midi %s %s %s", m_strName.c_str(), what, text);
}

void cMidiStream::Open() {
  cAudioGuard lk(AudioLock());
  m_nRing = 0;
  m_lpHeader = std::make_unique<MIDIHDR[]>(static_cast<std::size_t>(m_nBuffers));
  for (int i = 0; i < m_nBuffers; ++i) {
    m_vBuffer[i].assign(static_cast<std::size_t>(m_nBufferSize), 0);
    m_lpHeader[i].lpData = m_vBuffer[i].data();
    m_lpHeader[i].dwBufferLength = static_cast<std::uint32_t>(m_nBufferSize);
    m_lpHeader[i].dwUser = static_cast<std::uintptr_t>(i);
  }
  // The position reports run inline in the mix with AudioLock held (see midi_out.h), which stands
  // in for the callback thread: its work never overlaps the window thread's calls on this stream.
  MMRESULT r = midiStreamOpen(&m_hStream, [this](unsigned msg, MIDIHDR* h) { ThreadProc(msg, h); });
  if (r != MMSYSERR_NOERROR) ErrorText("Open", r);
  MIDIPROPTIMEDIV prop;
  prop.dwTimeDiv = static_cast<std::uint32_t>(m_vImage[12] << 8 | m_vImage[13]);
  r = midiStreamProperty(m_hStream, reinterpret_cast<std::uint8_t*>(&prop), MIDIPROP_SET | MIDIPROP_TIMEDIV);
  if (r != MMSYSERR_NOERROR) ErrorText("Property", r);
  m_nReadPos = kMidiImageEvents;
  m_nState = 0;
  QueueBuffer();
}

void cMidiStream::QueueBuffer() {
  if (m_nReadPos >= ImageEnd()) return;
  MIDIHDR& h = m_lpHeader[m_nRing];
  if (h.dwFlags & MHDR_INQUEUE) return;
  m_nReadPos += FillBuffer(h, m_nReadPos);
  if (h.dwBytesRecorded == 0) return;
  MMRESULT r = midiOutPrepareHeader(m_hStream, &h, sizeof h);
  if (r != MMSYSERR_NOERROR) ErrorText("Prepare", r);
  r = midiStreamOut(m_hStream, &h, sizeof h);
  if (r != MMSYSERR_NOERROR) ErrorText("Out", r);
  m_nRing = (m_nRing + 1) % m_nBuffers;
}

int cMidiStream::FillBuffer(MIDIHDR& header, int pos) {
  std::uint8_t* buf = header.lpData;
  const std::size_t cap = header.dwBufferLength;
  std::memset(buf, 0, cap);
  const std::uint8_t* img = m_vImage.data();
  const int end = ImageEnd();
  const int start = pos;
  std::size_t out = 0;
  std::size_t last = SIZE_MAX;  // offset of the last event written
  // A long message's data is its status byte, then the bytes after its length: put together in the
  // buffer itself (this runs in the mix, which takes no memory).
  auto put = [&](std::uint32_t delta, std::uint32_t word, std::uint8_t status, const std::uint8_t* data,
                 std::size_t len) {
    PutLe32(buf + out, delta);
    PutLe32(buf + out + 4, 0);
    PutLe32(buf + out + 8, word);
    if (len > 0) {
      buf[out + 12] = status;
      std::memcpy(buf + out + 13, data, len - 1);
    }
    last = out;
    out += 12 + ((len + 3) & ~std::size_t{3});
  };
  bool endOfTrack = false;
  while (pos < end) {
    std::uint32_t delta = 0;
    int q = pos;
    const int vl = ReadVarLen(img + q, static_cast<std::size_t>(end - q), delta);
    if (vl == 0 || q + vl >= end) break;
    q += vl;
    const std::uint8_t status = img[q];
    std::uint32_t word = 0;
    std::size_t longLen = 0;
    const std::uint8_t* longData = nullptr;
    bool hasEvent = true;
    std::uint32_t value = 0;
    if (status == 0xF0 || status == 0xF7) {
      const int n = ReadVarLen(img + q + 1, static_cast<std::size_t>(end - q - 1), value);
      if (n == 0 || value > static_cast<std::uint32_t>(end - q - 1 - n)) break;
      // The long message is the status byte and the data, without the length quantity.
      longLen = value + 1;
      longData = img + q + 1 + n;
      word = static_cast<std::uint32_t>(longLen) | MEVT_F_LONG;
      q += 1 + n + static_cast<int>(value);
    } else if (status == 0xFF) {
      if (q + 1 >= end) break;
      const std::uint8_t type = img[q + 1];
      const int n = ReadVarLen(img + q + 2, static_cast<std::size_t>(end - q - 2), value);
      if (n == 0 || value > static_cast<std::uint32_t>(end - q - 2 - n)) break;
      const std::uint8_t* data = img + q + 2 + n;
      q += 2 + n + static_cast<int>(value);
      if (type == 0x2F) {
        word = kEndOfTrackWord | MEVT_F_CALLBACK;
        endOfTrack = true;
      } else if (type == 0x51 && value >= 3) {
        word = static_cast<std::uint32_t>(MEVT_TEMPO) << 24 | data[0] << 16 | data[1] << 8 | data[2];
      } else if (delta != 0) {
        // A meta event of no meaning here still holds time: it stays as an empty event.
        word = static_cast<std::uint32_t>(MEVT_NOP) << 24;
      } else {
        hasEvent = false;
      }
    } else {
      const int n = (status >= 0xC0 && status <= 0xDF) ? 2 : 3;
      if (q + n > end) break;
      word = status | (n > 1 ? img[q + 1] << 8 : 0) | (n > 2 ? img[q + 2] << 16 : 0);
      q += n;
    }
    if (hasEvent) {
      const std::size_t need = 12 + ((longLen + 3) & ~std::size_t{3});
      if (need > cap - out && need <= cap) break;  // the next buffer takes it
      if (need > cap) {
        // It would never fit into any buffer: it is left out rather than stall the song, and its
        // time stays as an empty event.
        if (!m_bTooLongReported) ReportDebugf(kTextMidiEventTooLong, m_strName.c_str());
        m_bTooLongReported = true;
        if (delta != 0) {
          if (12 > cap - out) break;
          put(delta, static_cast<std::uint32_t>(MEVT_NOP) << 24, 0, nullptr, 0);
        }
      } else {
        put(delta, word, status, longData, longLen);
        if (endOfTrack) {
          pos = q;
          break;
        }
      }
    }
    pos = q;
  }
  if (last != SIZE_MAX) {
    std::uint32_t w = buf[last + 8] | buf[last + 9] << 8 | buf[last + 10] << 16 |
                      static_cast<std::uint32_t>(buf[last + 11]) << 24;
    PutLe32(buf + last + 8, w | MEVT_F_CALLBACK);
  }
  header.dwBytesRecorded = static_cast<std::uint32_t>(out);
  header.dwFlags = 0;
  header.lpNext = nullptr;
  header.dwOffset = 0;
  header.reserved = 0;
  return pos - start;
}

void cMidiStream::ThreadProc(unsigned message, MIDIHDR* header) {
  if (message == MM_MOM_KXNOMEMORY) {
    // The mix could not keep the song's events: it has stopped, as a song refused at its start, and
    // starts from its beginning when it is asked for again.
    m_nState = 0;
    m_nReadPos = kMidiImageEvents;
    ReportDebugf("Midi %s: not enough memory to play the song", m_strName.c_str());
    return;
  }
  if (message != MM_MOM_POSITIONCB || header == nullptr) return;
  const std::uint8_t* e = header->lpData + header->dwOffset;
  const std::uint32_t word = e[8] | e[9] << 8 | e[10] << 16 | static_cast<std::uint32_t>(e[11]) << 24;
  if ((word & 0x00FFFFFF) == kEndOfTrackWord && !(word & MEVT_F_LONG)) {
    Stop(0);
    if (m_bLoop) Restart(1);
  } else if (m_nReadPos < ImageEnd()) {
    QueueBuffer();
  }
}

void cMidiStream::Restart(int loop) {
  if (!HasImage()) return;
  cAudioGuard lk(AudioLock());
  m_bLoop = loop;
  if (m_nState == 1) return;
  const MMRESULT r = midiStreamRestart(m_hStream);
  if (r != MMSYSERR_NOERROR) ErrorText("Restart", r);
  const int previous = m_nState;
  m_nState = 1;
  if (previous == 0 && m_nReadPos < ImageEnd()) QueueBuffer();
}

void cMidiStream::Stop(int pause) {
  if (!HasImage()) return;
  cAudioGuard lk(AudioLock());
  if (pause == 0) {
    const MMRESULT r = midiStreamStop(m_hStream);
    if (r != MMSYSERR_NOERROR) ErrorText("Stop", r);
    m_nState = 0;
    m_nReadPos = kMidiImageEvents;
    QueueBuffer();
  } else if (m_nState == 1) {
    const MMRESULT r = midiStreamPause(m_hStream);
    if (r != MMSYSERR_NOERROR) ErrorText("Pause", r);
    m_nState = 2;
  }
}

void cMidiStream::Close() {
  if (!HasImage() || !m_lpHeader) return;
  cAudioGuard lk(AudioLock());
  MMRESULT r = midiOutReset(m_hStream);
  if (r != MMSYSERR_NOERROR) ErrorText("Reset", r);
  for (int i = 0; i < m_nBuffers; ++i) {
    r = midiOutUnprepareHeader(m_hStream, &m_lpHeader[i], sizeof(MIDIHDR));
    if (r != MMSYSERR_NOERROR) ErrorText("Unprepare", r);
  }
  r = midiStreamClose(m_hStream);
  if (r != MMSYSERR_NOERROR) ErrorText("Close", r);
  m_hStream = nullptr;
  m_lpHeader.reset();
  for (auto& b : m_vBuffer) b.clear();
}

void cMidiStream::KeepOrigin(const plat::FileIdentity& file, std::vector<plat::MidiShort> choices) {
  m_Origin = file;
  m_vChoices = std::move(choices);
}

// ---- cMidiStreamSet

cMidiStreamSet::~cMidiStreamSet() {
  Clear();
  EndLoader();
}

void cMidiStreamSet::Resize(int n) {
  cAudioGuard lk(AudioLock());
  n = std::max(n, 0);
  for (std::size_t i = static_cast<std::size_t>(n); i < m_vStream.size(); ++i) delete m_vStream[i];
  m_vStream.resize(static_cast<std::size_t>(n), nullptr);
  m_vLoop.resize(static_cast<std::size_t>(n), 0);
}

void cMidiStreamSet::Clear() {
  cAudioGuard lk(AudioLock());
  m_Loader.GiveUp();
  for (cMidiStream*& s : m_vStream) {
    delete s;
    s = nullptr;
  }
  m_vStream.clear();
  m_vLoop.clear();
}

cMidiStream* cMidiStreamSet::GetStream(int channel) {
  if (channel < 0 || static_cast<std::size_t>(channel) >= m_vStream.size()) return nullptr;
  return m_vStream[static_cast<std::size_t>(channel)];
}

int cMidiStreamSet::Play(int channel, const char* path, int loop) {
  // Only the file's first bytes are read here, so that a file missing or of another kind is refused
  // at once; the whole file, up to the reader's limit, is the loader's.
  const bool midi = HasExtension(path, "mid");
  const bool readable = midi && cMidiFile::Probe(path);
  plat::FileIdentity file;
  const bool identified = readable && plat::GetFileIdentity(plat::HostPath(path), file);
  // The songs before stop here; their memory is freed by the loader, or (its thread refused) here,
  // with the job that would have freed it, once the lock is let go.
  auto retired = std::make_shared<std::vector<std::unique_ptr<cMidiStream>>>();
  std::function<void()> refused;
  cAudioGuard lk(AudioLock());
  Stop(1);
  int slot = -1;
  // A channel out of range is the table's failure; the song then goes where the table sends it.
  if (midi && !m_vStream.empty()) slot = static_cast<int>(&m_vStream.At(channel) - m_vStream.data());
  // The channel's song asked for again (each return to a scene) from its file as it still is: read
  // anew it would be the same song, and the loader's work (up to twice the largest file, read and
  // freed) for nothing.
  cMidiStream* again = slot >= 0 && identified ? m_vStream[static_cast<std::size_t>(slot)] : nullptr;
  if (again != nullptr && !again->IsReadFrom(path, file)) again = nullptr;
  for (cMidiStream*& s : m_vStream) {
    if (s == nullptr || s == again) continue;
    s->Close();
    retired->emplace_back(std::exchange(s, nullptr));
  }
  std::optional<SONGLOAD> next;
  if (readable && slot >= 0 && again == nullptr) next = SONGLOAD{path, slot, loop, m_Loader.Ticket()};
  if (next || !retired->empty()) {
    auto job = [this, retired, next] {
      retired->clear();
      if (next) Load(*next);
    };
    // Refused a thread, the new song is not played.
    refused = m_Loader.Post(std::move(job), next ? "the song is not played" : "the songs before are freed here");
    if (refused) next.reset();
  }
  if (again != nullptr) {
    again->Stop(0);
    MidiOutPrepareSong(again->GetChoices(), again->GetName());
    again->Restart(loop);
  }
  return next || again != nullptr ? 1 : 0;
}

void cMidiStreamSet::Load(const SONGLOAD& load) {
  auto unwanted = [this, ticket = load.nTicket] { return !m_Loader.Wanted(ticket); };
  // A request made since has the last word: its own job follows this one.
  if (unwanted()) return;
  std::unique_ptr<cMidiStream> song;
  std::vector<plat::MidiShort> choices;
  // A song too large for the memory left, to read or to start, is refused as a damaged one is: the
  // music stays silent and the game goes on.
  auto refuse = [&load] { ReportDebugf("Midi %s: not enough memory to load the song", load.strPath.c_str()); };
  try {
    // Taken before the read: a file written meanwhile is read anew when asked for again.
    plat::FileIdentity file;
    const bool identified = plat::GetFileIdentity(plat::HostPath(load.strPath), file);
    song = std::make_unique<cMidiStream>(load.strPath.c_str(), unwanted);
    if (!song->HasImage() || unwanted()) return;
    // Its instruments load before it starts, while it stands still; they are found outside the lock.
    choices = song->InstrumentChoices();
    if (identified) song->KeepOrigin(file, choices);
  } catch (const std::bad_alloc&) {
    refuse();
    return;
  }
  // What the song takes the place of is freed once the lock is let go (as the song is, when unwanted).
  std::unique_ptr<cMidiStream> replaced;
  cAudioGuard lk(AudioLock());
  // A play, stop or clear since it was asked for has the last word.
  if (unwanted() || static_cast<std::size_t>(load.nChannel) >= m_vStream.size()) return;
  try {
    MidiOutPrepareSong(std::move(choices), song->GetName());
  } catch (const std::bad_alloc&) {
    refuse();
    return;
  }
  cMidiStream*& slot = m_vStream[static_cast<std::size_t>(load.nChannel)];
  replaced.reset(std::exchange(slot, song.release()));
  slot->Restart(load.nLoop);
}

void cMidiStreamSet::EndLoader() { m_Loader.End(); }

void cMidiStreamSet::Stop(int pause) {
  cAudioGuard lk(AudioLock());
  m_Loader.GiveUp();
  for (cMidiStream* s : m_vStream)
    if (s != nullptr) s->Stop(pause);
}

void MidiWaitForSongs() {
  WaitForSongLoads();
  MidiOutWaitForSynth();
}
