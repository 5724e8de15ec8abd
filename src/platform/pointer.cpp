#include "platform/pointer.h"

#include <SDL.h>

#include <atomic>

namespace plat {

namespace {
std::atomic<bool> gShown{true};
}  // namespace

void ShowPointer(bool shown) {
  gShown = shown;
  // SDL keeps one pointer state for all its windows; before its video starts there is nothing to hide
  // (and its start would set the state back to shown).
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool PointerShown() { return gShown; }

}  // namespace plat
