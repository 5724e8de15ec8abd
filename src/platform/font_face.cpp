/*
 * Maps CP932 codes to Unicode code points and renders code points into coverage bitmaps with
 * FreeType. A face name leads to a family, a font file and then Open, which puts a size of its own
 * on the FreeType face shared by all users of that file. GetGlyph renders through that size, keeps
 * the result in the face's own map and turns to the fallback when there is no glyph. Rendering
 * takes the FontFace's m_lock first and the shared face's lock inside it; m_lock is released
 * before the fallback is asked.
 */
#include "platform/font_face.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include "platform/text_codec.h"

namespace plat {
namespace {

// The one code point of a UTF-8 text, 0 when it holds anything else.
char32_t SingleCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  std::size_t n;
  char32_t cp;
  if (b(0) < 0x80) {
    n = 1;
    cp = b(0);
  } else if ((b(0) & 0xE0) == 0xC0) {
    n = 2;
    cp = b(0) & 0x1F;
  } else if ((b(0) & 0xF0) == 0xE0) {
    n = 3;
    cp = b(0) & 0x0F;
  } else if ((b(0) & 0xF8) == 0xF0) {
    n = 4;
    cp = b(0) & 0x07;
  } else {
    return 0;
  }
  if (s.size() != n) return 0;
  // Each further byte adds six bits: E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
  for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (b(i) & 0x3F);
  // U+FFFD is the replacement character, so it counts as no character.
  return cp == 0xFFFD ? 0 : cp;
}

// Code point of every single byte and double-byte code, built once through the system's CP932 codec.
// It lives as long as the process: start-up's font thread may still read it while the exit runs.
const std::array<char32_t, 65536>& CodeTable() {
  static const std::array<char32_t, 65536>* const table = [] {
    auto t = std::make_unique<std::array<char32_t, 65536>>();
    t->fill(0);
    std::string utf8;
    for (unsigned b = 0; b < 256; ++b) {
      if (IsCp932Lead(static_cast<std::uint8_t>(b))) continue;
      char c = static_cast<char>(b);
      if (Cp932ToUtf8(std::string_view(&c, 1), utf8)) (*t)[b] = SingleCodePoint(utf8);
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsCp932Lead(static_cast<std::uint8_t>(lead))) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsCp932Trail(static_cast<std::uint8_t>(trail))) continue;
        char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        // Pairs are indexed from 0x8140 up, clear of the single bytes below 0x100; 82 A0 fills
        // entry 0x82A0 with U+3042.
        if (Cp932ToUtf8(std::string_view(pair, 2), utf8)) (*t)[lead << 8 | trail] = SingleCodePoint(utf8);
      }
    }
    return t.release();
  }();
  return *table;
}

}  // namespace

char32_t Cp932CodePoint(unsigned code) { return code < 65536 ? CodeTable()[code] : 0; }

std::string FreeTypeVersion() {
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return {};
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(lib, &major, &minor, &patch);
  FT_Done_FreeType(lib);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// One FreeType face per font file, shared by every size opened from it: each FontFace has a size of
// its own on the face. FreeType objects of one face are used by one thread at a time, under `lock`.
struct SHAREDFACE {
  // Each file has an FT_Library of its own, so faces of different files need no common lock. The
  // face must be released before its library.
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::mutex lock;
  ~SHAREDFACE() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

static std::shared_ptr<SHAREDFACE> SharedFace(const std::string& file) {
  static std::mutex lock;
  static std::map<std::string, std::weak_ptr<SHAREDFACE>> open;
  std::lock_guard lk(lock);
  // The map holds weak pointers, so a file's face closes with its last user and is loaded afresh
  // when next asked for. The lock covers the load as well, so two threads cannot both open the
  // same file.
  if (std::shared_ptr<SHAREDFACE> f = open[file].lock()) return f;
  auto f = std::make_shared<SHAREDFACE>();
  if (FT_Init_FreeType(&f->lib) != 0 || FT_New_Face(f->lib, file.c_str(), 0, &f->face) != 0) return nullptr;
  open[file] = f;
  return f;
}

struct FontFace::Impl {
  std::shared_ptr<SHAREDFACE> shared;
  FT_Size size = nullptr;
  ~Impl() {
    // The size belongs to the face, which is still alive here because `shared` is released only
    // after this body.
    if (!size) return;
    std::lock_guard lk(shared->lock);
    FT_Done_Size(size);
  }
};

FontFace::FontFace(std::unique_ptr<Impl> impl, std::string file, int cellHeight, int ascent)
    : m_impl(std::move(impl)), m_file(std::move(file)), m_cellHeight(cellHeight), m_ascent(ascent) {}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const std::string& file, int cellHeight) {
  if (file.empty() || cellHeight <= 0) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->shared = SharedFace(file);
  if (!impl->shared) return nullptr;
  // Declared after impl, so an early return unlocks before impl is destroyed; ~Impl takes this
  // same lock and would otherwise deadlock.
  std::lock_guard lk(impl->shared->lock);
  FT_Face face = impl->shared->face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;
  // Windows sizes a font by its cell (win ascent + win descent), not by its em.
  long asc = face->ascender, desc = -face->descender;
  // FreeType marks a missing OS/2 table with version 0xFFFF; the face's own ascender and descender
  // then stand.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
  }
  if (asc + desc <= 0) return nullptr;
  if (FT_New_Size(face, &impl->size) != 0) return nullptr;
  // FT_Set_Char_Size changes the face's active size, which could otherwise be another FontFace's.
  FT_Activate_Size(impl->size);
  // With 2048 units per em, ascent 1800 and descent 600, a 24-pixel cell gives 20.48 pixels per
  // em, 1311 in 26.6 units, and an ascent of 18. At 72 dpi a point is a pixel.
  double ppem = static_cast<double>(cellHeight) * face->units_per_EM / static_cast<double>(asc + desc);
  auto size26 = static_cast<FT_F26Dot6>(std::lround(ppem * 64.0));
  if (FT_Set_Char_Size(face, 0, size26, 72, 72) != 0) return nullptr;
  int ascent = static_cast<int>(std::lround(static_cast<double>(asc) * cellHeight / static_cast<double>(asc + desc)));
  return std::unique_ptr<FontFace>(new FontFace(std::move(impl), file, cellHeight, ascent));
}

std::string FontFace::FamilyName() const {
  const char* name = m_impl->shared->face->family_name;
  return name ? name : "";
}

std::unique_ptr<FontFace> FontFace::OpenForFace(std::string_view cp932Face, int cellHeight) {
  std::string family = FamilyForFace(cp932Face);
  auto face = Open(FindFontFile(family), cellHeight);
  // The fallback family gets no fallback behind it. For others, the fallback itself is returned
  // when the family's file cannot be opened.
  if (family != kFallbackFamily) {
    auto fallback = Open(FindFontFile(kFallbackFamily), cellHeight);
    if (!face) return fallback;
    face->SetFallback(std::move(fallback));
  }
  return face;
}

const Glyph* FontFace::GetGlyph(char32_t cp, GlyphStyle style) {
  if (cp == 0) return nullptr;
  const Glyph* g;
  {
    std::lock_guard lk(m_lock);
    g = Render(cp, style);
  }
  if (!g && m_fallback) return m_fallback->GetGlyph(cp, style);
  return g;
}

int FontFace::Advance(char32_t cp) {
  const Glyph* g = GetGlyph(cp, GlyphStyle::Gray);
  return g ? g->advance : 0;
}

const Glyph* FontFace::Render(char32_t cp, GlyphStyle style) {
  std::uint64_t key = static_cast<std::uint64_t>(style) << 32 | cp;
  if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second.get();
  // The entry starts as null and stays so on every failing return below, so a missing glyph is not
  // looked up again.
  std::unique_ptr<Glyph>& slot = m_glyphs[key];
  std::lock_guard lk(m_impl->shared->lock);
  FT_Face face = m_impl->shared->face;
  // Another size on the shared face may have been active since the last call.
  FT_Activate_Size(m_impl->size);
  FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0) return nullptr;
  bool mono = style == GlyphStyle::Mono;
  FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Glyph(face, index, flags) != 0) return nullptr;
  FT_GlyphSlot slotFt = face->glyph;
  if (slotFt->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slotFt, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
    return nullptr;
  const FT_Bitmap& bm = slotFt->bitmap;
  auto g = std::make_unique<Glyph>();
  g->width = static_cast<int>(bm.width);
  g->height = static_cast<int>(bm.rows);
  g->left = slotFt->bitmap_left;
  g->top = slotFt->bitmap_top;
  // Rounds 26.6 units to whole pixels: 700 gives 732 >> 6 = 11.
  g->advance = static_cast<int>((slotFt->advance.x + 32) >> 6);
  g->coverage.assign(static_cast<std::size_t>(g->width) * static_cast<std::size_t>(g->height), 0);
  for (int y = 0; y < g->height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::uint8_t* out = g->coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g->width);
    for (int x = 0; x < g->width; ++x) {
      std::uint8_t v;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Mono rows hold eight pixels a byte, leftmost in the top bit: x = 10 tests 0x20 of byte
        // 1.
        v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // Other grey ranges are stretched to 0..255: level 2 of 5 greys gives 127, which Mono then
        // turns to 0.
        v = bm.num_grays == 256 ? row[x] : static_cast<std::uint8_t>(row[x] * 255 / (bm.num_grays - 1));
        if (mono) v = v >= 128 ? 255 : 0;
      } else {
        v = 0;  // colour bitmaps: no such faces are mapped
      }
      out[x] = v;
    }
  }
  slot = std::move(g);
  return slot.get();
}

}  // namespace plat
