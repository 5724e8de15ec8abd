/*
 * Presents through DDPresent when lpDTCon is set, otherwise straight from the back buffer.
 */
#include "shell/placeholders.h"

#include "gfx/dd_device.h"
#include "gfx/dd_present.h"

void PlaceholderRestoreDevice() {}

void PlaceholderPresentBackBuffer() {
  if (lpDTCon) DDPresent(60, 0, 0);
  else DDShowBackBuffer();
}
