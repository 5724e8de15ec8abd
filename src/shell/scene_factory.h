// Creates the scene of each slot: the title, world-map menu and option scenes of the front end and the
// play scene. The world map and the three lists have no scene of their own yet: their slots get a
// stand-in that fades in, waits a second and goes back to the title.
#pragma once

#include "scene/scene.h"

cScene* CreateScene(int slot);

// The stand-in of a slot the front end does not fill yet. Its picture is a flat colour of its slot.
class cStandInScene : public cScene {
 public:
  explicit cStandInScene(int slot);
  void Run() override { RunStates(); }
  void FadeIn() override;
  void FadeOut() override;

  int m_nSlot;
  int m_nWaitFrames = 0;

 private:
  void Wait();
  void Paint();
};

// The tick's present of the graphics layer's back buffer. 0 when the Direct3D-style present failed.
int PresentSceneFrame();
