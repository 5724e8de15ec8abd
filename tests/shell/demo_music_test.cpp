// The demo's tunes as the player sounds them: each played by the music manager at the default music
// level and its music-list volume, the mix pulled from the player's own mixer for one loop. The
// tunes are about as loud as each other (a scene change does not jump in loudness) and none clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../support/damage_sample.h"
#include "audio/bgm.h"
#include "audio/midi_out.h"
#include "audio/mixer.h"
#include "demo_game.h"
#include "demo_music.h"
#include "gamedata/database.h"
#include "platform/synth.h"
#include "process_util.h"

namespace {
namespace demo_music_test {

using kxtest::GameFolder;

// The user's music level when nothing was changed (the option screen's 7: the entry's own volume).
constexpr int kDefaultMusicLevel = 7;

struct LEVEL {
  double dRmsDb = -200;  // over the loop, both channels
  double dPeakDb = -200;
  int nClipped = 0;  // samples the mixer had to clamp
  long nFrames = 0;
};

// One loop of the tune at host path `file`, `seconds` long at most.
LEVEL Measure(const std::string& file, int volume, double seconds) {
  OGGTRACK ogg[1] = {};
  MIDTRACK mid[1] = {};
  cBgm bgm;
  LEVEL level;
  if (bgm.Init(1, ogg, mid, 1, 0) != 1 ||
      bgm.SetTrack(0, file.c_str(), BgmLevelVolume(kDefaultMusicLevel, volume)) != 1 || bgm.Play(0, 0, 1, 0, 1) != 1) {
    ADD_FAILURE() << file << " does not play";
    return level;
  }
  // A MIDI song waits for its file and its instruments before it starts; the mix would only count
  // silence.
  MidiWaitForSongs();
  constexpr int kBlock = 4410;
  std::vector<float> block(2 * kBlock);
  double energy = 0;
  float peak = 0;
  const long frames = static_cast<long>(seconds * kMixRate);
  for (long done = 0; done < frames; done += kBlock) {
    cMixer::Get().Render(block.data(), kBlock);
    for (float x : block) {
      energy += static_cast<double>(x) * x;
      peak = std::max(peak, std::fabs(x));
      level.nClipped += std::fabs(x) >= 1.0f;
    }
  }
  level.nFrames = frames;
  level.dRmsDb = 10 * std::log10(std::max(energy / (2.0 * frames), 1e-20));
  level.dPeakDb = 20 * std::log10(std::max(peak, 1e-10f));
  bgm.Release();
  return level;
}

TEST(DemoMusicTest, EveryTuneIsWithinThreeDecibelsOfTheOthersAndNoneClips) {
  const std::string font = plat::FindSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  GameFolder g("demo_music", false);
  std::string error;
  ASSERT_TRUE(kxbuild::BuildDemoGame(g.game, error)) << error;
  cMixer::Get().UseManualOutput(true);
  MidiOutSetSynthFactory([font] {
    std::string why;
    return plat::CreateFluidSynth(kMixRate, font, why);
  });
  const cDatabase db = kxbuild::MakeDemoDatabase();
  const std::vector<kxbuild::SONG>& songs = kxbuild::DemoSongs();
  ASSERT_EQ(db.m_vBgm.size(), songs.size() + 1);
  double loudest = -200, quietest = 0;
  for (std::size_t i = 1; i < db.m_vBgm.size(); ++i) {
    const cBgmEntry& entry = db.m_vBgm[i];
    std::string rel = entry.m_strFile;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    // A whole loop (8 bars of 4 beats); the sanitizer build takes its first seconds only.
    const double loop = 8 * 4 * 60.0 / songs[i - 1].bpm;
    const LEVEL l =
        Measure((g.game / rel).string(), entry.m_nVolume, DamageSample::Sampled() ? std::min(loop, 4.0) : loop);
    std::printf("%-10s volume %3d: %6.2f dB RMS, peak %6.2f dB, %d clipped in %.1f s\n", entry.m_strName.c_str(),
                entry.m_nVolume, l.dRmsDb, l.dPeakDb, l.nClipped, static_cast<double>(l.nFrames) / kMixRate);
    EXPECT_EQ(l.nClipped, 0) << entry.m_strName;
    loudest = std::max(loudest, l.dRmsDb);
    quietest = std::min(quietest, l.dRmsDb);
  }
  EXPECT_LE(loudest - quietest, 3.0);
  MidiOutSetSynthFactory(nullptr);
}

}  // namespace demo_music_test
}  // namespace
