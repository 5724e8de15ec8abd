// Vorbis decoding straight from the file, so that memory never holds the file. The open reads the
// headers and looks for the last page back from the end (in steps that each read on to the end: a
// file with much after its last page should be clipped first, FileReader::Clip). Each Read then reads
// what it decodes, through a block of 64 KB, so the mix's thread seldom waits for the disk, and briefly.
#pragma once

#include <memory>
#include <string>

#include "platform/file_io.h"

namespace plat {

class OggDecoder {
 public:
  virtual ~OggDecoder() = default;
  virtual int Channels() const = 0;
  virtual int SampleRate() const = 0;
  // Decodes up to `frames` frames as interleaved floats (Channels() per frame); 0 at the end of the
  // stream or on a decoding error that cannot be skipped.
  virtual int Read(float* out, int frames) = 0;
  // Back to the first sample; false when the stream cannot seek.
  virtual bool Rewind() = 0;
};

// Whether the file starts with an Ogg page that carries a Vorbis identification header.
bool StartsAsVorbis(FileReader& file);

// The decoder keeps the file and reads it as it decodes. Null, with the reason in `error`, when the
// file is not an Ogg Vorbis stream that opens, when it cannot be read or when the Vorbis library
// cannot be loaded.
std::unique_ptr<OggDecoder> OpenOggDecoder(FileReader file, std::string& error);

}  // namespace plat
