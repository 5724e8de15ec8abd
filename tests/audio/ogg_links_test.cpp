// Songs of every layout, rate and framing against the reference library's decoding of each link:
// chained links at other rates and in other channels, three to eight channels, very short links,
// sound on the last header's page, false page captures, and later links the player refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/ogg_player.h"
#include "audio/song_loader.h"
#include "audio_test_util.h"
#include "game_builder.h"
#include "ogg_test_util.h"
#include "platform/ogg_decoder.h"

namespace {

constexpr int kDeviceBlock = 1024;  // the mix's block, as the device pulls it

// `frames` frames of the mix, pulled a block at a time as the device pulls them.
std::vector<float> RenderBlocks(std::size_t frames) {
  std::vector<float> out;
  while (out.size() < 2 * frames) {
    const std::vector<float> block = Render(kDeviceBlock);
    out.insert(out.end(), block.begin(), block.end());
  }
  out.resize(2 * frames);
  return out;
}

// A link: a tone per channel (channel c at hz * (c + 2) / 2, so that each is heard apart), at `rate`.
Bytes Link(int frames, int channels, int rate, double hz, int serial) {
  std::vector<float> s(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i * channels + c)] =
          0.5f * static_cast<float>(std::sin(2 * kPi * hz * (c + 2) / 2 * i / rate));
  return kxbuild::EncodeOgg(s, channels, rate, 0.6f, serial);
}

// Where `out` first differs from `expected` by more than the rounding of a float mix, from frame
// `from` on and before `to`; -1 when nowhere.
long FirstDifference(const std::vector<float>& out, const std::vector<float>& expected, std::size_t from = 0,
                     std::size_t to = SIZE_MAX) {
  for (std::size_t i = 2 * from; i < std::min(2 * to, expected.size()); ++i)
    if (i >= out.size() || std::fabs(out[i] - expected[i]) > 2e-6f) return static_cast<long>(i / 2);
  return -1;
}

// Each link plays at its own rate and in its own channels, mixed down by the Vorbis channel order, as
// the reference library decodes it: the first time through, and going round again (from memory, or
// through the decoder for the longer chains at two rates). The links of a chain as short as a frame,
// false page captures between the pages and sound on the last header's page change nothing.
TEST_F(OggTest, EveryLinkPlaysAtItsRateInItsChannelsAsTheReferenceDecodesIt) {
  auto chain = [](std::vector<Bytes> links) {
    Bytes all;
    for (const Bytes& l : links) all.insert(all.end(), l.begin(), l.end());
    return all;
  };
  std::vector<Bytes> shortLinks;
  for (int frames = 1; frames <= 300; ++frames) shortLinks.push_back(Link(frames, 2, 44100, 441.0, frames));
  kxbuild::OGGSHAPE captures;
  captures.falseCaptures = 64;
  struct Case {
    std::string name;
    std::string path;
  };
  std::vector<Case> cases = {
      {"44.1 kHz, then 22.05 kHz",
       m_Dir.Write("down.ogg", chain({Link(44100, 1, 44100, 440.0, 1), Link(22050, 1, 22050, 440.0, 2)}))},
      {"22.05 kHz, then 44.1 kHz",
       m_Dir.Write("up.ogg", chain({Link(22050, 1, 22050, 440.0, 1), Link(44100, 1, 44100, 440.0, 2)}))},
      {"mono, then stereo",
       m_Dir.Write("widens.ogg", chain({Link(11025, 1, 44100, 440.0, 1), Link(11025, 2, 44100, 440.0, 2)}))},
      {"stereo, then mono",
       m_Dir.Write("narrows.ogg", chain({Link(11025, 2, 44100, 440.0, 1), Link(11025, 1, 44100, 440.0, 2)}))},
      {"links of 1 to 300 frames", m_Dir.Write("short.ogg", chain(shortLinks))},
      {"false page captures between the pages",
       WriteShaped(m_Dir, "captures.ogg", Link(30000, 2, 44100, 441.0, 1), captures)},
      {"sound on the last header's page",
       m_Dir.Write("shared.ogg", kxbuild::EncodeOgg(Sine(30000, 2, 44100, 441.0, 0.5f), 2, 44100, 0.6f, 1, 3))},
  };
  for (int channels = 3; channels <= 8; ++channels)
    cases.push_back({std::to_string(channels) + " channels",
                     m_Dir.Write(std::to_string(channels) + ".ogg", Link(11025, channels, 44100, 220.0, 1))});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> expected = ReferenceDecode(c.path);
    const std::size_t frames = expected.size() / 2;
    ASSERT_GT(frames, 4096u);
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(c.path), 0, 100), 1);
    WaitForSongLoads();
    std::vector<float> out = RenderBlocks(frames + 4410);
    EXPECT_EQ(FirstDifference(out, expected), -1);
    EXPECT_EQ(Peak(out, expected.size()), 0.0f) << "sound after the stream's end";
    // Three times through (the last frame of each leads on to the next one's first).
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(c.path), 1, 100), 1);
    WaitForSongLoads();
    out = RenderBlocks(3 * frames);
    for (std::size_t lap = 0; lap < 3; ++lap) {
      const std::vector<float> heard(out.begin() + static_cast<long>(2 * lap * frames), out.end());
      EXPECT_EQ(FirstDifference(heard, expected, 0, frames - 1), -1) << "time " << lap + 1;
    }
    EXPECT_TRUE(m_Dir.ReportLines().empty());
    m_Ogg.Stop();
  }
}

// A song whose first packets of sound share the setup header's page goes round to them, not to the page
// after: every time through sounds as the reference decodes it, through the decoder (the song is too
// long to be kept in memory).
TEST_F(OggTest, ALoopStartsAtTheFirstPacketOfSoundWhereverItsPage) {
  constexpr int kFrames = 70000;
  const std::string path =
      m_Dir.Write("shared.ogg", kxbuild::EncodeOgg(Sine(kFrames, 2, 44100, 441.0, 0.5f), 2, 44100, 0.6f, 1, 3));
  const std::vector<float> expected = ReferenceDecode(path);
  ASSERT_EQ(expected.size(), 2u * kFrames);
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
  WaitForSongLoads();
  const std::vector<float> out = RenderBlocks(3 * kFrames);
  for (std::size_t lap = 0; lap < 3; ++lap) {
    const std::vector<float> heard(out.begin() + static_cast<long>(2 * lap * kFrames), out.end());
    EXPECT_EQ(FirstDifference(heard, expected, 0, kFrames - 1), -1) << "time " << lap + 1;
  }
}

// A looping chain goes round as its links decoded one after another and again sound, frame for frame,
// however its laps fall on the mix's frames: through the decoder, with a later link whose comment header
// is as large as the player takes (read again on every pass: no silence at its seam) and a link at
// 88.2 kHz of an odd number of frames (a lap is no whole number of the mix's frames); and from memory,
// a short chain across a change of rate.
TEST_F(OggTest, ALoopingChainGoesRoundWithoutAGapAsItsLinksDecodedOneAfterAnother) {
  kxbuild::OGGSHAPE largest;
  largest.commentBytes = plat::kOggMaxCommentBytes - 100;
  const std::string large = WriteShaped(m_Dir, "large.ogg", Link(20001, 1, 88200, 330.0, 2), largest);
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"through the decoder", m_Dir.Write("long.ogg", Cat({Link(60000, 2, 44100, 441.0, 1), ReadFile(large),
                                                           Link(9000, 1, 22050, 220.0, 3)}))},
      {"from memory",
       m_Dir.Write("short.ogg", Cat({Link(30000, 2, 44100, 441.0, 1), Link(15001, 1, 88200, 330.0, 2)}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<REFLINK> links = ReferenceLinks(c.path);
    std::vector<REFLINK> laps;
    for (int lap = 0; lap < 3; ++lap) laps.insert(laps.end(), links.begin(), links.end());
    const std::size_t frames = ExpectedMix(laps).size() / 2;
    // A fourth lap, so that the third's last frames lead on to its first as the player's do.
    laps.insert(laps.end(), links.begin(), links.end());
    const std::vector<float> expected = ExpectedMix(laps);
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(c.path), 1, 100), 1);
    WaitForSongLoads();
    EXPECT_EQ(FirstDifference(RenderBlocks(frames), expected, 0, frames), -1);
    EXPECT_TRUE(m_Dir.ReportLines().empty());
    m_Ogg.Stop();
  }
}

// A later link beyond what the player takes is passed over and the links around it play; the report
// says which file and why once for the song, however often it goes round through the decoder.
TEST_F(OggTest, ALaterLinkBeyondWhatThePlayerTakesIsPassedOverWithOneReportLine) {
  constexpr int kFirst = 70000, kLast = 11000;
  const std::string first = m_Dir.Write("first.ogg", Link(kFirst, 1, 44100, 441.0, 1));
  const std::string last = m_Dir.Write("last.ogg", Link(kLast, 2, 22050, 330.0, 3));
  std::vector<REFLINK> around = ReferenceLinks(first);
  for (REFLINK& l : ReferenceLinks(last)) around.push_back(std::move(l));
  const std::vector<float> expected = ExpectedMix(around);
  auto shaped = [](std::uint32_t rate, std::uint64_t comment) {
    kxbuild::OGGSHAPE shape;
    shape.rate = rate;
    shape.commentBytes = comment;
    return shape;
  };
  struct Case {
    const char* name;
    Bytes link;
    kxbuild::OGGSHAPE shape;
    std::string why;
    bool inTime;  // the links around it join as in the reference (its pages take no block of their own)
  };
  const Case cases[] = {
      {"a rate of 2147483647 Hz", Link(4096, 1, 44100, 441.0, 2), shaped(2147483647, 0),
       "a sample rate of 2147483647 Hz (the player plays 1000 to 384000 Hz)", true},
      {"9 channels at 192 kHz", Link(4096, 9, 44100, 441.0, 2), shaped(192000, 0),
       "9 channels at 192000 Hz (the player decodes up to 8 channels at 192000 Hz)", true},
      {"a comment header of 9 MB", Link(4096, 1, 44100, 441.0, 2), shaped(0, std::uint64_t{9} << 20),
       "a comment header of more than 8 MB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    const std::string middle = WriteShaped(dir, "middle.ogg", c.link, c.shape);
    const std::string path = dir.Write("chain.ogg", Cat({ReadFile(first), ReadFile(middle), ReadFile(last)}));
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
    WaitForSongLoads();
    const std::size_t frames = expected.size() / 2;
    const std::vector<float> out = RenderBlocks(3 * frames + (c.inTime ? 0 : 3 * 44100));
    if (c.inTime) {
      for (std::size_t lap = 0; lap < 3; ++lap) {
        const std::vector<float> heard(out.begin() + static_cast<long>(2 * lap * frames), out.end());
        EXPECT_EQ(FirstDifference(heard, expected, 0, frames - 1), -1) << "time " << lap + 1;
      }
    } else {
      // The first link as the reference has it; the last (the only one whose sides differ) heard after
      // the silence that reading through the pages passed over takes.
      EXPECT_EQ(FirstDifference(out, expected, 0, kFirst), -1);
      float wide = 0;
      for (std::size_t i = kFirst; i < out.size() / 2; ++i)
        wide = std::max(wide, std::fabs(out[2 * i] - out[2 * i + 1]));
      EXPECT_GT(wide, 0.3f) << "the last link is not heard";
    }
    EXPECT_EQ(dir.ReportLines(), std::vector<std::string>{"Ogg " + path + ": " + c.why});
    m_Ogg.Stop();
  }
}

}  // namespace
