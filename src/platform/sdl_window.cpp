#include "platform/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/audio_device.h"
#include "platform/display_loss.h"
#include "platform/frame_layout.h"
#include "platform/sdl_events.h"
#include "platform/sdl_pointer.h"

namespace plat {

namespace {
int gSdlStarts = 0;
// SDL_VIDEODRIVER or --headless chose the driver: SDL did not fall back on one.
bool gDriverChosen = false;

struct FRAMEEDGES {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// What the window manager says its frame adds on each side; SDL learns it once the frame exists, and
// moves the window by it (0 before that, and without a window manager).
FRAMEEDGES FrameEdges(SDL_Window* window) {
  FRAMEEDGES e;
  if (SDL_GetWindowBordersSize(window, &e.top, &e.left, &e.bottom, &e.right) != 0) e = {};
  return e;
}

// An empty SDL_VIDEODRIVER names no driver: SDL tries them all, as without it.
bool VideoDriverNamed() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  return named && *named;
}
}  // namespace

void UseDummyDevices() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

bool StartSdl(bool headless) {
  if (gSdlStarts++ > 0) return true;
  // Our own handlers make SIGTERM and SIGINT a fatal close; SDL's would turn them into a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
  gDriverChosen = headless || VideoDriverNamed();
  if (headless) {
    // What UseDummyDevices says, without changing the environment of a process that may run threads.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  } else if (!gDriverChosen) {
    // Window positions (and so Window.dat) only work through X11; Wayland sessions run it under XWayland.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  auto start = [] {
    // A machine without joystick support still plays on the keyboard.
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) == 0 ||
           SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  };
  bool ok = start();
  if (!ok && !gDriverChosen) {
    // No X server at all (a Wayland session without XWayland): whatever SDL finds.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    ok = start();
  }
  if (!ok) {
    gSdlStarts = 0;
    return false;
  }
  // Losing that display must end the run through our close, never through Xlib's exit().
  WatchForDisplayLoss();
  KeyLayoutChanged();
  return true;
}

void StopSdl() {
  if (gSdlStarts == 0 || --gSdlStarts > 0) return;
  // SDL_Quit would also end the audio, whose device may be waiting on a server that does not answer.
  if (SdlAudioLeftBehind()) SDL_QuitSubSystem(SDL_INIT_EVERYTHING & ~SDL_INIT_AUDIO);
  else SDL_Quit();
}

std::string SdlError() { return SDL_GetError(); }

bool VideoShowsNothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return true;
  // "evdev" is the dummy driver that reads input devices.
  for (const char* none : {"offscreen", "dummy", "evdev"})
    if (std::strcmp(driver, none) == 0) return true;
  return false;
}

std::string UnseenVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (gSdlStarts == 0 || gDriverChosen || !driver || !VideoShowsNothing()) return {};
  return driver;
}

void DesktopSize(int& width, int& height) {
  SDL_DisplayMode mode{};
  if (gSdlStarts > 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    width = height = 0;
  }
}

VideoSystem QueryVideoSystem(const SdlWindow* window) {
  VideoSystem v;
  if (gSdlStarts > 0)
    if (const char* d = SDL_GetCurrentVideoDriver()) v.driver = d;
  if (window) v.renderer = window->RendererName();
  SDL_version linked;
  SDL_GetVersion(&linked);
  v.sdlVersion = std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." + std::to_string(linked.patch);
  v.sdlPatch = linked.patch;
  return v;
}

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  int clientW = 640, clientH = 480;
  std::atomic<bool> stretch{false};  // set on the window thread before the first frame
};

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

std::unique_ptr<SdlWindow> SdlWindow::Create(int clientW, int clientH) {
  auto impl = std::make_unique<Impl>();
  impl->clientW = clientW;
  impl->clientH = clientH;
  impl->window =
      SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientW, clientH, SDL_WINDOW_HIDDEN);
  if (!impl->window) return nullptr;
  SDL_SetWindowMinimumSize(impl->window, 100, 100);
  // No vertical-blank wait here: the window thread must never block the game thread's requests.
  impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    SDL_DestroyWindow(impl->window);
    return nullptr;
  }
  // Held from here, before any worker can send a wake-up to it through SDL's other connection: an
  // OpenGL renderer makes the window again, under a new id.
  WatchWindowForDisplayLoss(impl->window);
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

SdlWindow::~SdlWindow() {
  SetFrameSink(nullptr);
  if (m_impl->texture) SDL_DestroyTexture(m_impl->texture);
  if (m_impl->renderer) SDL_DestroyRenderer(m_impl->renderer);
  if (m_impl->window) {
    ForgetWindowForDisplayLoss(m_impl->window);
    SDL_DestroyWindow(m_impl->window);
  }
}

std::uint32_t SdlWindow::WindowId() const { return SDL_GetWindowID(m_impl->window); }

std::string SdlWindow::RendererName() const {
  SDL_RendererInfo info{};
  if (!m_impl->renderer || SDL_GetRendererInfo(m_impl->renderer, &info) != 0 || !info.name) return {};
  return info.name;
}

DisplayDepthRate SdlWindow::QueryDisplayDepthRate() const {
  DisplayDepthRate d;
  int display = SDL_GetWindowDisplayIndex(m_impl->window);
  if (display < 0) display = 0;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return d;
  d.refreshRate = std::max(mode.refresh_rate, 0);
  d.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
  return d;
}

Rect SdlWindow::ClientRect() {
  Rect r;
  SDL_GetWindowPosition(m_impl->window, &r.x, &r.y);
  SDL_GetWindowSize(m_impl->window, &r.w, &r.h);
  return r;
}

void SdlWindow::MoveTo(int x, int y) { SDL_SetWindowPosition(m_impl->window, x, y); }

Rect SdlWindow::OuterRect() {
  const FRAMEEDGES e = FrameEdges(m_impl->window);
  const Rect client = ClientRect();
  return Rect{client.x - e.left, client.y - e.top, client.w + e.left + e.right, client.h + e.top + e.bottom};
}

void SdlWindow::MoveOuterTo(int x, int y) {
  // SDL places the client area, moving the X window by the frame it knows of. Before the window first
  // shows it knows of none: the window manager then takes the X window's place as the frame's, as it
  // does for any window it has not framed yet.
  const FRAMEEDGES e = FrameEdges(m_impl->window);
  SDL_SetWindowPosition(m_impl->window, x + e.left, y + e.top);
}

void SdlWindow::SetClientSize(int w, int h) { SDL_SetWindowSize(m_impl->window, w, h); }
bool SdlWindow::IsMaximized() { return (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_MAXIMIZED) != 0; }
bool SdlWindow::IsMinimized() { return (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_MINIMIZED) != 0; }
void SdlWindow::Restore() { SDL_RestoreWindow(m_impl->window); }

void SdlWindow::Show(bool maximized) {
  SDL_ShowWindow(m_impl->window);
  if (maximized) SDL_MaximizeWindow(m_impl->window);
}

Rect SdlWindow::WorkArea() {
  int display = SDL_GetWindowDisplayIndex(m_impl->window);
  if (display < 0) display = 0;
  SDL_Rect r{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0) SDL_GetDisplayBounds(display, &r);
  return Rect{r.x, r.y, r.w, r.h};
}

Rect SdlWindow::DesktopArea() {
  SDL_Rect desktop{};
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(i, &r) == 0) SDL_UnionRect(&desktop, &r, &desktop);
  }
  return Rect{desktop.x, desktop.y, desktop.w, desktop.h};
}

void SdlWindow::CenterOnDesktop() {
  SDL_SetWindowPosition(m_impl->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlWindow::SetTitle(const std::string& utf8) { SDL_SetWindowTitle(m_impl->window, utf8.c_str()); }

void SdlWindow::SetFullscreen(bool on) {
  if (on) {
    // The window takes the display's place and size itself first: the full-screen state is only a
    // request to the window manager, and with none (a bare X server) the window would stay 640 x 480
    // while the picture is laid out for the whole display.
    int display = SDL_GetWindowDisplayIndex(m_impl->window);
    if (display < 0) display = 0;
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(display, &r) == 0) {
      SDL_SetWindowPosition(m_impl->window, r.x, r.y);
      SDL_SetWindowSize(m_impl->window, r.w, r.h);
    }
  }
  SDL_SetWindowFullscreen(m_impl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::SetSizingFrame(bool on) {
  SDL_SetWindowResizable(m_impl->window, on ? SDL_TRUE : SDL_FALSE);
  m_impl->stretch = on;
}

void SdlWindow::RecreateTexture() {
  if (m_impl->texture) SDL_DestroyTexture(m_impl->texture);
  m_impl->texture = nullptr;
  m_impl->texW = m_impl->texH = 0;
  ShowLastFrame();
}

void SdlWindow::ShowFrame(const std::uint32_t* pixels, int width, int height) {
  Impl& d = *m_impl;
  if (!d.texture || d.texW != width || d.texH != height) {
    if (d.texture) SDL_DestroyTexture(d.texture);
    d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!d.texture) return;
    d.texW = width;
    d.texH = height;
  }
  SDL_UpdateTexture(d.texture, nullptr, pixels, width * 4);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(d.renderer, &outW, &outH);
  const Rect r = FrameRect(outW, outH, width, height, d.stretch);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
  SDL_RenderClear(d.renderer);
  SDL_RenderCopy(d.renderer, d.texture, nullptr, &dst);
  SDL_RenderPresent(d.renderer);
}

void SdlWindow::WakeWindowThread() { WakeSdlEventLoop(); }

struct SdlWindow::Layout {
  int winW = 0, winH = 0, outW = 0, outH = 0, frameW = 640, frameH = 480;
  bool stretch = false;
};

SdlWindow::Layout SdlWindow::CurrentLayout() const {
  const Impl& d = *m_impl;
  Layout l;
  SDL_GetWindowSize(d.window, &l.winW, &l.winH);
  if (SDL_GetRendererOutputSize(d.renderer, &l.outW, &l.outH) != 0) {
    l.outW = l.winW;
    l.outH = l.winH;
  }
  // Before the first frame the window is laid out for one of the game's size.
  if (d.texW > 0 && d.texH > 0) {
    l.frameW = d.texW;
    l.frameH = d.texH;
  }
  l.stretch = d.stretch;
  return l;
}

void SdlWindow::WindowToFrame(int& x, int& y) const {
  const Layout l = CurrentLayout();
  WindowPointToFrame(l.winW, l.winH, l.outW, l.outH, l.frameW, l.frameH, l.stretch, x, y);
}

void SdlWindow::MovePointerToFrame(int x, int y) {
  const Layout l = CurrentLayout();
  FramePointToWindow(l.winW, l.winH, l.outW, l.outH, l.frameW, l.frameH, l.stretch, x, y);
  WarpPointer(m_impl->window, x, y);
}

}  // namespace plat
