#include "audio/sound.h"

#include <gtest/gtest.h>

#include "audio/audio_text.h"
#include "audio_test_util.h"

namespace {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DS_Init(1, 22050, 8, 1));
    m_vTable.reserve(16);  // Load hands out references into the table
  }
  void TearDown() override {
    DS_Release();
    cMixer::Get().UseManualOutput(true);
  }

  // Loads one sound from the bytes of a WAV file.
  SOUNDDATA& Load(const Bytes& wav, int copies = 1, int volume = 0) {
    const std::string path = m_Dir.Write("se" + std::to_string(m_vTable.size()) + ".wav", wav);
    m_vTable.emplace_back();
    m_vSource.push_back({path, copies, volume, 1});
    DS_LoadSounds(m_vTable, m_vSource, 0);
    return m_vTable.back();
  }

  cTempDir m_Dir;
  std::vector<SOUNDDATA> m_vTable;
  std::vector<SESOURCE> m_vSource;
};

// Number of leading frames whose left and right output equal (l, r); the rest must be silent.
void ExpectPlayed(const std::vector<float>& out, std::size_t frames, float l, float r) {
  for (std::size_t i = 0; i < out.size() / 2; ++i) {
    const bool on = i < frames;
    ASSERT_NEAR(out[2 * i], on ? l : 0.0f, 1e-6) << "frame " << i;
    ASSERT_NEAR(out[2 * i + 1], on ? r : 0.0f, 1e-6) << "frame " << i;
  }
}

TEST_F(SoundTest, PlaysAtTheRightLengthAndLevelForEveryFormat) {
  struct Case {
    int channels, rate, bits, frames;
    std::vector<int> values;
    float left, right;
    std::size_t outFrames;  // ceil(frames * 44100 / rate)
  };
  const Case cases[] = {
      {1, 22050, 8, 1000, {192}, 0.5f, 0.5f, 2000},
      {1, 22050, 16, 1000, {0xC000}, -0.5f, -0.5f, 2000},
      {2, 44100, 16, 999, {16384, 0xE000}, 0.5f, -0.25f, 999},
      {2, 11025, 8, 300, {64, 160}, -0.5f, 0.25f, 1200},
      {1, 48000, 16, 1000, {8192}, 0.25f, 0.25f, 919},
      {2, 8000, 16, 80, {16384, 16384}, 0.5f, 0.5f, 441},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.bits << " bit");
    SOUNDDATA& s = Load(ConstantWav(c.channels, c.rate, c.bits, c.frames, c.values));
    ASSERT_EQ(s.nCount, 1);
    DS_Play(s, 0);
    ExpectPlayed(Render(static_cast<int>(c.outFrames) + 500), c.outFrames, c.left, c.right);
  }
}

TEST_F(SoundTest, CopiesOverlapAndThePlayAfterTheLastRestartsTheFirst) {
  SOUNDDATA& s = Load(ConstantWav(1, 44100, 16, 1000, {8192}), 3);
  ASSERT_EQ(s.nCount, 3);
  DS_Play(s, 0);
  Render(100);
  DS_Play(s, 0);
  Render(100);
  DS_Play(s, 0);
  EXPECT_NEAR(Render(1)[0], 0.75f, 1e-6);  // three copies sound together
  EXPECT_EQ(s.lpBuffer[0]->GetCurrentPosition(), 201u);
  DS_Play(s, 0);
  EXPECT_EQ(s.lpBuffer[0]->GetCurrentPosition(), 0u);
  EXPECT_EQ(s.lpBuffer[1]->GetCurrentPosition(), 101u);
  EXPECT_EQ(s.lpBuffer[2]->GetCurrentPosition(), 1u);
  EXPECT_EQ(s.nNext, 1);
  // The restarted first copy outlasts the others by the 201 frames it lost.
  const auto out = Render(1300);
  EXPECT_NEAR(out[2 * 898], 0.75f, 1e-6);
  EXPECT_NEAR(out[2 * 899], 0.5f, 1e-6);   // copy 1 has ended
  EXPECT_NEAR(out[2 * 998], 0.5f, 1e-6);
  EXPECT_NEAR(out[2 * 999], 0.25f, 1e-6);  // copy 2 has ended
  EXPECT_NEAR(out[2 * 1000], 0.0f, 1e-6);  // and the first one
}

TEST_F(SoundTest, OneCopyRestartsWhenPlayedAgain) {
  SOUNDDATA& s = Load(ConstantWav(1, 44100, 16, 1000, {8192}));
  DS_Play(s, 0);
  Render(600);
  DS_Play(s, 0);
  ExpectPlayed(Render(1200), 1000, 0.25f, 0.25f);
}

TEST_F(SoundTest, VolumeIsInHundredthsOfADecibel) {
  SOUNDDATA& loud = Load(ConstantWav(1, 44100, 16, 100, {16384}));
  SOUNDDATA& quiet = Load(ConstantWav(1, 44100, 16, 100, {16384}), 2, -2000);
  EXPECT_EQ(DS_GetVolume(quiet, 0), -2000);
  EXPECT_EQ(DS_GetVolume(quiet, 1), -2000);
  DS_Play(quiet, 0);
  EXPECT_NEAR(Render(10)[0], 0.05f, 1e-6);  // -20 dB is a tenth
  Render(200);
  DS_Play(loud, 0);
  EXPECT_NEAR(Render(10)[0], 0.5f, 1e-6);
  Render(200);

  struct Case {
    int from, add, relative, result;
  };
  const Case cases[] = {{-9000, -2000, 1, -10000}, {-500, 1000, 1, 0}, {-500, -700, 1, -1200},
                        {-500, -700, 0, -700},     {0, -12000, 0, -10000}};
  for (const Case& c : cases) {
    DS_SetVolume(loud, 0, c.from, 0);
    EXPECT_EQ(DS_SetVolume(loud, 0, c.add, c.relative), c.result);
    EXPECT_EQ(DS_GetVolume(loud, 0), c.result);
  }
  DS_Play(loud, 0);
  EXPECT_EQ(Render(10)[0], 0.0f);  // -10000 is silence
  EXPECT_EQ(DS_SetVolume(loud, 5, -100, 0), 0);  // no such copy
  EXPECT_EQ(DS_GetVolume(loud, -1), 0);
}

TEST_F(SoundTest, TheLevelVolumeOverridesEachSoundsOwnAndLoadedSoundsAreKept) {
  m_vSource.push_back({m_Dir.Write("a.wav", ConstantWav(1, 44100, 16, 10, {16384})), 1, -600, 1});
  m_vSource.push_back({m_Dir.Write("b.wav", ConstantWav(1, 44100, 16, 10, {16384})), 1, -600, 1});
  m_vTable.resize(2);
  DS_LoadSounds(m_vTable, m_vSource, DS_LevelVolume(3));
  EXPECT_EQ(DS_GetVolume(m_vTable[0], 0), -1300);
  DS_LoadSounds(m_vTable, m_vSource, 0);  // loaded already: untouched
  EXPECT_EQ(DS_GetVolume(m_vTable[1], 0), -1300);
  std::vector<SOUNDDATA> fresh(2);
  DS_LoadSounds(fresh, m_vSource, DS_LevelVolume(10));  // level 10 keeps the source's volume
  EXPECT_EQ(DS_GetVolume(fresh[0], 0), -600);
  for (SOUNDDATA& s : fresh) DS_ReleaseSound(s);
  DS_LoadSounds(m_vTable, m_vSource, 0);  // the layer keeps the table it was given last
}

TEST_F(SoundTest, CursorSoundPlaysPerAxisAsTheModeAsks) {
  Load(ConstantWav(1, 44100, 16, 10, {8192}), 2);
  struct Case {
    int keys, mode;
    float level;  // copies started times 0.25
  };
  const Case cases[] = {{1, 1, 0.25f}, {8, 1, 0.0f}, {8, 2, 0.25f}, {2 | 4, 3, 0.5f}, {1, 2, 0.0f}, {0, 3, 0.0f}};
  for (const Case& c : cases) {
    DS_PlayCursorSound(c.keys, c.mode, 0);
    EXPECT_NEAR(Render(20)[0], c.level, 1e-6) << c.keys << "/" << c.mode;
  }
  DS_PlayCursorSound(1, 1, 7);  // outside the table: nothing
  EXPECT_EQ(Render(1)[0], 0.0f);
}

TEST_F(SoundTest, DamagedOrMissingFilesLeaveTheSoundSilentWithAReportLine) {
  struct Case {
    const char* name;
    Bytes file;
    std::vector<const char*> report;
  };
  const Bytes good = ConstantWav(1, 22050, 16, 100, {100});
  const Case cases[] = {
      {"truncated header", Bytes(good.begin(), good.begin() + 30), {kTextWaveBadFormat, kTextWaveReadFail}},
      {"not a WAV", Bytes{'M', 'T', 'h', 'd'}, {kTextWaveNotRiff, kTextWaveReadFail}},
      {"compressed", Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 4, 16, 2)), Chunk("data", {1, 2})})),
       {kTextWaveBadFormat, kTextWaveReadFail}},
      // Readable but not playable: the buffer cannot be made (a debug-log line only).
      {"no bit depth", Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8, 14)), Chunk("data", {1, 2})})), {}},
      {"24 bits", ConstantWav(1, 22050, 24, 10, {0}), {}},
      {"half a frame", Riff(Cat({Chunk("fmt ", FmtBody(2, 22050, 16)), Chunk("data", {1, 2})})), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    SOUNDDATA s;
    const std::string path = dir.Write("bad.wav", c.file);
    EXPECT_FALSE(DS_CreateSound(s, path.c_str(), 1, 0));
    std::vector<std::string> expected;
    for (const char* r : c.report)
      for (const std::string& line : ReportOf(r, path)) expected.push_back(line);
    EXPECT_EQ(dir.ReportLines(), expected);
    EXPECT_TRUE(s.bArray);
    DS_Play(s, 0);
    EXPECT_EQ(Peak(Render(100)), 0.0f);
  }
  cTempDir dir;
  SOUNDDATA s;
  const std::string missing = (dir.Path() / "none.wav").string();
  EXPECT_FALSE(DS_CreateSound(s, missing.c_str(), 1, 0));
  EXPECT_EQ(dir.ReportLines(), std::vector<std::string>{Format(kTextWaveReadFail, missing)});
}

TEST(SoundVolume, LevelsOutOfRangeCountAsTheNearestEnd) {
  for (auto [level, centibels] : {std::pair{-1, -10000}, {0, -10000}, {3, -1300}, {10, 0}, {11, 0}})
    EXPECT_EQ(DS_LevelVolume(level), centibels) << level;
}

TEST(SoundOff, WithoutADeviceEveryCallSucceedsAndNothingPlays) {
  cTempDir dir;
  cMixer::Get().UseManualOutput(false);
  EXPECT_FALSE(DS_Init(1, 22050, 8, 1));
  EXPECT_FALSE(DS_IsOn());
  std::vector<SOUNDDATA> table(1);
  std::vector<SESOURCE> source{{dir.Write("a.wav", ConstantWav(1, 44100, 16, 10, {16384})), 1, 0, 1}};
  EXPECT_EQ(DS_LoadSounds(table, source, 0), 1);
  EXPECT_TRUE(DS_CreateSound(table[0], "no\\such.wav", 1, 0));
  DS_Play(table[0], 0);
  DS_PlayCursorSound(1, 3, 0);
  EXPECT_EQ(DS_SetVolume(table[0], 0, -100, 0), 0);
  EXPECT_EQ(Peak(Render(64)), 0.0f);
  EXPECT_TRUE(dir.ReportLines().empty());
  DS_Release();
  cMixer::Get().UseManualOutput(true);
}

}  // namespace
