// The requests that worker threads make of the window thread, written once: the messages the main
// window serves, the request and completion flags, and the waits.
//
// The window thread's side is the shell's: its window procedure serves each message below, and a
// request it has served ends by setting the request's completion flag. Requests of callers that must
// not block inside SendMessage go through a flag the window thread polls (TakeWindowRequest): the
// requester clears the completion flag first, then raises the request, then polls the completion
// flag with 1 ms sleeps (in the other order the window thread may finish the request before the clear
// and the requester would wait for ever).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/messages.h"

inline constexpr UINT WM_NAMEDIALOG = WM_USER + 1;        // run the name-entry dialog
inline constexpr UINT WM_LOADSTAGEDIALOG = WM_USER + 2;   // choose a stage file and start it
inline constexpr UINT WM_LOADREPLAYDIALOG = WM_USER + 3;  // choose a replay file and load it
inline constexpr UINT WM_SAVEREPLAYDIALOG = WM_USER + 4;  // save the current or previous play as a replay
inline constexpr UINT WM_PLAYSE = WM_USER + 5;            // wParam: sound-effect table index
// wParam: a front-end music slot 0-5 (lParam 1: start it again even when it is playing) or 6, the
// stage's music (lParam: its Bgm list entry, 0 stops the music).
inline constexpr UINT WM_PLAYBGM = WM_USER + 6;
inline constexpr UINT WM_REPLAYSAVEDIALOG = WM_USER + 9;  // the replay-save dialog
inline constexpr UINT WM_MUSICSWITCH = WM_USER + 10;      // wParam 0: release the music system, 1: start it again
inline constexpr UINT WM_RESTOREDEVICE = WM_USER + 100;   // restore the drawing device on the window thread

// The request and completion flags are in scene_state.h.

// Window thread: takes the first raised request (stage load, replay load, replay save, in that order)
// and gives the message that serves it with its wParam; 0 when none is raised.
UINT TakeWindowRequest(WPARAM& wParam);

// Worker threads only. Hands the save of the current (0) or previous (1) play to the window thread,
// through the file dialog's request flag (fileDialog set) or the replay-save dialog's message, and
// returns once the window thread is done with it.
void RequestReplaySave(int which, int fileDialog);
// Worker threads only. Asks the window thread to choose a replay file and load it into recReplay,
// recStageFile, recStage and recSave; 1 when one was chosen (a load that then fails ends the
// program), 0 when cancelled or when there is no window to ask.
int RequestLoadReplay();
// Worker threads only. The name-entry dialog on the window thread, over the string the window
// procedure binds it to; 1 once it was shown and closed, 0 when the window refused it (no window,
// or the program is ending): the name is then as it was, as if the dialog had been cancelled.
int RequestNameDialog();

// Entry n of the sound-effect table (the system sounds are 0-17), played by the main window.
void PlaySystemSound(int n);
// Sound.dat entry n (after the 18 system sounds); nothing for 0.
void PlayDataSound(std::int16_t n);
