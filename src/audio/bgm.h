// The music manager: a table of tracks, each naming an OGG file, a MIDI file or both, played one at a
// time on a channel through the OGG player or a MIDI back end (the external library when it is
// there, else the built-in stream player). Runs on the window thread; the mix runs beside it.
#pragma once

#include "app/checked.h"
#include "audio/ggs_midi.h"
#include "audio/midi_stream.h"
#include "audio/ogg_player.h"

struct MIDTRACK {
  char szPath[260];
  int nReserved;
  int nVolume;  // percent
};

class cBgm {
 public:
  cBgm() = default;
  ~cBgm();
  cBgm(const cBgm&) = delete;
  cBgm& operator=(const cBgm&) = delete;

  int Init(int channels, OGGTRACK* oggTracks, MIDTRACK* midTracks, int tracks, int useDirectMusic);
  int SetChannels(int n);
  int SetTrack(int track, const char* path, int volume);
  int Play(int channel, int track, int loop, int pause, int force);
  void Stop();
  // Ends the music and lets the output go, without waiting for a song to load: the MIDI synthesiser
  // is kept for a later start, and its loader is not waited for; the song loaders end at their next
  // look at whether their songs are wanted (song_loader.h). Not with AudioLock held.
  void Release();

  int IsInit() const { return m_bInit; }
  int GetCurTrack() const { return m_nCurTrack; }
  int GetTrackKind(int track) const;
  int GetChannelState(int channel) const;
  int UsesGgs() const { return m_bUseGgs; }
  cOggPlayer& GetOgg() { return m_Ogg; }
  cMidiStreamSet& GetStreams() { return m_Stream; }

 private:
  int PlayOgg(int channel, int track, int loop, int pauseMidi);
  int PlayMidi(int channel, int track, int loop);
  void StopMidi(int pause);
  bool IsTrack(int track);

  bool m_bInit = false;
  cOggPlayer m_Ogg;
  OGGTRACK* m_lpOggTrack = nullptr;
  bool m_bUseGgs = false;
  cGgsMidi m_Ggs;
  cMidiStreamSet m_Stream;
  MIDTRACK* m_lpMidTrack = nullptr;
  int m_nCurTrack = -1;
  CheckedVector<int> m_vTrackKind;
  CheckedVector<int> m_vChannelState;
  bool m_bOutput = false;
};

// The music volume of a Bgm list entry at the user's music level 0..7 (percent of the entry's own: the
// one mapping of levels to volumes). A level out of range counts as the nearest end.
int BgmLevelVolume(int level, int entryVolume);
