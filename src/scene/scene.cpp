#include "scene/scene.h"

#include <string>

#include "app/app_state.h"
#include "app/report.h"

void cScene::SetStates(std::initializer_list<std::function<void()>> ownStates) {
  m_vStateHandler.clear();
  m_vStateHandler.push_back([this] { FadeIn(); });
  for (const auto& h : ownStates) m_vStateHandler.push_back(h);
  m_vStateHandler.push_back([this] { FadeOut(); });
}

void cScene::RunStates() {
  if (bQuit.load()) return;
  PrepareInput();
  while (m_nState == SCENESTATE_INIT) {
    try {
      Init();
    } catch (...) {
      FatalCaughtError("Init");
    }
    // An Init that finds the scene cannot run (a replay step with no replay left to play) chooses
    // its way out itself.
    if (m_nState == SCENESTATE_INIT) m_nState = SCENESTATE_FADEIN;
  }
  if (bQuit.load()) return;
  if (m_vStateHandler.empty()) return;
  m_vStateHandler.At(m_nState)();
}
