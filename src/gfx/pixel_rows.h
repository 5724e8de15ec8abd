// Row kernels of the software device: the rounding rules of pixel_formats.h applied to whole rows at
// once, so that each drawing call picks its loops once and then runs them without per-pixel
// dispatch, bounds checks or out-of-line accessors.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/pixel_formats.h"

namespace rows {

// A pixel layout with its conversions as tables: decoding is px::Decode, storing px::Store.
struct Codec {
  int nBpp = 32;
  DDPIXELSHIFTS fmt{};
  bool bStd32 = false;  // 32 bits, channels at 16, 8, 0 (alpha at 24 when there is one)
  bool bHasAlpha = false;
  bool bRoundTrip = false;         // storing a decoded pixel gives the same pixel, for every pixel value
  std::uint32_t dwForce = 0;       // what decoding a 32-bit standard pixel ORs in (opaque without alpha)
  std::uint32_t dec[4][256] = {};  // field value -> channel (r, g, b, a)
  std::uint32_t enc[4][256] = {};  // channel -> rounded field, in place

  std::uint32_t Decode(std::uint32_t p) const {
    if (bStd32) return p | dwForce;
    std::uint32_t a = bHasAlpha ? dec[3][(p >> fmt.nShiftA) & fmt.nMaskA] : 255u;
    return a << 24 | dec[0][(p >> fmt.nShiftR) & fmt.nMaskR] << 16 | dec[1][(p >> fmt.nShiftG) & fmt.nMaskG] << 8 |
           dec[2][(p >> fmt.nShiftB) & fmt.nMaskB];
  }
  std::uint32_t Store(std::uint32_t argb) const {
    if (bStd32) return bHasAlpha ? argb : argb & 0x00FFFFFFu;
    std::uint32_t p = enc[0][px::R(argb)] | enc[1][px::G(argb)] | enc[2][px::B(argb)];
    return bHasAlpha ? p | enc[3][px::A(argb)] : p;
  }
};

// The codec of a 16- or 32-bit layout (made once per layout and kept).
const Codec& CodecOf(int bpp, const DDPIXELSHIFTS& fmt);

// Decodes n pixels of a 16- or 32-bit row into 0xAARRGGBB: pixel k is row[cols[k]], or row[k]
// without cols.
void DecodeRow(const Codec& c, const void* row, const int* cols, int n, std::uint32_t* out);
// Decodes n pixels of a 16- or 32-bit row as the screen shows them: px::Decode made opaque.
void OpaqueRow(const Codec& c, const void* row, int n, std::uint32_t* out);
// A palette of 256 colours as the colours of every pair of indices, so that a look-up gives two pixels:
// an index alone has no vector instruction that looks it up before AVX2, and AVX2's gather is no
// faster. Made again only when the colours change (512 KB: a few microseconds, written a vector at a
// time).
struct PALETTEPAIRS {
  std::uint32_t made[256] = {};
  std::vector<std::uint64_t> pairs;
  void Use(const std::uint32_t* colours);
};
// n palette indices through the palette.
void PaletteRow(const std::uint8_t* row, int n, const PALETTEPAIRS& palette, std::uint32_t* out);
// Stores n colours into a 16- or 32-bit row.
void StoreRow(const Codec& c, const std::uint32_t* argb, int n, void* row);

// dst = px::BlendOver(src, dst | force) & keep for n pixels of 0xAARRGGBB.
void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int n, std::uint32_t force = 0,
              std::uint32_t keep = 0xFFFFFFFFu);
// BlendRow over rowCount rows, each pitch (in pixels) further on.
void BlendRect(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int n, int rowCount,
               std::uint32_t force = 0, std::uint32_t keep = 0xFFFFFFFFu);
// BlendRow with the source read backward: pixel k takes srcLast[-k] (a mirrored texture row).
void BlendRowReversed(const std::uint32_t* srcLast, std::uint32_t* dst, int n, std::uint32_t force = 0,
                      std::uint32_t keep = 0xFFFFFFFFu);
// The same with one source colour for every pixel.
void BlendColorRow(std::uint32_t color, std::uint32_t* dst, int n, std::uint32_t force = 0,
                   std::uint32_t keep = 0xFFFFFFFFu);

// dst = (src | set) & keep for n 32-bit pixels.
void SolidRow(const std::uint32_t* src, std::uint32_t* dst, int n, std::uint32_t set, std::uint32_t keep);

// dst = src where src has the bit, for n 16-bit pixels (a one-bit alpha deciding).
void SelectRow16(const std::uint16_t* src, std::uint16_t* dst, int n, std::uint16_t bit);

// n pixels of the value at the depth (8, 16 or 32 bits).
void FillRow(void* row, int bpp, int n, std::uint32_t value);

}  // namespace rows
