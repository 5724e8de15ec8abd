// Hands finished frames to the window thread, which shows them (or keeps them for a screenshot).
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

// Copies one finished frame (32-bit pixels 0xAARRGGBB, pitch in pixels) into the presenter's mailbox; the
// latest frame wins. Never blocks on the window thread. Called on the window thread, it presents at once.
void PresentFrame(const std::uint32_t* pixels, int width, int height, int pitchPixels);

// The same without the copy: BeginFrame gives the memory the next frame is written into (width x height
// pixels 0xAARRGGBB, pitch = width), SubmitFrame hands it over as PresentFrame would. The window thread
// gives that same memory to the window, so a frame is written once before the window system has it.
// One thread presents at a time.
std::uint32_t* BeginFrame(int width, int height);
void SubmitFrame();

// Where frames are shown: the window, or nothing in a headless run (frames are then only kept).
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void ShowFrame(const std::uint32_t* pixels, int width, int height) = 0;  // window thread
  virtual void WakeWindowThread() = 0;                                             // any thread
};
void SetFrameSink(FrameSink* sink);

// Window thread: shows the newest frame when one arrived since the last show. True when it showed one.
bool ShowPendingFrame();
// Window thread: shows the last frame again (the window was exposed or resized).
void ShowLastFrame();
// The last frame handed over, for a screenshot. False when no frame was presented yet.
bool CopyLastFrame(std::vector<std::uint32_t>& pixels, int& width, int& height);
// Frames handed over since the start (tests and scripted runs).
std::uint64_t PresentedFrameCount();

}  // namespace plat
