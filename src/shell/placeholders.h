// What the window procedure and start-up call in the parts around them. Sounds, music, the file
// choosers, the dialog mode, starting a stage file and the play scene's close flag go to their
// subsystems; what is still to come (the name entry, device restore) stands in, keeping the caller's
// contract: dialogs end as cancelled.
#pragma once

#include <string>

// The file choosers: false when cancelled. The others: stand-ins.
bool PlaceholderChooseStageFile(std::string& path);
bool PlaceholderChooseReplayFile(std::string& path);
bool PlaceholderProposeReplayFileName(int which, std::string& name);
bool PlaceholderChooseReplaySaveFile(std::string& path);
void PlaceholderNameEntryDialog();
void PlaceholderReplaySaveDialog(int which, std::string& name);
bool PlaceholderSaveReplay(int which, const std::string& path);
int PlaceholderStartStageFile(const std::string& path, int numbered);

// The drawing device.
void PlaceholderSetDialogMode(int on);
void PlaceholderRestoreDevice();

// Sound effects (the start-up table) and music (the System record's front-end slots).
int PlaceholderSoundTableSize();
void PlaceholderPlaySound(int index);
int PlaceholderFrontBgm(int slot);  // m_vFrontBgm of the System record: no music configured
void PlaceholderPlayBgm(int slot, int number);
void PlaceholderStopBgm();

// The play scene's close flag, set while the nested stage loop runs.
void PlaceholderRequestPlayClose();
