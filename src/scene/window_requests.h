// What worker threads ask of the window thread, written once: the messages the main window serves,
// and the one request channel for the dialogs the player answers.
//
// A worker never opens a dialog itself. It asks with AskWindow: one typed request, sent to the main
// window, and one reply, the send's result. The window procedure serves the request (its dialog
// inside the modal-dialog bracket, then what the answer asks for) and returns the reply; the worker
// waits blocked in the send, which is a safe point, so the window thread may hold it meanwhile and
// the close sequence may end it (its send is then answered at once as refused).
#pragma once

#include <cstdint>

#include "platform/messages.h"

inline constexpr UINT WM_WINDOWREQUEST = WM_USER + 1;  // lParam: the WINDOWREQUEST; result: its WINDOWREPLY
inline constexpr UINT WM_PLAYSE = WM_USER + 5;         // wParam: sound-effect table index
// wParam: a front-end music slot 0-5 (lParam 1: start it again even when it is playing) or 6, the
// stage's music (lParam: its Bgm list entry, 0 stops the music).
inline constexpr UINT WM_PLAYBGM = WM_USER + 6;
inline constexpr UINT WM_MUSICSWITCH = WM_USER + 10;     // wParam 0: release the music system, 1: start it again
inline constexpr UINT WM_RESTOREDEVICE = WM_USER + 100;  // restore the drawing device on the window thread

// What the window thread is asked to do: a dialog, and what it then does with the player's answer.
enum class WINDOWTASK : int {
  // The name-entry dialog, over the ranking name the window binds it to (the option screen's stored
  // name, or the play scene's registration name); OK writes it, anything else leaves it.
  EnterRankingName,
  // The stage-file chooser; the chosen stage starts (a start that fails ends the program).
  ChooseAndStartStage,
  // The replay-file chooser; the chosen replay is loaded into recReplay, recStageFile, recStage and
  // recSave (a load that fails ends the program).
  ChooseAndLoadReplay,
  // The current (nWhich 0) or previous (1) play saved as a replay file under the name the player
  // picks: in the file chooser, from the proposed name, when the System record asks for the save
  // dialog; else in the replay-save dialog's two names. A save that fails is reported and play goes on.
  SaveReplay,
};

struct WINDOWREQUEST {
  WINDOWTASK nTask = WINDOWTASK::EnterRankingName;
  int nWhich = 0;  // SaveReplay: 0 the current play, 1 the previous one
};

// The window thread's answer.
enum class WINDOWREPLY : LRESULT {
  Refused = 0,    // nothing shown: no window, the program is ending, or it is stopping on a fatal error
  Cancelled = 1,  // the player cancelled (or there was nothing to offer: no replay name could be made)
  Chosen = 2,     // the player chose: a file, a replay name, or OK in the name entry
};

// Worker threads (the window thread may call it too: it is then a plain call). Returns once the
// window thread has served the request.
WINDOWREPLY AskWindow(const WINDOWREQUEST& request);

// Entry n of the sound-effect table (the system sounds are 0-17), played by the main window.
void PlaySystemSound(int n);
// Sound.dat entry n (after the 18 system sounds); nothing for 0.
void PlayDataSound(std::int16_t n);
