// The BMP forms a paint program saves, as an independent writer (ImageMagick, data/bmp_forms/
// make-forms.sh) wrote them, and the forms the reader derives from those by the format's rules (rows
// top-down, the 108-byte header, masks after a 40-byte header or in blue-green-red order, a short
// colour table, 4-bit run lengths): every form of a picture gives the pixels of its plain form, the
// 16-bit ones within their rounding; and every form loads as a keyed picture on each back end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../support/test_world.h"
#include "app/report.h"
#include "gfx/bmp_loader.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/pixel_formats.h"
#include "gfx_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Form(const std::string& name) {
  std::ifstream f(std::string(KX_TEST_DATA_DIR) + "/bmp_forms/" + name + ".bmp", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The file with `count` bytes at `at` taken out (or, with `insert`, put in) and the pixel offset and
// file size moved to match; the header-size field is left to the caller.
Bytes Splice(Bytes b, std::size_t at, std::size_t count, const Bytes& insert = {}) {
  b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + count));
  b.insert(b.begin() + static_cast<long>(at), insert.begin(), insert.end());
  const long moved = static_cast<long>(insert.size()) - static_cast<long>(count);
  Set32(b, 2, static_cast<std::uint32_t>(b.size()));
  Set32(b, 10, static_cast<std::uint32_t>(static_cast<long>(Get32(b, 10)) + moved));
  return b;
}

// Rows stored top row first: the row order reversed and the height negated.
Bytes TopDown(const Bytes& b, int width, int height, int bits) {
  Bytes out = b;
  const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
  const std::size_t at = Get32(b, 10);
  for (int y = 0; y < height; ++y)
    std::copy_n(b.begin() + static_cast<long>(at + stride * static_cast<std::size_t>(height - 1 - y)), stride,
                out.begin() + static_cast<long>(at + stride * static_cast<std::size_t>(y)));
  Set32(out, 22, static_cast<std::uint32_t>(-height));
  return out;
}

// A 124-byte header cut to the 40-byte one, with `masks` (12 bytes) after it when given.
Bytes InfoHeader(const Bytes& b, const Bytes& masks) {
  Bytes out = Splice(b, 14 + 40, 124 - 40, masks);
  Set32(out, 14, 40);
  return out;
}

// A 4-bit picture's indices run-length encoded: the even rows as runs of one pixel pair each, the
// odd ones as one stretch of indices as they stand.
Bytes EncodeRle4(const Bytes& p4, int width, int height) {
  const std::size_t stride = (static_cast<std::size_t>(width) * 4 + 31) / 32 * 4, at = Get32(p4, 10);
  Bytes data;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = p4.data() + at + stride * static_cast<std::size_t>(y);
    const std::size_t bytes = (static_cast<std::size_t>(width) + 1) / 2;
    if (y % 2 == 0) {
      for (int x = 0; x < width; x += 2)
        data.insert(data.end(), {static_cast<std::uint8_t>(std::min(2, width - x)), row[x / 2]});
    } else {
      data.insert(data.end(), {0, static_cast<std::uint8_t>(width)});
      data.insert(data.end(), row, row + bytes);
      if (bytes % 2) data.push_back(0);
    }
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  Bytes out(p4.begin(), p4.begin() + static_cast<long>(at));
  out.insert(out.end(), data.begin(), data.end());
  Set32(out, 2, static_cast<std::uint32_t>(out.size()));
  Set32(out, 30, 2);
  Set32(out, 34, static_cast<std::uint32_t>(data.size()));
  return out;
}

cBmpImage Decoded(const Bytes& b) {
  cBmpImage img;
  EXPECT_EQ(DecodeBmp(b.data(), b.size(), img), BmpError::None);
  return img;
}

struct FormCase {
  std::string name;
  Bytes file;
  const char* plain;  // the form whose pixels it must give
  int depth;          // bits of the widest channel of a 16-bit form (its rounding), 8 for exact
  int bitCount;
};

std::vector<FormCase> Forms() {
  const Bytes p8 = Form("c40_p8"), t24 = Form("c40_t24"), t32 = Form("c40_t32"), v5t32 = Form("c40_v5t32"),
              r565 = Form("c40_r565"), p4 = Form("c16_p4");
  std::vector<FormCase> forms = {
      {"8 bits", p8, "c40_p8", 8, 8},
      {"8-bit run lengths", Form("c40_rle8"), "c40_p8", 8, 8},
      {"OS/2 header, 8 bits", Form("c40_os8"), "c40_p8", 8, 8},
      {"124-byte header, 8 bits", Form("c40_v5p8"), "c40_p8", 8, 8},
      {"24 bits", t24, "c40_p8", 8, 24},
      {"OS/2 header, 24 bits", Form("c40_os24"), "c40_p8", 8, 24},
      {"32 bits without masks", t32, "c40_p8", 8, 32},
      {"32 bits, masks in a 124-byte header", v5t32, "c40_p8", 8, 32},
      {"16 bits 5-6-5", r565, "c40_p8", 5, 16},
      {"16 bits 5-5-5", Form("c40_r555"), "c40_p8", 5, 16},
      {"16 bits 1-5-5-5", Form("c40_a1555"), "c40_p8", 5, 16},
      {"16 bits 4-4-4-4", Form("c40_a4444"), "c40_p8", 4, 16},
      {"4 bits", p4, "c16_t24", 8, 4},
      {"OS/2 header, 4 bits", Form("c16_os4"), "c16_t24", 8, 4},
      {"1 bit", Form("c2_p1"), "c2_t24", 8, 1},
      {"OS/2 header, 1 bit", Form("c2_os1"), "c2_t24", 8, 1},
  };
  // Forms ImageMagick does not write, made from its files by the format's rules.
  forms.push_back({"8 bits top-down", TopDown(p8, 13, 7, 8), "c40_p8", 8, 8});
  forms.push_back({"24 bits top-down", TopDown(t24, 13, 7, 24), "c40_p8", 8, 24});
  forms.push_back({"4-bit run lengths", EncodeRle4(p4, 13, 7), "c16_t24", 8, 4});
  {
    // The colour table cut to the 40 colours used.
    Bytes shortTable = Splice(p8, 14 + 40 + 40 * 4, 216 * 4);
    Set32(shortTable, 46, 40);
    forms.push_back({"8 bits, 40 colours in the table", shortTable, "c40_p8", 8, 8});
  }
  {
    // The 108-byte header: the 124-byte one without its last 16 bytes.
    Bytes v4 = Splice(v5t32, 14 + 108, 16);
    Set32(v4, 14, 108);
    forms.push_back({"32 bits, masks in a 108-byte header", v4, "c40_p8", 8, 32});
  }
  forms.push_back({"16 bits, masks after a 40-byte header",
                   InfoHeader(r565, Bytes(r565.begin() + 54, r565.begin() + 66)), "c40_p8", 5, 16});
  {
    // Blue in the low byte's place: masks red 0xFF, green 0xFF00, blue 0xFF0000, each pixel's red and
    // blue bytes swapped.
    Bytes bgr = InfoHeader(v5t32, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0});
    for (std::size_t at = Get32(bgr, 10); at + 4 <= bgr.size(); at += 4) std::swap(bgr[at], bgr[at + 2]);
    forms.push_back({"32 bits, masks in blue-green-red order", bgr, "c40_p8", 8, 32});
  }
  return forms;
}

TEST(BmpForms, EveryFormOfAPictureGivesThePixelsOfItsPlainForm) {
  for (const FormCase& f : Forms()) {
    SCOPED_TRACE(f.name);
    ASSERT_FALSE(f.file.empty());
    const cBmpImage want = Decoded(Form(f.plain));
    const cBmpImage got = Decoded(f.file);
    ASSERT_EQ(got.nWidth, 13);
    ASSERT_EQ(got.nHeight, 7);
    EXPECT_EQ(got.nBitCount, f.bitCount);
    const int slack = f.depth == 8 ? 0 : 256 >> f.depth;  // a step of the depth: the writer drops the low bits
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x)
        for (int shift : {16, 8, 0}) {
          const int a = static_cast<int>(got.RGBAt(x, y) >> shift & 255),
                    b = static_cast<int>(want.RGBAt(x, y) >> shift & 255);
          ASSERT_LE(std::abs(a - b), slack) << x << "," << y << " channel " << shift;
        }
    // Pictures with a colour table keep their indices too.
    if (got.Indexed()) {
      for (int i = 0; i < 13 * 7; ++i)
        ASSERT_EQ(got.vColors[got.vIndex[static_cast<std::size_t>(i)]], got.vRGB[static_cast<std::size_t>(i)]);
    }
  }
}

TEST(BmpForms, DamagedFormsAreRefusedWithoutReadingPastTheBuffer) {
  for (const FormCase& f : Forms()) {
    SCOPED_TRACE(f.name);
    // Every cut, each in a heap block of its exact size so that the address sanitizer sees any read
    // past its end. Run lengths that lose only their end mark after the last row still give it whole.
    const bool rle = Get32(f.file, 30) == 1 || Get32(f.file, 30) == 2;
    for (std::size_t n = 0; n < f.file.size() - (rle ? 2 : 0); ++n) {
      std::unique_ptr<std::uint8_t[]> heap(new std::uint8_t[n + 1]);
      std::copy_n(f.file.begin(), n, heap.get());
      cBmpImage img;
      ASSERT_NE(DecodeBmp(heap.get(), n, img), BmpError::None) << "cut at " << n;
    }
  }
}

class BmpFormsSurfaceTest : public ::testing::TestWithParam<GfxConfig> {
 protected:
  cTestWorld world;
  TempGameDir dir;
  void SetUp() override { ReportOpen((dir.Path() / "Report_Game.txt").c_str()); }
  void TearDown() override { StopGraphics(); }
};

// Each form loads as a keyed picture: the key colour (magenta) transparent, the rest as the back end
// shows the picture's colours. In the 8-bit mode only 8-bit pictures load, their indices as they stand.
TEST_P(BmpFormsSurfaceTest, EveryFormLoadsWithTheColourKeyOfItsDepth) {
  const GfxConfig& cfg = GetParam();
  ASSERT_TRUE(StartGraphics(cfg));
  // At 16 bits the 24- and 32-bit pictures are keyed by the colour the settings give; magenta here.
  if (lpDDCon) lpDDCon->rgbKey24 = {255, 0, 255};
  for (const FormCase& f : Forms()) {
    SCOPED_TRACE(f.name);
    dir.Write("bmp/form.bmp", f.file);
    DDSURFACEDATA sd;
    const int code = DDCreateSurfaceFromFile(&sd, "bmp\\form.bmp", 1, nDDBpp, 1, 0, 0, 0, 0, 0, 0);
    if (cfg.nBpp == 8 && !cfg.bDirect3D && f.bitCount != 8) {
      EXPECT_EQ(code, DDSR_LOADIMAGE) << "only 8-bit pictures go into an 8-bit surface";
      DDReleaseSurface(&sd);
      continue;
    }
    ASSERT_EQ(code, DDSR_OK);
    const cBmpImage img = Decoded(f.file);
    DDPIXELBUF* b = DDSurfaceBuf(&sd);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) {
        const std::uint32_t rgb = img.RGBAt(x, y);
        std::uint32_t want;
        if (cfg.bDirect3D) want = rgb == 0xFF00FF ? 0 : px::Encode(0xFF000000u | rgb, pfSurface);
        else if (cfg.nBpp == 8) want = img.vIndex[static_cast<std::size_t>(y) * 13 + static_cast<std::size_t>(x)];
        else if (cfg.nBpp == 16 && (f.bitCount == 24 || f.bitCount == 32) && rgb == 0xFF00FF) want = dwColorKey;
        else want = cfg.nBpp == 16 ? px::Encode(rgb, pfSurface) : rgb;
        ASSERT_EQ(b->Get(x, y), want) << x << "," << y;
        // Drawn keyed, the magenta pixels are the ones that leave the target alone.
        if (!cfg.bDirect3D && cfg.nBpp != 8) {
          ASSERT_EQ(want == sd.lpDDS->dwColorKey, rgb == 0xFF00FF) << x << "," << y;
        }
      }
    DDReleaseSurface(&sd);
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, BmpFormsSurfaceTest, ::testing::ValuesIn(kGfxConfigs),
                         [](const testing::TestParamInfo<GfxConfig>& i) { return std::string(i.param.name); });

}  // namespace
