#include "platform/presenter.h"

#include <atomic>
#include <mutex>

#include "platform/messages.h"

namespace plat {
namespace {

struct Mailbox {
  std::mutex lock;
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  bool fresh = false;
};
Mailbox gBox;
std::atomic<FrameSink*> gSink{nullptr};
std::atomic<std::uint64_t> gCount{0};

// The window thread's own copy, so that showing never holds the mailbox while the game thread waits.
std::vector<std::uint32_t> gShown;
int gShownW = 0, gShownH = 0;

}  // namespace

void SetFrameSink(FrameSink* sink) { gSink = sink; }

void PresentFrame(const std::uint32_t* pixels, int width, int height, int pitchPixels) {
  if (!pixels || width <= 0 || height <= 0 || pitchPixels < width) return;
  {
    std::lock_guard lk(gBox.lock);
    gBox.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitchPixels);
      std::copy(src, src + width, gBox.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    gBox.width = width;
    gBox.height = height;
    gBox.fresh = true;
  }
  ++gCount;
  if (IsWindowThread()) {
    ShowPendingFrame();
  } else if (FrameSink* sink = gSink.load()) {
    sink->WakeWindowThread();
  }
}

bool ShowPendingFrame() {
  {
    std::lock_guard lk(gBox.lock);
    if (!gBox.fresh) return false;
    gBox.fresh = false;
    gShown = gBox.pixels;
    gShownW = gBox.width;
    gShownH = gBox.height;
  }
  ShowLastFrame();
  return true;
}

void ShowLastFrame() {
  FrameSink* sink = gSink.load();
  if (sink && !gShown.empty()) sink->ShowFrame(gShown.data(), gShownW, gShownH);
}

bool CopyLastFrame(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  std::lock_guard lk(gBox.lock);
  if (gBox.pixels.empty()) return false;
  pixels = gBox.pixels;
  width = gBox.width;
  height = gBox.height;
  return true;
}

std::uint64_t PresentedFrameCount() { return gCount.load(); }

}  // namespace plat
