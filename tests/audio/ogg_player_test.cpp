#include "audio/ogg_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../support/damage_sample.h"
#include "audio_test_util.h"
#include "game_builder.h"
#include "ogg_test_util.h"
#include "ogg_writer.h"
#include "platform/ogg_decoder.h"

namespace {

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
  const Bytes song = EncodeOgg(Noise(44100 * 2 * 4, 1, 1.0f), 2, 44100);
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
// come, in blocks as the device asks for them, and reaches the song. Each block reads no more of the
// file than its work allows (and the rest of the 64 KB piece it stops in), and starts no more links
// than its work pays for (and the one it stops in): links whose headers repeat those of a decoder kept
// (as an encoder writes them with the same settings), or links whose setup headers are each parsed
// (two encoders' headers in turn after a third's).
TEST_F(OggTest, ARunOfLinksWithoutSoundCostsEachBlockOfTheMixItsWorkAtMost) {
  const Bytes song = EncodeOgg(Sine(22050, 1, 44100, 441.0, 0.5f), 1, 44100);
  constexpr int kBlock = 1024;
  constexpr std::int64_t kWork = plat::kOggBlockWork + plat::kOggFrameWork * kBlock;
  const std::uint64_t bytes = kWork / plat::kOggByteWork + 2 * 65536;
  auto encoded = [](float quality) {
    return kxbuild::EncodeOgg(Sine(4096, 1, 44100, 441.0, 0.5f), 1, 44100, quality, 1);
  };
  struct Case {
    const char* name;
    std::vector<Bytes> lead, links;  // the run's first link, then its others in turn
    int count;
    std::int64_t perBlock;
  };
  const Case cases[] = {
      {"repeating one decoder's headers", {song}, {song}, 2000, kWork / plat::kOggLinkWork + 1},
      {"each needing a decoder of its own",
       {encoded(0.1f)},
       {encoded(0.4f), encoded(0.8f)},
       300,
       kWork / (plat::kOggLinkWork + plat::kOggSetupWork) + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    const std::string lead = (dir.Path() / "lead.ogg").string(), run = (dir.Path() / "run.ogg").string();
    ASSERT_TRUE(kxbuild::WriteOggChain(lead, c.lead, 2, 1, 100));
    ASSERT_TRUE(kxbuild::WriteOggChain(run, c.links, 2, c.count - 1, 101));
    const std::string path = dir.Write("silent.ogg", Cat({ReadFile(lead), ReadFile(run), song}));
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 0, 100), 1);
    WaitForSongLoads();
    float heard = 0;
    std::uint64_t most = 0;
    int blocks = 0;
    while (heard < 0.4f && blocks < c.count) {
      const std::uint64_t before = BytesRead("/proc/thread-self/io");
      heard = Peak(Render(kBlock));
      most = std::max(most, BytesRead("/proc/thread-self/io") - before);
      ++blocks;
    }
    EXPECT_GT(heard, 0.4f);
    EXPECT_GE(blocks, c.count / c.perBlock);
    EXPECT_LE(most, bytes);
    EXPECT_TRUE(dir.ReportLines().empty());
  }
}

// Every shape a stream may take plays as the reference library decodes it, sample for sample: its
// channels and links, bytes of another kind before its first page (as a download or a tagger leaves
// them), another stream's pages amid its headers, a large comment header, the stream cut short.
TEST_F(OggTest, EveryShapeOfStreamPlaysAsTheReferenceLibraryDecodesIt) {
  const Bytes stereo = EncodeOgg(Sine(30000, 2, 44100, 441.0, 0.5f), 2, 44100);
  const Bytes mono = EncodeOgg(Sine(30000, 1, 44100, 441.0, 0.5f), 1, 44100);
  Bytes tag = {'I', 'D', '3', 4, 0, 0, 0, 0, 7, 0x76};
  for (int i = 0; tag.size() < 1024; ++i) tag.push_back(static_cast<std::uint8_t>(i * 37 + 11));
  auto shaped = [](Bytes lead, std::uint64_t comment, std::uint64_t beside) {
    kxbuild::OGGSHAPE shape;
    shape.lead = std::move(lead);
    shape.commentBytes = comment;
    shape.besideBytes = beside;
    return shape;
  };
  const std::string chain = (m_Dir.Path() / "chain.ogg").string();
  ASSERT_TRUE(kxbuild::WriteOggChain(chain, stereo, static_cast<int>(PageStarts(stereo).size()), 3, 100));
  // Noise takes many pages: the cut falls amid one of them.
  const Bytes noisy = EncodeOgg(Noise(2 * 30000, 7, 0.5f), 2, 44100);
  const std::vector<std::size_t> pages = PageStarts(noisy);
  ASSERT_GT(pages.size(), 4u);
  const long cut = static_cast<long>(pages[pages.size() / 2]) + 100;
  const std::pair<const char*, std::string> cases[] = {
      {"stereo", m_Dir.Write("stereo.ogg", stereo)},
      {"mono", m_Dir.Write("mono.ogg", mono)},
      {"three links", chain},
      {"1 KB of zeros first", WriteShaped(m_Dir, "zeros.ogg", stereo, shaped(Bytes(1024), 0, 0))},
      {"a tag first", WriteShaped(m_Dir, "tag.ogg", stereo, shaped(tag, 0, 0))},
      {"64 KB less a byte first", WriteShaped(m_Dir, "far.ogg", stereo, shaped(Bytes(65535), 0, 0))},
      {"another stream amid the headers", WriteShaped(m_Dir, "beside.ogg", mono, shaped({}, 0, 1 << 20))},
      {"a comment header of 1 MB", WriteShaped(m_Dir, "comment.ogg", stereo, shaped({}, 1 << 20, 0))},
      {"cut amid a page of sound", m_Dir.Write("cut.ogg", Bytes(noisy.begin(), noisy.begin() + cut))},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    const std::vector<float> expected = ReferenceDecode(path);
    ASSERT_GT(expected.size(), 2u * 4096);
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 0, 100), 1);
    const std::vector<float> out = Render(static_cast<int>(expected.size() / 2) + 4410);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    EXPECT_EQ(Peak(out, expected.size()), 0.0f) << "sound after the stream's end";
  }
}

// A song that goes round through its decoder (one too long to be kept in memory) starts again at its
// first page of sound: no block of the mix reads its headers again, however large they are (here the
// largest comment header the player takes), and every time round sounds the same.
TEST_F(OggTest, ALoopReadsNoHeaderAgain) {
  constexpr int kFrames = 70000;
  kxbuild::OGGSHAPE shape;
  shape.commentBytes = plat::kOggMaxCommentBytes;
  const std::string path =
      WriteShaped(m_Dir, "large.ogg", EncodeOgg(Sine(kFrames, 2, 44100, 441.0, 0.5f), 2, 44100), shape);
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
  WaitForSongLoads();
  constexpr int kBlock = 1024;
  std::vector<float> out;
  std::uint64_t most = 0;
  while (out.size() < std::size_t{3} * kFrames * 2) {
    const std::uint64_t before = BytesRead("/proc/thread-self/io");
    const std::vector<float> block = Render(kBlock);
    most = std::max(most, BytesRead("/proc/thread-self/io") - before);
    out.insert(out.end(), block.begin(), block.end());
  }
  EXPECT_LE(most, 4 * 65536u) << "a block read the headers";
  for (int lap = 1; lap < 3; ++lap)
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 2 * kFrames, out.begin() + 2 * lap * kFrames)) << lap;
  EXPECT_TRUE(m_Dir.ReportLines().empty());
}

// Songs of 16 and 256 frames, looping: a block of the mix goes round them dozens of times, from memory
// once the first time through is decoded, so that no file is read any more and a block costs what any
// song's costs; the sound repeats exactly.
TEST_F(OggTest, AVeryShortSongGoesRoundFromMemoryAsOftenAsABlockTakes) {
  for (const int frames : {16, 256}) {
    SCOPED_TRACE(frames);
    const std::string path =
        m_Dir.Write("short.ogg", EncodeOgg(Sine(frames, 2, 44100, 44100.0 / frames, 0.5f), 2, 44100));
    ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), 1);
    std::vector<float> out = Render(4096);
    const std::uint64_t before = BytesRead("/proc/thread-self/io");
    const std::vector<float> rest = Render(44100);
    // What the count's own reading takes, no more.
    EXPECT_LT(BytesRead("/proc/thread-self/io") - before, 512u) << "the mix still reads the file";
    out.insert(out.end(), rest.begin(), rest.end());
    const std::size_t period = 2 * static_cast<std::size_t>(frames);
    const auto differs = std::mismatch(out.begin() + static_cast<long>(period), out.end(), out.begin()).first;
    EXPECT_EQ(differs, out.end()) << "at frame " << (differs - out.begin()) / 2;
    EXPECT_GT(Peak(out), 0.2f);
    EXPECT_EQ(m_Ogg.GetPlayer(0)->GetPlayedFrames(), 4096 + 44100);
    m_Ogg.Stop();
  }
}

// What no real file holds is refused by the loader, before it costs memory or time, with a report line
// that says what: a comment header past 8 MB (one of hundreds of MB is read no further than that), a
// setup header past 64 KB, a rate out of 1 to 384 kHz, more channels than 8 at 192 kHz. The request
// refuses at once a file whose first page starts 64 KB in or later. More than 8 channels at a lower
// rate play, the report saying which are heard.
TEST_F(OggTest, ShapesNoRealFileHasAreRefusedWithAReportLine) {
  const Bytes song = EncodeOgg(Sine(11025, 2, 44100, 441.0, 0.5f), 2, 44100);
  const Bytes nine = EncodeOgg(Sine(4096, 9, 44100, 441.0, 0.5f), 9, 44100);
  const Bytes eight = EncodeOgg(Sine(4096, 8, 44100, 441.0, 0.5f), 8, 44100);
  const std::string rates = " Hz (the player plays 1000 to 384000 Hz)";
  const std::string comment = "a comment header of more than 8 MB";
  enum Outcome { kRefused, kSilent, kPlays };
  struct Case {
    const char* name;
    const Bytes& stream;
    kxbuild::OGGSHAPE shape;
    Outcome outcome;
    std::string why;
  };
  auto comments = [](std::uint64_t bytes) {
    kxbuild::OGGSHAPE shape;
    shape.commentBytes = bytes;
    return shape;
  };
  auto rate = [](std::uint32_t hz) {
    kxbuild::OGGSHAPE shape;
    shape.rate = hz;
    return shape;
  };
  auto setup = [](std::size_t bytes) {
    kxbuild::OGGSHAPE shape;
    shape.setupBytes = bytes;
    return shape;
  };
  kxbuild::OGGSHAPE farLead;
  farLead.lead.assign(65536, 0);
  const Case cases[] = {
      {"the largest comment header", song, comments(plat::kOggMaxCommentBytes), kPlays, ""},
      {"a byte more", song, comments(plat::kOggMaxCommentBytes + 1), kSilent, comment},
      {"a comment header of 300 MB", song, comments(std::uint64_t{300} << 20), kSilent, comment},
      {"the largest setup header", song, setup(plat::kOggMaxPacketBytes), kPlays, ""},
      {"a byte more in it", song, setup(plat::kOggMaxPacketBytes + 1), kSilent, "a setup header of more than 64 KB"},
      {"2147483647 Hz", song, rate(2147483647), kSilent, "a sample rate of 2147483647" + rates},
      {"999 Hz", song, rate(999), kSilent, "a sample rate of 999" + rates},
      {"1000 Hz", song, rate(1000), kPlays, ""},
      {"8000 Hz", song, rate(8000), kPlays, ""},
      {"192000 Hz", song, rate(192000), kPlays, ""},
      {"384000 Hz", song, rate(384000), kPlays, ""},
      {"384001 Hz", song, rate(384001), kSilent, "a sample rate of 384001" + rates},
      {"8 channels at 192 kHz", eight, rate(192000), kPlays, ""},
      {"9 channels at 192 kHz", nine, rate(192000), kSilent,
       "9 channels at 192000 Hz (the player decodes up to 8 channels at 192000 Hz)"},
      // Played, going round, with one line for the song.
      {"9 channels at 44.1 kHz",
       nine,
       {},
       kPlays,
       "9 channels: the player mixes the first 8 down as 7.1 (without its low-frequency channel, the 8th) and "
       "leaves the others out"},
      {"64 KB before the first page", song, farLead, kRefused, "not an Ogg Vorbis stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    const std::string path = WriteShaped(dir, "shaped.ogg", c.stream, c.shape);
    const std::uint64_t before = BytesRead();
    EXPECT_EQ(m_Ogg.Play(0, TrackOf(path), 1, 100), c.outcome == kRefused ? 0 : 1);
    const std::vector<float> out = Render(4410);
    EXPECT_LT(BytesRead() - before, plat::kOggMaxCommentBytes + (std::uint64_t{1} << 20));
    EXPECT_EQ(m_Ogg.GetPlayer(0)->IsPlaying(), c.outcome == kPlays);
    if (c.outcome == kPlays) {
      EXPECT_GT(Peak(out), 0.2f);
    }
    std::vector<std::string> report;
    if (!c.why.empty()) report.push_back("Ogg " + path + ": " + c.why);
    EXPECT_EQ(dir.ReportLines(), report);
    m_Ogg.Stop();
  }
}

// A song whose open reads long (here another stream's 32 MB amid its headers, in pages of 254 bytes
// that the open passes over one by one, reading each one's header) is given up as soon as it is no
// longer wanted: the next song asked for plays, the end of the player waits for nothing, and the file
// is read no further.
TEST_F(OggTest, AnOpenNoLongerWantedIsGivenUpAtOnce) {
  const Bytes song = EncodeOgg(Sine(22050, 2, 44100, 441.0, 0.5f), 2, 44100);
  kxbuild::OGGSHAPE shape;
  shape.besideBytes = std::uint64_t{32} << 20;
  shape.besidePage = 254;
  const std::string slow = WriteShaped(m_Dir, "slow.ogg", song, shape);
  const std::string quick = m_Dir.Write("quick.ogg", song);
  // The slow song asked for, and its open under way: the loader has read 2 MB of it.
  auto openSlowSong = [&] {
    const std::uint64_t before = BytesRead();
    EXPECT_EQ(m_Ogg.Play(0, TrackOf(slow), 1, 100), 1);
    while (BytesRead() - before < (std::uint64_t{2} << 20)) std::this_thread::sleep_for(std::chrono::microseconds(100));
    return before;
  };
  constexpr std::uint64_t kLittle = std::uint64_t{16} << 20;
  std::uint64_t before = openSlowSong();
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(quick), 1, 100), 1);
  EXPECT_GT(Peak(Render(4410)), 0.4f);
  EXPECT_LT(BytesRead() - before, kLittle) << "the open went on";
  before = openSlowSong();
  m_Ogg.EndLoader();
  EXPECT_LT(BytesRead() - before, kLittle) << "the open went on";
  EXPECT_TRUE(m_Dir.ReportLines().empty());
}

// A later link of a chain beyond what the player takes (here one whose header says 2147483647 Hz) is
// passed over; the links around it play. The mix writes nothing: the report's line waits for a thread
// that may wait for the disk (the window thread's loop).
TEST_F(OggTest, ALaterLinkBeyondWhatThePlayerTakesIsPassedOver) {
  const std::vector<float> tone = Sine(11000, 1, 44100, 441.0, 0.5f);
  kxbuild::OGGSHAPE shape;
  shape.rate = 2147483647;
  const std::string odd = WriteShaped(m_Dir, "odd.ogg", kxbuild::EncodeOgg(tone, 1, 44100, 0.6f, 2), shape);
  std::ifstream in(odd, std::ios::binary);
  const Bytes middle((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string path = m_Dir.Write("chain.ogg", Cat({kxbuild::EncodeOgg(tone, 1, 44100, 0.6f, 1), middle,
                                                         kxbuild::EncodeOgg(tone, 1, 44100, 0.6f, 3)}));
  ASSERT_EQ(m_Ogg.Play(0, TrackOf(path), 0, 100), 1);
  WaitForSongLoads();
  std::vector<float> out(2 * 44100);
  const std::uint64_t writes = IoCount("syscw:", "/proc/thread-self/io");
  cMixer::Get().Render(out.data(), 44100);
  // The undefined-behaviour sanitizer's type checks write to a pipe of their own to probe memory.
  if (!DamageSample::kSampled) EXPECT_EQ(IoCount("syscw:", "/proc/thread-self/io"), writes) << "the mix wrote";
  EXPECT_EQ(SoundEnd(out), 2u * 11000);
  EXPECT_GT(Peak(out, 2 * 11000), 0.4f);
  EXPECT_TRUE(m_Dir.ReportLines().empty());
  WriteHeldReports();
  EXPECT_EQ(m_Dir.ReportLines(),
            std::vector<std::string>{"Ogg " + path +
                                     ": a sample rate of 2147483647 Hz (the player plays 1000 to 384000 Hz)"});
}

}  // namespace
