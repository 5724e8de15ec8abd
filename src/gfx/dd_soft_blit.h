// The software copies between pixel buffers that blits end in when no textured quad draws them: the
// DirectDraw-style blit (exact colour-key test, truncating stretch), the Direct3D-style copy out of
// system memory, and rectangle fills. Each comes with its pixel-by-pixel form, the rule that the row
// loops must give exactly (the tests hold them to it).
#pragma once

#include "gfx/dd_types.h"

// The DirectDraw blit of rectangles already clipped: pixel (x + j, y + i) takes source pixel
// (sx + j * sw / w, sy + i * sh / h), truncated, unless it is the key. Pixels outside either buffer
// are left out.
void SoftBlt(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh, bool keyed,
             std::uint32_t key);
void SoftBltGeneric(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh,
                    bool keyed, std::uint32_t key);

// The Direct3D copy in software. Limits are the surfaces' sizes (the buffers may be larger); a
// mirrored range reads one texel further on; keyed leaves out texels without alpha (16 bits: neither
// of the bits 0xA000); to565 writes 1-5-5-5 texels into the full-screen 5-6-5 back buffer.
struct SOFTCOPYLIMITS {
  int nDstWidth, nDstHeight, nSrcWidth, nSrcHeight;
};
void SoftCopyD3D(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh,
                 const SOFTCOPYLIMITS& lim, bool keyed, bool to565);
void SoftCopyD3DGeneric(DDPIXELBUF* d, int x, int y, int w, int h, DDPIXELBUF* s, int sx, int sy, int sw, int sh,
                        const SOFTCOPYLIMITS& lim, bool keyed, bool to565);

// The rectangle (x, y, w, h) cut to width x height (and to the buffer) takes the value.
void SoftFill(DDPIXELBUF* b, int width, int height, int x, int y, int w, int h, std::uint32_t value);
void SoftFillGeneric(DDPIXELBUF* b, int width, int height, int x, int y, int w, int h, std::uint32_t value);
