// The numbers that drawing code on several floors shares: the game's screen, a gauge's length, and
// the diagonal factor of effects that turn or widen a picture. One definition each, so that files
// compiled together in one batch never meet two of them.
#pragma once

// The screen the game draws, in pixels, whatever the window's size.
inline constexpr int kScreenW = 640;
inline constexpr int kScreenH = 480;

// A full hit-point gauge, in pixels: the one over a character and the ones in the status bar.
inline constexpr int kGaugeWidth = 50;

inline constexpr double kSqrt2 = 1.4142135623730951;
