// The window's music requests: the front end's slots, the stage's music and stops, served by the main
// window and heard in the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../support/test_world.h"
#include "audio/audio_state.h"
#include "audio/bgm.h"
#include "audio/mixer.h"
#include "audio/song_loader.h"
#include "game_builder.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/system_data.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/window_requests.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

constexpr int kBlock = 4410;  // a tenth of a second of the mix

// A steady tone of the given amplitude: which track plays, and how loud, shows in the mix's peak.
std::vector<std::uint8_t> ToneOgg(float amplitude) {
  std::vector<float> s(44100);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = amplitude * static_cast<float>(std::sin(i * 0.0628318530718));
  return kxbuild::EncodeOgg(s, 1, 44100, 0.6f, 1);
}

// The next block of the mix, once the song asked for last has been opened on its loader.
float PeakOfNextBlock() {
  WaitForSongLoads();
  std::vector<float> out(kBlock * 2);
  cMixer::Get().Render(out.data(), kBlock);
  float p = 0;
  for (float v : out) p = std::max(p, std::fabs(v));
  return p;
}

class MusicRequestTest : public ::testing::Test {
 protected:
  cTestWorld world;
  std::filesystem::path dir;
  cMainWindow wnd;

  void SetUp() override {
    cMixer::Get().UseManualOutput(false);
    char name[] = "/tmp/kx_music_XXXXXX";
    dir = mkdtemp(name);
    // Entry 1 a quiet tone, entry 2 a loud one, both at full volume; front slots 0 and 5 play entry 1.
    GameRecords().recDatabase.m_vBgm.resize(3);
    const float amplitude[3] = {0, 0.2f, 0.6f};
    for (int n = 1; n <= 2; ++n) {
      const std::string path = (dir / ("m" + std::to_string(n) + ".ogg")).string();
      const std::vector<std::uint8_t> bytes = ToneOgg(amplitude[n]);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      GameRecords().recDatabase.m_vBgm.At(n).m_strFile = path;
      GameRecords().recDatabase.m_vBgm.At(n).m_nVolume = 100;
    }
    GameRecords().recSystem.m_vFrontBgm.assign(6, 1);
    GameRecords().recSystem.m_vFrontBgmFlag.assign(6, 1);
    GameRecords().recOption.m_nBgmLevel = 7;
    GameRecords().recSave.m_nBgmParam = 1;
    ASSERT_EQ(bgmMain.Init(1, BgmOggTrack, BgmMidTrack, 7, 0), 1);
  }
  void TearDown() override {
    bgmMain.Release();
    cMixer::Get().UseDevice();
    std::filesystem::remove_all(dir);
  }
  void Request(int slot, int lParam) { wnd.WndProc(0, WM_PLAYBGM, static_cast<WPARAM>(slot), lParam); }
  std::int64_t PlayedFrames() { return bgmMain.GetOgg().GetPlayer(0)->GetPlayedFrames(); }
};

TEST_F(MusicRequestTest, TheStageMusicChangesAndStartsAgainForEachStage) {
  Request(6, 1);
  EXPECT_NEAR(PeakOfNextBlock(), 0.2f, 0.05f);
  // The music command, or the next stage with music of its own.
  Request(6, 2);
  EXPECT_NEAR(PeakOfNextBlock(), 0.6f, 0.1f);
  // A stage that follows with the same music starts it from its beginning.
  Request(6, 2);
  PeakOfNextBlock();
  EXPECT_EQ(PlayedFrames(), kBlock);
}

// The stage's music loops as the loop flag its request stored in the progress says: the one-second
// song asked for without it is silent after its second, with it plays on.
TEST_F(MusicRequestTest, TheStageMusicLoopsAsItsRequestStoredInTheProgress) {
  for (int loop : {0, 1}) {
    SCOPED_TRACE(loop);
    GameRecords().recSave.m_nBgmParam = loop;
    Request(6, 1);
    for (int i = 0; i < 10; ++i) PeakOfNextBlock();
    EXPECT_EQ(PeakOfNextBlock() > 0.1f, loop == 1);
  }
}

TEST_F(MusicRequestTest, MusicAskedForAfterAStopPlays) {
  struct Case {
    const char* name;
    int slot, lParam;
  };
  const Case cases[] = {{"front slot", 0, 0}, {"stage music", 6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Request(c.slot, c.lParam);
    ASSERT_GT(PeakOfNextBlock(), 0.1f);
    Request(6, 0);  // the stage's music number 0 stops the music
    EXPECT_EQ(PeakOfNextBlock(), 0.0f);
    Request(c.slot, c.lParam);
    EXPECT_GT(PeakOfNextBlock(), 0.1f);
  }
}

TEST_F(MusicRequestTest, AFrontSlotAskedAgainGoesOnUnlessTheSceneForcesIt) {
  Request(5, 0);
  PeakOfNextBlock();
  Request(5, 0);
  PeakOfNextBlock();
  EXPECT_EQ(PlayedFrames(), 2 * kBlock);  // not restarted
  // The option scene's new music level: forced, so the music starts again at the new volume.
  GameRecords().recOption.m_nBgmLevel = 4;  // 82 %
  Request(5, 1);
  EXPECT_NEAR(PeakOfNextBlock(), 0.2f * 0.82f, 0.03f);
  EXPECT_EQ(PlayedFrames(), kBlock);
}

}  // namespace
