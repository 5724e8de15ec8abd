/*
 * Looks up the Ogg and Vorbis decoding functions at run time and hands them out as one table of
 * function pointers shared by the whole process. The first call to OpenVorbisLib opens both
 * libraries and fills the table; calls arriving meanwhile wait for it. Every later call gets the
 * same outcome, so a failure is remembered with its reason and not tried again.
 */
#include "platform/vorbis_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/dyn_symbol.h"

namespace plat {
namespace {

// The library by its versioned name first: the unversioned one exists only with the development files.
void* OpenLibrary(const char* versioned, const char* plain, std::string& why) {
  // RTLD_NOW makes a library with unresolved symbols fail here, not in the middle of decoding.
  void* handle = dlopen(versioned, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) handle = dlopen(plain, RTLD_NOW | RTLD_LOCAL);
  // The first reason stays: if both libraries fail to open, the caller reads about libogg. dlerror
  // tells of the latest attempt, the unversioned name.
  if (handle == nullptr && why.empty()) {
    const char* e = dlerror();
    why = e != nullptr ? e : std::string(versioned) + " not found";
  }
  return handle;
}

}  // namespace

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
    // A single & does not short-circuit, so every lookup runs even after one has failed; ok needs
    // them all.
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
  // No lock is needed: call_once has returned, and nothing writes these statics afterwards. On
  // success error is left untouched.
  if (!ok) {
    error = why;
    return nullptr;
  }
  return &lib;
}

}  // namespace plat
