// The main window on SDL: a 640x480 client area scaled by whole multiples (or desktop full screen), showing
// the finished frames as one streaming texture.
#pragma once

#include <memory>
#include <string>

#include "platform/presenter.h"
#include "platform/window.h"

namespace plat {

// Starts SDL's video, event and joystick parts once per process. headless picks the dummy drivers (no
// window system, no sound device). False when SDL cannot start; the text is in SdlError().
bool StartSdl(bool headless);
// A headless run has no sound device either: whatever later opens audio gets SDL's dummy driver. It
// says so in the environment, so only before the first thread starts: a thread reading the environment
// (fontconfig's, the sound libraries') while it changes can crash.
void UseDummyDevices();
void StopSdl();
std::string SdlError();
// Whether SDL's video runs on a driver that shows nothing (off screen, dummy), or does not run.
bool VideoShowsNothing();
// The video driver a window start ended on when SDL found no display and fell back on one that shows
// nothing ("offscreen"): a window there is seen by nobody, and its questions wait for good. "" when the
// driver shows a display, when SDL_VIDEODRIVER named the driver on purpose, and for a headless start.
std::string UnseenVideoDriver();
// The desktop's size (0, 0 without a display).
void DesktopSize(int& width, int& height);
// The refresh rate (Hz) and colour depth (bits per pixel) of a display, as the window system reports
// them; each 0 when it does not say.
struct DisplayDepthRate {
  int refreshRate = 0;
  int bitsPerPixel = 0;
};

// What shows the frames, for the system report.
struct VideoSystem {
  std::string driver;      // SDL's video driver ("x11", "wayland"); "" while SDL's video is not running
  std::string renderer;    // the window's renderer ("opengl", "software"); "" without a window
  std::string sdlVersion;  // the SDL library in use, "major.minor.patch"
  int sdlPatch = 0;
};
class SdlWindow;
VideoSystem QueryVideoSystem(const SdlWindow* window);

class SdlWindow : public WindowOps, public FrameSink {
 public:
  // Creates the hidden window, centred; nullptr (with SdlError) when the window system refuses.
  static std::unique_ptr<SdlWindow> Create(int clientW, int clientH);
  ~SdlWindow() override;

  Rect ClientRect() override;
  void MoveTo(int x, int y) override;
  Rect OuterRect() override;
  void MoveOuterTo(int x, int y) override;
  void SetClientSize(int w, int h) override;
  bool IsMaximized() override;
  bool IsMinimized() override;
  void Restore() override;
  void Show(bool maximized) override;
  Rect WorkArea() override;
  Rect DesktopArea() override;
  void CenterOnDesktop() override;
  void SetTitle(const std::string& utf8) override;
  void SetFullscreen(bool on) override;
  void SetSizingFrame(bool on) override;

  void ShowFrame(const std::uint32_t* pixels, int width, int height) override;
  void WakeWindowThread() override;

  // A point of the window, as its mouse events give it, as a pixel of the frame it shows (outside the
  // frame in the bands around it). Window thread.
  void WindowToFrame(int& x, int& y) const;
  // Puts the mouse pointer on a pixel of the frame where the window shows it (nothing where the window
  // system does not let a program move the pointer). Window thread.
  void MovePointerToFrame(int x, int y);
  // The renderer lost its textures (device reset): make them again.
  void RecreateTexture();
  std::uint32_t WindowId() const;
  std::string RendererName() const;
  // The desktop mode of the display the window is on.
  DisplayDepthRate QueryDisplayDepthRate() const;

 private:
  struct Impl;
  // The sizes the frame is laid out with, as they are now.
  struct Layout;
  Layout CurrentLayout() const;
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace plat
