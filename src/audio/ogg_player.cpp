#include "audio/ogg_player.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/report.h"
#include "audio/audio_text.h"
#include "audio/ogg_pages.h"
#include "platform/file_io.h"
#include "platform/host_path.h"
#include "platform/ogg_decoder.h"

namespace {
constexpr std::size_t kMaxOggFile = std::size_t{512} << 20;
// How far back from its end a file's last page is looked for. Anything after that page holds nothing
// to play (a file written ahead of its download, or damaged), and libvorbisfile, left to find the
// page itself, reads back over it in steps that each read on to the end.
constexpr std::uint64_t kMaxOggTrail = std::uint64_t{4} << 20;
constexpr int kChunkFrames = 1024;

struct STREAMEND {
  bool whole = false;     // OggEndsCleanly: the last page ends the stream, nothing cut short after it
  std::uint64_t end = 0;  // where the last whole page ends; 0 when none lies within kMaxOggTrail
};

// Reads the file back from its end, a step at a time, until the last whole page; false on a read error.
bool FindStreamEnd(plat::FileReader& file, STREAMEND& out) {
  // Each step looks at the pages that start in the next kOggEndBytes bytes back, read with room for
  // the longest page from the last of them; the first step is also all that OggEndsCleanly needs.
  std::vector<std::uint8_t> step;
  const std::uint64_t size = file.Size();
  const std::uint64_t floor = size > kMaxOggTrail ? size - kMaxOggTrail : 0;
  for (std::uint64_t starts = size; starts > floor;) {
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
}  // namespace

// ---- cVoxPlayer

cVoxPlayer::cVoxPlayer() { cMixer::Get().AddSource(this); }

cVoxPlayer::~cVoxPlayer() { cMixer::Get().RemoveSource(this); }

int cVoxPlayer::Load(const char* path) {
  // Only the headers and the last pages are read here, outside the lock: the decoder reads the rest
  // while the mix plays it, so a request costs about the same for a file of any size the player takes.
  plat::FileReader file;
  std::unique_ptr<plat::OggDecoder> dec;
  std::string error;
  switch (file.Open(plat::HostPath(path), kMaxOggFile)) {
    case plat::ReadStatus::Ok: {
      STREAMEND tail;
      if (!FindStreamEnd(file, tail)) {
        error = "the file cannot be read";
        break;
      }
      if (tail.end == 0 && file.Size() > kMaxOggTrail) {
        // A file of another kind is named as such, as the decoder would name it.
        error = plat::StartsAsVorbis(file)
                    ? "no whole page in the file's last " + std::to_string(kMaxOggTrail >> 20) + " MB (damaged)"
                    : "not an Ogg Vorbis stream";
        break;
      }
      // Nothing after the last page is read, by the open nor later by the mix.
      if (tail.end != 0) file.Clip(tail.end);
      dec = plat::OpenOggDecoder(std::move(file), error);
      // A stream cut short plays as far as it goes; the report names it.
      if (dec && !tail.whole) ReportDebugf("Ogg %s: the stream does not end whole (cut short or damaged)", path);
      break;
    }
    case plat::ReadStatus::Missing: error = "the file is missing"; break;
    case plat::ReadStatus::TooLarge:
      error = "the file is larger than " + std::to_string(kMaxOggFile >> 20) + " MB";
      break;
    case plat::ReadStatus::Error: error = "the file cannot be read"; break;
  }
  // The music stays silent; the report says which file and why.
  if (!dec) ReportDebugf("Ogg %s: %s", path, error.c_str());
  cAudioGuard lk(AudioLock());
  Close();
  if (!dec) return 0;
  m_lpDecoder = std::move(dec);
  m_nChannels = m_lpDecoder->Channels();
  m_vChunk.assign(static_cast<std::size_t>(kChunkFrames) * m_nChannels, 0.0f);
  ResetStream();
  return 1;
}

void cVoxPlayer::ResetStream() {
  m_nChunkPos = m_nChunkFrames = 0;
  m_nLoopsLeft = m_nLoop;
  m_bEnded = false;
  m_nPlayed = 0;
  if (m_lpDecoder) m_Resampler.Reset(m_lpDecoder->SampleRate(), kMixRate);
}

void cVoxPlayer::Play() {
  cAudioGuard lk(AudioLock());
  if (!m_lpDecoder) return;
  if (m_bEnded) {
    m_lpDecoder->Rewind();
    ResetStream();
  }
  m_nLoopsLeft = m_nLoop;
  m_bPlaying = true;
}

void cVoxPlayer::Stop() {
  cAudioGuard lk(AudioLock());
  m_bPlaying = false;
}

void cVoxPlayer::Close() {
  cAudioGuard lk(AudioLock());
  m_bPlaying = false;
  m_lpDecoder.reset();
  m_nChannels = 0;
  m_nChunkPos = m_nChunkFrames = 0;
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

bool cVoxPlayer::PullFrame(float* frame) {
  if (m_nChunkPos >= m_nChunkFrames) {
    m_nChunkPos = 0;
    m_nChunkFrames = static_cast<std::size_t>(m_lpDecoder->Read(m_vChunk.data(), kChunkFrames));
    if (m_nChunkFrames == 0) {
      // The end of the stream: go round again without a break while loops are left.
      if (m_nLoopsLeft == 0 || !m_lpDecoder->Rewind()) return false;
      if (m_nLoopsLeft != kVoxLoopEndless) --m_nLoopsLeft;
      m_nChunkFrames = static_cast<std::size_t>(m_lpDecoder->Read(m_vChunk.data(), kChunkFrames));
      if (m_nChunkFrames == 0) return false;
    }
  }
  const float* s = m_vChunk.data() + m_nChunkPos * static_cast<std::size_t>(m_nChannels);
  frame[0] = s[0];
  frame[1] = m_nChannels >= 2 ? s[1] : s[0];
  ++m_nChunkPos;
  return true;
}

void cVoxPlayer::MixInto(float* out, int frames) {
  if (!m_bPlaying || !m_lpDecoder) return;
  if (static_cast<int>(m_vBlock.size()) < frames * 2) m_vBlock.resize(static_cast<std::size_t>(frames) * 2);
  const int got = m_Resampler.Run(m_vBlock.data(), frames, [this](float* f) { return PullFrame(f); });
  for (int i = 0; i < got * 2; ++i) out[i] += m_vBlock[static_cast<std::size_t>(i)] * m_fVolume;
  m_nPlayed += got;
  if (got < frames) {
    m_bPlaying = false;
    m_bEnded = true;
  }
}

cVoxPlayer* CreateVox() { return new (std::nothrow) cVoxPlayer(); }

// ---- cOggPlayer

cOggPlayer::~cOggPlayer() { DeletePlayers(); }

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
  if (p->Load(track.szPath) == 0) {
    m_nPlaying = -1;
    return 0;
  }
  // Full volume too: a track at 100 % after a quieter one must not keep the quieter volume.
  p->SetVolume(static_cast<float>(volume * 0.01));
  p->SetLoop(loop ? kVoxLoopEndless : 0);
  p->Play();
  m_nPlaying = channel;
  return 1;
}

void cOggPlayer::Stop() {
  if (m_nPlaying < 0) return;
  if (cVoxPlayer* p = GetPlayer(m_nPlaying)) p->Stop();
  m_nPlaying = -1;
}

void cOggPlayer::SetVolume(int channel, float volume) {
  if (cVoxPlayer* p = GetPlayer(channel)) p->SetVolume(volume);
}

void cOggPlayer::DeletePlayers() {
  for (cVoxPlayer* p : m_lpPlayer) delete p;
  m_lpPlayer.clear();
  m_nPlaying = -1;
}

void cOggPlayer::Release() {
  DeletePlayers();
  m_lpCreateVox = nullptr;
}
