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

std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

cMidiFile::cMidiFile(const char* name) : m_strName(name) { Create(name); }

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

std::vector<std::uint8_t> cMidiFile::Init(const std::uint8_t* p, std::size_t n) {
  const char* name = m_strName.c_str();
  if (n < 4 || std::memcmp(p, "MThd", 4) != 0) {
    ReportDebugf(kTextMidiNotSmf4, name);
    return {};
  }
  if (n < 8 || std::memcmp(p + 4, "\0\0\0\x06", 4) != 0) {
    ReportDebugf(kTextMidiNotSmf6, name);
    return {};
  }
  const int format = n >= 10 ? (p[8] << 8 | p[9]) : -1;
  if (format == 2) {
    ReportDebugf(kTextMidiFormat2, name);
    return {};
  }
  if (format > 2 || format < 0) {
    ReportDebugf(kTextMidiFormatOther, name);
    return {};
  }
  if (n < 18 || std::memcmp(p + 14, "MTrk", 4) != 0) {
    ReportDebugf(kTextMidiNotSmf4, name);
    return {};
  }
  std::vector<std::uint8_t> image;
  if (!Convert(p, n, image)) {
    ReportDebugf(kTextMidiDamaged, name);
    return {};
  }
  return image;
}

bool cMidiFile::Convert(const std::uint8_t* p, std::size_t n, std::vector<std::uint8_t>& image) {
  std::vector<EVENTNODE> nodes;
  if (!SplitTracks(p, n, nodes)) return false;
  MergeTracks(nodes);
  BuildTrack(p, nodes, image);
  return true;
}

bool cMidiFile::SplitTracks(const std::uint8_t* p, std::size_t n, std::vector<EVENTNODE>& nodes) {
  const int tracks = p[10] << 8 | p[11];
  std::size_t pos = 14;
  std::uint64_t endTime = 0;
  std::uint32_t lastTrack = 0;
  int read = 0;
  while (read < tracks && pos <= n && n - pos >= 8) {
    const std::uint64_t declared = Be32(p + pos + 4);
    const std::size_t chunkEnd = static_cast<std::size_t>(std::min<std::uint64_t>(n, pos + 8 + declared));
    if (std::memcmp(p + pos, "MTrk", 4) != 0) {
      // A chunk of another kind between the tracks is skipped whole.
      pos = chunkEnd;
      continue;
    }
    // A track runs to its end-of-track event, as players of these files read it, whatever length its
    // chunk header declares; only the end of the file bounds it.
    const std::size_t end = n;
    const std::uint32_t track = static_cast<std::uint32_t>(read);
    std::size_t q = pos + 8;
    std::uint64_t time = 0;
    std::uint8_t running = 0;
    std::uint32_t seq = 0;
    bool ended = false;
    while (q < end) {
      std::uint32_t delta = 0;
      int len = ReadVarLen(p + q, end - q, delta);
      if (len == 0) return false;
      q += static_cast<std::size_t>(len);
      time += delta;
      if (time > kMaxTime || q >= end) return false;
      std::uint8_t status = running;
      if (p[q] & 0x80) status = p[q++];
      // Data bytes with no status to run on.
      if (status == 0) return false;
      running = status;
      const std::size_t data = q;
      std::uint64_t size = 0;
      if (status >= 0xC0 && status <= 0xDF) {
        size = 1;
      } else if (status == 0xF0 || status == 0xF7) {
        std::uint32_t v = 0;
        len = ReadVarLen(p + q, end - q, v);
        if (len == 0) return false;
        size = static_cast<std::uint64_t>(len) + v;
      } else if (status == 0xFF) {
        if (q >= end) return false;
        std::uint32_t v = 0;
        len = ReadVarLen(p + q + 1, end - q - 1, v);
        if (len == 0) return false;
        size = 1 + static_cast<std::uint64_t>(len) + v;
        if (p[q] == 0x2F) ended = true;
      } else {
        size = 2;
      }
      if (size > end - q) return false;
      q += static_cast<std::size_t>(size);
      if (ended) break;
      nodes.push_back({static_cast<std::uint32_t>(time), track, seq++, static_cast<std::uint32_t>(data),
                       static_cast<std::uint32_t>(size), status, false});
    }
    // A track that stops at the end of the file without an end-of-track event ends there.
    endTime = std::max(endTime, time);
    lastTrack = track;
    ++read;
    // The next track follows the end-of-track event; a chunk declared longer than its events (padding
    // after the end of track) is passed over when a track chunk follows where it declares its end.
    pos = q;
    const bool trackFollows = n - q >= 4 && std::memcmp(p + q, "MTrk", 4) == 0;
    if (!trackFollows && chunkEnd > q && n - chunkEnd >= 4 && std::memcmp(p + chunkEnd, "MTrk", 4) == 0) pos = chunkEnd;
  }
  if (read == 0) return false;
  nodes.push_back({static_cast<std::uint32_t>(endTime), lastTrack, UINT32_MAX, 0, 0, 0xFF, true});
  return true;
}

void cMidiFile::MergeTracks(std::vector<EVENTNODE>& nodes) {
  // Earliest first; at equal times the lower track first, each track in its own order.
  std::sort(nodes.begin(), nodes.end(), [](const EVENTNODE& a, const EVENTNODE& b) {
    if (a.nTime != b.nTime) return a.nTime < b.nTime;
    if (a.nTrack != b.nTrack) return a.nTrack < b.nTrack;
    return a.nSeq < b.nSeq;
  });
}

void cMidiFile::BuildTrack(const std::uint8_t* p, const std::vector<EVENTNODE>& nodes,
                           std::vector<std::uint8_t>& image) {
  image.assign({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, p[12], p[13], 'M', 'T', 'r', 'k', 0, 0, 0, 0});
  std::size_t bytes = image.size();
  for (const EVENTNODE& e : nodes) bytes += 5 + e.nLength + 2;
  image.reserve(bytes);
  std::uint32_t prev = 0;
  std::uint8_t vlq[4];
  for (const EVENTNODE& e : nodes) {
    const int len = WriteVarLen(vlq, e.nTime - prev);
    image.insert(image.end(), vlq, vlq + len);
    prev = e.nTime;
    image.push_back(e.cStatus);
    if (e.bEnd) {
      image.push_back(0x2F);
      image.push_back(0x00);
    } else {
      image.insert(image.end(), p + e.nData, p + e.nData + e.nLength);
    }
  }
  const std::uint32_t length = static_cast<std::uint32_t>(image.size() - kMidiImageEvents);
  image[18] = static_cast<std::uint8_t>(length >> 24);
  image[19] = static_cast<std::uint8_t>(length >> 16);
  image[20] = static_cast<std::uint8_t>(length >> 8);
  image[21] = static_cast<std::uint8_t>(length);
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
