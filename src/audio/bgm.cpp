#include "audio/bgm.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "audio/audio_state.h"
#include "audio/mixer.h"
#include "app/saturate.h"

cBgm bgmMain;

namespace {

void CopyPath(char (&dst)[260], const char* src) {
  std::strncpy(dst, src, sizeof dst - 1);
  dst[sizeof dst - 1] = '\0';
}

}  // namespace

cBgm::~cBgm() { Release(); }

int cBgm::Init(int channels, OGGTRACK* oggTracks, MIDTRACK* midTracks, int tracks, int useDirectMusic) {
  if (!m_bOutput) {
    // Music positions run on even without a sound device: the output is the silent one then.
    cMixer::Get().AcquireOutput();
    m_bOutput = true;
  }
  cAudioGuard lk(AudioLock());
  m_bInit = 1;
  if (m_Ggs.Init(useDirectMusic)) {
    m_bUseGgs = 1;
  } else {
    m_bUseGgs = 0;
    m_Stream.Clear();
  }
  // The tables are kept before the OGG player is started, so that a failed start leaves a manager
  // whose every call still finds its vectors sized.
  m_lpOggTrack = oggTracks;
  m_lpMidTrack = midTracks;
  m_vTrackKind.assign(static_cast<std::size_t>(std::max(tracks, 0)), 0);
  const int ok = m_Ogg.LoadDll();
  SetChannels(channels);
  return ok;
}

int cBgm::SetChannels(int n) {
  cAudioGuard lk(AudioLock());
  n = std::max(n, 0);
  if (!m_bUseGgs) m_Stream.Resize(n);
  m_Ogg.CreatePlayers(n);
  m_vChannelState.assign(static_cast<std::size_t>(n), 0);
  return 1;
}

int cBgm::GetTrackKind(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= m_vTrackKind.size()) return 0;
  return m_vTrackKind[static_cast<std::size_t>(track)];
}

int cBgm::GetChannelState(int channel) const {
  if (channel < 0 || static_cast<std::size_t>(channel) >= m_vChannelState.size()) return 0;
  return m_vChannelState[static_cast<std::size_t>(channel)];
}

bool cBgm::IsTrack(int t) {
  if (t >= 0 && static_cast<std::size_t>(t) < m_vTrackKind.size()) return true;
  m_vTrackKind.At(t);  // the checked-vector failure: report, quit
  return false;
}

int cBgm::SetTrack(int t, const char* path, int volume) {
  if (!m_bInit) return 1;
  cAudioGuard lk(AudioLock());
  // The track tables have no checks of their own: a bad track touches neither.
  if (!IsTrack(t)) return 0;
  int& kind = m_vTrackKind.At(t);
  const char* dot = std::strrchr(path, '.');
  std::string stored = path;
  if (dot == nullptr) {
    stored.clear();
    volume = 0;
  } else {
    const char* ext = dot + 1;
    if (std::strcmp(ext, "mid") == 0 || std::strcmp(ext, "MID") == 0) {
      stored.replace(static_cast<std::size_t>(ext - path), std::string::npos, "mid");
      CopyPath(m_lpMidTrack[t].szPath, stored.c_str());
      m_lpMidTrack[t].nVolume = volume;
      kind = 2;
      return 1;
    }
    if (std::strcmp(ext, "ogg") == 0 || std::strcmp(ext, "OGG") == 0) {
      CopyPath(m_lpOggTrack[t].szPath, path);
      m_lpOggTrack[t].nVolume = volume;
      kind = 1;
      return 1;
    }
  }
  CopyPath(m_lpOggTrack[t].szPath, stored.c_str());
  m_lpOggTrack[t].nVolume = volume;
  CopyPath(m_lpMidTrack[t].szPath, stored.c_str());
  m_lpMidTrack[t].nVolume = volume;
  kind = 0;
  return 0;
}

void cBgm::StopMidi(int pause) {
  if (m_bUseGgs) m_Ggs.Stop(pause);
  else m_Stream.Stop(pause);
}

int cBgm::PlayOgg(int c, int t, int loop, int pauseMidi) {
  if (!m_Ogg.Play(c, m_lpOggTrack[t], loop, m_lpOggTrack[t].nVolume)) return 0;
  m_vChannelState.At(c) = 1;
  StopMidi(pauseMidi);
  return 1;
}

int cBgm::PlayMidi(int c, int t, int loop) {
  // The built-in player takes the track's volume as the output's master volume, as the library does.
  if (!m_bUseGgs) MidiOutSetMasterVolume(MidiMasterVolume(m_lpMidTrack[t].nVolume));
  const int ok = m_bUseGgs ? m_Ggs.Play(c, m_lpMidTrack[t].szPath, loop, m_lpMidTrack[t].nVolume)
                           : m_Stream.Play(c, m_lpMidTrack[t].szPath, loop);
  if (!ok) return 0;
  m_vChannelState.At(c) = 2;
  m_Ogg.Stop();
  return 1;
}

int cBgm::Play(int c, int t, int loop, int pause, int force) {
  if (!m_bInit) return 1;
  if (t == m_nCurTrack && force == 0) return 1;
  if (!IsTrack(t)) return 0;
  const int kind = m_vTrackKind.At(t);
  // The synthesiser loads on its own thread and a song on its player's loader; the track starts when
  // it is ready (a MIDI song when the synthesiser is too). The players take the lock only to switch to
  // a file they have read: the manager's own state is the window thread's.
  if (kind != 1 && !m_bUseGgs) MidiOutPrepareSynth();
  m_nCurTrack = t;
  int ok = 0;
  if (kind == 1) ok = PlayOgg(c, t, loop, 0);
  else if (kind == 2) ok = PlayMidi(c, t, loop);
  else ok = PlayOgg(c, t, loop, pause) || PlayMidi(c, t, loop);
  if (ok) return 1;
  if (c >= 0 && static_cast<std::size_t>(c) < m_vChannelState.size()) m_vChannelState[static_cast<std::size_t>(c)] = 0;
  m_nCurTrack = -1;
  m_Ogg.Stop();
  StopMidi(0);
  return 0;
}

void cBgm::Stop() {
  if (!m_bInit) return;
  cAudioGuard lk(AudioLock());
  StopMidi(0);
  m_Ogg.Stop();
}

void cBgm::Release() {
  {
    cAudioGuard lk(AudioLock());
    if (m_bInit) {
      m_Ogg.Release();
      if (m_bUseGgs) cGgs4Dll::Free();
      else m_Stream.Clear();
    }
    m_bInit = 0;
  }
  // The song loaders, their songs given up above, end at their next look at whether they are still
  // wanted: an OGG song's open before its next read of the file.
  m_Stream.EndLoader();
  m_Ogg.EndLoader();
  // The synthesiser stays (with whatever its loader is doing) for the next start of the music: the
  // loader never touches the output, which can go now.
  if (m_bOutput) {
    cMixer::Get().ReleaseOutput();
    m_bOutput = false;
  }
}

int BgmLevelVolume(int level, int entryVolume) {
  static constexpr int kLevels[8] = {0, 20, 50, 74, 82, 89, 95, 100};
  // The entry's volume comes from Bgm.dat and may be any int.
  return SaturateToInt(std::int64_t{kLevels[std::clamp(level, 0, 7)]} * entryVolume / 100);
}
