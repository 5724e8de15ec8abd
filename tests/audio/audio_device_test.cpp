// The output path with no hardware (the dummy driver chosen): the silent device pulls the mix on its own
// thread as a device would, but counts as no device, so the effects stay off while music runs on. And
// the search for a device on a machine that may have none: quiet on stderr, one report line.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "audio/bgm.h"
#include "audio/sound.h"
#include "audio_test_util.h"
#include "ogg_writer.h"
#include "platform/audio_device.h"

namespace {

TEST(AudioDevice, WithoutHardwareEffectsAreOffAndMusicPositionsStillAdvance) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  cMixer::Get().UseDevice();
  cTempDir dir;
  EXPECT_FALSE(DS_Init(1, 22050, 8, 1));

  std::vector<float> tone(44100);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * static_cast<float>(std::sin(i * 0.05));
  OGGTRACK ogg[1] = {};
  MIDTRACK mid[1] = {};
  cBgm bgm;
  ASSERT_EQ(bgm.Init(1, ogg, mid, 1, 0), 1);
  bgm.SetTrack(0, dir.Write("a.ogg", EncodeOgg(tone, 1, 44100)).c_str(), 100);
  ASSERT_EQ(bgm.Play(0, 0, 1, 0, 1), 1);
  // The device's own thread moves the music on; wait for it without assuming how fast it runs.
  const cVoxPlayer* player = bgm.GetOgg().GetPlayer(0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::int64_t played = 0;
  while (played == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cAudioGuard lk(AudioLock());
    played = player->GetPlayedFrames();
  }
  EXPECT_GT(played, 0);
  bgm.Release();  // closes the device: no deadlock with its thread
  DS_Release();
  cMixer::Get().UseManualOutput(true);
}

TEST(AudioDevice, SearchForADeviceIsQuietOnStderrAndNamesTheDriversTriedInTheReport) {
  unsetenv("SDL_AUDIODRIVER");
  cMixer::Get().UseDevice();
  cTempDir dir;
  const std::string errPath = (dir.Path() / "stderr.txt").string();
  std::fflush(stderr);
  const int saved = dup(2);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(err, 0);
  dup2(err, 2);
  close(err);
  const bool real = DS_Init(1, 22050, 8, 1);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  DS_Release();
  cMixer::Get().UseManualOutput(true);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::ifstream in(errPath);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
  const std::vector<std::string> lines = dir.ReportLines();
  if (real) {
    EXPECT_TRUE(lines.empty()) << lines.front();
  } else {
    // A machine without sound hardware: SDL's drivers in order, none of those that play nowhere.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Sound device: none (tried ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find("dummy"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("disk"), std::string::npos) << lines[0];
  }
}

// A device that has stopped pulling (its server stalled) is left at its close, not waited for: SDL's
// sound is then left to it for the rest of the run, and every later open names what was left and why
// as the driver it tried. In a process of its own, which SDL's sound stays left in.
TEST(AudioDevice, ADeviceLeftAtItsCloseIsWhatEveryLaterOpenNames) {
  cTempDir dir;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string out = (dir.Path() / "child.txt").string();
  const std::string command = "KX_AUDIO_CHILD_DIR='" + dir.Path().string() + "' '" + self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=AudioDeviceChild.DISABLED_LeaveAStalledDeviceAndOpenAgain > '" +
                              out + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out);
  EXPECT_EQ(status, 0) << std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AudioDeviceChild, DISABLED_LeaveAStalledDeviceAndOpenAgain) {
  const char* dir = std::getenv("KX_AUDIO_CHILD_DIR");
  ASSERT_NE(dir, nullptr);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (std::string(dir) + "/sound.raw").c_str(), 1);
  // SDL's thread sleeps a minute after each block it writes: the device pulls nothing meanwhile.
  setenv("SDL_DISKAUDIODELAY", "60000", 1);
  const plat::AudioRender silence = [](float* out, int frames) { std::fill(out, out + 2 * frames, 0.0f); };
  std::string tried;
  std::unique_ptr<plat::AudioDevice> device = plat::OpenAudioDevice(kMixRate, silence, &tried);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(tried, "disk") << "SDL has no disk driver";
  // Past the second after which a device that has pulled nothing counts as stalled.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  device.reset();
  EXPECT_TRUE(plat::SdlAudioLeftBehind());
  device = plat::OpenAudioDevice(kMixRate, silence, &tried);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->IsReal());
  EXPECT_EQ(tried, "disk (its close was left waiting: no sound pulled for 1 s)");
}

}  // namespace
