/*
 * Gives the stage in play its checked lookups: tile, player and presence group numbers are tested
 * before they index anything. TileIndex turns a column and row into an index or -1, and TileAt
 * answers -1 with a shared empty tile, so HitKind and BlockAppears have a tile to work on in
 * either case. Both pass the tile a callback to fnBlockConds, which counts conditions as unmet
 * while that pointer is null.
 */
#include "play/world/stage_world.h"

#include "app/input.h"
#include "gamedata/stage_data.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"

namespace {
// What every tile outside the map is.
cMapBlock& OutsideTile() {
  // One tile serves every lookup outside the map, so a reference kept from an earlier call sees
  // its changes wiped by the next.
  static cMapBlock tile = [] {
    cMapBlock t;
    t.MakeEmpty();
    return t;
  }();
  // Nothing may keep a change made through the reference.
  tile.MakeEmpty();
  tile.m_vCond.clear();
  return tile;
}
}  // namespace

void cStageWorld::SetSubStepUnits(const cStageData& stage) {
  m_nSubSteps = stage.m_nSubSteps;
  m_dSubSteps = stage.m_dSubSteps;
  m_dSubStepsSq = stage.m_dSubStepsSq;
  m_dGravityStep = stage.m_dGravityStep;
  m_dSpeedLimitStep = stage.m_dSpeedLimitStep;
  m_dGravity = stage.m_dGravity;
  m_nAirStepLimit = stage.m_nSubStepsX8;
}

int cStageWorld::TileIndex(int column, int row) const {
  const MAPGEOMETRY& g = m_MapBlock.Geometry();
  if (column < 0 || row < 0 || row >= g.nRows || column >= (1 << g.nShift)) return -1;
  // With a shift of 5, row 2 and column 3 give 2 * 32 + 3 = 67. A column at or past the pitch
  // would land in the next row, which is why it is refused above.
  const std::size_t index = (static_cast<std::size_t>(row) << g.nShift) + static_cast<std::size_t>(column);
  if (index >= m_MapBlock.vecCells.size()) return -1;
  return static_cast<int>(index);
}

cMapBlock& cStageWorld::TileAt(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_MapBlock.vecCells.size()) return OutsideTile();
  return m_MapBlock.vecCells[static_cast<std::size_t>(index)];
}

int cStageWorld::HitKind(cMapBlock& tile, int side) {
  if (tile.m_vCond.empty()) return tile.m_cPassSide == side ? 0 : tile.m_cHitKind;
  return tile.GetHitKind(side, [this](const std::vector<cCond>& conds, std::uint8_t mode) {
    return fnBlockConds != nullptr && fnBlockConds(*this, conds, mode);
  });
}

bool cStageWorld::BlockAppears(cMapBlock& tile) {
  return tile.Appears([this](const std::vector<cCond>& conds, std::uint8_t mode) {
    return fnBlockConds != nullptr && fnBlockConds(*this, conds, mode);
  });
}

void cStageWorld::LogTrigger(const TRIGGERLOG& entry) {
  if (m_bLogTriggers) m_vTriggerLog.push_back(entry);
}

const cInputState* cStageWorld::PlayerInput(int n) const {
  if (!m_lpInput || m_lpInput->empty()) return nullptr;
  // With two input states, n = 1 picks the second, while n = 2 or a negative n falls back to the
  // first.
  const std::size_t i = n > 0 && static_cast<std::size_t>(n) < m_lpInput->size() ? static_cast<std::size_t>(n) : 0;
  return &(*m_lpInput)[i];
}

cInputState* cStageWorld::PlayerInput(int n) {
  return const_cast<cInputState*>(static_cast<const cStageWorld&>(*this).PlayerInput(n));
}

void MarkPresence(std::vector<char>& presence, int group) {
  if (group >= 0 && static_cast<std::size_t>(group) < presence.size()) presence[static_cast<std::size_t>(group)] = 1;
}

bool IsPresenceMarked(const std::vector<char>& presence, int group) {
  return group >= 0 && static_cast<std::size_t>(group) < presence.size() &&
         presence[static_cast<std::size_t>(group)] != 0;
}
