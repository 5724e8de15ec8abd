#include "platform/sdl_pointer.h"

#include <SDL.h>

#include <cstring>

namespace plat {

void WarpPointer(SDL_Window* window, int x, int y) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) return;
  SDL_WarpMouseInWindow(window, x, y);
}

}  // namespace plat
