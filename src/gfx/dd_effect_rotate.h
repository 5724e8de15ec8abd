// A picture turned by whole degrees about a pivot: one turned textured quad on Direct3D where it can
// be drawn, fixed-point inverse mapping with nearest pixels everywhere else.
#pragma once

#include "gfx/dd_types.h"

// (x, y) is where the centre of the unturned picture lies on the destination; the pivot is relative
// to the picture's top-left; positive angles turn clockwise on the screen and are not reduced.
// True in every case but a failed lock of the software path.
//
// A pivot off the centre (no caller uses one) keeps each path's own rule: the quad lands the pivot
// on (x + pivot x - width / 2, y + pivot y - height / 2), the software path on (x, y).
bool DDEffectRotate(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nPivotX, int nPivotY, int nAngle,
                    DDSURFACEDATA* lpSrcSD, int nSrcX, int nSrcY, int nFlags);

// The software path's turn, sine and cosine times 1024 truncated toward zero.
struct DDROTATEFIXED {
  int S, C;
};
DDROTATEFIXED DDRotateFixed(int nAngle);
// The turn back by the same angle, as the software path maps destination points to the picture.
DDROTATEFIXED DDRotateFixedBack(int nAngle);

// The points (u, v) the software path scans, in picture coordinates: the turned picture's corners
// 2 pixels wider on each side, cut to the points whose destination pixel exists.
struct DDROTATEBOX {
  long long u0, u1, v0, v1;
};
DDROTATEBOX DDRotateBox(long long x, long long y, long long w, long long h, long long pivotX, long long pivotY,
                        int nAngle, int nDstWidth, int nDstHeight);
