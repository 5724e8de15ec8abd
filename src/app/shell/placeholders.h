// Stand-ins for the parts the window procedure and start-up call that later work brings (dialogs, music,
// sound effects, the play scene's close flag, the drawing device). Each keeps the caller's contract:
// dialogs end as cancelled, sounds and music are silent.
#pragma once

#include <string>

// Dialog stand-ins: false (cancelled) without asking.
bool PlaceholderChooseStageFile(std::string& path);
bool PlaceholderChooseReplayFile(std::string& path);
bool PlaceholderProposeReplayFileName(int which, std::string& name);
bool PlaceholderChooseReplaySaveFile(std::string& path);
void PlaceholderNameEntryDialog();
void PlaceholderReplaySaveDialog(int which, std::string& name);
bool PlaceholderSaveReplay(int which, const std::string& path);
bool PlaceholderLoadReplay(const std::string& path);
int PlaceholderStartStageFile(const std::string& path, int numbered);

// Drawing device stand-ins.
void PlaceholderSetDialogMode(int on);
void PlaceholderRestoreDevice();

// Sound and music stand-ins: the sound-effect table holds the system sounds only.
int PlaceholderSoundTableSize();
void PlaceholderPlaySound(int index);
int PlaceholderFrontBgm(int slot);  // m_vFrontBgm of the System record: no music configured
void PlaceholderPlayBgm(int slot, int number);
void PlaceholderStopBgm();

// The play scene's close flag, set while the nested stage loop runs.
void PlaceholderRequestPlayClose();
