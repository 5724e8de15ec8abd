// Vorbis decoding straight from the file, so that memory never holds the file. The stream is read
// from its start to its end, page by page, never looked up by position: a chained file (many logical
// streams one after another) is decoded link after link, each link's headers read when it comes, so
// that neither the time of the open nor the memory kept grows with the number of links. The open reads
// the first link's headers only, and keeps that link's decoder: going round again to the first sample
// starts it afresh and reads from the page its sound starts on, never a header again (but the end of
// the last one, when sound shares its page). The decoder of the last link that needed one of its own
// is kept too: a link whose headers repeat either's (links an encoder wrote with the same settings)
// is decoded by it, started afresh, at the cost of reading its pages. Each Read reads what it decodes,
// through a block of 64 KB, so the mix's thread seldom waits for the disk, and briefly; a block of the
// mix reads and decodes at most an allowance, so that no file's shape sets its time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_io.h"

namespace plat {

// What a block of the mix may have the decoder do (OggDecoder::BeginBlock), each a fixed part and a
// part for each frame of the block: bytes of the file read; bytes checked in vain (libogg checks the
// checksum of each page it finds, and a false capture pattern amid the bytes, a byte after the one
// before, may claim a page of 64 KB, no less to check than a page found); links started that need a
// decoder of their own (going round again counts as one); links started that repeat the headers of a
// decoder kept, which then goes on with them (or that are passed over before their setup header); and
// packets decoded. Far more than any stream needs to sound (a frame of Vorbis takes a few bytes at the
// highest rates, a page holds at most 64 KB, a packet gives 32 frames at the least, a link of its own
// lasts longer than a block, and links as short as 8 frames repeat what an encoder wrote before them),
// far less than a file of 512 MB holds; a link without sound costs the mix about its headers' reading
// (a fraction of a millisecond).
inline constexpr std::size_t kOggBlockBytes = std::size_t{256} << 10;
inline constexpr std::size_t kOggFrameBytes = 32;
inline constexpr std::size_t kOggBlockChecks = std::size_t{64} << 10;
inline constexpr std::size_t kOggFrameChecks = 16;
inline constexpr int kOggBlockLinks = 2;
inline constexpr int kOggFramesPerLink = 2048;
inline constexpr int kOggBlockRepeats = 16;
inline constexpr int kOggFramesPerRepeat = 8;
inline constexpr int kOggBlockPackets = 64;
inline constexpr int kOggFramesPerPacket = 2;

// What the player takes of a stream, what real files use with room to spare. A header or packet beyond
// it is never put together in memory, nor decoded: a comment header (its words, and pictures put in
// it) of up to kOggMaxCommentBytes, any other packet (the setup header, a few KB in real files, is
// parsed and turned into the decoder's tables in one go) of up to kOggMaxPacketBytes. A sample rate
// from kOggMinRate to kOggMaxRate (the mix pulls at most 9 frames of the stream for one of its own),
// and channels times the rate up to kOggMaxChannelRate (8 channels at 192 kHz), which sets the work of
// decoding a second of it.
inline constexpr std::size_t kOggMaxCommentBytes = std::size_t{8} << 20;
inline constexpr std::size_t kOggMaxPacketBytes = std::size_t{64} << 10;
inline constexpr long kOggMinRate = 1000;
inline constexpr long kOggMaxRate = 384000;
inline constexpr long kOggMaxChannelRate = 8 * 192000;
// Bytes of another kind (a tag, zeros) that may come before the first page, and between the pages of
// a link's headers, as Vorbis decoders skip them.
inline constexpr std::size_t kOggLeadBytes = 65536;

// Frames a decoder gives: `channels` arrays of `frames` samples (in the Vorbis channel order), at
// `rate`. They are the decoder's own, valid until its next call.
struct OggSound {
  const float* const* channel = nullptr;
  int channels = 0;
  int rate = 0;
  int frames = 0;
};

class OggDecoder {
 public:
  virtual ~OggDecoder() = default;
  // Decodes up to `frames` frames, all of one link: each link of a chained file has its own rate and
  // channels. None at the end of the stream, or when this block's allowance is used up
  // (Interrupted()). Damaged packets and pages are skipped, and so is a later link that cannot be
  // decoded (SkippedLink()).
  virtual OggSound Read(int frames) = 0;
  // A new block of the mix, of `frames` frames: the Reads until the next call read at most
  // kOggBlockBytes + kOggFrameBytes per frame of the file, check in vain at most kOggBlockChecks +
  // kOggFrameChecks per frame of it (and check no page found that would pass that), start at most
  // kOggBlockLinks + a link per kOggFramesPerLink frames that need a decoder of their own and
  // kOggBlockRepeats + a link per kOggFramesPerRepeat frames that repeat one kept (and then read no
  // further page), and decode at most kOggBlockPackets + a packet per kOggFramesPerPacket frames. A
  // run of links with no sound, of bytes that are no page or of packets that give nothing, thus
  // costs the mix a bounded time per block however long it is.
  virtual void BeginBlock(int frames) = 0;
  // Whether a Read since BeginBlock stopped at the allowance: the stream goes on at the next block.
  virtual bool Interrupted() const = 0;
  // Back to the first sample, at once: the first link's decoder starts afresh at the page its first
  // packet of sound is on, and no header is read (but the end of the last, when it shares that page).
  virtual void Rewind() = 0;
  // Why the first later link that could not be decoded was passed over; empty while none was.
  virtual const std::string& SkippedLink() const = 0;
};

// Whether the file's first page, after at most kOggLeadBytes bytes of another kind, begins an Ogg
// Vorbis stream: the request's look at the file, at its first 512 bytes alone when the stream starts
// there.
bool StartsAsVorbis(FileReader& file);

// The decoder keeps the file and reads it as it decodes. Null, with the reason in `error`, when the
// file is not an Ogg Vorbis stream that opens, when its first link is beyond what the player takes
// (above), when it cannot be read or when the Vorbis libraries cannot be loaded. `wanted`, when given,
// is asked before each read of the open: when it answers false the open is given up (null, `error`
// empty).
std::unique_ptr<OggDecoder> OpenOggDecoder(FileReader file, std::string& error,
                                           const std::function<bool()>& wanted = nullptr);

}  // namespace plat
