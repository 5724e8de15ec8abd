// libogg and libvorbis, opened when the first OGG song is rather than linked: a game without OGG music
// never loads them. The calls the decoder makes, typed after the libraries' headers (which give the
// types only).
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <string>

namespace plat {

// The calls the decoder makes.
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

// Null with the reason in `error` when a library or one of its calls is missing; opened once, and kept
// open to the end of the process.
const VorbisLib* OpenVorbisLib(std::string& error);

}  // namespace plat
