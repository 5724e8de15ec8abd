// What a window of the player's asks of X where SDL has no word for it: of the window manager, and
// where the pointer is. Nothing happens where the window is not an X window (another video driver,
// none).
#pragma once

struct SDL_Window;

namespace plat {

// The window's X id, 0 where it is no X window.
unsigned long XWindowId(SDL_Window* window);

// Asks every manager to offer nothing but moving the window (no close, minimise, maximise or resize,
// in its menus, keys or pagers) and to draw no frame of its own: the Motif hints, which managers read
// for both.
void OfferOnlyMove(SDL_Window* window);

// Whether the manager, now that it has the mapped window, offers to close or minimise it whatever the
// Motif hints ask (openbox does, for every kind of window but a splash); false with no manager, or one
// that says nothing of what it offers.
bool ManagerOffersCloseOrMinimise(SDL_Window* window);

// Asks, for a window withdrawn and not yet mapped again, that it be a splash kept above the other
// windows (once the manager has let it go): a kind of window openbox offers neither close nor
// minimise, but also lists nowhere (no task list, no Alt+Tab) and never gives the keyboard, even on a
// click (the window takes it itself). Above, it cannot be lost behind another.
void AskAsSplashAbove(SDL_Window* window);

// Whether a manager runs that moves a window when the window asks (the desktop standard's move
// request, which SDL's drag areas send); false with no manager, or one that does not offer it.
bool ManagerMovesWindows(SDL_Window* window);

// Where the pointer is on the screen of the window, asked of the server (SDL's own answer may be one
// it kept from before the pointer last moved); false where it cannot say.
bool PointerOnScreen(SDL_Window* window, int& x, int& y);

}  // namespace plat
