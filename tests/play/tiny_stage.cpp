/*
 * Builds a stage from rows of text, puts characters on it and takes it down again; apart from
 * that, it compares trace lines with stored golden files. The constructor fills the shared stage
 * record first, then names its world, then lays the geometry out in that world's block map.
 * Characters are made in the same world, with keys counted up from 1.
 */
#include "tiny_stage.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "gamedata/game_records.h"
#include "play/objects/chara.h"
#include "play/objects/shot.h"
#include "play/world/map_block.h"
#include "play/world/stage_geometry.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

cTinyStage::cTinyStage(const std::vector<std::string>& rows, int hitCheckLevel, double gravity) {
  cStageData& stage = GameRecords().recStageFile;
  stage.m_nWidth = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  stage.m_nHeight = static_cast<int>(rows.size());
  // The world's extent on each axis is stored as the stage's pixel size.
  stage.m_nViewExtraX = stage.m_nWidth * 32;
  stage.m_nViewExtraY = stage.m_nHeight * 32;
  stage.m_dGravity = gravity;
  stage.m_nHitCheckLevel = hitCheckLevel;
  for (int y = 0; y < stage.m_nHeight; ++y) {
    for (int x = 0; x < stage.m_nWidth; ++x) {
      // The width is that of the first row, so every other row has to be at least as long.
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      if (c == '.') continue;
      cBlockDef b;
      b.m_nX = static_cast<std::int16_t>(x);
      b.m_nY = static_cast<std::int16_t>(y);
      // 'c' gives graphic 3; '#' and 'X' share graphic 1 with 'a'.
      b.m_nGraphic = c >= 'a' && c <= 'z' ? static_cast<std::int16_t>(c - 'a' + 1) : 1;
      b.m_cHitKind = c == 'X' ? BLOCKHIT_DEADLY : BLOCKHIT_SOLID;
      stage.m_vPlacedBlock.push_back(b);
    }
  }
  // Must come before the next line, which reaches the block map through StageWorld().
  SetStageWorld(&world);
  SetupStageGeometry(world, stage, StageWorld().m_MapBlock);
  world.m_bLogTriggers = 1;
  // The world plays on the input states the scene manager polls, as a play scene's world does.
  world.m_lpInput = &vecKeyState;
}

cTinyStage::~cTinyStage() {
  // The objects go while the stage world they are linked into is still installed.
  cTestWorld::Reset();
  world.m_lstShot.clear();
  SetStageWorld(nullptr);
}

cChara& cTinyStage::AddChara(int column, int row, int fly, int operation, int giant) {
  cCharaDef def;
  def.m_nGraphic = 1;
  def.m_cFly = static_cast<std::int8_t>(fly);
  def.m_cOperator = static_cast<std::int8_t>(operation);
  def.m_cGiant = static_cast<std::int8_t>(giant);
  return AddChara(column, row, def);
}

cChara& cTinyStage::AddChara(int column, int row, const cCharaDef& def) {
  cChara& c = world.NewChara();
  // Init gets the cell's centre in world pixels: column 3 gives (3 + 10) * 32 + 16 = 432.
  c.Init(m_nNextKey++, def, nullptr, CellX(column) + 16, CellY(row) + 16, 0, nullptr);
  c.PlaceAtCell(column, row);
  return c;
}

cMapBlock& cTinyStage::Cell(int x, int y) { return StageWorld().m_MapBlock.Cell(x, y); }

std::string CompareGoldenLines(const std::string& name, const std::vector<std::string>& lines) {
  const std::string path = std::string(KX_TEST_DATA_DIR) + "/" + name;
  // Only the variable's presence counts, so even KX_UPDATE_GOLDENS=0 rewrites the file and reports
  // no difference.
  if (std::getenv("KX_UPDATE_GOLDENS")) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << '\n';
    return "";
  }
  std::ifstream in(path);
  if (!in) return "missing golden " + path + " (KX_UPDATE_GOLDENS=1 writes it)";
  std::vector<std::string> golden;
  for (std::string line; std::getline(in, line);) golden.push_back(line);
  for (std::size_t i = 0; i < std::max(golden.size(), lines.size()); ++i) {
    const std::string want = i < golden.size() ? golden[i] : "<end>";
    const std::string got = i < lines.size() ? lines[i] : "<end>";
    if (want != got) {
      std::ostringstream s;
      s << name << " line " << i + 1 << ":\n  golden: " << want << "\n  now:    " << got;
      return s.str();
    }
  }
  return "";
}
