/*
 * Puts characters, items and blocks into the running stage, either from a definition or as the
 * summon of a shot. Characters are created in the world's list first and taken out again if they
 * fail a check, while items are built locally and copied in once accepted. Blocks overwrite a map
 * cell, and MarkObjectsInBlock then finds who is caught inside and can cause the placement to be
 * undone. The spawn and summon functions return how many were made or changed, 0 on refusal.
 */
#include "play/stage/spawning.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "gamedata/ed_shot.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "play/objects/block_collision.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/objects/player.h"
#include "play/world/map_block.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"

namespace {

enum : int { BLOCKMODE_PLACE = 0, BLOCKMODE_ERASE = 1, BLOCKMODE_TOGGLE = 2 };

// Stops at INT_MAX instead of overflowing. Callers pass the counter to Init first and call this
// only once the object is kept, so a dropped one's key goes to the next.
int NextKey(std::int32_t& counter) {
  const int key = counter;
  if (counter < INT_MAX) ++counter;
  return key;
}

// The clone offsets of clone i moved the character (and, unless the older rule keeps it, its
// placement position).
void AddCloneOffset(cChara& c, const cCharaDef& def, int i) {
  const double dx = def.GetCloneOffsetX(i, def.m_cStartDir), dy = def.GetCloneOffsetY(i, def.m_cStartDir);
  c.m_dX += dx;
  c.m_dY += dy;
  c.m_dRight += dx;
  c.m_dBottom += dy;
  if (!c.World().Records().recSystem.CloneKeepsHome()) {
    c.m_dHomeX += dx;
    c.m_dHomeY += dy;
  }
}

// The character's edges, tiles and hit rectangles follow its position (inside the world they do
// not move it).
void Settle(cCharaBase& c) {
  c.OnMovedX();
  c.OnMovedY();
}

// The life a summon's shot settings give, in sub-steps (the unlimited life without one).
int SummonLife(const cStageWorld& w, const cEdShot& shot) {
  if (!shot.m_bLimitLife) return kUnlimitedLife;
  // With 2 sub-steps a life of 5 becomes 60; the 64-bit product is clamped to int.
  const std::int64_t life = std::int64_t{shot.m_nLife} * 6 * w.m_nSubSteps;
  return static_cast<int>(std::clamp<std::int64_t>(life, INT_MIN, INT_MAX));
}

bool Overlaps(const cObject& o, double left, double top, double right, double bottom) {
  return o.m_dX <= right && o.m_dRight >= left && o.m_dY <= bottom && o.m_dBottom >= top;
}

// A cell that refuses a summoned block: with the strict rule any cell so marked, otherwise only a
// marked cell whose block is there.
bool RefusesSummon(cStageWorld& w, cMapBlock& cell) {
  if (w.Records().recSystem.StrictBlockSummon()) return cell.m_bNoSummon != 0;
  return cell.m_bNoSummon && cell.m_nGraphic != 0 && w.BlockAppears(cell);
}

bool BlockThere(cStageWorld& w, cMapBlock& cell) { return cell.m_nGraphic != 0 && w.BlockAppears(cell); }

void PutBlock(cMapBlock& cell, const cBlockDef& def) {
  // Assigning through the base class replaces only the definition part; the cell's own fields
  // stay, apart from the one reset below.
  static_cast<cBlockDef&>(cell) = def;
  cell.m_bOnceHeld = 0;
}

}  // namespace

void FileChara(cCharaBase& chara) {
  const int side = chara.m_CharaDef.m_cSide;
  if (side < 0 || side >= kSideCount) return;
  chara.World().m_vCharaBySide[static_cast<std::size_t>(side)].push_back(&chara);
}

int SpawnFromDef(cStageWorld& w, int cellX, int cellY, const cCharaDef& def, const cItem* carried) {
  // With 32-pixel cells the or adds half a cell, giving the centre: column 3 without a border is
  // 96, then 112.
  const double x = ((cellX + w.m_ScrollX.m_nBorder) * kCellPixels) | 16;
  const double y = ((cellY + w.m_ScrollY.m_nBorder) * kCellPixels) | 16;
  int made = 0;
  for (int i = 0; i <= def.m_cCopyCount; ++i) {
    cChara& c = w.NewChara();
    c.Init(w.m_nNextCharaKey, def, carried, x, y, static_cast<short>(i), nullptr);
    c.PlaceAtCell(cellX, cellY);
    AddCloneOffset(c, def, i);
    // Settle leaves the position alone only inside the world, so this test has to come first.
    if (!c.IsInStage(1)) {
      // Characters outside the world are dropped.
      w.m_lstChara.pop_back();
      continue;
    }
    Settle(c);
    c.UpdateScreenRect();
    NextKey(w.m_nNextCharaKey);
    ++made;
  }
  return made;
}

int SpawnItemFromDef(cStageWorld& w, const cItemDef& def) {
  cItem item;
  item.SetWorld(w);
  item.Init(w.m_nNextItemKey, def, 0);
  item.PlaceAtCell(def.m_nX, def.m_nY, 1);
  // The definition's two offsets, in pixels.
  item.m_dX += def.m_nItemOpt1;
  item.m_dY += def.m_nItemOpt2;
  // The offsets moved only the top-left corner; the inclusive far edge follows, so width 32 at 100
  // ends at 131.
  item.m_dRight = item.m_nBoxW + item.m_dX - 1;
  item.m_dBottom = item.m_nBoxH + item.m_dY - 1;
  if (!item.IsInStage(1)) return 0;
  item.LimitX(LIMIT_WORLD);
  item.LimitY(LIMIT_WORLD);
  w.m_lstItem.push_back(item);
  w.m_lstItem.back().UpdateScreenRect();
  NextKey(w.m_nNextItemKey);
  return 1;
}

int SummonChara(cStageWorld& w, double x, double y, int side, const cEdShot& shot, const cCharaDef& def,
                cCharaBase* summoner, int dir) {
  int made = 0;
  for (int i = 0; i <= def.m_cCopyCount; ++i) {
    // A copy, because the side and perhaps the direction are replaced; the clone offsets below use
    // it and so follow the new direction.
    cCharaDef copy = def;
    copy.m_cSide = static_cast<std::int8_t>(side);
    if (dir == 0 || dir == 1) copy.m_cStartDir = static_cast<std::int8_t>(dir);
    cChara& c = w.NewChara();
    c.Init(w.m_nNextCharaKey, copy, nullptr, x + 16, y + 16, static_cast<short>(i), summoner);
    // The summon's cell has its top-left corner at (x, y).
    c.m_dX = x + c.m_nBaseBoxOffsetX;
    c.m_dY = y + c.m_nBaseBoxOffsetY;
    c.ReanchorForScale(c.GiantScale(), 1, 1);
    Settle(c);
    AddCloneOffset(c, copy, i);
    if (!c.IsInStage(1)) {
      w.m_lstChara.pop_back();
      continue;
    }
    Settle(c);
    // Up a pixel; down and left; up again; then it cannot be placed.
    static constexpr double kNudge[3][2] = {{0, -1}, {-1, 1}, {0, -1}};
    bool blocked = IsPlaceBlocked(c) != 0;
    // The steps add up: from the start the spots tried are (0, -1), (-1, 0) and (-1, -1). Settle
    // runs after each so that the edges match the position before the next test.
    for (int k = 0; k < 3 && blocked; ++k) {
      c.m_dX += kNudge[k][0];
      c.m_dY += kNudge[k][1];
      Settle(c);
      blocked = IsPlaceBlocked(c) != 0;
    }
    if (blocked) {
      w.m_lstChara.pop_back();
      continue;
    }
    c.InitLinks(summoner);
    c.m_nLife = SummonLife(w, shot);
    c.m_bParentTriggers = shot.m_bShooterTriggers;
    c.m_cParentTriggerArg = shot.m_cShooterTriggerArg;
    // Filed only after the last check that can drop it; popping a filed character would leave a
    // dangling pointer in the side list.
    FileChara(c);
    c.UpdateScreenRect();
    NextKey(w.m_nNextCharaKey);
    ++made;
  }
  return made;
}

int SummonItem(cStageWorld& w, double x, double y, const cEdShot& shot, const cItemDef& def) {
  cItem item;
  item.SetWorld(w);
  item.Init(w.m_nNextItemKey, def, 0);
  item.m_dX = x + item.m_nBaseBoxOffsetX + def.m_nItemOpt1;
  item.m_dY = y + item.m_nBaseBoxOffsetY + def.m_nItemOpt2;
  item.m_dRight = item.m_nBoxW + item.m_dX - 1;
  item.m_dBottom = item.m_nBoxH + item.m_dY - 1;
  if (!item.IsInStage(1)) return 0;
  item.LimitX(LIMIT_WORLD);
  item.LimitY(LIMIT_WORLD);
  item.m_nLife = SummonLife(w, shot);
  w.m_lstItem.push_back(item);
  w.m_lstItem.back().UpdateScreenRect();
  NextKey(w.m_nNextItemKey);
  return 1;
}

int SummonBlock(cStageWorld& w, double x, double y, const cEdShot& shot, const cBlockDef& def) {
  // Half a cell is added so that the nearest cell is taken: x 40 gives column 1, x 50 column 2.
  const int column = SaturateToInt(x + 16.5) >> 5, row = SaturateToInt(y + 16.5) >> 5;
  const int index = w.TileIndex(column, row);
  if (index < 0) return 0;
  cMapBlock& cell = w.TileAt(index);
  if (RefusesSummon(w, cell)) return 0;
  const int protectPlayer = shot.m_bProtectPlayer, protectCharas = shot.m_bProtectCharas;
  const auto place = [&] {
    if (!protectPlayer && !protectCharas) {
      PutBlock(cell, def);
      MarkObjectsInBlock(w, index, 0, 0);
      return 1;
    }
    // The block has to be in the cell for the test, since MarkObjectsInBlock reads the cell; the
    // saved copy goes back if a protected object is inside.
    const cMapBlock old = cell;
    PutBlock(cell, def);
    if (MarkObjectsInBlock(w, index, protectPlayer, protectCharas)) {
      cell = old;
      return 0;
    }
    return 1;
  };
  switch (shot.m_cBlockMode) {
    case BLOCKMODE_PLACE: return place();
    case BLOCKMODE_ERASE:
      // Erasing writes the stage's first block definition, or a default one when the stage has
      // none.
      PutBlock(cell, w.Records().recStageFile.m_vBlockDef.empty() ? cBlockDef()
                                                                  : w.Records().recStageFile.m_vBlockDef.front());
      return 1;
    case BLOCKMODE_TOGGLE: {
      std::vector<std::int32_t>& toggled = w.m_vToggledTiles;
      // Several shots of one command on a cell toggle it once.
      if (std::find(toggled.begin(), toggled.end(), index) != toggled.end()) return 0;
      int changed;
      if (BlockThere(w, cell)) {
        PutBlock(cell, w.Records().recStageFile.m_vBlockDef.empty() ? cBlockDef()
                                                                    : w.Records().recStageFile.m_vBlockDef.front());
        changed = 1;
      } else {
        changed = place();
      }
      // Noted even when place() refused, so later shots that find the cell here leave it alone.
      toggled.push_back(index);
      return changed;
    }
    default: return 0;
  }
}

int MarkObjectsInBlock(cStageWorld& w, int index, int protectPlayer, int protectCharas) {
  cMapBlock& cell = w.TileAt(index);
  const int shift = w.m_MapBlock.Geometry().nShift;
  // The low bits of the index are the column and the rest the row: with a shift of 5, index 70 is
  // column 6, row 2.
  const double left = (index & ((1 << shift) - 1)) * kCellPixels, top = (index >> shift) * kCellPixels;
  // Just short of the next cell, because Overlaps counts touching edges.
  const double right = left + kCellPixels - 0.1, bottom = top + kCellPixels - 0.1;
  const auto inside = [&](cCharaBase& o) {
    if (o.m_bDead || !w.HitKind(cell, o.m_nSide) || !Overlaps(o, left, top, right, bottom)) return false;
    // Objects that fly through blocks stay where they are unless the older rule holds them too.
    if (o.m_bFlying && o.m_cFlyMode == 0 && !w.Records().recSystem.FlyingObjectsInBlocks()) return false;
    o.m_nSettle = 2;
    return true;
  };
  // The marking happens in inside(), so it must stay left of the protect flag; the other way
  // round, unprotected objects would not be marked. With protection the first protected hit ends
  // the search.
  for (cPlayer& p : w.m_vPlayer)
    if (inside(p) && protectPlayer) return 1;
  for (cChara& c : w.m_lstChara)
    if (!c.m_bRemoved && c.m_bAppear && inside(c) && protectCharas) return 1;
  return 0;
}
