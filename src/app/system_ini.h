// System.ini: key=value lines that override the drawing and behaviour settings the game author stored
// in the System record, and four replay options. Read once at start.
#pragma once

#include <span>
#include <string>

// The longest FreeStage text the settings keep (the field was 260 bytes with its NUL).
inline constexpr std::size_t nFreeStageMax = 259;

// One replay option: whether System.ini gave it, and its value.
struct REPLAYOPTION {
  bool bGiven = false;
  int nValue = 0;
};

// The run-time settings. The first eleven are fed by position from the System record's settings
// list (entry 0 Direct3D ... entry 10 Midi_DirectMusic, entry 8 FreeStage).
struct SYSTEMINI {
  int nDirect3D = 2;
  int nWindowMode = 0;
  int nBpp = 0;
  int nVSync = 2;
  int nD3DFontCache = 0;
  int nDDFontCache = 1;
  int nDDVideoStretch = 0;
  int nShowFps = 1;
  int nEnglish = 0;
  int nMidiDevice = 1;
  std::string strFreeStage;        // at most nFreeStageMax bytes
  REPLAYOPTION ReplayOn;           // Replay_On
  REPLAYOPTION ReplayAutoSave;     // Replay_AutomaticSave
  REPLAYOPTION ReplayOrder;        // Replay_PlaybackOrder
  REPLAYOPTION ReplayMsgProgress;  // Replay_AutomaticMessageProgress
};

// One entry of the System record's settings list, as the records layer hands it over.
struct SYSTEMINIENTRY {
  std::string strName;
  int nValue = 0;
  std::string strValue;
};

// Copies entries 0-10 of the list into the settings (a shorter list leaves the later fields as they
// are; entries after the eleventh are ignored) and marks the replay options not given.
void SetSystemIniDefaults(SYSTEMINI& ini, std::span<const SYSTEMINIENTRY> list);

// Reads the file (a game path). 1 when it was read to its end marker ("Exit", a NUL byte, or the
// 10000-line limit); 0 when it cannot be opened or ends without one, and the settings are then left
// as they were. Keys are matched against the list's names by position.
int ReadSystemIni(const char* fileName, SYSTEMINI& ini, std::span<const SYSTEMINIENTRY> list);

// The English setting as the file alone gives it, under its usual key "English" (the System record,
// whose list names the keys and holds the defaults, is not read yet): for what is shown before start-up
// reads the settings. 0 when the file does not set it or is not read to its end marker. Nothing else is
// read or changed.
int ReadEarlyEnglishSetting(const char* fileName);
