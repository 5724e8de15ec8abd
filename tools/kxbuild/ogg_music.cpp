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
                                    int serial) {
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
    // The headers end a page of their own; the audio fills pages as they come.
    if (i == 2) {
      while (ogg_stream_flush(&os, &page) != 0) Append(out, page);
    } else if (i > 2) {
      while (ogg_stream_pageout(&os, &page) != 0) Append(out, page);
    }
  }
  while (ogg_stream_flush(&os, &page) != 0) Append(out, page);
  ogg_stream_clear(&os);
  return out;
}

bool WriteOggChain(const std::filesystem::path& path, const std::vector<std::uint8_t>& stream, int pages, int links,
                   std::uint32_t serial) {
  // The stream's first pages, as libogg finds them.
  std::vector<std::vector<std::uint8_t>> heads, bodies;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* into = ogg_sync_buffer(&sync, static_cast<long>(stream.size()));
  std::copy(stream.begin(), stream.end(), into);
  ogg_sync_wrote(&sync, static_cast<long>(stream.size()));
  ogg_page page;
  while (static_cast<int>(heads.size()) < pages && ogg_sync_pageout(&sync, &page) == 1) {
    heads.emplace_back(page.header, page.header + page.header_len);
    bodies.emplace_back(page.body, page.body + page.body_len);
  }
  ogg_sync_clear(&sync);
  if (static_cast<int>(heads.size()) < pages || pages < 1) return false;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = true;
  for (int link = 0; link < links && ok; ++link) {
    for (int i = 0; i < pages && ok; ++i) {
      std::vector<std::uint8_t> head = heads[static_cast<std::size_t>(i)];
      std::vector<std::uint8_t>& body = bodies[static_cast<std::size_t>(i)];
      const std::uint32_t number = serial + static_cast<std::uint32_t>(link);
      for (int b = 0; b < 4; ++b) head[14 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(number >> (8 * b));
      // The end-of-stream flag on the link's last page only.
      head[5] = static_cast<std::uint8_t>((head[5] & ~0x04) | (i == pages - 1 ? 0x04 : 0));
      ogg_page linked{head.data(), static_cast<long>(head.size()), body.data(), static_cast<long>(body.size())};
      ogg_page_checksum_set(&linked);
      ok = std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
           std::fwrite(body.data(), 1, body.size(), out) == body.size();
    }
  }
  return std::fclose(out) == 0 && ok;
}

std::vector<std::uint8_t> MakeOgg(const std::vector<int>& periods, int noteSamples) {
  return EncodeOgg(Melody(periods, noteSamples), 1, kRate, 0.1f, kSerial);
}

}  // namespace kxbuild
