// Creates the scene of each slot. The title, world map, menus and play scenes arrive with the front end
// and stage play; until then each slot gets a placeholder scene that fades in, waits and fades out.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/scene.h"

cScene* CreateScene(int slot);

// A placeholder scene: the title waits until the program closes; the others go back to the title after
// a second. Its picture is a flat colour of its slot, at the brightness of the fade.
class cPlaceholderScene : public cScene {
 public:
  explicit cPlaceholderScene(int slot);
  void Run() override { RunStates(); }
  void FadeIn() override;
  void FadeOut() override;

  int m_nSlot;
  int m_nBright = 0;  // 0..255
  int m_nWaitFrames = 0;

 private:
  void Wait();
  void Paint();
};

// The back buffer the placeholder scenes draw into, and the present that shows it.
std::vector<std::uint32_t>& PlaceholderBackBuffer();
int PresentPlaceholderFrame();
