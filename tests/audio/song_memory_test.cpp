// Memory the system refuses at a song's start or in its mix: the song is refused with its report line
// ("not enough memory"), as a damaged one is, and the run goes on (no close is asked for). This
// binary's allocator (refused_allocation.h) refuses each allocation of a start, or of a mix, in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "audio/ogg_player.h"
#include "audio/song_loader.h"
#include "audio_test_util.h"
#include "game_builder.h"
#include "ogg_writer.h"
#include "refused_allocation.h"

namespace {

using kxtest::ALLOCCODE;
using kxtest::ALLOCTHREADS;

// A tone of `frames` frames at 44.1 kHz, each channel a pitch of its own.
std::vector<float> Tone(int frames, int channels) {
  std::vector<float> s(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double hz = 330.0 * static_cast<double>(i % static_cast<std::size_t>(channels) + 2) / 2;
    s[i] = 0.4f * static_cast<float>(std::sin(6.283185307179586 * hz * static_cast<double>(i / channels) / 44100));
  }
  return s;
}

OGGTRACK Track(const std::string& path) {
  OGGTRACK t{};
  std::snprintf(t.szPath, sizeof t.szPath, "%s", path.c_str());
  t.nVolume = 100;
  return t;
}

// Blocks of the mix as the device pulls them, into a buffer of the test's: the mix's own allocations
// alone are counted.
void MixBlocks(int blocks) {
  static std::vector<float> out(2 * 1024);
  for (int i = 0; i < blocks; ++i) cMixer::Get().Render(out.data(), 1024);
}

class SongMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kxtest::CanRefuseAllocations()) GTEST_SKIP() << "a sanitizer's allocator stands in for this binary's";
    bQuit = 0;
    ASSERT_EQ(m_Ogg.LoadDll(), 1);
    ASSERT_EQ(m_Ogg.CreatePlayers(1), 1);
  }
  void TearDown() override {
    kxtest::StopCounting();
    m_Ogg.Release();
    MidiOutSetSynthFactory(nullptr);
    bQuit = 0;
  }
  // Plays the OGG file at `path`, looping, once its loader is done.
  void PlayOgg(const std::string& path) {
    ASSERT_EQ(m_Ogg.Play(0, Track(path), 1, 100), 1);
    WaitForSongLoads();
  }

  cTempDir m_Dir;
  cOggPlayer m_Ogg;
};

// Each allocation of an OGG song's start refused in turn: ours (the open's, the decoder's, the song's
// room in the mix), libogg's, libvorbis's first two (the one vorbis_info_init makes, and the comment
// header's vendor, which it takes as read), and the room looked for before libvorbis parses the setup
// header and makes the decoder (which check none of theirs). The song is refused with its line and no
// close is asked for; with its memory it plays.
TEST_F(SongMemoryTest, EachAllocationOfAnOggSongsStartRefusedRefusesTheSong) {
  const std::string path = m_Dir.Write("song.ogg", EncodeOgg(Tone(20000, 2), 2, 44100));
  // A first start opens the libraries and starts the loader's thread, as the game's first song does.
  PlayOgg(path);
  struct CASE {
    const char* what;
    ALLOCCODE code;
    long most;
  } cases[] = {{"ours", ALLOCCODE::kOurs, LONG_MAX},
               {"libogg's", ALLOCCODE::kLibogg, LONG_MAX},
               {"libvorbis's", ALLOCCODE::kLibvorbis, 2},
               {"the room looked for", ALLOCCODE::kRoom, LONG_MAX}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    kxtest::CountAllocations(ALLOCTHREADS::kOthers, c.code, 0);
    PlayOgg(path);
    const long count = kxtest::StopCounting();
    ASSERT_GT(count, 0);
    for (long nth = 1; nth <= std::min(count, c.most); ++nth) {
      SCOPED_TRACE(nth);
      cTempDir report;
      kxtest::CountAllocations(ALLOCTHREADS::kOthers, c.code, nth);
      PlayOgg(path);
      kxtest::StopCounting();
      EXPECT_FALSE(m_Ogg.GetPlayer(0)->IsPlaying());
      EXPECT_EQ(report.ReportLines(), std::vector<std::string>{"Ogg " + path + ": not enough memory to open the song"});
    }
  }
  EXPECT_FALSE(bQuit);
  PlayOgg(path);
  EXPECT_GT(Peak(Render(4410)), 0.3f);
}

// Each allocation of a MIDI song's start (its file's read and conversion, its stream, its instruments
// kept for a start again) refused in turn: the song is refused with its line, the channel stays
// empty, and no close is asked for.
TEST_F(SongMemoryTest, EachAllocationOfAMidiSongsStartRefusedRefusesTheSong) {
  // No synthesiser, and none to be made: the loader's work is the song's alone.
  MidiOutSetSynthFactory([] { return std::unique_ptr<plat::MidiSynth>(); });
  MidiOutPrepareSynth();
  MidiOutWaitForSynth();
  const std::string path =
      m_Dir.Write("song.mid",
                  Smf(1, 96,
                      {Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, kEnd}),
                       Cat({{0x00, 0xC0, 0x05}, {0x00, 0x90, 0x3C, 0x64}, {0x60, 0x80, 0x3C, 0x00}, kEnd})}));
  cMidiStreamSet set;
  auto start = [&] {
    // An empty channel: the song is read anew (a channel's song asked again is only restarted).
    set.Clear();
    set.Resize(1);
    EXPECT_EQ(set.Play(0, path.c_str(), 1), 1);
    MidiWaitForSongs();
  };
  start();
  kxtest::CountAllocations(ALLOCTHREADS::kOthers, ALLOCCODE::kOurs, 0);
  start();
  const long count = kxtest::StopCounting();
  ASSERT_GT(count, 0);
  for (long nth = 1; nth <= count; ++nth) {
    SCOPED_TRACE(nth);
    cTempDir report;
    kxtest::CountAllocations(ALLOCTHREADS::kOthers, ALLOCCODE::kOurs, nth);
    start();
    kxtest::StopCounting();
    EXPECT_EQ(set.GetStream(0), nullptr);
    EXPECT_EQ(report.ReportLines(), std::vector<std::string>{"Midi " + path + ": not enough memory to load the song"});
  }
  EXPECT_FALSE(bQuit);
  start();
  EXPECT_NE(set.GetStream(0), nullptr);
  set.Clear();
}

// The mix takes no memory for a song of one link going round through its decoder. A later link's
// decoder is made in the mix as the link comes, without a large allocation (whose free would move the
// heap's thresholds for the whole process): each of its allocations refused in turn (ours, libogg's),
// or the room looked for before it is made, stops the song, with its line written once the window
// thread's turn comes, and no close is asked for.
TEST_F(SongMemoryTest, MemoryRefusedInTheMixStopsTheSong) {
  // Too long to go round from memory.
  PlayOgg(m_Dir.Write("single.ogg", EncodeOgg(Tone(70000, 2), 2, 44100)));
  MixBlocks(80);  // once round: the decoder's working memory is taken
  kxtest::CountAllocations(ALLOCTHREADS::kThisOne, ALLOCCODE::kAll, 0);
  MixBlocks(140);
  EXPECT_EQ(kxtest::StopCounting(), 0);
  EXPECT_TRUE(m_Ogg.GetPlayer(0)->IsPlaying());

  // A mono link, then a stereo one at half the rate: a decoder of its own.
  const std::string chain = m_Dir.Write("chain.ogg", Cat({kxbuild::EncodeOgg(Tone(30000, 1), 1, 44100, 0.6f, 1),
                                                          kxbuild::EncodeOgg(Tone(30000, 2), 2, 22050, 0.6f, 2)}));
  PlayOgg(chain);
  kxtest::CountAllocations(ALLOCTHREADS::kThisOne, ALLOCCODE::kLarge, 0);
  MixBlocks(40);
  EXPECT_EQ(kxtest::StopCounting(), 0);
  for (ALLOCCODE code : {ALLOCCODE::kOurs, ALLOCCODE::kLibogg, ALLOCCODE::kRoom}) {
    PlayOgg(chain);
    kxtest::CountAllocations(ALLOCTHREADS::kThisOne, code, 0);
    MixBlocks(40);
    const long count = kxtest::StopCounting();
    ASSERT_GT(count, 0);
    for (long nth = 1; nth <= count; ++nth) {
      SCOPED_TRACE(nth);
      cTempDir report;
      PlayOgg(chain);
      kxtest::CountAllocations(ALLOCTHREADS::kThisOne, code, nth);
      MixBlocks(40);
      kxtest::StopCounting();
      EXPECT_FALSE(m_Ogg.GetPlayer(0)->IsPlaying());
      EXPECT_TRUE(report.ReportLines().empty()) << "written from the mix";
      WriteHeldReports();
      EXPECT_EQ(report.ReportLines(),
                std::vector<std::string>{"Ogg " + chain + ": not enough memory to play the song"});
    }
  }
  EXPECT_FALSE(bQuit);
}

// A block whose messages pass the room the port took for them (a block of 8192 frames of an instant
// of 4000 notes), and that cannot have more: the song stops, its line written once the window thread's
// turn comes, the notes it sounded stop, and no close is asked for.
TEST_F(SongMemoryTest, AMidiBlockThatCannotHaveItsMemoryStopsTheSong) {
  auto rec = std::make_shared<MidiRecord>();
  rec->events.reserve(20000);
  MidiOutSetSynthFactory([rec] { return std::make_unique<cRecordingSynth>(rec); });
  Bytes notes;
  for (int i = 0; i < 2000; ++i)
    notes.insert(notes.end(), {0x00, 0x90, static_cast<std::uint8_t>(36 + i % 48), 0x40, 0x00, 0x80,
                               static_cast<std::uint8_t>(36 + i % 48), 0x00});
  const std::string path = m_Dir.Write("busy.mid", Smf(0, 96, {Cat({notes, {0x60, 0x80, 0x3C, 0x00}, kEnd})}));
  cMidiStreamSet set;
  set.Resize(1);
  ASSERT_EQ(set.Play(0, path.c_str(), 1), 1);
  MidiWaitForSongs();
  static std::vector<float> out(2 * 8192);
  kxtest::CountAllocations(ALLOCTHREADS::kThisOne, ALLOCCODE::kOurs, 1);
  cMixer::Get().Render(out.data(), 8192);
  kxtest::StopCounting();
  EXPECT_EQ(set.GetStream(0)->GetState(), 0);
  EXPECT_GT(rec->soundOffs, 0);
  EXPECT_TRUE(m_Dir.ReportLines().empty()) << "written from the mix";
  WriteHeldReports();
  EXPECT_EQ(m_Dir.ReportLines(), std::vector<std::string>{"Midi " + path + ": not enough memory to play the song"});
  // Nothing more is played of it.
  const std::size_t heard = rec->events.size();
  Render(8192);
  EXPECT_EQ(rec->events.size(), heard);
  EXPECT_FALSE(bQuit);
  set.Clear();
}

}  // namespace
