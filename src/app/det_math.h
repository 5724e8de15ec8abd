// The one way game logic takes sines, cosines and arc tangents, so that a change of library
// (or a bundled correctly-rounded one) changes every caller at once.
#pragma once

#include <cmath>

// Degrees to radians, as the effects' angles are given.
inline constexpr double kDegToRad = 0.017453292519943295;

inline double DetSin(double radians) { return std::sin(radians); }
inline double DetCos(double radians) { return std::cos(radians); }
inline double DetAtan2(double y, double x) { return std::atan2(y, x); }
// Single precision, where the drawing device itself works in floats (turned quads).
inline float DetSinf(float radians) { return std::sin(radians); }
inline float DetCosf(float radians) { return std::cos(radians); }
