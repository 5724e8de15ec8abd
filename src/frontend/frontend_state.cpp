#include "frontend/frontend_state.h"

std::vector<DDSURFACEDATA> vecMenuSD;
std::vector<DDSURFACEDEF> vecMenuSDDef;
int nTitleMenuX = 192;
int nTitleMenuY = 240;

void ResetFrontendState() {
  vecMenuSD.clear();
  vecMenuSDDef.clear();
  nTitleMenuX = 192;
  nTitleMenuY = 240;
}
