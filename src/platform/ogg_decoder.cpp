#include "platform/ogg_decoder.h"

// The header gives the types only: libvorbisfile is opened when the first stream is, so a game
// without Ogg music never loads it.
#include <dlfcn.h>

#define OV_EXCLUDE_STATIC_CALLBACKS  // they would name stdio calls we never make
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dyn_symbol.h"

namespace plat {
namespace {

// The calls the decoder makes, found in libvorbisfile on first use; typed after the header's own.
struct VorbisFile {
  decltype(&::ov_open_callbacks) open_callbacks;
  decltype(&::ov_info) info;
  decltype(&::ov_read_float) read_float;
  decltype(&::ov_clear) clear;
};

bool Find(void* handle, const char* name, auto& fn, std::string& error) {
  return FindSymbol(handle, "libvorbisfile", name, fn, error);
}

// Null with the reason in `error` when the library or one of its calls is missing.
const VorbisFile* OpenVorbisFile(std::string& error) {
  static std::once_flag once;
  static VorbisFile lib{};
  static bool ok = false;
  static std::string why;
  std::call_once(once, [] {
    // The versioned name first: the unversioned one exists only with the development files.
    void* handle = dlopen("libvorbisfile.so.3", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) handle = dlopen("libvorbisfile.so", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* e = dlerror();
      why = e != nullptr ? e : "libvorbisfile.so.3 not found";
      return;
    }
    // Kept open to the end of the process: decoders may live that long.
    ok = Find(handle, "ov_open_callbacks", lib.open_callbacks, why) & Find(handle, "ov_info", lib.info, why) &
         Find(handle, "ov_read_float", lib.read_float, why) & Find(handle, "ov_clear", lib.clear, why);
  });
  if (!ok) {
    error = why;
    return nullptr;
  }
  return &lib;
}

// Why a stream did not open: libvorbisfile's code for the bytes, said for the file. `vorbis` tells
// whether the first page names a Vorbis stream (then a refusal means damaged or cut-short headers).
const char* OpenErrorText(int e, bool vorbis) {
  switch (e) {
    case OV_ENOTVORBIS:
    case OV_EBADHEADER: return vorbis ? "the Vorbis headers are cut short or damaged" : "not an Ogg Vorbis stream";
    case OV_EVERSION: return "a Vorbis version this player does not read";
    case OV_EREAD: return "the stream is cut short or cannot be read";
    default: return "the stream cannot be opened";
  }
}

class VorbisDecoder final : public OggDecoder {
 public:
  VorbisDecoder(const VorbisFile& ov, FileReader file) : ov_(ov), file_(std::move(file)) {}
  ~VorbisDecoder() override { Close(); }

  // Null when the stream opened, else why it did not.
  const char* Open(bool vorbis) {
    if (const int e = OpenAtStart(); e != 0) return OpenErrorText(e, vorbis);
    BeginBlock(0);
    const vorbis_info* info = ov_.info(&vf_, -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1) return "the stream has no channels or no rate";
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    return nullptr;
  }

  bool ReadFailed() const { return file_.Failed(); }
  int Channels() const override { return channels_; }
  int SampleRate() const override { return rate_; }

  int Read(float* out, int frames) override {
    int done = 0;
    int stuck = 0;
    ogg_int64_t errorAt = -1;
    while (done < frames && !interrupted_) {
      float** pcm = nullptr;
      int section = 0;
      long got = ov_.read_float(&vf_, &pcm, frames - done, &section);
      if (got == 0) break;
      if (got < 0) {
        // A hole in the data, or a link whose headers are damaged (skipped up to the next link): read
        // on, within the block's allowance. An error that keeps coming back with the stream no further
        // on would come back for ever: the stream ends there.
        if (vf_.offset != errorAt) stuck = 0;
        errorAt = vf_.offset;
        if (++stuck < kMaxStuckErrors) continue;
        break;
      }
      // Chained streams may change the channel count; keep the layout of the first.
      const int ch = std::min(channels_, ov_.info(&vf_, -1)->channels);
      for (long i = 0; i < got; ++i) {
        float* dst = out + static_cast<std::size_t>(done + i) * channels_;
        for (int c = 0; c < channels_; ++c) dst[c] = c < ch ? pcm[c][i] : pcm[0][i];
      }
      done += static_cast<int>(got);
    }
    return done;
  }

  void BeginBlock(int frames) override {
    const auto n = static_cast<std::size_t>(std::max(frames, 0));
    bytesLeft_ = kOggBlockBytes + kOggFrameBytes * n;
    linksAllowed_ = kOggBlockLinks + static_cast<int>(n / kOggFramesPerLink);
    blockLink_ = vf_.current_link;
    interrupted_ = false;
  }
  bool Interrupted() const override { return interrupted_; }

  // The stream is opened again: without a seek callback libvorbisfile cannot go back, and with one it
  // would scan every link of a chain at the open.
  bool Rewind() override {
    // The links this block has started stay counted: the open counts from 0 again.
    const int started = vf_.current_link - blockLink_;
    Close();
    if (OpenAtStart() != 0) return false;
    blockLink_ = vf_.current_link - started;
    return true;
  }

 private:
  static constexpr int kMaxStuckErrors = 8;
  // Less than a page header: past the allowance no whole page is read ahead.
  static constexpr std::size_t kTrickleBytes = 16;

  // libvorbisfile's code for the open from the file's first byte; 0 when it opened. No seek callback:
  // the open reads the first link's headers and nothing more.
  int OpenAtStart() {
    ov_callbacks cb{};
    cb.read_func = &VorbisDecoder::ReadCb;
    cb.seek_func = nullptr;
    cb.close_func = nullptr;
    cb.tell_func = nullptr;
    pos_ = 0;
    opening_ = true;
    const int e = ov_.open_callbacks(this, &vf_, nullptr, 0, cb);
    opening_ = false;
    open_ = e == 0;
    return e;
  }
  void Close() {
    if (open_) ov_.clear(&vf_);
    open_ = false;
  }

  // Whether the block has used up its allowance (the open's reads are not counted).
  bool Spent() const { return !opening_ && (bytesLeft_ == 0 || vf_.current_link - blockLink_ >= linksAllowed_); }
  // Whether a read may be refused now: only where libvorbisfile takes the lack of bytes for a page not
  // there yet and keeps what it has (looking for the next page amid a link's audio, or after a link it
  // could not read), never once it has found a link's Vorbis identification header and reads on to its
  // other headers.
  bool AtPageBreak() const { return vf_.ready_state == INITSET || vf_.ready_state == OPENED; }

  // libvorbisfile asks for 2 KB at a time, and while it looks for pages (at the open, over damaged
  // bytes) for the same bytes again and again: a block of the file kept here answers most of its reads
  // without a call to the system.
  static size_t ReadCb(void* ptr, size_t size, size_t n, void* src) {
    auto* self = static_cast<VorbisDecoder*>(src);
    if (size == 0) return 0;
    if (self->Spent()) {
      if (self->AtPageBreak()) {
        // Taken for the end of the bytes there are for now (errno stays clear): nothing is lost.
        self->interrupted_ = true;
        return 0;
      }
      // Headers being read go on, a few bytes at a time: nothing past the page they need is taken in,
      // so that the next page needs a read, where the block stops.
      n = std::min(n, kTrickleBytes / size);
      if (n == 0) n = 1;
    }
    if (self->pos_ < self->blockAt_ || self->pos_ >= self->blockAt_ + self->block_.size()) {
      self->blockAt_ = self->pos_ - self->pos_ % kBlock;
      self->block_.resize(kBlock);
      const long got = self->file_.ReadAt(self->blockAt_, self->block_.data(), kBlock);
      // A failed read leaves errno set, which libvorbisfile takes for a read error rather than the end.
      self->block_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      if (self->pos_ >= self->blockAt_ + self->block_.size()) return 0;
    }
    const std::size_t from = static_cast<std::size_t>(self->pos_ - self->blockAt_);
    const std::size_t count = std::min(std::min(n, SIZE_MAX / size), (self->block_.size() - from) / size);
    std::memcpy(ptr, self->block_.data() + from, count * size);
    self->pos_ += count * size;
    if (!self->opening_) self->bytesLeft_ -= std::min(self->bytesLeft_, count * size);
    return count;
  }

  const VorbisFile& ov_;
  static constexpr std::size_t kBlock = 65536;
  FileReader file_;
  std::uint64_t pos_ = 0;
  std::vector<std::uint8_t> block_;  // the file's bytes from blockAt_
  std::uint64_t blockAt_ = 0;
  OggVorbis_File vf_{};
  bool open_ = false;
  bool opening_ = false;
  int channels_ = 0;
  int rate_ = 0;
  std::size_t bytesLeft_ = kOggBlockBytes;  // of this block's allowance
  int linksAllowed_ = kOggBlockLinks;       // the links it may start
  int blockLink_ = 0;                       // vf_.current_link at the block's start
  bool interrupted_ = false;
};

}  // namespace

bool StartsAsVorbis(FileReader& file) {
  static constexpr std::uint8_t kId[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  std::uint8_t head[512];
  const long got = file.ReadAt(0, head, sizeof head);
  if (got < 4 || std::memcmp(head, "OggS", 4) != 0) return false;
  return std::search(head, head + got, std::begin(kId), std::end(kId)) != head + got;
}

std::unique_ptr<OggDecoder> OpenOggDecoder(FileReader file, std::string& error) {
  const VorbisFile* ov = OpenVorbisFile(error);
  if (ov == nullptr) return nullptr;
  if (file.Size() == 0) {
    error = "the file is empty";
    return nullptr;
  }
  const bool vorbis = StartsAsVorbis(file);
  auto dec = std::make_unique<VorbisDecoder>(*ov, std::move(file));
  if (const char* why = dec->Open(vorbis)) {
    error = dec->ReadFailed() ? "the file cannot be read" : why;
    return nullptr;
  }
  return dec;
}

}  // namespace plat
