#include "platform/ogg_decoder.h"

// The headers give the types only: libogg and libvorbis are opened when the first stream is, so a game
// without Ogg music never loads them.
#include <dlfcn.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dyn_symbol.h"

namespace plat {
namespace {

// The calls the decoder makes, found in libogg and libvorbis on first use; typed after the headers'.
struct VorbisLib {
  decltype(&::ogg_sync_init) sync_init;
  decltype(&::ogg_sync_clear) sync_clear;
  decltype(&::ogg_sync_reset) sync_reset;
  decltype(&::ogg_sync_buffer) sync_buffer;
  decltype(&::ogg_sync_wrote) sync_wrote;
  decltype(&::ogg_sync_pageseek) sync_pageseek;
  decltype(&::ogg_stream_init) stream_init;
  decltype(&::ogg_stream_clear) stream_clear;
  decltype(&::ogg_stream_reset_serialno) stream_reset_serialno;
  decltype(&::ogg_stream_pagein) stream_pagein;
  decltype(&::ogg_stream_packetout) stream_packetout;
  decltype(&::vorbis_info_init) info_init;
  decltype(&::vorbis_info_clear) info_clear;
  decltype(&::vorbis_comment_init) comment_init;
  decltype(&::vorbis_comment_clear) comment_clear;
  decltype(&::vorbis_synthesis_idheader) synthesis_idheader;
  decltype(&::vorbis_synthesis_headerin) synthesis_headerin;
  decltype(&::vorbis_synthesis_init) synthesis_init;
  decltype(&::vorbis_synthesis_restart) synthesis_restart;
  decltype(&::vorbis_block_init) block_init;
  decltype(&::vorbis_block_clear) block_clear;
  decltype(&::vorbis_dsp_clear) dsp_clear;
  decltype(&::vorbis_synthesis) synthesis;
  decltype(&::vorbis_synthesis_blockin) synthesis_blockin;
  decltype(&::vorbis_synthesis_pcmout) synthesis_pcmout;
  decltype(&::vorbis_synthesis_read) synthesis_read;
};

// The library by its versioned name first: the unversioned one exists only with the development files.
void* OpenLibrary(const char* versioned, const char* plain, std::string& why) {
  void* handle = dlopen(versioned, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) handle = dlopen(plain, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && why.empty()) {
    const char* e = dlerror();
    why = e != nullptr ? e : std::string(versioned) + " not found";
  }
  return handle;
}

// Null with the reason in `error` when a library or one of its calls is missing.
const VorbisLib* OpenVorbisLib(std::string& error) {
  static std::once_flag once;
  static VorbisLib lib{};
  static bool ok = false;
  static std::string why;
  std::call_once(once, [] {
    // Kept open to the end of the process: decoders may live that long.
    void* ogg = OpenLibrary("libogg.so.0", "libogg.so", why);
    void* vorbis = OpenLibrary("libvorbis.so.0", "libvorbis.so", why);
    if (ogg == nullptr || vorbis == nullptr) return;
    auto og = [&](const char* name, auto& fn) { return FindSymbol(ogg, "libogg", name, fn, why); };
    auto vb = [&](const char* name, auto& fn) { return FindSymbol(vorbis, "libvorbis", name, fn, why); };
    ok = og("ogg_sync_init", lib.sync_init) & og("ogg_sync_clear", lib.sync_clear) &
         og("ogg_sync_reset", lib.sync_reset) & og("ogg_sync_buffer", lib.sync_buffer) &
         og("ogg_sync_wrote", lib.sync_wrote) & og("ogg_sync_pageseek", lib.sync_pageseek) &
         og("ogg_stream_init", lib.stream_init) & og("ogg_stream_clear", lib.stream_clear) &
         og("ogg_stream_reset_serialno", lib.stream_reset_serialno) & og("ogg_stream_pagein", lib.stream_pagein) &
         og("ogg_stream_packetout", lib.stream_packetout) & vb("vorbis_info_init", lib.info_init) &
         vb("vorbis_info_clear", lib.info_clear) & vb("vorbis_comment_init", lib.comment_init) &
         vb("vorbis_comment_clear", lib.comment_clear) & vb("vorbis_synthesis_idheader", lib.synthesis_idheader) &
         vb("vorbis_synthesis_headerin", lib.synthesis_headerin) & vb("vorbis_synthesis_init", lib.synthesis_init) &
         vb("vorbis_synthesis_restart", lib.synthesis_restart) & vb("vorbis_block_init", lib.block_init) &
         vb("vorbis_block_clear", lib.block_clear) & vb("vorbis_dsp_clear", lib.dsp_clear) &
         vb("vorbis_synthesis", lib.synthesis) & vb("vorbis_synthesis_blockin", lib.synthesis_blockin) &
         vb("vorbis_synthesis_pcmout", lib.synthesis_pcmout) & vb("vorbis_synthesis_read", lib.synthesis_read);
  });
  if (!ok) {
    error = why;
    return nullptr;
  }
  return &lib;
}

constexpr char kNotVorbis[] = "not an Ogg Vorbis stream";
constexpr char kDamaged[] = "the Vorbis headers are cut short or damaged";

// A page's fields, read from its header as libogg lays it out.
std::uint32_t SerialOf(const ogg_page& og) {
  const unsigned char* h = og.header;
  return h[14] | h[15] << 8 | h[16] << 16 | static_cast<std::uint32_t>(h[17]) << 24;
}
bool BeginsStream(const ogg_page& og) { return (og.header[5] & 0x02) != 0; }

// What libvorbis is given for a link's comment header: one with no vendor and no comments. The
// player never shows them, and the words and pictures of the real one are thus never copied.
unsigned char kEmptyComment[] = {0x03, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 0x01};

std::string MegabytesOrKilobytes(std::size_t bytes) {
  return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes >> 10) + " KB";
}

// One link's decoder: what its headers say, and the state of its synthesis, made at its first packet
// of sound (a link without sound costs its headers' reading alone).
struct VorbisLink {
  vorbis_info info{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  bool hasInfo = false;
  bool decoding = false;
};

class VorbisDecoder final : public OggDecoder {
 public:
  VorbisDecoder(const VorbisLib& lib, FileReader file, std::function<bool()> wanted)
      : lib_(lib), file_(std::move(file)), wanted_(std::move(wanted)) {
    lib_.sync_init(&sync_);
    lib_.stream_init(&stream_, 0);
  }
  ~VorbisDecoder() override {
    EndHeaders();
    Clear(later_);
    Clear(first_);
    lib_.stream_clear(&stream_);
    lib_.sync_clear(&sync_);
  }
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  // Reads the first link's headers and makes its decoder. Null when it opened; else why it did not
  // ("" when it was given up).
  const char* Open() {
    opening_ = true;
    StartLink(first_);
    while (phase_ == Phase::Headers) {
      ogg_page page;
      const Got got = NextPage(page);
      if (got == Got::Stopped) return "";
      if (file_.Failed()) return "the file cannot be read";
      if (got != Got::Page) return headers_.found ? kDamaged : kNotVorbis;
      TakePage(page);
      if (!failure_.empty()) return failure_.c_str();
    }
    if (!StartDecoding(first_)) return kDamaged;
    firstSerial_ = serial_;
    firstSound_ = PageEnd();
    channels_ = first_.info.channels;
    rate_ = static_cast<int>(first_.info.rate);
    opening_ = false;
    wanted_ = nullptr;
    BeginBlock(0);
    return nullptr;
  }

  int Channels() const override { return channels_; }
  int SampleRate() const override { return rate_; }

  int Read(float* out, int frames) override {
    int done = 0;
    while (done < frames) {
      if (phase_ == Phase::Sound && current_->decoding) {
        float** pcm = nullptr;
        const int ready = lib_.synthesis_pcmout(&current_->dsp, &pcm);
        if (ready > 0) {
          const int take = std::min(ready, frames - done);
          // A later link of another layout plays in the first's: its first channel fills the others.
          const int ch = std::min(channels_, current_->info.channels);
          for (int i = 0; i < take; ++i) {
            float* dst = out + static_cast<std::size_t>(done + i) * channels_;
            for (int c = 0; c < channels_; ++c) dst[c] = c < ch ? pcm[c][i] : pcm[0][i];
          }
          lib_.synthesis_read(&current_->dsp, take);
          done += take;
          continue;
        }
      }
      if (phase_ == Phase::Sound) {
        if (packetsLeft_ <= 0) {
          interrupted_ = true;
          break;
        }
        if (DecodePacket()) continue;
      }
      ogg_page page;
      const Got got = NextPage(page);
      if (got == Got::NoPage) {
        // Too far from one header page to the next: the link is skipped, the stream goes on.
        FailLink(kDamaged);
        continue;
      }
      if (got != Got::Page) break;
      TakePage(page);
    }
    return done;
  }

  void BeginBlock(int frames) override {
    const auto n = static_cast<std::size_t>(std::max(frames, 0));
    bytesLeft_ = kOggBlockBytes + kOggFrameBytes * n;
    linksLeft_ = kOggBlockLinks + static_cast<int>(n / kOggFramesPerLink);
    packetsLeft_ = kOggBlockPackets + static_cast<int>(n / kOggFramesPerPacket);
    interrupted_ = false;
  }
  bool Interrupted() const override { return interrupted_; }

  void Rewind() override {
    EndHeaders();
    Clear(later_);
    current_ = &first_;
    lib_.synthesis_restart(&first_.dsp);
    lib_.sync_reset(&sync_);
    lib_.stream_reset_serialno(&stream_, static_cast<int>(firstSerial_));
    serial_ = firstSerial_;
    phase_ = Phase::Sound;
    openPacket_ = 0;
    openDropped_ = false;
    packetIndex_ = 3;
    gap_ = 0;
    readAt_ = firstSound_;
    --linksLeft_;
  }

 private:
  enum class Phase {
    Headers,  // a link's headers being read
    Sound,    // current_'s packets of sound
    Skipping  // a link that cannot be decoded: its pages pass until the next link begins
  };
  enum class Got { Page, End, Stopped, NoPage };
  static constexpr std::size_t kBlock = 65536;  // read from the file at a time
  static constexpr std::size_t kFeed = 4096;    // given to libogg at a time

  // The link whose headers are being read.
  struct HEADERS {
    VorbisLink* link = nullptr;
    bool found = false;      // its Vorbis identification header is read
    bool pastBegin = false;  // a page that begins no stream has come
    int got = 0;             // header packets read
  };

  void Clear(VorbisLink& link) {
    if (link.decoding) {
      lib_.block_clear(&link.block);
      lib_.dsp_clear(&link.dsp);
    }
    if (link.hasInfo) lib_.info_clear(&link.info);
    link = VorbisLink{};
  }

  // The next page from the file: Page; End at the end of the bytes (or a failed read); Stopped at the
  // block's allowance, or when the open is no longer wanted; NoPage when a link's headers are being
  // read and no page begins within kOggLeadBytes.
  Got NextPage(ogg_page& page) {
    for (;;) {
      if (!opening_ && linksLeft_ <= 0) {
        interrupted_ = true;
        return Got::Stopped;
      }
      const long r = lib_.sync_pageseek(&sync_, &page);
      if (r > 0) {
        gap_ = 0;
        return Got::Page;
      }
      if (r < 0) {
        gap_ += static_cast<std::size_t>(-r);
        if (phase_ == Phase::Headers && gap_ >= kOggLeadBytes) return Got::NoPage;
        continue;
      }
      if (!opening_ && bytesLeft_ == 0) {
        interrupted_ = true;
        return Got::Stopped;
      }
      if (wanted_ && !wanted_()) return Got::Stopped;
      if (!Feed()) return Got::End;
    }
  }

  // Gives libogg the file's next bytes, through the block kept here; false at the end or on a failed
  // read.
  bool Feed() {
    if (readAt_ < blockAt_ || readAt_ >= blockAt_ + block_.size()) {
      blockAt_ = readAt_ - readAt_ % kBlock;
      block_.resize(kBlock);
      const long got = file_.ReadAt(blockAt_, block_.data(), kBlock);
      block_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      if (readAt_ >= blockAt_ + block_.size()) return false;
    }
    const std::size_t from = static_cast<std::size_t>(readAt_ - blockAt_);
    std::size_t n = std::min(kFeed, block_.size() - from);
    if (!opening_) {
      n = std::min(n, bytesLeft_);
      bytesLeft_ -= n;
    }
    char* into = lib_.sync_buffer(&sync_, static_cast<long>(n));
    if (into == nullptr) return false;
    std::memcpy(into, block_.data() + from, n);
    lib_.sync_wrote(&sync_, static_cast<long>(n));
    readAt_ += n;
    return true;
  }

  // Where the page taken last ends in the file.
  std::uint64_t PageEnd() const { return readAt_ - static_cast<std::uint64_t>(sync_.fill - sync_.returned); }

  void TakePage(ogg_page& page) {
    const std::uint32_t serial = SerialOf(page);
    const bool begins = BeginsStream(page);
    if (phase_ != Phase::Headers) {
      if (begins) {
        // The next link: the first link's decoder is kept for going round again.
        --linksLeft_;
        StartLink(later_);
      } else {
        // Another stream beside this link's, or a link skipped.
        if (phase_ == Phase::Skipping || serial != serial_) return;
        if (Fits(page)) lib_.stream_pagein(&stream_, &page);
        return;
      }
    }
    TakeHeaderPage(page, serial, begins);
  }

  void StartLink(VorbisLink& link) {
    EndHeaders();
    if (current_ == &link) current_ = nullptr;
    Clear(link);
    lib_.info_init(&link.info);
    link.hasInfo = true;
    lib_.comment_init(&comment_);
    hasComment_ = true;
    headers_ = HEADERS{&link};
    phase_ = Phase::Headers;
    openPacket_ = 0;
    openDropped_ = false;
    packetIndex_ = 0;
  }

  void EndHeaders() {
    if (hasComment_) lib_.comment_clear(&comment_);
    hasComment_ = false;
  }

  // The link's pages that begin streams come first; the one whose first packet is a Vorbis
  // identification header is the link's. Its other two headers follow on its later pages; the pages
  // of other streams pass.
  void TakeHeaderPage(ogg_page& page, std::uint32_t serial, bool begins) {
    if (!headers_.found) {
      if (!begins) return FailLink(kNotVorbis);
      lib_.stream_reset_serialno(&stream_, static_cast<int>(serial));
      openPacket_ = 0;
      openDropped_ = false;
      packetIndex_ = 0;
      if (!Fits(page)) return;  // not the Vorbis stream's: its identification header is 30 bytes
      lib_.stream_pagein(&stream_, &page);
      ogg_packet packet;
      if (lib_.stream_packetout(&stream_, &packet) != 1 || !lib_.synthesis_idheader(&packet)) return;
      const int e = lib_.synthesis_headerin(&headers_.link->info, &comment_, &packet);
      if (e != 0) return FailLink(e == OV_EVERSION ? "a Vorbis version this player does not read" : kDamaged);
      const long rate = headers_.link->info.rate;
      const long channels = headers_.link->info.channels;
      if (rate < kOggMinRate || rate > kOggMaxRate) {
        return FailLink("a sample rate of " + std::to_string(rate) + " Hz (the player plays " +
                        std::to_string(kOggMinRate) + " to " + std::to_string(kOggMaxRate) + " Hz)");
      }
      // A later link is decoded at the rate the song plays at, the first link's.
      const long plays = opening_ ? rate : rate_;
      if (channels * plays > kOggMaxChannelRate) {
        return FailLink(std::to_string(channels) + " channels at " + std::to_string(plays) +
                        " Hz (the player decodes up to 8 channels at 192000 Hz)");
      }
      headers_.found = true;
      headers_.got = 1;
      serial_ = serial;
      return;
    }
    if (serial != serial_) {
      // A stream that begins after the link's first pages: the next link, before this one's headers.
      if (begins && headers_.pastBegin) {
        FailLink(kDamaged);
        if (!opening_) TakePage(page);
        return;
      }
      headers_.pastBegin = headers_.pastBegin || !begins;
      return;
    }
    headers_.pastBegin = headers_.pastBegin || !begins;
    if (!Fits(page)) {
      // Fits leaves the index of the packet too large.
      const bool comment = packetIndex_ == 1;
      return FailLink(std::string(comment             ? "a comment header"
                                  : packetIndex_ == 2 ? "a setup header"
                                                      : "a packet") +
                      " of more than " + MegabytesOrKilobytes(comment ? kOggMaxCommentBytes : kOggMaxPacketBytes));
    }
    lib_.stream_pagein(&stream_, &page);
    ogg_packet packet;
    while (headers_.got < 3) {
      const int r = lib_.stream_packetout(&stream_, &packet);
      if (r == 0) break;
      if (r < 0) return FailLink(kDamaged);
      if (headers_.got == 1) {
        // The comment header: only its kind is checked.
        if (packet.bytes < 7 || packet.packet[0] != 0x03 || std::memcmp(packet.packet + 1, "vorbis", 6) != 0)
          return FailLink(kDamaged);
        packet.packet = kEmptyComment;
        packet.bytes = sizeof kEmptyComment;
      }
      if (lib_.synthesis_headerin(&headers_.link->info, &comment_, &packet) != 0) return FailLink(kDamaged);
      ++headers_.got;
    }
    if (headers_.got == 3) HeadersRead();
  }

  void HeadersRead() {
    EndHeaders();
    current_ = headers_.link;
    phase_ = Phase::Sound;
    // The stream starts afresh, letting go of what the headers took (a large comment's megabytes),
    // unless a packet of sound shares the last header's page.
    if (stream_.body_returned == stream_.body_fill && stream_.lacing_returned == stream_.lacing_fill) {
      lib_.stream_clear(&stream_);
      lib_.stream_init(&stream_, static_cast<int>(serial_));
    }
  }

  // The link cannot be decoded: at the open, the reason; in the mix, its pages pass.
  void FailLink(std::string why) {
    if (opening_ && failure_.empty()) failure_ = std::move(why);
    EndHeaders();
    if (headers_.link != nullptr && headers_.link != &first_) Clear(*headers_.link);
    if (current_ == headers_.link) current_ = nullptr;
    phase_ = Phase::Skipping;
  }

  bool StartDecoding(VorbisLink& link) {
    if (link.decoding) return true;
    if (lib_.synthesis_init(&link.dsp, &link.info) != 0) return false;
    if (lib_.block_init(&link.dsp, &link.block) != 0) {
      lib_.dsp_clear(&link.dsp);
      return false;
    }
    link.decoding = true;
    return true;
  }

  // Decodes the stream's next packet into the link's samples; false when the stream has none.
  bool DecodePacket() {
    ogg_packet packet;
    const int r = lib_.stream_packetout(&stream_, &packet);
    if (r == 0) return false;
    if (r < 0) return true;  // a hole: the stream goes on after it
    --packetsLeft_;
    if (!StartDecoding(*current_)) {
      FailLink(kDamaged);
      return true;
    }
    if (lib_.synthesis(&current_->block, &packet) == 0) lib_.synthesis_blockin(&current_->dsp, &current_->block);
    return true;
  }

  // Whether the packets the page ends, and the one it leaves open, stay within their limits (the
  // comment header's, while the headers are read, or any other packet's). A page that does not is
  // not given to libogg, nor the rest of the packet on the pages after it (libogg skips what
  // continues a packet whose start it lacks).
  bool Fits(const ogg_page& page) {
    const unsigned char* h = page.header;
    const int segments = h[26];
    const bool continued = (h[5] & 0x01) != 0;
    std::uint64_t size = continued ? openPacket_ : 0;
    bool skipping = continued && openDropped_;
    int index = packetIndex_;
    bool fits = true;
    for (int i = 0; i < segments; ++i) {
      const int lacing = h[27 + i];
      if (skipping) {
        skipping = lacing == 255;
        continue;
      }
      size += static_cast<std::uint64_t>(lacing);
      const bool comment = phase_ == Phase::Headers && index == 1;
      if (size > (comment ? kOggMaxCommentBytes : kOggMaxPacketBytes) && fits) {
        fits = false;
        packetIndex_ = index;
      }
      if (lacing < 255) {
        size = 0;
        ++index;
      }
    }
    if (!fits) {
      openPacket_ = 0;
      openDropped_ = segments > 0 && h[26 + segments] == 255;
      return false;
    }
    openPacket_ = size;
    openDropped_ = skipping;
    packetIndex_ = index;
    return true;
  }

  const VorbisLib& lib_;
  FileReader file_;
  std::function<bool()> wanted_;  // while opening
  bool opening_ = false;
  std::string failure_;  // why the open failed

  std::vector<std::uint8_t> block_;  // the file's bytes from blockAt_
  std::uint64_t blockAt_ = 0;
  std::uint64_t readAt_ = 0;  // the next byte for libogg
  std::size_t gap_ = 0;       // bytes passed over since the last page
  ogg_sync_state sync_{};
  ogg_stream_state stream_{};
  std::uint64_t openPacket_ = 0;  // bytes of the stream's packet begun on earlier pages
  bool openDropped_ = false;      // that packet was too large: its rest is not counted
  int packetIndex_ = 0;           // packets of the link's stream ended so far (0-2 are its headers)

  Phase phase_ = Phase::Headers;
  HEADERS headers_;
  vorbis_comment comment_{};
  bool hasComment_ = false;
  VorbisLink first_;  // kept for going round again
  VorbisLink later_;  // a later link of a chain
  VorbisLink* current_ = nullptr;
  std::uint32_t serial_ = 0;  // current_'s stream (or the headers')
  std::uint32_t firstSerial_ = 0;
  std::uint64_t firstSound_ = 0;  // where the first link's first page of sound starts
  int channels_ = 0;
  int rate_ = 0;

  std::size_t bytesLeft_ = kOggBlockBytes;  // of this block's allowance
  int linksLeft_ = kOggBlockLinks;
  int packetsLeft_ = kOggBlockPackets;
  bool interrupted_ = false;
};

// Whether a page that begins a Vorbis stream starts at one of data[0, starts): the first bytes of
// each page that begins a stream, from there on while they follow one another, looked at.
bool FindsVorbisStart(const std::uint8_t* data, std::size_t size, std::size_t starts) {
  static constexpr std::uint8_t kId[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  for (std::size_t at = 0; at < std::min(starts, size);) {
    const void* o = std::memchr(data + at, 'O', std::min(starts, size) - at);
    if (o == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(o) - data);
    for (std::size_t page = at; page + 27 <= size && std::memcmp(data + page, "OggS", 4) == 0 && data[page + 4] == 0 &&
                                (data[page + 5] & 0x02) != 0;) {
      const std::size_t segments = data[page + 26];
      const std::size_t body = page + 27 + segments;
      if (body + sizeof kId <= size && std::memcmp(data + body, kId, sizeof kId) == 0) return true;
      if (body > size) break;
      std::size_t length = 0;
      for (std::size_t i = 0; i < segments; ++i) length += data[page + 27 + i];
      page = body + length;
    }
    ++at;
  }
  return false;
}

}  // namespace

bool StartsAsVorbis(FileReader& file) {
  // The first 512 bytes hold the first page of nearly every file; the rest of the bytes a first page
  // may follow is read only when they do not.
  std::vector<std::uint8_t> head(512);
  const long got = file.ReadAt(0, head.data(), head.size());
  if (got <= 0) return false;
  if (FindsVorbisStart(head.data(), static_cast<std::size_t>(got), static_cast<std::size_t>(got))) return true;
  if (static_cast<std::size_t>(got) < head.size()) return false;
  head.resize(kOggLeadBytes + 512);
  const long more = file.ReadAt(512, head.data() + 512, head.size() - 512);
  if (more < 0) return false;
  return FindsVorbisStart(head.data(), 512 + static_cast<std::size_t>(more), kOggLeadBytes);
}

std::unique_ptr<OggDecoder> OpenOggDecoder(FileReader file, std::string& error, const std::function<bool()>& wanted) {
  const VorbisLib* lib = OpenVorbisLib(error);
  if (lib == nullptr) return nullptr;
  if (file.Size() == 0) {
    error = "the file is empty";
    return nullptr;
  }
  auto dec = std::make_unique<VorbisDecoder>(*lib, std::move(file), wanted);
  if (const char* why = dec->Open()) {
    error = why;
    return nullptr;
  }
  return dec;
}

}  // namespace plat
