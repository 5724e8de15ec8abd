// Vorbis decoding straight from the file, so that memory never holds the file. The stream is read
// from its start to its end, never looked up by position: a chained file (many logical streams one
// after another) is decoded link after link, each link's headers read when it comes, so that neither
// the time of the open nor the memory kept grows with the number of links. The open reads the first
// link's headers only; each Read then reads what it decodes, through a block of 64 KB, so the mix's
// thread seldom waits for the disk, and briefly.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/file_io.h"

namespace plat {

// What a block of the mix may have the decoder read (OggDecoder::BeginBlock): bytes of the file and
// links started, each a fixed part and a part for each frame of the block. Far more than any stream
// needs to sound (a frame of Vorbis takes a few bytes at the highest rates, and a link lasts longer
// than a block), far less than a file of 512 MB holds; a link without sound costs the mix about its
// headers' reading (a fraction of a millisecond).
inline constexpr std::size_t kOggBlockBytes = std::size_t{256} << 10;
inline constexpr std::size_t kOggFrameBytes = 32;
inline constexpr int kOggBlockLinks = 2;
inline constexpr int kOggFramesPerLink = 2048;

class OggDecoder {
 public:
  virtual ~OggDecoder() = default;
  // The first link's: a chained file is played in its layout and at its rate throughout.
  virtual int Channels() const = 0;
  virtual int SampleRate() const = 0;
  // Decodes up to `frames` frames as interleaved floats (Channels() per frame, whatever later links
  // have); fewer at the end of the stream, on a decoding error that cannot be skipped, or when this
  // block's allowance is used up (Interrupted()).
  virtual int Read(float* out, int frames) = 0;
  // A new block of the mix, of `frames` frames: the Reads until the next call read at most
  // kOggBlockBytes + kOggFrameBytes per frame of the file, and start at most kOggBlockLinks + a link per
  // kOggFramesPerLink frames between them (and the link whose first page they had read by then). A run
  // of links with no sound, or of bytes that are no page, thus costs the mix a bounded time per block
  // however long it is.
  virtual void BeginBlock(int frames) = 0;
  // Whether a Read since BeginBlock stopped at the allowance: the stream goes on at the next block.
  virtual bool Interrupted() const = 0;
  // Back to the first sample (the first link's headers read again); false when that fails.
  virtual bool Rewind() = 0;
};

// Whether the file starts with an Ogg page that carries a Vorbis identification header.
bool StartsAsVorbis(FileReader& file);

// The decoder keeps the file and reads it as it decodes. Null, with the reason in `error`, when the
// file is not an Ogg Vorbis stream that opens, when it cannot be read or when the Vorbis library
// cannot be loaded.
std::unique_ptr<OggDecoder> OpenOggDecoder(FileReader file, std::string& error);

}  // namespace plat
