// Writes a complete game folder with the program's own record classes: the data tree start-up reads,
// generated pictures, a sound and a piece of music. The demo game and the start-up tests use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class cDatabase;

namespace kxbuild {

// Files of the folder by game-relative host path ("data/System.dat"), in the order they are written.
std::vector<std::string> GameFolderFiles();

// Writes the folder (created when missing; files already there are replaced). False with a message
// in error when a file cannot be written.
bool BuildGameFolder(const std::filesystem::path& dir, std::string& error);

// Writes, into a folder that BuildGameFolder made, the demo stage with the question of AddQuestion
// as a newer file of the same stage, so that the map and a test play start it in its place.
bool WriteQuestionStage(const std::filesystem::path& dir, std::string& error);

// An 8-bit picture as palette indexes, rows top first.
struct PICTURE {
  int w = 0, h = 0;
  std::vector<std::uint8_t> ix;
};
// The palette every generated picture uses (entry 0 is the transparent colour).
const std::uint32_t* DemoColors();
// The system pictures a player sees in play.
PICTURE MakeCaptionSheet();
PICTURE MakeAccessorySheet();
// The title menu as picture rows, 32 pixels each, in the order of the menu's items.
PICTURE MakeTitleMenuPicture();
PICTURE MakeWindowPicture();
// The title screen with the game's name in large letters (640 x 480).
PICTURE MakeTitlePicture(const std::string& name);
// A framed sign of one line of block letters (320 x 64).
PICTURE MakeSignPicture(const std::string& text);
// The strip behind the status bar (640 x 20 used).
PICTURE MakeStatusWindowPicture();

// The cast's one animation set (set 0 of the database), with the columns of the character sheet.
void AddCastAnimations(cDatabase& db);

// The stage of the folder: its size in cells.
inline constexpr int kStageWidth = 40;
inline constexpr int kStageHeight = 15;

// The generated media, also for tests that need one file alone.
std::vector<std::uint8_t> MakeBmp8(int width, int height, const std::uint32_t* colors,
                                   const std::vector<std::uint8_t>& index);
std::vector<std::uint8_t> MakeWav8(int rate, int samples, int period);
std::vector<std::uint8_t> MakeMidi();
// A one-track tune: one note a beat on the given General MIDI program.
std::vector<std::uint8_t> MakeMidiTune(const std::vector<std::uint8_t>& notes, int program);
// A melody in OGG Vorbis: a triangle wave note of noteSamples samples per period (in samples at
// 22,050 Hz), encoded with a fixed stream serial number.
std::vector<std::uint8_t> MakeOgg(const std::vector<int>& periods, int noteSamples);
// A packet of a Vorbis stream as libvorbisenc makes it, with what the Ogg pages around it need.
struct VORBISPACKET {
  std::vector<std::uint8_t> bytes;
  long blocksize = 0;  // the samples of its block; 0 for the three headers
  std::int64_t granulepos = 0;
  bool endOfStream = false;
};
// Samples (`channels` interleaved values a frame) as Vorbis packets, the three headers first; empty
// when the encoder refuses the settings.
std::vector<VORBISPACKET> EncodeVorbisPackets(const std::vector<float>& samples, int channels, int rate, float quality);
// The same samples as an OGG Vorbis stream of the given serial number; empty when the encoder refuses
// the settings. The headers end a page of their own, as encoders write them, unless `soundOnHeaderPage`
// packets of sound follow the setup header on its last page (a framing the format allows and no
// encoder writes).
std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate, float quality,
                                    int serial, int soundOnHeaderPage = 0);
// A chained file: `links` logical streams one after another, each the first `pages` pages of `stream`
// under a serial number of its own (`serial` plus the link's index), its last page marked as the end of
// its stream. Written page by page, so that a file of any length costs no memory; false when `stream`
// has fewer pages or the file cannot be written.
bool WriteOggChain(const std::filesystem::path& path, const std::vector<std::uint8_t>& stream, int pages, int links,
                   std::uint32_t serial);
// The same with the links taken from `streams` in turn (link i from streams[i % streams.size()]).
bool WriteOggChain(const std::filesystem::path& path, const std::vector<std::vector<std::uint8_t>>& streams, int pages,
                   int links, std::uint32_t serial);
// What WriteOggShaped makes of a stream: bytes before its first page, its comment header replaced by a
// larger one, its sample rate rewritten in the identification header, another stream's pages between
// its first header and the others (as a file that carries more than sound may have them), its setup
// header made longer (decoders read it to its end mark and no further), bytes between its pages of
// sound that repeat a page's capture pattern ("OggS"), each the start of a false page whose claimed
// length a reader checks in vain (as damage or a crafted file may hold them).
struct OGGSHAPE {
  std::vector<std::uint8_t> lead;      // written before the first page
  std::uint64_t commentBytes = 0;      // 0 keeps the encoder's; else a comment header of this many bytes
  std::uint32_t rate = 0;              // 0 keeps the encoder's
  std::uint64_t besideBytes = 0;       // the other stream's pages of zeros, about this many bytes in all
  std::size_t besidePage = 254 * 255;  // the bytes of each of its pages' bodies (at most 254 * 255)
  std::size_t setupBytes = 0;          // 0 keeps the encoder's; else its setup header padded with zeros
  std::size_t falseCaptures = 0;       // bytes of "OggS" repeated between two pages of sound
};
// `stream` (one link as EncodeOgg writes it) with its headers written again as `shape` says, its pages
// of sound as they are (numbered on). The pages of a large comment header, and the other stream's,
// whose bodies hold nothing but zeros are left as a hole in the file, so that a header of hundreds of MB costs the disk
// and the time of a few MB. False when `stream` has no three headers or the file cannot be written.
bool WriteOggShaped(const std::filesystem::path& path, const std::vector<std::uint8_t>& stream, const OGGSHAPE& shape);

}  // namespace kxbuild
