#include "platform/synth.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/fluid_library.h"
#include "platform/memory_refused.h"
#include "platform/soundfont_file.h"

namespace plat {
namespace {

using fluid::fluid_settings_t;
using fluid::fluid_synth_t;

std::atomic<void (*)(const char*)> gLogSink{nullptr};

void FluidLog(int level, const char* message, void*) {
  void (*sink)(const char*) = gLogSink.load();
  if (sink != nullptr && level <= fluid::kWarn) sink(message);
}

void RouteFluidLogs(const fluid::Library& f, void (*log)(const char*)) {
  gLogSink = log;
  for (int level : {fluid::kPanic, fluid::kErr, fluid::kWarn, fluid::kInfo, fluid::kDbg})
    f.fluid_set_log_function(level, &FluidLog, nullptr);
}

// FluidSynth does not survive every allocation of its soundfont load failing: version 2.3 writes
// through the null pointer of a list node it could not allocate in the parse of the soundfont's
// headers, and the GLib it starts with the synthesiser (through libinstpatch) ends the process on a
// failed allocation. Both happen where the process runs out of address space (under `ulimit -v`);
// the loads of samples later only leave them silent. So a synthesiser is made only where the address
// space and the memory the system commits leave room for the load: the library and the synthesiser
// (about 32 MB the first time), the headers of a General MIDI soundfont (12 MB for the 148 MB FluidR3)
// and a song's first instruments, and as much again for one more thread's first allocation meanwhile
// (the C library reserves 64 MB of address space for each thread's heap). With 64 MB alone the load
// still crashed under some limits.
constexpr std::size_t kLoadRoom = std::size_t{128} << 20;

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class FluidMidiSynth final : public MidiSynth {
 public:
  explicit FluidMidiSynth(const fluid::Library& f) : f_(f) {}
  ~FluidMidiSynth() override {
    if (synth_ != nullptr) f_.delete_fluid_synth(synth_);
    if (settings_ != nullptr) f_.delete_fluid_settings(settings_);
  }

  bool Open(int rate, const std::string& soundFont, std::string& error) {
    font_ = SoundFontFile::Open(soundFont, error);
    if (!font_) return false;
    settings_ = f_.new_fluid_settings();
    if (settings_ == nullptr) {
      error = "fluid settings";
      return false;
    }
    f_.fluid_settings_setnum(settings_, "synth.sample-rate", rate);
    // The default gain is meant for a mix of many voices; music here plays alone beside a few effects.
    f_.fluid_settings_setnum(settings_, "synth.gain", 0.5);
    f_.fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    // Samples are read from the soundfont when a preset first needs them: a General MIDI font is
    // well over 100 MB, of which a song uses a few instruments. They are read from the file opened
    // now, whatever its path holds by then.
    f_.fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = f_.new_fluid_synth(settings_);
    if (synth_ == nullptr) {
      error = "fluid synth";
      return false;
    }
    fluid::fluid_sfloader_t* loader = SoundFontFile::Loader(f_, settings_);
    if (loader == nullptr) {
      error = "fluid soundfont loader";
      return false;
    }
    f_.fluid_synth_add_sfloader(synth_, loader);
    // No preset is chosen at load: see SelectDefault.
    sfontId_ = f_.fluid_synth_sfload(synth_, font_->Name().c_str(), 0);
    if (sfontId_ == fluid::kFailed) {
      error = "soundfont " + soundFont;
      return false;
    }
    return true;
  }

  // The presets the song's messages choose, found the way the synthesiser finds them (its default
  // bank-select style: the bank's high byte; the drum channel always the drum bank), are pinned:
  // their samples load now and stay while the song plays, however often a channel leaves and comes
  // back to one (a preset chosen on no channel would otherwise be unloaded, and read again).
  // A soundfont changed since the load is not read at all: its presets' samples would be read at
  // the offsets of the file that was loaded, and a preset whose samples did not load would play
  // samples that are not there.
  bool Prepare(const std::vector<MidiShort>& choices, std::string& why) override {
    if (!FontReadable(why)) return false;
    if (f_.fluid_synth_pin_preset == nullptr || f_.fluid_synth_unpin_preset == nullptr) return true;
    int bank[16] = {};
    std::uint16_t owed = defaultOwed_;
    std::set<std::pair<int, int>> pinned;
    auto choose = [&](int ch, int program) {
      owed &= static_cast<std::uint16_t>(~(1u << ch));
      const bool drums = ch == kDrumChannel;
      const int b = drums ? kDrumBank : bank[ch];
      // A preset the soundfont lacks falls back as the synthesiser falls back.
      for (const std::pair<int, int>& preset :
           {std::pair{b, program}, drums ? std::pair{b, 0} : std::pair{0, program}}) {
        if (pinned.count(preset) ||
            f_.fluid_synth_pin_preset(synth_, sfontId_, preset.first, preset.second) != fluid::kFailed) {
          pinned.insert(preset);
          return;
        }
      }
    };
    auto chooseDefault = [&](int ch) {
      if (owed & (1u << ch)) choose(ch, 0);
    };
    for (const MidiShort& m : choices) {
      const int ch = m.status & 0x0F;
      switch (m.status & 0xF0) {
        case 0x90:
          if (m.data2 != 0) chooseDefault(ch);
          break;
        case 0xB0:
          if (m.data1 != 0 && m.data1 != 32) break;
          chooseDefault(ch);
          if (m.data1 == 0) bank[ch] = m.data2;
          break;
        case 0xC0: choose(ch, m.data1); break;
        case 0xF0:
          for (int c = 0; c < 16; ++c) chooseDefault(c);
          break;
        default: break;
      }
    }
    // The last song's presets stay pinned too: its channels still hold them, and leaving a preset
    // that is pinned frees nothing in the mix. The song's before goes, but what these two use.
    for (const auto& [b, program] : pinnedBefore_)
      if (!pinned.count({b, program}) && !pinnedLast_.count({b, program}))
        f_.fluid_synth_unpin_preset(synth_, sfontId_, b, program);
    pinnedBefore_ = std::move(pinnedLast_);
    pinnedLast_ = std::move(pinned);
    // It may have changed while the samples were read.
    return FontReadable(why);
  }

  void ShortMessage(std::uint8_t status, std::uint8_t d1, std::uint8_t d2) override {
    const int ch = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80: f_.fluid_synth_noteoff(synth_, ch, d1); break;
      case 0x90:
        if (d2 != 0) SelectDefault(ch);
        f_.fluid_synth_noteon(synth_, ch, d1, d2);
        break;
      case 0xA0: f_.fluid_synth_key_pressure(synth_, ch, d1, d2); break;
      case 0xB0:
        // A bank select applies to the next program change, not to the preset already chosen.
        if (d1 == 0 || d1 == 32) SelectDefault(ch);
        f_.fluid_synth_cc(synth_, ch, d1, d2);
        break;
      case 0xC0:
        defaultOwed_ &= static_cast<std::uint16_t>(~(1u << ch));
        f_.fluid_synth_program_change(synth_, ch, d1);
        break;
      case 0xD0: f_.fluid_synth_channel_pressure(synth_, ch, d1); break;
      case 0xE0: f_.fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7)); break;
      default: break;  // system messages have no meaning for the synthesiser here
    }
  }

  void SysEx(const std::uint8_t* data, int size) override {
    // FluidSynth wants the message without its F0 and the closing F7.
    if (size < 2 || data[0] != 0xF0) return;
    int len = size - 1;
    if (data[size - 1] == 0xF7) --len;
    if (len <= 0) return;
    // A system message may reset or retype channels: the owed presets are chosen first, from the
    // state they would have had since load.
    for (int ch = 0; ch < 16; ++ch) SelectDefault(ch);
    f_.fluid_synth_sysex(synth_, reinterpret_cast<const char*>(data + 1), len, nullptr, nullptr, nullptr, 0);
  }

  void AllSoundOff() override {
    for (int ch = 0; ch < 16; ++ch) f_.fluid_synth_all_sounds_off(synth_, ch);
  }

  void MixInto(float* out, int frames) override {
    if (frames <= 0) return;
    if (static_cast<int>(scratch_.size()) < frames * 2) scratch_.resize(static_cast<std::size_t>(frames) * 2);
    f_.fluid_synth_write_float(synth_, frames, scratch_.data(), 0, 2, scratch_.data(), 1, 2);
    for (int i = 0; i < frames * 2; ++i) out[i] += scratch_[static_cast<std::size_t>(i)];
  }

 private:
  bool FontReadable(std::string& why) const {
    const std::string changed = font_->WhatChanged();
    if (changed.empty()) return true;
    why = "the soundfont " + font_->Path() + " " + changed + " since it was loaded";
    return false;
  }

  // A channel's preset is chosen only before the first message that needs it, not at load as the
  // synthesiser would: choosing a preset reads its samples, and a song uses a few channels (the drum
  // kit alone is about 9 MB, the piano 6). Until then the channel keeps the state a load leaves (program
  // 0 in bank 0, or the drum bank on the drum channel), so the same preset is chosen either way.
  void SelectDefault(int ch) {
    const auto bit = static_cast<std::uint16_t>(1u << ch);
    if ((defaultOwed_ & bit) == 0) return;
    defaultOwed_ &= static_cast<std::uint16_t>(~bit);
    f_.fluid_synth_program_change(synth_, ch, 0);
  }

  static constexpr int kDrumChannel = 9;
  static constexpr int kDrumBank = 128;

  const fluid::Library& f_;
  // Outlives the synthesiser, which reads it.
  std::shared_ptr<SoundFontFile> font_;
  int sfontId_ = 0;
  // (bank, program) of the presets pinned for the last song prepared, and for the one before it.
  std::set<std::pair<int, int>> pinnedLast_, pinnedBefore_;
  std::uint16_t defaultOwed_ = 0xFFFF;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::vector<float> scratch_;
};

}  // namespace

std::string FindSoundFont() {
  if (const char* env = std::getenv("KX_SOUNDFONT"); env != nullptr && FileExists(env)) return env;
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                           "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf3/default-GM.sf3"}) {
    if (FileExists(path)) return path;
  }
  return {};
}

std::unique_ptr<MidiSynth> CreateFluidSynth(int sampleRate, const std::string& soundFont, std::string& error,
                                            void (*log)(const char* text)) {
  if (!RoomFor(kLoadRoom)) {
    error = "not enough memory to load the soundfont";
    return nullptr;
  }
  const fluid::Library* f = fluid::Open(error);
  if (f == nullptr) return nullptr;
  RouteFluidLogs(*f, log);
  auto synth = std::make_unique<FluidMidiSynth>(*f);
  if (!synth->Open(sampleRate, soundFont, error)) return nullptr;
  return synth;
}

}  // namespace plat
