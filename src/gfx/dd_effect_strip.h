// Effects that cut a picture into strips, quarters or bands and blit each piece to a displaced place
// with the ordinary blits, so that they look the same on both back ends and at every depth. Each
// call draws one frame from the values its caller passes; durations and interpolation are the
// caller's.
#pragma once

#include "gfx/dd_types.h"

// Rows (columns when bColumns) of nThickness pixels shifted sideways (up and down) along a sine of
// nWaveCount periods over the picture, moved along by nPhase degrees.
void DDEffectWave(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nWaveCount, double dAmplitude,
                  int nPhase, int nThickness, DDSURFACEDATA* lpSrcSD, int nSrcX, int nSrcY, int nFlags, int bColumns);
// Odd strips pushed back by nOffset, then even strips forward: the last drawn lie on top.
int DDEffectSplit(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nThickness, int nOffset,
                  DDSURFACEDATA* lpSrcSD, int nSrcX, int nSrcY, int nFlags, int bColumns);
// The front or back picture squeezed toward its centre line by a triangle wave of nPosition.
int DDEffectDepthRotate(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpFrontSD,
                        int nFrontX, int nFrontY, DDSURFACEDATA* lpBackSD, int nBackX, int nBackY, int nSrcWidth,
                        int nSrcHeight, int nFlags, int nPosition, int nAxis);
// The four quarters pushed out from the centre by nSpread.
void DDEffectBurst(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int nSrcX,
                   int nSrcY, int nSpread, int nFlags);
// Only what lies inside the circle of nRadius, drawn in horizontal bands of nThickness rows.
void DDEffectCircle(DDSURFACEDATA* lpDstSD, int nCenterX, int nCenterY, int nHalfWidth, int nHalfHeight, int nRadius,
                    int nThickness, DDSURFACEDATA* lpSrcSD, int nSrcCenterX, int nSrcCenterY, int nFlags);

// The blits and batch calls the effects above draw with (the real ones unless a test records them).
struct DDSTRIPBLITS {
  int (*lpBlt)(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy, int flags);
  int (*lpBltStretch)(DDSURFACEDATA* dst, int x, int y, int width, int height, DDSURFACEDATA* src, int sx, int sy,
                      int sw, int sh, int flags);
  void (*lpBeginBatch)(int merge);
  void (*lpEndBatch)();
};
extern DDSTRIPBLITS StripBlits;
// The real blits, for a test to put back.
DDSTRIPBLITS DDDefaultStripBlits();
