#include "app/system_ini.h"

#include <climits>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/text_utils.h"
#include "platform/file_io.h"
#include "platform/host_path.h"

namespace {

constexpr int kMaxLines = 10000;
// Keys and values were read into 2048-byte buffers: longer ones are cut there.
constexpr std::size_t kFieldMax = 2047;
constexpr std::size_t kSettingCount = 11;
constexpr std::size_t kFreeStagePosition = 8;
constexpr std::size_t kEnglishPosition = 9;

// The int fields fed by the settings list, by list position (FreeStage, position 8, apart).
int* IntField(SYSTEMINI& ini, std::size_t position) {
  switch (position) {
    case 0: return &ini.nDirect3D;
    case 1: return &ini.nWindowMode;
    case 2: return &ini.nBpp;
    case 3: return &ini.nVSync;
    case 4: return &ini.nD3DFontCache;
    case 5: return &ini.nDDFontCache;
    case 6: return &ini.nDDVideoStretch;
    case 7: return &ini.nShowFps;
    case 9: return &ini.nEnglish;
    case 10: return &ini.nMidiDevice;
    default: return nullptr;
  }
}

struct REPLAYKEY {
  const char* szName;
  REPLAYOPTION SYSTEMINI::*pOption;
  int nCeiling;      // values from here up ...
  int nReplacement;  // ... become this
};

const REPLAYKEY kReplayKeys[] = {
    {"Replay_On", &SYSTEMINI::ReplayOn, 3, 2},
    {"Replay_AutomaticSave", &SYSTEMINI::ReplayAutoSave, 3, 2},
    {"Replay_PlaybackOrder", &SYSTEMINI::ReplayOrder, 3, 2},
    {"Replay_AutomaticMessageProgress", &SYSTEMINI::ReplayMsgProgress, 22, 20},
};

bool AcceptableFreeStage(std::string_view s) { return s.size() >= 2 && s.size() <= nFreeStageMax; }

void Apply(SYSTEMINI& ini, std::span<const SYSTEMINIENTRY> list, const std::string& key, std::string value) {
  for (std::size_t p = 0; p < list.size(); ++p) {
    if (list[p].strName != key) continue;
    if (p == kFreeStagePosition) {
      // A CR LF file leaves a CR at the end of the value; no file name can hold it, so it is dropped
      // and the file works as one with plain line feeds.
      while (!value.empty() && value.back() == '\r') value.pop_back();
      if (AcceptableFreeStage(value)) ini.strFreeStage = value;
    } else if (int* field = IntField(ini, p)) {
      *field = IniAtoi(value);
    }
    break;
  }
  for (const REPLAYKEY& r : kReplayKeys) {
    if (key != r.szName) continue;
    int v = IniAtoi(value);
    REPLAYOPTION& opt = ini.*r.pOption;
    // A negative value cancels an earlier line of the same key.
    opt.bGiven = 0;
    if (v >= 0) {
      opt.bGiven = 1;
      opt.nValue = v >= r.nCeiling ? r.nReplacement : v;
    }
  }
}

}  // namespace

void SetSystemIniDefaults(SYSTEMINI& ini, std::span<const SYSTEMINIENTRY> list) {
  std::size_t n = list.size() < kSettingCount ? list.size() : kSettingCount;
  for (std::size_t p = 0; p < n; ++p) {
    if (int* field = IntField(ini, p)) *field = list[p].nValue;
  }
  if (n > kFreeStagePosition) {
    const std::string& s = list[kFreeStagePosition].strValue;
    // A text too long for the field is refused rather than cut into another file's name.
    ini.strFreeStage = s.size() <= nFreeStageMax ? s : std::string();
  }
  for (const REPLAYKEY& r : kReplayKeys) (ini.*r.pOption).bGiven = 0;
}

int ReadSystemIni(const char* fileName, SYSTEMINI& ini, std::span<const SYSTEMINIENTRY> list) {
  std::FILE* f = plat::OpenRegularFile(plat::HostPath(fileName ? fileName : ""));
  if (!f) return 0;
  // Settings take effect only when the file reads to its end marker.
  SYSTEMINI work = ini;
  int result = 1;  // also when the line limit stops the reading
  bool finished = false;
  for (int line = 0; line < kMaxLines && !finished; ++line) {
    std::string key;
    bool hasValue = false;
    for (;;) {
      int c = std::getc(f);
      if (c == EOF) {
        result = 0;
        finished = true;
        break;
      }
      if (c == 0) {
        finished = true;
        break;
      }
      if (c == ' ' || c == '\t' || c == '\r') continue;
      if (c == '=') {
        hasValue = true;
        break;
      }
      if (c == '\n') break;
      if (key.size() < kFieldMax) key.push_back(static_cast<char>(c));
    }
    if (finished) break;
    if (!hasValue) {
      if (key == "Exit") finished = true;
      continue;
    }
    // What follows the value's terminator on the same line is read as the next key line.
    std::string value;
    for (;;) {
      int c = std::getc(f);
      if (c == EOF || c == 0 || c == '\t' || c == '\n' || c == ' ' || c == '/') break;
      if (value.size() < kFieldMax) value.push_back(static_cast<char>(c));
    }
    Apply(work, list, key, std::move(value));
  }
  std::fclose(f);
  if (result) ini = std::move(work);
  return result;
}

int ReadEarlyEnglishSetting(const char* fileName) {
  // The list's other places take a name that no key can have (the reading drops blanks from keys).
  std::vector<SYSTEMINIENTRY> list(kEnglishPosition + 1, SYSTEMINIENTRY{" ", 0, {}});
  list[kEnglishPosition].strName = "English";
  SYSTEMINI scratch;
  scratch.nEnglish = 0;
  ReadSystemIni(fileName, scratch, list);
  return scratch.nEnglish;
}
