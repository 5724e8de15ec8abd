#include "audio/midi_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "audio/audio_text.h"
#include "audio_test_util.h"

namespace {

using Event = MidiRecord::Event;

// 96 ticks a quarter at the default 500000 us a quarter: a tick is 229.6875 frames of the mix.
constexpr std::int64_t FrameOfTick(std::int64_t tick, std::int64_t tempo = 500000) {
  return tick * tempo * kMixRate / (96 * 1000000LL);
}

class MidiStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Rec = std::make_shared<MidiRecord>();
    auto rec = m_Rec;
    MidiOutSetSynthFactory([rec] { return std::make_unique<cRecordingSynth>(rec); });
  }
  void TearDown() override {
    m_Set.Clear();
    MidiOutSetSynthFactory(nullptr);
  }
  std::string Write(const Bytes& file) { return m_Dir.Write("song.mid", file); }
  // Plays the file on channel 0 of a one-channel player and renders `frames` frames.
  void PlayAndRender(const Bytes& file, int loop, int frames) {
    m_Set.Resize(1);
    ASSERT_EQ(m_Set.Play(0, Write(file).c_str(), loop), 1);
    Render(frames);
  }

  cTempDir m_Dir;
  std::shared_ptr<MidiRecord> m_Rec;
  cMidiStreamSet m_Set;
};

TEST_F(MidiStreamTest, EventsSoundAtTheirSamplePositionsAcrossTempoChanges) {
  const Bytes song = Smf(1, 96,
                         {Cat({{0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}, kEnd}),  // 250000 us at 96
                          Cat({{0x00, 0x90, 0x3C, 0x64},
                               {0x60, 0x80, 0x3C, 0x00},
                               {0x60, 0xB0, 0x07, 0x50},
                               {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7},
                               {0x81, 0x00, 0xC0, 0x05},
                               kEnd})});
  PlayAndRender(song, 0, 60000);
  const std::int64_t t96 = FrameOfTick(96);
  const std::vector<Event> expected{{0, 0x90, 0x3C, 0x64},
                                    {t96, 0x80, 0x3C, 0x00},
                                    {t96 + FrameOfTick(96, 250000), 0xB0, 0x07, 0x50},
                                    {t96 + FrameOfTick(224, 250000), 0xC0, 0x05, 0x00}};
  EXPECT_EQ(m_Rec->events, expected);
  EXPECT_EQ(m_Rec->sysex, std::vector<Bytes>{Bytes({0xF0, 0x7E, 0x7F, 0xF7})});
  // Stopped at the end and rewound, with the whole song queued again for the next start.
  EXPECT_EQ(m_Set.GetStream(0)->GetState(), 0);
  EXPECT_EQ(m_Set.GetStream(0)->GetReadPos(), static_cast<int>(m_Set.GetStream(0)->GetImage().size()));
  EXPECT_EQ(m_Set.GetStream(0)->GetHeader(1).dwFlags & MHDR_INQUEUE, MHDR_INQUEUE);
}

TEST_F(MidiStreamTest, AMetaEventOfNoMeaningKeepsItsTime) {
  // A marker at tick 96 and the note-off 96 ticks after it: the note-off sounds at tick 192.
  const Bytes song =
      Smf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x64}, {0x60, 0xFF, 0x06, 0x01, 'A'}, {0x60, 0x80, 0x3C, 0x00}, kEnd})});
  PlayAndRender(song, 0, 50000);
  ASSERT_EQ(m_Rec->events.size(), 2u);
  EXPECT_EQ(m_Rec->events[1].frame, FrameOfTick(192));
}

TEST_F(MidiStreamTest, ALoopingSongStartsAgainAtItsEndWithoutDrift) {
  const Bytes song =
      Smf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x64}, {0x60, 0x80, 0x3C, 0x00}, {0x83, 0x00, 0xFF, 0x2F, 0x00}})});
  PlayAndRender(song, 1, static_cast<int>(FrameOfTick(480) * 3 + 10));
  std::vector<Event> expected;
  for (int loop = 0; loop < 4; ++loop) {
    const std::int64_t start = loop * FrameOfTick(480);
    expected.push_back({start, 0x90, 0x3C, 0x64});
    if (loop < 3) expected.push_back({start + FrameOfTick(96), 0x80, 0x3C, 0x00});
  }
  EXPECT_EQ(m_Rec->events, expected);
  EXPECT_EQ(m_Set.GetStream(0)->GetState(), 1);
  EXPECT_EQ(m_Rec->soundOffs, 3);  // each end stops the notes
}

TEST_F(MidiStreamTest, APausedSongResumesWhereItWas) {
  const Bytes song = Smf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x64}, {0x60, 0x80, 0x3C, 0x00}, kEnd})});
  PlayAndRender(song, 0, 10000);
  m_Set.Stop(1);
  cMidiStream* s = m_Set.GetStream(0);
  EXPECT_EQ(s->GetState(), 2);
  const int readPos = s->GetReadPos();
  Render(5000);
  s->Restart(0);
  EXPECT_EQ(s->GetReadPos(), readPos);  // resuming queues nothing
  Render(20000);
  ASSERT_EQ(m_Rec->events.size(), 2u);
  EXPECT_EQ(m_Rec->events[1].frame, FrameOfTick(96) + 5000);
}

TEST_F(MidiStreamTest, ALongSongIsFedBufferAfterBufferWithoutLosingAnEvent) {
  // 6000 events of 12 bytes each need four buffers of 24000 bytes.
  Bytes events;
  for (int i = 0; i < 3000; ++i) events.insert(events.end(), {0x01, 0x90, 0x3C, 0x64, 0x01, 0x80, 0x3C, 0x00});
  const Bytes song = Smf(0, 96, {Cat({events, kEnd})});
  PlayAndRender(song, 0, static_cast<int>(FrameOfTick(6000) + 100));
  ASSERT_EQ(m_Rec->events.size(), 6000u);
  for (int i = 0; i < 6000; ++i) ASSERT_EQ(m_Rec->events[static_cast<std::size_t>(i)].frame, FrameOfTick(i + 1)) << i;
  EXPECT_EQ(m_Set.GetStream(0)->GetState(), 0);
}

// A block of the mix hands the synthesiser a bounded number of messages: what a file packs into one
// instant beyond that plays in the blocks after it, late but in order and whole, and the mix (with
// every sound and music call waiting for its lock) never stalls on one instant of one song. A song's
// start of a few hundred messages still sounds at once.
TEST_F(MidiStreamTest, AnInstantPackedBeyondWhatABlockTakesPlaysOverTheBlocksAfterIt) {
  constexpr int kBlock = 1024;
  const int perBlock = MidiOutMessagesPerBlock(kBlock);
  for (const int notes : {300, 20000}) {
    SCOPED_TRACE(testing::Message() << notes << " notes at tick 0");
    SetUp();  // each case on a synthesiser of its own, its frames counted from 0
    // `notes` note-ons at tick 0 (16 channels, running through the keys), one note-off at tick 1.
    Bytes events;
    for (int i = 0; i < notes; ++i)
      events.insert(events.end(),
                    {0x00, static_cast<std::uint8_t>(0x90 | (i % 16)), static_cast<std::uint8_t>(i % 128), 0x40});
    events.insert(events.end(), {0x01, 0x80, 0x3C, 0x00});
    m_Set.Resize(1);
    ASSERT_EQ(m_Set.Play(0, Write(Smf(0, 96, {Cat({events, kEnd})})).c_str(), 0), 1);
    MidiWaitForSongs();
    std::vector<float> out(kBlock * 2);
    std::size_t before = 0;
    for (int block = 0; block < 100 && m_Rec->events.size() <= static_cast<std::size_t>(notes); ++block) {
      cMixer::Get().Render(out.data(), kBlock);
      ASSERT_LE(m_Rec->events.size() - before, static_cast<std::size_t>(perBlock)) << "block " << block;
      // What a block takes of the backlog sounds at its start.
      for (std::size_t e = before; e < m_Rec->events.size() && e < static_cast<std::size_t>(notes); ++e)
        ASSERT_EQ(m_Rec->events[e].frame, std::int64_t{block} * kBlock) << "message " << e;
      before = m_Rec->events.size();
    }
    ASSERT_EQ(m_Rec->events.size(), static_cast<std::size_t>(notes) + 1);
    for (int i = 0; i < notes; ++i)
      ASSERT_EQ(m_Rec->events[static_cast<std::size_t>(i)],
                (Event{m_Rec->events[static_cast<std::size_t>(i)].frame, static_cast<std::uint8_t>(0x90 | (i % 16)),
                       static_cast<std::uint8_t>(i % 128), 0x40}))
          << i;
    // A song that fits sounds as written: every note at frame 0, the note-off a tick later.
    if (notes < perBlock) {
      EXPECT_EQ(m_Rec->events.front().frame, 0);
      EXPECT_EQ(m_Rec->events.back().frame, FrameOfTick(1));
    } else {
      EXPECT_GT(m_Rec->events[static_cast<std::size_t>(perBlock)].frame, 0) << "nothing was held back";
    }
    TearDown();
  }
}

// System-exclusive messages count by their length: an instant of long ones is spread out as well.
TEST_F(MidiStreamTest, AnInstantOfLongSystemMessagesIsSpreadByTheirBytes) {
  constexpr int kBlock = 1024, kMessages = 300, kBytes = 2000;
  Bytes events;
  std::uint8_t vlq[4];
  for (int i = 0; i < kMessages; ++i) {
    events.insert(events.end(), {0x00, 0xF0});
    events.insert(events.end(), vlq, vlq + cMidiFile::WriteVarLen(vlq, kBytes));
    events.insert(events.end(), kBytes - 1, static_cast<std::uint8_t>(i % 128));
    events.push_back(0xF7);
  }
  m_Set.Resize(1);
  ASSERT_EQ(m_Set.Play(0, Write(Smf(0, 96, {Cat({events, kEnd})})).c_str(), 0), 1);
  MidiWaitForSongs();
  std::vector<float> out(kBlock * 2);
  cMixer::Get().Render(out.data(), kBlock);
  const std::size_t first = m_Rec->sysex.size();
  EXPECT_GT(first, 0u);
  EXPECT_LE(first * (1 + kBytes / 32), static_cast<std::size_t>(MidiOutMessagesPerBlock(kBlock) + kBytes / 32));
  for (int block = 1; block < 100 && m_Rec->sysex.size() < kMessages; ++block) cMixer::Get().Render(out.data(), kBlock);
  ASSERT_EQ(m_Rec->sysex.size(), static_cast<std::size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i) ASSERT_EQ(m_Rec->sysex[static_cast<std::size_t>(i)][1], i % 128) << i;
}

TEST_F(MidiStreamTest, FillBufferWritesTheStreamEventsOfTheImage) {
  const Bytes song = Smf(0, 96,
                         {Cat({{0x00, 0xC0, 0x05},
                               {0x10, 0x90, 0x3C, 0x64},
                               {0x00, 0xF0, 0x05, 1, 2, 3, 4, 0xF7},
                               {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                               {0x00, 0xFF, 0x03, 0x01, 'x'},  // no event at delta 0
                               kEnd})});
  m_Set.Resize(1);
  ASSERT_EQ(m_Set.Play(0, Write(song).c_str(), 0), 1);
  MidiWaitForSongs();
  cMidiStream* s = m_Set.GetStream(0);
  std::vector<std::uint8_t> buf(kMidiStreamBufferSize, 0xEE);
  MIDIHDR h;
  h.lpData = buf.data();
  h.dwBufferLength = kMidiStreamBufferSize;
  const int consumed = s->FillBuffer(h, kMidiImageEvents);
  EXPECT_EQ(consumed, static_cast<int>(s->GetImage().size()) - kMidiImageEvents);
  Bytes expected;
  auto ev = [&](std::uint32_t delta, std::uint32_t word, Bytes data = {}) {
    PutLe(expected, delta, 4);
    PutLe(expected, 0, 4);
    PutLe(expected, word, 4);
    expected.insert(expected.end(), data.begin(), data.end());
  };
  ev(0, 0x000005C0);
  ev(0x10, 0x00643C90);
  ev(0, 0x80000006, {0xF0, 1, 2, 3, 4, 0xF7, 0, 0});  // 12 + 8 bytes
  ev(0, 0x0107A120);
  ev(0, 0x40002FFF);  // end of track, reported
  ASSERT_EQ(h.dwBytesRecorded, expected.size());
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(buf[expected.size()], 0);  // the rest is cleared
}

TEST_F(MidiStreamTest, AnEventTooLongForAnyBufferIsLeftOut) {
  Bytes sysex{0x00, 0xF0};
  std::uint8_t vlq[4];
  sysex.insert(sysex.end(), vlq, vlq + cMidiFile::WriteVarLen(vlq, 24000));
  sysex.insert(sysex.end(), 24000, 0x01);
  const Bytes song = Smf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x64}, sysex, {0x60, 0x80, 0x3C, 0x00}, kEnd})});
  PlayAndRender(song, 0, 30000);
  EXPECT_EQ(m_Rec->events.size(), 2u);
  EXPECT_TRUE(m_Rec->sysex.empty());
  EXPECT_EQ(m_Dir.ReportLines().size(), 1u);
}

TEST_F(MidiStreamTest, RefusedFilesAndOtherExtensionsDoNotPlay) {
  m_Set.Resize(1);
  EXPECT_EQ(m_Set.Play(0, Write(Bytes{'M', 'T', 'h', 'd'}).c_str(), 0), 0);
  const std::string other = m_Dir.Write("song.MID", Smf(0, 96, {kEnd}));
  EXPECT_EQ(m_Set.Play(0, other.c_str(), 0), 0);
  EXPECT_EQ(m_Set.GetStream(0), nullptr);
  Render(1000);
  EXPECT_TRUE(m_Rec->events.empty());
}

// `notes` note-ons of `key` at tick 0 after a program change to `program`: large enough that reading
// it takes a while, small enough for a test.
Bytes InstantSong(std::uint8_t program, std::uint8_t key, int notes = 200000) {
  Bytes events{0x00, 0xC0, program, 0x00, 0x90, key, 0x40};
  for (int i = 1; i < notes; ++i) events.insert(events.end(), {0x00, key, 0x40});
  return Smf(0, 96, {Cat({events, kEnd})});
}

// The play request only looks at the file's first bytes; the song is read, converted and started on
// the set's loader. While the request's thread holds the audio lock (as the window thread does in
// its music calls), the song cannot be set up, yet the request has returned; a file damaged near its
// end is found, and reported, by the loader's thread.
TEST_F(MidiStreamTest, APlayRequestReturnsBeforeItsFileIsReadByTheLoader) {
  m_Set.Resize(1);
  const std::string song = m_Dir.Write("large.mid", InstantSong(0x10, 0x3C));
  {
    cAudioGuard held(AudioLock());
    ASSERT_EQ(m_Set.Play(0, song.c_str(), 0), 1);
    EXPECT_EQ(m_Set.GetStream(0), nullptr) << "the request read the song itself";
  }
  MidiWaitForSongs();
  ASSERT_NE(m_Set.GetStream(0), nullptr);
  EXPECT_EQ(m_Set.GetStream(0)->GetState(), 1);
  EXPECT_EQ(m_Set.GetStream(0)->GetImage().size(), std::size_t{kMidiImageEvents} + 7 + 4 * 199999 + 4);

  Bytes damaged = InstantSong(0x10, 0x3C);
  damaged.resize(damaged.size() - 2);  // cut inside the end of track
  const std::string path = m_Dir.Write("damaged.mid", damaged);
  std::vector<std::thread::id> writers;
  SetReportHook([&writers](const std::string&) { writers.push_back(std::this_thread::get_id()); });
  EXPECT_EQ(m_Set.Play(0, path.c_str(), 0), 1);
  MidiWaitForSongs();
  SetReportHook(nullptr);
  EXPECT_EQ(m_Dir.ReportLines(), std::vector<std::string>{Format(kTextMidiDamaged, path)});
  ASSERT_EQ(writers.size(), 1u);
  EXPECT_NE(writers[0], std::this_thread::get_id()) << "the request read the file";
  EXPECT_EQ(m_Set.GetStream(0), nullptr);
}

// The channel's song asked for again (as on each return to the title, another scene's music between)
// from its file as it still is starts again from its start at once: the request restarts it while it
// holds the audio lock, and nothing reads the file again. A file written since is read anew.
TEST_F(MidiStreamTest, ASongAskedAgainFromItsUnchangedFileStartsAgainWithoutARead) {
  m_Set.Resize(1);
  const std::string path = m_Dir.Write("title.mid", InstantSong(0x10, 0x3C));
  ASSERT_EQ(m_Set.Play(0, path.c_str(), 1), 1);
  MidiWaitForSongs();
  cMidiStream* const song = m_Set.GetStream(0);
  ASSERT_NE(song, nullptr);
  Render(4096);
  m_Set.Stop(0);
  const std::uint64_t before = BytesRead();
  {
    cAudioGuard held(AudioLock());
    ASSERT_EQ(m_Set.Play(0, path.c_str(), 1), 1);
    EXPECT_EQ(m_Set.GetStream(0), song) << "the song was given up to be read again";
    EXPECT_EQ(song->GetState(), 1);
  }
  m_Rec->events.clear();
  Render(1024);
  EXPECT_LT(BytesRead() - before, 4096u) << "the file was read again";
  ASSERT_FALSE(m_Rec->events.empty());
  EXPECT_EQ(m_Rec->events[0], (Event{m_Rec->events[0].frame, 0xC0, 0x10, 0x00}));

  m_Dir.Write("title.mid", InstantSong(0x20, 0x3C));
  ASSERT_EQ(m_Set.Play(0, path.c_str(), 1), 1);
  m_Rec->events.clear();
  Render(1024);
  ASSERT_FALSE(m_Rec->events.empty());
  EXPECT_EQ(m_Rec->events[0], (Event{m_Rec->events[0].frame, 0xC0, 0x20, 0x00}));
}

// A song still being loaded is given up by whatever comes after its request: it never starts, and its
// instruments are never loaded. The audio lock, held meanwhile, keeps the loader from finishing first.
TEST_F(MidiStreamTest, AnotherRequestAStopOrAClearDuringALoadHasTheLastWord) {
  struct Case {
    const char* name;
    std::function<void(cMidiStreamSet&, const std::string&)> then;
    bool other;  // the other song plays
  };
  const Case cases[] = {
      {"another song", [](cMidiStreamSet& set, const std::string& other) { set.Play(0, other.c_str(), 0); }, true},
      {"a stop", [](cMidiStreamSet& set, const std::string&) { set.Stop(0); }, false},
      {"a pause", [](cMidiStreamSet& set, const std::string&) { set.Stop(1); }, false},
      {"a clear",
       [](cMidiStreamSet& set, const std::string&) {
         set.Clear();
         set.Resize(1);
       },
       false},
  };
  const std::string first = m_Dir.Write("first.mid", InstantSong(0x10, 0x3C));
  const std::string other =
      m_Dir.Write("other.mid", Smf(0, 96, {Cat({{0x00, 0xC0, 0x20, 0x00, 0x90, 0x40, 0x40}, kEnd})}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    m_Set.Resize(1);
    {
      cAudioGuard held(AudioLock());
      ASSERT_EQ(m_Set.Play(0, first.c_str(), 0), 1);
      c.then(m_Set, other);
    }
    Render(1024);
    const std::vector<std::vector<plat::MidiShort>> prepared =
        c.other ? std::vector<std::vector<plat::MidiShort>>{{{0xC0, 0x20, 0}, {0x90, 0x40, 0x40}}}
                : std::vector<std::vector<plat::MidiShort>>{};
    EXPECT_EQ(m_Rec->prepared, prepared);
    const std::vector<Event> events = c.other ? std::vector<Event>{{0, 0xC0, 0x20, 0}, {0, 0x90, 0x40, 0x40}}
                                              : std::vector<Event>{};
    EXPECT_EQ(m_Rec->events, events);
    EXPECT_EQ(m_Set.GetStream(0) != nullptr, c.other);
    TearDown();
  }
}

TEST_F(MidiStreamTest, ASongOfNoLengthThatLoopsDoesNotHoldUpTheMix) {
  PlayAndRender(Smf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x64}, kEnd})}), 1, 4096);
  EXPECT_EQ(m_Set.GetStream(0)->GetState(), 1);
  EXPECT_EQ(m_Rec->events.size(), 4u);  // one start every 1024 frames
}

}  // namespace
