#include "platform/ui_window.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <SDL.h>

#include "platform/display_loss.h"
#include "platform/input_devices.h"
#include "platform/sdl_events.h"
#include "platform/sdl_pointer.h"
#include "platform/x11_window.h"

namespace plat {
namespace {

// The keys a dialog reacts to, as Windows virtual-key codes of SDL's keycodes: the editing and moving
// keys, and the letters and digits that buttons take as their mnemonics.
int VirtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  switch (k) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_DELETE: return 0x2E;
    default: return 0;
  }
}

SDL_Keycode KeycodeOf(int vk) {
  if (vk >= 'A' && vk <= 'Z') return SDLK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return SDLK_0 + (vk - '0');
  switch (vk) {
    case 0x08: return SDLK_BACKSPACE;
    case 0x09: return SDLK_TAB;
    case 0x0D: return SDLK_RETURN;
    case 0x1B: return SDLK_ESCAPE;
    case 0x20: return SDLK_SPACE;
    case 0x21: return SDLK_PAGEUP;
    case 0x22: return SDLK_PAGEDOWN;
    case 0x23: return SDLK_END;
    case 0x24: return SDLK_HOME;
    case 0x25: return SDLK_LEFT;
    case 0x26: return SDLK_UP;
    case 0x27: return SDLK_RIGHT;
    case 0x28: return SDLK_DOWN;
    case 0x2E: return SDLK_DELETE;
    default: return SDLK_UNKNOWN;
  }
}

// One SDL event for one window (0: any) as a toolkit event.
bool TranslateUiEvent(const SDL_Event& e, std::uint32_t windowId, UiEvent& out) {
  auto mine = [&](std::uint32_t id) { return windowId == 0 || id == 0 || id == windowId; };
  out = UiEvent{};
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The game's key table follows the keyboard while a dialog has it: a key let go here is up when
      // the game reads it again, and one pressed here and still held is down. A tap made here was the
      // dialog's, so it does not count as a press for the game's next frame.
      {
        const bool down = e.type == SDL_KEYDOWN;
        const int vk = VirtualKeyOfKeyEvent(e.key);
        KeyEvent(vk, down, false);
        if (!down || !mine(e.key.windowID)) return true;
        // A dialog names the key as the game does (by the layout's letters; the keypad's keys without
        // NumLock are the moving and editing keys they stand for); a key with no place on the keyboard
        // (one put in the queue by the program) by its character.
        const int key = e.key.keysym.scancode != SDL_SCANCODE_UNKNOWN ? vk : VirtualKey(e.key.keysym.sym);
        if (KeycodeOf(key) == SDLK_UNKNOWN) return true;
        // With Alt, Space is the system menu's key (a dialog has none) and Return no key of the dialog
        // manager's: neither presses a button.
        if ((e.key.keysym.mod & KMOD_ALT) && (key == VK_SPACE || key == VK_RETURN)) return true;
        out.kind = UiEvent::KeyDown;
        out.key = key;
        return true;
      }
    case SDL_TEXTINPUT:
      if (!mine(e.text.windowID)) return true;
      out.kind = UiEvent::Text;
      out.text = e.text.text;
      return true;
    case SDL_TEXTEDITING:
      if (!mine(e.edit.windowID)) return true;
      out.kind = UiEvent::Editing;
      out.text = e.edit.text;
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (!mine(e.button.windowID) || e.button.button != SDL_BUTTON_LEFT) return true;
      out.kind = e.button.clicks >= 2 ? UiEvent::MouseDouble : UiEvent::MouseDown;
      out.x = e.button.x;
      out.y = e.button.y;
      return true;
    case SDL_MOUSEMOTION:
      if (!mine(e.motion.windowID)) return true;
      out.kind = UiEvent::MouseMove;
      out.key = (e.motion.state & SDL_BUTTON_LMASK) != 0;
      out.x = e.motion.x;
      out.y = e.motion.y;
      return true;
    case SDL_MOUSEBUTTONUP:
      if (!mine(e.button.windowID) || e.button.button != SDL_BUTTON_LEFT) return true;
      out.kind = UiEvent::MouseUp;
      out.x = e.button.x;
      out.y = e.button.y;
      return true;
    case SDL_MOUSEWHEEL: {
      if (!mine(e.wheel.windowID)) return true;
      int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      out.kind = UiEvent::Wheel;
      out.key = -dy * 3;
      SDL_GetMouseState(&out.x, &out.y);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE && mine(e.window.windowID)) out.kind = UiEvent::Close;
      return true;
    case SDL_QUIT: out.kind = UiEvent::Close; return true;
    case SDL_KEYMAPCHANGED: KeyLayoutChanged(); return true;
    default: return true;
  }
}

// The next SDL event for one window (0: any) as a toolkit event.
bool NextSdlEvent(std::uint32_t windowId, UiEvent& out, unsigned timeoutMs) {
  SDL_Event e;
  if (!SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs))) return false;
  return TranslateUiEvent(e, windowId, out);
}

void SetSdlTextInput(bool on, const Rect& caret) {
  if (on) {
    SDL_Rect r{caret.x, caret.y, caret.w, caret.h};
    SDL_SetTextInputRect(&r);
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  } else if (SDL_IsTextInputActive()) {
    SDL_StopTextInput();
  }
}

class UiWindow : public UiSurface {
 public:
  UiWindow(SDL_Window* window, int w, int h, const Rect& dragArea, bool takesKeyboard)
      : m_window(window), m_w(w), m_h(h), m_drag(dragArea), m_bManagerMoves(ManagerMovesWindows(window)),
        m_bTakesKeyboard(takesKeyboard) {
    // Where a manager moves windows on their word, the drag is its own move (it keeps to its rules:
    // edges, other screens); else the window moves itself (OwnMove).
    if (m_bManagerMoves) SDL_SetWindowHitTest(m_window, &UiWindow::HitTest, this);
    if (m_bTakesKeyboard) SDL_SetWindowInputFocus(m_window);
  }
  ~UiWindow() override {
    SDL_StopTextInput();
    ForgetWindowForDisplayLoss(m_window);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  int Width() const override { return m_w; }
  int Height() const override { return m_h; }
  void Show(const Canvas& canvas) override {
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target) return;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(canvas.Pixels().data()),
                                                          canvas.Width(), canvas.Height(), 32, canvas.Width() * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (src) {
      SDL_BlitSurface(src, nullptr, target, nullptr);
      SDL_FreeSurface(src);
    }
    SDL_UpdateWindowSurface(m_window);
  }
  bool NextEvent(UiEvent& event, unsigned timeoutMs) override {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs))) return false;
    TakeKeyboardOnPress(e);
    if (OwnMove(e) || Unminimise(e)) {
      event = UiEvent{};
      return true;
    }
    return TranslateUiEvent(e, SDL_GetWindowID(m_window), event);
  }
  void SetTextInput(bool on, const Rect& caret) override { SetSdlTextInput(on, caret); }
  void MovePointer(int x, int y) override { WarpPointer(m_window, x, y); }

 private:
  static SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* p, void* self) {
    return static_cast<UiWindow*>(self)->m_drag.Contains(p->x, p->y) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
  }

  // The window's own move where no manager moves it: from a press on the drag area, the window follows
  // the pointer (in screen coordinates: the window moves under it) until the button is let go. True for
  // the events the move took.
  bool OwnMove(const SDL_Event& e) {
    if (m_bManagerMoves) return false;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.windowID != SDL_GetWindowID(m_window) || e.button.button != SDL_BUTTON_LEFT ||
            !m_drag.Contains(e.button.x, e.button.y))
          return false;
        if (!PointerOnScreen(m_window, m_nPressX, m_nPressY)) return false;
        m_bMoving = true;
        SDL_GetWindowPosition(m_window, &m_nFromX, &m_nFromY);
        return true;
      case SDL_MOUSEMOTION: {
        if (!m_bMoving) return false;
        // A release this window never heard (the focus went elsewhere) ends the move too.
        if (!(e.motion.state & SDL_BUTTON_LMASK)) {
          m_bMoving = false;
          return true;
        }
        FollowPointer();
        return true;
      }
      case SDL_MOUSEBUTTONUP:
        if (!m_bMoving || e.button.button != SDL_BUTTON_LEFT) return false;
        // SDL drops a motion whose place in the window equals the last one's, and a window that has
        // just followed the pointer has the pointer where it had it: the last step of a drag can come
        // with the release alone.
        FollowPointer();
        m_bMoving = false;
        return true;
      default: return false;
    }
  }

  void FollowPointer() {
    int x = 0, y = 0;
    if (PointerOnScreen(m_window, x, y))
      SDL_SetWindowPosition(m_window, m_nFromX + x - m_nPressX, m_nFromY + y - m_nPressY);
  }

  // A window whose manager gives it no keyboard (a splash, see OpenUiWindow) takes it when the user
  // presses a button in it, on the caption (a drag for the manager's move) as anywhere else: the user
  // came back to the dialog.
  void TakeKeyboardOnPress(const SDL_Event& e) {
    if (!m_bTakesKeyboard) return;
    const std::uint32_t id = SDL_GetWindowID(m_window);
    if ((e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == id) ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_HIT_TEST && e.window.windowID == id))
      SDL_SetWindowInputFocus(m_window);
  }

  // A manager that offers minimising whatever the window asks may hide the dialog: it comes back at
  // once, as a dialog before the main window would leave nothing on screen to come back to.
  bool Unminimise(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_MINIMIZED ||
        e.window.windowID != SDL_GetWindowID(m_window))
      return false;
    SDL_RestoreWindow(m_window);
    return true;
  }

  SDL_Window* m_window;
  int m_w, m_h;
  Rect m_drag;
  bool m_bManagerMoves;
  bool m_bTakesKeyboard;
  bool m_bMoving = false;
  int m_nPressX = 0, m_nPressY = 0, m_nFromX = 0, m_nFromY = 0;
};

class UiOverlay : public UiSurface {
 public:
  UiOverlay(Canvas background, std::function<void(const Canvas&)> show, PointMap toFrame, PointerMove movePointer)
      : m_back(std::move(background)), m_show(std::move(show)), m_toFrame(std::move(toFrame)),
        m_movePointer(std::move(movePointer)) {}
  ~UiOverlay() override { SDL_StopTextInput(); }
  int Width() const override { return m_back.Width(); }
  int Height() const override { return m_back.Height(); }
  const Canvas* Background() const override { return &m_back; }
  void Show(const Canvas& canvas) override {
    if (m_show) m_show(canvas);
  }
  bool NextEvent(UiEvent& event, unsigned timeoutMs) override {
    if (!NextSdlEvent(0, event, timeoutMs)) return false;
    // A close request here is the main window's (its close box, Alt+F4), and the main window owns the
    // modal dialog: it takes no input until the dialog has ended. The request goes nowhere: not to the
    // dialog, and not to the main window afterwards.
    if (event.kind == UiEvent::Close) event.kind = UiEvent::None;
    // The window shows the frame scaled and maybe between bands; the dialog is drawn on the frame.
    const bool atPoint = event.kind == UiEvent::MouseDown || event.kind == UiEvent::MouseDouble ||
                         event.kind == UiEvent::MouseMove || event.kind == UiEvent::MouseUp ||
                         event.kind == UiEvent::Wheel;
    if (atPoint && m_toFrame) m_toFrame(event.x, event.y);
    return true;
  }
  void SetTextInput(bool on, const Rect& caret) override { SetSdlTextInput(on, caret); }
  void MovePointer(int x, int y) override {
    if (m_movePointer) m_movePointer(x, y);
  }

 private:
  Canvas m_back;
  std::function<void(const Canvas&)> m_show;
  PointMap m_toFrame;
  PointerMove m_movePointer;
};

std::mutex gOverlayLock;
UiOverlayFactory gOverlay;

}  // namespace

std::unique_ptr<UiSurface> OpenUiWindow(const std::string& titleUtf8, int width, int height, const Rect& dragArea) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  // A video started afresh reads the keymap without an event.
  KeyLayoutChanged();
  SDL_Window* w = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!w) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // SDL may make the window again to give it the surface the dialog is drawn on: done while it is
  // hidden, the user never sees a first, empty window come and go. What the manager is told and the
  // window's id go to the window as it then is.
  SDL_GetWindowSurface(w);
  OfferOnlyMove(w);
  WatchWindowForDisplayLoss(w);
  SDL_ShowWindow(w);
  // A manager that offers close or minimise anyway (openbox, which reads a window's kind only when the
  // window comes) gets the window again as a splash kept above the others: no close, no minimise, and
  // always in sight, as it is in no task list. Such a manager gives a splash no keyboard, so the dialog
  // takes it.
  const bool splash = ManagerOffersCloseOrMinimise(w);
  if (splash) {
    SDL_HideWindow(w);
    AskAsSplashAbove(w);
    SDL_ShowWindow(w);
  }
  return std::make_unique<UiWindow>(w, width, height, dragArea, splash);
}

std::unique_ptr<UiSurface> MakeUiOverlay(Canvas background, std::function<void(const Canvas&)> show, PointMap toFrame,
                                         PointerMove movePointer) {
  return std::make_unique<UiOverlay>(std::move(background), std::move(show), std::move(toFrame),
                                     std::move(movePointer));
}

void SetUiOverlayFactory(UiOverlayFactory factory) {
  std::lock_guard lk(gOverlayLock);
  gOverlay = std::move(factory);
}

std::unique_ptr<UiSurface> OpenUiOverlay() {
  UiOverlayFactory f;
  {
    std::lock_guard lk(gOverlayLock);
    f = gOverlay;
  }
  return f ? f() : nullptr;
}

void PushUiEvent(const UiEvent& event) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS);
  SDL_Event e{};
  switch (event.kind) {
    case UiEvent::KeyDown:
      e.type = SDL_KEYDOWN;
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = KeycodeOf(event.key);
      break;
    case UiEvent::Text:
    case UiEvent::Editing: {
      e.type = event.kind == UiEvent::Text ? SDL_TEXTINPUT : SDL_TEXTEDITING;
      char* dst = event.kind == UiEvent::Text ? e.text.text : e.edit.text;
      std::size_t n = std::min(event.text.size(), static_cast<std::size_t>(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1));
      std::memcpy(dst, event.text.data(), n);
      dst[n] = '\0';
      break;
    }
    case UiEvent::MouseDown:
    case UiEvent::MouseDouble:
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = SDL_PRESSED;
      e.button.clicks = event.kind == UiEvent::MouseDouble ? 2 : 1;
      e.button.x = event.x;
      e.button.y = event.y;
      break;
    case UiEvent::MouseMove:
      e.type = SDL_MOUSEMOTION;
      e.motion.state = event.key ? SDL_BUTTON_LMASK : 0;
      e.motion.x = event.x;
      e.motion.y = event.y;
      break;
    case UiEvent::MouseUp:
      e.type = SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = SDL_RELEASED;
      e.button.x = event.x;
      e.button.y = event.y;
      break;
    case UiEvent::Wheel:
      e.type = SDL_MOUSEWHEEL;
      e.wheel.y = -event.key / 3;
      break;
    case UiEvent::Close:
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      break;
    default: return;
  }
  SDL_PushEvent(&e);
}

}  // namespace plat

namespace plat {
void UseHeadlessVideo() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }

void FlushUiEvents() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // A change of the keymap among the events flushed is not lost.
  KeyLayoutChanged();
}
}  // namespace plat
