// What the fuzz targets that go through files share: a private folder for the run (memory-backed
// where the system has one: a write per input on a busy disk is slower than most readers), removed
// at exit, and whole files written into it or into a seed corpus.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzfiles {

// The run's folder, made on the first call with `prefix` in its name ("kx_ini_fuzz"); aborts when
// none can be made, since no input could be tried.
inline const std::string& RunDir(const char* prefix = "kx_fuzz") {
  // Never destroyed: the exit handler below runs after the statics' destructors.
  static const std::string& dir = *new std::string([prefix] {
    std::string made;
    for (const char* base : {"/dev/shm/", "/tmp/"}) {
      std::string pattern = std::string(base) + prefix + "_XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) {
        made = pattern;
        break;
      }
    }
    if (made.empty()) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(RunDir(), ec);
    });
    return made;
  }());
  return dir;
}

// Writes the bytes as the whole file at path; false when it cannot be written.
inline bool WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// A seed file `name` in the corpus folder dir (made when missing).
inline void WriteSeed(const std::filesystem::path& dir, const std::string& name, const void* data, std::size_t size) {
  std::filesystem::create_directories(dir);
  WriteFile((dir / name).string(), data, size);
}

}  // namespace fuzzfiles
