// Records of the graphics layer: surfaces, their definitions, the two back-end contexts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/pixel_formats.h"
#include "platform/zeroed_memory.h"

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using D3DCOLOR = std::uint32_t;

struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};
struct RGBTRIPLE {
  BYTE rgbtBlue, rgbtGreen, rgbtRed;
};

inline constexpr BYTE PC_RESERVED = 0x01;
inline constexpr BYTE PC_EXPLICIT = 0x02;

// Memory of one surface of the software device: the pixels at the surface's depth.
// 8-bit pixels are palette indices; 16- and 32-bit pixels follow fmt.
// A fresh buffer that must start out holding one value (FillFresh) keeps the value pending and writes
// it when its pixels are first reached: every way to them (Bits, the rows, Get and Put) passes
// through Settle. Many such surfaces are made at start-up and some are never drawn at all.
struct DDPIXELBUF {
  plat::ZeroedVector<std::uint32_t> store;  // whole rows; 8- and 16-bit pixels packed into it; sized once
  int nWidth = 0, nHeight = 0;
  int nPitch = 0;  // in pixels
  int nBpp = 32;
  DDPIXELSHIFTS fmt = px::kARGB8888;
  bool bLost = false;  // DirectDraw: the memory was taken away (IsLost)

  void* Bits() { return Settle(); }
  std::uint8_t* Row8(int y) { return reinterpret_cast<std::uint8_t*>(Settle()) + static_cast<std::size_t>(y) * nPitch; }
  std::uint16_t* Row16(int y) {
    return reinterpret_cast<std::uint16_t*>(Settle()) + static_cast<std::size_t>(y) * nPitch;
  }
  std::uint32_t* Row32(int y) { return Settle() + static_cast<std::size_t>(y) * nPitch; }
  std::uint32_t Get(int x, int y);
  void Put(int x, int y, std::uint32_t v);
  void Fill(std::uint32_t v);
  // Fill for a buffer nobody has reached into yet (just made): written on first access, and not at
  // all when the value is zero, as the fresh memory is.
  void FillFresh(std::uint32_t v);
  void Prefault();  // about to be written whole: its pages at once rather than one by one
  void Poison();    // what a lost resource shows until it is refilled

 private:
  // A surface made on the loading thread may first be reached from another one: the pending value is
  // written once, under a lock, and published by the flag.
  std::uint32_t* Settle() {
    if (bPendingFill.load(std::memory_order_acquire)) WritePendingFill();
    return store.data();
  }
  void WritePendingFill();
  void FillRows(std::uint32_t v);

  std::atomic<bool> bPendingFill{false};
  std::uint32_t nPendingFill = 0;
};

DDPIXELBUF* NewPixelBuf(int width, int height, int bpp, const DDPIXELSHIFTS& fmt);

enum DTMEMORYTYPE { DTMEMORYTYPE_VIDEO_RT = 0, DTMEMORYTYPE_SYSTEM = 1, DTMEMORYTYPE_VIDEO_NORT = 2 };

// Direct3D record of a surface.
struct DTDATA {
  int nID = 0;
  DDPIXELBUF* lpSurface = nullptr;  // the texture's level 0 (or the device back buffer)
  bool bHasVB = false;              // its quad vertex buffer exists
  int nMemType = 0;                 // DTMEMORYTYPE
  bool bColorKey = false;
  bool bRenderTarget = false;
  bool bBackBuffer = false;  // the device back buffer, not a texture
  BYTE* lpPalIndex = nullptr;
};

// DirectDraw record of a surface.
struct DDDATA {
  DDPIXELBUF* lpDDSurface = nullptr;
  BYTE* lpPalIndex = nullptr;
  bool bColorKey = false;  // a source colour key is set
  DWORD dwColorKey = 0;
};

struct DDSURFACEDATA {
  DTDATA* lpDT = nullptr;
  DDDATA* lpDDS = nullptr;
  char szName[260] = {};
  int nWidth = 0, nHeight = 0;
  int nSurfWidth = 0, nSurfHeight = 0;
  char szFileName[260] = {};
  int nMemType = 0;
  int nMirrorWidth = 0, nMirrorHeight = 0;
  DDSURFACEDATA* lpBaseSD = nullptr;
  bool bLost = false;
};

struct DDSURFACEDEF {
  char szFileName[260];
  bool bColorKey;
  int nMemType;
  int nDTMemType;
  bool bAlias;
  bool bPalIndex;
  bool bOptional;
  int nMirrorWidth;
  int nMirrorHeight;
  int nWidth;
  int nHeight;
};

struct DDBLENDPARAM {
  D3DCOLOR dwColor;
  int nColorOp;
};

// The Direct3D-style back end's record.
struct DTCONTEXT {
  int fmtBackBuffer = 0;  // 16 or 32 (bits), with bFullScreen16 telling 5-6-5
  int fmtTexture = 0;
  bool bFullScreen565 = false;
  bool bPow2 = false;
  bool bSquareOnly = false;
  bool bDynamicTextures = true;
  int nMaxTextureWidth = 8192;
  int nMaxTextureHeight = 8192;
  bool bVirtualBackBuffer = false;
  DDSURFACEDATA* lpTargetSD = nullptr;
  bool bCopyingVirtual = false;
  RGBTRIPLE rgbColorKey{};
  RGBTRIPLE rgbColorKeyFile{};
  DWORD dwColorKeyTex = 0;
  DWORD dwColorKeyBack = 0;
  WORD wColorKey_16 = 0;
  WORD wColorKeyBack_16 = 0;
  // The window thread ends the scene when a dialog opens over a running game.
  std::atomic<bool> bInScene{false};
  DWORD dwDiffuse = 0xFFFFFFFF;
  int nColorOp = 4;
  int nAlphaOp = 2;
  int nNextSurfaceID = 1;
  int nNextFontID = 0;
  DDSURFACEDATA* lpRenderTarget = nullptr;  // what SetRenderTarget chose last
  std::string strTextureError;
};

// The DirectDraw-style back end's record.
struct DDCONTEXT {
  RGBTRIPLE rgbColorKey{};
  RGBTRIPLE rgbKey24{};
  int nNextFontID = 0;
};
