// Encodes float samples into an Ogg Vorbis file in memory, for test and benchmark fixtures.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// `samples` holds `channels` interleaved values per frame.
inline std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate) {
  std::vector<std::uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.6f) != 0) std::abort();
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  auto put = [&](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet hdr, hdrComm, hdrCode;
  vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
  ogg_stream_packetin(&os, &hdr);
  ogg_stream_packetin(&os, &hdrComm);
  ogg_stream_packetin(&os, &hdrCode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) put(og);
  const long frames = static_cast<long>(samples.size()) / channels;
  const long step = 1024;
  for (long at = 0;; at += step) {
    const long n = at < frames ? std::min(step, frames - at) : 0;
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = samples[static_cast<std::size_t>((at + i) * channels + c)];
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    ogg_packet op;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) put(og);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&os, &og) != 0) put(og);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
