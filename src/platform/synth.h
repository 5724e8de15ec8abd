// A General MIDI synthesiser driven event by event: the sequencer decides when each event sounds, the
// synthesiser only turns events into samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// A channel message as the synthesiser takes it (a system-exclusive message is shown by its F0 alone).
struct MidiShort {
  std::uint8_t status = 0, data1 = 0, data2 = 0;
  bool operator==(const MidiShort&) const = default;
};

class MidiSynth {
 public:
  virtual ~MidiSynth() = default;
  // Loads ahead of a song what choosing its instruments would otherwise load while it plays (a
  // soundfont's samples are read from the file when a preset is first chosen), and lets go of what
  // the song prepared before needed and this one does not. `choices` are the song's messages that
  // choose instruments, in its order: bank selects, program changes, each channel's first note and
  // system-exclusive messages. Called while nothing else uses the synthesiser; may take long. False,
  // with the reason in `why`, when the song must not be played on it: its soundfont can no longer
  // be read as it was loaded.
  virtual bool Prepare(const std::vector<MidiShort>& choices, std::string& why) {
    (void)choices;
    (void)why;
    return true;
  }
  // A channel message: status byte and up to two data bytes (unused ones are 0).
  virtual void ShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
  // A system-exclusive message, the F0 / F7 byte first.
  virtual void SysEx(const std::uint8_t* data, int size) = 0;
  // Every note of every channel stops at once (a reset of the output).
  virtual void AllSoundOff() = 0;
  // Adds `frames` interleaved stereo frames of the synthesiser's output to `out`.
  virtual void MixInto(float* out, int frames) = 0;
};

// The General MIDI soundfont to use: $KX_SOUNDFONT when set, else the first of the system's usual
// soundfonts that exists; empty when there is none.
std::string FindSoundFont();

// FluidSynth at the given rate with the given soundfont; null (with the reason in `error`) when the
// synthesiser or the soundfont cannot be loaded. The soundfont is read through the file opened here
// as long as the synthesiser lives, so that removing or replacing the file at its path changes
// nothing. FluidSynth's own messages go to `log` when given.
std::unique_ptr<MidiSynth> CreateFluidSynth(int sampleRate, const std::string& soundFont, std::string& error,
                                            void (*log)(const char* text) = nullptr);

}  // namespace plat
