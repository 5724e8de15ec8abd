// The character-effect handlers: one per effect kind, each drawing the resolved picture with its
// effect and advancing the effect one frame.
#pragma once

#include "gamedata/effect_rec.h"

struct DDSURFACEDATA;
struct GRAPHICSRC;
class cCharaBase;

// (object, target, picture, noAdvance, draw) -> 1 when the effect has ended. draw 0 (a
// transparent or off-screen object) advances without drawing and passes no picture.
using CHARAEFFECTFUNC = int (*)(cCharaBase* object, DDSURFACEDATA* target, GRAPHICSRC* src, int noAdvance, int draw);

extern const CHARAEFFECTFUNC fnCharaEffect[kCharaEffectKinds];

// Kind 0: the cell at the object's screen cell, stretched when enlarged, tinted when the picture
// says so.
void DrawPlainCell(cCharaBase* object, DDSURFACEDATA* target, GRAPHICSRC* src);
