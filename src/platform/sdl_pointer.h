// Moving the mouse pointer onto a point of one of our SDL windows.
#pragma once

struct SDL_Window;

namespace plat {

// Puts the pointer at (x, y) of the window, in the units of its mouse events. Where the window system
// gives no pointer to move (no display, or a driver that only draws off screen) nothing happens: SDL
// would post a made-up motion event in its place.
void WarpPointer(SDL_Window* window, int x, int y);

}  // namespace plat
