// The output path with no hardware (the dummy driver chosen): the silent device pulls the mix on its own
// thread as a device would, but counts as no device, so the effects stay off while music runs on.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "audio/bgm.h"
#include "audio/sound.h"
#include "audio_test_util.h"
#include "ogg_writer.h"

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

}  // namespace
