// The row loops of the pixel effects and the rotation against their pixel-by-pixel rules, over random
// calls on every back end and depth: layouts, sizes, clips, colour keys, blend adds, surfaces smaller
// than their memory and surfaces drawn onto themselves. Every pixel of the destination must come out
// the same, in both lane sets of the row loops. The sanitizer builds run the first quarter of each
// random sequence.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "random_pixels.h"
#include "gfx/dd_effect_paths.h"
#include "gfx/vector_lanes.h"

namespace {

using namespace randpix;
using fx::Path;

// The display's layouts as the DirectDraw-style device reads them (no alpha field), and one it has no
// row loops for.
constexpr DDPIXELSHIFTS kDisplay565{11, 5, 0, 0, 31, 63, 31, 0};
constexpr DDPIXELSHIFTS kDisplay555{10, 5, 0, 0, 31, 31, 31, 0};
constexpr DDPIXELSHIFTS kDisplayBgr555{0, 5, 10, 0, 31, 31, 31, 0};
constexpr DDPIXELSHIFTS kDisplay32{16, 8, 0, 0, 255, 255, 255, 0};

const char* Name(Path p) {
  switch (p) {
    case Path::DD8: return "DD8";
    case Path::DD16: return "DD16";
    case Path::DD32: return "DD32";
    case Path::D3D16: return "D3D16";
    case Path::D3D32: return "D3D32";
  }
  return "?";
}

// A random 64 KB blend table, the same for every test.
const BYTE* RandomTable() {
  static const std::vector<BYTE> table = [] {
    Lcg r{99};
    std::vector<BYTE> t(65536);
    for (BYTE& b : t) b = static_cast<BYTE>(r.Next());
    return t;
  }();
  return table.data();
}

// One random setting of a path: the destination and source buffers, how much of each the surface
// covers, and the call's context.
struct Setting {
  Path path = Path::DD8;
  Buf dst, src;
  bool self = false;  // the source is the destination
  int dstW = 0, dstH = 0, srcW = 0, srcH = 0;
  bool dst565 = false;
  fx::PIXELCTX c;

  explicit Setting(Lcg& r, int srcLimit = 70, int dstLimit = 90) {
    static const Path kPaths[] = {Path::DD8, Path::DD16, Path::DD32, Path::D3D16, Path::D3D32};
    path = kPaths[r.In(0, 4)];
    int bpp = 32;
    DDPIXELSHIFTS sf = kDisplay32, df = kDisplay32;
    switch (path) {
      case Path::DD8: bpp = 8; break;
      case Path::DD16:
        bpp = 16;
        sf = df = r.OneIn(10) ? kDisplayBgr555 : r.OneIn(3) ? kDisplay555 : kDisplay565;
        break;
      case Path::DD32: break;
      case Path::D3D16:
        bpp = 16;
        sf = r.OneIn(4) ? px::kRGB565 : px::kARGB1555;  // the full-screen back buffer as a source
        dst565 = r.OneIn(2);
        df = dst565 ? px::kRGB565 : px::kARGB1555;
        break;
      case Path::D3D32:
        sf = r.OneIn(4) ? px::kXRGB8888 : px::kARGB8888;
        df = r.OneIn(2) ? px::kXRGB8888 : px::kARGB8888;
        break;
    }
    src = RandomBuf(r, {bpp, sf, ""}, Size(r, srcLimit), Size(r, srcLimit));
    dst = RandomBuf(r, {bpp, df, ""}, Size(r, dstLimit), Size(r, dstLimit));
    self = r.OneIn(16);
    if (self) src = Copy(dst.get());
    // A surface can be smaller than the memory behind it.
    auto cover = [&](int size) { return r.OneIn(8) ? r.In(0, size) : size; };
    dstW = cover(dst->nWidth), dstH = cover(dst->nHeight), srcW = cover(src->nWidth), srcH = cover(src->nHeight);
    c.src = sf;
    c.dst = df;
    c.bDst565 = dst565;
    // The key: mostly a colour that many pixels of both pictures have, sometimes any value.
    const std::uint32_t depthMask = bpp == 8 ? 0xFFu : bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    c.dwKey = r.OneIn(8) ? r.Next() : r.Next() & depthMask;
    if (c.dwKey <= depthMask && !r.OneIn(4))
      for (DDPIXELBUF* b : {src.get(), dst.get()})
        for (int y = 0; y < b->nHeight; ++y)
          for (int x = 0; x < b->nWidth; ++x)
            if (r.OneIn(4)) b->Put(x, y, c.dwKey ^ (bpp == 32 && r.OneIn(2) ? 0xFF000000u : 0u));
    if (self) src = Copy(dst.get());
    if ((path == Path::D3D16 || path == Path::D3D32) && r.OneIn(3)) {
      const std::uint32_t max = path == Path::D3D16 ? 31 : 255;
      c.bAdd = true;
      c.add = {r.Next() % (max + 1), r.Next() % (max + 1), r.Next() % (max + 1)};
    }
  }

  void Wrap(fx::cLockedPixels& l, DDPIXELBUF* b, int w, int h, bool b565) const {
    l.lpBuf = b;
    l.nWidth = w;
    l.nHeight = h;
    l.b565 = b565;
  }

  // The rule and the fast form (in each lane set the processor has) on copies of the buffers; the
  // first pixel that differs.
  std::string Compare(const std::function<void(const fx::cLockedPixels&, const fx::cLockedPixels&)>& fast,
                      const std::function<void(const fx::cLockedPixels&, const fx::cLockedPixels&)>& rule) {
    auto run = [&](const std::function<void(const fx::cLockedPixels&, const fx::cLockedPixels&)>& form) {
      Buf out = Copy(dst.get());
      fx::cLockedPixels d, s;
      Wrap(d, out.get(), dstW, dstH, dst565);
      Wrap(s, self ? out.get() : src.get(), self ? dstW : srcW, self ? dstH : srcH, self && dst565);
      form(d, s);
      return out;
    };
    const Buf want = run(rule);
    for (bool wide : {true, false}) {
      lanes::SetWideOn(wide);
      const Buf got = run(fast);
      lanes::SetWideOn(true);
      const std::string diff = Diff(got.get(), want.get());
      if (!diff.empty()) return (wide ? "" : "narrow lanes: ") + diff;
    }
    return "";
  }

  // A place along one side: mostly where the picture overlaps the surface, now and then anywhere.
  static int Place(Lcg& r, int extent, int size) {
    return r.OneIn(4) ? r.In(-extent - 4, size + 4) : r.In(-extent / 2, size > extent / 2 ? size - extent / 2 : 0);
  }

  fx::PICTURE Picture(Lcg& r, int limit = 70) const {
    const int w = Size(r, limit), h = Size(r, limit);
    return {Place(r, w, dstW), Place(r, h, dstH), w, h, Place(r, w, srcW), Place(r, h, srcH)};
  }

  std::string Describe(int i) const {
    std::ostringstream o;
    o << "case " << i << " " << Name(path) << (self ? " onto itself" : "") << " dst " << dst->nWidth << "x"
      << dst->nHeight << " (" << dstW << "x" << dstH << ") src " << src->nWidth << "x" << src->nHeight << " (" << srcW
      << "x" << srcH << ") key " << std::hex << c.dwKey << std::dec << (c.bAdd ? " add" : "");
    return o.str();
  }
};

std::string Describe(const fx::PICTURE& p) {
  std::ostringstream o;
  o << " picture " << p.w << "x" << p.h << " at " << p.x << "," << p.y << " from " << p.sx << "," << p.sy;
  return o.str();
}

TEST(FastPaths, BlurMatchesTheRule) {
  Lcg r{11};
  for (int i = 0; i < Cases(3000); ++i) {
    Setting t(r);
    const fx::PICTURE pic = t.Picture(r);
    const long long rx = r.OneIn(8) ? r.In(1, 40) : r.In(1, 5), ry = r.OneIn(8) ? r.In(1, 40) : r.In(1, 5);
    const fx::BLURCALL a{pic, rx, ry, r.OneIn(2)};
    ASSERT_EQ(t.Compare([&](auto& d, auto& s) { fx::SoftBlur(t.path, d, s, a, t.c); },
                        [&](auto& d, auto& s) { fx::SoftBlurGeneric(t.path, d, s, a, t.c); }),
              "")
        << t.Describe(i) << Describe(pic) << " radius " << rx << "," << ry << (a.keyed ? " keyed" : "");
  }
}

TEST(FastPaths, MosaicMatchesTheRule) {
  Lcg r{12};
  for (int i = 0; i < Cases(3000); ++i) {
    Setting t(r);
    const fx::PICTURE pic = t.Picture(r);
    const long long size = r.OneIn(10) ? r.In(1, 100) : r.In(1, 12);
    const fx::MOSAICCALL a{pic, size, r.OneIn(2)};
    ASSERT_EQ(t.Compare([&](auto& d, auto& s) { fx::SoftMosaic(t.path, d, s, a, t.c); },
                        [&](auto& d, auto& s) { fx::SoftMosaicGeneric(t.path, d, s, a, t.c); }),
              "")
        << t.Describe(i) << Describe(pic) << " size " << size << (a.keyed ? " keyed" : "");
  }
}

TEST(FastPaths, LensMatchesTheRule) {
  Lcg r{13};
  long long lastR = 0, lastD = 0;
  for (int i = 0; i < Cases(3000); ++i) {
    Setting t(r);
    // Mostly lenses about the size of the surfaces; now and then one far larger than them; often the
    // lens of the call before, elsewhere on other surfaces (the offsets it made are kept).
    const bool huge = r.OneIn(40), again = i > 0 && r.OneIn(3);
    const long long R = again ? lastR : huge ? r.In(1000, 40000) : r.In(0, 70);
    const long long D = again ? lastD : huge ? r.In(0, 60000) : r.In(0, 90);
    lastR = R, lastD = D;
    const long long K = static_cast<long long>(px::FloorSqrt(static_cast<std::uint64_t>(D * D + R * R)));
    if (D >= K) continue;
    const fx::LENSCALL a{r.In(-20, t.dst->nWidth + 20), r.In(-20, t.dst->nHeight + 20), R,          D,         K,
                         r.In(-20, t.src->nWidth + 20), r.In(-20, t.src->nHeight + 20), r.OneIn(2), r.OneIn(2)};
    ASSERT_EQ(t.Compare([&](auto& d, auto& s) { fx::SoftLens(t.path, d, s, a, t.c); },
                        [&](auto& d, auto& s) { fx::SoftLensGeneric(t.path, d, s, a, t.c); }),
              "")
        << t.Describe(i) << " lens at " << a.cx << "," << a.cy << " radius " << R << " distance " << D << " from "
        << a.scx << "," << a.scy << (a.keyed ? " keyed" : "") << (a.clear ? " clear" : "");
  }
}

TEST(FastPaths, ColourChangeMatchesTheRule) {
  Lcg r{14};
  for (int i = 0; i < Cases(3000); ++i) {
    Setting t(r);
    const fx::PICTURE pic = t.Picture(r);
    const bool d3d = t.path == Path::D3D16 || t.path == Path::D3D32;
    const int strength = d3d ? r.In(1, 7) : r.In(-2, 12);
    const PALETTEENTRY colour{static_cast<BYTE>(r.Next()), static_cast<BYTE>(r.Next()), static_cast<BYTE>(r.Next()), 0};
    const fx::COLORCHANGECALL a{pic, r.OneIn(2), colour, static_cast<BYTE>(r.Next()), strength, RandomTable()};
    ASSERT_EQ(t.Compare([&](auto& d, auto& s) { fx::SoftColorChange(t.path, d, s, a, t.c); },
                        [&](auto& d, auto& s) { fx::SoftColorChangeGeneric(t.path, d, s, a, t.c); }),
              "")
        << t.Describe(i) << Describe(pic) << " strength " << strength << (a.keyed ? " keyed" : "");
  }
}

TEST(FastPaths, TranslucencyMatchesTheRule) {
  Lcg r{15};
  for (int i = 0; i < Cases(3000); ++i) {
    Setting t(r);
    const fx::PICTURE pic = t.Picture(r);
    const fx::TRANSLUCENTCALL a{pic, r.OneIn(2), RandomTable()};
    ASSERT_EQ(t.Compare([&](auto& d, auto& s) { fx::SoftTranslucent(t.path, d, s, a, t.c); },
                        [&](auto& d, auto& s) { fx::SoftTranslucentGeneric(t.path, d, s, a, t.c); }),
              "")
        << t.Describe(i) << Describe(pic) << (a.keyed ? " keyed" : "");
  }
}

TEST(FastPaths, SoftwareRotationMatchesTheRule) {
  Lcg r{16};
  for (int i = 0; i < Cases(3000); ++i) {
    Setting t(r);
    const long long w = Size(r, 60), h = Size(r, 60);
    const bool centred = !r.OneIn(5);
    const long long pivotX = centred ? w / 2 : r.In(-20, 80), pivotY = centred ? h / 2 : r.In(-20, 80);
    const int angle = r.OneIn(4) ? 90 * r.In(-8, 8) : r.In(-800, 800);
    const fx::ROTATECALL a{
        r.In(-30, t.dst->nWidth + 30), r.In(-30, t.dst->nHeight + 30), w,         h, pivotX, pivotY, angle,
        r.In(-20, t.src->nWidth + 4),  r.In(-20, t.src->nHeight + 4),  r.OneIn(2)};
    ASSERT_EQ(t.Compare([&](auto& d, auto& s) { fx::SoftRotate(t.path, d, s, a, t.c); },
                        [&](auto& d, auto& s) { fx::SoftRotateGeneric(t.path, d, s, a, t.c); }),
              "")
        << t.Describe(i) << " turn of " << w << "x" << h << " about " << pivotX << "," << pivotY << " by " << angle
        << " to " << a.x << "," << a.y << " from " << a.sx << "," << a.sy << (a.keyed ? " keyed" : "");
  }
}

}  // namespace
