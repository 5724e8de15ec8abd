#include "audio/midi_file.h"

#include <algorithm>
#include <cstring>

#include "app/report.h"
#include "audio/audio_text.h"
#include "platform/file_io.h"
#include "platform/host_path.h"

namespace {

// Far beyond any song; the limit keeps a damaged file from asking for unbounded memory.
constexpr std::size_t kMaxMidiFile = std::size_t{64} << 20;
// Times beyond this cannot be written as a delta of the image.
constexpr std::uint64_t kMaxTime = 0x0FFFFFFF;
// The header chunk and the first chunk's id: all that the refusals of a header look at.
constexpr std::size_t kHeaderBytes = 18;
// How many events are read between two questions whether the reading is still wanted.
constexpr std::size_t kStopEvery = 0xFFFF;

std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// An event of a track as the file holds it.
struct MIDIEVENT {
  std::uint32_t nDelta = 0;
  std::size_t nData = 0;    // offset of the bytes after its status byte
  std::size_t nLength = 0;  // how many there are
  std::uint8_t cStatus = 0;
  bool bEnd = false;  // the end-of-track event
};

// Reads the event at `q`, delta time first, of a track that may run up to `end`, on the running
// status the events before it left; moves `q` past it. False when the bytes hold no whole event.
bool ReadEvent(const std::uint8_t* p, std::size_t end, std::size_t& q, std::uint8_t& running, MIDIEVENT& e) {
  int len = cMidiFile::ReadVarLen(p + q, end - q, e.nDelta);
  if (len == 0) return false;
  q += static_cast<std::size_t>(len);
  if (q >= end) return false;
  std::uint8_t status = running;
  if (p[q] & 0x80) status = p[q++];
  // Data bytes with no status to run on.
  if (status == 0) return false;
  running = status;
  std::uint64_t size = 0;
  e.bEnd = false;
  if (status >= 0xC0 && status <= 0xDF) {
    size = 1;
  } else if (status == 0xF0 || status == 0xF7) {
    std::uint32_t v = 0;
    len = cMidiFile::ReadVarLen(p + q, end - q, v);
    if (len == 0) return false;
    size = static_cast<std::uint64_t>(len) + v;
  } else if (status == 0xFF) {
    if (q >= end) return false;
    std::uint32_t v = 0;
    len = cMidiFile::ReadVarLen(p + q + 1, end - q - 1, v);
    if (len == 0) return false;
    size = 1 + static_cast<std::uint64_t>(len) + v;
    e.bEnd = p[q] == 0x2F;
  } else {
    size = 2;
  }
  if (size > end - q) return false;
  e.nData = q;
  e.nLength = static_cast<std::size_t>(size);
  e.cStatus = status;
  q += e.nLength;
  return true;
}

}  // namespace

cMidiFile::cMidiFile(const char* name, MidiStop stop) : m_strName(name), m_fnStop(std::move(stop)) { Create(name); }

int cMidiFile::ReadVarLen(const std::uint8_t* bytes, std::size_t avail, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (static_cast<std::size_t>(i) >= avail) return 0;
    value = (value << 7) | (bytes[i] & 0x7F);
    if ((bytes[i] & 0x80) == 0) return i + 1;
  }
  return 0;
}

int cMidiFile::WriteVarLen(std::uint8_t* buffer, std::uint32_t value) {
  if (value > kMaxTime) return 0;
  int n = 1;
  for (std::uint32_t v = value >> 7; v != 0; v >>= 7) ++n;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t group = static_cast<std::uint8_t>((value >> (7 * (n - 1 - i))) & 0x7F);
    buffer[i] = static_cast<std::uint8_t>(group | (i < n - 1 ? 0x80 : 0));
  }
  return n;
}

bool cMidiFile::Create(const char* name) {
  m_strName = name;
  m_vImage.clear();
  m_dReserved = 0.0;
  std::vector<std::uint8_t> bytes;
  if (plat::ReadWholeFile(plat::HostPath(name), bytes, kMaxMidiFile) != plat::ReadStatus::Ok) {
    ReportDebugf(kTextMidiCreateFail, name);
    return false;
  }
  m_vImage = Init(bytes.data(), bytes.size());
  return HasImage();
}

bool cMidiFile::Probe(const char* name) {
  std::vector<std::uint8_t> head;
  if (plat::ReadFileHead(plat::HostPath(name), head, kHeaderBytes, kMaxMidiFile) != plat::ReadStatus::Ok) {
    ReportDebugf(kTextMidiCreateFail, name);
    return false;
  }
  return CheckHeader(name, head.data(), head.size());
}

bool cMidiFile::CheckHeader(const char* name, const std::uint8_t* p, std::size_t n) {
  if (n < 4 || std::memcmp(p, "MThd", 4) != 0) {
    ReportDebugf(kTextMidiNotSmf4, name);
    return false;
  }
  if (n < 8 || std::memcmp(p + 4, "\0\0\0\x06", 4) != 0) {
    ReportDebugf(kTextMidiNotSmf6, name);
    return false;
  }
  const int format = n >= 10 ? (p[8] << 8 | p[9]) : -1;
  if (format == 2) {
    ReportDebugf(kTextMidiFormat2, name);
    return false;
  }
  if (format > 2 || format < 0) {
    ReportDebugf(kTextMidiFormatOther, name);
    return false;
  }
  if (n < kHeaderBytes || std::memcmp(p + 14, "MTrk", 4) != 0) {
    ReportDebugf(kTextMidiNotSmf4, name);
    return false;
  }
  return true;
}

std::vector<std::uint8_t> cMidiFile::Init(const std::uint8_t* p, std::size_t n) {
  const char* name = m_strName.c_str();
  if (!CheckHeader(name, p, n)) return {};
  std::vector<std::uint8_t> image;
  if (!Convert(p, n, image)) {
    // A reading given up is no fault of the file.
    if (!m_bStopped) ReportDebugf(kTextMidiDamaged, name);
    return {};
  }
  return image;
}

bool cMidiFile::Convert(const std::uint8_t* p, std::size_t n, std::vector<std::uint8_t>& image) {
  std::vector<TRACKSPAN> tracks;
  std::uint32_t endTime = 0;
  std::size_t bound = 0;
  if (!SplitTracks(p, n, tracks, endTime, bound)) return false;
  image.resize(bound);
  const std::uint8_t header[kMidiImageEvents] = {'M', 'T', 'h', 'd',   0,     0,   0,   6,   0,
                                                 0,   0,   1,   p[12], p[13], 'M', 'T', 'r', 'k'};
  std::memcpy(image.data(), header, sizeof header);
  if (!MergeTracks(p, n, tracks, endTime, image)) return false;
  const std::uint32_t length = static_cast<std::uint32_t>(image.size() - kMidiImageEvents);
  image[18] = static_cast<std::uint8_t>(length >> 24);
  image[19] = static_cast<std::uint8_t>(length >> 16);
  image[20] = static_cast<std::uint8_t>(length >> 8);
  image[21] = static_cast<std::uint8_t>(length);
  return true;
}

bool cMidiFile::SplitTracks(const std::uint8_t* p, std::size_t n, std::vector<TRACKSPAN>& tracks,
                            std::uint32_t& endTime, std::size_t& imageBound) {
  const std::size_t count = static_cast<std::size_t>(p[10] << 8 | p[11]);
  std::size_t pos = 14;
  std::uint64_t latest = 0;
  std::size_t events = 0;
  imageBound = kMidiImageEvents;
  while (tracks.size() < count && pos <= n && n - pos >= 8) {
    const std::uint64_t declared = Be32(p + pos + 4);
    const std::size_t chunkEnd = static_cast<std::size_t>(std::min<std::uint64_t>(n, pos + 8 + declared));
    if (std::memcmp(p + pos, "MTrk", 4) != 0) {
      // A chunk of another kind between the tracks is skipped whole.
      pos = chunkEnd;
      continue;
    }
    // A track runs to its end-of-track event, as players of these files read it, whatever length its
    // chunk header declares; only the end of the file bounds it.
    std::size_t q = pos + 8;
    TRACKSPAN span{q, n};
    std::uint64_t time = 0;
    std::uint8_t running = 0;
    while (q < n) {
      const std::size_t at = q;
      MIDIEVENT e;
      if (!ReadEvent(p, n, q, running, e)) return false;
      time += e.nDelta;
      if (time > kMaxTime) return false;
      if (e.bEnd) {
        span.nEnd = at;
        break;
      }
      // In the image the event has its status byte, and a delta no longer than its delta here (the
      // event before it in the image is no earlier than the one before it in its track).
      imageBound += q - at + 1;
      if ((++events & kStopEvery) == 0 && Stopped()) return false;
    }
    // A track that stops at the end of the file without an end-of-track event ends there.
    tracks.push_back(span);
    latest = std::max(latest, time);
    // The next track follows the end-of-track event; a chunk declared longer than its events (padding
    // after the end of track) is passed over when a track chunk follows where it declares its end.
    pos = q;
    const bool trackFollows = n - q >= 4 && std::memcmp(p + q, "MTrk", 4) == 0;
    if (!trackFollows && chunkEnd > q && n - chunkEnd >= 4 && std::memcmp(p + chunkEnd, "MTrk", 4) == 0) pos = chunkEnd;
  }
  if (tracks.empty()) return false;
  endTime = static_cast<std::uint32_t>(latest);
  // The image's one end of track: a delta of up to four bytes and FF 2F 00.
  imageBound += 4 + 3;
  return true;
}

bool cMidiFile::MergeTracks(const std::uint8_t* p, std::size_t n, const std::vector<TRACKSPAN>& tracks,
                            std::uint32_t endTime, std::vector<std::uint8_t>& image) {
  // Each track's next event, the earliest on top; at equal times the lower track's. A track's own
  // events leave in their order, so the image needs no list of all the events.
  struct CURSOR {
    std::uint32_t nTime;
    std::uint32_t nTrack;
    std::size_t nPos;
    std::uint8_t cRunning;
    MIDIEVENT e;
  };
  auto later = [](const CURSOR& a, const CURSOR& b) {
    return a.nTime != b.nTime ? a.nTime > b.nTime : a.nTrack > b.nTrack;
  };
  // Reads the cursor's next event; false at its track's end (the events were checked before).
  auto next = [&](CURSOR& c) {
    if (c.nPos >= tracks[c.nTrack].nEnd || !ReadEvent(p, n, c.nPos, c.cRunning, c.e)) return false;
    c.nTime += c.e.nDelta;
    return true;
  };
  std::vector<CURSOR> heap;
  heap.reserve(tracks.size());
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    CURSOR c{0, static_cast<std::uint32_t>(t), tracks[t].nBegin, 0, {}};
    if (next(c)) heap.push_back(c);
  }
  std::make_heap(heap.begin(), heap.end(), later);
  std::uint8_t* out = image.data() + kMidiImageEvents;
  std::uint32_t prev = 0;
  std::size_t events = 0;
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    CURSOR& c = heap.back();
    // The track on top goes on until another track's next event comes first (a lone track to its end).
    const CURSOR* other = heap.size() > 1 ? &heap.front() : nullptr;
    bool more = true;
    do {
      out += WriteVarLen(out, c.nTime - prev);
      prev = c.nTime;
      *out++ = c.e.cStatus;
      const std::uint8_t* data = p + c.e.nData;
      for (std::size_t i = 0; i < c.e.nLength; ++i) out[i] = data[i];
      out += c.e.nLength;
      if ((++events & kStopEvery) == 0 && Stopped()) return false;
      more = next(c);
    } while (more && (other == nullptr || !later(c, *other)));
    if (more) std::push_heap(heap.begin(), heap.end(), later);
    else heap.pop_back();
  }
  out += WriteVarLen(out, endTime - prev);
  *out++ = 0xFF;
  *out++ = 0x2F;
  *out++ = 0x00;
  image.resize(static_cast<std::size_t>(out - image.data()));
  return true;
}

std::vector<plat::MidiShort> cMidiFile::InstrumentChoices() const {
  std::vector<plat::MidiShort> choices;
  std::uint16_t noted = 0;  // channels whose first note is listed
  const std::uint8_t* p = m_vImage.data();
  const std::size_t end = m_vImage.size();
  std::size_t q = HasImage() ? static_cast<std::size_t>(kMidiImageEvents) : end;
  while (q < end) {
    std::uint32_t delta = 0, size = 0;
    int len = ReadVarLen(p + q, end - q, delta);
    if (len == 0 || static_cast<std::size_t>(len) >= end - q) break;
    q += static_cast<std::size_t>(len);
    const std::uint8_t status = p[q++];
    if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
      // The length follows the status (a meta event's after its type).
      const std::size_t at = q + (status == 0xFF ? 1 : 0);
      if (at >= end || (len = ReadVarLen(p + at, end - at, size)) == 0) break;
      q = at + static_cast<std::size_t>(len);
      if (status == 0xF0) choices.push_back({status, 0, 0});
    } else {
      size = status >= 0xC0 && status <= 0xDF ? 1 : 2;
      if (size > end - q) break;
      const std::uint8_t d1 = p[q], d2 = size > 1 ? p[q + 1] : 0;
      const std::uint8_t kind = status & 0xF0;
      const auto bit = static_cast<std::uint16_t>(1u << (status & 0x0F));
      const bool firstNote = kind == 0x90 && d2 != 0 && (noted & bit) == 0;
      if (firstNote) noted |= bit;
      if (firstNote || kind == 0xC0 || (kind == 0xB0 && (d1 == 0 || d1 == 32))) choices.push_back({status, d1, d2});
    }
    if (size > end - q) break;
    q += size;
  }
  return choices;
}
