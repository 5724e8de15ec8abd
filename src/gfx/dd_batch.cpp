/*
 * Holds back blits and draws them together when their batch ends. Open batches form a stack in
 * BatchList, and queuing, suspending and registering textures act on the innermost one only.
 * DDEndBatch sorts a merging batch by key, splits the items into runs of equal source, target and
 * state, and gives each run to DrawRun. The queues hold plain surface pointers, so
 * DDForgetQueuedSurface has to be called before a surface is freed.
 */
#include "gfx/dd_batch.h"

#include <algorithm>

#include "app/app_state.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_raster.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"

namespace {
DDBATCH* Current() { return BatchList.empty() ? nullptr : &BatchList.back(); }

bool SameRun(const DDBATCHITEM& a, const DDBATCHITEM& b) {
  return a.lpSrcSD == b.lpSrcSD && a.lpDstSD == b.lpDstSD && a.dwDiffuse == b.dwDiffuse && a.nFlags == b.nFlags &&
         a.nColorOp == b.nColorOp && a.nAlphaOp == b.nAlphaOp && a.nReserved == b.nReserved;
}

void DrawRun(const DDBATCHITEM* items, std::size_t n) {
  DDSURFACEDATA* dst = items[0].lpDstSD;
  DDSURFACEDATA* src = items[0].lpSrcSD;
  if (!DDBeginScene() || !DDSetRenderTarget(dst)) return;
  DDPIXELBUF* d = dst->lpDT ? dst->lpDT->lpSurface : nullptr;
  DDPIXELBUF* s = src->lpDT ? src->lpDT->lpSurface : nullptr;
  if (d && s && nDDDeviceState == DDDEV_OK) {
    // A keyed source drawn with flags 0 first gets its rectangles filled with the target's clear
    // value. All clears of the run come before its first quad, so overlapping items do not wipe
    // each other.
    if (items[0].nFlags == 0 && src->lpDT->bColorKey) {
      DWORD clear = DDTransparentClearValue(dst);
      for (std::size_t i = 0; i < n; ++i)
        RasterClear(d, items[i].x, items[i].y, items[i].nWidth, items[i].nHeight, clear);
    }
    RASTERSTATE rs;
    rs.dwDiffuse = items[0].dwDiffuse;
    rs.nColorOp = items[0].nColorOp;
    rs.nAlphaOp = items[0].nAlphaOp;
    for (std::size_t i = 0; i < n; ++i) {
      const DDBATCHITEM& it = items[i];
      rs.dwDiffuse = it.dwDiffuse;
      RasterTexturedQuad(d, it.x, it.y, it.nWidth, it.nHeight, s, it.nSrcX, it.nSrcY, it.nSrcWidth, it.nSrcHeight, rs);
    }
  }
  DDSetRenderTarget(lpDTCon->lpTargetSD);
}
}  // namespace

int DDOpenBatchCount() { return static_cast<int>(BatchList.size()); }

void DDBeginBatch(int merge) {
  // Past the limit nothing opens: the blits go to the innermost open batch, and the matching end
  // closes that one, so batches left open by mistake are still drawn and closed.
  if (!lpDTCon || BatchList.size() >= kMaxOpenBatches) return;
  BatchList.emplace_back();
  BatchList.back().bQueue = 1;
  BatchList.back().bMerge = merge;
}

void DDSuspendBatch() {
  // Blits made while suspended are drawn at once, and so land beneath those already waiting in the
  // queue.
  if (DDBATCH* b = lpDTCon ? Current() : nullptr) b->bQueue = 0;
}

void DDResumeBatch() {
  if (DDBATCH* b = lpDTCon ? Current() : nullptr) b->bQueue = 1;
}

// Finds or registers a texture. The returned pointer lasts only until the next registration, which
// may move the vector.
DDBATCHTEX* DDBatchFindTexture(DDSURFACEDATA* sd, int hasPos, int sx, int sy) {
  DDBATCH* b = lpDTCon ? Current() : nullptr;
  if (!b || !b->bQueue || !b->bMerge || !sd) return nullptr;
  DDResolveBaseSD(sd);
  for (DDBATCHTEX& t : b->vTextures) {
    // If either side has no position, the surface alone decides, so a blit can match at most one
    // entry later.
    bool match = (!hasPos || !t.bHasPos) ? t.lpSD == sd : (t.lpSD == sd && t.nSrcX == sx && t.nSrcY == sy);
    if (match) return &t;
  }
  // Layers are 100000 apart in order of registration: the first gets 100000, the second 200000.
  int base = (static_cast<int>(b->vTextures.size()) + 1) * 100000;
  b->vTextures.push_back({sd, hasPos != 0, sx, sy, base});
  return &b->vTextures.back();
}

void DDBatchAddTexture(DDSURFACEDATA* sd) { DDBatchFindTexture(sd, 0, 0, 0); }
void DDBatchAddTextureRect(DDSURFACEDATA* sd, int sx, int sy) { DDBatchFindTexture(sd, 1, sx, sy); }

bool DDBatchQueueBlit(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw,
                      int sh, int flags) {
  DDBATCH* b = Current();
  if (!b || !b->bQueue) return false;
  DDBATCHITEM it{};
  it.lpDstSD = dst;
  it.lpSrcSD = src;
  it.x = x, it.y = y, it.nWidth = w, it.nHeight = h;
  it.nSrcX = sx, it.nSrcY = sy, it.nSrcWidth = sw, it.nSrcHeight = sh, it.nFlags = flags;
  // The state is copied now because DDBltStretchBlend resets it as soon as the blit returns.
  it.dwDiffuse = lpDTCon->dwDiffuse;
  it.nColorOp = lpDTCon->nColorOp;
  it.nAlphaOp = lpDTCon->nAlphaOp;
  bool keyed = false;
  if (b->bMerge) {
    // A source already queued passes on its key. A, B, A get keys 0, 1, 0 and are drawn as A, A,
    // B, in two runs instead of three, so B ends up on top of both.
    for (const DDBATCHITEM& q : b->vItems)
      if (q.lpSrcSD == src && (!q.bHasPos || (q.nSrcX == sx && q.nSrcY == sy))) {
        it.nKey = q.nKey;
        keyed = true;
        break;
      }
  }
  if (!keyed) {
    // Sequence number 3 in the second layer gives 200003; an unregistered source keeps the bare 3
    // and is drawn before the layers.
    it.nKey = b->nSeq++;
    for (const DDBATCHTEX& t : b->vTextures) {
      if (t.bHasPos && t.lpSD == src && t.nSrcX == sx && t.nSrcY == sy) {
        it.nKey += t.nBase;
        it.bHasPos = 1;
      } else if (!t.bHasPos && t.lpSD == src) {
        it.nKey += t.nBase;
      }
    }
  }
  it.nIndex = static_cast<int>(b->vItems.size());
  b->vItems.push_back(it);
  return true;
}

void DDEndBatch() {
  if (bQuit) return;
  if (!lpDTCon) return;
  DDBATCH* b = Current();
  if (!b) return;
  std::vector<DDBATCHITEM>& items = b->vItems;
  if (!items.empty()) {
    if (b->bMerge)
      std::sort(items.begin(), items.end(), [](const DDBATCHITEM& l, const DDBATCHITEM& r) {
        // std::sort does not keep the order of equal keys, so the queue index decides between
        // them.
        return l.nKey != r.nKey ? l.nKey < r.nKey : l.nIndex < r.nIndex;
      });
    std::size_t start = 0;
    // i goes one past the end to draw the last run: for A, A, B the runs are drawn at i = 2 and i
    // = 3.
    for (std::size_t i = 1; i <= items.size(); ++i)
      if (i == items.size() || !SameRun(items[start], items[i])) {
        DrawRun(&items[start], i - start);
        start = i;
      }
  }
  BatchList.pop_back();
}

void DDForgetQueuedSurface(DDSURFACEDATA* sd) {
  // Outer batches are searched too, since they stay open beneath the innermost one.
  for (DDBATCH& b : BatchList) {
    std::erase_if(b.vItems, [sd](const DDBATCHITEM& it) { return it.lpSrcSD == sd || it.lpDstSD == sd; });
    std::erase_if(b.vTextures, [sd](const DDBATCHTEX& t) { return t.lpSD == sd; });
  }
}

// Whatever is still queued is dropped without being drawn.
void DDDestroyAllBatches() { BatchList.clear(); }
