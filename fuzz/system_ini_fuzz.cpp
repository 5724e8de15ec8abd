// libFuzzer target over the System.ini reader: the bytes are the file, read against the settings
// list a game's System record holds by default. The settings either change as a whole or stay; the
// FreeStage text never exceeds its field.
//
// KX_FUZZ_SEEDS=DIR: write a few well-formed files into DIR first (a seed corpus).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/system_ini.h"
#include "fuzz_files.h"

namespace {

const char* const kNames[] = {"Direct3D",       "WindowMode", "Bpp",       "VSync",   "D3DFontCache",    "DDFontCache",
                              "DDVideoStretch", "ShowFps",    "FreeStage", "English", "Midi_DirectMusic"};

std::vector<SYSTEMINIENTRY> Settings() {
  std::vector<SYSTEMINIENTRY> list;
  for (const char* name : kNames) list.push_back({name, 1, name == std::string("FreeStage") ? "" : std::string()});
  return list;
}

void WriteSeeds(const std::filesystem::path& dir) {
  const struct {
    const char* name;
    const char* text;
  } seeds[] = {
      {"plain", "Direct3D=1\nWindowMode=1\nBpp=32\nVSync=1\nShowFps=0\nExit\n"},
      {"crlf", "Direct3D=0\r\nBpp=8\r\nFreeStage=data\\stg4\\Stage1.stg4_001\r\nExit\r\n"},
      {"replay",
       "Replay_On=1\nReplay_AutomaticSave=5\nReplay_PlaybackOrder=-1\nReplay_AutomaticMessageProgress=30\nExit\n"},
      {"nul", "English=1 Midi_DirectMusic=0/comment\n\tVSync = 2\n"},
  };
  for (const auto& s : seeds) fuzzfiles::WriteSeed(dir, s.name, s.text, std::string(s.text).size());
  std::ofstream(dir / "nul", std::ios::binary | std::ios::app).put('\0');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("KX_FUZZ_SEEDS")) WriteSeeds(seeds);
  fuzzfiles::RunDir("kx_ini_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An absolute path: libFuzzer's own paths stay relative to the folder it was started in.
  static const std::string path = fuzzfiles::RunDir() + "/System.ini";
  if (!fuzzfiles::WriteFile(path, data, size)) std::abort();
  static const std::vector<SYSTEMINIENTRY> list = Settings();
  SYSTEMINI ini;
  SetSystemIniDefaults(ini, list);
  const SYSTEMINI before = ini;
  const int read = ReadSystemIni(path.c_str(), ini, list);
  if (ini.strFreeStage.size() > nFreeStageMax) std::abort();
  // A file without its end marker changes nothing.
  if (!read && (ini.nDirect3D != before.nDirect3D || ini.nBpp != before.nBpp ||
                ini.strFreeStage != before.strFreeStage || ini.ReplayOn.bGiven != before.ReplayOn.bGiven))
    std::abort();
  return 0;
}
