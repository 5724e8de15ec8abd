// A failure that escapes the work of one of the audio layer's own threads (the song loader, the
// synthesiser's loader, the mix on the device's thread) never ends the program at once: what only
// wants memory is refused with a report line and the music is silent; anything else closes the
// program in its normal order (its cause as a report line, the quit flag and the close request), and
// the thread goes on.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "app/app_state.h"
#include "audio/song_loader.h"
#include "audio_test_util.h"

namespace {

class AudioThreadFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { bQuit = 0; }
  void TearDown() override {
    MidiOutSetSynthFactory(nullptr);
    bQuit = 0;
  }
  cTempDir m_Dir;
};

TEST_F(AudioThreadFailureTest, AFailedSongLoaderJobClosesInOrderAndTheJobsAfterItStillRun) {
  cSongLoader loader;
  bool later = false;
  EXPECT_FALSE(loader.Post([] { throw std::runtime_error("the song's read failed"); }, "the song is not played"));
  EXPECT_FALSE(loader.Post([&later] { later = true; }, "the song is not played"));
  WaitForSongLoads();
  EXPECT_EQ(bQuit, 1);
  EXPECT_TRUE(later);
}

// The synthesiser that cannot be made: wanting memory it is only missing (a report line, silent
// songs); failing otherwise it also closes the program, with its cause as a report line. Either way
// the loader is done, and no song waits for it.
TEST_F(AudioThreadFailureTest, ASynthesiserThatCannotBeMadeLeavesTheSongsSilent) {
  struct CASE {
    const char* name;
    std::function<void()> fail;
    std::vector<std::string> report;
    int quit;
  } cases[] = {
      {"memory", [] { throw std::bad_alloc(); }, {"Midi Synth: not enough memory"}, 0},
      {"other", [] { throw std::runtime_error("no"); }, {"Synthesiser: no"}, 1},
  };
  const Bytes song = Smf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00}, kEnd})});
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    bQuit = 0;
    MidiOutSetSynthFactory([fail = c.fail]() -> std::unique_ptr<plat::MidiSynth> {
      fail();
      return nullptr;
    });
    cMidiStreamSet set;
    set.Resize(1);
    ASSERT_EQ(set.Play(0, dir.Write("song.mid", song).c_str(), 0), 1);
    MidiWaitForSongs();
    EXPECT_FALSE(MidiOutSynthLoading());
    EXPECT_EQ(Peak(Render(8820)), 0.0f);
    EXPECT_NE(set.GetStream(0), nullptr);
    EXPECT_EQ(dir.ReportLines(), c.report);
    EXPECT_EQ(bQuit, c.quit);
  }
}

class cThrowingSource : public cMixSource {
 public:
  void MixInto(float* out, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) out[i] = 0.5f;
    throw std::out_of_range("invalid vector<T> subscript");
  }
};

// A source's failure inside the mix (on the device's thread, which may be the sound library's): the
// block it spoilt is silent, and the program closes in order, from a thread that may wait (the close's
// report and messages are no work for the mix's thread).
TEST_F(AudioThreadFailureTest, AFailureInTheMixLeavesTheBlockSilentAndClosesInOrder) {
  cThrowingSource source;
  cMixer::Get().AddSource(&source);
  std::vector<float> block(2 * 1024);
  cMixer::Get().Render(block.data(), 1024);
  EXPECT_EQ(Peak(block), 0.0f);
  EXPECT_EQ(bQuit, 0);
  WriteHeldReports();
  EXPECT_EQ(bQuit, 1);
  cMixer::Get().RemoveSource(&source);
}

}  // namespace
