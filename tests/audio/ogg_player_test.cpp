#include "audio/ogg_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "audio_test_util.h"
#include "ogg_writer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sine of whole periods, so that the end of the file joins its start without a step.
std::vector<float> Sine(int frames, int channels, int rate, double hz, float amp) {
  std::vector<float> s(static_cast<std::size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i * channels + c)] = amp * static_cast<float>(std::sin(2 * kPi * hz * i / rate));
  return s;
}

OGGTRACK TrackOf(const std::string& path, int volume = 100) {
  OGGTRACK t{};
  std::strncpy(t.szPath, path.c_str(), sizeof t.szPath - 1);
  t.nVolume = volume;
  return t;
}

class OggTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_Ogg.LoadDll(), 1);
    ASSERT_EQ(m_Ogg.CreatePlayers(1), 1);
  }
  void TearDown() override { m_Ogg.Release(); }

  // Index of the first frame (from `from`) after which the mix stays silent.
  static std::size_t SoundEnd(const std::vector<float>& out) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < out.size() / 2; ++i)
      if (out[2 * i] != 0.0f || out[2 * i + 1] != 0.0f) end = i + 1;
    return end;
  }

  cTempDir m_Dir;
  cOggPlayer m_Ogg;
};

TEST_F(OggTest, PlaysOnceAtTheExactLengthAtEitherRate) {
  struct Case {
    int rate, channels, frames;
    std::size_t mixFrames;
  };
  for (const Case c : {Case{44100, 2, 22000, 22000}, Case{22050, 1, 11000, 22000}}) {
    SCOPED_TRACE(c.rate);
    const auto path =
        m_Dir.Write("once.ogg",
                    EncodeOgg(Sine(c.frames, c.channels, c.rate, 441.0 * c.rate / 44100, 0.5f), c.channels, c.rate));
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 0, 100), 1);
    EXPECT_EQ(m_Ogg.GetPlayingChannel(), 0);
    const auto out = Render(30000);
    EXPECT_EQ(SoundEnd(out), c.mixFrames);
    EXPECT_NEAR(Peak(out), 0.5f, 0.05f);
    EXPECT_FALSE(m_Ogg.GetPlayer(0)->IsPlaying());
  }
}

TEST_F(OggTest, ALoopJoinsWithoutAGap) {
  const auto path = m_Dir.Write("loop.ogg", EncodeOgg(Sine(22000, 2, 44100, 441.0, 0.5f), 2, 44100));
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
  const auto out = Render(22000 * 3 + 1000);
  // The largest step between neighbouring frames of the sine is 2*pi*441/44100*0.5 = 0.031; a gap or
  // a jump at the joins would show as a far larger one, a silence as a run of zero frames.
  float step = 0;
  int zeroRun = 0, longestZeroRun = 0;
  for (std::size_t i = 1; i < out.size() / 2; ++i) {
    step = std::max(step, std::fabs(out[2 * i] - out[2 * i - 2]));
    zeroRun = std::fabs(out[2 * i]) < 1e-3f ? zeroRun + 1 : 0;
    longestZeroRun = std::max(longestZeroRun, zeroRun);
  }
  EXPECT_LT(step, 0.05f);
  EXPECT_LE(longestZeroRun, 2);
  EXPECT_EQ(m_Ogg.GetPlayer(0)->GetPlayedFrames(), 22000 * 3 + 1000);
  EXPECT_TRUE(m_Ogg.GetPlayer(0)->IsPlaying());
}

// A music level raised to full after a quieter one is heard at full volume, not at the old one.
TEST_F(OggTest, AFullVolumeTrackAfterAQuietOneIsLoud) {
  const auto path = m_Dir.Write("v.ogg", EncodeOgg(Sine(22000, 1, 44100, 441.0, 0.8f), 1, 44100));
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path, 50), 1, 50), 1);
  EXPECT_NEAR(Peak(Render(4410)), 0.4f, 0.04f);
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path, 100), 1, 100), 1);
  EXPECT_FLOAT_EQ(m_Ogg.GetPlayer(0)->GetVolume(), 1.0f);
  EXPECT_NEAR(Peak(Render(4410)), 0.8f, 0.04f);
}

TEST_F(OggTest, AnEmptyPathFailsWithoutStoppingTheMusic) {
  const auto path = m_Dir.Write("a.ogg", EncodeOgg(Sine(22000, 1, 44100, 441.0, 0.5f), 1, 44100));
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
  EXPECT_EQ(m_Ogg.Play(0, TrackOf(""), 1, 100), 0);
  EXPECT_EQ(m_Ogg.GetPlayingChannel(), 0);
  EXPECT_GT(Peak(Render(1000)), 0.3f);
  EXPECT_EQ(m_Ogg.Play(3, TrackOf(path), 1, 100), 0);  // no such channel
}

TEST_F(OggTest, DamagedFilesFailCleanlyAndTheReportSaysWhy) {
  // Long enough that its second half lies well after the headers.
  const Bytes good = EncodeOgg(Sine(441000, 1, 44100, 441.0, 0.5f), 1, 44100);
  Bytes flipped = good;
  for (std::size_t i = flipped.size() / 2; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
  Bytes noise(3000);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 131 + 7);
  struct Case {
    const char* name;
    Bytes file;
    bool opens;
    const char* why;  // the report's reason, null for none
  };
  const Case cases[] = {
      {"whole", good, true, nullptr},
      {"headers only", Bytes(good.begin(), good.begin() + 200), false, "the Vorbis headers are cut short or damaged"},
      {"cut in the middle", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), true,
       "the stream does not end whole (cut short or damaged)"},
      {"damaged pages", flipped, true, "the stream does not end whole (cut short or damaged)"},
      {"not an OGG", noise, false, "not an Ogg Vorbis stream"},
      {"a MIDI file", Smf(0, 96, {{0, 0xFF, 0x2F, 0}}), false, "not an Ogg Vorbis stream"},
      {"empty", {}, false, "the file is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    const auto path = dir.Write("bad.ogg", c.file);
    EXPECT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), c.opens ? 1 : 0);
    Render(44100);  // decodes whatever is there, looping over it
    if (!c.opens) {
      EXPECT_EQ(m_Ogg.GetPlayingChannel(), -1);
    }
    std::vector<std::string> report;
    if (c.why) report.push_back("Ogg " + path + ": " + c.why);
    EXPECT_EQ(dir.ReportLines(), report);
  }
  cTempDir dir;
  const std::string none = (dir.Path() / "none.ogg").string();
  EXPECT_EQ(m_Ogg.Play(0, TrackOf(none), 1, 100), 0);
  EXPECT_EQ(dir.ReportLines(), std::vector<std::string>{"Ogg " + none + ": the file is missing"});
}

}  // namespace
