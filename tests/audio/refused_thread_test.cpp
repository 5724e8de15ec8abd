// A thread the system will not start for the sound (this binary's pthread_create refuses it,
// refused_allocation.h): a song loader's, the synthesiser loader's, the one a device's close is
// waited on. The piece goes on without it, its line written while nothing holds the audio lock (the
// mix waits for whoever does), and the next request tries the thread again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "app/app_state.h"
#include "audio_test_util.h"
#include "platform/audio_device.h"
#include "refused_allocation.h"

namespace {

const char* const kRefused = "could not start (Resource temporarily unavailable)";

// Whether another thread can take the audio lock now.
bool AudioLockFree() {
  bool free = false;
  std::thread([&free] {
    std::unique_lock lk(AudioLock(), std::try_to_lock);
    free = lk.owns_lock();
  }).join();
  return free;
}

class RefusedThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kxtest::CanRefuseAllocations()) GTEST_SKIP() << "a sanitizer's interceptors stand in for this binary's";
    bQuit = 0;
    // Each line as it is written, and whether the audio lock was free then.
    SetReportHook([this](const std::string& line) {
      std::lock_guard lk(m_Lock);
      m_vWritten.emplace_back(line, AudioLockFree());
    });
  }
  void TearDown() override {
    kxtest::RefuseThreadStarts(0);
    SetReportHook(nullptr);
    MidiOutSetSynthFactory(nullptr);
  }
  std::vector<std::pair<std::string, bool>> Written() {
    std::lock_guard lk(m_Lock);
    return std::exchange(m_vWritten, {});
  }

  cTempDir m_Dir;
  std::mutex m_Lock;
  std::vector<std::pair<std::string, bool>> m_vWritten;
};

const Bytes kSong = Smf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00}, kEnd})});

// A song asked for in place of one that plays, its loader refused: the song before stops, the new one
// is not played, and the line says so; the next song starts the loader and plays.
TEST_F(RefusedThreadTest, ASongLoaderRefusedSaysSoOutsideTheAudioLockAndTheNextSongPlays) {
  // No synthesiser, and none to be made: the loader's work is the songs' alone.
  MidiOutSetSynthFactory([] { return std::unique_ptr<plat::MidiSynth>(); });
  MidiOutPrepareSynth();
  MidiOutWaitForSynth();
  const std::string first = m_Dir.Write("first.mid", kSong), second = m_Dir.Write("second.mid", kSong);
  cMidiStreamSet set;
  set.Resize(1);
  ASSERT_EQ(set.Play(0, first.c_str(), 1), 1);
  MidiWaitForSongs();
  ASSERT_NE(set.GetStream(0), nullptr);
  set.EndLoader();
  Written();

  kxtest::RefuseThreadStarts(1);
  EXPECT_EQ(set.Play(0, second.c_str(), 1), 0);
  EXPECT_EQ(set.GetStream(0), nullptr);
  const std::vector<std::pair<std::string, bool>> refused = {
      {std::string("Thread \"song loader\" ") + kRefused + "; the song is not played", true}};
  EXPECT_EQ(Written(), refused);

  ASSERT_EQ(set.Play(0, second.c_str(), 1), 1);
  MidiWaitForSongs();
  EXPECT_NE(set.GetStream(0), nullptr);
  EXPECT_FALSE(bQuit);
  set.Clear();
}

// The synthesiser's loader refused: no song waits for it (they go on, silent), the line is written
// outside the audio lock, and the next song asks for the loader again and is heard.
TEST_F(RefusedThreadTest, ASynthLoaderRefusedLeavesNoSongWaitingAndTheNextSongAsksAgain) {
  auto rec = std::make_shared<MidiRecord>();
  MidiOutSetSynthFactory([rec] { return std::make_unique<cRecordingSynth>(rec); });
  kxtest::RefuseThreadStarts(1);
  MidiOutPrepareSynth();
  EXPECT_FALSE(MidiOutSynthLoading());
  const std::vector<std::pair<std::string, bool>> refused = {
      {std::string("Thread \"synth loader\" ") + kRefused + "; the song plays silent", true}};
  EXPECT_EQ(Written(), refused);

  cMidiStreamSet set;
  set.Resize(1);
  ASSERT_EQ(set.Play(0, m_Dir.Write("song.mid", kSong).c_str(), 1), 1);
  MidiWaitForSongs();
  Render(4410);
  EXPECT_FALSE(rec->events.empty());
  EXPECT_TRUE(Written().empty());
  set.Clear();
}

// A device whose close finds no thread to be waited on: nothing stalled, so it closes at once, and
// SDL's sound stays there for the next open.
TEST_F(RefusedThreadTest, ADeviceCloseWithoutItsThreadClosesAtOnce) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (m_Dir.Path() / "sound.raw").c_str(), 1);
  const plat::AudioRender silence = [](float* out, int frames) { std::fill(out, out + 2 * frames, 0.0f); };
  std::string tried;
  std::unique_ptr<plat::AudioDevice> device = plat::OpenAudioDevice(kMixRate, silence, &tried);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(tried, "disk") << "SDL has no disk driver";
  kxtest::RefuseThreadStarts(1);
  device.reset();
  EXPECT_FALSE(plat::SdlAudioLeftBehind());
  device = plat::OpenAudioDevice(kMixRate, silence, &tried);
  EXPECT_EQ(tried, "disk");
  device.reset();
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
