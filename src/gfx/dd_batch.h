// Sprite batches of the Direct3D-style back end: blits queued between DDBeginBatch and DDEndBatch,
// drawn in runs of one texture and state, optionally gathered by texture and registered layers.
#pragma once

#include <list>
#include <vector>

#include "gfx/dd_types.h"

struct DDBATCHITEM {
  int nIndex, nKey;
  DDSURFACEDATA* lpDstSD;
  DDSURFACEDATA* lpSrcSD;
  int x, y, nWidth, nHeight, nSrcX, nSrcY, nSrcWidth, nSrcHeight, nFlags;
  DWORD dwDiffuse;
  int nColorOp, nAlphaOp, nReserved;
  bool bHasPos;
};

struct DDBATCHTEX {
  DDSURFACEDATA* lpSD;
  bool bHasPos;
  int nSrcX, nSrcY, nBase;
};

struct DDBATCH {
  bool bQueue = false;
  std::vector<DDBATCHITEM> vItems;
  int nSeq = 0;
  bool bMerge = false;
  std::vector<DDBATCHTEX> vTextures;
};

inline constexpr int kMaxOpenBatches = 100;

void DDBeginBatch(int merge);
void DDSuspendBatch();
void DDResumeBatch();
void DDBatchAddTexture(DDSURFACEDATA* sd);
void DDBatchAddTextureRect(DDSURFACEDATA* sd, int sx, int sy);
DDBATCHTEX* DDBatchFindTexture(DDSURFACEDATA* sd, int hasPos, int sx, int sy);
void DDEndBatch();
int DDOpenBatchCount();

// Called by DDBltStretch after clipping: queues the blit when a batch is open and queuing.
bool DDBatchQueueBlit(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw,
                      int sh, int flags);
// A released surface leaves every queue, so that no batch draws from freed memory.
void DDForgetQueuedSurface(DDSURFACEDATA* sd);
void DDDestroyAllBatches();
