/*
 * Checks how a standard MIDI file becomes an image: one format 0 track holding the events of the
 * file's tracks in time order, with each status byte written out. Most tests build a file from
 * bytes, hand it to the reader in memory or by path, and compare the result with an image built
 * independently by the helper here. Files loaded by path go into a temporary directory object,
 * which also gives back the report lines that a refusal leaves. The remaining tests cover the list
 * of instrument choices taken from a loaded song and the variable-length numbers used for times.
 */
#include "audio/midi_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/audio_text.h"
#include "audio_test_util.h"

namespace {

// The converted image of `file`, as the reader makes it; empty when refused.
Bytes Convert(const Bytes& file) {
  cMidiFile reader;
  return reader.Init(file.data(), file.size());
}

// Builds the expected image by hand, without the reader, so that a fault in the reader cannot hide
// in the expectation. The header bytes are fixed at length 6, format 0 and one track; `events`
// must already carry its deltas, full status bytes and closing end of track.
Bytes Image(int division, const Bytes& events) {
  Bytes b{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  // Numbers in the file are big-endian whatever the host is: a division of 480 is stored as 01 E0.
  PutBe(b, static_cast<std::uint32_t>(division), 2);
  b.insert(b.end(), {'M', 'T', 'r', 'k'});
  PutBe(b, static_cast<std::uint32_t>(events.size()), 4);
  b.insert(b.end(), events.begin(), events.end());
  return b;
}

TEST(MidiFile, AFormat0FileKeepsItsEventsAndTimesAndGivesEveryEventItsStatus) {
  const Bytes file = Smf(0, 480,
                         {Cat({{0x00, 0x90, 0x3C, 0x64},
                               {0x10, 0x3E, 0x64},                                // running status
                               {0x00, 0xC1, 0x05},                                // one data byte
                               {0x81, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},  // tempo at 128
                               {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7},              // system exclusive
                               {0x83, 0x60, 0x80, 0x3C, 0x00},                    // delta 480
                               kEnd})});
  // The second event came in without a status byte and must come out with the 0x90 it inherited.
  // The deltas, the tempo and the system-exclusive bytes pass through unchanged.
  EXPECT_EQ(Convert(file), Image(480, Cat({{0x00, 0x90, 0x3C, 0x64},
                                           {0x10, 0x90, 0x3E, 0x64},
                                           {0x00, 0xC1, 0x05},
                                           {0x81, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                                           {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7},
                                           {0x83, 0x60, 0x80, 0x3C, 0x00},
                                           kEnd})));
}

// Deltas are recomputed between neighbours of the merged song. The note-off on channel 1 falls at
// 48 and the meta event at 96, so the latter's own delta of 0x60 becomes 0x30. At 96 the first
// track's meta event precedes the second track's note, which also regains the status it had left
// out.
TEST(MidiFile, AFormat1FileIsMergedInTimeOrderWithTheLowerTrackFirstOnATie) {
  const Bytes file = Smf(1, 96,
                         {
                             Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, {0x60, 0xFF, 0x06, 0x01, 'A'}, kEnd}),
                             Cat({{0x00, 0x90, 0x3C, 0x64}, {0x60, 0x3C, 0x00}, {0x83, 0x00, 0xFF, 0x2F, 0x00}}),
                             Cat({{0x00, 0x91, 0x40, 0x64}, {0x30, 0x81, 0x40, 0x00}, kEnd}),
                         });
  // Track 1 ends last, at 96 + 384 = 480: the image's one end of track lies there.
  EXPECT_EQ(Convert(file), Image(96, Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                                          {0x00, 0x90, 0x3C, 0x64},
                                          {0x00, 0x91, 0x40, 0x64},
                                          {0x30, 0x81, 0x40, 0x00},
                                          {0x30, 0xFF, 0x06, 0x01, 'A'},
                                          {0x00, 0x90, 0x3C, 0x00},
                                          {0x83, 0x00, 0xFF, 0x2F, 0x00}})));
}

// What the synthesiser is given to load a song's instruments ahead: in the merged order, its bank
// selects, program changes, system-exclusive messages and each channel's first sounding note; no
// other controller, note or meta event.
// Eight tracks of notes a few ticks apart, many at the same time: the image holds them as a stable
// sort of all the events by time would (the lower track first at equal times, each track in order).
TEST(MidiFile, ManyTracksMergeAsASortByTimeThenTrackWould) {
  struct NOTE {
    std::uint32_t time;
    std::uint8_t key;
  };
  std::vector<Bytes> tracks;
  std::vector<NOTE> notes;  // every track's in turn
  // A fixed seed gives the same song on each run, so a failure can be repeated.
  std::uint32_t seed = 1;
  for (int t = 0; t < 8; ++t) {
    Bytes events;
    std::uint32_t time = 0;
    for (int i = 0; i < 200; ++i) {
      seed = seed * 214013 + 2531011;
      // Deltas of 0 to 3 make many notes share a time, within a track and across tracks, and each
      // fits in a single byte.
      const std::uint8_t delta = static_cast<std::uint8_t>((seed >> 16) % 4);
      // Successive notes of a track have different keys, so two notes swapped at the same time
      // show up in the comparison.
      const auto key = static_cast<std::uint8_t>((t * 200 + i) % 128);
      events.insert(events.end(), {delta, static_cast<std::uint8_t>(0x90 | t), key, 0x40});
      time += delta;
      notes.push_back({time, key});
    }
    tracks.push_back(Cat({events, kEnd}));
  }
  // Indices are sorted instead of notes, because an index also tells the track: `i / 200`. Notes
  // were added track by track, so a stable sort that compares times alone leaves ties in track
  // order and then in file order.
  std::vector<std::size_t> order(notes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return notes[a].time < notes[b].time; });
  Bytes events;
  std::uint32_t prev = 0;
  for (std::size_t i : order) {
    // The merged gap still fits in one byte: no track steps by more than 3, so neither does the
    // merged song.
    events.insert(events.end(), {static_cast<std::uint8_t>(notes[i].time - prev),
                                 static_cast<std::uint8_t>(0x90 | i / 200), notes[i].key, 0x40});
    prev = notes[i].time;
  }
  EXPECT_EQ(Convert(Smf(1, 96, tracks)), Image(96, Cat({events, kEnd})));
}

// A reading that is no longer wanted ends at its first look at the question (after a bounded number of
// events, so a file of any size is left at once), with no image and no report line.
TEST(MidiFile, AReadingNoLongerWantedEndsAtItsNextLookWithoutAReport) {
  cTempDir dir;
  Bytes events;
  for (int i = 0; i < 1000000; ++i) events.insert(events.end(), {0x00, 0x90, 0x3C, 0x40});
  const std::string path = dir.Write("song.mid", Smf(0, 96, {Cat({events, kEnd})}));
  int asked = 0;
  // The callback answers yes from its first call and counts its calls.
  cMidiFile file(path.c_str(), [&asked] { return ++asked > 0; });
  EXPECT_FALSE(file.HasImage());
  // A count of 0 would mean that the reader never asked, and more than 1 that it went on after
  // being told to stop.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(dir.ReportLines().empty());
}

TEST(MidiFile, TheInstrumentChoicesOfASong) {
  cTempDir dir;
  // At time 16 the first track has a silent note (velocity 0), which must not count as its
  // channel's first, and then a sounding one. The second track's drum note at 8 comes before both,
  // while its program change at 16 ties with them and follows, being in the later track.
  const Bytes song = Smf(1, 96,
                         {Cat({{0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                               {0x00, 0xB0, 0x00, 0x08},
                               {0x00, 0xB0, 0x07, 0x64},
                               {0x00, 0xB0, 0x20, 0x00},
                               {0x00, 0xC0, 0x05},
                               {0x00, 0xFF, 0x01, 0x02, 'h', 'i'},
                               {0x10, 0x90, 0x3E, 0x00},
                               {0x00, 0x90, 0x3C, 0x64},
                               {0x10, 0x90, 0x40, 0x64},
                               kEnd}),
                          Cat({{0x08, 0x99, 0x24, 0x64}, {0x08, 0xC9, 0x10}, kEnd})});
  cMidiFile file;
  ASSERT_TRUE(file.Create(dir.Write("song.mid", song).c_str()));
  // A system-exclusive message is represented by its status alone, with both data fields zero. The
  // volume controller, the text and the later note 0x40 are absent.
  const std::vector<plat::MidiShort> expected = {{0xF0, 0, 0},    {0xB0, 0x00, 0x08}, {0xB0, 0x20, 0x00},
                                                 {0xC0, 0x05, 0}, {0x99, 0x24, 0x64}, {0x90, 0x3C, 0x64},
                                                 {0xC9, 0x10, 0}};
  EXPECT_EQ(file.InstrumentChoices(), expected);
  // A reader that has loaded nothing gives an empty list.
  EXPECT_TRUE(cMidiFile().InstrumentChoices().empty());
}

TEST(MidiFile, UnusualButReadableLayouts) {
  struct Case {
    const char* name;
    Bytes file;
    Bytes image;
  };
  const Bytes note{0x00, 0x90, 0x3C, 0x64};
  Bytes alien{'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2};
  const Bytes padded = Track(Cat({note, kEnd, {0, 0, 0}}));  // the declared length covers the padding
  // Writes the header alone, so that its track count can disagree with the tracks that follow.
  auto header = [](int format, int tracks) {
    return Bytes{
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<std::uint8_t>(format), 0, static_cast<std::uint8_t>(tracks),
        0,   96};
  };
  // Two rules show here. The events decide where a track's music stops, so a declared length of 1
  // does not cut it short; yet the declared length still leads past padding to the next track. A
  // missing end of track is supplied right after the last event.
  const Case cases[] = {
      {"a chunk of another kind between the tracks",
       Cat({header(1, 2), Track(Cat({note, kEnd})), alien, Track(Cat({note, kEnd}))}),
       Image(96, Cat({note, note, kEnd}))},
      {"a track padded after its end", Cat({header(1, 2), padded, Track(Cat({note, kEnd}))}),
       Image(96, Cat({note, note, kEnd}))},
      {"fewer tracks than the header counts", Cat({header(1, 5), Track(Cat({note, kEnd}))}),
       Image(96, Cat({note, kEnd}))},
      {"a track without an end at the end of the file", Smf(0, 96, {Cat({note, {0x10, 0x80, 0x3C, 0}})}),
       Image(96, Cat({note, {0x10, 0x80, 0x3C, 0}, kEnd}))},
      {"a chunk length shorter than its events", Cat({header(0, 1), Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 1}, note, kEnd}),
       Image(96, Cat({note, kEnd}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.file), c.image);
  }
}

TEST(MidiFile, RefusedFilesGiveTheirReportLine) {
  struct Case {
    const char* name;
    Bytes file;
    const char* report;
  };
  // The damaged variants below patch or cut this file by offset: byte 7 is the low byte of the
  // header length, byte 9 that of the format, and byte 14 the first letter of the first track's
  // tag. Changing its layout means revising those offsets.
  const Bytes good =
      Smf(1, 96,
          {Cat({{0x00, 0x90, 0x3C, 0x64}, {0x60, 0x80, 0x3C, 0x00}, kEnd}), Cat({{0x00, 0xF0, 0x02, 1, 0xF7}, kEnd})});
  Bytes format2 = good;
  format2[9] = 2;
  Bytes format3 = good;
  format3[9] = 3;
  Bytes header7 = good;
  header7[7] = 7;
  Bytes noTrack = good;
  noTrack[14] = 'X';
  // The cut at 25 keeps a note's status and key but loses its velocity. Removing the last 6 bytes
  // leaves a system exclusive that declares two bytes and has none. In the last case each delta is
  // legal by itself, but 0x0FFFFFFF + 1 passes the largest four-byte quantity.
  const Case cases[] = {
      {"not MThd", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6}, kTextMidiNotSmf4},
      {"empty", Bytes{}, kTextMidiNotSmf4},
      {"header length 7", header7, kTextMidiNotSmf6},
      {"header only", Bytes{'M', 'T', 'h', 'd'}, kTextMidiNotSmf6},
      {"format 2", format2, kTextMidiFormat2},
      {"format 3", format3, kTextMidiFormatOther},
      {"no MTrk after the header", noTrack, kTextMidiNotSmf4},
      {"cut before the first track", Bytes(good.begin(), good.begin() + 12), kTextMidiNotSmf4},
      {"cut inside the format", Bytes(good.begin(), good.begin() + 9), kTextMidiFormatOther},
      {"cut inside an event", Bytes(good.begin(), good.begin() + 25), kTextMidiDamaged},
      {"cut inside a system exclusive", Bytes(good.begin(), good.end() - 6), kTextMidiDamaged},
      {"data bytes with no status", Smf(0, 96, {Cat({{0x00, 0x3C, 0x64}, kEnd})}), kTextMidiDamaged},
      {"a delta of five bytes", Smf(0, 96, {Cat({{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x64}, kEnd})}),
       kTextMidiDamaged},
      {"a length past the file", Smf(0, 96, {Cat({{0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'x'}, kEnd})}),
       kTextMidiDamaged},
      {"times beyond what an image can hold",
       Smf(0, 96, {Cat({{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x64}, {0x01, 0x3C, 0x00}, kEnd})}), kTextMidiDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps the report lines of one case out of the next.
    cTempDir dir;
    const std::string path = dir.Write("song.mid", c.file);
    cMidiFile reader(path.c_str());
    EXPECT_FALSE(reader.HasImage());
    // Comparing the whole list also proves that a refusal reports once, with the path filled in.
    EXPECT_EQ(dir.ReportLines(), std::vector<std::string>{Format(c.report, path)});
  }
  cTempDir dir;
  const std::string missing = (dir.Path() / "none.mid").string();
  cMidiFile reader(missing.c_str());
  EXPECT_FALSE(reader.HasImage());
  EXPECT_EQ(dir.ReportLines(), std::vector<std::string>{Format(kTextMidiCreateFail, missing)});
}

TEST(MidiFile, EveryTruncationOfAGoodFileIsReadWithinItsBytes) {
  const Bytes good = Smf(1, 96,
                         {Cat({{0x00, 0x90, 0x3C, 0x64}, {0x60, 0x3C, 0x00}, {0x00, 0xFF, 0x03, 0x02, 'a', 'b'}, kEnd}),
                          Cat({{0x00, 0xF0, 0x03, 1, 2, 0xF7}, {0x83, 0x00, 0xC0, 0x10}, kEnd})});
  cTempDir dir;  // keeps the report lines out of the way
  // What a shortened file yields is not compared; the point is that reading it ends without
  // running past the copy, which holds just the first `n` bytes. The loop includes the empty file
  // and the complete one.
  for (std::size_t n = 0; n <= good.size(); ++n) Convert(Bytes(good.begin(), good.begin() + static_cast<long>(n)));
  EXPECT_FALSE(Convert(good).empty());
}

TEST(MidiFile, VariableLengthQuantities) {
  struct Case {
    std::uint32_t value;
    Bytes bytes;
  };
  // Values on both sides of the points where another byte is needed: each byte carries seven bits,
  // and all but the last have the high bit set. 0x80 is 1 followed by seven zero bits, hence 81
  // 00.
  const Case cases[] = {{0, {0x00}},
                        {0x7F, {0x7F}},
                        {0x80, {0x81, 0x00}},
                        {0x3FFF, {0xFF, 0x7F}},
                        {0x4000, {0x81, 0x80, 0x00}},
                        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
  for (const Case& c : cases) {
    std::uint8_t buf[4] = {};
    ASSERT_EQ(cMidiFile::WriteVarLen(buf, c.value), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(Bytes(buf, buf + c.bytes.size()), c.bytes);
    // Starts at a value that is in none of the cases, so that the case of 0 proves the reader
    // stored its result.
    std::uint32_t v = 1;
    EXPECT_EQ(cMidiFile::ReadVarLen(c.bytes.data(), c.bytes.size(), v), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(v, c.value);
  }
  std::uint8_t buf[4] = {9, 9, 9, 9};
  // 0x10000000 needs a 29th bit and four bytes hold 28, so the writer returns 0 and leaves the
  // buffer's first byte as it was.
  EXPECT_EQ(cMidiFile::WriteVarLen(buf, 0x10000000), 0);
  EXPECT_EQ(buf[0], 9);
  const Bytes five{0x81, 0x81, 0x81, 0x81, 0x01};
  std::uint32_t v = 0;
  // The fourth byte still announces another, which is refused even though a fifth is there to
  // read.
  EXPECT_EQ(cMidiFile::ReadVarLen(five.data(), five.size(), v), 0);
  EXPECT_EQ(cMidiFile::ReadVarLen(five.data(), 2, v), 0);  // runs out of bytes
}

}  // namespace
