// SDL's events as the window thread's event source: keys and joysticks go into the device tables
// (platform/input_devices.h), window events become the window messages the main window handles.
#pragma once

#include <memory>

#include "platform/messages.h"

struct SDL_KeyboardEvent;

namespace plat {

class SdlWindow;

class SdlEventSource : public EventSource {
 public:
  SdlEventSource();
  ~SdlEventSource() override;

  // The window whose messages the events become (0: devices only) and its SDL side (may be null).
  void Attach(HWND target, SdlWindow* window);

  void Poll() override;
  void Wait(unsigned timeoutMs) override;
  void Wake() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Posts the wake event (any thread; coalesced).
void WakeSdlEventLoop();

// The code of a key event (platform/key_codes.h), with NumLock as the event carries it and the layout
// in force. A key goes up (and repeats) with the code it went down with, though NumLock or the layout
// changed while it was held.
int VirtualKeyOfKeyEvent(const SDL_KeyboardEvent& key);
// The layout is read again at the next key: SDL said the keymap changed (every loop that takes SDL's
// events calls this on SDL_KEYMAPCHANGED), or the video started afresh, which reads the keymap without
// saying so.
void KeyLayoutChanged();

}  // namespace plat
