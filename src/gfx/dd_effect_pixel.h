// Effects that compute every pixel of a picture: box blur, mosaic, lens, colour change and
// translucency. Each back end and depth has its own path and the pictures differ between them on
// purpose. The picture is (source x, source y, width, height) of the source, drawn with its top-left
// at (x, y); nothing outside either surface is read or written. A failed lock returns false with
// nothing drawn.
#pragma once

#include "gfx/dd_types.h"

// Each pixel the average of the box of 2 rx x 2 ry source pixels around it (one more on the upper
// left), inside the picture. Nothing at 8 bits per pixel.
bool DDEffectBlur(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nRadiusX, int nRadiusY,
                  DDSURFACEDATA* lpSrcSD, int nSrcX, int nSrcY, int nFlags, const DDBLENDPARAM* lpBlend);
// Blocks of nSize x nSize of one colour: the corner pixel's (Direct3D, 8 bits) or the average.
bool DDEffectMosaic(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nSize, DDSURFACEDATA* lpSrcSD,
                    int nSrcX, int nSrcY, int nFlags, const DDBLENDPARAM* lpBlend);
// A spherical magnifier of nRadius about the centre; smaller distances magnify more. False when the
// lens would be flat or an argument is negative.
bool DDEffectLens(DDSURFACEDATA* lpDstSD, int nCenterX, int nCenterY, int nRadius, int nDistance,
                  DDSURFACEDATA* lpSrcSD, int nSrcCenterX, int nSrcCenterY, int nFlags, int bClear,
                  const DDBLENDPARAM* lpBlend);
// Every pixel pulled toward palette entry bColorIndex, more with each step of strength.
bool DDEffectColorChange(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD,
                         int nSrcX, int nSrcY, int nFlags, const PALETTEENTRY* lpPalette, const BYTE* lpBlendTable,
                         BYTE bColorIndex, int nStrength, const DDBLENDPARAM* lpBlend);
// The picture mixed with what lies under it: with opacity 255 - nAlpha on the Direct3D quad,
// half and half everywhere else.
bool DDEffectTranslucent(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD,
                         int nSrcX, int nSrcY, int nFlags, const BYTE* lpBlendTable, int nAlpha);
bool DDEffectTranslucentHalf(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD,
                             int nSrcX, int nSrcY, int nFlags, const BYTE* lpBlendTable);
