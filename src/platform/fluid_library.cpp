/*
 * Loads libfluidsynth at run time and fills a table of function pointers through which the
 * synthesiser code calls it. Open runs Load once for the process and keeps the result in a static,
 * so a failed load is remembered too and later calls return the same error without trying again.
 * The table is handed out only when every required call was found; the two that pin presets may be
 * absent.
 */
#include "platform/fluid_library.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/dyn_symbol.h"

namespace plat::fluid {
namespace {

struct Loaded {
  Library lib{};
  bool ok = false;
  std::string error;
};

// fn takes its type from the Library member passed in, so the signature declared there is the one
// later calls use.
bool Find(void* handle, const char* name, auto& fn, std::string& error) {
  return FindSymbol(handle, "libfluidsynth", name, fn, error);
}

Loaded Load() {
  Loaded l;
  // The versioned name first: the unversioned one exists only with the development files.
  void* handle = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) handle = dlopen("libfluidsynth.so", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Reading dlerror also clears it, so one result serves both the test and the copy. It
    // describes the second name tried.
    const char* why = dlerror();
    l.error = why != nullptr ? why : "libfluidsynth.so.3 not found";
    return l;
  }
  Library& f = l.lib;
  std::string& e = l.error;
  // The single & runs every lookup even after one has failed, where && would stop at the first
  // miss.
  l.ok = Find(handle, "new_fluid_settings", f.new_fluid_settings, e) &
         Find(handle, "delete_fluid_settings", f.delete_fluid_settings, e) &
         Find(handle, "fluid_settings_setnum", f.fluid_settings_setnum, e) &
         Find(handle, "fluid_settings_setint", f.fluid_settings_setint, e) &
         Find(handle, "new_fluid_synth", f.new_fluid_synth, e) &
         Find(handle, "delete_fluid_synth", f.delete_fluid_synth, e) &
         Find(handle, "fluid_synth_sfload", f.fluid_synth_sfload, e) &
         Find(handle, "new_fluid_defsfloader", f.new_fluid_defsfloader, e) &
         Find(handle, "delete_fluid_sfloader", f.delete_fluid_sfloader, e) &
         Find(handle, "fluid_sfloader_set_callbacks", f.fluid_sfloader_set_callbacks, e) &
         Find(handle, "fluid_synth_add_sfloader", f.fluid_synth_add_sfloader, e) &
         Find(handle, "fluid_synth_noteon", f.fluid_synth_noteon, e) &
         Find(handle, "fluid_synth_noteoff", f.fluid_synth_noteoff, e) &
         Find(handle, "fluid_synth_key_pressure", f.fluid_synth_key_pressure, e) &
         Find(handle, "fluid_synth_cc", f.fluid_synth_cc, e) &
         Find(handle, "fluid_synth_program_change", f.fluid_synth_program_change, e) &
         Find(handle, "fluid_synth_channel_pressure", f.fluid_synth_channel_pressure, e) &
         Find(handle, "fluid_synth_pitch_bend", f.fluid_synth_pitch_bend, e) &
         Find(handle, "fluid_synth_sysex", f.fluid_synth_sysex, e) &
         Find(handle, "fluid_synth_all_sounds_off", f.fluid_synth_all_sounds_off, e) &
         Find(handle, "fluid_synth_write_float", f.fluid_synth_write_float, e) &
         Find(handle, "fluid_set_log_function", f.fluid_set_log_function, e);
  // Without them instruments load when a song first chooses them.
  std::string optional;
  // Their results are ignored and their messages go to a separate string, so an older library
  // still counts as loaded.
  Find(handle, "fluid_synth_pin_preset", f.fluid_synth_pin_preset, optional);
  Find(handle, "fluid_synth_unpin_preset", f.fluid_synth_unpin_preset, optional);
  // The handle stays open: synthesisers may live to the end of the process.
  return l;
}

}  // namespace

const Library* Open(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.lib;
}

}  // namespace plat::fluid
