#include "platform/ogg_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/memory_refused.h"
#include "platform/vorbis_library.h"

namespace plat {
namespace {

constexpr char kNotVorbis[] = "not an Ogg Vorbis stream";
constexpr char kDamaged[] = "the Vorbis headers are cut short or damaged";

// A page's fields, read from its header as libogg lays it out.
std::uint32_t SerialOf(const unsigned char* h) {
  return h[14] | h[15] << 8 | h[16] << 16 | static_cast<std::uint32_t>(h[17]) << 24;
}
bool BeginsStream(const unsigned char* h) { return (h[5] & 0x02) != 0; }
constexpr std::size_t kPageHeadBytes = 27;                      // before the segment table
constexpr std::size_t kLongestPageHead = kPageHeadBytes + 255;  // with the longest table

// A call of the libraries that fails for want of memory throws std::bad_alloc, as an allocation of
// ours does, so that the song is refused for what it is and not taken for damaged: their allocations
// set ENOMEM when refused, which nothing else they do sets, and libvorbis answers OV_EFAULT for a
// vorbis_info whose setup vorbis_info_init could not allocate. Any other failure is the call's result.
template <class Call>
int Checked(Call&& call) {
  errno = 0;
  const int r = call();
  if (r != 0 && (errno == ENOMEM || r == OV_EFAULT)) throw std::bad_alloc();
  return r;
}

// libvorbis checks none of the allocations of a setup header's parse or of a decoder's making: refused,
// it crashes. Room for what they take (under 1 MB for what encoders write), and to spare, is looked
// for just before, so that a song the memory left cannot take is refused (std::bad_alloc) rather than
// crash the run. A later link's decoder is made in the mix: the look allocates nothing.
constexpr std::size_t kDecoderRoom = std::size_t{4} << 20;
void EnsureDecoderRoom() {
  if (!RoomFor(kDecoderRoom)) throw std::bad_alloc();
}

// What libvorbis is given for a link's comment header: one with no vendor and no comments. The
// player never shows them, and the words and pictures of the real one are thus never copied.
unsigned char kEmptyComment[] = {0x03, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 0x01};

std::string MegabytesOrKilobytes(std::size_t bytes) {
  return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes >> 10) + " KB";
}

// One link's decoder: what its headers say, and the state of its synthesis, made at its first packet
// of sound (a link without sound costs its headers' reading alone). Its identification and setup
// headers as they were read say whether a later link's are the same.
struct VorbisLink {
  explicit VorbisLink(const VorbisLib& l) : lib(l) { lib.info_init(&info); }
  ~VorbisLink() {
    if (decoding) {
      lib.block_clear(&block);
      lib.dsp_clear(&dsp);
    }
    lib.info_clear(&info);
  }
  VorbisLink(const VorbisLink&) = delete;
  VorbisLink& operator=(const VorbisLink&) = delete;

  const VorbisLib& lib;
  vorbis_info info{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  bool decoding = false;
  std::vector<unsigned char> id, setup;
};

// A link's packets as the pages given to libogg leave them.
struct PACKETS {
  std::uint64_t open = 0;  // bytes of the packet begun on earlier pages
  bool dropped = false;    // that packet was too large: its rest is not counted
  int ended = 0;           // packets of the link's stream ended so far (0-2 are its headers)
};

class VorbisDecoder final : public OggDecoder {
 public:
  VorbisDecoder(const VorbisLib& lib, FileReader file, std::function<bool()> wanted)
      : lib_(lib), file_(std::move(file)), wanted_(std::move(wanted)) {
    lib_.sync_init(&sync_);
    Checked([&] { return lib_.stream_init(&stream_, 0); });
  }
  ~VorbisDecoder() override {
    EndHeaders();
    lib_.stream_clear(&stream_);
    lib_.sync_clear(&sync_);
  }
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  // Reads the first link's headers and makes its decoder. Null when it opened; else why it did not
  // ("" when it was given up).
  const char* Open() {
    opening_ = true;
    StartLink();
    while (phase_ == Phase::Headers) {
      ogg_page page;
      const Got got = NextPage(page);
      if (got == Got::Stopped) return "";
      if (file_.Failed()) return "the file cannot be read";
      if (got != Got::Page) return headers_.found ? kDamaged : kNotVorbis;
      TakePage(page);
      if (!failure_.empty()) return failure_.c_str();
    }
    if (!StartDecoding(*first_)) return kDamaged;
    firstSerial_ = serial_;
    opening_ = false;
    wanted_ = nullptr;
    BeginBlock(0);
    return nullptr;
  }

  OggSound Read(int frames) override {
    while (frames > 0) {
      if (phase_ == Phase::Sound && current_->decoding) {
        float** pcm = nullptr;
        const int ready = lib_.synthesis_pcmout(&current_->dsp, &pcm);
        if (ready > 0) {
          // Only the count of samples handed out moves on: the samples stay where they are until the
          // next packet is decoded.
          const int take = std::min(ready, frames);
          lib_.synthesis_read(&current_->dsp, take);
          Spend(kOggSampleWork * take * current_->info.channels);
          return {pcm, current_->info.channels, static_cast<int>(current_->info.rate), take};
        }
      }
      if (phase_ == Phase::Sound) {
        if (Spent()) {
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
    return {};
  }

  void BeginBlock(int frames) override {
    work_ = kOggBlockWork + kOggFrameWork * std::max(frames, 0);
    interrupted_ = false;
  }
  bool Interrupted() const override { return interrupted_; }

  void Rewind() override {
    EndHeaders();
    next_.reset();
    current_ = first_.get();
    lib_.synthesis_restart(&first_->dsp);
    lib_.sync_reset(&sync_);
    lib_.stream_reset_serialno(&stream_, static_cast<int>(firstSerial_));
    serial_ = firstSerial_;
    phase_ = Phase::Sound;
    // The header packets that end on the page the sound starts on, if it is theirs too, are not
    // sound: libogg drops the end of a packet whose start it lacks, and libvorbis decodes no header as
    // sound.
    packets_ = PACKETS{0, false, 3};
    gap_ = 0;
    readAt_ = firstSound_;
    Spend(kOggLinkWork);
  }

  const std::string& SkippedLink() const override { return skipped_; }

 private:
  enum class Phase {
    Headers,  // a link's headers being read
    Sound,    // current_'s packets of sound
    Skipping  // a link that cannot be decoded: its pages pass until the next link begins
  };
  enum class Got { Page, End, Stopped, NoPage };
  static constexpr std::size_t kBlock = 65536;  // read from the file at a time

  // The headers of next_, being read.
  struct HEADERS {
    bool found = false;          // its Vorbis identification header is read
    bool pastBegin = false;      // a page that begins no stream has come
    bool commentPassed = false;  // pages of its comment header were passed over (Hop)
    int got = 0;                 // header packets read
  };

  // The next page from the file: Page; End at the end of the bytes (or a failed read); Stopped when
  // the block's work is spent, or when the open is no longer wanted; NoPage when a link's headers are
  // being read and no page begins within kOggLeadBytes. Pages the decoder has no use for are passed
  // over where they can be (Hop).
  Got NextPage(ogg_page& page) {
    for (;;) {
      const std::size_t checked = opening_ ? 0 : PendingCheck();
      if (Spent() || (!opening_ && static_cast<std::int64_t>(checked) * kOggByteWork > work_)) {
        interrupted_ = true;
        return Got::Stopped;
      }
      const long r = lib_.sync_pageseek(&sync_, &page);
      if (r > 0) {
        gap_ = 0;
        pageAt_ = PageEnd() - static_cast<std::uint64_t>(r);
        return Got::Page;
      }
      if (r < 0) {
        // A false page, checked in vain (a page found was paid for as it was read).
        Spend(kOggCaptureWork + kOggByteWork * static_cast<std::int64_t>(checked));
        gap_ += static_cast<std::size_t>(-r);
        if (phase_ == Phase::Headers && gap_ >= kOggLeadBytes) return Got::NoPage;
        continue;
      }
      if (wanted_ && !wanted_()) return Got::Stopped;
      if (Hop()) continue;
      if (Spent()) {
        interrupted_ = true;
        return Got::Stopped;
      }
      if (!Feed()) return Got::End;
    }
  }

  // The bytes libogg's next look for a page checks: those of the page whose capture pattern starts its
  // unread bytes, once they hold all of it; else 0. A false capture claims up to 64 KB, and may
  // follow the one before a byte later.
  std::size_t PendingCheck() const {
    const unsigned char* p = sync_.data + sync_.returned;
    const auto held = static_cast<std::size_t>(sync_.fill - sync_.returned);
    std::size_t page = 0;
    if (sync_.headerbytes != 0) {
      page = static_cast<std::size_t>(sync_.headerbytes) + static_cast<std::size_t>(sync_.bodybytes);
    } else if (held >= 27 && std::memcmp(p, "OggS", 4) == 0 && held >= 27u + p[26]) {
      page = 27u + p[26];
      for (int i = 0; i < p[26]; ++i) page += p[27 + i];
    }
    return page <= held ? page : 0;
  }

  // Gives libogg the file's next bytes, the rest of the block kept here (as far as the block's work
  // goes): libogg moves what it holds unread to the front of its buffer at each, so that few and large
  // keep that moving small beside the bytes taken. False at the end or on a failed read.
  bool Feed() {
    if (readAt_ < blockAt_ || readAt_ >= blockAt_ + block_.size()) {
      blockAt_ = readAt_ - readAt_ % kBlock;
      block_.resize(kBlock);
      const long got = file_.ReadAt(blockAt_, block_.data(), kBlock);
      block_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      if (readAt_ >= blockAt_ + block_.size()) return false;
    }
    const std::size_t from = static_cast<std::size_t>(readAt_ - blockAt_);
    std::size_t n = block_.size() - from;
    if (!opening_) n = std::min(n, static_cast<std::size_t>(work_ / kOggByteWork));
    Spend(kOggByteWork * static_cast<std::int64_t>(n));
    // (libogg's buffer is null only once it could not grow.)
    char* into = lib_.sync_buffer(&sync_, static_cast<long>(n));
    if (into == nullptr) throw std::bad_alloc();
    std::memcpy(into, block_.data() + from, n);
    lib_.sync_wrote(&sync_, static_cast<long>(n));
    readAt_ += n;
    return true;
  }

  // Where the page taken last ends in the file.
  std::uint64_t PageEnd() const { return readAt_ - static_cast<std::uint64_t>(sync_.fill - sync_.returned); }

  void TakePage(ogg_page& page) {
    const std::uint32_t serial = SerialOf(page.header);
    const bool begins = BeginsStream(page.header);
    if (phase_ != Phase::Headers) {
      if (begins) {
        // The next link.
        Spend(kOggLinkWork);
        StartLink();
      } else {
        // Another stream beside this link's, or a link skipped.
        if (phase_ == Phase::Skipping || serial != serial_) return;
        if (AdmitPage(page.header)) PageIn(page);
        return;
      }
    }
    TakeHeaderPage(page, serial, begins);
  }

  // (libogg refuses a page of a version it does not know, and one it cannot take for want of memory.)
  void PageIn(ogg_page& page) {
    Checked([&] { return page.header[4] == 0 ? lib_.stream_pagein(&stream_, &page) : 0; });
  }

  // Passes over, from where libogg's bytes end, the pages the decoder has no use for but their place in
  // the stream (Passable), by their headers alone: their bodies are neither read nor checked. A comment
  // header of megabytes (pictures put in it) thus costs a link's start a read of each of its pages'
  // headers, whether at the song's open or on every pass of a song that loops through the link. Only
  // from the end of a page libogg found whole: bytes that merely look like a page header, amid damage,
  // are left to libogg's checks. True when it passed over a page: libogg then takes the file's bytes
  // from after it.
  bool Hop() {
    if (gap_ != 0 || !HopsPossible()) return false;
    std::uint64_t at = PageEnd();
    bool hopped = false;
    unsigned char head[kLongestPageHead];
    std::size_t length = 0;
    while (!Spent() && (!wanted_ || wanted_()) && PageHead(at, head, length) && Passable(head)) {
      Spend(kOggHopWork);
      at += length;
      hopped = true;
    }
    if (!hopped) return false;
    lib_.sync_reset(&sync_);
    readAt_ = at;
    gap_ = 0;
    return true;
  }

  // Whether the phase has pages to pass over: those of a link skipped, the comment header's while it
  // is being read, and other streams' pages.
  bool HopsPossible() const { return phase_ != Phase::Headers || headers_.found; }

  // Whether the page of header `h` may be passed over, and if so what its passing changes: the pages
  // of a link skipped, of other streams, and the comment header's, but the page it ends on, which may
  // hold the setup header's start (pages that begin streams are always read).
  bool Passable(const unsigned char* h) {
    if (BeginsStream(h)) return false;
    if (phase_ == Phase::Skipping) return true;
    const bool headers = phase_ == Phase::Headers;
    if (SerialOf(h) != serial_) {
      headers_.pastBegin = headers_.pastBegin || headers;
      return true;
    }
    if (!headers || headers_.got != 1) return false;
    const PAGEPACKETS counted = CountPackets(h);
    if (counted.tooLarge >= 0 || counted.after.ended > 1) return false;
    packets_ = counted.after;
    headers_.pastBegin = true;
    headers_.commentPassed = true;
    return true;
  }

  // Reads the header of a page at `at` into `head`, and the page's length: from the 64 KB held when it
  // lies there, else on its own. False when no page header of a page that ends within the file starts
  // there.
  bool PageHead(std::uint64_t at, unsigned char* head, std::size_t& length) {
    std::size_t got = 0;
    if (at >= blockAt_ && at < blockAt_ + block_.size()) {
      got = std::min<std::size_t>(kLongestPageHead, block_.size() - static_cast<std::size_t>(at - blockAt_));
      std::memcpy(head, block_.data() + (at - blockAt_), got);
    }
    if (got < kLongestPageHead && at + got < file_.Size()) {
      const long more = file_.ReadAt(at + got, head + got, kLongestPageHead - got);
      if (more > 0) got += static_cast<std::size_t>(more);
    }
    if (got < kPageHeadBytes || std::memcmp(head, "OggS", 4) != 0 || head[4] != 0) return false;
    const std::size_t segments = head[26];
    if (got < kPageHeadBytes + segments) return false;
    length = kPageHeadBytes + segments;
    for (std::size_t i = 0; i < segments; ++i) length += head[kPageHeadBytes + i];
    return at + length <= file_.Size();
  }

  void StartLink() {
    EndHeaders();
    next_ = std::make_unique<VorbisLink>(lib_);
    lib_.comment_init(&comment_);
    hasComment_ = true;
    headers_ = HEADERS{};
    phase_ = Phase::Headers;
    packets_ = PACKETS{};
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
      packets_ = PACKETS{};
      if (!AdmitPage(page.header)) return;  // not the Vorbis stream's: its identification header is 30 bytes
      PageIn(page);
      ogg_packet packet;
      if (lib_.stream_packetout(&stream_, &packet) != 1 || !lib_.synthesis_idheader(&packet)) return;
      const int e = Checked([&] { return lib_.synthesis_headerin(&next_->info, &comment_, &packet); });
      if (e != 0) return FailLink(e == OV_EVERSION ? "a Vorbis version this player does not read" : kDamaged);
      const long rate = next_->info.rate;
      const long channels = next_->info.channels;
      if (rate < kOggMinRate || rate > kOggMaxRate) {
        return FailLink("a sample rate of " + std::to_string(rate) + " Hz (the player plays " +
                        std::to_string(kOggMinRate) + " to " + std::to_string(kOggMaxRate) + " Hz)");
      }
      if (channels * rate > kOggMaxChannelRate) {
        return FailLink(std::to_string(channels) + " channels at " + std::to_string(rate) +
                        " Hz (the player decodes up to 8 channels at 192000 Hz)");
      }
      next_->id.assign(packet.packet, packet.packet + packet.bytes);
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
    int tooLarge = 0;
    if (!AdmitPage(page.header, &tooLarge)) {
      const bool comment = tooLarge == 1;
      return FailLink(std::string(comment         ? "a comment header"
                                  : tooLarge == 2 ? "a setup header"
                                                  : "a packet") +
                      " of more than " + MegabytesOrKilobytes(comment ? kOggMaxCommentBytes : kOggMaxPacketBytes));
    }
    ogg_packet packet;
    if (headers_.commentPassed) {
      // The page the comment header ends on, its earlier pages passed over: libogg, started afresh,
      // drops the end of a packet whose start it lacks, and gives the setup header after it.
      lib_.stream_reset_serialno(&stream_, static_cast<int>(serial_));
      headers_.commentPassed = false;
      packet = ogg_packet{};
      if (!TakeHeader(packet)) return;
    }
    PageIn(page);
    while (headers_.got < 3) {
      const int r = lib_.stream_packetout(&stream_, &packet);
      if (r == 0) break;
      if (r < 0) return FailLink(kDamaged);
      if (headers_.got == 1) {
        // The comment header: only its kind is checked.
        if (packet.bytes < 7 || packet.packet[0] != 0x03 || std::memcmp(packet.packet + 1, "vorbis", 6) != 0)
          return FailLink(kDamaged);
      } else if (VorbisLink* same = Repeated(packet)) {
        // The setup header: the same headers as a decoder kept, which goes on with this link.
        next_.reset();
        if (same->decoding) lib_.synthesis_restart(&same->dsp);
        return HeadersRead(*same);
      }
      if (!TakeHeader(packet)) return;
    }
    if (headers_.got == 3) {
      // The first link's decoder is kept for going round again, a later one for the links that repeat
      // its headers.
      std::unique_ptr<VorbisLink>& keep = opening_ ? first_ : later_;
      keep = std::move(next_);
      HeadersRead(*keep);
    }
  }

  // Gives libvorbis the link's comment header (as one without words, whatever `packet` holds) or its
  // setup header; false when it is refused (the link then fails).
  bool TakeHeader(ogg_packet& packet) {
    if (headers_.got == 1) {
      packet.packet = kEmptyComment;
      packet.bytes = sizeof kEmptyComment;
      packet.packetno = 1;
    } else {
      Spend(kOggSetupWork);
      next_->setup.assign(packet.packet, packet.packet + packet.bytes);
      EnsureDecoderRoom();
    }
    if (Checked([&] { return lib_.synthesis_headerin(&next_->info, &comment_, &packet); }) != 0) {
      FailLink(kDamaged);
      return false;
    }
    // libvorbis takes a comment header whose vendor it could not allocate, then refuses the setup
    // header for it.
    if (headers_.got == 1 && comment_.vendor == nullptr) throw std::bad_alloc();
    ++headers_.got;
    return true;
  }

  // A decoder kept whose headers are those of next_, `setup` its setup header; null when none.
  VorbisLink* Repeated(const ogg_packet& setup) const {
    for (VorbisLink* link : {first_.get(), later_.get()}) {
      if (link != nullptr && link->id == next_->id && link->setup.size() == static_cast<std::size_t>(setup.bytes) &&
          std::memcmp(link->setup.data(), setup.packet, link->setup.size()) == 0)
        return link;
    }
    return nullptr;
  }

  void HeadersRead(VorbisLink& link) {
    EndHeaders();
    current_ = &link;
    phase_ = Phase::Sound;
    // The stream starts afresh, letting go of what the headers took (a large comment's megabytes),
    // unless a packet of sound shares the last header's page: the first link's sound then starts on
    // that page.
    if (stream_.body_returned == stream_.body_fill && stream_.lacing_returned == stream_.lacing_fill) {
      lib_.stream_clear(&stream_);
      Checked([&] { return lib_.stream_init(&stream_, static_cast<int>(serial_)); });
      if (opening_) firstSound_ = PageEnd();
    } else if (opening_) {
      firstSound_ = pageAt_;
    }
  }

  // The link cannot be decoded: at the open, the reason; in the mix, its pages pass, and the first
  // such link's reason is kept for the report.
  void FailLink(std::string why) {
    std::string& reason = opening_ ? failure_ : skipped_;
    if (reason.empty()) reason = std::move(why);
    EndHeaders();
    next_.reset();
    phase_ = Phase::Skipping;
  }

  bool StartDecoding(VorbisLink& link) {
    if (link.decoding) return true;
    Spend(kOggDecoderWork);
    EnsureDecoderRoom();
    if (Checked([&] { return lib_.synthesis_init(&link.dsp, &link.info); }) != 0) return false;
    try {
      if (Checked([&] { return lib_.block_init(&link.dsp, &link.block); }) != 0) {
        lib_.dsp_clear(&link.dsp);
        return false;
      }
    } catch (const std::bad_alloc&) {
      lib_.dsp_clear(&link.dsp);
      throw;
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
    Spend(kOggPacketWork);
    if (!StartDecoding(*current_)) {
      // (Only a later link's: the first link's decoder is made by the open.) No link repeats it.
      later_.reset();
      current_ = nullptr;
      FailLink(kDamaged);
      return true;
    }
    if (Checked([&] { return lib_.synthesis(&current_->block, &packet); }) == 0)
      Checked([&] { return lib_.synthesis_blockin(&current_->dsp, &current_->block); });
    return true;
  }

  // The link's packets once the page is taken too, and the index of the first of them too large for
  // its limit (the comment header's, while the headers are read, or any other packet's), -1 when none.
  struct PAGEPACKETS {
    PACKETS after;
    int tooLarge = -1;
  };
  PAGEPACKETS CountPackets(const unsigned char* h) const {
    const int segments = h[26];
    const bool continued = (h[5] & 0x01) != 0;
    std::uint64_t size = continued ? packets_.open : 0;
    bool skipping = continued && packets_.dropped;
    PAGEPACKETS out;
    out.after.ended = packets_.ended;
    for (int i = 0; i < segments; ++i) {
      const int lacing = h[27 + i];
      if (skipping) {
        skipping = lacing == 255;
        continue;
      }
      size += static_cast<std::uint64_t>(lacing);
      const bool comment = phase_ == Phase::Headers && out.after.ended == 1;
      if (out.tooLarge < 0 && size > (comment ? kOggMaxCommentBytes : kOggMaxPacketBytes))
        out.tooLarge = out.after.ended;
      if (lacing < 255) {
        size = 0;
        ++out.after.ended;
      }
    }
    if (out.tooLarge >= 0) {
      out.after = PACKETS{0, segments > 0 && h[26 + segments] == 255, out.tooLarge};
    } else {
      out.after.open = size;
      out.after.dropped = skipping;
    }
    return out;
  }

  // Takes the page's packets into account; true when they stay within their limits and the page is to
  // be given to libogg. A page that is not, nor the rest of its packet too large on the pages after it
  // (libogg skips what continues a packet whose start it lacks); `tooLarge`, when given, is set to
  // that packet's index.
  bool AdmitPage(const unsigned char* h, int* tooLarge = nullptr) {
    const PAGEPACKETS counted = CountPackets(h);
    packets_ = counted.after;
    if (tooLarge != nullptr) *tooLarge = counted.tooLarge;
    return counted.tooLarge < 0;
  }

  const VorbisLib& lib_;
  FileReader file_;
  std::function<bool()> wanted_;  // while opening
  bool opening_ = false;
  std::string failure_;  // why the open failed
  std::string skipped_;  // why the first later link that could not be decoded was passed over

  std::vector<std::uint8_t> block_;  // the file's bytes from blockAt_
  std::uint64_t blockAt_ = 0;
  std::uint64_t readAt_ = 0;  // the next byte for libogg
  std::uint64_t pageAt_ = 0;  // where the page taken last starts
  std::size_t gap_ = 0;       // bytes passed over since the last page
  ogg_sync_state sync_{};
  ogg_stream_state stream_{};
  PACKETS packets_;

  Phase phase_ = Phase::Headers;
  HEADERS headers_;
  vorbis_comment comment_{};
  bool hasComment_ = false;
  std::unique_ptr<VorbisLink> first_;  // kept for going round again
  std::unique_ptr<VorbisLink> later_;  // the last later link's that needed a decoder of its own
  std::unique_ptr<VorbisLink> next_;   // the link whose headers are being read
  VorbisLink* current_ = nullptr;      // first_'s or later_'s, while its sound is decoded
  std::uint32_t serial_ = 0;           // current_'s stream (or the headers')
  std::uint32_t firstSerial_ = 0;
  std::uint64_t firstSound_ = 0;  // where the page with the first link's first packet of sound starts

  std::int64_t work_ = kOggBlockWork;  // left of this block's
  bool interrupted_ = false;

  // Whether the block's work is spent (the open's never is).
  bool Spent() const { return !opening_ && work_ <= 0; }
  void Spend(std::int64_t cost) { work_ -= cost; }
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
