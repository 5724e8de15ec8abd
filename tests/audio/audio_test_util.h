// Fixtures shared by the audio tests: byte builders for WAV and MIDI files, a temporary folder, the
// report file read back, and a synthesiser that records what it is sent.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/held_report.h"
#include "app/report.h"
#include "audio/midi_out.h"
#include "audio/midi_stream.h"
#include "audio/mixer.h"
#include "platform/synth.h"

using Bytes = std::vector<std::uint8_t>;

inline void PutLe(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutBe(Bytes& b, std::uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A MIDI track's end event (delta 0, meta 2F).
inline const Bytes kEnd{0x00, 0xFF, 0x2F, 0x00};

// A RIFF chunk (id, declared size = body size unless given, padded to even).
inline Bytes Chunk(const char* id, const Bytes& body, long declared = -1) {
  Bytes b(id, id + 4);
  PutLe(b, static_cast<std::uint32_t>(declared >= 0 ? declared : static_cast<long>(body.size())), 4);
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
  return b;
}
inline Bytes Riff(const Bytes& chunks) {
  Bytes body{'W', 'A', 'V', 'E'};
  body.insert(body.end(), chunks.begin(), chunks.end());
  return Chunk("RIFF", body);
}
// A "fmt " body of `size` bytes (14, 16 or 18).
inline Bytes FmtBody(int channels, int rate, int bits, int size = 16, int tag = 1, int cbSize = 0) {
  Bytes b;
  const int align = channels * bits / 8;
  PutLe(b, static_cast<std::uint32_t>(tag), 2);
  PutLe(b, static_cast<std::uint32_t>(channels), 2);
  PutLe(b, static_cast<std::uint32_t>(rate), 4);
  PutLe(b, static_cast<std::uint32_t>(align * rate), 4);
  PutLe(b, static_cast<std::uint32_t>(align), 2);
  if (size >= 16) PutLe(b, static_cast<std::uint32_t>(bits), 2);
  if (size >= 18) PutLe(b, static_cast<std::uint32_t>(cbSize), 2);
  return b;
}
// A PCM WAV whose every frame holds the same sample values (one per channel, as stored).
inline Bytes ConstantWav(int channels, int rate, int bits, int frames, std::vector<int> values) {
  Bytes data;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      PutLe(data, static_cast<std::uint32_t>(values[static_cast<std::size_t>(c)]), bits / 8);
  return Riff(Cat({Chunk("fmt ", FmtBody(channels, rate, bits)), Chunk("data", data)}));
}

// MIDI files: a track chunk around raw event bytes, and the whole file.
inline Bytes Track(const Bytes& events) {
  Bytes b{'M', 'T', 'r', 'k'};
  PutBe(b, static_cast<std::uint32_t>(events.size()), 4);
  b.insert(b.end(), events.begin(), events.end());
  return b;
}
inline Bytes Smf(int format, int division, const std::vector<Bytes>& tracks) {
  Bytes b{'M', 'T', 'h', 'd', 0, 0, 0, 6};
  PutBe(b, static_cast<std::uint32_t>(format), 2);
  PutBe(b, static_cast<std::uint32_t>(tracks.size()), 2);
  PutBe(b, static_cast<std::uint32_t>(division), 2);
  for (const Bytes& t : tracks) {
    Bytes c = Track(t);
    b.insert(b.end(), c.begin(), c.end());
  }
  return b;
}

// A temporary folder, removed with everything in it; the report file is opened inside it.
class cTempDir {
 public:
  cTempDir() {
    char name[] = "/tmp/kx_audio_XXXXXX";
    m_Path = mkdtemp(name);
    ReportOpen((m_Path / "Report_Game.txt").c_str());
  }
  ~cTempDir() {
    ReportOpen("/dev/null");
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
  }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string path = (m_Path / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::vector<std::string> ReportLines() const {
    std::ifstream in(m_Path / "Report_Game.txt", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t e; (e = all.find("\r\n", at)) != std::string::npos; at = e + 2)
      lines.push_back(all.substr(at, e - at));
    return lines;
  }
  const std::filesystem::path& Path() const { return m_Path; }

 private:
  std::filesystem::path m_Path;
};

inline std::string Format(const char* format, const std::string& arg) {
  char buf[1024];
  std::snprintf(buf, sizeof buf, format, arg.c_str());
  return buf;
}

// The report lines a message gives: one per line of its text (the report file ends each with CR LF).
inline std::vector<std::string> ReportOf(const char* format, const std::string& arg) {
  const std::string text = Format(format, arg);
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t e; (e = text.find('\n', at)) != std::string::npos; at = e + 1)
    lines.push_back(text.substr(at, e - at));
  lines.push_back(text.substr(at));
  return lines;
}

// One of the kernel's counts of this process's reads and writes (or only the calling thread's, with
// "/proc/thread-self/io"): "rchar:" the bytes read from files so far, whichever way, "syscw:" the
// calls that wrote.
inline std::uint64_t IoCount(const char* what, const char* io = "/proc/self/io") {
  std::ifstream in(io);
  std::string key;
  std::uint64_t value = 0;
  while (in >> key >> value)
    if (key == what) return value;
  return 0;
}
inline std::uint64_t BytesRead(const char* io = "/proc/self/io") { return IoCount("rchar:", io); }

// Renders `frames` stereo frames of the whole mix.
inline std::vector<float> Render(int frames) {
  // Songs load on their set's loader, the synthesiser on its own thread; what the tests hear starts
  // once both are done.
  MidiWaitForSongs();
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  cMixer::Get().Render(out.data(), frames);
  // What the mix held back for the window thread, written as its loop would.
  WriteHeldReports();
  return out;
}

inline float Peak(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float p = 0;
  for (std::size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::fabs(v[i]));
  return p;
}

// Records every message with the frame (counted over all rendered frames) at which it arrived.
struct MidiRecord {
  struct Event {
    std::int64_t frame;
    std::uint8_t status, data1, data2;
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> events;
  std::vector<Bytes> sysex;
  int soundOffs = 0;
  std::int64_t frames = 0;
  std::vector<std::vector<plat::MidiShort>> prepared;  // each song's choices, as the loader passed them
  std::function<void()> onPrepare;                     // run (on the loader) before each is recorded
};

class cRecordingSynth final : public plat::MidiSynth {
 public:
  explicit cRecordingSynth(std::shared_ptr<MidiRecord> rec) : m_Rec(std::move(rec)) {}
  void ShortMessage(std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override {
    m_Rec->events.push_back({m_Rec->frames, s, d1, d2});
  }
  void SysEx(const std::uint8_t* data, int size) override { m_Rec->sysex.emplace_back(data, data + size); }
  void AllSoundOff() override { ++m_Rec->soundOffs; }
  void MixInto(float*, int frames) override { m_Rec->frames += frames; }
  bool Prepare(const std::vector<plat::MidiShort>& choices, std::string&) override {
    if (m_Rec->onPrepare) m_Rec->onPrepare();
    m_Rec->prepared.push_back(choices);
    return true;
  }

 private:
  std::shared_ptr<MidiRecord> m_Rec;
};
