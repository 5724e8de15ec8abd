#include "audio/sound.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>

#include "../support/damage_sample.h"
#include "audio/audio_text.h"
#include "audio/resampler.h"
#include "audio/wave_file.h"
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
  EXPECT_NEAR(out[2 * 899], 0.5f, 1e-6);  // copy 1 has ended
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
  const Case cases[] = {{-9000, -2000, 1, -10000},
                        {-500, 1000, 1, 0},
                        {-500, -700, 1, -1200},
                        {-500, -700, 0, -700},
                        {0, -12000, 0, -10000}};
  for (const Case& c : cases) {
    DS_SetVolume(loud, 0, c.from, 0);
    EXPECT_EQ(DS_SetVolume(loud, 0, c.add, c.relative), c.result);
    EXPECT_EQ(DS_GetVolume(loud, 0), c.result);
  }
  DS_Play(loud, 0);
  EXPECT_EQ(Render(10)[0], 0.0f);                // -10000 is silence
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
      {"compressed",
       Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 4, 16, 2)), Chunk("data", {1, 2})})),
       {kTextWaveBadFormat, kTextWaveReadFail}},
      // Readable but not playable: the buffer cannot be made, and the report says why (lines of our
      // own, after the file's name).
      {"24 bits",
       ConstantWav(1, 22050, 24, 10, {0}),
       {": 1 channels, 24 bits, 22050 Hz cannot play: only 8- or 16-bit samples play"}},
      {"12 bits",
       Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 12)), Chunk("data", {1, 2, 3, 4})})),
       {": 1 channels, 12 bits, 22050 Hz cannot play: only 8- or 16-bit samples play"}},
      {"no channels",
       Riff(Cat({Chunk("fmt ", FmtBody(0, 22050, 16)), Chunk("data", {1, 2})})),
       {": 0 channels, 16 bits, 22050 Hz cannot play: only 1 or 2 channels play"}},
      {"255 channels",
       ConstantWav(255, 22050, 8, 2, std::vector<int>(255, 1)),
       {": 255 channels, 8 bits, 22050 Hz cannot play: only 1 or 2 channels play"}},
      {"rate 0",
       ConstantWav(1, 0, 16, 10, {0}),
       {": 1 channels, 16 bits, 0 Hz cannot play: only 1000 to 192000 Hz play"}},
      {"half a frame",
       Riff(Cat({Chunk("fmt ", FmtBody(2, 22050, 16)), Chunk("data", {1, 2})})),
       {": the sound holds no whole sample frame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    SOUNDDATA s;
    const std::string path = dir.Write("bad.wav", c.file);
    EXPECT_FALSE(DS_CreateSound(s, path.c_str(), 1, 0));
    std::vector<std::string> expected;
    for (const char* r : c.report) {
      if (r[0] == ':') {
        expected.push_back(path + r);
        continue;
      }
      for (const std::string& line : ReportOf(r, path)) expected.push_back(line);
    }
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

// Noise samples of a format, as stored (offset 8-bit or signed 16-bit little-endian).
Bytes NoiseWav(int channels, int rate, int bits, int frames, std::uint32_t seed) {
  Bytes data;
  for (int i = 0; i < frames * channels; ++i) {
    seed = seed * 214013 + 2531011;
    PutLe(data, (seed >> 8) & (bits == 8 ? 0xFF : 0xFFFF), bits / 8);
  }
  return Riff(Cat({Chunk("fmt ", FmtBody(channels, rate, bits)), Chunk("data", data)}));
}

// What the sound gave when it was converted to the mix rate whole at load time: every source frame
// through the resampler, then scaled by the gain.
std::vector<float> ConvertedWhole(const Bytes& wav, float gain) {
  WAVEDATA w;
  EXPECT_TRUE(DS_ParseWave(wav.data(), wav.size(), "ref", w));
  const int channels = w.wfx.nChannels, bytes = w.wfx.wBitsPerSample / 8;
  const std::size_t frames = w.dwSize / static_cast<std::size_t>(channels * bytes);
  auto sample = [&](std::size_t f, int c) -> float {
    const std::uint8_t* s = w.lpData.data() + (f * channels + c) * bytes;
    if (bytes == 1) return (static_cast<int>(s[0]) - 128) / 128.0f;
    return static_cast<std::int16_t>(s[0] | s[1] << 8) / 32768.0f;
  };
  const auto length =
      cResampler::OutputLength(static_cast<std::int64_t>(frames), static_cast<int>(w.wfx.nSamplesPerSec), kMixRate);
  std::vector<float> out(static_cast<std::size_t>(length) * 2);
  cResampler rs;
  rs.Reset(kMixRate);
  std::size_t next = 0;
  rs.Run(out.data(), static_cast<int>(length), [&](float* f) {
    if (next >= frames) return 0;
    f[0] = sample(next, 0);
    f[1] = channels == 2 ? sample(next, 1) : f[0];
    ++next;
    return static_cast<int>(w.wfx.nSamplesPerSec);
  });
  for (float& v : out) v *= gain;
  return out;
}

TEST_F(SoundTest, PlayingConvertsToTheMixRateExactlyAsAWholeConversionAtLoadDid) {
  const float gain = static_cast<float>(std::pow(10.0, -600 / 2000.0));
  struct Case {
    int channels, rate, bits, frames;
  };
  const Case cases[] = {{1, 22050, 8, 997},    {2, 22050, 16, 998}, {1, 11025, 16, 501}, {2, 8000, 8, 333},
                        {1, 44100, 16, 777},   {2, 48000, 16, 999}, {1, 32000, 8, 640},  {2, 1000, 16, 41},
                        {1, 192000, 16, 4001}, {2, 12345, 8, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.bits << " bit");
    const Bytes wav = NoiseWav(c.channels, c.rate, c.bits, c.frames, static_cast<std::uint32_t>(c.rate + c.frames));
    const std::vector<float> whole = ConvertedWhole(wav, gain);
    const std::size_t length = whole.size() / 2;
    SOUNDDATA& s = Load(wav, 1, -600);
    ASSERT_EQ(s.lpBuffer[0]->GetFrames(), length);
    // Played looping, in blocks of uneven sizes, so that blocks end anywhere between source frames.
    DS_Play(s, DSBPLAY_LOOPING);
    std::vector<float> heard;
    for (int block : {7, 64, 1000, 3, 2047, 1, 4096})
      for (float v : Render(block)) heard.push_back(v);
    for (std::size_t i = 0; i < heard.size(); ++i)
      ASSERT_EQ(heard[i], whole[(i / 2) % length * 2 + i % 2]) << "frame " << i / 2;
    DS_Play(s, 0);
    Render(static_cast<int>(length));
  }
}

// Bytes the allocator holds for the program.
std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

TEST_F(SoundTest, ASlowSoundHoldsNoMoreThanItsFilesData) {
  if (DamageSample::kSampled) GTEST_SKIP() << "the sanitizers' allocator keeps its own count";
  // A megabyte of 8-bit mono at 1000 Hz: about 17 minutes, which at the mix rate as stereo floats
  // would be 353 megabytes.
  const Bytes wav = NoiseWav(1, 1000, 8, 1 << 20, 7);
  const std::string path = m_Dir.Write("slow.wav", wav);
  const std::size_t before = HeapInUse();
  SOUNDDATA s;
  ASSERT_TRUE(DS_CreateSound(s, path.c_str(), 4, 0));
  EXPECT_LT(HeapInUse() - before, std::size_t{2} << 20);
  EXPECT_EQ(s.lpBuffer[3]->GetFrames(), (std::uint64_t{1 << 20} * 44100 + 999) / 1000);
  DS_Play(s, 0);
  EXPECT_GT(Peak(Render(1000)), 0.0f);
  DS_ReleaseSound(s);
}

// An 8-bit mono WAV of `bytes` zero bytes of data at `rate`, written as a sparse file (a long sound
// that costs no disk); its path, or "" when the file could not be sized.
std::string SparseWav(const cTempDir& dir, const std::string& name, int rate, std::uint32_t bytes) {
  Bytes header = Riff(Cat({Chunk("fmt ", FmtBody(1, rate, 8)), Chunk("data", {}, bytes)}));
  Bytes riffSize;
  PutLe(riffSize, static_cast<std::uint32_t>(header.size() - 8 + bytes), 4);
  std::copy(riffSize.begin(), riffSize.end(), header.begin() + 4);
  const std::string path = dir.Write(name, header);
  return truncate(path.c_str(), static_cast<off_t>(header.size() + bytes)) == 0 ? path : "";
}

TEST_F(SoundTest, ASoundOfMoreThanTwoBillionMixFramesPlaysToItsEnd) {
  // 50 million frames at 1000 Hz (a sparse file of zero bytes, the lowest 8-bit value): 2.2 billion
  // frames at the mix rate, more than an int counts.
  const std::uint32_t frames = 50'000'000;
  const std::string path = SparseWav(m_Dir, "long.wav", 1000, frames);
  ASSERT_FALSE(path.empty());
  SOUNDDATA s;
  ASSERT_TRUE(DS_CreateSound(s, path.c_str(), 1, 0));
  const std::uint64_t length = std::uint64_t{frames} * 441 / 10;
  ASSERT_EQ(s.lpBuffer[0]->GetFrames(), length);
  DS_Play(s, 0);
  s.lpBuffer[0]->SetCurrentPosition(length - 100);
  ExpectPlayed(Render(300), 100, -1.0f, -1.0f);
  EXPECT_FALSE(s.lpBuffer[0]->IsPlaying());
  DS_ReleaseSound(s);
}

TEST_F(SoundTest, ASoundFileOverTheLimitIsRefusedWithAReportLineThatSaysSo) {
  // A sparse file: its size is what is refused, before anything is read.
  const std::string path = m_Dir.Write("huge.wav", {});
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxWaveFileBytes + 1)), 0);
  SOUNDDATA s;
  EXPECT_FALSE(DS_CreateSound(s, path.c_str(), 1, 0));
  EXPECT_EQ(m_Dir.ReportLines(), (std::vector<std::string>{path + ": the sound file is larger than 256 MB",
                                                           Format(kTextWaveReadFail, path)}));
  DS_Play(s, 0);
  EXPECT_EQ(Peak(Render(100)), 0.0f);
}

// Loads the sound in this forked process with its address space ending `headroom` bytes above what
// it uses now, and exits with 10 when the sound loaded, 20 when it was refused: either way the game
// would go on.
[[noreturn]] void LoadUnderALimit(const std::string& path, std::size_t headroom) {
  long pages = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr || std::fscanf(f, "%ld", &pages) != 1) std::_Exit(3);
  std::fclose(f);
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
  const struct rlimit r { limit, limit };
  if (setrlimit(RLIMIT_AS, &r) != 0) std::_Exit(4);
  SOUNDDATA s;
  const bool loaded = DS_CreateSound(s, path.c_str(), 1, 0);
  std::_Exit(loaded ? 10 : 20);
}

TEST_F(SoundTest, UnderAMemoryLimitALongSoundLoadsOrIsRefusedWithoutEndingTheGame) {
  if (DamageSample::kSampled) GTEST_SKIP() << "the sanitizers reserve more address space than any limit allows";
  // 16 megabytes at 1000 Hz: 4.5 hours, 5.6 gigabytes had it been held at the mix rate.
  const std::string slow = m_Dir.Write("long.wav", NoiseWav(1, 1000, 8, 16 << 20, 9));
  // A sparse file of 255 megabytes of silence: more than the limit leaves, so it cannot be held.
  const std::string big = SparseWav(m_Dir, "big.wav", 22050, (255u << 20) - 64);
  ASSERT_FALSE(big.empty());
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(LoadUnderALimit(slow, std::size_t{256} << 20), testing::ExitedWithCode(10), "");
  EXPECT_EXIT(LoadUnderALimit(big, std::size_t{64} << 20), testing::ExitedWithCode(20), "");
  // The refusal's report line names the sound (the child wrote it into this test's report).
  EXPECT_EQ(m_Dir.ReportLines(), std::vector<std::string>{Format(kTextMemAllocFail, big)});
}

TEST_F(SoundTest, AnOldFormatHeaderWithoutADepthPlaysAtTheDepthItsBlockSizeGives) {
  // The 14-byte header has no depth field: it reads as 0, and the block size (2 bytes a frame for
  // one channel) says 16 bits.
  Bytes fmt = FmtBody(1, 44100, 16, 14);
  Bytes data;
  for (int i = 0; i < 100; ++i) PutLe(data, 0x2000, 2);
  SOUNDDATA& s = Load(Riff(Cat({Chunk("fmt ", fmt), Chunk("data", data)})));
  ASSERT_EQ(s.nCount, 1);
  DS_Play(s, 0);
  ExpectPlayed(Render(200), 100, 0.25f, 0.25f);
  EXPECT_TRUE(m_Dir.ReportLines().empty());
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
