#include "play/objects/chara_effect.h"

#include "gfx/dd_blit.h"
#include "play/objects/chara_base.h"
#include "play/objects/graphic_src.h"

void DrawPlainCell(cCharaBase* o, DDSURFACEDATA* target, GRAPHICSRC* g) {
  if (!g || !g->lpSD) return;
  const int l = o->m_rcScreen.left, t = o->m_rcScreen.top;
  const int w = o->m_nCellW, h = o->m_nCellH;
  if (!o->IsEnlarged(*g)) {
    if (g->bBlend)
      DDBltBlend(target, l, t, w, h, g->lpSD, g->nSrcX, g->nSrcY, 1, g->Blend);
    else
      DDBlt(target, l, t, w, h, g->lpSD, g->nSrcX, g->nSrcY, 1);
    return;
  }
  const int sw = g->cCellFactor * o->m_nBaseCellW, sh = g->cCellFactor * o->m_nBaseCellH;
  if (g->bBlend)
    DDBltStretchBlend(target, l, t, w, h, g->lpUseSD, g->nSrcX, g->nSrcY, sw, sh, 1, g->Blend);
  else
    DDBltStretch(target, l, t, w, h, g->lpUseSD, g->nSrcX, g->nSrcY, sw, sh, 1);
}

namespace {

int Plain(cCharaBase* o, DDSURFACEDATA* target, GRAPHICSRC* g, int, int draw) {
  if (draw) DrawPlainCell(o, target, g);
  return 0;
}

// The kinds with an effect of their own draw the plain picture until their handlers are built, and
// still run their time, so that an effect ends, and a death effect completes, when it would.
int PlainTimed(cCharaBase* o, DDSURFACEDATA* target, GRAPHICSRC* g, int noAdvance, int draw) {
  if (draw) DrawPlainCell(o, target, g);
  if (noAdvance) return 0;
  return o->m_CharaEffect.Step();
}

}  // namespace

const CHARAEFFECTFUNC fnCharaEffect[kCharaEffectKinds] = {
    Plain,      PlainTimed, PlainTimed, PlainTimed, PlainTimed, PlainTimed, PlainTimed, PlainTimed, PlainTimed,
    PlainTimed, PlainTimed, PlainTimed, PlainTimed, PlainTimed, PlainTimed, PlainTimed, PlainTimed,
};
