// What loading flows and commands needs to know from outside: the sizes of the database and
// palette lists that stored indexes point into, the sword types' frame times, and whether flows
// marked for test play are kept. The database and the palettes install their own answers once
// they are loaded; until then every list counts as empty.
#pragma once

#include <cstdint>

enum class DbList : int {
  AnimeSet,
  Anime,
  BmpCharaExc,
  SwordType,
  Effect,
  CharaEffect,
  ScrEffect,
  Picture,
  Sound,
  Bgm,
};

// Palette lists are addressed as (0 common palette, 1 stage palette) × kind.
enum class PaletteList : int { Block, Chara, Item };
inline constexpr int kCommonPalette = 0;
inline constexpr int kStagePalette = 1;

// The size a cDataRefs gives for a list it does not know (a tool without the game's data): stored
// indexes into it stay as they are.
inline constexpr std::int32_t kListUnknown = -1;

class cDataRefs {
 public:
  virtual ~cDataRefs() = default;
  // The list's size, or kListUnknown.
  virtual std::int32_t ListSize(DbList list) const { return 0; }
  virtual std::int32_t SwordFrameCount(std::int32_t swordType) const { return 0; }
  // Time of one frame in tenths of a second; only asked for existing types and frames.
  virtual std::int32_t SwordFrameTime(std::int32_t swordType, std::int32_t frame) const { return 0; }
  // The palette list's size, or kListUnknown.
  virtual std::int32_t PaletteSize(int palette, PaletteList list) const { return 0; }
  // In test play, or with the System record's command-load switch on, flows marked for test play
  // stay in the data.
  virtual bool KeepTestPlayFlows() const { return false; }
};

// The answers in force; never null.
const cDataRefs& DataRefs();
// Installs refs (null: the empty answers). The caller keeps refs alive while it is installed.
void SetDataRefs(const cDataRefs* refs);
// Whether answers other than the empty ones are installed.
bool IsDataRefsInstalled();

// True when index lies inside a list of the given size (negative indexes never do).
inline bool InList(std::int64_t index, std::int64_t size) { return index >= 0 && index < size; }
// True when a stored index may stay: inside the list, or the list is unknown.
inline bool HoldsRef(std::int64_t index, std::int32_t size) { return size == kListUnknown || InList(index, size); }

// One report line about a stored value that was out of its range and has been replaced.
void ReportDataRepair(const char* format, ...) __attribute__((format(printf, 1, 2)));
