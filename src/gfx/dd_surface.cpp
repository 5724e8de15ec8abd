/*
 * Makes, fills, locks, reloads and frees surfaces, which hold either a Direct3D record (lpDT) or a
 * DirectDraw one (lpDDS), depending on the context in use. Pictures go from file to texture row by
 * row in Direct3D, and through CopyBitmap under a lock in DirectDraw. Creation charges
 * nDDVideoMemoryUsed and, for textures, enters the surface in SurfaceList; DDDeleteSurface undoes
 * both, so a surface must be released before its memory goes away. The colour key has to be set
 * before pictures are loaded, because loading bakes it into the pixels.
 */
#include "gfx/dd_surface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "app/report.h"
#include "gfx/bmp_loader.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_present.h"
#include "gfx/gfx_state.h"
#include "gfx/gfx_texts.h"
#include "gfx/pixel_rows.h"

namespace {

// A null src gives an empty name, and longer names are cut to 259 characters plus the terminator.
// The self test matters because snprintf must not read from the buffer it writes.
void CopyName(char (&dst)[260], const char* src) {
  if (src == dst) return;  // a reload passes the surface's own file name
  std::snprintf(dst, sizeof dst, "%s", src ? src : "");
}

// Taken from the buffer itself, so the charge at creation and the refund at deletion agree for the
// same buffer.
long long BufBytes(const DDPIXELBUF* b) { return b ? static_cast<long long>(b->store.size()) * 4 : 0; }

// A request that exactly fills the memory still fits.
bool VideoMemoryLeft(long long bytes) { return nDDVideoMemoryUsed + bytes <= DDDeviceCaps.nVideoMemory; }

// The fatal end of a texture that cannot be made even in system memory.
void TextureFatal() {
  if (lpDTCon && !lpDTCon->strTextureError.empty()) ErrorBoxf("%s", lpDTCon->strTextureError.c_str());
  // The close is only posted, so control comes back here and the caller still has to return its
  // failure.
  bQuit = 1;
  plat::PostMessage(hWndMain, WM_CLOSE, 0, 0);
}

// A picture that failed to read: the debug box the original shows, and a report line that says why.
void ReportPictureError(const char* file, BmpError e) {
  DebugErrorBoxf("%s", file);
  Reportf("LoadImage Err %s (%s)", file, BmpErrorText(e));
}

// Mirrored column inside its cell of width w.
int MirrorIndex(int x, int w) { return w > 0 ? w * (x / w + 1) - x % w - 1 : x; }

// The D3D texture texel for a picture pixel: the colour key becomes transparent black.
std::uint32_t TexelFor(std::uint32_t rgb, bool keyed, DWORD key) {
  // The picture pixel and the key both carry alpha 0xFF, so the test compares colour alone. It
  // runs before encoding: a near colour that would share the key's 16-bit value stays opaque.
  std::uint32_t argb = 0xFF000000u | rgb;
  if (keyed && argb == key) return 0;
  return px::Encode(argb, pfSurface);
}

// The picture's rows straight from the file into the texture. A picture with a colour table goes
// through a table of the texel of each index; other pictures through one decoded row at a time.
void FillTextureFromPicture(DDSURFACEDATA* sd, const cBmpImage& img, const cBmpRows& rows, bool keyed) {
  DDPIXELBUF* buf = sd->lpDT->lpSurface;
  DWORD key = 0xFF000000u;
  // At 16 bits rgbColorKey may hold bare field values, as DDSetColorKeyFromFile passes them, and
  // these would not match the picture's 8-bit channels. rgbColorKeyFile keeps the full channels
  // for this test.
  const RGBTRIPLE& t = nDDBpp == 16 ? lpDTCon->rgbColorKeyFile : lpDTCon->rgbColorKey;
  key |= static_cast<DWORD>(t.rgbtRed) << 16 | t.rgbtGreen << 8 | t.rgbtBlue;
  // The common layout stores the colour as it is (without alpha in the layout, without its byte).
  const bool plain = buf->nBpp == 32 && rows::CodecOf(32, pfSurface).bStd32;
  // In a format without alpha the top byte is stored as zero: 0xFF102030 goes in as 0x00102030.
  const std::uint32_t keep = pfSurface.nMaskA ? 0xFFFFFFFFu : 0x00FFFFFFu;
  auto texel = [&](std::uint32_t rgb) {
    if (!plain) return TexelFor(rgb, keyed, key);
    const std::uint32_t argb = 0xFF000000u | rgb;
    return keyed && argb == key ? 0 : argb & keep;
  };
  // Takes a function from column to texel and chooses the depth once per row, outside the pixel
  // loop.
  auto store = [&](int y, int w, auto&& texelAt) {
    if (buf->nBpp == 32) {
      std::uint32_t* dst = buf->Row32(y);
      for (int x = 0; x < w; ++x) dst[x] = texelAt(x);
    } else if (buf->nBpp == 16) {
      std::uint16_t* dst = buf->Row16(y);
      for (int x = 0; x < w; ++x) dst[x] = static_cast<std::uint16_t>(texelAt(x));
    } else {
      for (int x = 0; x < w; ++x) buf->Put(x, y, texelAt(x));
    }
  };
  // The buffer is fresh, so the texture's padding beyond the picture is zero already.
  buf->Prefault();
  // Rounding up makes the texture at least as large as the picture, but the smaller size is used
  // for both so that neither is overrun.
  const int w = std::min(img.nWidth, buf->nWidth), h = std::min(img.nHeight, buf->nHeight);
  if (img.Indexed()) {
    // The key test and the encoding run once per colour instead of once per pixel. All 256 entries
    // are read, so vColors must hold that many.
    std::uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = texel(img.vColors[i]);
    // As wide as the picture, not as w: IndexRow is given only the picture and the row, never the
    // clipped width.
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(img.nWidth));
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* src = rows.IndexRow(img, y, scratch.data());
      store(y, w, [&](int x) { return table[src[x]]; });
    }
    return;
  }
  std::vector<std::uint32_t> line(static_cast<std::size_t>(img.nWidth));
  for (int y = 0; y < h; ++y) {
    rows.RowRGB(img, y, line.data());
    store(y, w, [&](int x) { return texel(line[static_cast<std::size_t>(x)]); });
  }
}

// Adds the buffer's size to the video memory total, or takes it off with sign -1. The memory type
// must be set before the charge, and the refund must come before the buffer is deleted, since both
// are read here. System memory is not counted.
void AccountVideo(DDSURFACEDATA* sd, int sign) {
  DDPIXELBUF* b = DDSurfaceBuf(sd);
  if (!b) return;
  bool video = sd->lpDT ? sd->lpDT->nMemType != DTMEMORYTYPE_SYSTEM : sd->nMemType == 0;
  if (video) nDDVideoMemoryUsed += sign * BufBytes(b);
}

}  // namespace

namespace {
// The Direct3D record of a surface being made (a restore keeps name, ID and vertex buffer).
DTDATA* NewTextureRecord(DDSURFACEDATA* sd, const char* name, const char* file, int key, int dtMemType, int alias,
                         int restore) {
  DDAllocSurfaceRecord(sd);
  DTDATA* dt = sd->lpDT;
  // A restore also keeps the memory type, the key flag and the old buffer pointer, which the
  // caller still needs.
  if (restore) return dt;
  CopyName(sd->szName, name);
  CopyName(sd->szFileName, file);
  dt->nMemType = dtMemType;
  // The old pointer is dropped without being freed, so a surface being made anew must have been
  // released first, as DDLoadSurfaces does.
  dt->lpSurface = nullptr;
  dt->bColorKey = key == 1;
  // An alias gets no ID and no buffer of its own.
  if (!alias) {
    dt->nID = lpDTCon->nNextSurfaceID++;
    dt->bHasVB = 1;
  }
  return dt;
}
}  // namespace

// Replaces the caller's pointer, passed by reference, with its base surface. It follows one link
// only and does nothing without a Direct3D context.
void DDResolveBaseSD(DDSURFACEDATA*& sd) {
  if (lpDTCon && sd && sd->lpBaseSD) sd = sd->lpBaseSD;
}

// Keeps a record that already exists, which is what lets a restore find its old values. The choice
// follows bDirect3D, which must agree with lpDTCon: NewTextureRecord uses lpDT straight away.
void DDAllocSurfaceRecord(DDSURFACEDATA* sd) {
  if (bDirect3D) {
    if (!sd->lpDT) sd->lpDT = new DTDATA;
  } else if (!sd->lpDDS) {
    sd->lpDDS = new DDDATA;
  }
}

// Adjusts both sizes in place to what the device accepts.
void DDRoundTextureSize(int& width, int& height) {
  if (lpDTCon && lpDTCon->bPow2) {
    auto round = [](int v) {
      if (v > 0 && (v & (v - 1)) == 0) return v;
      int top = 0;
      for (int b = 30; b >= 0; --b)
        if (v & (1 << b)) {
          top = 1 << b;
          break;
        }
      // top is the highest bit set, so the result is the next power of two: 300 finds 256 and
      // gives 512. Zero gives 2.
      return top ? top * 2 : 2;
    };
    width = round(width);
    height = round(height);
  }
  // Done after the rounding, so the shared side is still a power of two where one is required: 256
  // x 64 becomes 256 x 256.
  if (lpDTCon && lpDTCon->bSquareOnly) width = height = width > height ? width : height;
}

// Only logs and reports; the callers here add a warning and go on with the size. Both sides are
// tested so that each gets its own message. Needs lpDTCon.
int DDCheckTextureSize(int width, int height) {
  bool ok = true;
  if (width > lpDTCon->nMaxTextureWidth) {
    DebugLogf(kTxtMaxWidth, lpDTCon->nMaxTextureWidth);
    ok = false;
  }
  if (height > lpDTCon->nMaxTextureHeight) {
    DebugLogf(kTxtMaxHeight, lpDTCon->nMaxTextureHeight);
    ok = false;
  }
  return ok;
}

// Makes an empty surface and returns 1, or 0 on failure. The Direct3D half settles the memory type
// first, then replaces the buffer, then does the accounting, and each step relies on the one
// before. In the DirectDraw half alias and restore have no effect.
int DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int key, int ddMemType, int dtMemType, int alias,
                    int restore) {
  if (width <= 0 || height <= 0) return 0;
  if (lpDTCon) {
    DTDATA* dt = NewTextureRecord(sd, "OffScreen", "E", key, dtMemType, alias, restore);
    // An alias records sizes and memory type only; it allocates no pixels and stays out of
    // SurfaceList.
    if (alias) {
      sd->nWidth = sd->nSurfWidth = width;
      sd->nHeight = sd->nSurfHeight = height;
      sd->nMemType = ddMemType;
      return 1;
    }
    int tw = width, th = height;
    DDRoundTextureSize(tw, th);
    if (!DDCheckTextureSize(tw, th)) DebugLog(kTxtSizeWarnEmpty);
    // A restore trusts the recorded type and ignores the argument.
    int type = restore ? dt->nMemType : dtMemType;
    if (type == DTMEMORYTYPE_VIDEO_NORT) type = DTMEMORYTYPE_VIDEO_RT;
    // Counts the rounded size, since that is what gets allocated: 300 x 200 may cost 512 x 256.
    long long bytes = static_cast<long long>(tw) * th * (nDDBpp / 8);
    if (type == DTMEMORYTYPE_VIDEO_RT) {
      dt->bRenderTarget = 1;
      if (!VideoMemoryLeft(bytes)) {
        DebugLog(kTxtVramEmpty);
        type = DTMEMORYTYPE_SYSTEM;
      }
    }
    if (type == DTMEMORYTYPE_SYSTEM && !restore) {
      // A target that fell back to system memory loses the render target flag set just above.
      dt->bRenderTarget = 0;
      if (DDDeviceCaps.bFailSystemTextures) {
        DebugLogf("D3DXCreateTexture Err hr = %x", 0x8876017Cu);
        TextureFatal();
        return 0;
      }
    }
    if (type == DTMEMORYTYPE_SYSTEM && restore) return 1;  // system textures survive a reset as they are
    dt->nMemType = type;
    DDDeletePixelBuf(dt->lpSurface);
    dt->lpSurface = NewPixelBuf(tw, th, nDDBpp, pfSurface);
    // nWidth and nHeight keep the size asked for, while nSurfWidth and nSurfHeight hold the
    // rounded size of the texture.
    sd->nWidth = width;
    sd->nHeight = height;
    sd->nSurfWidth = tw;
    sd->nSurfHeight = th;
    sd->nMemType = ddMemType;
    AccountVideo(sd, +1);
    // Render targets start out in the opaque key colour, converted to the surface format.
    if (dt->bRenderTarget) dt->lpSurface->FillFresh(px::Store(lpDTCon->dwColorKeyBack, pfSurface));
    // A restored surface is in the list already; a second entry would make walks over the list
    // meet it twice.
    if (!restore) SurfaceList.push_back(sd);
    return 1;
  }
  if (!lpDDCon) return 0;
  DDAllocSurfaceRecord(sd);
  DDDATA* dd = sd->lpDDS;
  int mem = ddMemType;
  long long bytes = static_cast<long long>(width) * height * (nDDBpp / 8);
  // When video memory is short the surface moves to system memory. The changed value is stored in
  // nMemType, so AccountVideo leaves it uncounted.
  if (mem == 0 && !VideoMemoryLeft(bytes)) mem = 1;
  DDDeletePixelBuf(dd->lpDDSurface);
  dd->lpDDSurface = NewPixelBuf(width, height, nDDBpp, pfSurface);
  dd->bColorKey = key == 1;
  // The surface copies the key in force now; a later change of the global does not reach it.
  dd->dwColorKey = dwColorKey;
  sd->nWidth = sd->nSurfWidth = width;
  sd->nHeight = sd->nSurfHeight = height;
  sd->nMemType = mem;
  AccountVideo(sd, +1);
  DDFillRect(sd, 0, 0, width, height, 0);
  return 1;
}

// Makes a surface the size of a picture and fills it, returning a DDSR code. A failure can come
// after the record was allocated, so the caller should release the surface in that case too, as
// DDSetColorKeyFromFile does.
int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const char* file, int key, int bpp, int ddMemType, int dtMemType,
                            int alias, int palIndex, int mirrorWidth, int mirrorHeight, int restore) {
  if (lpDTCon) {
    DTDATA* dt = NewTextureRecord(sd, "OffScreenFromFile", file, key, dtMemType, alias, restore);
    // An alias needs the picture's size only; others take its rows straight into the texture.
    std::vector<std::uint8_t> bytes;
    cBmpImage img;
    cBmpRows rows;
    BmpError e = LoadBmpFileRows(file, bytes, img, rows);
    if (e != BmpError::None) {
      if (file && *file) DebugLogf("LoadImage Err %s", file);
      ReportPictureError(file ? file : "", e);
      return DDSR_LOADIMAGE;
    }
    if (!alias) {
      int tw = img.nWidth, th = img.nHeight;
      DDRoundTextureSize(tw, th);
      if (!DDCheckTextureSize(tw, th)) DebugLogf(kTxtSizeWarnFile, file);
      int type = restore ? dt->nMemType : dtMemType;
      if (type == DTMEMORYTYPE_VIDEO_NORT) {
        DebugLog(kTxtNoNoRT);
        type = DTMEMORYTYPE_VIDEO_RT;
      }
      long long bytes = static_cast<long long>(tw) * th * (nDDBpp / 8);
      // The fallback is decided before the two system memory cases below, so they cover textures
      // that asked for system memory as well as those pushed there.
      if (type == DTMEMORYTYPE_VIDEO_RT && !VideoMemoryLeft(bytes)) {
        DebugLogf(kTxtVramFile, file);
        type = DTMEMORYTYPE_SYSTEM;
      }
      // Returns before anything is replaced, so the old pixels, sizes and palette map stay as they
      // are.
      if (type == DTMEMORYTYPE_SYSTEM && restore) return DDSR_OK;
      if (type == DTMEMORYTYPE_SYSTEM && DDDeviceCaps.bFailSystemTextures) {
        DebugLogf("D3DXCreateTextureFromFileEx Err %x %s", 0x8876017Cu, file);
        TextureFatal();
        return DDSR_TEXTURE;
      }
      dt->nMemType = type;
      dt->bRenderTarget = 0;
      DDDeletePixelBuf(dt->lpSurface);
      dt->lpSurface = NewPixelBuf(tw, th, nDDBpp, pfSurface);
      FillTextureFromPicture(sd, img, rows, key == 1);
      sd->nSurfWidth = tw;
      sd->nSurfHeight = th;
      AccountVideo(sd, +1);
    } else {
      sd->nSurfWidth = img.nWidth;
      sd->nSurfHeight = img.nHeight;
    }
    sd->nWidth = img.nWidth;
    sd->nHeight = img.nHeight;
    if ((mirrorWidth || mirrorHeight) && !alias) {
      // Mirroring needs an untouched source, so the picture is loaded a second time into system
      // memory. The zero mirror sizes passed here stop the recursion after one level.
      DDSURFACEDATA temp;
      int ok = DDCreateSurfaceFromFile(&temp, file, key, bpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0) == DDSR_OK &&
               CreateMirror(sd, &temp, mirrorWidth, mirrorHeight);
      // Runs whether or not the mirroring worked: loading entered the address of temp in
      // SurfaceList, and it must be out again before temp leaves scope.
      DDReleaseSurface(&temp);
      if (!ok) {
        DebugLog("CreateMirror Err");
        return DDSR_MIRROR;
      }
    }
    if (!restore && !alias) SurfaceList.push_back(sd);
    sd->nMirrorWidth = mirrorWidth;
    sd->nMirrorHeight = mirrorHeight;
    sd->nMemType = ddMemType;
    delete[] dt->lpPalIndex;
    dt->lpPalIndex = nullptr;
    // Built last, so that it reads the final pixels, mirrored ones included.
    if (palIndex && bpp != 8 && !alias) DDBuildPalIndexMap(&dt->lpPalIndex, sd);
    return DDSR_OK;
  }
  if (!lpDDCon) return DDSR_CREATE;
  cBmpImage img;
  // Read here for the size; CopyBitmap reads the file again for the pixels.
  BmpError e = LoadBmpFile(file, img);
  if (e != BmpError::None) {
    ReportPictureError(file ? file : "", e);
    return DDSR_LOADIMAGE;
  }
  if (!DDCreateSurface(sd, img.nWidth, img.nHeight, key, ddMemType, dtMemType, alias, restore)) return DDSR_CREATE;
  if (!CopyBitmap(sd, file, bpp, palIndex, mirrorWidth, mirrorHeight)) return DDSR_LOADIMAGE;
  sd->nMirrorWidth = mirrorWidth;
  sd->nMirrorHeight = mirrorHeight;
  CopyName(sd->szFileName, file);
  return DDSR_OK;
}

// Shows a box and returns 0 for the three codes listed; the default lets any other code through as
// 1.
int DDCheckSurfaceResult(int code) {
  switch (code) {
    case DDSR_CREATE: DebugErrorBoxf("CREATESURFACE_ERR"); return 0;
    case DDSR_LOADIMAGE: DebugErrorBoxf("LOADIMAGE_ERR"); return 0;
    case DDSR_SETCOLORKEY: DebugErrorBoxf("SETCOLORKEY_ERR"); return 0;
    default: return 1;
  }
}

// Loads the table slots named in indices. Indices outside the definition table are skipped. The
// first failure of a surface that is not optional ends the run with 0, and the slots loaded before
// it stay loaded.
int DDLoadSurfaces(DDSURFACEDATA* table, const int* indices, int count) {
  for (int k = 0; k < count; ++k) {
    int i = indices[k];
    if (i < 0 || i >= nSurfaceTableCount || !lpSurfaceDefTable) continue;
    const DDSURFACEDEF& def = lpSurfaceDefTable[i];
    // Frees what an earlier load left in the slot, because creation overwrites the buffer pointer.
    DDReleaseSurface(&table[i]);
    // The file name "E" marks a surface that has no picture and takes its size from the
    // definition.
    if (std::strcmp(def.szFileName, "E") != 0) {
      int code = DDCreateSurfaceFromFile(&table[i], def.szFileName, def.bColorKey, nDDBpp, def.nMemType, def.nDTMemType,
                                         def.bAlias, def.bPalIndex, def.nMirrorWidth, def.nMirrorHeight, 0);
      // The check comes first in the condition, so its message box appears for optional surfaces
      // too.
      if (!DDCheckSurfaceResult(code) && !def.bOptional) {
        ErrorBoxf(kTxtLoadFailed, def.szFileName);
        return 0;
      }
    } else if (!DDCreateSurface(&table[i], def.nWidth, def.nHeight, def.bColorKey, def.nMemType, def.nDTMemType,
                                def.bAlias, 0) &&
               !def.bOptional) {
      OutOfMemoryError();
      return 0;
    }
  }
  return 1;
}

namespace {

DDSURFACEDEF EmptyDef(int width, int height, int key, int ddMemType, int dtMemType, int alias) {
  DDSURFACEDEF d{};
  d.bColorKey = key == 1;  // only a key of 1 keys the surface, as DDCreateSurface reads it
  d.nMemType = ddMemType;
  d.nDTMemType = dtMemType;
  d.bAlias = alias;
  d.nWidth = width;
  d.nHeight = height;
  return d;
}

// Surfaces that moved (a vector grew) keep their places in the list of live textures.
void Relink(const std::vector<std::uintptr_t>& oldAddresses, std::vector<DDSURFACEDATA>& surfaces) {
  // Appending keeps the order, so old address i now belongs to surfaces[i]. The old addresses are
  // held as integers because the elements they named are gone by this time.
  for (DDSURFACEDATA*& p : SurfaceList)
    for (std::size_t i = 0; i < oldAddresses.size(); ++i)
      if (reinterpret_cast<std::uintptr_t>(p) == oldAddresses[i]) {
        p = &surfaces[i];
        break;
      }
}

}  // namespace

// Appends a surface and its definition, then creates it. Growth may move the elements, and only
// the pointers in SurfaceList are corrected; any other pointer into the vector goes stale. On
// failure the new entries stay in both vectors.
int DDAddSurfaceToVector(std::vector<DDSURFACEDATA>& surfaces, std::vector<DDSURFACEDEF>& defs, int width, int height,
                         int key, int ddMemType, int dtMemType, int alias) {
  std::vector<std::uintptr_t> old;
  // The addresses have to be noted before emplace_back, while the elements are still in their old
  // places.
  for (DDSURFACEDATA& sd : surfaces) old.push_back(reinterpret_cast<std::uintptr_t>(&sd));
  const DDSURFACEDATA* before = surfaces.data();
  surfaces.emplace_back();
  defs.push_back(EmptyDef(width, height, key, ddMemType, dtMemType, alias));
  if (surfaces.data() != before) Relink(old, surfaces);
  // Creation comes after the relinking, so the address it puts into SurfaceList is the new
  // element's final one for this call.
  return DDCreateSurface(&surfaces.back(), width, height, key, ddMemType, dtMemType, alias, 0);
}

// List elements do not move, so unlike the vector form this needs no relinking.
int DDAddSurfaceToList(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEDEF>& defs, int width, int height,
                       int key, int ddMemType, int dtMemType, int alias) {
  surfaces.emplace_back();
  defs.push_back(EmptyDef(width, height, key, ddMemType, dtMemType, alias));
  return DDCreateSurface(&surfaces.back(), width, height, key, ddMemType, dtMemType, alias, 0);
}

// Inserts before the element at position; a position at or past the end appends. The two lists are
// meant to run in step, one definition per surface.
int DDInsertSurfaceIntoList(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEDEF>& defs, unsigned position,
                            int width, int height, int key, int ddMemType, int dtMemType, int alias) {
  if (position >= surfaces.size())
    return DDAddSurfaceToList(surfaces, defs, width, height, key, ddMemType, dtMemType, alias);
  auto it = surfaces.begin();
  auto dit = defs.begin();
  for (unsigned i = 0; i < position; ++i) {
    ++it;
    // The definition list may be the shorter one, so its iterator waits at the end instead of
    // running past it.
    if (dit != defs.end()) ++dit;
  }
  auto made = surfaces.emplace(it);
  defs.insert(dit, EmptyDef(width, height, key, ddMemType, dtMemType, alias));
  return DDCreateSurface(&*made, width, height, key, ddMemType, dtMemType, alias, 0);
}

// Finds the surface by address, not by content. Returns 0 and releases nothing if it is not in the
// list.
int DDRemoveSurfaceFromList(std::list<DDSURFACEDATA>& surfaces, std::list<DDSURFACEDEF>& defs, DDSURFACEDATA* sd) {
  auto dit = defs.begin();
  for (auto it = surfaces.begin(); it != surfaces.end(); ++it) {
    if (&*it == sd) {
      // Released before the erase, while the element still exists and SurfaceList can be cleared
      // of its address.
      DDReleaseSurface(sd);
      surfaces.erase(it);
      if (dit != defs.end()) defs.erase(dit);
      return 1;
    }
    if (dit != defs.end()) ++dit;
  }
  return 0;
}

void DDReleaseSurface(DDSURFACEDATA* sd) { DDDeleteSurface(sd); }

// Frees what the surfaces hold; the elements themselves stay in the vector.
void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& surfaces) {
  for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& surfaces) {
  for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

// Frees the records of a surface but not the surface itself. Null is accepted, and a second call
// finds both records null and frees nothing twice.
void DDDeleteSurface(DDSURFACEDATA* sd) {
  if (!sd) return;
  // Comes first, while the records that queued work may refer to still exist.
  DDForgetQueuedSurface(sd);
  if (sd->lpDT) {
    DTDATA* dt = sd->lpDT;
    if (dt->lpSurface) {
      AccountVideo(sd, -1);
      DDDeletePixelBuf(dt->lpSurface);
      dt->lpSurface = nullptr;
      int id = dt->nID;
      // Also drops entries of other surfaces that share this record, since it is deleted just
      // below.
      SurfaceList.remove_if(
          [&](DDSURFACEDATA* p) { return p == sd || (p->lpDT && p->lpDT->nID == id && p->lpDT == dt); });
    }
    SurfaceList.remove(sd);
    delete[] dt->lpPalIndex;
    delete dt;
    sd->lpDT = nullptr;
  }
  if (sd->lpDDS) {
    AccountVideo(sd, -1);
    DDDeletePixelBuf(sd->lpDDS->lpDDSurface);
    delete[] sd->lpDDS->lpPalIndex;
    delete sd->lpDDS;
    sd->lpDDS = nullptr;
  }
}

// Reads the surface's file again into the existing buffer. Direct3D textures are left alone and
// count as success. Whether a palette map exists is read before the call, because CopyBitmap
// deletes the map and rebuilds it only if asked.
int DDReloadSurface(DDSURFACEDATA* sd, int bpp) {
  if (lpDTCon) return 1;
  if (!sd->lpDDS) return 0;
  return CopyBitmap(sd, sd->szFileName, bpp, sd->lpDDS->lpPalIndex != nullptr, sd->nMirrorWidth, sd->nMirrorHeight);
}

// Sets *large to 1 when the picture exceeds either size and never clears it, so the caller must
// initialise it and may gather the answer over several files. In Direct3D the file is not read at
// all.
int DDCheckLargeBitmap(int* large, const char* file, int width, int height) {
  if (lpDTCon) return 1;
  cBmpImage img;
  if (LoadBmpFile(file, img) != BmpError::None) return 0;
  if (img.nWidth > width || img.nHeight > height) *large = 1;
  return 1;
}

// Copies a picture into the top left of an existing surface, converting by bpp, then records file
// and mirror sizes so that DDReloadSurface can repeat the copy. The file is read before the lock,
// so an unreadable one leaves the surface unchanged.
int CopyBitmap(DDSURFACEDATA* sd, const char* file, int bpp, int palIndex, int mirrorWidth, int mirrorHeight) {
  cBmpImage img;
  BmpError e = LoadBmpFile(file, img);
  if (e != BmpError::None) {
    ReportPictureError(file, e);
    return 0;
  }
  cSurfaceLock lock;
  if (!lock.Lock(sd)) return 0;
  DDPIXELBUF* buf = lock.m_lpBuf;
  // At 8 bits the indices are copied as they are, so the picture must be 8-bit and exactly the
  // surface's size.
  if (bpp == 8 && (img.nBitCount != 8 || img.nWidth != sd->nWidth || img.nHeight != sd->nHeight)) {
    DebugLogf("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", file, sd->nWidth, sd->nHeight, img.nWidth, img.nHeight);
    Reportf("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", file, sd->nWidth, sd->nHeight, img.nWidth, img.nHeight);
    return 0;
  }
  int w = img.nWidth < buf->nWidth ? img.nWidth : buf->nWidth;
  int h = img.nHeight < buf->nHeight ? img.nHeight : buf->nHeight;
  const RGBTRIPLE& k = lpDDCon ? lpDDCon->rgbKey24 : RGBTRIPLE{};
  std::uint32_t key24 = static_cast<std::uint32_t>(k.rgbtRed) << 16 | k.rgbtGreen << 8 | k.rgbtBlue;
  for (int y = 0; y < h; ++y) {
    int sy = MirrorIndex(y, mirrorHeight);
    if (sy >= img.nHeight) sy = y;
    for (int x = 0; x < w; ++x) {
      // With cells of width 4, columns 4 to 7 read 7, 6, 5, 4. If the picture is only 6 wide,
      // columns 4 and 5 would read 7 and 6, which do not exist, so the next line leaves them
      // unmirrored. A mirror width of 0 returns x itself.
      int sx = MirrorIndex(x, mirrorWidth);
      if (sx >= img.nWidth) sx = x;
      std::uint32_t v;
      if (bpp == 8) {
        v = img.vIndex[static_cast<std::size_t>(sy) * img.nWidth + sx];
      } else if (bpp == 16 && img.nBitCount != 24 && img.nBitCount != 32) {
        v = px::Encode(img.RGBAt(sx, sy), pfSurface);  // drawn by GDI, as pictures with a colour table or 16 bits are
      } else if (bpp == 16) {
        std::uint32_t rgb = img.RGBAt(sx, sy);
        // Compared at full 24-bit precision, before encoding can merge neighbouring colours with
        // the key.
        if (rgb == key24) {
          v = dwColorKey;
        } else {
          v = px::Encode(rgb, pfSurface);
          if (v == dwColorKey) {
            // An opaque pixel must not turn into the colour key: move its blue field by one step.
            std::uint32_t blue = (v >> pfSurface.nShiftB) & pfSurface.nMaskB;
            // At the top of the field the step goes down, so it cannot carry into another channel:
            // with 5 bits, 31 becomes 30 and 0 becomes 1.
            std::uint32_t moved = blue == static_cast<std::uint32_t>(pfSurface.nMaskB) ? blue - 1 : blue + 1;
            v = (v & ~(static_cast<std::uint32_t>(pfSurface.nMaskB) << pfSurface.nShiftB)) | moved << pfSurface.nShiftB;
          }
        }
      } else {
        v = img.RGBAt(sx, sy);
      }
      buf->Put(x, y, v);
    }
  }
  lock.Unlock();
  sd->nMirrorWidth = mirrorWidth;
  sd->nMirrorHeight = mirrorHeight;
  CopyName(sd->szFileName, file);
  if (sd->lpDDS) {
    delete[] sd->lpDDS->lpPalIndex;
    sd->lpDDS->lpPalIndex = nullptr;
    if (palIndex && bpp != 8) DDBuildPalIndexMap(&sd->lpDDS->lpPalIndex, sd);
  }
  return 1;
}

// Flips each cell of width mirrorWidth in place, reading from src so that no flipped pixel is read
// again. Any vertical mirror size, or no width, returns 1 with nothing drawn. Columns beyond the
// last whole cell are not drawn either.
int CreateMirror(DDSURFACEDATA* sd, DDSURFACEDATA* src, int mirrorWidth, int mirrorHeight) {
  if (!lpDTCon || mirrorHeight || mirrorWidth <= 0) return 1;
  if (sd->lpDT && sd->lpDT->bRenderTarget) DDClearSurfaceColor(sd, lpDTCon->dwColorKeyTex);
  int cells = src->nWidth / mirrorWidth;
  // The source starts at the cell's right edge and has a negative width: for cell 1 of width 32,
  // target columns 32 to 63 take a source start of 64 and a width of -32.
  for (int i = 0; i < cells; ++i)
    DDBltStretch(sd, i * mirrorWidth, 0, mirrorWidth, src->nHeight, src, i * mirrorWidth + mirrorWidth, 0, -mirrorWidth,
                 src->nHeight, 0);
  return 1;
}

// Builds a map from pixel position to entry of palMain, one byte per pixel. Rows are nPitch apart,
// not nWidth, and readers must index it that way. The caller owns the array and frees it with
// delete[]; the old pointer is overwritten, so it has to be freed first. If the lock fails, *map
// is not touched.
void DDBuildPalIndexMap(BYTE** map, DDSURFACEDATA* sd) {
  cSurfaceLock lock;
  if (!lock.Lock(sd)) return;
  DDPIXELBUF* b = lock.m_lpBuf;
  // Zero-filled, so that a pixel whose colour is in no palette entry reads as entry 0.
  *map = new BYTE[static_cast<std::size_t>(b->nPitch) * sd->nHeight]();
  bool keyedTexture = sd->lpDT && sd->lpDT->bColorKey;
  for (int y = 0; y < sd->nHeight && y < b->nHeight; ++y)
    for (int x = 0; x < sd->nWidth && x < b->nWidth; ++x) {
      std::uint32_t p = b->Get(x, y);
      // Zero is what loading stores for the key colour in a keyed texture, so it is not matched
      // against a black palette entry and keeps 0.
      if (keyedTexture && p == 0) continue;
      // 16-bit pixels compare with their channels scaled back to 8 bits, 32-bit ones by their bytes.
      std::uint32_t c = px::Decode(p, b->fmt) & 0xFFFFFFu;
      for (int i = 0; i < 256; ++i) {
        bool same = c ==
                    (static_cast<std::uint32_t>(palMain[i].peRed) << 16 | palMain[i].peGreen << 8 | palMain[i].peBlue);
        if (same) {
          (*map)[static_cast<std::size_t>(y) * b->nPitch + x] = static_cast<BYTE>(i);
          // The first match wins when the palette holds a colour twice.
          break;
        }
      }
    }
}

// *bits is written only without a Direct3D context; on that path 0 means there is no buffer or it
// is lost.
int DDLock(DDSURFACEDATA* sd, void** bits, int) {
  if (lpDTCon) {
    DebugLog(kTxtD3DNoLock);
    return 1;
  }
  DDPIXELBUF* b = DDSurfaceBuf(sd);
  if (!b || b->bLost) return 0;
  *bits = b->Bits();
  return 1;
}

bool cSurfaceLock::Lock(DDSURFACEDATA* sd) {
  // Drops any earlier lock first, so after a failed call the pointers are null and not those of
  // the last surface.
  Unlock();
  if (!sd) return false;
  if (lpDTCon) {
    DDResolveBaseSD(sd);
    DDRedirectBackBuffer(sd);
    // Resources in the default pool cannot be read while the device is lost.
    if (nDDDeviceState != DDDEV_OK && sd->lpDT && sd->lpDT->nMemType != DTMEMORYTYPE_SYSTEM) {
      DebugLog("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
      return false;
    }
  }
  DDPIXELBUF* b = DDSurfaceBuf(sd);
  if (!b || b->bLost) return false;
  m_lpSD = sd;
  m_lpBuf = b;
  m_lpBits = b->Bits();
  m_nPitch = b->nPitch;
  m_nBpp = b->nBpp;
  m_nBytesPerPixel = b->nBpp / 8;
  return true;
}

void cSurfaceLock::Unlock() {
  m_lpSD = nullptr;
  m_lpBits = nullptr;
  m_lpBuf = nullptr;
}

// Derives the forms of the key from one colour. Pixels already loaded keep the old key.
void DDSetColorKey(BYTE red, BYTE green, BYTE blue) {
  if (lpDTCon) {
    // RGBTRIPLE stores blue first, hence the reversed order.
    lpDTCon->rgbColorKey = {blue, green, red};
    DebugLogf(
        "SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,"
        "lpDTCon->rgbTransmit.rgbtBlue = %d",
        red, green, blue);
    // Key pixels of a texture are stored as zero, so zero is the key there, while the back buffer
    // uses the opaque colour itself.
    lpDTCon->dwColorKeyTex = 0;
    lpDTCon->dwColorKeyBack = 0xFF000000u | static_cast<DWORD>(red) << 16 | green << 8 | blue;
    lpDTCon->wColorKey_16 = 0;
    if (nDDBpp == 16) {
      const DDPIXELSHIFTS& f = pfSurface;
      // The channels are masked, not scaled, so this expects values already in field range, as
      // DDSetColorKeyFromFile passes them: a 5-bit 31 stays 31.
      lpDTCon->wColorKeyBack_16 = static_cast<WORD>((blue & f.nMaskB) << f.nShiftB | (green & f.nMaskG) << f.nShiftG |
                                                    (red & f.nMaskR) << f.nShiftR | (f.nMaskA & 1) << f.nShiftA);
    } else {
      lpDTCon->wColorKeyBack_16 = 0;
      dwColorKey = lpDTCon->dwColorKeyTex;
    }
    return;
  }
  if (!lpDDCon) return;
  if (nDDBpp == 16) {
    const DDPIXELSHIFTS& f = pfSurface;
    // Here the channels are full 8-bit values and ToField brings them into the range of each
    // field.
    dwColorKey = px::ToField(red, f.nMaskR) << f.nShiftR | px::ToField(green, f.nMaskG) << f.nShiftG |
                 px::ToField(blue, f.nMaskB) << f.nShiftB;
    DebugLog(kTxt16NoSetColorKey);
    DebugErrorBoxf("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", dwColorKey, red, green, blue,
                   px::FromField((dwColorKey >> f.nShiftR) & f.nMaskR, f.nMaskR),
                   px::FromField((dwColorKey >> f.nShiftG) & f.nMaskG, f.nMaskG),
                   px::FromField((dwColorKey >> f.nShiftB) & f.nMaskB, f.nMaskB));
  } else if (nDDBpp == 32) {
    dwColorKey = static_cast<DWORD>(red) << 16 | green << 8 | blue;
    lpDDCon->rgbColorKey = {blue, green, red};
  }
}

// Makes the top left pixel of a picture the colour key. The picture is loaded with key 0, since a
// keyed texture load could already have turned that pixel into zero.
int DDSetColorKeyFromFile(const char* file) {
  DDSURFACEDATA temp;
  if (DDCreateSurfaceFromFile(&temp, file, 0, nDDBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0) != DDSR_OK) {
    DebugLogf(kTxtMakeFailed, file);
    DDReleaseSurface(&temp);
    return 0;
  }
  cSurfaceLock lock;
  if (!lock.Lock(&temp)) {
    DebugLog(kTxtLockFailed);
    DDReleaseSurface(&temp);
    return 0;
  }
  std::uint32_t first = lock.m_lpBuf->Get(0, 0);
  if (lpDTCon) {
    if (nDDBpp == 16) {
      cBmpImage img;
      if (LoadBmpFile(file, img) == BmpError::None && img.nBitCount == 8) {
        std::uint32_t c = img.vColors[0];
        // The 16-bit pixel has lost its low bits, so the full colour is taken from the file, from
        // table entry 0 and not from the pixel. c holds blue in its lowest byte. Pictures that are
        // not 8-bit leave the earlier value.
        lpDTCon->rgbColorKeyFile = {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16)};
      }
      const DDPIXELSHIFTS& f = pfSurface;
      // Passes the bare fields, unscaled, which is the form the 16-bit branch of DDSetColorKey
      // packs again.
      DDSetColorKey(static_cast<BYTE>((first >> f.nShiftR) & f.nMaskR),
                    static_cast<BYTE>((first >> f.nShiftG) & f.nMaskG),
                    static_cast<BYTE>((first >> f.nShiftB) & f.nMaskB));
      DebugLogf("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wColorKey_16);
    } else {
      DDSetColorKey(static_cast<BYTE>(first >> 16), static_cast<BYTE>(first >> 8), static_cast<BYTE>(first));
    }
  } else {
    // In DirectDraw the raw pixel value is the key, already in the surface's format.
    dwColorKey = first;
    if (nDDBpp == 32)
      lpDDCon->rgbColorKey = {static_cast<BYTE>(first), static_cast<BYTE>(first >> 8), static_cast<BYTE>(first >> 16)};
  }
  lock.Unlock();
  DDReleaseSurface(&temp);
  return 1;
}

// Returns 0 only when the file cannot be read; other outcomes give 1, even if no entry was
// changed.
int DDLoadPaletteFromFile(PALETTEENTRY* palette, const char* file, int) {
  cBmpImage img;
  if (LoadBmpFile(file, img) != BmpError::None) return 0;
  if (lpDTCon && img.nBitCount == 8) {
    for (int i = 0; i < 256; ++i)
      palette[i] = {static_cast<BYTE>(img.vColors[i] >> 16), static_cast<BYTE>(img.vColors[i] >> 8),
                    static_cast<BYTE>(img.vColors[i]), 255};
  }
  if (lpDDCon && nDDBpp == 8) {
    if (img.nBitCount == 8) {
      // The first ten and last ten entries, 0 to 9 and 246 to 255, get PC_EXPLICIT and the rest
      // PC_RESERVED.
      for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<BYTE>(img.vColors[i] >> 16), static_cast<BYTE>(img.vColors[i] >> 8),
                      static_cast<BYTE>(img.vColors[i]), (i < 10 || i >= 246) ? PC_EXPLICIT : PC_RESERVED};
      DDSetPaletteEntries(0, 256, palette);
    }
    return 1;
  }
  if (nDDBpp == 16 || nDDBpp == 24 || nDDBpp == 32) {
    // Deeper modes also load the picture as a temporary surface and hand it to DDSetPalette_UnPal
    // with the palette. The release follows even a failed load, as part of the surface may have
    // been made.
    DDSURFACEDATA temp;
    if (DDCreateSurfaceFromFile(&temp, file, 0, nDDBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0) == DDSR_OK)
      DDSetPalette_UnPal(palette, &temp);
    DDReleaseSurface(&temp);
  }
  return 1;
}
