// The file manager, the quit question and the sound requests that any thread may make.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/messages.h"

// Opens the folder that holds path in the desktop's file manager. False when it could not be started.
bool OpenExplorerSelect(std::string_view path, HWND owner);
// Asks whether to quit (Yes/No); true on Yes.
bool ConfirmQuit(HWND owner, int english);
// Entry n of the sound-effect table (the system sounds are 0-17), played by the main window.
void PlaySystemSound(int n);
// Sound.dat entry n (after the 18 system sounds); nothing for 0.
void PlayDataSound(std::int16_t n);
