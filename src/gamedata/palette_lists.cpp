/*
 * Holds a palette's three definition lists, reads them from a file and answers lookups into them,
 * even halfway through a read. ReadList announces the count and then loads each definition in its
 * place. A definition that inherits during its Load comes back through PaletteEntry to Entry,
 * which offers the entries read so far and a default for those still to come. Lookups by source go
 * to the two palettes in the game records, and cPaletteDataRefs answers palette sizes from the
 * same counts.
 */
#include "gamedata/palette_lists.h"

#include "gamedata/common_palette.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "records/record_blocks.h"

namespace {
template <class T>
constexpr PaletteList KindOf();
template <>
constexpr PaletteList KindOf<cBlockDef>() {
  return PaletteList::Block;
}
template <>
constexpr PaletteList KindOf<cCharaDef>() {
  return PaletteList::Chara;
}
template <>
constexpr PaletteList KindOf<cItemDef>() {
  return PaletteList::Item;
}

// What an entry that a list announced but has not read yet looks like.
template <class T>
const T& UnreadEntry() {
  // One shared default per type stands in for all unread entries, so its address says nothing
  // about which index was asked for.
  static const T entry;
  return entry;
}

// Every definition's record block holds at least its two counts.
constexpr std::size_t kMinDefBytes = 8;

// Lets a block visitor read, write or dump one list of the palette. It keeps a reference, not a
// copy, because entries must load where lookups can find them.
template <class T>
class cPaletteListBlock final : public cRecordBlock {
 public:
  explicit cPaletteListBlock(cPaletteLists& palette) : m_palette(palette) {}
  int Read(cRecordReader& file) override { return m_palette.ReadList<T>(file); }
  void Write(cRecordWriter& file) override { WriteRecordBlock(file, m_palette.List<T>()); }
  void Dump(cRecordDump& dump, const char* name) override { dump.Records(name, m_palette.List<T>()); }

 private:
  cPaletteLists& m_palette;
};
}  // namespace

const cDataRefs cPaletteDataRefs::kNone;

std::int32_t cPaletteLists::Count(PaletteList list) const {
  const int k = static_cast<int>(list);
  // An announced count wins over the real size: with 5 announced and 2 loaded so far, this returns
  // 5.
  if (m_nAnnounced[k] >= 0) return m_nAnnounced[k];
  switch (list) {
    case PaletteList::Block: return static_cast<std::int32_t>(m_vBlockDef.size());
    case PaletteList::Chara: return static_cast<std::int32_t>(m_vCharaDef.size());
    case PaletteList::Item: return static_cast<std::int32_t>(m_vItemDef.size());
  }
  return 0;
}

template <class T>
const T* cPaletteLists::Entry(std::int32_t index) const {
  const CheckedVector<T>& list = List<T>();
  if (index < 0) return nullptr;
  // Loaded entries are tried before the announced count. With 5 announced and 2 loaded, index 1 is
  // the real entry, index 4 the default and index 5 null.
  if (static_cast<std::size_t>(index) < list.size()) return &list[static_cast<std::size_t>(index)];
  if (index < m_nAnnounced[static_cast<int>(KindOf<T>())]) return &UnreadEntry<T>();
  return nullptr;
}

template <class T>
int cPaletteLists::ReadList(cRecordReader& file) {
  const int k = static_cast<int>(KindOf<T>());
  std::int32_t count;
  if (!file.ReadInt32(count)) return 0;
  CheckedVector<T>& list = List<T>();
  // The old entries are kept aside and put back on any failure below, so a list is either replaced
  // whole or left as it was. The clear makes the moved-from list surely empty.
  CheckedVector<T> previous = std::move(list);
  list.clear();
  if (count == 0) return 1;
  // No writer stores a negative count: it is damage, as is one the rest of the file cannot hold.
  if (count < 0 || static_cast<std::size_t>(count) > file.Remaining() / kMinDefBytes) {
    // The bound is checked before any entry is made: with 80 bytes left, at most 10 definitions of
    // 8 bytes fit, so a count of 11 is refused.
    file.SetDamaged();
    list = std::move(previous);
    return 0;
  }
  m_nAnnounced[k] = count;
  // The destructor ends the announcement on every return from here on, success or failure;
  // otherwise lookups would go on seeing the file's count instead of the list's size.
  struct EndOfList {
    std::int32_t& announced;
    ~EndOfList() { announced = -1; }
  } endOfList{m_nAnnounced[k]};
  // Each entry loads in its place, so that it and the entries after it can inherit from the ones
  // before it (and see the later ones as defaults).
  for (std::int32_t i = 0; i < count; ++i) {
    // The entry joins the list before it loads, so one that names its own index finds itself, and
    // InheritSource turns that into no inheritance.
    list.emplace_back();
    if (!list.back().Load(file)) {
      list = std::move(previous);
      return 0;
    }
  }
  return 1;
}

// The template bodies are in this source file, so each definition type used elsewhere needs its
// instantiation here.
template const cBlockDef* cPaletteLists::Entry<cBlockDef>(std::int32_t) const;
template const cCharaDef* cPaletteLists::Entry<cCharaDef>(std::int32_t) const;
template const cItemDef* cPaletteLists::Entry<cItemDef>(std::int32_t) const;
template int cPaletteLists::ReadList<cBlockDef>(cRecordReader&);
template int cPaletteLists::ReadList<cCharaDef>(cRecordReader&);
template int cPaletteLists::ReadList<cItemDef>(cRecordReader&);

void cPaletteLists::InitLists() {
  m_vBlockDef.assign(1, cBlockDef());
  m_vCharaDef.assign(1, cCharaDef());
  m_vItemDef.assign(1, cItemDef());
}

void cPaletteLists::ClearPalette() {
  m_vBlockDef.clear();
  m_vCharaDef.clear();
  m_vItemDef.clear();
}

void cPaletteLists::BlankFirstEntries() {
  if (!m_vBlockDef.empty()) m_vBlockDef.front().Init();
  if (!m_vCharaDef.empty()) m_vCharaDef.front().Init();
  if (!m_vItemDef.empty()) m_vItemDef.front().Init();
}

void cPaletteLists::GrowLists() {
  if (m_vBlockDef.size() < 2) m_vBlockDef.resize(2);
  if (m_vCharaDef.size() < 2) m_vCharaDef.resize(2);
  if (m_vItemDef.size() < 2) m_vItemDef.resize(2);
}

void cPaletteLists::ValidateEntries() {
  for (cBlockDef& d : m_vBlockDef) d.Validate(), d.ValidateItemRef();
  for (cCharaDef& d : m_vCharaDef) d.Validate(), d.ValidatePaletteRefs();
  for (cItemDef& d : m_vItemDef) d.Validate(), d.ValidatePaletteRefs();
}

// Blocks are visited first, so while they load, the character and item lists still hold what they
// had before. The adapters are locals: a visitor must not keep them after this returns.
void cPaletteLists::ListBlocks(cBlockVisitor& v) {
  cPaletteListBlock<cBlockDef> blocks(*this);
  cPaletteListBlock<cCharaDef> charas(*this);
  cPaletteListBlock<cItemDef> items(*this);
  v.Block("m_vBlockDef", blocks);
  v.Block("m_vCharaDef", charas);
  v.Block("m_vItemDef", items);
}

// Definitions loaded into any other cPaletteLists object still inherit from these two, not from
// their own lists.
const cPaletteLists* PaletteOfSource(int source) {
  if (source == kSourceCommon) return &GameRecords().recCommonPalette;
  if (source == kSourceStage) return &GameRecords().recStageFile;
  return nullptr;
}

std::int32_t PaletteCount(int source, PaletteList list) {
  const cPaletteLists* p = PaletteOfSource(source);
  return p ? p->Count(list) : 0;
}

const cItemDef* GetPaletteItemDef(std::uint8_t source, std::int16_t index) {
  return PaletteEntry<cItemDef>(source, index);
}

// The source test comes first because source - kSourceCommon is a palette number, 0 common or 1
// stage, only for those two sources.
bool PaletteUnknown(int source, PaletteList list) {
  return (source == kSourceCommon || source == kSourceStage) &&
         DataRefs().PaletteSize(source - kSourceCommon, list) == kListUnknown;
}

std::int32_t cPaletteDataRefs::PaletteSize(int palette, PaletteList list) const {
  if (palette == kCommonPalette) return PaletteCount(kSourceCommon, list);
  if (palette == kStagePalette) return PaletteCount(kSourceStage, list);
  return 0;
}
