#include "scene/scene.h"

#include <exception>
#include <string>

#include "app/app_globals.h"
#include "app/report.h"

void cScene::SetStates(std::initializer_list<std::function<void()>> ownStates) {
  m_vStateHandler.clear();
  m_vStateHandler.push_back([this] { FadeIn(); });
  for (const auto& h : ownStates) m_vStateHandler.push_back(h);
  m_vStateHandler.push_back([this] { FadeOut(); });
}

void FatalSceneError(const char* where) {
  // Called inside a catch handler: rethrow to learn what was thrown.
  try {
    throw;
  } catch (const char* text) {
    FatalErrorf(hWndMain.load(), "%s", text);
  } catch (const std::string& text) {
    FatalErrorf(hWndMain.load(), "%s", text.c_str());
  } catch (const std::exception& e) {
    FatalErrorf(hWndMain.load(), "%s: %s", where, e.what());
  } catch (...) {
    FatalErrorf(hWndMain.load(), "%s: unknown error", where);
  }
}

void cScene::RunStates() {
  if (bQuit.load()) return;
  PrepareInput();
  while (m_nState == SCENESTATE_INIT) {
    try {
      Init();
    } catch (...) {
      FatalSceneError("Init");
    }
    m_nState = SCENESTATE_FADEIN;
  }
  if (bQuit.load()) return;
  if (m_vStateHandler.empty()) return;
  m_vStateHandler.At(m_nState)();
}
