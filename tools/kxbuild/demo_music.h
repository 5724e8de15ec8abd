// The demo's music and sound effects, composed here: every tune a melody over a bass line and a
// beat, 8 bars that loop without a seam, written as a standard MIDI file or synthesised and encoded
// as OGG Vorbis; every sound effect synthesised into an 8-bit WAV file. Everything is integer
// arithmetic or fixed float steps, so the same bytes come out on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kxbuild {

// How a tune goes: its key, chords, speed and instruments.
struct SONG {
  const char* name;
  const char* file;  // game-relative, '\' separated; ".mid" or ".ogg"
  int bpm;
  int tonic;  // MIDI note of the key's root
  bool minor;
  int chords[8];   // scale degree (0-6) of each bar's chord
  int seed;        // picks the melody's rhythm and turns
  int lead, bass;  // General MIDI programs
  int beat;        // 0 soft (no snare), 1 steady, 2 driving (kick on every beat)
  int volume;      // MIDI channel volume (the General MIDI default is 100): levels the tune with the others
};

// The demo's tunes, in music-list order from entry 1. Every tune sounds about as loud as the others
// through the player's mixer: the MIDI tunes by their channel volume (their instruments differ in
// loudness on the synthesiser), the OGG tunes by being rendered to one loudness.
const std::vector<SONG>& DemoSongs();

std::vector<std::uint8_t> ComposeMidi(const SONG& song);
std::vector<std::uint8_t> ComposeOgg(const SONG& song);

// Sound effects by what they tell: the eighteen system sounds by their number, and the stages' own.
enum class SFX { Chime, Shot, Roar, Jump };
std::vector<std::uint8_t> SystemSoundWav(int number);
std::vector<std::uint8_t> StageSoundWav(SFX which);

}  // namespace kxbuild
