// The soundfont a synthesiser reads, opened once when the synthesiser is made and read through that
// open file to the synthesiser's end. The synthesiser reads a preset's samples only when the preset is
// first chosen, long after the load: by name it would then read whatever the path holds by that time
// (a package upgrade replaces or removes the file) with the offsets of the file it loaded.
//
// Each such read starts by parsing the file's headers afresh, and a synthesiser whose parse fails
// there goes on to play the preset's samples that were never read (FluidSynth 2.3 then crashes in its
// mix); one whose sample data cannot be read only leaves those samples silent. So everything but the
// sample data (a few hundred KB of a General MIDI soundfont) is kept in memory as it was at the load,
// and only sample data is read from the file: a file cut short or written over later costs sound,
// never the process.
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace plat {

namespace fluid {
struct Library;
struct fluid_settings_t;
struct fluid_sfloader_t;
}  // namespace fluid

class SoundFontFile {
 public:
  // The file at `path`, open; null (with the reason in `error`) when it cannot be opened.
  static std::shared_ptr<SoundFontFile> Open(const std::string& path, std::string& error);
  ~SoundFontFile();
  SoundFontFile(const SoundFontFile&) = delete;
  SoundFontFile& operator=(const SoundFontFile&) = delete;

  // The name to load it by through Loader's callbacks: this open file, whatever its path holds now.
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  // Empty while its contents are as they were when it was opened and every read of it came whole;
  // else what became of it ("was cut short"): its presets then cannot be loaded as the synthesiser
  // knows them.
  std::string WhatChanged() const;

  // A loader of the synthesiser's own kind that reads the files opened here by their Name.
  static fluid::fluid_sfloader_t* Loader(const fluid::Library& f, fluid::fluid_settings_t* settings);

 private:
  SoundFontFile(int fd, std::string path);
  struct Reader;

  // Copies the bytes of [at, at + count) into out: the kept headers from memory, the rest from the
  // file. False when any of it cannot be read.
  bool ReadAt(char* out, long long count, long long at);

  int fd_;
  std::string path_, name_;
  long long size_ = 0;
  // The sample data lies in [samplesFrom_, samplesTo_); the bytes before and after it are kept.
  long long samplesFrom_ = 0, samplesTo_ = 0;
  std::string head_, tail_;
  long long modifiedNanos_ = 0;
  std::atomic<bool> shortRead_{false};  // a read came up short
};

}  // namespace plat
