/*
 * Warps the pointer through SDL unless the window is null or nothing shows.
 */
#include "platform/sdl_pointer.h"

#include <SDL.h>

#include "platform/sdl_window.h"

namespace plat {

void WarpPointer(SDL_Window* window, int x, int y) {
  if (!window || VideoShowsNothing()) return;
  SDL_WarpMouseInWindow(window, x, y);
}

}  // namespace plat
