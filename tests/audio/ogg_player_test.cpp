#include "audio/ogg_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio_test_util.h"
#include "game_builder.h"
#include "ogg_writer.h"
#include "platform/ogg_decoder.h"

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

// Where each of the stream's pages starts, walking them from the first.
std::vector<std::size_t> PageStarts(const Bytes& ogg) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at + 27 <= ogg.size();) {
    starts.push_back(at);
    std::size_t length = 27 + ogg[at + 26];
    for (std::size_t i = 0; i < ogg[at + 26]; ++i) length += ogg[at + 27 + i];
    at += length;
  }
  return starts;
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
  Bytes noise(3000), largeNoise(std::size_t{6} << 20);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 131 + 7);
  for (std::size_t i = 0; i < largeNoise.size(); ++i) largeNoise[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
  // The request refuses at once what does not start as an Ogg Vorbis stream; the loader refuses what
  // does not open further on, and reports it likewise.
  enum Outcome { kRefused, kSilent, kPlays };
  struct Case {
    const char* name;
    Bytes file;
    Outcome outcome;
    const char* why;  // the report's reason, null for none
  };
  const Case cases[] = {
      {"whole", good, kPlays, nullptr},
      {"headers only", Bytes(good.begin(), good.begin() + 200), kSilent, "the Vorbis headers are cut short or damaged"},
      {"cut in the middle", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), kPlays,
       "the stream does not end whole (cut short or damaged)"},
      {"damaged pages", flipped, kPlays, "the stream does not end whole (cut short or damaged)"},
      {"not an OGG", noise, kRefused, "not an Ogg Vorbis stream"},
      {"a large file of another kind", largeNoise, kRefused, "not an Ogg Vorbis stream"},
      {"a MIDI file", Smf(0, 96, {{0, 0xFF, 0x2F, 0}}), kRefused, "not an Ogg Vorbis stream"},
      {"empty", {}, kRefused, "the file is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    const auto path = dir.Write("bad.ogg", c.file);
    EXPECT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), c.outcome == kRefused ? 0 : 1);
    Render(44100);  // decodes whatever is there, looping over it
    EXPECT_EQ(m_Ogg.GetPlayingChannel(), c.outcome == kRefused ? -1 : 0);
    EXPECT_EQ(m_Ogg.GetPlayer(0)->IsPlaying(), c.outcome == kPlays);
    std::vector<std::string> report;
    if (c.why) report.push_back("Ogg " + path + ": " + c.why);
    EXPECT_EQ(dir.ReportLines(), report);
  }
  cTempDir dir;
  const std::string none = (dir.Path() / "none.ogg").string();
  EXPECT_EQ(m_Ogg.Play(0, TrackOf(none), 1, 100), 0);
  EXPECT_EQ(dir.ReportLines(), std::vector<std::string>{"Ogg " + none + ": the file is missing"});
}

// The request reads the file's headers and its last page, whatever lies between; the mix reads what
// it plays as it plays it. Here the largest file the player takes, 512 MB: its pages at its two ends,
// the rest never written (the file system keeps nothing for it), so that a reading of the whole file
// would show in the count of bytes read alone. A byte more and the file is refused unread.
TEST_F(OggTest, ARequestReadsTheHeadersAndTheLastPageOnly) {
  const Bytes song = EncodeOgg(Sine(44100 * 4, 2, 44100, 441.0, 0.5f), 2, 44100);
  const std::size_t last = PageStarts(song).back();
  const std::uintmax_t largest = std::uintmax_t{512} << 20;
  for (const std::uintmax_t size : {largest, largest + 1}) {
    SCOPED_TRACE(size);
    cTempDir dir;
    const std::string path = dir.Write("far.ogg", Bytes(song.begin(), song.begin() + static_cast<long>(last)));
    std::filesystem::resize_file(path, size - (song.size() - last));
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(song.data() + last), static_cast<std::streamsize>(song.size() - last));
    ASSERT_EQ(std::filesystem::file_size(path), size);
    const std::uint64_t before = BytesRead();
    if (size > largest) {
      EXPECT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 0);
      EXPECT_LT(BytesRead() - before, 4096u);
      EXPECT_EQ(dir.ReportLines(), std::vector<std::string>{"Ogg " + path + ": the file is larger than 512 MB"});
      continue;
    }
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
    EXPECT_LT(BytesRead() - before, std::uint64_t{1} << 20);
    // A second of the song, which lies in its first pages.
    EXPECT_NEAR(Peak(Render(44100)), 0.5f, 0.05f);
    EXPECT_LT(BytesRead() - before, std::uint64_t{1} << 20);
    EXPECT_TRUE(dir.ReportLines().empty());
    m_Ogg.Stop();
  }
}

// Zeros after the last page, as a file written ahead of its download holds them: a tail of up to 4 MB
// plays as the stream alone does (reported as not ending whole); from there on the loader no longer
// looks for the stream's end and refuses the file, with the reason in the report.
TEST_F(OggTest, ZerosAfterTheLastPagePlayAsTheStreamUpToFourMegabytes) {
  const Bytes song = EncodeOgg(Sine(22000, 1, 44100, 441.0, 0.5f), 1, 44100);
  const std::string clean = m_Dir.Write("clean.ogg", song);
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(clean), 1, 100), 1);
  const std::vector<float> heard = Render(22000 * 3);
  m_Ogg.Stop();
  struct Case {
    std::size_t zeros;
    bool plays;
  };
  for (const Case c : {Case{std::size_t{1} << 20, true}, Case{(std::size_t{4} << 20) - 4096, true},
                       Case{std::size_t{5} << 20, false}}) {
    SCOPED_TRACE(c.zeros);
    cTempDir dir;
    Bytes file = song;
    file.resize(song.size() + c.zeros);
    const std::string path = dir.Write("ahead.ogg", file);
    EXPECT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
    const std::vector<float> out = Render(22000 * 3);
    EXPECT_EQ(out == heard, c.plays);
    EXPECT_EQ(dir.ReportLines(),
              std::vector<std::string>{"Ogg " + path + ": " +
                                       (c.plays ? "the stream does not end whole (cut short or damaged)"
                                                : "no whole page in the file's last 4 MB (damaged)")});
  }
}

// The player keeps the file it opened: removed, or another renamed over it, while it plays, it plays on
// as it was. Cut short in place, it plays what is left and goes round again; emptied, it ends.
TEST_F(OggTest, AFileChangedWhilePlayingPlaysOnAsItWasOrAsFarAsItGoes) {
  std::vector<float> noise(44100 * 2 * 4);
  std::uint32_t seed = 1;
  for (float& v : noise) {
    seed = seed * 214013 + 2531011;
    v = static_cast<float>((seed >> 16) & 0x7FFF) / 32768.0f - 0.5f;
  }
  const Bytes song = EncodeOgg(noise, 2, 44100);
  const std::string path = m_Dir.Write("song.ogg", song);
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
  const std::vector<float> heard = Render(44100 * 6);
  m_Ogg.Stop();
  enum class Change { Remove, RenameOver, CutInPlace, EmptyInPlace };
  for (const Change change : {Change::Remove, Change::RenameOver, Change::CutInPlace, Change::EmptyInPlace}) {
    SCOPED_TRACE(static_cast<int>(change));
    m_Dir.Write("song.ogg", song);
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
    std::vector<float> out = Render(4410);
    if (change == Change::Remove) std::filesystem::remove(path);
    if (change == Change::RenameOver)
      std::filesystem::rename(m_Dir.Write("other.ogg", EncodeOgg(Sine(44100, 2, 22050, 300.0, 0.2f), 2, 22050)), path);
    if (change == Change::CutInPlace) std::filesystem::resize_file(path, song.size() / 2);
    if (change == Change::EmptyInPlace) std::filesystem::resize_file(path, 0);
    const std::vector<float> rest = Render(44100 * 6 - 4410);
    out.insert(out.end(), rest.begin(), rest.end());
    if (change == Change::CutInPlace) {
      EXPECT_NE(out, heard);
      EXPECT_TRUE(m_Ogg.GetPlayer(0)->IsPlaying());
      EXPECT_GT(Peak(out, out.size() - 44100 * 2), 0.3f);
    } else if (change == Change::EmptyInPlace) {
      EXPECT_FALSE(m_Ogg.GetPlayer(0)->IsPlaying());
      EXPECT_LT(m_Ogg.GetPlayer(0)->GetPlayedFrames(), 44100 * 4);
    } else {
      EXPECT_EQ(out, heard);
    }
    m_Ogg.Stop();
  }
}

// A chained file plays its links one after another, each to the sample its last page names, and
// goes round again to the first.
TEST_F(OggTest, AChainedFilePlaysLinkAfterLinkAndLoopsToTheFirst) {
  const Bytes song = EncodeOgg(Sine(11000, 1, 44100, 441.0, 0.5f), 1, 44100);
  const std::string path = (m_Dir.Path() / "chain.ogg").string();
  ASSERT_TRUE(kxbuild::WriteOggChain(path, song, static_cast<int>(PageStarts(song).size()), 3, 100));
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 0, 100), 1);
  EXPECT_EQ(SoundEnd(Render(44100)), 3u * 11000);
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
  const std::vector<float> out = Render(3 * 11000 + 4410);
  EXPECT_GT(Peak(out, 2 * 3 * 11000), 0.4f);
  EXPECT_TRUE(m_Ogg.GetPlayer(0)->IsPlaying());
  EXPECT_TRUE(m_Dir.ReportLines().empty());
}

// A chain of many links, as long as a game's may be (each the first three pages of a song under a
// serial of its own): the request looks at the file's first bytes alone, so that the thread that asks
// reads next to nothing and returns while it holds the audio lock that the song's start needs. The
// loader opens the song, which then plays.
TEST_F(OggTest, AChainOfManyLinksIsOpenedByTheLoaderNotByTheRequest) {
  const Bytes song = EncodeOgg(Sine(22050, 1, 44100, 441.0, 0.5f), 1, 44100);
  const std::string path = (m_Dir.Path() / "many.ogg").string();
  ASSERT_TRUE(kxbuild::WriteOggChain(path, song, 3, 1000, 100));
  {
    cAudioGuard held(AudioLock());
    const std::uint64_t before = BytesRead("/proc/thread-self/io");
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
    EXPECT_LT(BytesRead("/proc/thread-self/io") - before, 4096u) << "the request read the chain";
    EXPECT_FALSE(m_Ogg.GetPlayer(0)->IsPlaying()) << "the request opened the song itself";
  }
  EXPECT_GT(Peak(Render(4410)), 0.4f);
  EXPECT_TRUE(m_Ogg.GetPlayer(0)->IsPlaying());
  EXPECT_TRUE(m_Dir.ReportLines().empty());
}

// A long run of links that hold only a stream's headers, before a song: the mix reads them as they
// come, in blocks as the device asks for them, each block starting no more links than its allowance
// (and the one it stops in) and reading no more of the file (and the rest of the 64 KB piece it stops
// in), and reaches the song.
TEST_F(OggTest, ARunOfLinksWithoutSoundCostsEachBlockOfTheMixItsAllowanceAtMost) {
  const Bytes song = EncodeOgg(Sine(22050, 1, 44100, 441.0, 0.5f), 1, 44100);
  constexpr int kLinks = 2000;
  const std::string path = (m_Dir.Path() / "silent.ogg").string();
  ASSERT_TRUE(kxbuild::WriteOggChain(path, song, 2, kLinks, 100));
  std::ofstream(path, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 0, 100), 1);
  constexpr int kBlock = 1024;
  const std::uint64_t allowance = plat::kOggBlockBytes + plat::kOggFrameBytes * kBlock + 2 * 65536;
  const int linksPerBlock = plat::kOggBlockLinks + kBlock / plat::kOggFramesPerLink + 1;
  float heard = 0;
  std::uint64_t most = 0;
  int blocks = 0;
  while (heard < 0.4f && blocks < kLinks) {
    const std::uint64_t before = BytesRead("/proc/thread-self/io");
    heard = Peak(Render(kBlock));
    most = std::max(most, BytesRead("/proc/thread-self/io") - before);
    ++blocks;
  }
  EXPECT_GT(heard, 0.4f);
  EXPECT_GE(blocks, kLinks / linksPerBlock);
  EXPECT_LE(most, allowance);
  EXPECT_TRUE(m_Dir.ReportLines().empty());
}

}  // namespace
