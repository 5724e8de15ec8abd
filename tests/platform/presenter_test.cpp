// The presenter's frame buffers: the newest frame wins, and the frame on show is never written over
// by the frames that follow it.
#include "platform/presenter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingSink final : public plat::FrameSink {
 public:
  void ShowFrame(const std::uint32_t* pixels, int width, int height) override {
    shown = pixels;
    shownCopy.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
  }
  void WakeWindowThread() override { ++wakes; }
  const std::uint32_t* shown = nullptr;
  std::vector<std::uint32_t> shownCopy;
  int wakes = 0;
};

void Submit(std::uint32_t value) {
  std::uint32_t* p = plat::BeginFrame(4, 2);
  for (int i = 0; i < 8; ++i) p[i] = value;
  plat::SubmitFrame();
}

std::uint32_t LastFrameValue() {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  EXPECT_TRUE(plat::CopyLastFrame(px, w, h));
  EXPECT_EQ(w * h, 8);
  return px.empty() ? 0 : px[0];
}

TEST(Presenter, TheNewestFrameWinsAndTheShownOneStaysIntactWhileMoreArrive) {
  RecordingSink sink;
  plat::SetFrameSink(&sink);
  Submit(1);
  Submit(2);
  EXPECT_EQ(sink.wakes, 2);
  EXPECT_EQ(LastFrameValue(), 2u);
  ASSERT_TRUE(plat::ShowPendingFrame());
  EXPECT_EQ(sink.shownCopy, std::vector<std::uint32_t>(8, 2u));
  EXPECT_FALSE(plat::ShowPendingFrame()) << "nothing new";

  // Frames keep coming while the window still shows frame 2 from the presenter's memory.
  const std::uint32_t* onShow = sink.shown;
  for (std::uint32_t v = 3; v <= 6; ++v) Submit(v);
  EXPECT_EQ(std::vector<std::uint32_t>(onShow, onShow + 8), std::vector<std::uint32_t>(8, 2u));
  EXPECT_EQ(LastFrameValue(), 6u) << "a screenshot takes the newest frame, shown or not";
  plat::ShowLastFrame();
  EXPECT_EQ(sink.shownCopy, std::vector<std::uint32_t>(8, 2u)) << "an expose shows the frame on show again";
  ASSERT_TRUE(plat::ShowPendingFrame());
  EXPECT_EQ(sink.shownCopy, std::vector<std::uint32_t>(8, 6u));
  EXPECT_EQ(LastFrameValue(), 6u);
  plat::SetFrameSink(nullptr);
}

}  // namespace
