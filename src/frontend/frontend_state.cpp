/*
 * Defines the front end's state as globals and puts them back to their starting values in one
 * call; a changed starting value must be changed in both places.
 */
#include "frontend/frontend_state.h"

std::vector<DDSURFACEDATA> vecMenuSD;
std::vector<DDSURFACEDEF> vecMenuSDDef;
int nTitleMenuX = 192;
int nTitleMenuY = 240;
int bShowRanking = 0;
bool bMapViewRendered = false;
int nMapViewX = 0, nMapViewY = 0;
bool bMapDataChecked = false;
int nMarkerFrame = 0;

void ResetFrontendState() {
  vecMenuSD.clear();
  vecMenuSDDef.clear();
  nTitleMenuX = 192;
  nTitleMenuY = 240;
  bShowRanking = 0;
  bMapViewRendered = false;
  nMapViewX = nMapViewY = 0;
  bMapDataChecked = false;
  nMarkerFrame = 0;
}
