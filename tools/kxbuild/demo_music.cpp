#include "demo_music.h"

#include <algorithm>
#include <cmath>

#include "game_builder.h"

namespace kxbuild {

namespace {

constexpr int kBars = 8;
constexpr int kSteps = 8;  // eighth notes a bar
constexpr int kPpq = 480;  // MIDI ticks a quarter note
constexpr int kStepTicks = kPpq / 2;
constexpr int kSynthRate = 22050;
// The loudness of the rendered tunes (RMS of full scale, about -21.5 dB): that of the MIDI tunes on
// the General MIDI soundfont at their channel volumes.
constexpr double kTuneRms = 0.084;

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// A note of the tune: its start and length in eighth steps, its MIDI note and loudness.
struct NOTE {
  int step, len, note, vel, channel;
};

int ScaleNote(const SONG& s, int degree, int octave) {
  const int* scale = s.minor ? kMinor : kMajor;
  const int d = ((degree % 7) + 7) % 7;
  return s.tonic + 12 * (octave + (degree - d) / 7) + scale[d];
}

// A small generator for the melody's choices: the same choices for the same seed.
struct PICKER {
  unsigned v;
  int Next(int n) {
    v = v * 1103515245u + 12345u;
    return static_cast<int>((v >> 16) % static_cast<unsigned>(n));
  }
};

// The drum notes of General MIDI used here.
enum : int { KICK = 36, SNARE = 38, HAT = 42 };
constexpr int kDrums = 9;

std::vector<NOTE> Compose(const SONG& s) {
  std::vector<NOTE> notes;
  PICKER pick{static_cast<unsigned>(s.seed) * 2654435761u + 1u};
  // Two rhythms of the melody, one for the first bar of each pair and one for the second; the last
  // four bars repeat the first four with their last bar resolved on the tonic, so the loop closes.
  int rhythm[2][kSteps];
  for (auto& r : rhythm) {
    for (int& x : r) x = pick.Next(3) != 0;
    r[0] = 1;
  }
  int motif[4][kSteps];
  for (auto& bar : motif)
    for (int& d : bar) d = pick.Next(5) - 1;  // a step away from a chord tone: -1 .. 3
  for (int bar = 0; bar < kBars; ++bar) {
    const int chord = s.chords[bar];
    const int at = bar * kSteps;
    // Bass: the root on the beats, the fifth between them for the driving tunes.
    for (int beat = 0; beat < 4; ++beat) {
      const int degree = s.beat == 2 && beat % 2 ? chord + 4 : chord;
      notes.push_back({at + beat * 2, 2, ScaleNote(s, degree, -2), 96, 1});
    }
    // Melody: chord tones on the rhythm's onsets, each held to the next onset.
    const int* r = rhythm[bar % 2];
    const bool last = bar == kBars - 1;
    for (int step = 0; step < kSteps; ++step) {
      if (!r[step]) continue;
      int len = 1;
      while (step + len < kSteps && !r[step + len]) ++len;
      // Chord tones mostly, a neighbour now and then.
      static constexpr int kTurn[5] = {-1, 0, 2, 4, 1};
      int degree = chord + kTurn[motif[bar % 4][step] + 1];
      if (last && step == 0) degree = 0;  // the loop's last bar starts on the tonic
      if (last && step > 0) break;
      notes.push_back({at + step, last ? kSteps : len, ScaleNote(s, degree, 0), 100, 0});
    }
    // Beat.
    for (int step = 0; step < kSteps; ++step) {
      if (step % 4 == 0 || (s.beat == 2 && step % 2 == 0)) notes.push_back({at + step, 1, KICK, 110, kDrums});
      if (s.beat > 0 && step % 4 == 2) notes.push_back({at + step, 1, SNARE, 100, kDrums});
      notes.push_back({at + step, 1, HAT, step % 2 ? 50 : 70, kDrums});
    }
  }
  return notes;
}

void PutBE(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
  for (int s = 8 * (bytes - 1); s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
void PutVar(std::vector<std::uint8_t>& b, std::uint32_t v) {
  std::uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while (v >>= 7) tmp[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
  while (n) b.push_back(tmp[--n]);
}

// ---- synthesis ----

struct VOICE {
  std::vector<float>& out;
  void Add(long at, float v) {
    // A tail that runs past the end wraps to the start: the loop has no seam.
    const long n = static_cast<long>(out.size());
    out[static_cast<std::size_t>(((at % n) + n) % n)] += v;
  }
};

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A square (duty 1/4) or triangle tone with a quick attack and a decay to a sustain level.
void Tone(VOICE& v, long at, long len, int note, float gain, bool square) {
  const double period = kSynthRate / NoteHz(note);
  const long release = kSynthRate / 40;
  for (long i = 0; i < len + release; ++i) {
    const double ph = std::fmod(i / period, 1.0);
    const double w = square ? (ph < 0.25 ? 1.0 : -0.35) : (ph < 0.5 ? 4 * ph - 1 : 3 - 4 * ph);
    double env = std::min(1.0, i / (kSynthRate * 0.005));
    env *= 0.6 + 0.4 * std::exp(-i / (kSynthRate * 0.08));
    if (i >= len) env *= 1.0 - static_cast<double>(i - len) / release;
    v.Add(at + i, static_cast<float>(w * env * gain));
  }
}

unsigned gNoise = 22222;
float Noise() {
  gNoise = gNoise * 1664525u + 1013904223u;
  return static_cast<float>(static_cast<int>(gNoise >> 16) - 32768) / 32768.0f;
}

void Drum(VOICE& v, long at, int which, float gain) {
  if (which == KICK) {
    double ph = 0;
    for (long i = 0; i < kSynthRate / 6; ++i) {
      const double hz = 50 + 100 * std::exp(-i / (kSynthRate * 0.03));
      ph += hz / kSynthRate;
      v.Add(at + i,
            static_cast<float>(std::sin(2 * 3.14159265358979 * ph) * std::exp(-i / (kSynthRate * 0.06)) * gain));
    }
  } else if (which == SNARE) {
    for (long i = 0; i < kSynthRate / 8; ++i)
      v.Add(at + i, static_cast<float>((Noise() * 0.8 + std::sin(i * 2 * 3.14159265358979 * 190 / kSynthRate) * 0.3) *
                                       std::exp(-i / (kSynthRate * 0.04)) * gain));
  } else {
    float prev = 0;
    for (long i = 0; i < kSynthRate / 30; ++i) {
      const float n = Noise();
      v.Add(at + i, static_cast<float>((n - prev) * 0.5 * std::exp(-i / (kSynthRate * 0.01)) * gain));
      prev = n;
    }
  }
}

std::vector<float> Render(const SONG& s) {
  const long stepSamples = static_cast<long>(kSynthRate) * 30 / s.bpm;  // an eighth note
  std::vector<float> out(static_cast<std::size_t>(stepSamples * kSteps * kBars), 0.0f);
  VOICE v{out};
  gNoise = 22222;
  for (const NOTE& n : Compose(s)) {
    const long at = n.step * stepSamples;
    const float vel = n.vel / 127.0f;
    if (n.channel == kDrums) Drum(v, at, n.note, 0.35f * vel);
    else
      Tone(v, at, n.len * stepSamples - stepSamples / 8, n.note, (n.channel == 0 ? 0.16f : 0.22f) * vel,
           n.channel == 0);
  }
  // Every rendered tune to the same loudness (its RMS), the peaks kept under full scale.
  double energy = 0;
  float peak = 0;
  for (float x : out) {
    energy += static_cast<double>(x) * x;
    peak = std::max(peak, std::fabs(x));
  }
  const double rms = std::sqrt(energy / static_cast<double>(out.size()));
  if (rms <= 0) return out;
  const float scale = static_cast<float>(std::min(kTuneRms / rms, 0.9 / peak));
  for (float& x : out) x *= scale;
  return out;
}

std::vector<std::uint8_t> Wav8(const std::vector<float>& samples) {
  std::vector<std::uint8_t> b;
  auto text = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
  auto le = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  text("RIFF");
  le(static_cast<std::uint32_t>(36 + samples.size()), 4);
  text("WAVE");
  text("fmt ");
  le(16, 4);
  le(1, 2);
  le(1, 2);
  le(kSynthRate, 4);
  le(kSynthRate, 4);
  le(1, 2);
  le(8, 2);
  text("data");
  le(static_cast<std::uint32_t>(samples.size()), 4);
  for (float x : samples)
    b.push_back(static_cast<std::uint8_t>(128 + std::clamp(static_cast<int>(x * 110), -127, 127)));
  return b;
}

// A sweep from hz0 to hz1 over the length, square or triangle, fading out.
std::vector<float> Sweep(double seconds, double hz0, double hz1, bool square, double noise = 0) {
  const long n = static_cast<long>(seconds * kSynthRate);
  std::vector<float> out(static_cast<std::size_t>(n));
  double ph = 0;
  gNoise = 4242;
  for (long i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    ph += (hz0 + (hz1 - hz0) * t) / kSynthRate;
    const double f = std::fmod(ph, 1.0);
    const double w = square ? (f < 0.5 ? 1 : -1) : (f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    out[static_cast<std::size_t>(i)] = static_cast<float>((w * (1 - noise) + Noise() * noise) * (1 - t) * 0.8);
  }
  return out;
}

// Notes one after another, each `each` seconds, a triangle with a short decay.
std::vector<float> Arpeggio(std::initializer_list<int> notes, double each, bool square = false) {
  std::vector<float> out;
  for (int note : notes) {
    const long n = static_cast<long>(each * kSynthRate);
    const double period = kSynthRate / NoteHz(note);
    for (long i = 0; i < n; ++i) {
      const double f = std::fmod(i / period, 1.0);
      const double w = square ? (f < 0.5 ? 0.7 : -0.7) : (f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
      out.push_back(static_cast<float>(w * std::exp(-static_cast<double>(i) / n * 2.5) * 0.8));
    }
  }
  return out;
}

}  // namespace

const std::vector<SONG>& DemoSongs() {
  // Programs: 0 piano, 4 electric piano, 11 vibraphone, 19 organ, 24 guitar, 33 finger bass, 38 synth
  // bass, 46 harp, 73 flute, 80 square lead, 81 saw lead.
  static const std::vector<SONG> songs = {
      {"Title", "bgm\\Title.mid", 120, 60, false, {0, 5, 3, 4, 0, 5, 3, 4}, 1, 80, 33, 1, 66},
      {"Map", "bgm\\Map.ogg", 112, 62, false, {0, 3, 4, 0, 5, 3, 4, 4}, 2, 0, 0, 1, 100},
      {"Menu", "bgm\\Menu.mid", 96, 67, false, {0, 3, 0, 4, 0, 3, 1, 4}, 3, 11, 33, 0, 127},
      {"Select", "bgm\\Select.ogg", 126, 64, true, {0, 5, 6, 4, 0, 5, 3, 4}, 4, 0, 0, 1, 100},
      {"Replays", "bgm\\Replays.mid", 88, 57, true, {0, 3, 5, 4, 0, 3, 6, 4}, 5, 46, 33, 0, 127},
      {"Options", "bgm\\Options.ogg", 100, 65, false, {0, 1, 4, 0, 0, 1, 4, 4}, 6, 0, 0, 0, 100},
      {"Meadow", "bgm\\Meadow.mid", 132, 67, false, {0, 4, 5, 3, 0, 4, 3, 4}, 7, 73, 33, 1, 108},
      {"Keep", "bgm\\Keep.ogg", 150, 57, true, {0, 0, 5, 4, 0, 0, 6, 4}, 8, 0, 0, 2, 100},
      {"Fortress", "bgm\\Fortress.mid", 140, 62, true, {0, 6, 5, 4, 0, 6, 3, 4}, 9, 81, 38, 2, 61},
      {"Grotto", "bgm\\Grotto.ogg", 104, 64, true, {0, 3, 0, 4, 5, 3, 1, 4}, 10, 0, 0, 0, 100},
      {"Challenge", "bgm\\Challenge.mid", 144, 60, false, {0, 3, 4, 4, 5, 3, 1, 4}, 11, 80, 38, 2, 68},
  };
  return songs;
}

std::vector<std::uint8_t> ComposeMidi(const SONG& song) {
  // One track (format 0): tempo, the lead on channel 0, the bass on 1, the drums on 10.
  struct EVENT {
    int tick, order;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<EVENT> events;
  const std::uint32_t usPerQuarter = 60000000u / static_cast<std::uint32_t>(song.bpm);
  events.push_back({0,
                    0,
                    {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(usPerQuarter >> 16),
                     static_cast<std::uint8_t>(usPerQuarter >> 8), static_cast<std::uint8_t>(usPerQuarter)}});
  events.push_back({0, 0, {0xC0, static_cast<std::uint8_t>(song.lead)}});
  events.push_back({0, 0, {0xC1, static_cast<std::uint8_t>(song.bass)}});
  for (std::uint8_t ch : {0, 1, kDrums})
    events.push_back({0, 0, {static_cast<std::uint8_t>(0xB0 | ch), 7, static_cast<std::uint8_t>(song.volume)}});
  for (const NOTE& n : Compose(song)) {
    const int on = n.step * kStepTicks, off = on + n.len * kStepTicks - (n.channel == kDrums ? kStepTicks / 2 : 20);
    const auto ch = static_cast<std::uint8_t>(n.channel);
    events.push_back(
        {on,
         2,
         {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(n.note), static_cast<std::uint8_t>(n.vel)}});
    events.push_back({off, 1, {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(n.note), 0}});
  }
  // Offs before ons at the same tick; otherwise in the order made.
  std::stable_sort(events.begin(), events.end(), [](const EVENT& a, const EVENT& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<std::uint8_t> track;
  int now = 0;
  for (const EVENT& e : events) {
    PutVar(track, static_cast<std::uint32_t>(e.tick - now));
    now = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  // The track ends exactly at the last bar's end, so the loop keeps the beat.
  PutVar(track, static_cast<std::uint32_t>(kBars * kSteps * kStepTicks - now));
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> b = {'M', 'T', 'h', 'd'};
  PutBE(b, 6, 4);
  PutBE(b, 0, 2);
  PutBE(b, 1, 2);
  PutBE(b, kPpq, 2);
  b.insert(b.end(), {'M', 'T', 'r', 'k'});
  PutBE(b, static_cast<std::uint32_t>(track.size()), 4);
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

std::vector<std::uint8_t> ComposeOgg(const SONG& song) { return EncodeOgg(Render(song), 1, kSynthRate, 0.2f, 0x4B58); }

std::vector<std::uint8_t> SystemSoundWav(int number) {
  switch (number) {
    case 0: return Wav8(Sweep(0.03, 1800, 1800, true));                  // cursor: a tick
    case 1: return Wav8(Arpeggio({76, 83}, 0.05, true));                 // confirm: up
    case 2: return Wav8(Arpeggio({76, 69}, 0.05, true));                 // cancel: down
    case 3: return Wav8(Sweep(0.15, 120, 110, true));                    // refused: a low buzz
    case 4: return Wav8(Arpeggio({72, 72}, 0.06, true));                 // pause
    case 5: return Wav8(Arpeggio({67, 64, 60, 55}, 0.12));               // game over: falling
    case 6: return Wav8(Sweep(0.04, 900, 1200, true));                   // ranking kind: a click
    case 7: return Wav8(Sweep(0.12, 220, 60, false, 0.6));               // hit: a thud
    case 8: return Wav8(Sweep(0.06, 2400, 2200, true));                  // no effect: a tink
    case 9: return Wav8(Sweep(0.8, 600, 60, true));                      // the hero falls: a long drop
    case 10: return Wav8(Sweep(0.25, 300, 40, false, 0.85));             // an enemy down: a burst
    case 11: return Wav8(Arpeggio({72, 76, 79, 84}, 0.06));              // extra life
    case 12: return Wav8(Arpeggio({79, 84}, 0.04));                      // a message opens
    case 13: return Wav8(Sweep(0.02, 1400, 1400, true));                 // a message goes on
    case 14: return Wav8(Arpeggio({88, 88}, 0.07, true));                // time running out
    case 15: return Wav8(Arpeggio({60, 64, 67, 72, 67, 72, 76}, 0.09));  // stage clear: a fanfare
    case 16: return Wav8(Arpeggio({84, 88, 91}, 0.05));                  // a sparkle
    default: return Wav8(Arpeggio({72, 79, 84}, 0.08));                  // ranking entered
  }
}

std::vector<std::uint8_t> StageSoundWav(SFX which) {
  switch (which) {
    case SFX::Chime: return Wav8(Arpeggio({84, 91}, 0.07));      // an item: a bright chime
    case SFX::Shot: return Wav8(Sweep(0.1, 1600, 500, true));    // a shot: a zap
    case SFX::Roar: return Wav8(Sweep(0.6, 90, 50, true, 0.5));  // the lord roars
    default: return Wav8(Sweep(0.12, 300, 900, false));          // a jump: rising
  }
}

}  // namespace kxbuild
