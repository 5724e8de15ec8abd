/*
 * Zeroes DistDisplayCounter and drops the message font pointer without freeing the font.
 */
#include "play/stage/play_reset.h"

#include "play/stage/message_wnd.h"
#include "play/world/play_state.h"

void ResetPlayState() {
  DistDisplayCounter = 0;
  lpMessageFont = nullptr;
}
