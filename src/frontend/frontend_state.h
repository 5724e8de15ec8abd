// The front end's long-lived state: the work surfaces its scenes draw their menus and screens into,
// where the title menu stands, whether the ranking panel shows, the world map's last view and its
// marker's animation. One cFrontendState is kept by whoever makes the front-end scenes (the shell for
// a run, a test's fixture for its scenes) and handed to each scene it makes, so that its values live
// across the scenes.
#pragma once

#include <vector>

#include "gfx/dd_types.h"

class cFrontendState {
 public:
  // Both lists empty and the title menu at (192, 240), as at program start. The scene that builds the
  // work surfaces releases them, so the reset only forgets them.
  void Reset() { *this = cFrontendState(); }

  // The front end's work surfaces (a scene's pre-drawn menu or screen) and their definitions.
  std::vector<DDSURFACEDATA> vecMenuSD;
  std::vector<DDSURFACEDEF> vecMenuSDDef;

  // The title menu's top-left corner. A picture menu is centred on its picture once that is loaded,
  // and stays there for the rest of the run.
  int nTitleMenuX = 192, nTitleMenuY = 240;

  // The world map and stage select show the ranking panel (the progress's show-ranking switch; not
  // stored, so every run starts without it).
  bool bShowRanking = false;

  // The view of the world-map image last rendered (none at start), and whether the map's numbers
  // were checked against the lists they index.
  bool bMapViewRendered = false;
  int nMapViewX = 0, nMapViewY = 0;
  bool bMapDataChecked = false;
  // The world-map marker's animation counter, shared by every draw of the marker.
  int nMarkerFrame = 0;
};
