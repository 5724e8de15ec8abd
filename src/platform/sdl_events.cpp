#include "platform/sdl_events.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/input_devices.h"
#include "platform/key_codes.h"
#include "platform/presenter.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

namespace plat {
namespace {

std::atomic<Uint32> gWakeEvent{0};
std::atomic<bool> gWakePending{false};

Uint32 WakeEventType() {
  Uint32 t = gWakeEvent.load();
  if (t == 0) {
    Uint32 fresh = SDL_RegisterEvents(1);
    if (fresh == static_cast<Uint32>(-1)) return 0;
    if (gWakeEvent.compare_exchange_strong(t, fresh)) t = fresh;
  }
  return t;
}

// The code each key went down with, by scancode: it goes up with that code, whatever NumLock or the
// layout say by then, so that no code stays held.
std::array<std::atomic<std::uint8_t>, SDL_NUM_SCANCODES> gCodeAtPress{};

// The layout in force as the keys are named by: building it asks SDL for every key's character, too much
// for every press, so it is built at the first key and again after the keymap changed.
std::mutex gLayoutLock;
std::optional<KeyLayout> gLayout;

int VirtualKeyInLayout(int scancode, bool numLock) {
  std::lock_guard lock(gLayoutLock);
  if (!gLayout) gLayout.emplace(CurrentKeyLayout());
  return gLayout->VirtualKeyOf(scancode, numLock);
}

}  // namespace

void KeyLayoutChanged() {
  std::lock_guard lock(gLayoutLock);
  gLayout.reset();
}

int VirtualKeyOfKeyEvent(const SDL_KeyboardEvent& key) {
  const int sc = key.keysym.scancode;
  const bool down = key.type == SDL_KEYDOWN, repeat = key.repeat != 0, numLock = (key.keysym.mod & KMOD_NUM) != 0;
  if (sc < 0 || sc >= SDL_NUM_SCANCODES) return 0;
  std::atomic<std::uint8_t>& pressed = gCodeAtPress[static_cast<std::size_t>(sc)];
  if (!down || repeat) {
    if (const std::uint8_t vk = down ? pressed.load() : pressed.exchange(0)) return vk;
  }
  const int vk = VirtualKeyInLayout(sc, numLock);
  if (down && !repeat) pressed = static_cast<std::uint8_t>(vk);
  return vk;
}

void WakeSdlEventLoop() {
  if (gWakePending.exchange(true)) return;
  SDL_Event e{};
  e.type = WakeEventType();
  if (e.type == 0 || SDL_PushEvent(&e) < 0) gWakePending = false;
}

struct SdlEventSource::Impl {
  HWND target = 0;
  SdlWindow* window = nullptr;
  int active = -1;  // last activation state reported, -1 before the first
  std::array<SDL_Joystick*, kJoystickSlots> joy{};
  std::vector<SDL_JoystickID> unopened;  // devices that could not be opened

  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return target ? SendMessage(target, msg, w, l) : 0; }

  void SetActive(int on) {
    if (on == active) return;
    active = on;
    if (!on) ReleaseAllKeys();
    Send(WM_ACTIVATEAPP, static_cast<WPARAM>(on));
  }

  void Key(const SDL_KeyboardEvent& k, bool down) {
    const int vk = VirtualKeyOfKeyEvent(k);
    if (vk == 0) return;
    // Held keys repeat in SDL. A repeat is no press: one counted would keep a key let go in the same
    // frame down for that frame. Nor may a held Esc queue one close request per repeat.
    KeyEvent(vk, down, !k.repeat);
    if (k.repeat) return;
    // Alt+Space opens the window's system menu, as the window system does with it.
    if (down && vk == VK_SPACE && IsKeyHeld(VK_MENU)) {
      Send(WM_SYSCOMMAND, SC_KEYMENU, ' ');
      return;
    }
    const int generic = (vk == VK_LSHIFT || vk == VK_RSHIFT)       ? VK_SHIFT
                        : (vk == VK_LCONTROL || vk == VK_RCONTROL) ? VK_CONTROL
                        : (vk == VK_LMENU || vk == VK_RMENU)       ? VK_MENU
                                                                   : 0;
    Send(down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(generic ? generic : vk));
  }

  // Every joystick SDL lists is open in a slot, and one it no longer lists is closed. SDL announces
  // them by events too, but a dialog's loop takes the window's events while it runs, and the devices
  // present at the start must be in the table before the game's first frame looks for them.
  void SyncJoysticks() {
    for (unsigned i = 0; i < joy.size(); ++i) {
      if (joy[i] && !SDL_JoystickGetAttached(joy[i])) {
        SDL_JoystickClose(joy[i]);
        joy[i] = nullptr;
        RemoveJoystick(i);
      }
    }
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
      if (id < 0 || IsOpen(id) || std::find(unopened.begin(), unopened.end(), id) != unopened.end()) continue;
      const auto free = std::find(joy.begin(), joy.end(), nullptr);
      if (free == joy.end()) return;
      // A device that cannot be opened (no permission) is not tried again on every poll.
      if (SDL_Joystick* j = SDL_JoystickOpen(device)) *free = j;
      else unopened.push_back(id);
    }
  }

  bool IsOpen(SDL_JoystickID id) const {
    for (SDL_Joystick* j : joy)
      if (j && SDL_JoystickInstanceID(j) == id) return true;
    return false;
  }

  void SnapshotJoysticks() {
    for (unsigned i = 0; i < joy.size(); ++i) {
      SDL_Joystick* j = joy[i];
      if (!j) continue;
      JoystickPos p;
      p.x = static_cast<std::uint32_t>(SDL_JoystickGetAxis(j, 0) + 32768);
      p.y = static_cast<std::uint32_t>(SDL_JoystickGetAxis(j, 1) + 32768);
      const int buttons = SDL_JoystickNumButtons(j);
      for (int b = 0; b < buttons && b < 32; ++b)
        if (SDL_JoystickGetButton(j, b)) p.buttons |= 1u << b;
      const bool hasHat = SDL_JoystickNumHats(j) > 0;
      if (hasHat) {
        switch (SDL_JoystickGetHat(j, 0)) {
          case SDL_HAT_UP: p.pov = 0; break;
          case SDL_HAT_RIGHTUP: p.pov = 4500; break;
          case SDL_HAT_RIGHT: p.pov = 9000; break;
          case SDL_HAT_RIGHTDOWN: p.pov = 13500; break;
          case SDL_HAT_DOWN: p.pov = 18000; break;
          case SDL_HAT_LEFTDOWN: p.pov = 22500; break;
          case SDL_HAT_LEFT: p.pov = 27000; break;
          case SDL_HAT_LEFTUP: p.pov = 31500; break;
          default: p.pov = 65535; break;
        }
      }
      SetJoystick(i, p, hasHat);
    }
  }

  void Window(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_RESTORED:
        // Showing the window activates the application, as it does on the original system; a session
        // without a window manager never reports focus at all.
        SetActive(1);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: SetActive(0); break;
      case SDL_WINDOWEVENT_EXPOSED: Send(WM_PAINT); break;
      case SDL_WINDOWEVENT_MOVED:
        Send(WM_MOVE, 0, static_cast<LPARAM>((w.data1 & 0xFFFF) | ((w.data2 & 0xFFFF) << 16)));
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        Send(WM_SIZE, 0, static_cast<LPARAM>((w.data1 & 0xFFFF) | ((w.data2 & 0xFFFF) << 16)));
        ShowLastFrame();
        break;
      case SDL_WINDOWEVENT_CLOSE: Send(WM_CLOSE); break;
      default: break;
    }
  }

  void Translate(const SDL_Event& e) {
    if (e.type == gWakeEvent.load() && e.type != 0) {
      gWakePending = false;
      return;
    }
    switch (e.type) {
      case SDL_KEYDOWN: Key(e.key, true); break;
      case SDL_KEYUP: Key(e.key, false); break;
      case SDL_WINDOWEVENT: Window(e.window); break;
      case SDL_KEYMAPCHANGED: KeyLayoutChanged(); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_RIGHT) Send(WM_RBUTTONDOWN);
        else if (e.button.button == SDL_BUTTON_LEFT) Send(WM_LBUTTONDOWN);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (window) window->RecreateTexture();
        break;
      default: break;  // SDL_QUIT follows the window's own close event, which is already handled
    }
  }
};

SdlEventSource::SdlEventSource() : m_impl(std::make_unique<Impl>()) {
  WakeEventType();
  m_impl->SyncJoysticks();
  m_impl->SnapshotJoysticks();
}

SdlEventSource::~SdlEventSource() {
  for (unsigned i = 0; i < m_impl->joy.size(); ++i) {
    if (m_impl->joy[i]) SDL_JoystickClose(m_impl->joy[i]);
    RemoveJoystick(i);
  }
}

void SdlEventSource::Attach(HWND target, SdlWindow* window) {
  m_impl->target = target;
  m_impl->window = window;
}

void SdlEventSource::Poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) m_impl->Translate(e);
  m_impl->SyncJoysticks();
  m_impl->SnapshotJoysticks();
  ShowPendingFrame();
}

void SdlEventSource::Wait(unsigned timeoutMs) { SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs)); }

void SdlEventSource::Wake() { WakeSdlEventLoop(); }

}  // namespace plat
