#include "shell/scene_factory.h"

#include <algorithm>

#include "app/timing.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "platform/presenter.h"
#include "play/stage/stage_scene.h"
#include "scene/scene_manager.h"

namespace {
constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kWaitFrames = 60;
// A colour per slot, so that a screenshot tells which placeholder ran.
constexpr std::uint32_t kSlotColour[kSceneSlots] = {0x2040A0, 0x20A040, 0x40A0A0, 0xA0A020,
                                                    0xA06020, 0x8020A0, 0xA02020, 0x606060};
}  // namespace

std::vector<std::uint32_t>& PlaceholderBackBuffer() {
  static std::vector<std::uint32_t> buffer(static_cast<std::size_t>(kW) * kH, 0xFF000000u);
  return buffer;
}

int PresentPlaceholderFrame() {
  // The tick leaves the pacing of the Direct3D back end to its present, and this present stands in for
  // it: it waits as that present does.
  if (bDirect3D) DDWaitForPresent(SceneMgr.nTargetFps < 0 ? 0 : SceneMgr.nTargetFps);
  plat::PresentFrame(PlaceholderBackBuffer().data(), kW, kH, kW);
  return 1;
}

int PresentSceneFrame() {
  if (!SceneMgr.Scene(SCENE_PLAY)) return PresentPlaceholderFrame();
  const unsigned fps = static_cast<unsigned>(SceneMgr.nTargetFps < 0 ? 0 : SceneMgr.nTargetFps);
  if (!bDirect3D) {
    DDShowBackBuffer();
    return 1;
  }
  // As the placeholders' present, the frame limiter paces the Direct3D-style present.
  WaitFrameTime(fps);
  return DDPresent(static_cast<int>(fps), 0, 0);
}

cPlaceholderScene::cPlaceholderScene(int slot) : m_nSlot(slot) { SetStates({[this] { Wait(); }}); }

void cPlaceholderScene::FadeIn() {
  m_nBright = std::min(255, m_nBright + std::max(1, SceneMgr.nFadeStep));
  Paint();
  if (m_nBright >= 255) m_nState = SCENESTATE_FIRST;
}

void cPlaceholderScene::Wait() {
  Paint();
  if (m_nSlot == SCENE_TITLE || ++m_nWaitFrames < kWaitFrames) return;
  SceneMgr.nNextScene = SCENE_TITLE;
  m_nState = LastState();
}

void cPlaceholderScene::FadeOut() {
  m_nBright = std::max(0, m_nBright - std::max(1, SceneMgr.nFadeStep));
  Paint();
  if (m_nBright > 0) return;
  SceneMgr.nPrevScene = m_nSlot;
  SceneMgr.nCurScene = SceneMgr.nNextScene;
}

void cPlaceholderScene::Paint() {
  const std::uint32_t c = kSlotColour[m_nSlot & 7];
  auto channel = [&](int shift) { return ((c >> shift & 0xFF) * static_cast<std::uint32_t>(m_nBright) / 255) << shift; };
  std::fill(PlaceholderBackBuffer().begin(), PlaceholderBackBuffer().end(),
            0xFF000000u | channel(16) | channel(8) | channel(0));
}

cScene* CreateScene(int slot) {
  if (slot < 0 || slot >= kSceneSlots) return nullptr;
  if (slot == SCENE_PLAY) return new cStageScene();
  return new cPlaceholderScene(slot);
}
