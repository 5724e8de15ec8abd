// Requests that other threads send or post to the main window (handled by its window procedure).
#pragma once

#include "platform/messages.h"

inline constexpr UINT WM_NAMEDIALOG = WM_USER + 1;        // run the name-entry dialog
inline constexpr UINT WM_LOADSTAGEDIALOG = WM_USER + 2;   // choose a stage file and start it
inline constexpr UINT WM_LOADREPLAYDIALOG = WM_USER + 3;  // choose a replay file and load it
inline constexpr UINT WM_SAVEREPLAYDIALOG = WM_USER + 4;  // save the current or previous play as a replay
inline constexpr UINT WM_PLAYSE = WM_USER + 5;            // wParam: sound-effect table index
inline constexpr UINT WM_PLAYBGM = WM_USER + 6;           // a front-end music slot or the stage's music
inline constexpr UINT WM_REPLAYSAVEDIALOG = WM_USER + 9;  // the replay-save dialog
inline constexpr UINT WM_RESTOREDEVICE = WM_USER + 100;   // restore the drawing device on the window thread
