// Pictures from BMP files, damaged files, the transparent colour, texture sizes and the surface table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "../support/test_world.h"
#include "app/report.h"
#include "gfx/bmp_loader.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx_fixture.h"

namespace {

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// At 24 bits three pixels take 9 bytes and 3 of padding, at 32 bits 12 with none, so both row
// forms are read. The 8-bit picture is 5 wide with a stride of 8; its pixel (1,1) is index 1 * 5 +
// 1 = 6 with value 7, which holds only if the padding is dropped.
TEST(BmpDecode, ReadsEightTwentyFourAndThirtyTwoBitPicturesWithRowPadding) {
  std::vector<std::uint32_t> rgb = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203};
  for (int bits : {24, 32}) {
    std::vector<std::uint8_t> f = MakeBmpRGB(3, 2, bits, rgb);
    cBmpImage img;
    ASSERT_EQ(DecodeBmp(f.data(), f.size(), img), BmpError::None);
    EXPECT_EQ(img.nWidth, 3);
    EXPECT_EQ(std::vector<std::uint32_t>(img.vRGB.begin(), img.vRGB.end()), rgb) << "top row first";
  }
  std::vector<std::uint8_t> f = MakeBmp8(5, 2, TestColors(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  cBmpImage img;
  ASSERT_EQ(DecodeBmp(f.data(), f.size(), img), BmpError::None);
  EXPECT_EQ(img.vIndex[6], 7);
  EXPECT_EQ(img.RGBAt(1, 1), TestColors()[7]);
}

TEST(BmpDecode, DamagedFilesAreRefusedWithoutReadingPastTheBuffer) {
  // Headers and colours take 1078 bytes and the pixels 256, 1334 in all. The cases below cut or
  // patch this picture.
  std::vector<std::uint8_t> good = MakeBmp8(16, 16, TestColors(), std::vector<std::uint8_t>(256, 3));
  struct Field {
    int at;
    std::uint32_t v;
    int bytes;
  };
  // Patches a copy, lowest byte first, at BMP header offsets: 10 is the pixel start, 14 the header
  // size, 18 the width, 22 the height, 28 the depth, 30 the compression and 46 the colour count;
  // 54 is the first byte after the headers.
  auto with = [&](std::initializer_list<Field> fields) {
    std::vector<std::uint8_t> b = good;
    for (const Field& f : fields)
      for (int i = 0; i < f.bytes; ++i) b[f.at + i] = static_cast<std::uint8_t>(f.v >> (8 * i));
    return b;
  };
  // Several cases fail by arithmetic on the 256 stored pixel bytes: 16 bits a pixel needs 16 * 2 *
  // 16 = 512, and a width of 200 needs 3200. The run-length case reads the pixels as pairs of 3
  // and 3, among which there is no end code.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    BmpError want;
  } cases[] = {
      {"empty", {}, BmpError::Truncated},
      {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), BmpError::Truncated},
      {"colour table cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 300), BmpError::Truncated},
      {"pixels cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1), BmpError::Truncated},
      {"not a BMP", with({{0, 'X', 1}}), BmpError::BadHeader},
      {"2 bits a pixel", with({{28, 2, 2}}), BmpError::Unsupported},
      {"a JPEG inside", with({{30, 4, 4}}), BmpError::Unsupported},
      {"run lengths at 24 bits", with({{28, 24, 2}, {30, 1, 4}}), BmpError::Unsupported},
      {"16 bits, pixels cut", with({{28, 16, 2}}), BmpError::Truncated},
      {"bit-field masks that are not one run", with({{28, 16, 2}, {30, 3, 4}, {54, 0x0F0F, 4}}), BmpError::Unsupported},
      {"run lengths that never end", with({{30, 1, 4}}), BmpError::Truncated},
      {"run lengths top-down", with({{30, 1, 4}, {22, static_cast<std::uint32_t>(-16), 4}}), BmpError::BadHeader},
      {"OS/2 header at 16 bits", with({{14, 12, 4}, {18, 16 | 16 << 16, 4}, {22, 1 | 16 << 16, 4}}),
       BmpError::Unsupported},
      {"zero width", with({{18, 0, 4}}), BmpError::BadHeader},
      {"huge", with({{18, 0x7FFFFFFF, 4}}), BmpError::TooLarge},
      {"too many colours", with({{46, 1000, 4}}), BmpError::BadHeader},
      {"pixels past the end", with({{10, 0xFFFFFF00u, 4}}), BmpError::Truncated},
      {"wider than stored", with({{18, 200, 4}}), BmpError::Truncated},
  };
  for (const Case& c : cases) {
    cBmpImage img;
    // An exact-size heap copy, so that the address sanitizer sees any read past the end.
    std::unique_ptr<std::uint8_t[]> heap(new std::uint8_t[c.bytes.size() + 1]);
    // memcpy must not get the null pointer that an empty vector may return.
    if (!c.bytes.empty()) std::memcpy(heap.get(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(DecodeBmp(heap.get(), c.bytes.size(), img), c.want) << c.what;
  }
}

class SurfaceTest : public ::testing::Test {
 protected:
  cTestWorld world;
  // dir is a member, so the folder exists before the report is opened in it.
  void SetUp() override { ReportOpen((dir.Path() / "Report_Game.txt").c_str()); }
  void TearDown() override { StopGraphics(); }
  std::string Report() { return ReadText(dir.Path() / "Report_Game.txt"); }
  TempGameDir dir;
};

TEST_F(SurfaceTest, MissingTruncatedOrWronglySizedPicturesAreReportedAndStopStartUp) {
  struct Case {
    const char* what;
    GfxConfig cfg;
    std::vector<std::uint8_t> file;  // empty: the file is missing
    const char* reportLine;
  } cases[] = {
      {"missing", kGfxConfigs[2], {}, "LoadImage Err bmp\\Debug.bmp (missing)"},
      {"truncated", kGfxConfigs[5], std::vector<std::uint8_t>(60, 'B'),
       "LoadImage Err bmp\\Debug.bmp (damaged header)"},
      {"24-bit at 8 bits", kGfxConfigs[3], MakeBmpRGB(8, 8, 24, std::vector<std::uint32_t>(64, 0x123456)),
       "CopyBitmap Err bmp\\Debug.bmp Surface(8,8) Bmp(8,8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the picture left by the folder's constructor or by the case before, so that an empty
    // entry really means a missing file.
    std::filesystem::remove(dir.Path() / "bmp/Debug.bmp");
    if (!c.file.empty()) dir.Write("bmp/Debug.bmp", c.file);
    EXPECT_FALSE(StartGraphics(c.cfg));
    EXPECT_NE(Report().find(c.reportLine), std::string::npos) << Report();
    // A start that fails while loading pictures has already opened the device, so it is stopped
    // like a good one before the next configuration.
    StopGraphics();
  }
}

TEST_F(SurfaceTest, MissingOptionalPictureStaysEmpty) {
  std::filesystem::remove(dir.Path() / "bmp/Loading.bmp");
  ASSERT_TRUE(StartGraphics(kGfxConfigs[2]));
  // Unlike Debug above, the loading picture at entry 45 may be absent: start-up succeeds and the
  // entry has no pixels.
  EXPECT_EQ(DDSurfaceBuf(&SurfaceTable[45]), nullptr);
}

TEST_F(SurfaceTest, TwentyFourBitPixelThatWouldTurnIntoTheKeyMovesItsBlue) {
  // 16-bit DirectDraw with the 24-bit key colour magenta: the key value is 0xF81F.
  ASSERT_TRUE(StartGraphics(kGfxConfigs[4]));
  lpDDCon->rgbKey24 = {255, 0, 255};
  ASSERT_EQ(dwColorKey, 0xF81Fu);
  // The second pixel has green 3, and 3 * 63 / 255 truncates to 0, so it would become 0xF81F like
  // the key and vanish. The third gives 250 * 31 / 255 = 30, then 0 and 30, which is 0xF01E and
  // needs no shift.
  dir.Write("bmp/t24.bmp", MakeBmpRGB(4, 1, 24, {0xFF00FF, 0xFF03FF, 0xFA02FB, 0x000000}));
  DDSURFACEDATA sd;
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\t24.bmp", 1, 16, 1, 0, 0, 0, 0, 0, 0), DDSR_OK);
  DDPIXELBUF* b = DDSurfaceBuf(&sd);
  EXPECT_EQ(b->Get(0, 0), 0xF81Fu) << "the key colour itself";
  EXPECT_EQ(b->Get(1, 0), 0xF81Eu) << "opaque, blue one step down";
  EXPECT_EQ(b->Get(2, 0), 0xF01Eu);
  DDReleaseSurface(&sd);
}

TEST_F(SurfaceTest, TexturesRoundToPowersOfTwoAndSquaresKeepingThePictureSize) {
  ASSERT_TRUE(StartGraphics(kGfxConfigs[2]));
  dir.Write("bmp/big.bmp", MakeBmp8(1000, 600, TestColors(), std::vector<std::uint8_t>(600000, 5)));
  struct Case {
    int pow2, square, w, h;
  } cases[] = {{0, 0, 1000, 600}, {1, 0, 1024, 1024}, {1, 1, 1024, 1024}};
  for (const Case& c : cases) {
    // The limits are set by hand on the running device, and each load then follows them.
    lpDTCon->bPow2 = c.pow2;
    lpDTCon->bSquareOnly = c.square;
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\big.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), DDSR_OK);
    // nWidth stays the picture's own width, while nSurfWidth and nSurfHeight are the texture's:
    // with bPow2 set, 1000 and 600 both round up to 1024.
    EXPECT_EQ(sd.nWidth, 1000);
    EXPECT_EQ(sd.nSurfWidth, c.w);
    EXPECT_EQ(sd.nSurfHeight, c.h);
    DDReleaseSurface(&sd);
  }
  int w = 1000, h = 300;
  lpDTCon->bPow2 = 1;
  lpDTCon->bSquareOnly = 0;
  // 300 rounds to 512, not 1024: without bSquareOnly the two sides are rounded separately.
  DDRoundTextureSize(w, h);
  EXPECT_EQ(w * 10000 + h, 1024 * 10000 + 512);
}

TEST_F(SurfaceTest, TableLinksAliasesAndKeyedPicturesAreTransparentOnEveryBackEnd) {
  EXPECT_EQ(SurfaceTable[5].lpBaseSD, &SurfaceTable[4]);
  EXPECT_EQ(SurfaceTable[39].lpBaseSD, &SurfaceTable[20]);
  EXPECT_EQ(SurfaceTable[69].lpBaseSD, &SurfaceTable[68]);
  EXPECT_EQ(SurfaceTable[48].lpBaseSD, nullptr);
  // The literal is split before 1.bmp because a hex escape takes in every hex digit that follows,
  // so the 1 would otherwise become part of the last escape.
  EXPECT_STREQ(SurfaceDefTable[56].szFileName,
               "\x94\x77\x8c\x69\x82\xbb\x82\xcc"
               "1.bmp");
  for (const GfxConfig& cfg : kGfxConfigs) {
    SCOPED_TRACE(cfg.name);
    ASSERT_TRUE(StartGraphics(cfg));
    EXPECT_EQ(SurfaceTable[5].lpDT != nullptr && SurfaceTable[5].lpDT->lpSurface != nullptr, false)
        << "an alias holds no texture on Direct3D and a mirrored copy on DirectDraw: never both";
    // lpDTCon is null on DirectDraw, where the alias keeps pixels of its own.
    if (!lpDTCon) {
      EXPECT_NE(DDSurfaceBuf(&SurfaceTable[5]), nullptr);
    }
    DDFillRect(&BackBuffer, 0, 0, 4, 4, 100);
    std::uint32_t before = DDSurfaceBuf(&BackBuffer)->Get(0, 0);
    // Sheet leaves columns 0 to 3 of each cell at index 0, so this 4 x 4 corner is all key and the
    // fill must show through.
    DDBlt(&BackBuffer, 0, 0, 4, 4, &SurfaceTable[4], 0, 0, 1);
    EXPECT_EQ(DDSurfaceBuf(&BackBuffer)->Get(0, 0), before) << "the key colour is not drawn";
    StopGraphics();
  }
}

TEST_F(SurfaceTest, TexturesTakeEveryPictureDepthTopRowFirstWithTheKeyTransparent) {
  const std::uint32_t key = TestColors()[0] & 0xFFFFFF;
  const std::vector<std::uint32_t> rgb = {key, 0x102030, 0x405060, 0x708090, 0xA0B0C0, key};
  const std::vector<std::uint8_t> index = {0, 1, 2, 3, 4, 0};
  // Expected colours of the 8-bit picture, looked up through the same palette that goes into the
  // file.
  std::vector<std::uint32_t> indexed;
  for (std::uint8_t i : index) indexed.push_back(TestColors()[i] & 0xFFFFFF);
  // Stored top row first: the rows swapped in a file whose height says so.
  std::vector<std::uint8_t> topDown = MakeBmpRGB(3, 2, 24, {rgb[3], rgb[4], rgb[5], rgb[0], rgb[1], rgb[2]});
  // A negative height marks a BMP whose rows are stored top first. It goes into the height field
  // at offset 22, lowest byte first: FE FF FF FF.
  const std::uint32_t minusTwo = static_cast<std::uint32_t>(-2);
  for (int i = 0; i < 4; ++i) topDown[22 + i] = static_cast<std::uint8_t>(minusTwo >> (8 * i));
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
    const std::vector<std::uint32_t>& colors;
  } pics[] = {{"8 bits", MakeBmp8(3, 2, TestColors(), index), indexed},
              {"24 bits", MakeBmpRGB(3, 2, 24, rgb), rgb},
              {"32 bits", MakeBmpRGB(3, 2, 32, rgb), rgb},
              {"24 bits top-down", topDown, rgb}};
  // One 32-bit and one 16-bit Direct3D mode, so the expected values are encoded for two depths.
  for (const GfxConfig& cfg : {kGfxConfigs[2], kGfxConfigs[0]}) {
    ASSERT_TRUE(StartGraphics(cfg));
    for (const auto& pic : pics) {
      SCOPED_TRACE(std::string(cfg.name) + " " + pic.what);
      dir.Write("bmp/pic.bmp", pic.file);
      DDSURFACEDATA sd;
      ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\pic.bmp", 1, nDDBpp, 0, 0, 0, 0, 0, 0, 0), DDSR_OK);
      DDPIXELBUF* b = DDSurfaceBuf(&sd);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
          const std::uint32_t c = pic.colors[static_cast<std::size_t>(y * 3 + x)];
          // Key pixels must be zero in full, alpha included; the others are opaque and truncated
          // into the surface's layout.
          EXPECT_EQ(b->Get(x, y), c == key ? 0u : px::Encode(0xFF000000u | c, pfSurface)) << x << "," << y;
        }
      DDReleaseSurface(&sd);
    }
    StopGraphics();
  }
}

TEST_F(SurfaceTest, RenderTargetsHoldTheBackKeyColourFromTheStartWhetherReadOrDrawnFirst) {
  // A render target starts out holding the back key colour, written only when its pixels are first
  // reached; a black key at 5-6-5 is the zero the fresh memory holds already.
  struct Case {
    const GfxConfig& cfg;
    BYTE r, g, b;
  } cases[] = {{kGfxConfigs[2], 255, 0, 255}, {kGfxConfigs[0], 255, 0, 255}, {kGfxConfigs[0], 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cfg.name) + (c.r ? " magenta" : " black"));
    ASSERT_TRUE(StartGraphics(c.cfg));
    DDSetColorKey(c.r, c.g, c.b);
    // Read after DDSetColorKey, which changes it, and rounded by Store as the device writes
    // pixels.
    const std::uint32_t key = px::Store(lpDTCon->dwColorKeyBack, pfSurface);
    DDSURFACEDATA readFirst, drawnFirst;
    ASSERT_TRUE(DDCreateSurface(&readFirst, 40, 30, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&drawnFirst, 40, 30, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    DDPIXELBUF* a = DDSurfaceBuf(&readFirst);
    EXPECT_EQ(a->Get(39, 29), key);
    EXPECT_EQ(a->Get(0, 0), key);
    // Nothing has read this target yet, so the fill is its first use and must still leave the key
    // around the rectangle.
    DDFillRectColor(&drawnFirst, 10, 10, 5, 5, 0xFF102030u);
    DDPIXELBUF* d = DDSurfaceBuf(&drawnFirst);
    const std::uint32_t drawn = d->Get(12, 12);
    // If the drawn colour equalled the key, the count below could not tell inside from outside.
    EXPECT_NE(drawn, key);
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= 10 && x < 15 && y >= 10 && y < 15;
        wrong += a->Get(x, y) != key;
        wrong += d->Get(x, y) != (inside ? drawn : key);
      }
    EXPECT_EQ(wrong, 0);
    DDReleaseSurface(&readFirst);
    DDReleaseSurface(&drawnFirst);
    StopGraphics();
  }
}

TEST_F(SurfaceTest, SurfacesInAGrowingVectorStayKnownToDeviceRecovery) {
  ASSERT_TRUE(StartGraphics(kGfxConfigs[2]));
  std::vector<DDSURFACEDATA> v;
  std::vector<DDSURFACEDEF> d;
  // The vector moves its elements as it grows, while SurfaceList holds their addresses, so after
  // each move the list must hold the new ones.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(DDAddSurfaceToVector(v, d, 16, 16, 1, 0, 0, 0));
  for (DDSURFACEDATA& sd : v) EXPECT_NE(std::find(SurfaceList.begin(), SurfaceList.end(), &sd), SurfaceList.end());
  std::list<DDSURFACEDATA> l;
  std::list<DDSURFACEDEF> ld;
  ASSERT_TRUE(DDAddSurfaceToList(l, ld, 8, 8, 1, 0, 0, 0));
  // The cast gives the largest unsigned value. After the next insert, at 0, the widths run 10, 8,
  // 9.
  ASSERT_TRUE(DDInsertSurfaceIntoList(l, ld, static_cast<unsigned>(-1), 9, 9, 1, 0, 0, 0));
  ASSERT_TRUE(DDInsertSurfaceIntoList(l, ld, 0, 10, 10, 1, 0, 0, 0));
  EXPECT_EQ(l.front().nWidth, 10);
  EXPECT_EQ(l.back().nWidth, 9) << "a position past the end appends";
  EXPECT_EQ(DDRemoveSurfaceFromList(l, ld, &l.front()), 1);
  EXPECT_EQ(l.size(), 2u);
  // Released before the containers go out of scope, or SurfaceList would keep addresses of dead
  // elements.
  DDReleaseSurfaceVector(v);
  DDReleaseSurfaceList(l);
}

TEST_F(SurfaceTest, PalettePictureTooSmallLeavesThePaletteAndSaysWhy) {
  ASSERT_TRUE(StartGraphics(kGfxConfigs[5]));
  PALETTEENTRY before[256];
  std::memcpy(before, palMain, sizeof before);
  // Eight rows hold only the part above the colour cells, which start at row 8. The load still
  // returns true, with the palette untouched and the reason in the report.
  dir.Write("bmp/plt/small.bmp", MakeBmp8(16, 8, TestColors(), std::vector<std::uint8_t>(128, 9)));
  EXPECT_TRUE(DDLoadPaletteFromFile(palMain, "bmp\\plt\\small.bmp"));
  EXPECT_EQ(std::memcmp(before, palMain, sizeof before), 0);
  EXPECT_NE(Report().find("smaller than 16x24"), std::string::npos);
}

TEST_F(SurfaceTest, PaletteComesFromTheColourCellsInEachMode) {
  for (const GfxConfig& cfg : kGfxConfigs) {
    SCOPED_TRACE(cfg.name);
    ASSERT_TRUE(StartGraphics(cfg));
    // Entry 100 is 180, 12, 118. DirectDraw at 16 bits keeps the raw fields 21, 2, 14. Direct3D at
    // 16 bits widens the five-bit fields 21, 1, 14 back to 172, 8, 115; the integer divisions must
    // run left to right for that.
    std::uint32_t c = TestColors()[100];
    int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 255), b = static_cast<int>(c & 255);
    if (!lpDTCon && nDDBpp == 16) {
      // The raw fields of the display layout.
      r = r * 31 / 255, g = g * 63 / 255, b = b * 31 / 255;
    } else if (lpDTCon && nDDBpp == 16) {
      r = r * 31 / 255 * 255 / 31, g = g * 31 / 255 * 255 / 31, b = b * 31 / 255 * 255 / 31;
    }
    EXPECT_EQ(palMain[100].peRed, r);
    EXPECT_EQ(palMain[100].peGreen, g);
    EXPECT_EQ(palMain[100].peBlue, b);
    StopGraphics();
  }
}

}  // namespace
