// Music in OGG Vorbis, encoded with libvorbisenc: a short melody synthesised here, and the encoder
// the tests' fixtures use too. The stream serial number is fixed and the melody's samples are made
// with integer arithmetic, so the same library writes the same bytes on every run.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game_builder.h"

namespace kxbuild {
namespace {

constexpr int kRate = 22050;
constexpr int kSerial = 0x4B58;  // any fixed value: a random one would change the file every run

void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// A triangle wave per note with a short fade at both ends; periods are whole samples.
std::vector<float> Melody(const std::vector<int>& periods, int noteSamples) {
  std::vector<float> pcm;
  pcm.reserve(periods.size() * static_cast<std::size_t>(noteSamples));
  for (int period : periods) {
    for (int i = 0; i < noteSamples; ++i) {
      const int edge = std::min(i, noteSamples - 1 - i);
      const int env = std::min(edge, 600);  // 0..600
      int phase = i % period;
      int tri = phase < period / 2 ? phase * 4 * 1000 / period - 1000 : 3000 - phase * 4 * 1000 / period;
      if (period <= 0) tri = 0;
      pcm.push_back(static_cast<float>(tri * env) / (1000.0f * 600.0f) * 0.4f);
    }
  }
  return pcm;
}

struct OGGPAGE {
  std::vector<std::uint8_t> head, body;
};

// A page header's 32-bit field at `at` (the stream's serial at 14, the page's number at 18).
void SetHeadField(std::vector<std::uint8_t>& head, std::size_t at, std::uint32_t value) {
  for (std::size_t b = 0; b < 4; ++b) head[at + b] = static_cast<std::uint8_t>(value >> (8 * b));
}

// The stream's pages as libogg finds them.
std::vector<OGGPAGE> ReadPages(const std::vector<std::uint8_t>& stream) {
  std::vector<OGGPAGE> pages;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* into = ogg_sync_buffer(&sync, static_cast<long>(stream.size()));
  std::copy(stream.begin(), stream.end(), into);
  ogg_sync_wrote(&sync, static_cast<long>(stream.size()));
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1)
    pages.push_back({{page.header, page.header + page.header_len}, {page.body, page.body + page.body_len}});
  ogg_sync_clear(&sync);
  return pages;
}

// Writes the page with its checksum set; a body the caller knows to hold zeros only is skipped over
// (a hole in the file).
bool WritePage(std::FILE* out, std::vector<std::uint8_t>& head, const std::uint8_t* body, std::size_t bodySize,
               bool zeros) {
  ogg_page page{head.data(), static_cast<long>(head.size()), const_cast<std::uint8_t*>(body),
                static_cast<long>(bodySize)};
  ogg_page_checksum_set(&page);
  if (std::fwrite(head.data(), 1, head.size(), out) != head.size()) return false;
  if (zeros) return std::fseek(out, static_cast<long>(bodySize), SEEK_CUR) == 0;
  return std::fwrite(body, 1, bodySize, out) == bodySize;
}

}  // namespace

std::vector<VORBISPACKET> EncodeVorbisPackets(const std::vector<float>& samples, int channels, int rate,
                                              float quality) {
  std::vector<VORBISPACKET> packets;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (channels < 1 || vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return packets;
  }
  auto keep = [&](const ogg_packet& p, long blocksize) {
    packets.push_back({std::vector<std::uint8_t>(p.packet, p.packet + p.bytes), blocksize, p.granulepos, p.e_o_s != 0});
  };
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  for (const ogg_packet* p : {&header, &comments, &codebooks}) keep(*p, 0);
  const long frames = static_cast<long>(samples.size()) / channels;
  constexpr long kStep = 1024;
  for (long at = 0;; at += kStep) {
    const long n = at < frames ? std::min(kStep, frames - at) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[static_cast<std::size_t>((at + i) * channels + c)];
    }
    // A write of 0 frames ends the stream.
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) keep(packet, vorbis_packet_blocksize(&vi, &packet));
    }
    if (n == 0) break;
  }
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return packets;
}

std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate, float quality,
                                    int serial, int soundOnHeaderPage) {
  std::vector<std::uint8_t> out;
  const std::vector<VORBISPACKET> packets = EncodeVorbisPackets(samples, channels, rate, quality);
  if (packets.empty()) return out;
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_page page;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    const VORBISPACKET& p = packets[i];
    ogg_packet op{};
    op.packet = const_cast<unsigned char*>(p.bytes.data());
    op.bytes = static_cast<long>(p.bytes.size());
    op.b_o_s = i == 0;
    op.e_o_s = p.endOfStream;
    op.granulepos = p.granulepos;
    op.packetno = static_cast<ogg_int64_t>(i);
    ogg_stream_packetin(&os, &op);
    // The headers end a page of their own (or with the packets of sound asked for after them); the
    // audio fills pages as they come.
    const std::size_t headersEnd = 2 + static_cast<std::size_t>(std::max(soundOnHeaderPage, 0));
    if (i == headersEnd) {
      while (ogg_stream_flush(&os, &page) != 0) Append(out, page);
    } else if (i > headersEnd) {
      while (ogg_stream_pageout(&os, &page) != 0) Append(out, page);
    }
  }
  while (ogg_stream_flush(&os, &page) != 0) Append(out, page);
  ogg_stream_clear(&os);
  return out;
}

bool WriteOggChain(const std::filesystem::path& path, const std::vector<std::uint8_t>& stream, int pages, int links,
                   std::uint32_t serial) {
  return WriteOggChain(path, std::vector<std::vector<std::uint8_t>>{stream}, pages, links, serial);
}

bool WriteOggChain(const std::filesystem::path& path, const std::vector<std::vector<std::uint8_t>>& streams, int pages,
                   int links, std::uint32_t serial) {
  // Each stream's first pages.
  std::vector<std::vector<OGGPAGE>> first;
  for (const std::vector<std::uint8_t>& stream : streams) {
    first.push_back(ReadPages(stream));
    if (static_cast<int>(first.back().size()) < pages) return false;
  }
  if (first.empty() || pages < 1) return false;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = true;
  for (int link = 0; link < links && ok; ++link) {
    const std::vector<OGGPAGE>& from = first[static_cast<std::size_t>(link) % first.size()];
    for (int i = 0; i < pages && ok; ++i) {
      std::vector<std::uint8_t> head = from[static_cast<std::size_t>(i)].head;
      const std::vector<std::uint8_t>& body = from[static_cast<std::size_t>(i)].body;
      SetHeadField(head, 14, serial + static_cast<std::uint32_t>(link));
      // The end-of-stream flag on the link's last page only.
      head[5] = static_cast<std::uint8_t>((head[5] & ~0x04) | (i == pages - 1 ? 0x04 : 0));
      ok = WritePage(out, head, body.data(), body.size(), false);
    }
  }
  return std::fclose(out) == 0 && ok;
}

namespace {

// A page's header: its flags, granule position, stream, number and lacing values.
std::vector<std::uint8_t> PageHead(std::uint8_t flags, std::int64_t granule, std::uint32_t serial, long pageno,
                                   const std::vector<std::uint8_t>& lacing) {
  std::vector<std::uint8_t> head = {'O', 'g', 'g', 'S', 0, flags};
  for (int i = 0; i < 8; ++i) head.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(granule) >> (8 * i)));
  for (int i = 0; i < 4; ++i) head.push_back(static_cast<std::uint8_t>(serial >> (8 * i)));
  for (int i = 0; i < 4; ++i) head.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(pageno) >> (8 * i)));
  head.insert(head.end(), 4, 0);
  head.push_back(static_cast<std::uint8_t>(lacing.size()));
  head.insert(head.end(), lacing.begin(), lacing.end());
  return head;
}

// Another stream of about `bytes` bytes: a page that begins it, then pages of one packet of `body`
// zeros each (at most 254 * 255), the last marked as its end. False when a write failed.
bool WriteBesideStream(std::FILE* out, std::uint64_t bytes, std::uint32_t serial, std::size_t body) {
  static const std::uint8_t kName[] = {'k', 'x', 'b', 'u', 'i', 'l', 'd', 0};
  std::vector<std::uint8_t> head = PageHead(0x02, 0, serial, 0, {sizeof kName});
  if (!WritePage(out, head, kName, sizeof kName, false)) return false;
  // Segments of 255 and a shorter one that ends the packet: a whole packet per page.
  std::vector<std::uint8_t> lacing(body / 255, 255);
  lacing.push_back(static_cast<std::uint8_t>(body % 255));
  static const std::vector<std::uint8_t> zeros(254 * 255, 0);
  const std::uint64_t pages = std::max<std::uint64_t>(1, bytes / std::max<std::size_t>(body, 1));
  for (std::uint64_t i = 1; i <= pages; ++i) {
    head = PageHead(i == pages ? 0x04 : 0, static_cast<std::int64_t>(i), serial, static_cast<long>(i), lacing);
    if (!WritePage(out, head, zeros.data(), body, true)) return false;
  }
  return true;
}

// A comment header of `bytes` bytes (the vendor and one comment of zeros), written as pages from
// `pageno` on; the next page's number, or -1 when a write failed.
long WriteLargeComment(std::FILE* out, std::uint64_t bytes, std::uint32_t serial, long pageno) {
  static const char kVendor[] = "kxbuild";
  std::vector<std::uint8_t> start = {0x03, 'v', 'o', 'r', 'b', 'i', 's'};
  auto put32 = [&start](std::uint64_t v) {
    for (int i = 0; i < 4; ++i) start.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(sizeof kVendor - 1);
  start.insert(start.end(), kVendor, kVendor + sizeof kVendor - 1);
  put32(1);
  const std::uint64_t comment = bytes - start.size() - 4 - 1;  // its length field and the framing bit follow
  put32(comment);
  start.insert(start.end(), {'C', 'O', 'M', 'M', 'E', 'N', 'T', '='});
  // The packet's lacing: whole segments of 255 bytes, then one shorter (possibly empty) that ends it.
  const std::uint64_t segments = bytes / 255 + 1;
  constexpr std::uint64_t kPageBody = 255 * 255;
  static const std::vector<std::uint8_t> kZeros(kPageBody, 0);
  std::vector<std::uint8_t> body;
  for (std::uint64_t first = 0; first < segments; first += 255, ++pageno) {
    const std::uint64_t count = std::min<std::uint64_t>(255, segments - first);
    const bool ends = first + count == segments;
    const std::uint64_t from = first * 255, to = std::min(bytes, from + kPageBody);
    std::vector<std::uint8_t> lacing;
    for (std::uint64_t i = 0; i < count; ++i)
      lacing.push_back(static_cast<std::uint8_t>(first + i + 1 < segments ? 255 : bytes % 255));
    std::vector<std::uint8_t> head = PageHead(first > 0 ? 0x01 : 0, ends ? 0 : -1, serial, pageno, lacing);
    // Only the first page holds more than zeros, and the last its framing bit.
    const bool zeros = from >= start.size() && to < bytes;
    body.assign(zeros ? 0 : static_cast<std::size_t>(to - from), 0);
    for (std::uint64_t i = from; i < to && i < start.size(); ++i) body[static_cast<std::size_t>(i - from)] = start[i];
    if (to == bytes && to > from) body.back() = 0x01;  // the framing bit
    if (!WritePage(out, head, zeros ? kZeros.data() : body.data(), static_cast<std::size_t>(to - from), zeros))
      return -1;
  }
  return pageno;
}

}  // namespace

bool WriteOggShaped(const std::filesystem::path& path, const std::vector<std::uint8_t>& stream, const OGGSHAPE& shape) {
  const std::vector<OGGPAGE> pages = ReadPages(stream);
  if (pages.empty()) return false;
  // The three headers, and the pages they take (the last header ends its page).
  ogg_stream_state in;
  const std::uint32_t serial = pages[0].head[14] | pages[0].head[15] << 8 | pages[0].head[16] << 16 |
                               static_cast<std::uint32_t>(pages[0].head[17]) << 24;
  ogg_stream_init(&in, static_cast<int>(serial));
  std::vector<std::vector<std::uint8_t>> headers;
  std::size_t sound = 0;
  ogg_packet packet;
  while (headers.size() < 3 && sound < pages.size()) {
    const OGGPAGE& p = pages[sound++];
    ogg_page page{const_cast<std::uint8_t*>(p.head.data()), static_cast<long>(p.head.size()),
                  const_cast<std::uint8_t*>(p.body.data()), static_cast<long>(p.body.size())};
    ogg_stream_pagein(&in, &page);
    while (headers.size() < 3 && ogg_stream_packetout(&in, &packet) == 1)
      headers.emplace_back(packet.packet, packet.packet + packet.bytes);
  }
  ogg_stream_clear(&in);
  if (headers.size() < 3 || headers[0].size() < 16) return false;
  if (shape.rate != 0)
    for (int i = 0; i < 4; ++i)
      headers[0][12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(shape.rate >> (8 * i));
  if (shape.commentBytes != 0 && shape.commentBytes < 64) return false;
  if (shape.setupBytes > headers[2].size()) headers[2].resize(shape.setupBytes, 0);

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = shape.lead.empty() || std::fwrite(shape.lead.data(), 1, shape.lead.size(), out) == shape.lead.size();
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(serial));
  auto flush = [&] {
    ogg_page page;
    while (ok && ogg_stream_flush(&os, &page) != 0) {
      std::vector<std::uint8_t> head(page.header, page.header + page.header_len);
      ok = WritePage(out, head, page.body, static_cast<std::size_t>(page.body_len), false);
    }
  };
  for (std::size_t i = 0; i < 3; ++i) {
    if (i == 1 && shape.commentBytes != 0) {
      const long next = WriteLargeComment(out, shape.commentBytes, serial, os.pageno);
      ok = ok && next >= 0;
      os.pageno = next;
      os.packetno = 2;
      continue;
    }
    ogg_packet op{};
    op.packet = headers[i].data();
    op.bytes = static_cast<long>(headers[i].size());
    op.b_o_s = i == 0;
    op.packetno = static_cast<ogg_int64_t>(i);
    ogg_stream_packetin(&os, &op);
    // The identification header alone on the first page; the others end the pages they are on.
    if (i != 1) flush();
    if (i == 0 && shape.besideBytes != 0)
      ok = ok &&
           WriteBesideStream(out, shape.besideBytes, serial + 1, std::min<std::size_t>(shape.besidePage, 254 * 255));
  }
  long pageno = os.pageno;
  ogg_stream_clear(&os);
  std::vector<std::uint8_t> captures(shape.falseCaptures);
  for (std::size_t i = 0; i < captures.size(); ++i) captures[i] = static_cast<std::uint8_t>("OggS"[i % 4]);
  for (std::size_t i = sound; i < pages.size() && ok; ++i, ++pageno) {
    std::vector<std::uint8_t> head = pages[i].head;
    SetHeadField(head, 18, static_cast<std::uint32_t>(pageno));
    ok = WritePage(out, head, pages[i].body.data(), pages[i].body.size(), false);
    // Between pages: the stream still ends with its last page.
    if (ok && i + 1 < pages.size() && !captures.empty())
      ok = std::fwrite(captures.data(), 1, captures.size(), out) == captures.size();
  }
  return std::fclose(out) == 0 && ok;
}

std::vector<std::uint8_t> MakeOgg(const std::vector<int>& periods, int noteSamples) {
  return EncodeOgg(Melody(periods, noteSamples), 1, kRate, 0.1f, kSerial);
}

}  // namespace kxbuild
