#include "audio/ogg_player.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/report.h"
#include "audio/audio_text.h"
#include "audio/channel_mix.h"
#include "audio/ogg_pages.h"
#include "platform/file_io.h"
#include "platform/host_path.h"
#include "platform/ogg_decoder.h"

namespace {
constexpr std::size_t kMaxOggFile = std::size_t{512} << 20;
// How far back from its end a file's last page is looked for. Anything after that page holds nothing
// to play (a file written ahead of its download, or damaged): the decoder sees the file end there, so
// that a loop goes round at once rather than after the mix has read through it.
constexpr std::uint64_t kMaxOggTrail = std::uint64_t{4} << 20;
constexpr int kChunkFrames = 1024;
// A looping song of up to this many frames (1.5 s at 44.1 kHz, 512 KB) goes round from memory: a very
// short one goes round many times a block at the cost of a few frames' copying, and a longer one
// goes round once a block at most, through the decoder.
constexpr std::size_t kSongInMemoryFrames = 65536;
// Its runs at one rate, as many as a chain of links at other rates that short may well have; a song of
// more goes round through the decoder.
constexpr std::size_t kSongInMemoryParts = 64;
// The most channels the mix-down takes (audio/channel_mix.h).
constexpr int kMixedChannels = 8;

struct STREAMEND {
  bool whole = false;     // OggEndsCleanly: the last page ends the stream, nothing cut short after it
  std::uint64_t end = 0;  // where the last whole page ends; 0 when none lies within kMaxOggTrail
};

// Reads the file back from its end, a step at a time, until the last whole page; false on a read error,
// or when the song is no longer wanted (asked before each step).
bool FindStreamEnd(plat::FileReader& file, STREAMEND& out, const std::function<bool()>& wanted) {
  // Each step looks at the pages that start in the next kOggEndBytes bytes back, read with room for
  // the longest page from the last of them; the first step is also all that OggEndsCleanly needs.
  std::vector<std::uint8_t> step;
  const std::uint64_t size = file.Size();
  const std::uint64_t floor = size > kMaxOggTrail ? size - kMaxOggTrail : 0;
  for (std::uint64_t starts = size; starts > floor;) {
    if (!wanted()) return false;
    const std::uint64_t at = std::max(floor, starts >= kOggEndBytes ? starts - kOggEndBytes : 0);
    step.resize(static_cast<std::size_t>(std::min(size, starts + kOggEndBytes) - at));
    const long got = file.ReadAt(at, step.data(), step.size());
    if (got < 0) return false;
    step.resize(static_cast<std::size_t>(got));
    if (starts == size) out.whole = OggEndsCleanly(step.data(), step.size());
    if (const std::size_t end = OggLastPageEnd(step.data(), step.size(), static_cast<std::size_t>(starts - at))) {
      out.end = at + end;
      return true;
    }
    starts = at;
  }
  return true;
}

// Whether the file can be a song, looking at its first bytes only: the request's part, with the report
// line of a refusal. The file stays open in `file` for the loader.
bool ProbeSong(const char* path, plat::FileReader& file) {
  std::string error;
  switch (file.Open(plat::HostPath(path), kMaxOggFile)) {
    case plat::ReadStatus::Ok:
      if (file.Size() == 0) error = "the file is empty";
      else if (!plat::StartsAsVorbis(file)) error = "not an Ogg Vorbis stream";
      break;
    case plat::ReadStatus::Missing: error = "the file is missing"; break;
    case plat::ReadStatus::TooLarge:
      error = "the file is larger than " + std::to_string(kMaxOggFile >> 20) + " MB";
      break;
    case plat::ReadStatus::Error: error = "the file cannot be read"; break;
  }
  // The music stays silent; the report says which file and why.
  if (!error.empty()) ReportDebugf("Ogg %s: %s", path, error.c_str());
  return error.empty();
}

// The decoder of a file the request took: its end found and its first link's headers read (the
// loader's part); null, with the report line, when it does not open. `wanted` is asked between its
// reads: when it answers false the open is given up within a read or two, with no report line.
std::unique_ptr<plat::OggDecoder> OpenSong(plat::FileReader file, const std::string& path,
                                           const std::function<bool()>& wanted) {
  std::unique_ptr<plat::OggDecoder> dec;
  std::string error;
  STREAMEND tail;
  if (!FindStreamEnd(file, tail, wanted)) {
    if (!wanted()) return nullptr;
    error = "the file cannot be read";
  } else if (tail.end == 0 && file.Size() > kMaxOggTrail) {
    error = "no whole page in the file's last " + std::to_string(kMaxOggTrail >> 20) + " MB (damaged)";
  } else {
    // Nothing after the last page is read, by the open nor later by the mix.
    if (tail.end != 0) file.Clip(tail.end);
    dec = plat::OpenOggDecoder(std::move(file), error, wanted);
  }
  if (!dec && error.empty()) return nullptr;  // given up
  if (!dec) ReportDebugf("Ogg %s: %s", path.c_str(), error.c_str());
  // A stream cut short plays as far as it goes; the report names it.
  else if (!tail.whole) ReportDebugf("Ogg %s: the stream does not end whole (cut short or damaged)", path.c_str());
  return dec;
}
}  // namespace

// ---- cVoxPlayer

cVoxPlayer::cVoxPlayer() { cMixer::Get().AddSource(this); }

cVoxPlayer::~cVoxPlayer() { cMixer::Get().RemoveSource(this); }

cVoxPlayer::SONGROOM cVoxPlayer::MakeRoom(bool loops) {
  SONGROOM room;
  room.chunk.resize(static_cast<std::size_t>(kChunkFrames) * 2);
  // Never moved while the mix fills it.
  if (loops) {
    room.song.reserve(kSongInMemoryFrames * 2);
    room.parts.reserve(kSongInMemoryParts);
  }
  return room;
}

void cVoxPlayer::Start(std::unique_ptr<plat::OggDecoder> decoder, std::string path, SONGROOM& room) {
  cAudioGuard lk(AudioLock());
  Close();
  m_lpDecoder = std::move(decoder);
  m_sPath = std::move(path);
  m_bSkipReported = m_bWideReported = false;
  m_vChunk.swap(room.chunk);
  m_vSong.swap(room.song);
  m_vSongParts.swap(room.parts);
  ResetStream();
  m_bPlaying = true;
}

void cVoxPlayer::ResetStream() {
  m_nChunkPos = m_nChunkFrames = 0;
  m_lpChunk = m_vChunk.data();
  m_vSong.clear();
  m_vSongParts.clear();
  // Kept while there is room for it (a song asked for with its loop count has the room).
  m_bKeepSong = m_nLoop != 0 && m_vSong.capacity() >= kSongInMemoryFrames * 2;
  m_bFromMemory = false;
  m_nLoopsLeft = m_nLoop;
  m_bEnded = false;
  m_nPlayed = 0;
  m_Resampler.Reset(kMixRate);
}

void cVoxPlayer::Stop() {
  cAudioGuard lk(AudioLock());
  m_bPlaying = false;
}

void cVoxPlayer::Close() {
  cAudioGuard lk(AudioLock());
  m_bPlaying = false;
  m_lpDecoder.reset();
  m_nChunkPos = m_nChunkFrames = 0;
  m_vSong = {};
  m_vSongParts = {};
  m_bKeepSong = m_bFromMemory = false;
}

void cVoxPlayer::SetLoop(int count) {
  cAudioGuard lk(AudioLock());
  m_nLoop = std::max(count, 0);
  m_nLoopsLeft = m_nLoop;
}

void cVoxPlayer::SetVolume(float volume) {
  cAudioGuard lk(AudioLock());
  m_fVolume = std::clamp(volume, 0.0f, 1.0f);
}

std::size_t cVoxPlayer::DecodeChunk() {
  const plat::OggSound sound = m_lpDecoder->Read(kChunkFrames);
  const auto got = static_cast<std::size_t>(sound.frames);
  m_lpChunk = m_vChunk.data();
  if (got == 0) return 0;
  MixToStereo(sound.channel, sound.channels, sound.frames, m_vChunk.data());
  m_nChunkRate = sound.rate;
  if (sound.channels > kMixedChannels && !m_bWideReported) {
    m_bWideReported = true;
    ReportDebugf(
        "Ogg %s: %d channels: the player mixes the first %d down as 7.1 (without its low-frequency "
        "channel, the %dth) and leaves the others out",
        m_sPath.c_str(), sound.channels, kMixedChannels, kMixedChannels);
  }
  if (m_bKeepSong) {
    const bool newPart = m_vSongParts.empty() || m_vSongParts.back().rate != sound.rate;
    if (m_vSong.size() / 2 + got > kSongInMemoryFrames || (newPart && m_vSongParts.size() == m_vSongParts.capacity())) {
      // Beyond the room taken at the start, which the mix never adds to: the song goes round through the
      // decoder. (Its room is let go with the song, off the mix's thread.)
      m_bKeepSong = false;
      m_vSong.clear();
      m_vSongParts.clear();
    } else {
      m_vSong.insert(m_vSong.end(), m_vChunk.begin(), m_vChunk.begin() + static_cast<std::ptrdiff_t>(2 * got));
      if (newPart) m_vSongParts.push_back({0, sound.rate});
      m_vSongParts.back().end = m_vSong.size() / 2;
    }
  }
  return got;
}

void cVoxPlayer::PlaySongPart(std::size_t part) {
  m_nSongPart = part;
  m_nChunkPos = 0;
  if (part >= m_vSongParts.size()) {
    m_nChunkFrames = 0;
    return;
  }
  const std::size_t start = part > 0 ? m_vSongParts[part - 1].end : 0;
  m_lpChunk = m_vSong.data() + 2 * start;
  m_nChunkFrames = m_vSongParts[part].end - start;
  m_nChunkRate = m_vSongParts[part].rate;
}

bool cVoxPlayer::NextChunk() {
  m_nChunkPos = 0;
  if (m_bFromMemory) {
    PlaySongPart(m_nSongPart + 1);
    if (m_nChunkFrames > 0) return true;
  } else {
    m_nChunkFrames = DecodeChunk();
    if (m_nChunkFrames > 0) return true;
    if (m_lpDecoder->Interrupted()) return false;
  }
  // The end of the song: go round again without a break while loops are left.
  if (m_nLoopsLeft == 0) {
    m_bEnded = true;
    return false;
  }
  if (m_nLoopsLeft != kVoxLoopEndless) --m_nLoopsLeft;
  if (m_bKeepSong) {
    // The whole song was kept: it plays on from memory.
    m_bKeepSong = false;
    m_bFromMemory = true;
  }
  if (m_bFromMemory) {
    PlaySongPart(0);
  } else {
    m_lpDecoder->Rewind();
    m_nChunkFrames = DecodeChunk();
  }
  if (m_nChunkFrames == 0 && (m_bFromMemory || !m_lpDecoder->Interrupted())) m_bEnded = true;
  return m_nChunkFrames > 0;
}

// (Inline: it runs for every frame of the song, and the mix below is its only caller.)
inline int cVoxPlayer::PullFrame(float* frame) {
  if (m_nChunkPos >= m_nChunkFrames && !NextChunk()) [[unlikely]] {
    if (m_bEnded) return 0;
    // The decoder has done the work this block may (a long run of links without sound, or of damaged
    // bytes): the rest of the block is silent, and the stream goes on at the next.
    frame[0] = frame[1] = 0.0f;
    return m_nChunkRate;
  }
  const float* s = m_lpChunk + m_nChunkPos * 2;
  frame[0] = s[0];
  frame[1] = s[1];
  ++m_nChunkPos;
  return m_nChunkRate;
}

void cVoxPlayer::MixInto(float* out, int frames) {
  if (!m_bPlaying || !m_lpDecoder) return;
  try {
    Mix(out, frames);
  } catch (const std::bad_alloc&) {
    // (What the decoder was doing is left unfinished: it is not asked again, and goes with the song.)
    m_bPlaying = false;
    ReportDebugf("Ogg %s: not enough memory to play the song", m_sPath.c_str());
  }
}

void cVoxPlayer::Mix(float* out, int frames) {
  m_lpDecoder->BeginBlock(frames);
  int done = 0;
  while (done < frames) {
    const int n = std::min(frames - done, kPieceFrames);
    const int got = m_Resampler.Run(m_aPiece, n, [this](float* f) { return PullFrame(f); });
    for (int i = 0; i < got * 2; ++i) out[2 * done + i] += m_aPiece[i] * m_fVolume;
    done += got;
    if (got < n) break;
  }
  m_nPlayed += done;
  if (done < frames) m_bPlaying = false;
  // A later link passed over is reported once for the song, as the open reports the first.
  if (!m_bSkipReported && !m_lpDecoder->SkippedLink().empty()) {
    m_bSkipReported = true;
    ReportDebugf("Ogg %s: %s", m_sPath.c_str(), m_lpDecoder->SkippedLink().c_str());
  }
}

cVoxPlayer* CreateVox() { return new (std::nothrow) cVoxPlayer(); }

// ---- cOggPlayer

cOggPlayer::~cOggPlayer() {
  EndLoader();
  DeletePlayers();
}

int cOggPlayer::LoadDll() {
  // The player is built in; the factory is there as soon as it is asked for.
  m_lpCreateVox = &CreateVox;
  if (m_lpCreateVox == nullptr) {
    ErrorBox(kTextOggInitFail);
    return 0;
  }
  return 1;
}

int cOggPlayer::CreatePlayers(int n) {
  // Players of an earlier call are deleted here rather than left behind.
  DeletePlayers();
  n = std::max(n, 0);
  cAudioGuard lk(AudioLock());
  for (int i = 0; i < n; ++i) {
    cVoxPlayer* p = m_lpCreateVox != nullptr ? m_lpCreateVox() : nullptr;
    if (p == nullptr) {
      OutOfMemoryError();
      return 0;
    }
    m_lpPlayer.push_back(p);
  }
  return 1;
}

cVoxPlayer* cOggPlayer::GetPlayer(int channel) const {
  if (channel < 0 || static_cast<std::size_t>(channel) >= m_lpPlayer.size()) return nullptr;
  return m_lpPlayer[static_cast<std::size_t>(channel)];
}

int cOggPlayer::Play(int channel, const OGGTRACK& track, int loop, int volume) {
  if (track.szPath[0] == '\0') return 0;
  Stop();
  cVoxPlayer* p = GetPlayer(channel);
  if (p == nullptr) {
    m_nPlaying = -1;
    return 0;
  }
  p->Close();
  plat::FileReader file;
  if (!ProbeSong(track.szPath, file)) {
    m_nPlaying = -1;
    return 0;
  }
  // Full volume too: a track at 100 % after a quieter one must not keep the quieter volume.
  p->SetVolume(static_cast<float>(volume * 0.01));
  p->SetLoop(loop ? kVoxLoopEndless : 0);
  const std::uint64_t ticket = m_Loader.Ticket();
  // A copyable job: the file it opened goes with it in a shared holder.
  auto held = std::make_shared<plat::FileReader>(std::move(file));
  // A job that comes back was refused its thread.
  const std::function<void()> refused =
      m_Loader.Post([this, channel, ticket, held, path = std::string(track.szPath),
                     loops = loop != 0] { Load(channel, ticket, *held, path, loops); },
                    "the song is not played");
  if (refused) {
    m_nPlaying = -1;
    return 0;
  }
  m_nPlaying = channel;
  return 1;
}

void cOggPlayer::Load(int channel, std::uint64_t ticket, plat::FileReader& file, const std::string& path, bool loops) {
  // A request made since has the last word: its own job follows this one.
  if (!m_Loader.Wanted(ticket)) return;
  std::unique_ptr<plat::OggDecoder> dec;
  cVoxPlayer::SONGROOM room;
  std::string name;
  // A song too large for the memory left, to open or to start, is refused as a damaged one is: every
  // allocation of its start is made here, before it starts.
  try {
    dec = OpenSong(std::move(file), path, [this, ticket] { return m_Loader.Wanted(ticket); });
    if (!dec) return;
    room = cVoxPlayer::MakeRoom(loops);
    name = path;
  } catch (const std::bad_alloc&) {
    dec.reset();
    ReportDebugf("Ogg %s: not enough memory to open the song", path.c_str());
    return;
  }
  {
    cAudioGuard lk(AudioLock());
    // A play, a stop or new players since it was asked for have the last word; the decoder not taken
    // is closed here, off the window thread.
    if (!m_Loader.Wanted(ticket)) return;
    if (cVoxPlayer* p = GetPlayer(channel)) p->Start(std::move(dec), std::move(name), room);
  }
}

void cOggPlayer::Stop() {
  cAudioGuard lk(AudioLock());
  m_Loader.GiveUp();
  if (m_nPlaying < 0) return;
  if (cVoxPlayer* p = GetPlayer(m_nPlaying)) p->Stop();
  m_nPlaying = -1;
}

void cOggPlayer::SetVolume(int channel, float volume) {
  if (cVoxPlayer* p = GetPlayer(channel)) p->SetVolume(volume);
}

void cOggPlayer::DeletePlayers() {
  cAudioGuard lk(AudioLock());
  m_Loader.GiveUp();
  for (cVoxPlayer* p : m_lpPlayer) delete p;
  m_lpPlayer.clear();
  m_nPlaying = -1;
}

void cOggPlayer::Release() {
  DeletePlayers();
  m_lpCreateVox = nullptr;
}

void cOggPlayer::EndLoader() { m_Loader.End(); }
