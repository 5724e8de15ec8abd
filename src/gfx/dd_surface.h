// Surfaces of either back end: empty ones, pictures from BMP files, mirrors, release, locks,
// the transparent colour and the palette read from the palette picture.
#pragma once

#include <list>
#include <vector>

#include "gfx/dd_types.h"

// Result codes of DDCreateSurfaceFromFile.
enum : int {
  // Success is zero here, while DDCreateSurface answers nonzero for success, so the two results
  // cannot be tested alike.
  DDSR_OK = 0,
  DDSR_MIRROR = 1,
  DDSR_CREATE = 4,
  DDSR_LOADIMAGE = 8,
  DDSR_SETCOLORKEY = 9,
  DDSR_TEXTURE = 0x10
};

// The pointer is passed by reference and may come back naming another surface; a caller that still
// needs its own passes a copy, as cFont::Draw does.
void DDResolveBaseSD(DDSURFACEDATA*& sd);
void DDAllocSurfaceRecord(DDSURFACEDATA* sd);
int DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int key, int ddMemType, int dtMemType, int alias,
                    int restore);
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, int key, int bpp, int ddMemType, int dtMemType,
                            int alias, int palIndex, int mirrorWidth, int mirrorHeight, int restore);
int DDCheckSurfaceResult(int code);
int DDLoadSurfaces(DDSURFACEDATA* table, const int* indices, int count);

// A vector that outgrows its capacity moves its elements, so pointers to them must not be kept
// across an add; list elements stay where they are.
int DDAddSurfaceToVector(std::vector<DDSURFACEDATA>& surfaces, std::vector<DDSURFACEDEF>& defs, int width, int height,
                         int key, int ddMemType, int dtMemType, int alias);
int DDAddSurfaceToList(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEDEF>& defs, int width, int height,
                       int key, int ddMemType, int dtMemType, int alias);
int DDInsertSurfaceIntoList(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEDEF>& defs, unsigned position,
                            int width, int height, int key, int ddMemType, int dtMemType, int alias);
int DDRemoveSurfaceFromList(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEDEF>& defs, DDSURFACEDATA* sd);
void DDReleaseSurface(DDSURFACEDATA* sd);
void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& surfaces);
void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& surfaces);
void DDDeleteSurface(DDSURFACEDATA* sd);
int DDReloadSurface(DDSURFACEDATA* sd, int bpp);
int DDCheckLargeBitmap(int* large, const char* file, int width, int height);
void DDRoundTextureSize(int& width, int& height);
int DDCheckTextureSize(int width, int height);
int CopyBitmap(DDSURFACEDATA* sd, const char* file, int bpp, int palIndex, int mirrorWidth, int mirrorHeight);
int CreateMirror(DDSURFACEDATA* sd, DDSURFACEDATA* src, int mirrorWidth, int mirrorHeight);
void DDBuildPalIndexMap(BYTE** map, DDSURFACEDATA* sd);
int DDLock(DDSURFACEDATA* sd, void** bits, int bpp);

// Software access to a surface's pixels; resolves aliases and the virtual back buffer first.
class cSurfaceLock {
 public:
  cSurfaceLock() = default;
  explicit cSurfaceLock(DDSURFACEDATA* sd) { Lock(sd); }
  // Unlocking at the end of the scope lets users such as cFont::PutGlyph return early without a
  // call to Unlock.
  ~cSurfaceLock() { Unlock(); }
  // A copy would hold the same lock and unlock it a second time.
  cSurfaceLock(const cSurfaceLock&) = delete;
  cSurfaceLock& operator=(const cSurfaceLock&) = delete;

  bool Lock(DDSURFACEDATA* sd);
  void Unlock();
  bool Locked() const { return m_lpBits != nullptr; }

  // The surface really locked, which can differ from the one passed in once an alias is resolved;
  // LayOut compares the two for this reason.
  DDSURFACEDATA* m_lpSD = nullptr;
  void* m_lpBits = nullptr;
  // Counted in pixels: LayOut multiplies it by m_nBytesPerPixel to step from row to row in bytes.
  int m_nPitch = 0;
  int m_nBpp = 32;
  int m_nBytesPerPixel = 4;
  DDPIXELBUF* m_lpBuf = nullptr;
};

void DDSetColorKey(BYTE red, BYTE green, BYTE blue);
int DDSetColorKeyFromFile(const char* file);
int DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file, int windowMode = 0);
