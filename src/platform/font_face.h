// Glyphs from installed fonts (FreeType, found through fontconfig), as coverage bitmaps.
//
// Sizes follow the Windows convention the data was made for: a font of height h has ascent + descent
// (the face's win metrics) of h pixels, and text is placed by the top-left corner of its cell.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The Unicode code point of one code page 932 character: a single byte (0..0xFF) or lead << 8 | trail.
// 0 for a code that is no character (a lone lead byte, an unassigned pair); the user-defined area gives
// its private-use code point, which no installed font draws.
char32_t Cp932CodePoint(unsigned code);

// The font family (UTF-8, as fontconfig names it) that stands in for a face name the data asks for
// (CP932 bytes). Unknown names get the Japanese gothic, as the Shift-JIS charset request did.
std::string FamilyForFace(std::string_view cp932Face);
// True when the face is the proportional gothic whose brackets the text code shifts.
bool IsProportionalGothicFace(std::string_view cp932Face);

// The FreeType library's version, "major.minor.patch" (glyph shapes depend on it).
std::string FreeTypeVersion();

// The font file fontconfig chooses for a family; "" when fontconfig finds nothing at all.
std::string FindFontFile(const std::string& family);
// Starts loading fontconfig's configuration on a thread of its own, for the first FindFontFile to
// find ready, and then building the code table of Cp932CodePoint; optional.
void PrepareFontLookup();
// The family of the Japanese gothic that every face falls back to for glyphs it lacks.
inline constexpr const char* kFallbackFamily = "IPAGothic";

struct Glyph {
  int width = 0;  // bitmap size in pixels
  int height = 0;
  int left = 0;                        // bitmap position from the pen: right of it ...
  int top = 0;                         // ... and rows above the baseline
  int advance = 0;                     // pen advance in whole pixels
  std::vector<std::uint8_t> coverage;  // width × height, 0 (none) .. 255 (full)
};

enum class GlyphStyle : std::uint8_t {
  Mono,  // two-level, for colour-keyed targets where a soft edge would show against the key
  Gray,  // anti-aliased coverage, for blended targets
};

class FontFace {
 public:
  // Opens face index 0 of the file at the given cell height; nullptr when FreeType cannot load it.
  static std::unique_ptr<FontFace> Open(const std::string& file, int cellHeight);
  // Opens the file fontconfig finds for the face name's family, with the fallback family behind it.
  static std::unique_ptr<FontFace> OpenForFace(std::string_view cp932Face, int cellHeight);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // A face to take glyphs from when this one has none (shared: several sizes may use one).
  void SetFallback(std::unique_ptr<FontFace> fallback) { m_fallback = std::move(fallback); }

  int CellHeight() const { return m_cellHeight; }
  // The family name the font file gives itself (UTF-8), as the system report names it.
  std::string FamilyName() const;
  int Ascent() const { return m_ascent; }
  const std::string& File() const { return m_file; }

  // The glyph of a code point, from this face or its fallback; nullptr when neither has one. Glyphs
  // are kept for the face's lifetime, so the pointer stays valid. Safe from any thread.
  const Glyph* GetGlyph(char32_t cp, GlyphStyle style);
  // Pen advance of the glyph, 0 when there is none.
  int Advance(char32_t cp);

 private:
  struct Impl;
  explicit FontFace(std::unique_ptr<Impl> impl, std::string file, int cellHeight, int ascent);
  const Glyph* Render(char32_t cp, GlyphStyle style);

  std::unique_ptr<Impl> m_impl;
  std::string m_file;
  int m_cellHeight;
  int m_ascent;
  std::unique_ptr<FontFace> m_fallback;
  std::mutex m_lock;
  std::map<std::uint64_t, std::unique_ptr<Glyph>> m_glyphs;  // (style, code point); null: no glyph
};

}  // namespace plat
