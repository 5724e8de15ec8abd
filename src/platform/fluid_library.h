// FluidSynth, opened when the first MIDI synthesiser is made rather than linked: a game without MIDI
// music never loads it (nor the dozens of libraries it pulls in). Only the calls the synthesiser
// makes are declared here, after the library's C interface (FluidSynth 2, Debian's libfluidsynth.so.3).
#pragma once

#include <string>

namespace plat::fluid {

struct fluid_settings_t;
struct fluid_synth_t;
struct fluid_sfloader_t;
using LogFunction = void (*)(int level, const char* message, void* data);

inline constexpr int kOk = 0, kFailed = -1;                                 // FLUID_OK, FLUID_FAILED
inline constexpr int kPanic = 0, kErr = 1, kWarn = 2, kInfo = 3, kDbg = 4;  // log levels

struct Library {
  fluid_settings_t* (*new_fluid_settings)();
  void (*delete_fluid_settings)(fluid_settings_t*);
  int (*fluid_settings_setnum)(fluid_settings_t*, const char* name, double value);
  int (*fluid_settings_setint)(fluid_settings_t*, const char* name, int value);
  fluid_synth_t* (*new_fluid_synth)(fluid_settings_t*);
  void (*delete_fluid_synth)(fluid_synth_t*);
  int (*fluid_synth_sfload)(fluid_synth_t*, const char* file, int resetPresets);
  // A loader of the library's own kind that reads files through the given calls; the synthesiser
  // given it tries it before its own, and frees it.
  fluid_sfloader_t* (*new_fluid_defsfloader)(fluid_settings_t*);
  void (*delete_fluid_sfloader)(fluid_sfloader_t*);
  int (*fluid_sfloader_set_callbacks)(fluid_sfloader_t*, void* (*open)(const char* name),
                                      int (*read)(void* buf, long long count, void* handle),
                                      int (*seek)(void* handle, long long offset, int origin),
                                      long long (*tell)(void* handle), int (*close)(void* handle));
  void (*fluid_synth_add_sfloader)(fluid_synth_t*, fluid_sfloader_t*);
  int (*fluid_synth_noteon)(fluid_synth_t*, int chan, int key, int vel);
  int (*fluid_synth_noteoff)(fluid_synth_t*, int chan, int key);
  int (*fluid_synth_key_pressure)(fluid_synth_t*, int chan, int key, int val);
  int (*fluid_synth_cc)(fluid_synth_t*, int chan, int num, int val);
  int (*fluid_synth_program_change)(fluid_synth_t*, int chan, int program);
  int (*fluid_synth_channel_pressure)(fluid_synth_t*, int chan, int val);
  int (*fluid_synth_pitch_bend)(fluid_synth_t*, int chan, int val);
  int (*fluid_synth_sysex)(fluid_synth_t*, const char* data, int len, char* response, int* responseLen, int* handled,
                           int dryRun);
  int (*fluid_synth_all_sounds_off)(fluid_synth_t*, int chan);
  int (*fluid_synth_write_float)(fluid_synth_t*, int len, void* lout, int loff, int lincr, void* rout, int roff,
                                 int rincr);
  LogFunction (*fluid_set_log_function)(int level, LogFunction fun, void* data);
  // FluidSynth 2.2 and later; null with an older library.
  int (*fluid_synth_pin_preset)(fluid_synth_t*, int sfontId, int bank, int program);
  int (*fluid_synth_unpin_preset)(fluid_synth_t*, int sfontId, int bank, int program);
};

// The library, opened on the first call (from any thread) and kept to the end of the process; null
// with the reason in `error` when it or one of its calls cannot be found.
const Library* Open(std::string& error);

}  // namespace plat::fluid
