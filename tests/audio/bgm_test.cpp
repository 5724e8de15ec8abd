#include "../support/test_world.h"
#include "audio/bgm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/app_state.h"
#include "audio_test_util.h"
#include "ogg_writer.h"
#include "platform/clock.h"

namespace {

const char* const kTrackNames[7] = {"bgm\\Title",  "bgm\\WorldMap", "bgm\\Challenge", "bgm\\Free",
                                    "bgm\\Replay", "bgm\\Option",   "bgm\\Stage"};

std::vector<float> Tone(int frames) {
  std::vector<float> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    s[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(i * 0.0628318530718));
  return s;
}

class BgmTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    for (int i = 0; i < 7; ++i) {
      std::snprintf(m_Ogg[i].szPath, sizeof m_Ogg[i].szPath, "%s.ogg", kTrackNames[i]);
      m_Ogg[i].nVolume = 0;
      std::snprintf(m_Mid[i].szPath, sizeof m_Mid[i].szPath, "%s.mid", kTrackNames[i]);
      m_Mid[i].nReserved = 0;
      m_Mid[i].nVolume = 100;
    }
    m_Rec = std::make_shared<MidiRecord>();
    auto rec = m_Rec;
    MidiOutSetSynthFactory([rec] { return std::make_unique<cRecordingSynth>(rec); });
    ASSERT_EQ(m_Bgm.Init(1, m_Ogg, m_Mid, 7, 0), 1);
    m_OggPath = m_Dir.Write("music.ogg", EncodeOgg(Tone(22050), 1, 44100));
    m_MidPath = m_Dir.Write("music.mid", Smf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x64}, {0x60, 0x80, 0x3C, 0x00}, kEnd})}));
  }
  void TearDown() override {
    m_Bgm.Release();
    MidiOutSetSynthFactory(nullptr);
  }
  std::string Base() const { return (m_Dir.Path() / "music").string(); }

  cTempDir m_Dir;
  OGGTRACK m_Ogg[7];
  MIDTRACK m_Mid[7];
  cBgm m_Bgm;
  std::shared_ptr<MidiRecord> m_Rec;
  std::string m_OggPath, m_MidPath;
};

TEST_F(BgmTest, SetTrackSortsByExtension) {
  struct Case {
    const char* path;
    int result, kind;
    const char* ogg;  // the paths stored (null: untouched)
    const char* mid;
    int volume;  // stored with them
  };
  const Case cases[] = {
      {"bgm\\a.ogg", 1, 1, "bgm\\a.ogg", nullptr, 70},
      {"bgm\\a.OGG", 1, 1, "bgm\\a.OGG", nullptr, 70},
      {"bgm\\a.mid", 1, 2, nullptr, "bgm\\a.mid", 70},
      {"bgm\\a.MID", 1, 2, nullptr, "bgm\\a.mid", 70},
      {"bgm\\a.Ogg", 0, 0, "bgm\\a.Ogg", "bgm\\a.Ogg", 70},
      {"bgm\\a.wav", 0, 0, "bgm\\a.wav", "bgm\\a.wav", 70},
      {"bgm\\noext", 0, 0, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::strcpy(m_Ogg[3].szPath, "old");
    std::strcpy(m_Mid[3].szPath, "old");
    EXPECT_EQ(m_Bgm.SetTrack(3, c.path, 70), c.result);
    EXPECT_EQ(m_Bgm.GetTrackKind(3), c.kind);
    EXPECT_STREQ(m_Ogg[3].szPath, c.ogg ? c.ogg : "old");
    EXPECT_STREQ(m_Mid[3].szPath, c.mid ? c.mid : "old");
    if (c.ogg) {
      EXPECT_EQ(m_Ogg[3].nVolume, c.volume);
    }
    if (c.mid) {
      EXPECT_EQ(m_Mid[3].nVolume, c.volume);
    }
  }
}

TEST_F(BgmTest, PlayingOneKindStopsTheOther) {
  m_Bgm.SetTrack(0, m_OggPath.c_str(), 100);
  m_Bgm.SetTrack(6, m_MidPath.c_str(), 100);
  ASSERT_EQ(m_Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_EQ(m_Bgm.GetChannelState(0), 1);
  EXPECT_GT(Peak(Render(4410)), 0.4f);

  ASSERT_EQ(m_Bgm.Play(0, 6, 1, 0, 1), 1);
  EXPECT_EQ(m_Bgm.GetChannelState(0), 2);
  EXPECT_EQ(m_Bgm.GetOgg().GetPlayingChannel(), -1);
  EXPECT_EQ(Peak(Render(4410)), 0.0f);  // the recording synthesiser makes no sound
  ASSERT_FALSE(m_Rec->events.empty());
  EXPECT_EQ(m_Rec->events[0].status, 0x90);

  ASSERT_EQ(m_Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_EQ(m_Bgm.GetStreams().GetStream(0)->GetState(), 0);  // MIDI stopped
  m_Bgm.Stop();
  EXPECT_EQ(m_Bgm.GetOgg().GetPlayingChannel(), -1);
  EXPECT_EQ(Peak(Render(4410)), 0.0f);
}

// An OGG track asked for while a MIDI song is still being loaded plays alone: the song never starts.
// The audio lock, held meanwhile, keeps the loader from finishing first.
TEST_F(BgmTest, AnOggTrackAskedForDuringAMidiLoadPlaysAlone) {
  m_Bgm.SetTrack(0, m_OggPath.c_str(), 100);
  m_Bgm.SetTrack(6, m_MidPath.c_str(), 100);
  {
    cAudioGuard held(AudioLock());
    ASSERT_EQ(m_Bgm.Play(0, 6, 1, 0, 1), 1);
    ASSERT_EQ(m_Bgm.Play(0, 0, 1, 0, 1), 1);
  }
  EXPECT_GT(Peak(Render(4410)), 0.4f);
  EXPECT_EQ(m_Bgm.GetChannelState(0), 1);
  EXPECT_EQ(m_Bgm.GetStreams().GetStream(0), nullptr);
  EXPECT_TRUE(m_Rec->events.empty());
}

TEST_F(BgmTest, TheCurrentTrackIsNotRestartedWithoutForceEvenAfterStop) {
  m_Bgm.SetTrack(0, m_OggPath.c_str(), 100);
  ASSERT_EQ(m_Bgm.Play(0, 0, 1, 0, 1), 1);
  m_Bgm.Stop();
  EXPECT_EQ(m_Bgm.Play(0, 0, 1, 0, 0), 1);
  EXPECT_EQ(Peak(Render(4410)), 0.0f);
  EXPECT_EQ(m_Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_GT(Peak(Render(4410)), 0.4f);
}

TEST_F(BgmTest, AnUnknownKindTriesOggFirstThenMidi) {
  // "Ogg" in mixed case is kind 0: both players get the path.
  const std::string oggMixed = m_Dir.Write("tune.Ogg", EncodeOgg(Tone(22050), 1, 44100));
  m_Bgm.SetTrack(1, oggMixed.c_str(), 100);
  ASSERT_EQ(m_Bgm.Play(0, 1, 0, 0, 1), 1);
  EXPECT_EQ(m_Bgm.GetChannelState(0), 1);
  // A MIDI file under another extension: OGG refuses it, the stream player needs "mid".
  const std::string midOther = m_Dir.Write("tune.smf", Smf(0, 96, {kEnd}));
  m_Bgm.SetTrack(2, midOther.c_str(), 100);
  EXPECT_EQ(m_Bgm.Play(0, 2, 0, 0, 1), 0);
  EXPECT_EQ(m_Bgm.GetCurTrack(), -1);
  EXPECT_EQ(m_Bgm.GetChannelState(0), 0);
}

TEST_F(BgmTest, ATrackThatCannotPlayLeavesSilenceAndIsTriedAgain) {
  m_Bgm.SetTrack(0, m_OggPath.c_str(), 100);
  ASSERT_EQ(m_Bgm.Play(0, 0, 1, 0, 1), 1);
  m_Bgm.SetTrack(5, "bgm\\noext", 100);
  EXPECT_EQ(m_Bgm.Play(0, 5, 1, 0, 0), 0);
  EXPECT_EQ(m_Bgm.GetCurTrack(), -1);
  EXPECT_EQ(Peak(Render(4410)), 0.0f);
  const std::string missing = (m_Dir.Path() / "gone.mid").string();
  m_Bgm.SetTrack(4, missing.c_str(), 100);
  EXPECT_EQ(m_Bgm.Play(0, 4, 1, 0, 0), 0);
  m_Dir.Write("gone.mid", Smf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x64}, kEnd})}));
  EXPECT_EQ(m_Bgm.Play(0, 4, 1, 0, 0), 1);  // not current any more: tried again
}

TEST_F(BgmTest, AnUninitialisedManagerDoesNothing) {
  m_Bgm.Release();
  EXPECT_EQ(m_Bgm.SetTrack(0, m_OggPath.c_str(), 100), 1);
  EXPECT_EQ(m_Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_EQ(Peak(Render(4410)), 0.0f);
}

TEST_F(BgmTest, ATrackOutsideTheTableIsAFatalErrorThatTouchesNoTable) {
  OGGTRACK before[7];
  std::memcpy(before, m_Ogg, sizeof before);
  EXPECT_EQ(m_Bgm.SetTrack(7, "bgm\\x.ogg", 10), 0);
  EXPECT_EQ(m_Bgm.Play(0, -1, 1, 0, 1), 0);
  EXPECT_EQ(std::memcmp(before, m_Ogg, sizeof before), 0);
  EXPECT_EQ(bQuit.load(), 1);
  EXPECT_EQ(m_Dir.ReportLines(), (std::vector<std::string>{"err V[7] ( 7 , 4 )", "err V[-1] ( 7 , 4 )"}));
}

TEST(BgmVolume, LevelTimesEntryVolume) {
  struct Case {
    int level, entry, volume;
  };
  for (const Case& c : {Case{0, 100, 0}, Case{1, 100, 20}, Case{3, 50, 37}, Case{7, 80, 80}, Case{6, 33, 31},
                        Case{-1, 100, 0}, Case{8, 100, 100},
                        // A Bgm.dat volume may be any int.
                        Case{7, INT_MAX, INT_MAX}, Case{7, INT_MIN, INT_MIN}, Case{3, INT_MAX, 1589137898},
                        Case{1, INT_MIN, -429496729}})
    EXPECT_EQ(BgmLevelVolume(c.level, c.entry), c.volume);
}

// A synthesiser that sounds a steady 0.5 on both sides while any note is held.
class cToneSynth final : public plat::MidiSynth {
 public:
  void ShortMessage(std::uint8_t s, std::uint8_t, std::uint8_t d2) override {
    if ((s & 0xF0) == 0x90 && d2 != 0) ++m_nHeld;
    else if (((s & 0xF0) == 0x80 || (s & 0xF0) == 0x90) && m_nHeld > 0) --m_nHeld;
  }
  void SysEx(const std::uint8_t*, int) override {}
  void AllSoundOff() override { m_nHeld = 0; }
  void MixInto(float* out, int frames) override {
    if (m_nHeld > 0)
      for (int i = 0; i < frames * 2; ++i) out[i] += 0.5f;
  }

 private:
  int m_nHeld = 0;
};

// The built-in MIDI player plays a track at its volume from its first note: the user's music level
// times the Bgm entry's volume, as the master volume of the external library takes it.
TEST_F(BgmTest, MidiTracksPlayAtTheirVolumeFromTheFirstNote) {
  MidiOutSetSynthFactory([] { return std::make_unique<cToneSynth>(); });
  struct Case {
    int level, entry;
    float peak;
  };
  const Case cases[] = {{7, 100, 0.5f}, {7, 50, 0.5f * 63 / 127}, {3, 100, 0.5f * 93 / 127}, {0, 100, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", entry " << c.entry);
    m_Bgm.SetTrack(6, m_MidPath.c_str(), BgmLevelVolume(c.level, c.entry));
    ASSERT_EQ(m_Bgm.Play(0, 6, 1, 0, 1), 1);
    EXPECT_NEAR(Peak(Render(2205)), c.peak, 1e-4f);
  }
  // The next track's volume replaces the last one's.
  m_Bgm.SetTrack(6, m_MidPath.c_str(), 100);
  ASSERT_EQ(m_Bgm.Play(0, 6, 1, 0, 1), 1);
  EXPECT_NEAR(Peak(Render(2205)), 0.5f, 1e-4f);
}

// ---- the external MIDI library, given as a fake

std::vector<std::string> gCalls;
int gOpenResult = 0;

void* FakeEntry(const char* name) {
  const std::string n = name;
  if (n == "GGS4OpenDevice")
    return reinterpret_cast<void*>(+[](int id, HWND) {
      gCalls.push_back("open " + std::to_string(id));
      return gOpenResult;
    });
  if (n == "GGS4CloseDevice") return reinterpret_cast<void*>(+[] { gCalls.push_back("close"); });
  if (n == "GGS4Play")
    return reinterpret_cast<void*>(+[](int opt, int id, int, int, int) {
      gCalls.push_back("play " + std::to_string(opt) + " " + std::to_string(id));
    });
  if (n == "GGS4Stop")
    return reinterpret_cast<void*>(+[](int fade) { gCalls.push_back("stop " + std::to_string(fade)); });
  if (n == "GGS4Pause") return reinterpret_cast<void*>(+[] { gCalls.push_back("pause"); });
  if (n == "GGS4SetMasterVolume")
    return reinterpret_cast<void*>(+[](int v) { gCalls.push_back("volume " + std::to_string(v)); });
  if (n == "GGS4AddListFromFileA")
    return reinterpret_cast<void*>(+[](const char* path, int opt, int id) {
      gCalls.push_back(std::string("add ") + path + " " + std::to_string(opt) + " " + std::to_string(id));
      return 0;
    });
  return nullptr;
}

class GgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gOpenResult = 0;
    cGgs4Dll::SetLoader([](const std::string& path) {
      gCalls.push_back("load " + path);
      return GGS4RESOLVE(&FakeEntry);
    });
  }
  void TearDown() override {
    cGgs4Dll::Free();
    cGgs4Dll::SetLoader([](const std::string&) { return GGS4RESOLVE{}; });
  }
};

TEST_F(GgsTest, PlaysThroughTheLibraryWithItsVolumeScale) {
  OGGTRACK ogg[1] = {};
  MIDTRACK mid[1] = {};
  cBgm bgm;
  ASSERT_EQ(bgm.Init(1, ogg, mid, 1, 1), 1);
  EXPECT_EQ(bgm.UsesGgs(), 1);
  bgm.SetTrack(0, "bgm\\Title.MID", 50);
  ASSERT_EQ(bgm.Play(0, 0, 1, 0, 1), 1);
  const std::vector<std::string> expected{"load GuruGuruSMF4.dll",  "open -1100", "pause",
                                          "add bgm\\Title.mid 0 0", "volume -64", "play 1 0"};
  EXPECT_EQ(gCalls, expected);
  bgm.Release();
  EXPECT_EQ(gCalls.back(), "close");
}

TEST_F(GgsTest, MasterVolumeTable) {
  ASSERT_EQ(cGgs4Dll::Load(), 0);
  cGgsMidi midi;
  ASSERT_EQ(midi.Init(0), 1);
  for (auto [percent, master] : {std::pair{0, -127}, {50, -64}, {100, 0}, {1, -126}}) {
    ASSERT_EQ(midi.Play(0, "a.mid", 0, percent), 1);
    EXPECT_EQ(midi.GetMasterVolume(), master) << percent;
  }
  EXPECT_EQ(midi.Play(0, "a.MID", 0, 100), 0);  // only the manager rewrites the extension
}

// Whether a new manager plays MIDI through the library.
int ManagerUsesGgs() {
  OGGTRACK ogg[1] = {};
  MIDTRACK mid[1] = {};
  cBgm bgm;
  EXPECT_EQ(bgm.Init(1, ogg, mid, 1, 0), 1);
  return bgm.UsesGgs();
}

TEST_F(GgsTest, ADeviceThatFailsMeansTheBuiltInPlayer) {
  gOpenResult = 3;
  EXPECT_EQ(ManagerUsesGgs(), 0);
}

TEST(GgsMissing, WithoutTheLibraryTheBuiltInPlayerServes) {
  cGgsMidi midi;
  EXPECT_EQ(midi.Init(0), 0);
  EXPECT_EQ(cGgs4Dll::Load(), 1);
  EXPECT_EQ(cGgs4Dll::Instance().AddListFromFileA("a.mid", 0, 0), kGgs4Missing);
  EXPECT_EQ(ManagerUsesGgs(), 0);
}

// The first MIDI request with a synthesiser that takes half a second of frames to load: each frame
// of the game takes one frame of its clock (no sleep, no wait), nothing sounds meanwhile, and the
// song starts from its beginning once the synthesiser is there.
TEST_F(BgmTest, AFirstMidiRequestStallsNoFrameAndStartsTheSongWhenTheSynthIsReady) {
  plat::ManualClock clock;
  plat::SetClock(&clock);
  std::mutex lock;
  std::condition_variable wake;
  bool ready = false;
  std::atomic<bool> gaveUp{false};
  auto rec = m_Rec;
  MidiOutSetSynthFactory([&, rec]() -> std::unique_ptr<plat::MidiSynth> {
    std::unique_lock lk(lock);
    // Loads until the test lets it; a caller that waited for it is let go after ten seconds.
    if (!wake.wait_for(lk, std::chrono::seconds(10), [&] { return ready; })) gaveUp = true;
    return std::make_unique<cRecordingSynth>(rec);
  });
  m_Bgm.SetTrack(6, m_MidPath.c_str(), 100);
  constexpr std::uint32_t kFrameMs = 16;
  std::vector<float> block(static_cast<std::size_t>(kMixRate / 60) * 2);
  for (std::uint32_t frame = 1; frame <= 30; ++frame) {
    if (frame == 1) {
      ASSERT_EQ(m_Bgm.Play(0, 6, 1, 0, 1), 1);
    }
    cMixer::Get().Render(block.data(), kMixRate / 60);
    clock.Advance(kFrameMs);
    ASSERT_EQ(clock.NowMs(), frame * kFrameMs) << "frame " << frame << " slept";
    ASSERT_FALSE(gaveUp.load()) << "frame " << frame << " waited for the synthesiser";
  }
  EXPECT_TRUE(rec->events.empty()) << "nothing plays before the synthesiser is there";
  EXPECT_EQ(m_Bgm.GetChannelState(0), 2);
  {
    std::lock_guard lk(lock);
    ready = true;
  }
  wake.notify_all();
  Render(4410);
  ASSERT_FALSE(rec->events.empty());
  EXPECT_EQ(rec->events[0].frame, 0) << "the song starts at its beginning";
  EXPECT_EQ(rec->events[0].status, 0x90);
  EXPECT_FALSE(gaveUp.load());
  plat::SetClock(nullptr);
}

// Blocks the thread that calls it until Open; Entered tells whether one is blocked. A caller still
// blocked after ten seconds is let go and counted as having given up.
class cGate {
 public:
  void Pass() {
    std::unique_lock lk(m_Lock);
    m_bEntered = true;
    if (!m_Wake.wait_for(lk, std::chrono::seconds(10), [&] { return m_bOpen; })) m_bGaveUp = true;
  }
  void Open() {
    {
      std::lock_guard lk(m_Lock);
      m_bOpen = true;
    }
    m_Wake.notify_all();
  }
  bool Entered() {
    std::lock_guard lk(m_Lock);
    return m_bEntered;
  }
  bool GaveUp() {
    std::lock_guard lk(m_Lock);
    return m_bGaveUp;
  }
  void WaitUntilEntered() {
    for (int i = 0; i < 10000 && !Entered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  std::mutex m_Lock;
  std::condition_variable m_Wake;
  bool m_bEntered = false, m_bOpen = false, m_bGaveUp = false;
};

// A song's instruments are loaded on the loader before it starts (their samples are read from the
// soundfont there, not in the mix, which holds every sound and music call up meanwhile): the mix goes
// on while they load, with the song standing still, and the song then starts from its beginning. The
// synthesiser is made once for every song, across stops and a release of the music.
TEST_F(BgmTest, EachSongsInstrumentsLoadOutsideTheMixBeforeItStartsOnTheOneSynthesiser) {
  std::atomic<int> made{0};
  auto rec = m_Rec;
  MidiOutSetSynthFactory([&made, rec] {
    ++made;
    return std::make_unique<cRecordingSynth>(rec);
  });
  cGate gate;
  m_Rec->onPrepare = [&gate] { gate.Pass(); };
  const std::string strings =
      m_Dir.Write("strings.mid",
                  Smf(0, 96, {Cat({{0x00, 0xC0, 0x30}, {0x00, 0x90, 0x3C, 0x64}, {0x60, 0x80, 0x3C, 0x00}, kEnd})}));
  m_Bgm.SetTrack(6, strings.c_str(), 100);
  ASSERT_EQ(m_Bgm.Play(0, 6, 1, 0, 1), 1);
  gate.WaitUntilEntered();
  ASSERT_TRUE(gate.Entered());
  std::vector<float> block(4410 * 2);
  cMixer::Get().Render(block.data(), 4410);
  EXPECT_TRUE(m_Rec->events.empty()) << "the song stands still while its instruments load";
  gate.Open();
  Render(4410);
  EXPECT_FALSE(gate.GaveUp()) << "the mix waited for the instruments";
  ASSERT_EQ(m_Rec->prepared.size(), 1u);
  EXPECT_EQ(m_Rec->prepared[0], (std::vector<plat::MidiShort>{{0xC0, 0x30, 0}, {0x90, 0x3C, 0x64}}));
  ASSERT_FALSE(m_Rec->events.empty());
  EXPECT_EQ(m_Rec->events[0], (MidiRecord::Event{0, 0xC0, 0x30, 0})) << "the song starts at its beginning";

  m_Bgm.Stop();
  m_Bgm.Release();
  ASSERT_EQ(m_Bgm.Init(1, m_Ogg, m_Mid, 7, 0), 1);
  m_Bgm.SetTrack(0, m_MidPath.c_str(), 100);
  ASSERT_EQ(m_Bgm.Play(0, 0, 1, 0, 1), 1);
  Render(4410);
  EXPECT_EQ(made.load(), 1);
  ASSERT_EQ(m_Rec->prepared.size(), 2u);
  EXPECT_EQ(m_Rec->prepared[1], (std::vector<plat::MidiShort>{{0x90, 0x3C, 0x64}}));
}

// The mix turns a block's messages into samples with the audio lock let go: while the synthesiser is
// at work (here held inside a message), the music is stopped and another track started, and every
// sound call's lock is free. The stop's silence reaches the synthesiser after the block it came
// during, before the next one's messages.
TEST_F(BgmTest, TheMusicAndTheSoundsWaitForNoSynthesiserAtWork) {
  cGate gate;
  auto rec = m_Rec;
  class cGatedSynth final : public plat::MidiSynth {
   public:
    cGatedSynth(cGate& gate, std::shared_ptr<MidiRecord> rec) : m_Gate(gate), m_Inner(std::move(rec)) {}
    void ShortMessage(std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override {
      if (!m_bPassed) m_Gate.Pass();
      m_bPassed = true;
      m_Inner.ShortMessage(s, d1, d2);
    }
    void SysEx(const std::uint8_t* data, int size) override { m_Inner.SysEx(data, size); }
    void AllSoundOff() override { m_Inner.AllSoundOff(); }
    void MixInto(float* out, int frames) override { m_Inner.MixInto(out, frames); }

   private:
    cGate& m_Gate;
    cRecordingSynth m_Inner;
    bool m_bPassed = false;
  };
  MidiOutSetSynthFactory([&gate, rec] { return std::make_unique<cGatedSynth>(gate, rec); });
  m_Bgm.SetTrack(6, m_MidPath.c_str(), 100);
  ASSERT_EQ(m_Bgm.Play(0, 6, 1, 0, 1), 1);
  MidiWaitForSongs();
  std::thread mix([] { Render(1024); });
  gate.WaitUntilEntered();
  ASSERT_TRUE(gate.Entered());
  {
    std::unique_lock lk(AudioLock(), std::try_to_lock);
    EXPECT_TRUE(lk.owns_lock()) << "the mix held the audio lock in the synthesiser";
  }
  m_Bgm.Stop();
  m_Bgm.SetTrack(0, m_MidPath.c_str(), 100);
  EXPECT_EQ(m_Bgm.Play(0, 0, 1, 0, 1), 1);
  EXPECT_FALSE(gate.GaveUp()) << "the music waited for the synthesiser";
  EXPECT_EQ(rec->soundOffs, 0);
  gate.Open();
  mix.join();
  ASSERT_EQ(rec->events.size(), 1u);
  Render(1024);
  EXPECT_GE(rec->soundOffs, 1);
  ASSERT_EQ(rec->events.size(), 2u);
  EXPECT_EQ(rec->events[1], (MidiRecord::Event{1024, 0x90, 0x3C, 0x64})) << "the new track starts on the next block";
}

// Letting the music go (the options' level 0, the program's close) waits for no synthesiser still
// being made: the program goes on, or ends, meanwhile.
TEST_F(BgmTest, ReleasingTheMusicWaitsForNoSynthesiserBeingMade) {
  cGate gate;
  auto rec = m_Rec;
  MidiOutSetSynthFactory([&gate, rec] {
    gate.Pass();
    return std::make_unique<cRecordingSynth>(rec);
  });
  m_Bgm.SetTrack(6, m_MidPath.c_str(), 100);
  ASSERT_EQ(m_Bgm.Play(0, 6, 1, 0, 1), 1);
  gate.WaitUntilEntered();
  m_Bgm.Release();
  EXPECT_FALSE(gate.GaveUp()) << "the release waited for the synthesiser";
  EXPECT_TRUE(MidiOutSynthLoading());
  gate.Open();
  MidiOutWaitForSynth();
  EXPECT_FALSE(MidiOutSynthLoading());
}

// A request during the start-up hold makes no synthesiser until the hold ends; the song stands still
// meanwhile and starts from its beginning afterwards.
TEST_F(BgmTest, AMidiRequestDuringTheHoldLoadsTheSynthWhenTheHoldEnds) {
  std::atomic<int> made{0};
  auto rec = m_Rec;
  MidiOutSetSynthFactory([&made, rec] {
    ++made;
    return std::make_unique<cRecordingSynth>(rec);
  });
  m_Bgm.SetTrack(6, m_MidPath.c_str(), 100);
  MidiOutHoldSynth(true);
  ASSERT_EQ(m_Bgm.Play(0, 6, 1, 0, 1), 1);
  Render(4410);
  MidiOutWaitForSynth();
  EXPECT_EQ(made.load(), 0);
  EXPECT_TRUE(rec->events.empty());
  MidiOutHoldSynth(false);
  MidiOutWaitForSynth();
  EXPECT_EQ(made.load(), 1);
  Render(4410);
  ASSERT_FALSE(rec->events.empty());
  EXPECT_EQ(rec->events[0].frame, 0) << "the song starts at its beginning";
}

}  // namespace
