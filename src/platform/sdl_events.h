// SDL's events as the window thread's event source: keys and joysticks go into the device tables
// (platform/input_devices.h), window events become the window messages the main window handles.
#pragma once

#include <memory>

#include "platform/messages.h"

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

// The Windows virtual-key code of an SDL scancode in a layout (by default the current one), 0 for a
// key no PC keyboard has.
int VirtualKeyOfScancode(int scancode, KeyLayout layout);
int VirtualKeyOfScancode(int scancode);

}  // namespace plat
