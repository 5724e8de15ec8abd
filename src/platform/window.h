// The main window as the window procedure sees it: geometry in client-area coordinates (a window manager
// owns the frame) except where a call says frame, and the messages the window system's events become.
#pragma once

#include <string>

#include "platform/messages.h"
#include "platform/ui_canvas.h"  // plat::Rect

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_PALETTECHANGED = 0x0311;
inline constexpr UINT WM_QUERYNEWPALETTE = 0x030F;

inline constexpr WPARAM SC_KEYMENU = 0xF100;  // the system menu from the keyboard; lParam ' ' for Alt+Space
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;
inline constexpr WPARAM SC_MONITORPOWER = 0xF170;

namespace plat {

class WindowOps {
 public:
  virtual ~WindowOps() = default;
  virtual Rect ClientRect() = 0;  // position of the client area on the desktop, and its size
  virtual void MoveTo(int x, int y) = 0;
  // The outer rectangle: the client area with the frame the window manager draws round it (the same
  // as the client area where there is none, or while the window manager has not said its size yet).
  virtual Rect OuterRect() = 0;
  // Puts the frame's top-left corner there, keeping the size.
  virtual void MoveOuterTo(int x, int y) = 0;
  virtual void SetClientSize(int w, int h) = 0;
  virtual bool IsMaximized() = 0;
  virtual bool IsMinimized() = 0;
  virtual void Restore() = 0;
  virtual void Show(bool maximized) = 0;
  virtual Rect WorkArea() = 0;     // the usable part of the desktop
  virtual Rect DesktopArea() = 0;  // every display together
  virtual void CenterOnDesktop() = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  virtual void SetFullscreen(bool on) = 0;
  // A frame the user can drag to any size; the picture is then stretched over the whole client area.
  virtual void SetSizingFrame(bool on) = 0;
};

}  // namespace plat
