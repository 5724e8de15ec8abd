/*
 * Feeds DS_ParseWave wave files built in memory and checks three results together: the return
 * value, the parsed WAVEDATA and the lines left in the report. A table of cases covers what is
 * accepted and how each refusal is told, a second test pins the format fields, and a third cuts a
 * good file at each shorter length.
 */
#include "audio/wave_file.h"

#include <gtest/gtest.h>

#include "audio/audio_text.h"
#include "audio_test_util.h"

namespace {

const Bytes kData4{1, 2, 3, 4};

// A null report is checked too: the report must then be empty, even for a refused file. size is
// compared only when ok is true.
struct WaveCase {
  const char* name;
  Bytes file;
  bool ok;
  const char* report;  // the one report line expected, or null for none
  std::uint32_t size;  // data bytes read when ok
};

TEST(WaveReader, AcceptsPcmAndRefusesTheRestWithTheRightReport) {
  // Refusals come in two kinds. A wrong RIFF header or an unusable fmt chunk is reported, while a
  // missing or misplaced chunk or empty data fails without a line. Chunk's optional last argument
  // is the size it declares: the cut-short data case declares 4000 bytes, holds 4 and is accepted
  // with size 4.
  const WaveCase cases[] = {
      {"fmt of 16 bytes", Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8, 16)), Chunk("data", kData4)})), true, nullptr,
       4},
      {"fmt of 18 bytes, no extension", Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8, 18)), Chunk("data", kData4)})),
       true, nullptr, 4},
      {"fmt of 14 bytes", Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8, 14)), Chunk("data", kData4)})), true, nullptr,
       4},
      {"other chunks around, odd sizes padded",
       Riff(Cat({Chunk("LIST", Bytes(5, 'x')), Chunk("fmt ", FmtBody(2, 44100, 16)), Chunk("fact", Bytes(3, 0)),
                 Chunk("data", kData4)})),
       true, nullptr, 4},
      {"data cut short by the end of the file",
       Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8)), Chunk("data", kData4, 4000)})), true, nullptr, 4},
      {"extension size not 0", Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8, 18, 1, 22)), Chunk("data", kData4)})),
       false, kTextWaveBadFormat, 0},
      {"not PCM", Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8, 16, 3)), Chunk("data", kData4)})), false,
       kTextWaveBadFormat, 0},
      {"fmt of 12 bytes", Riff(Cat({Chunk("fmt ", Bytes(12, 0)), Chunk("data", kData4)})), false, kTextWaveBadFormat,
       0},
      {"fmt declares more than the file holds", Riff(Chunk("fmt ", Bytes{1, 0, 1, 0}, 18)), false, kTextWaveBadFormat,
       0},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, kTextWaveNotRiff, 0},
      {"RIFF of another form", Chunk("RIFF", Bytes{'A', 'V', 'I', ' '}), false, kTextWaveNotRiff, 0},
      {"empty file", Bytes{}, false, kTextWaveNotRiff, 0},
      {"no fmt chunk", Riff(Chunk("data", kData4)), false, nullptr, 0},
      {"data before fmt", Riff(Cat({Chunk("data", kData4), Chunk("fmt ", FmtBody(1, 22050, 8))})), false, nullptr, 0},
      {"no data chunk", Riff(Chunk("fmt ", FmtBody(1, 22050, 8))), false, nullptr, 0},
      {"data of size 0", Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8)), Chunk("data", {})})), false, nullptr, 0},
      {"chunk size past the RIFF end", Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8)), Chunk("junk", {}, 0x7FFFFFF0)})),
       false, nullptr, 0},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    cTempDir dir;
    WAVEDATA w;
    EXPECT_EQ(DS_ParseWave(c.file.data(), c.file.size(), "wave\\se.wav", w), c.ok);
    const auto lines = dir.ReportLines();
    if (c.report != nullptr) EXPECT_EQ(lines, ReportOf(c.report, "wave\\se.wav"));
    else EXPECT_TRUE(lines.empty());
    if (c.ok) {
      EXPECT_EQ(w.dwSize, c.size);
      EXPECT_EQ(w.lpData.size(), c.size);
    }
  }
}

TEST(WaveReader, ReadsTheFormatFields) {
  const Bytes file = Riff(Cat({Chunk("fmt ", FmtBody(2, 11025, 16)), Chunk("data", kData4)}));
  WAVEDATA w;
  ASSERT_TRUE(DS_ParseWave(file.data(), file.size(), "a.wav", w));
  EXPECT_EQ(w.wfx.wFormatTag, 1);
  EXPECT_EQ(w.wfx.nChannels, 2);
  EXPECT_EQ(w.wfx.nSamplesPerSec, 11025u);
  // 2 channels of 16 bits make a block of 4 bytes, and 11025 blocks a second make 44100 bytes.
  EXPECT_EQ(w.wfx.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(w.wfx.nBlockAlign, 4);
  EXPECT_EQ(w.wfx.wBitsPerSample, 16);
  // A 14-byte format has no bit depth: it reads as 0.
  const Bytes old = Riff(Cat({Chunk("fmt ", FmtBody(1, 22050, 8, 14)), Chunk("data", kData4)}));
  // w still holds 16 bits from the first parse, so the 0 below shows that parsing overwrites the
  // field.
  ASSERT_TRUE(DS_ParseWave(old.data(), old.size(), "b.wav", w));
  EXPECT_EQ(w.wfx.wBitsPerSample, 0);
}

TEST(WaveReader, EveryTruncationOfAGoodFileFailsOrReadsOnlyWhatIsThere) {
  const Bytes file = ConstantWav(2, 22050, 16, 50, {1000, -1000});
  // Starts with the empty file and stops one byte short of the whole. Either result is allowed,
  // but a success may not claim more data than the n bytes handed in.
  for (std::size_t n = 0; n < file.size(); ++n) {
    Bytes cut(file.begin(), file.begin() + static_cast<long>(n));
    WAVEDATA w;
    if (DS_ParseWave(cut.data(), cut.size(), "cut.wav", w)) {
      EXPECT_LE(w.dwSize, n);
    }
  }
}

}  // namespace
