/*
 * Prepares an item from its definition and puts it on the map. Init takes its own copy of the
 * definition and settles the scale, box, animation and commands. PlaceAtCell belongs after Init,
 * because it anchors the item with that scale and box. AnchorAfterScale corrects Y when the scale
 * changes later.
 */
#include "play/objects/item.h"

#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara_base.h"
#include "play/world/stage_world.h"

void cItem::AnchorAfterScale(int newScale, int oldScale, int flag) {
  if (newScale == oldScale) return;
  // With a base box 20 high at offset 6, going from scale 1 to 2 lifts Y by 26; shrinking back
  // lowers it by 26.
  m_dY -= static_cast<double>(newScale - oldScale) * (static_cast<double>(m_nBaseBoxH) + m_nBaseBoxOffsetY);
  LimitY(LIMIT_WORLD);
}

namespace {
// An item's column on its sheet holds two cells, shown in turn.
const std::vector<ANIMESTEPLIST>& ItemAnimeTable() {
  static const std::vector<ANIMESTEPLIST> table = {{{0, 8, 0}, {1, 8, 0}, {kStepRestart, 0, 0}}};
  return table;
}
}  // namespace

void cItem::Init(int key, const cItemDef& def, int carried) {
  m_ItemDef = def;
  // A definition scale of 0 counts as 1.
  if (m_ItemDef.m_nScale == 0) m_ItemDef.m_nScale = 1;
  const cStageData& stage = World().Records().recStageFile;
  const int w = stage.m_nItemBoxW, h = stage.m_nItemBoxH;
  // Items fly through blocks, their box centred in the cell.
  Setup({.nKey = key,
         .nGraphic = m_ItemDef.m_nGraphic,
         .lpAnime = &ItemAnimeTable(),
         .nBoxX = 16 - w / 2,
         .nBoxY = 16 - h / 2,
         .nBoxW = w,
         .nBoxH = h,
         .nFlyKind = 1});
  m_nScrollSync = 0;
  m_nFA = m_nFB = 0;
  m_bCarried = carried;
  if (carried) m_bAppear = 1;
  else SetScale(GiantScale(), 1, 1);
  ExpandLoopCmds(m_ItemDef.m_vCmd);
}

void cItem::PlaceAtCell(int column, int row, int force) {
  const cStageWorld& w = World();
  m_dX = CellCorner(column, w.m_ScrollX.m_nBorder, m_nBaseBoxOffsetX) + 0.5;
  m_dY = CellCorner(row, w.m_ScrollY.m_nBorder, m_nBaseBoxOffsetY);
  ReanchorForScale(GiantScale(), 1, force);
  LimitX(LIMIT_WORLD);
  LimitY(LIMIT_WORLD);
}
