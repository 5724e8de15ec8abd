/*
 * Loads, repairs, searches and saves the grid map with its areas and their stage entries. Loading
 * reads the stored record, supplies what older versions lack, and tests the stored size against
 * the tiles before Validate() may index them; a set that fails is replaced by a new map. The tiles
 * are one array whose rows are a power of two long, so width, pitch, shift and array have to
 * change together, as SetSize() does it. Stage searches compare keys derived from file names, not
 * the names themselves.
 */
#include "gamedata/world_map.h"

#include <cstdarg>
#include <cstdio>

#include "app/path_utils.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "records/record_blocks.h"

const std::array<std::string, 4> WorldMapKindLabels = {"ワールド"_sjis, "道"_sjis, "壁"_sjis, ""};
const std::array<std::string, 4> WorldMapClearActionLabels = {"しない"_sjis, "2周目へ突入"_sjis,
                                                              "タイトルへ戻る（※非推奨）"_sjis, ""};

namespace {
// "移動不可", "移動可", "デフォルト"
const char* const kNoWalkName = "移動不可"_sjis;
const char* const kWalkName = "移動可"_sjis;
const char* const kSpareAreaName = "デフォルト"_sjis;
constexpr int kOldTerrainCount = 10;
// Largest shift a stored map may claim: 1 << 30 cells in a row is already far beyond any file.
constexpr int kMaxPitchShift = 30;
}  // namespace

void AppendFormat(std::string& s, const char* format, ...) {
  char buf[5120];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  s += buf;
}

void cWorldMapTerrain::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nTerrainValue)
    REC_MEMBER(m_bNoWalk)
    REC_MEMBER(m_nCell)
    REC_STRING(m_strName)
    REC_STRING(m_strNote);
  // clang-format on
}

void cWorldMapStage::Init() {
  Clear();
  m_nVariationVar = 1;
}

void cWorldMapStage::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nKind)
    REC_MEMBER(m_nEntryValue)
    REC_MEMBER(m_nStageNo)
    REC_MEMBER(m_bPassable)
    REC_MEMBER(m_bReplayable)
    REC_MEMBER(m_nClearAction)
    REC_MEMBER(m_nNeedStage)
    REC_MEMBER(m_nNeedVar)
    REC_MEMBER(m_nNeedValue)
    REC_MEMBER(m_nNeedOp)
    REC_MEMBER(m_nNeedScore, 209)
    REC_MEMBER(m_bVariation, 758)
    REC_MEMBER(m_nVariationVar, 758)
    REC_MEMBER(m_nVariationValue, 758)
    REC_STRING(m_strTitle)
    REC_STRING(m_strFile);
  // clang-format on
}

// The needed score is registered with version 209, so for older files it is set to 0 whatever the
// base load left there. The result of the base load is passed on unchanged.
int cWorldMapStage::Load(cRecordReader& file) {
  int ok = cRecord::Load(file);
  if (file.Version() < 209) m_nNeedScore = 0;
  return ok;
}

void cWorldMapArea::Init() {
  Clear();
  m_vStage.assign(1, cWorldMapStage());
}

void cWorldMapArea::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nX)
    REC_MEMBER(m_nY)
    REC_STRING(m_strName);
  // clang-format on
}

void cWorldMapArea::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vStage);
  // clang-format on
}

void cWorldMap::Init() {
  Clear();
  m_nWidth = 20;
  m_nHeight = 15;
  m_nPitch = 32;
  m_nPitch_Shift = 5;
  m_nStartX = 9;
  m_nStartY = 7;
  m_nBackColor = 16;
  m_strName = "ワールド"_sjis;
  // Emptied first so that SetSize() finds no old tiles; otherwise it would report the resize and
  // copy the previous map's cells into the new one.
  m_vTile.clear();
  SetSize(20, 15);
  m_vArea.clear();
  m_vAreaSpare.assign(1, cWorldMapArea());
  m_vAreaSpare[0].m_strName = kSpareAreaName;
}

void cWorldMap::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nWidth)
    REC_MEMBER(m_nHeight)
    REC_MEMBER(m_nPitch)
    REC_MEMBER(m_nPitch_Shift)
    REC_MEMBER(m_nStartX)
    REC_MEMBER(m_nStartY)
    REC_MEMBER(m_nBackColor)
    REC_MEMBER(m_bBackPicture)
    REC_STRING(m_strName)
    REC_STRING(m_strBackPicture);
  // clang-format on
}

// Finds the smallest power of two that holds a row by halving width - 1 until it is 0. Width 20
// gives 19, 9, 4, 2, 1: shift 5, pitch 32. Taking one off first keeps exact powers as they are: 32
// stays 32, while 33 gives 64. Widths of 1 or less give shift 0 and pitch 1.
void cWorldMap::CalcPitch(int width, std::int32_t& pitch, std::int32_t& shift) {
  shift = 0;
  for (int w = width > 1 ? width - 1 : 0; w > 0; w /= 2) ++shift;
  pitch = 1 << shift;
}

int cWorldMap::SetSize(int width, int height) {
  if (width < 0 || height < 0) return 0;  // no map has such a size
  if (width == 0 || height == 0) {
    DebugErrorBoxf("%s", "SetSize()で 0 を指定しました！"_sjis);
    return 0;
  }
  CheckedVector<std::int32_t> old;
  // The old size and shift are saved because the members are overwritten before the copy below
  // needs them.
  int oldW = m_nWidth, oldH = m_nHeight, oldShift = m_nPitch_Shift;
  if (!m_vTile.empty()) {
    DebugErrorBoxf("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_nWidth, m_nPitch, m_nPitch_Shift);
    old.swap(m_vTile);
  }
  m_nWidth = width;
  m_nHeight = height;
  CalcPitch(width, m_nPitch, m_nPitch_Shift);
  m_vTile.assign(static_cast<std::size_t>(height) * static_cast<std::size_t>(m_nPitch), 0);
  // Copies the part both sizes share; cells outside it stay 0. Each side needs its own shift,
  // since the pitch may differ: going from pitch 32 to 64, cell (3, 2) moves from 67 to 131.
  for (int y = 0; y < height && y < oldH && !old.empty(); ++y)
    for (int x = 0; x < width && x < oldW; ++x) m_vTile.at((y << m_nPitch_Shift) + x) = old.at((y << oldShift) + x);
  return 1;
}

void cWorldMap::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vTerrain)
    BLOCK_VALUES(m_vTile, EmptyBlock::KeepsOld)
    BLOCK_RECORDS(m_vArea)
    BLOCK_RECORDS(m_vAreaSpare);
  // clang-format on
}

int cWorldMap::Load(cRecordReader& file) {
  if (!cRecord::Load(file)) return 0;
  // Files below 812 get ten fixed terrain kinds: 0 to 4 block the cursor, 5 to 9 let it pass. This
  // has to precede Validate(), which resets every cell whose number is not below the count of
  // kinds.
  if (file.Version() < 812) {
    m_vTerrain.resize(kOldTerrainCount);
    for (int i = 0; i < kOldTerrainCount; ++i) {
      cWorldMapTerrain& t = m_vTerrain[i];
      t.m_nCell = i;
      t.m_bNoWalk = i < 5 ? 1 : 0;
      t.m_strName = i < 5 ? kNoWalkName : kWalkName;
      t.m_strNote.clear();
    }
  }
  // The size, pitch and shift are taken as stored; a set that does not describe the stored grid
  // would send every cell lookup outside it.
  bool sane = m_nWidth > 0 && m_nHeight > 0 && m_nPitch_Shift >= 0 && m_nPitch_Shift <= kMaxPitchShift &&
              m_nPitch == (1 << m_nPitch_Shift) && m_nPitch >= m_nWidth &&
              static_cast<std::uint64_t>(m_nHeight) * static_cast<std::uint64_t>(m_nPitch) <= m_vTile.size();
  // The tests run left to right, so the shift is known to be in range before 1 is shifted by it.
  // The 64-bit product cannot wrap; a 20 by 15 map with pitch 32 needs at least 480 tiles.
  if (!sane) {
    Init();
    file.SetDamaged();
    return 0;
  }
  Validate();
  return 1;
}

// Saving may change the map in memory too, as the repairs are made in place before writing.
void cWorldMap::Save(cRecordWriter& file) {
  Validate();
  cRecord::Save(file);
}

void cWorldMap::Validate() {
  if (m_nStartX >= m_nWidth) m_nStartX = m_nWidth - 1;
  if (m_nStartY >= m_nHeight) m_nStartY = m_nHeight - 1;
  // Negative starts would put the cursor outside the grid.
  if (m_nStartX < 0) m_nStartX = 0;
  if (m_nStartY < 0) m_nStartY = 0;
  const auto kinds = static_cast<std::uint32_t>(m_vTerrain.size());
  for (int y = 0; y < m_nHeight; ++y)
    for (int x = 0; x < m_nWidth; ++x) {
      std::int32_t& cell = m_vTile.at((y << m_nPitch_Shift) + x);
      // The unsigned compare also catches negative cells, since -1 becomes 4294967295. With no
      // terrain kinds at all, every cell becomes 0.
      if (static_cast<std::uint32_t>(cell) >= kinds) cell = 0;
    }
  // i advances only when the area is kept: after an erase the next area has slid into the same
  // index.
  for (std::size_t i = 0; i < m_vArea.size();) {
    const cWorldMapArea& a = m_vArea[i];
    if (a.m_nX >= m_nWidth || a.m_nY >= m_nHeight || a.m_nX < 0 || a.m_nY < 0)
      m_vArea.erase(m_vArea.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
}

// A result of 0 may mean terrain 0 or a place outside the map; callers cannot tell which.
int cWorldMap::Cell(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
  return m_vTile.at((y << m_nPitch_Shift) + x);
}

// The first area in list order wins if two share a cell. The pointer leads into m_vArea, so it is
// valid only until that list changes.
const cWorldMapArea* cWorldMap::FindArea(int x, int y) const {
  for (const cWorldMapArea& a : m_vArea)
    if (a.m_nX == x && a.m_nY == y) return &a;
  return nullptr;
}

std::string StageKeyFromFile(std::string file) {
  CutExtensionStr(file);
  // Takes the last "-1" and drops everything from it on, so "cave-1", "cave-12" and plain "cave"
  // all give the key "cave.".
  std::size_t mark = file.rfind("-1");
  if (mark != std::string::npos) file.resize(mark);
  file += '.';
  return file;
}

int cWorldMap::FindStage(const std::string& name, int useVariation, int var, int value) const {
  for (const cWorldMapArea& a : m_vArea)
    for (const cWorldMapStage& s : a.m_vStage) {
      if (s.m_nKind != 0 || StageKeyFromFile(s.m_strFile) != name) continue;
      // With useVariation, the entry must have a variation with the same variable and value;
      // without it, only entries that have no variation match. Roads and walls were skipped above.
      if (useVariation ? (s.m_bVariation && s.m_nVariationVar == var && s.m_nVariationValue == value) : !s.m_bVariation)
        return 1;
    }
  return 0;
}
