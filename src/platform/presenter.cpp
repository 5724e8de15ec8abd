#include "platform/presenter.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "platform/messages.h"
#include "platform/prefault.h"
#include "platform/zeroed_memory.h"

namespace plat {
namespace {

// Three frame buffers that change roles by swapping indices, never by copying pixels: the one the
// presenting thread writes, the newest finished one, and the one the window shows.
// Their memory is the zeroed kind for its cheap first touch (whole huge pages at this size), not for
// its zeros: every frame writes all of it.
struct FrameMemory {
  void operator()(std::uint32_t* p) const { FreeZeroed(p, bytes); }
  std::size_t bytes = 0;
};
struct Slot {
  std::unique_ptr<std::uint32_t[], FrameMemory> pixels;
  std::size_t capacity = 0;
  int width = 0;
  int height = 0;
};
struct Mailbox {
  std::mutex producer;  // held from BeginFrame to SubmitFrame: one frame is written at a time
  std::mutex lock;
  Slot slots[3];
  int writing = 0, pending = 1, shown = 2;
  bool fresh = false;     // pending holds a frame the window has not shown
  bool anyFrame = false;  // some frame was handed over
};
Mailbox gBox;
std::atomic<FrameSink*> gSink{nullptr};
std::atomic<std::uint64_t> gCount{0};

}  // namespace

void SetFrameSink(FrameSink* sink) { gSink = sink; }

std::uint32_t* BeginFrame(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  gBox.producer.lock();
  int writing;
  {
    std::lock_guard lk(gBox.lock);
    writing = gBox.writing;
  }
  // Only the producer touches the slot being written, and only the producer moves it.
  Slot& s = gBox.slots[writing];
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (s.capacity < n) {
    const std::size_t bytes = n * sizeof(std::uint32_t);
    s.pixels.reset();
    s.pixels = {static_cast<std::uint32_t*>(AllocZeroed(bytes)), FrameMemory{bytes}};
    if (!s.pixels) throw std::bad_alloc();
    s.capacity = n;
    PrefaultForWrite(s.pixels.get(), n * sizeof(std::uint32_t));
  }
  s.width = width;
  s.height = height;
  return s.pixels.get();
}

void SubmitFrame() {
  {
    std::lock_guard lk(gBox.lock);
    std::swap(gBox.writing, gBox.pending);
    gBox.fresh = true;
    gBox.anyFrame = true;
  }
  gBox.producer.unlock();
  ++gCount;
  if (IsWindowThread()) {
    ShowPendingFrame();
  } else if (FrameSink* sink = gSink.load()) {
    sink->WakeWindowThread();
  }
}

void PresentFrame(const std::uint32_t* pixels, int width, int height, int pitchPixels) {
  if (!pixels || width <= 0 || height <= 0 || pitchPixels < width) return;
  std::uint32_t* out = BeginFrame(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitchPixels);
    std::copy(src, src + width, out + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
  }
  SubmitFrame();
}

bool ShowPendingFrame() {
  {
    std::lock_guard lk(gBox.lock);
    if (!gBox.fresh) return false;
    gBox.fresh = false;
    std::swap(gBox.pending, gBox.shown);
  }
  ShowLastFrame();
  return true;
}

void ShowLastFrame() {
  // The shown slot changes only here on the window thread, so it is read without the lock.
  FrameSink* sink = gSink.load();
  const Slot& s = gBox.slots[gBox.shown];
  if (sink && s.pixels) sink->ShowFrame(s.pixels.get(), s.width, s.height);
}

bool CopyLastFrame(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  std::lock_guard lk(gBox.lock);
  if (!gBox.anyFrame) return false;
  // The newest frame: the one waiting to be shown, else the one on show.
  const Slot& s = gBox.slots[gBox.fresh ? gBox.pending : gBox.shown];
  pixels.assign(s.pixels.get(),
                s.pixels.get() + static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
  width = s.width;
  height = s.height;
  return true;
}

std::uint64_t PresentedFrameCount() { return gCount.load(); }

}  // namespace plat
