// Vorbis decoding straight from the file, so that memory never holds the file. The stream is read
// from its start to its end, page by page, never looked up by position: a chained file (many logical
// streams one after another) is decoded link after link, each link's headers read when it comes, so
// that neither the time of the open nor the memory kept grows with the number of links. The open reads
// the first link's headers only, and keeps that link's decoder: going round again to the first sample
// starts it afresh and reads from the page its sound starts on, never a header again (but the end of
// the last one, when sound shares its page). The decoder of the last link that needed one of its own
// is kept too: a link whose headers repeat either's (links an encoder wrote with the same settings)
// is decoded by it, started afresh, at the cost of reading its pages. Each Read reads what it decodes,
// through a block of 64 KB, so the mix's thread seldom waits for the disk, and briefly; pages it has no
// use for (those of a comment header, of another stream, of a link passed over) are passed over by
// their headers, their bodies never read. A block of the mix does at most a budget of work, so that no
// file's shape sets its time. A call of the libraries that fails for want of memory throws
// std::bad_alloc, as the decoder's own allocations do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_io.h"

namespace plat {

// What a block of the mix may have the decoder do (OggDecoder::BeginBlock): one budget of work, a
// fixed part and a part for each frame of the block, that each thing the decoder does spends at its
// cost. The unit is a byte of the file read into libogg and checked (about a nanosecond); the costs
// are what each thing takes beside that, measured on the benchmarks' songs and rounded up. The fixed
// part lets a block start a link with a decoder of its own (its comment header as large as the
// player takes, passed over page by page) and still decode its first packets, so that a chained song
// has no gap at its links; the part per frame is about twice what decoding the most the player takes
// costs (8 channels at 192 kHz). Far more than any stream needs to sound, far less than a file of 512
// MB holds: a run of links with no sound, of bytes that are no page or of packets that give nothing
// costs a block a few milliseconds at most, however long it is.
inline constexpr std::int64_t kOggBlockWork = std::int64_t{2} << 20;
inline constexpr std::int64_t kOggFrameWork = 1024;
inline constexpr std::int64_t kOggByteWork = 1;           // a byte read into libogg, or checked in vain
inline constexpr std::int64_t kOggCaptureWork = 64;       // a false page found (beside its bytes checked)
inline constexpr std::int64_t kOggHopWork = 2048;         // a page passed over by its header alone
inline constexpr std::int64_t kOggLinkWork = 16384;       // a link begun, or the song gone round again
inline constexpr std::int64_t kOggSetupWork = 131072;     // a setup header parsed
inline constexpr std::int64_t kOggDecoderWork = 1 << 20;  // a decoder made from its link's headers
inline constexpr std::int64_t kOggPacketWork = 16384;     // a packet decoded
inline constexpr std::int64_t kOggSampleWork = 16;        // a sample of one channel decoded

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
  // channels. None at the end of the stream, or when this block's work is spent
  // (Interrupted()). Damaged packets and pages are skipped, and so is a later link that cannot be
  // decoded (SkippedLink()).
  virtual OggSound Read(int frames) = 0;
  // A new block of the mix, of `frames` frames: the Reads until the next call spend at most
  // kOggBlockWork + kOggFrameWork per frame, and the cost of the one thing that spends the last of it:
  // they start nothing (a page, a packet, a link, a read) once it is spent, and never check a page
  // whose bytes would cost more than is left.
  virtual void BeginBlock(int frames) = 0;
  // Whether a Read since BeginBlock stopped at the block's work: the stream goes on at the next block.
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
