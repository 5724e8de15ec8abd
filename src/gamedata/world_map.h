// The story mode's world map (data\WorldMap.dat): a grid of terrain cells, the start cell, and the
// areas whose stage entries the world-map scene offers. Loaded once at start-up, then only read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/checked.h"
#include "records/record.h"

class cWorldMapTerrain : public cRecord {
 public:
  cWorldMapTerrain() { Clear(); }
  void RegisterMembers(unsigned version) override;

  std::int32_t m_nTerrainValue = 0;  // stored, not interpreted
  std::int32_t m_bNoWalk = 0;        // the cursor cannot stand here (unless a stage or road entry does)
  std::int32_t m_nCell = 0;          // cell of bmp\WorldMapChip.bmp: column m_nCell % 5, row m_nCell / 5
  std::string m_strName;
  std::string m_strNote;
};

class cWorldMapStage : public cRecord {
 public:
  cWorldMapStage() { Init(); }
  void Init();
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;

  std::int32_t m_nKind = 0;        // 0 stage, 1 road, 2 wall
  std::int32_t m_nEntryValue = 0;  // the row of bmp\WorldEvent.bmp the map draws the entry with
  std::int32_t m_nStageNo = 0;     // index into the save data's cleared flags
  std::int32_t m_bPassable = 0;
  std::int32_t m_bReplayable = 0;
  std::int32_t m_nClearAction = 0;  // 0 nothing, 1 second lap, 2 back to the title
  std::int32_t m_nNeedStage = 0;
  std::int32_t m_nNeedVar = 0;
  std::int32_t m_nNeedValue = 0;
  std::int32_t m_nNeedOp = 0;  // 0..7 as for conditions
  std::int32_t m_nNeedScore = 0;
  std::int32_t m_bVariation = 0;
  std::int32_t m_nVariationVar = 0;
  std::int32_t m_nVariationValue = 0;
  std::string m_strTitle;
  std::string m_strFile;
};

class cWorldMapArea : public cRecord {
 public:
  cWorldMapArea() { Init(); }
  void Init();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;

  std::int32_t m_nX = 0;
  std::int32_t m_nY = 0;
  std::string m_strName;
  CheckedVector<cWorldMapStage> m_vStage;
};

class cWorldMap : public cRecord {
 public:
  cWorldMap() { Init(); }
  void Init();
  void RegisterMembers(unsigned version) override;
  // Returns 0 for a damaged file, also for a grid that does not fit the stored size (the map is
  // then left as a new map, so nothing reads past its grid).
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  void Blocks(cBlockVisitor& v) override;
  void Validate();

  int SetSize(int width, int height);
  static void CalcPitch(int width, std::int32_t& pitch, std::int32_t& shift);
  const cWorldMapArea* FindArea(int x, int y) const;
  // pos: the cursor position record, column then row.
  const cWorldMapArea* FindAreaAt(const std::int32_t* pos) const { return FindArea(pos[0], pos[1]); }
  int FindStage(const std::string& name, int useVariation, int var, int value) const;
  // The cell's terrain index (cells outside the map are 0).
  int Cell(int x, int y) const;

  std::int32_t m_nWidth = 0;
  std::int32_t m_nHeight = 0;
  std::int32_t m_nPitch = 0;
  std::int32_t m_nPitch_Shift = 0;
  std::int32_t m_nStartX = 0;
  std::int32_t m_nStartY = 0;
  std::int32_t m_nBackColor = 0;
  std::int32_t m_bBackPicture = 0;
  std::string m_strName;
  std::string m_strBackPicture;

  CheckedVector<cWorldMapTerrain> m_vTerrain;
  CheckedVector<std::int32_t> m_vTile;  // cell (x, y) at (y << m_nPitch_Shift) + x
  CheckedVector<cWorldMapArea> m_vArea;
  CheckedVector<cWorldMapArea> m_vAreaSpare;  // kept with the map, read by nothing in the player
};

// The editor's labels of m_nKind and m_nClearAction, each closed by "".
extern const std::array<std::string, 4> WorldMapKindLabels;
extern const std::array<std::string, 4> WorldMapClearActionLabels;

// The key a stage file name has in the save data: the name without extension, cut after a "-1"
// marker (whose '-' becomes '.'), or with '.' appended.
std::string StageKeyFromFile(std::string file);

// Appends printf-formatted text (at most 5119 characters per call).
void AppendFormat(std::string& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
