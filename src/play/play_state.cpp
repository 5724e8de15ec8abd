/*
 * Restores the starting state by resetting the menu cursor.
 */
#include "play/play_state.h"

#include "play/menu_cursor.h"

void ResetPlayState() { MenuCursor.Reset(); }
