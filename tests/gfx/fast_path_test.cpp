// The row loops of the software device against the pixel-by-pixel rule, over random states, sizes,
// clips, layouts and depths: every pixel of the target must come out the same. The sanitizer builds
// run the first quarter of each random sequence (the same cases, from the same seed).
#include <gtest/gtest.h>

#include "random_pixels.h"
#include "gfx/dd_raster.h"
#include "gfx/dd_soft_blit.h"
#include "gfx/pixel_rows.h"
#include "gfx/vector_lanes.h"

namespace {

using namespace randpix;

// A signed source size: mostly the quad's own (plain or mirrored), else any.
int SourceSize(Lcg& r, int quad) {
  // Half the cases keep the quad's size and a quarter mirror it, which gives unscaled rows; the
  // rest scale by a random size of 1 to 80 in either direction. Zero does not come out of the
  // random branch.
  switch (r.In(0, 3)) {
    case 0:
    case 1: return quad;
    case 2: return -quad;
    default: return r.OneIn(2) ? r.In(1, 80) : -r.In(1, 80);
  }
}

// Plain white, white at half alpha, any opaque colour, then anything at all. Purely random values
// would almost never hit the first two.
std::uint32_t Diffuse(Lcg& r) {
  switch (r.In(0, 3)) {
    case 0: return 0xFFFFFFFFu;
    case 1: return 0x80FFFFFFu;
    case 2: return r.Next() | 0xFF000000u;
    default: return r.Next();
  }
}

int StageOp(Lcg& r) {
  // The 99 is none of the named operations, so the row loops must also agree with the rule on an
  // operation they do not know. The range drawn below, 0 to 7, has to match the eight entries.
  static const int ops[] = {px::TOP_DISABLE, px::TOP_SELECTARG1, px::TOP_SELECTARG2,       px::TOP_MODULATE,
                            px::TOP_ADD,     px::TOP_SUBTRACT,   px::TOP_BLENDFACTORALPHA, 99};
  return r.OneIn(2) ? (r.OneIn(2) ? px::TOP_MODULATE : px::TOP_SELECTARG1) : ops[r.In(0, 7)];
}

// The stage state of a draw: mostly a random one, else the default.
RASTERSTATE State(Lcg& r) {
  RASTERSTATE rs;
  if (!r.OneIn(3)) {
    rs.dwDiffuse = Diffuse(r);
    rs.nColorOp = StageOp(r);
    rs.nAlphaOp = StageOp(r);
    rs.dwFactor = r.Next();
  }
  return rs;
}

TEST(FastPaths, TexturedQuadsMatchTheRule) {
  // One seeded sequence feeds all the cases, so adding, removing or moving a draw from r changes
  // every case after it, and a case number from an earlier failure no longer means the same quad.
  Lcg r{1};
  for (int i = 0; i < Cases(4000); ++i) {
    const Layout& sl = kLayouts[r.In(0, 3)];
    const Layout& dl = kLayouts[r.In(0, 3)];
    Buf src = RandomBuf(r, sl, Size(r, 70), Size(r, 70));
    Buf dst = RandomBuf(r, dl, Size(r, 90), Size(r, 90));
    // Some textures are sprites: clear runs (most of a glyph or a character) between the drawn pixels.
    if (r.OneIn(3))
      for (int ty = 0; ty < src->nHeight; ++ty)
        for (int tx = r.In(0, 8); tx < src->nWidth; tx += r.In(1, 12))
          for (int run = r.In(1, 20); run > 0 && tx < src->nWidth; --run, ++tx)
            src->Put(tx, ty, src->Get(tx, ty) & 0x00FFFFFFu);
    // Now and then the target is its own source. Pixels written early can then be read again
    // later, so the order of the row loop shows in the result.
    const bool self = r.OneIn(20);
    if (self) src = Copy(dst.get());
    const int w = Size(r, 80), h = Size(r, 80);
    // From -w to the full width, so the quad may lie wholly outside on either side, be cut by an
    // edge, or fit inside.
    const int x = r.In(-w, dst->nWidth), y = r.In(-h, dst->nHeight);
    const int sx = r.In(-40, 80), sy = r.In(-40, 80);
    const int sw = SourceSize(r, w), sh = SourceSize(r, h);
    const RASTERSTATE rs = State(r);
    // The copies must be taken before the first draw: all the variants have to start from the same
    // pixels, since blending reads what is already there.
    Buf rule = Copy(dst.get()), narrow = Copy(dst.get());
    if (self) {
      // Each call reads from the very buffer it writes. Giving the rule dst as its source would
      // let it see pixels the fast path has already changed.
      RasterTexturedQuad(dst.get(), x, y, w, h, dst.get(), sx, sy, sw, sh, rs);
      RasterTexturedQuadGeneric(rule.get(), x, y, w, h, rule.get(), sx, sy, sw, sh, rs);
    } else {
      RasterTexturedQuad(dst.get(), x, y, w, h, src.get(), sx, sy, sw, sh, rs);
      // The lane switch is global, not per call. It goes back on before the assertion, because a
      // failing ASSERT leaves the test at once and would leave later tests on narrow lanes.
      lanes::SetWideOn(false);
      RasterTexturedQuad(narrow.get(), x, y, w, h, src.get(), sx, sy, sw, sh, rs);
      lanes::SetWideOn(true);
      RasterTexturedQuadGeneric(rule.get(), x, y, w, h, src.get(), sx, sy, sw, sh, rs);
      ASSERT_EQ(Diff(narrow.get(), rule.get()), "") << "narrow lanes, case " << i;
    }
    ASSERT_EQ(Diff(dst.get(), rule.get()), "")
        << "case " << i << ": " << sl.name << " onto " << dl.name << " quad " << x << "," << y << " " << w << "x" << h
        << " from " << sx << "," << sy << " " << sw << "x" << sh << std::hex << " diffuse " << rs.dwDiffuse << " ops "
        << rs.nColorOp << "/" << rs.nAlphaOp;
  }
}

TEST(FastPaths, TexturedTrianglesMatchTheRule) {
  Lcg r{5};
  for (int i = 0; i < Cases(3000); ++i) {
    const Layout& sl = kLayouts[r.In(0, 3)];
    const Layout& dl = kLayouts[r.In(0, 3)];
    Buf src = RandomBuf(r, sl, Size(r, 70), Size(r, 70));
    Buf dst = RandomBuf(r, dl, Size(r, 90), Size(r, 90));
    // Corners around and across the target, at any fraction of a pixel; texture places mostly inside
    // the texture (a turned picture), sometimes past it (wrapping).
    RASTERVERTEX v[3];
    // Chosen once for the whole triangle, so its three corners are either all within the texture
    // or all free to lie past it.
    const bool inside = !r.OneIn(4);
    for (RASTERVERTEX& c : v) {
      // Whole sixteenths, so the division is exact in a float: a draw of 8 gives 0.5 and one of
      // -640 gives -40.
      c.x = static_cast<float>(r.In(-40 * 16, (dst->nWidth + 40) * 16)) / 16.0f;
      c.y = static_cast<float>(r.In(-40 * 16, (dst->nHeight + 40) * 16)) / 16.0f;
      // Inside, places go in eighths from 0 up to the full width, the far edge included. Otherwise
      // they are thirds between about -66.7 and 66.7, which mostly have no exact binary value and
      // so also test the rounding.
      c.u = inside ? r.In(0, src->nWidth * 8) / 8.0 : r.In(-200, 200) / 3.0;
      c.v = inside ? r.In(0, src->nHeight * 8) / 8.0 : r.In(-200, 200) / 3.0;
    }
    const RASTERSTATE rs = State(r);
    // 1 << 30 lies far beyond these targets and so means no extra clip. A drawn clip may be 0,
    // where nothing must be touched, or equal to the full size.
    const int clipW = r.OneIn(4) ? r.In(0, dst->nWidth) : 1 << 30, clipH = r.OneIn(4) ? r.In(0, dst->nHeight) : 1 << 30;
    Buf rule = Copy(dst.get()), narrow = Copy(dst.get());
    RasterTexturedTriangle(dst.get(), v[0], v[1], v[2], src.get(), rs, clipW, clipH);
    lanes::SetWideOn(false);
    RasterTexturedTriangle(narrow.get(), v[0], v[1], v[2], src.get(), rs, clipW, clipH);
    lanes::SetWideOn(true);
    RasterTexturedTriangleGeneric(rule.get(), v[0], v[1], v[2], src.get(), rs, clipW, clipH);
    // The two differences are joined, so either one fails the case; the text alone does not say
    // whether wide or narrow lanes were wrong.
    ASSERT_EQ(Diff(dst.get(), rule.get()) + Diff(narrow.get(), rule.get()), "")
        << "case " << i << ": " << sl.name << " onto " << dl.name << " corners " << v[0].x << "," << v[0].y << " "
        << v[1].x << "," << v[1].y << " " << v[2].x << "," << v[2].y << std::hex << " diffuse " << rs.dwDiffuse
        << " ops " << rs.nColorOp << "/" << rs.nAlphaOp;
  }
}

TEST(FastPaths, ColourQuadsAndClearsMatchTheRule) {
  Lcg r{2};
  for (int i = 0; i < Cases(3000); ++i) {
    // Index 4 is allowed here, while the textured tests stop at 3 for both source and target.
    const Layout& dl = kLayouts[r.In(0, 4)];
    Buf dst = RandomBuf(r, dl, Size(r, 90), Size(r, 90));
    const int w = Size(r, 100), h = Size(r, 100);
    const int x = r.In(-w, dst->nWidth), y = r.In(-h, dst->nHeight);
    std::uint32_t color = r.Next();
    // A third of the colours are made opaque and a third of the rest get alpha 0, because random
    // alpha hits either end only once in 256 draws.
    if (r.OneIn(3)) color |= 0xFF000000u;
    else if (r.OneIn(3)) color &= 0x00FFFFFFu;
    Buf rule = Copy(dst.get());
    const bool clear = r.OneIn(3);
    if (clear) {
      RasterClear(dst.get(), x, y, w, h, color);
      RasterClearGeneric(rule.get(), x, y, w, h, color);
    } else {
      RasterColorQuad(dst.get(), x, y, w, h, color);
      RasterColorQuadGeneric(rule.get(), x, y, w, h, color);
    }
    ASSERT_EQ(Diff(dst.get(), rule.get()), "") << "case " << i << (clear ? " clear " : " quad ") << dl.name << " " << x
                                               << "," << y << " " << w << "x" << h << std::hex << " colour " << color;
  }
}

TEST(FastPaths, SoftwareBlitsCopiesAndFillsMatchTheRule) {
  Lcg r{3};
  // Source and target take the same layout in this test, so the blits have no change of pixel
  // format to make, apart from the to565 copies.
  const Layout* byDepth[3] = {&kLayouts[5], &kLayouts[3], &kLayouts[1]};
  for (int i = 0; i < Cases(4000); ++i) {
    const Layout& l = *byDepth[r.In(0, 2)];
    Buf src = RandomBuf(r, l, Size(r, 60), Size(r, 60));
    Buf dst = RandomBuf(r, l, Size(r, 80), Size(r, 80));
    // Keys that occur: a pixel of the source.
    const std::uint32_t key = src->Get(r.In(0, src->nWidth - 1), r.In(0, src->nHeight - 1));
    const bool keyed = r.OneIn(2);
    const int w = Size(r, 70), h = Size(r, 70);
    const int x = r.In(-w, dst->nWidth), y = r.In(-h, dst->nHeight);
    const int sx = r.In(-20, 60), sy = r.In(-20, 60);
    // Equal sizes in half the cases for the unscaled loops; otherwise the sizes are drawn apart
    // and the blit scales.
    const bool same = r.OneIn(2);
    Buf rule = Copy(dst.get());
    const int kind = r.In(0, 2);
    // The three kinds take different sizes: this one gets positive source sizes only, while the
    // copy below may also get negative, mirrored ones.
    if (kind == 0) {
      const int sw = same ? w : r.In(1, 90), sh = same ? h : r.In(1, 90);
      SoftBlt(dst.get(), x, y, w, h, src.get(), sx, sy, sw, sh, keyed, key);
      SoftBltGeneric(rule.get(), x, y, w, h, src.get(), sx, sy, sw, sh, keyed, key);
    } else if (kind == 1) {
      const int sw = same ? w : SourceSize(r, w), sh = same ? h : SourceSize(r, h);
      // The limits are drawn apart from the buffers and can fall short of the real size or pass it
      // by up to 4. Both versions must stop at the same pixel in either case.
      const SOFTCOPYLIMITS lim{r.In(0, dst->nWidth + 4), r.In(0, dst->nHeight + 4), r.In(0, src->nWidth + 4),
                               r.In(0, src->nHeight + 4)};
      const bool to565 = l.bpp == 16 && r.OneIn(2);
      SoftCopyD3D(dst.get(), x, y, w, h, src.get(), sx, sy, sw, sh, lim, keyed, to565);
      SoftCopyD3DGeneric(rule.get(), x, y, w, h, src.get(), sx, sy, sw, sh, lim, keyed, to565);
    } else {
      const int width = r.In(0, dst->nWidth + 4), height = r.In(0, dst->nHeight + 4);
      // The key doubles as the fill colour, so the fill writes a value that is valid at this
      // depth.
      SoftFill(dst.get(), width, height, x, y, w, h, key);
      SoftFillGeneric(rule.get(), width, height, x, y, w, h, key);
    }
    ASSERT_EQ(Diff(dst.get(), rule.get()), "") << "case " << i << " kind " << kind << " at " << l.bpp << " bits " << x
                                               << "," << y << " " << w << "x" << h << " from " << sx << "," << sy;
  }
}

TEST(FastPaths, PresentedPixelsAreTheDecodedOnes) {
  for (const Layout& l : kLayouts) {
    if (l.bpp == 8) continue;
    const rows::Codec& c = rows::CodecOf(l.bpp, l.fmt);
    std::vector<std::uint32_t> in(65536), out(65536);
    Lcg r{4};
    // At 16 bits the 65536 entries are every pixel value there is, so that check is complete.
    // Wider pixels get a random sample of the same length.
    for (std::uint32_t v = 0; v < 65536; ++v) in[v] = l.bpp == 16 ? v : r.Next();
    if (l.bpp == 16) {
      std::vector<std::uint16_t> row(in.begin(), in.end());
      rows::OpaqueRow(c, row.data(), 65536, out.data());
    } else {
      rows::OpaqueRow(c, in.data(), 65536, out.data());
    }
    for (std::uint32_t v = 0; v < 65536; ++v)
      ASSERT_EQ(out[v], px::Decode(in[v], l.fmt) | 0xFF000000u) << l.name << std::hex << " pixel " << in[v];
  }
}

TEST(FastPaths, PalettedRowsAreEachIndexsColour) {
  Lcg r{6};
  // Kept outside the loop so that it lives through changes of colour. Fifty cases in a row hand it
  // the same colours (cases 0 to 49 use seed 0, 50 to 99 seed 1), so both a repeated and a changed
  // palette are tried.
  rows::PALETTEPAIRS palette;
  for (int i = 0; i < Cases(400); ++i) {
    // A new palette now and then (the pairs are made again), rows of every length.
    std::uint32_t colours[256];
    Lcg c{static_cast<std::uint32_t>(i / 50)};
    for (std::uint32_t& v : colours) v = c.Next();
    palette.Use(colours);
    // Zero is a legal length: nothing may be written then, and the guard is the only element of
    // out.
    const int n = r.In(0, 100);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(n));
    for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(r.Next());
    // One element more than the row needs, holding a marker. If the loop rounds its length up to a
    // whole pair or lane, the marker is overwritten and the last check fails.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(n) + 1, 0xDEADBEEFu);
    rows::PaletteRow(row.data(), n, palette, out.data());
    for (int k = 0; k < n; ++k) ASSERT_EQ(out[k], colours[row[k]]) << "case " << i << " pixel " << k;
    ASSERT_EQ(out[n], 0xDEADBEEFu) << "case " << i << ": written past the row";
  }
}

TEST(FastPaths, EveryPairOfIndicesGivesItsTwoColoursInBothLaneSets) {
  // Pair v at the even place 2v: the row looks up every entry of the table.
  std::vector<std::uint8_t> row(2 * 65536);
  // The low byte of v goes first and the high byte second: v = 0x1234 puts 0x34 at place 0x2468
  // and 0x12 at 0x2469. Over all v, every ordered pair of indices appears once at an even place.
  for (std::size_t v = 0; v < 65536; ++v) {
    row[2 * v] = static_cast<std::uint8_t>(v);
    row[2 * v + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  std::vector<std::uint32_t> out(row.size());
  for (bool wide : {false, true}) {
    // Set before the palette is made, so its pairs are built and looked up under the same lane
    // setting.
    lanes::SetWideOn(wide);
    rows::PALETTEPAIRS palette;
    // Made, then made again for other colours (a fade's next step).
    for (std::uint32_t seed : {7u, 8u}) {
      std::uint32_t colours[256];
      Lcg c{seed};
      for (std::uint32_t& v : colours) v = c.Next();
      // The second seed reuses the same object, so an entry left over from the first colours would
      // show up as a wrong pixel.
      palette.Use(colours);
      rows::PaletteRow(row.data(), static_cast<int>(row.size()), palette, out.data());
      for (std::size_t k = 0; k < row.size(); ++k)
        ASSERT_EQ(out[k], colours[row[k]]) << (wide ? "wide" : "narrow") << ", palette " << seed << ", pixel " << k;
    }
  }
  lanes::SetWideOn(true);
}

}  // namespace
