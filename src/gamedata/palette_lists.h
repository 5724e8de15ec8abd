// The three definition lists of a palette (blocks, characters, items), shared by the common palette
// and the stage file, and the one rule by which definitions find a palette entry {source, index}:
// source 1 the common palette (recCommonPalette), 2 the stage palette of recStageFile, index 0 none.
//
// Definitions inherit while they load, from the palettes as they stand at that moment: a palette
// being read counts the entries its file announced, and those not read yet are still defaults.
// Stored games depend on that order, so lookups reproduce it instead of waiting for whole lists.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "app/checked.h"
#include "gamedata/block_def.h"
#include "gamedata/chara_def.h"
#include "gamedata/data_refs.h"
#include "gamedata/item_def.h"
#include "records/record_blocks.h"
#include "records/record_file.h"

class cBlockVisitor;

inline constexpr std::uint8_t kSourceCommon = 1;
inline constexpr std::uint8_t kSourceStage = 2;

class cPaletteLists {
 public:
  CheckedVector<cBlockDef> m_vBlockDef;
  CheckedVector<cCharaDef> m_vCharaDef;
  CheckedVector<cItemDef> m_vItemDef;

  template <class T>
  CheckedVector<T>& List();
  template <class T>
  const CheckedVector<T>& List() const {
    return const_cast<cPaletteLists*>(this)->List<T>();
  }

  // The size lookups see: while a list is being read, the count its file announced.
  std::int32_t Count(PaletteList list) const;
  // Entry index as lookups see it: an entry not read yet is a default definition; null outside.
  template <class T>
  const T* Entry(std::int32_t index) const;

  // Each list resized to exactly one blank entry.
  void InitLists();
  void ClearPalette();
  // Entry 0 of each non-empty list back to the blank definition.
  void BlankFirstEntries();
  // Lists shorter than 2 grown to 2 with default definitions.
  void GrowLists();
  // Every entry validated with its type's repairs, palette references included.
  void ValidateEntries();
  // The three lists as class blocks: blocks, characters, items. Each reads in place (int32 n, then
  // n definitions, each loading where lookups can see it); a count of 0 or less empties it.
  void ListBlocks(cBlockVisitor& v);

  template <class T>
  int ReadList(cRecordReader& file);

 private:
  std::int32_t m_nAnnounced[3] = {-1, -1, -1};  // run-time only: -1 while no list is being read
};

template <>
inline CheckedVector<cBlockDef>& cPaletteLists::List<cBlockDef>() {
  return m_vBlockDef;
}
template <>
inline CheckedVector<cCharaDef>& cPaletteLists::List<cCharaDef>() {
  return m_vCharaDef;
}
template <>
inline CheckedVector<cItemDef>& cPaletteLists::List<cItemDef>() {
  return m_vItemDef;
}

// The palette a source names; null for any other source.
const cPaletteLists* PaletteOfSource(int source);
// The entry {source, index}, or null for no source, index 0 included (the blank entry exists, but
// callers test index 0 first) and for an index outside the list.
template <class T>
const T* PaletteEntry(int source, std::int32_t index) {
  const cPaletteLists* p = PaletteOfSource(source);
  return p ? p->Entry<T>(index) : nullptr;
}
// The size of a source's list as lookups see it; 0 for no source.
std::int32_t PaletteCount(int source, PaletteList list);

// Whether the installed data references say that the palette of a source is unknown (a tool without
// the game's data), so that references into it stay.
bool PaletteUnknown(int source, PaletteList list);
template <class T>
constexpr PaletteList PaletteListOf() {
  if constexpr (std::is_same_v<T, cBlockDef>) return PaletteList::Block;
  else if constexpr (std::is_same_v<T, cCharaDef>) return PaletteList::Chara;
  else return PaletteList::Item;
}

// The entry a definition inherits from, or null when it inherits nothing: no source or index 0, a
// source other than the two palettes (which names the definition itself), or the definition's own
// place in a list being read. An index outside the list clears the source and keeps the index, unless
// the palette is unknown.
template <class T>
const T* InheritSource(T& def) {
  if (def.m_nInheritIdx == 0 || def.m_cInheritSrc == 0) return nullptr;
  if (def.m_cInheritSrc != kSourceCommon && def.m_cInheritSrc != kSourceStage) return nullptr;
  const T* src = PaletteEntry<T>(def.m_cInheritSrc, def.m_nInheritIdx);
  if (!src && !PaletteUnknown(def.m_cInheritSrc, PaletteListOf<T>())) def.m_cInheritSrc = 0;
  return src == &def ? nullptr : src;
}
template <class Def>
int cPaletteDef<Def>::Load(cRecordReader& file) {
  Def& def = static_cast<Def&>(*this);
  // Read whole and upgraded before the definition keeps any of it.
  if (!LoadWhole(def, file, [&] { return def.UpgradeLoaded(file); })) return 0;
  Inherit();
  def.Validate();
  return 1;
}

template <class Def>
void cPaletteDef<Def>::Save(cRecordWriter& file) {
  static_cast<Def&>(*this).Validate();
  cRecord::Save(file);
}

template <class Def>
void cPaletteDef<Def>::Inherit() {
  Def& def = static_cast<Def&>(*this);
  const Def* src = InheritSource(def);
  if (!src) return;
  const std::size_t groups = std::min<std::size_t>(def.m_vInherit.size(), Def::kInheritGroups);
  for (std::size_t g = 0; g < groups; ++g)
    if (def.m_vInherit[g]) def.InheritGroup(g, *src);
}

// A reference {source 1 or 2, index} whose index lies outside that list (negative included)
// becomes no reference {0, 0}; other sources, and references into an unknown palette, are left alone.
template <class S, class I>
void ClearBadPaletteRef(S& source, I& index, PaletteList list) {
  if ((source == kSourceCommon || source == kSourceStage) && !InList(index, PaletteCount(source, list)) &&
      !PaletteUnknown(source, list)) {
    source = 0;
    index = 0;
  }
}
// The item a block or character refers to: null for source 0, any other source, or an index outside.
const cItemDef* GetPaletteItemDef(std::uint8_t source, std::int16_t index);

// Flow commands ask cDataRefs for palette sizes (0 common, 1 stage); this answers those from the
// palettes and passes every other question to the database's answers.
class cPaletteDataRefs : public cDataRefs {
 public:
  explicit cPaletteDataRefs(const cDataRefs* database = nullptr) : m_pDatabase(database) {}
  void SetDatabase(const cDataRefs* database) { m_pDatabase = database; }

  std::int32_t ListSize(DbList list) const override { return Db().ListSize(list); }
  std::int32_t SwordFrameCount(std::int32_t t) const override { return Db().SwordFrameCount(t); }
  std::int32_t SwordFrameTime(std::int32_t t, std::int32_t f) const override { return Db().SwordFrameTime(t, f); }
  bool KeepTestPlayFlows() const override { return Db().KeepTestPlayFlows(); }
  std::int32_t PaletteSize(int palette, PaletteList list) const override;

 private:
  const cDataRefs& Db() const { return m_pDatabase ? *m_pDatabase : kNone; }
  const cDataRefs* m_pDatabase;
  static const cDataRefs kNone;
};
