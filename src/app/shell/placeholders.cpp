/*
 * Answers each call with a fixed result and no side effect beyond clearing the name in
 * PlaceholderReplaySaveDialog, so callers can run their normal paths.
 */
#include "app/shell/placeholders.h"

bool PlaceholderChooseStageFile(std::string&) { return false; }
bool PlaceholderChooseReplayFile(std::string&) { return false; }
bool PlaceholderProposeReplayFileName(int, std::string&) { return false; }
bool PlaceholderChooseReplaySaveFile(std::string&) { return false; }
void PlaceholderNameEntryDialog() {}
void PlaceholderReplaySaveDialog(int, std::string& name) { name.clear(); }
bool PlaceholderSaveReplay(int, const std::string&) { return true; }
bool PlaceholderLoadReplay(const std::string&) { return true; }
int PlaceholderStartStageFile(const std::string&, int) { return 1; }

void PlaceholderSetDialogMode(int) {}
void PlaceholderRestoreDevice() {}

// Entries 0 to 17 exist; PlayDataSound(1) asks for entry 18, the first one past this size.
int PlaceholderSoundTableSize() { return 18; }
void PlaceholderPlaySound(int) {}
int PlaceholderFrontBgm(int) { return 0; }
void PlaceholderPlayBgm(int, int) {}
void PlaceholderStopBgm() {}

void PlaceholderRequestPlayClose() {}
