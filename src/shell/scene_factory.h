// Creates the scene of each slot: the play scene for slot 6. The title, world map and menu scenes
// arrive with the front end; until then their slots get a placeholder scene that fades in, waits and
// fades out.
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
// The tick's present: the graphics layer's back buffer while the play scene exists (it drew this
// frame), else the placeholders'. 0 when the Direct3D-style present failed.
int PresentSceneFrame();
