// Whether the mouse pointer shows over the program's windows. The full-screen game hides it; a box or
// dialog over the full-screen game shows it while it is open.
#pragma once

namespace plat {

// Shows or hides the pointer. Window thread. Where SDL's video does not run (a headless run, a test
// without a window) only the state is kept.
void ShowPointer(bool shown);
// The state last asked for; shown until something hides it.
bool PointerShown();

}  // namespace plat
