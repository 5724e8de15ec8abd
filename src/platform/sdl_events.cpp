#include "platform/sdl_events.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/input_devices.h"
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

// The keypad's keys while NumLock is off: the moving and editing keys printed under the digits.
int KeypadKeyWithoutNumLock(int sc) {
  switch (sc) {
    case SDL_SCANCODE_KP_8: return VK_UP;
    case SDL_SCANCODE_KP_2: return VK_DOWN;
    case SDL_SCANCODE_KP_4: return VK_LEFT;
    case SDL_SCANCODE_KP_6: return VK_RIGHT;
    case SDL_SCANCODE_KP_7: return VK_HOME;
    case SDL_SCANCODE_KP_1: return VK_END;
    case SDL_SCANCODE_KP_9: return VK_PRIOR;
    case SDL_SCANCODE_KP_3: return VK_NEXT;
    case SDL_SCANCODE_KP_0: return VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DELETE;
    case SDL_SCANCODE_KP_5: return VK_CLEAR;
    default: return 0;
  }
}

// The code each key went down with, by scancode: it goes up with that code, whatever NumLock or the
// layout say by then, so that no code stays held.
std::array<std::atomic<std::uint8_t>, SDL_NUM_SCANCODES> gCodeAtPress{};

}  // namespace

int VirtualKeyOfScancode(int sc, KeyLayout layout, bool numLock) {
  if (!numLock) {
    if (const int vk = KeypadKeyWithoutNumLock(sc)) return vk;
  }
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return VK_F1 + 12 + (sc - SDL_SCANCODE_F13);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
  if (layout == KeyLayout::Japanese) {
    // The Japanese layout names some keys of the main block by other codes than the US one: the code
    // follows the character printed on the key ('@' has the code of the US '`', and so on).
    switch (sc) {
      case SDL_SCANCODE_EQUALS: return 0xDE;        // ^
      case SDL_SCANCODE_LEFTBRACKET: return 0xC0;   // @
      case SDL_SCANCODE_RIGHTBRACKET: return 0xDB;  // [
      case SDL_SCANCODE_SEMICOLON: return 0xBB;     // ;
      case SDL_SCANCODE_APOSTROPHE: return 0xBA;    // :
      case SDL_SCANCODE_BACKSLASH:
      case SDL_SCANCODE_NONUSHASH: return 0xDD;         // ]
      case SDL_SCANCODE_GRAVE: return VK_DBE_SBCSCHAR;  // Hankaku/Zenkaku
      case SDL_SCANCODE_CAPSLOCK: return 0xF0;          // Eisu
      case SDL_SCANCODE_INTERNATIONAL1: return 0xE2;    // Ro: backslash and underscore
      default: break;
    }
  }
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_PRINTSCREEN:
    case SDL_SCANCODE_SYSREQ: return 0x2C;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION:
    case SDL_SCANCODE_MENU: return 0x5D;
    case SDL_SCANCODE_SLEEP: return 0x5F;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_KP_COMMA: return 0xC2;  // the Brazilian keypad's dot
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    // The browser, sound and launch keys of multimedia keyboards.
    case SDL_SCANCODE_AC_BACK: return 0xA6;
    case SDL_SCANCODE_AC_FORWARD: return 0xA7;
    case SDL_SCANCODE_AC_REFRESH: return 0xA8;
    case SDL_SCANCODE_AC_STOP: return 0xA9;
    case SDL_SCANCODE_AC_SEARCH: return 0xAA;
    case SDL_SCANCODE_AC_BOOKMARKS: return 0xAB;
    case SDL_SCANCODE_AC_HOME: return 0xAC;
    case SDL_SCANCODE_MUTE:
    case SDL_SCANCODE_AUDIOMUTE: return 0xAD;
    case SDL_SCANCODE_VOLUMEDOWN: return 0xAE;
    case SDL_SCANCODE_VOLUMEUP: return 0xAF;
    case SDL_SCANCODE_AUDIONEXT: return 0xB0;
    case SDL_SCANCODE_AUDIOPREV: return 0xB1;
    case SDL_SCANCODE_AUDIOSTOP: return 0xB2;
    case SDL_SCANCODE_AUDIOPLAY: return 0xB3;
    case SDL_SCANCODE_MAIL: return 0xB4;
    case SDL_SCANCODE_MEDIASELECT: return 0xB5;
    case SDL_SCANCODE_COMPUTER: return 0xB6;
    case SDL_SCANCODE_CALCULATOR: return 0xB7;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 0xE2;  // the ISO key beside the left Shift
    // The keys of Japanese keyboards (Yen, Kana, Henkan, Muhenkan; Ro is the Brazilian slash key of
    // the layouts that are not Japanese) and of Korean ones (Hangul, Hanja).
    case SDL_SCANCODE_INTERNATIONAL1: return 0xC1;
    case SDL_SCANCODE_INTERNATIONAL2:
    case SDL_SCANCODE_LANG4: return VK_DBE_HIRAGANA;
    case SDL_SCANCODE_INTERNATIONAL3: return 0xDC;
    case SDL_SCANCODE_INTERNATIONAL4: return 0x1C;
    case SDL_SCANCODE_INTERNATIONAL5: return 0x1D;
    case SDL_SCANCODE_LANG1: return 0x15;
    case SDL_SCANCODE_LANG2: return 0x19;
    case SDL_SCANCODE_LANG3: return 0xF1;
    case SDL_SCANCODE_LANG5: return VK_DBE_SBCSCHAR;
    default: return 0;
  }
}

KeyLayout CurrentKeyLayout() {
  // Only the Japanese layout puts '@' and ':' where the US one has the left bracket and the quote.
  const bool japanese = SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET) == SDLK_AT &&
                        SDL_GetKeyFromScancode(SDL_SCANCODE_APOSTROPHE) == SDLK_COLON;
  return japanese ? KeyLayout::Japanese : KeyLayout::Us;
}

int VirtualKeyOfKeyEvent(const SDL_KeyboardEvent& key) {
  const int sc = key.keysym.scancode;
  const bool down = key.type == SDL_KEYDOWN, repeat = key.repeat != 0, numLock = (key.keysym.mod & KMOD_NUM) != 0;
  if (sc < 0 || sc >= SDL_NUM_SCANCODES) return 0;
  std::atomic<std::uint8_t>& pressed = gCodeAtPress[static_cast<std::size_t>(sc)];
  if (!down || repeat) {
    if (const std::uint8_t vk = down ? pressed.load() : pressed.exchange(0)) return vk;
  }
  const int vk = VirtualKeyOfScancode(sc, CurrentKeyLayout(), numLock);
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

  void OpenJoystick(int deviceIndex) {
    SDL_Joystick* j = SDL_JoystickOpen(deviceIndex);
    if (!j) return;
    for (auto& slot : joy) {
      if (slot == j) return;
      if (!slot) {
        slot = j;
        return;
      }
    }
    SDL_JoystickClose(j);
  }

  void CloseJoystick(SDL_JoystickID id) {
    for (unsigned i = 0; i < joy.size(); ++i) {
      if (joy[i] && SDL_JoystickInstanceID(joy[i]) == id) {
        SDL_JoystickClose(joy[i]);
        joy[i] = nullptr;
        RemoveJoystick(i);
      }
    }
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
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_RIGHT) Send(WM_RBUTTONDOWN);
        else if (e.button.button == SDL_BUTTON_LEFT) Send(WM_LBUTTONDOWN);
        break;
      case SDL_JOYDEVICEADDED: OpenJoystick(e.jdevice.which); break;
      case SDL_JOYDEVICEREMOVED: CloseJoystick(e.jdevice.which); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (window) window->RecreateTexture();
        break;
      default: break;  // SDL_QUIT follows the window's own close event, which is already handled
    }
  }
};

SdlEventSource::SdlEventSource() : m_impl(std::make_unique<Impl>()) { WakeEventType(); }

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
  m_impl->SnapshotJoysticks();
  ShowPendingFrame();
}

void SdlEventSource::Wait(unsigned timeoutMs) { SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs)); }

void SdlEventSource::Wake() { WakeSdlEventLoop(); }

}  // namespace plat
