// What still stands in for later parts, keeping the caller's contract: a device restore does
// nothing; frames drawn on the graphics layer's back buffer while the loading picture shows are
// presented as they are.
#pragma once

void PlaceholderRestoreDevice();
// The back buffer's present of the loading picture, until the scene manager's present shows the back
// buffer: through the Direct3D-style present, or straight to the presenter.
void PlaceholderPresentBackBuffer();
