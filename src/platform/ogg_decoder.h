// Vorbis decoding from a file held in memory, so that nothing reads the disk on the audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// Null, with the reason in `error`, when the bytes are not an Ogg Vorbis stream that opens or when the
// Vorbis library cannot be loaded.
std::unique_ptr<OggDecoder> OpenOggDecoder(std::vector<std::uint8_t> bytes, std::string& error);

}  // namespace plat
