// Where the dialog toolkit shows a modal dialog and takes the user's input: over the game screen while
// the main window is up (the shell installs that overlay), else in a small window of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui_canvas.h"

namespace plat {

struct UiEvent {
  enum Kind {
    None,
    KeyDown,    // key: a Windows virtual-key code
    Text,       // text: committed input (UTF-8), from the keyboard or the input method
    Editing,    // text: the input method's composition in progress ("" when it closed)
    MouseDown,  // x, y in the surface's pixels (an overlay's: the frame's)
    MouseDouble,
    MouseMove,  // x, y; key: 1 while the left button is held
    MouseUp,    // the left button let go, at x, y
    Wheel,      // key: rows scrolled (negative: up), at x, y
    Close,      // the window's close request
  } kind = None;
  int key = 0;
  std::string text;
  int x = 0, y = 0;
};

class UiSurface {
 public:
  virtual ~UiSurface() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // What lies behind the dialog (the last game frame, Width × Height), or nullptr for none.
  virtual const Canvas* Background() const { return nullptr; }
  virtual void Show(const Canvas& canvas) = 0;
  // The next event, waiting at most timeoutMs; false when none came.
  virtual bool NextEvent(UiEvent& event, unsigned timeoutMs) = 0;
  // Text input on (with the caret's rectangle, where the input method shows its window) or off.
  virtual void SetTextInput(bool on, const Rect& caret) = 0;
  // Puts the mouse pointer on a pixel of the surface (an overlay's: of the frame), where the window
  // system lets a program move it; elsewhere nothing happens.
  virtual void MovePointer(int x, int y) {}
};

// A window of its own, sized to the dialog, titled in UTF-8; nullptr when there is no video. The
// dialog draws its own frame and caption, so the window comes without the window manager's (whose
// title bar would be a second caption, with a close box and a system menu the dialog may not have),
// and the manager is asked to offer nothing but moving it: no close (the dialog's own close box, where
// it has one, answers for the dialog) and no minimise (a dialog before the main window would leave
// nothing on screen); where the manager offers them anyway, the window is asked for again as a splash
// kept above the others, which takes the keyboard itself. A drag on dragArea (window pixels) moves it:
// through the manager's own move where one runs that offers it, else by the window itself. Such a drag
// gives the dialog no events.
std::unique_ptr<UiSurface> OpenUiWindow(const std::string& titleUtf8, int width, int height, const Rect& dragArea);

// An overlay on the main window: shows whole frames through show (on the window thread), with the
// given last frame behind the dialog, and takes the main window's events (its close requests go
// nowhere: the main window owns the modal dialog, and takes no input while it is open). toFrame turns
// a point of the window into a pixel of the frame it shows (the window may scale the frame and add
// bands); without one, window points are frame pixels. movePointer puts the pointer on a pixel of the frame as the
// window shows it (without one the pointer stays where it is).
using PointMap = std::function<void(int& x, int& y)>;
using PointerMove = std::function<void(int x, int y)>;
std::unique_ptr<UiSurface> MakeUiOverlay(Canvas background, std::function<void(const Canvas&)> show,
                                         PointMap toFrame = {}, PointerMove movePointer = {});

// The shell installs a factory while the main window is up; without one (or when it gives nullptr)
// dialogs get a window of their own.
using UiOverlayFactory = std::function<std::unique_ptr<UiSurface>()>;
void SetUiOverlayFactory(UiOverlayFactory factory);
std::unique_ptr<UiSurface> OpenUiOverlay();

// Queues an event as the window system would deliver it (tests drive dialogs with it).
void PushUiEvent(const UiEvent& event);
// Makes later windows use the dummy video driver (no display), for headless runs and tests; only
// before video starts.
void UseHeadlessVideo();
// Drops every queued input event.
void FlushUiEvents();

}  // namespace plat
