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

// The keyboard layouts whose keys' Windows codes differ: the Japanese one, and the US one that every
// other layout is read as.
enum class KeyLayout { Us, Japanese };
KeyLayout CurrentKeyLayout();  // as SDL's keymap shows it now

// The Windows virtual-key code of an SDL scancode in a layout, 0 for a key no PC keyboard has. With
// NumLock off the keypad's digits and point are the moving and editing keys printed beneath them.
int VirtualKeyOfScancode(int scancode, KeyLayout layout, bool numLock = true);
// The code of a key event, with NumLock as the event carries it and the current layout. A key goes up
// (and repeats) with the code it went down with, though NumLock or the layout changed while it was held.
int VirtualKeyOfKeyEvent(const SDL_KeyboardEvent& key);

}  // namespace plat
