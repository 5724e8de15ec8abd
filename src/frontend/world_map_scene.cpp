/*
 * Runs the overworld, where the marker stays at one place on the screen and the map scrolls under
 * it. Walk moves the marker, looks up the node its cell offers and opens Prompt, and a confirmed
 * prompt prepares the stage and fades out to play. The map is rendered into an off-screen image
 * when the view changes, and DrawScreen copies that image to the back buffer. m_lpNode is shared
 * by these steps and must be looked up again with FindNode after the marker moves. The progress
 * carries the marker's cell and facing from scene to scene.
 */
#include "frontend/world_map_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/game_mode.h"
#include "app/path_utils.h"
#include "app/report.h"
#include "app/saturate.h"
#include "app/sjis_literal.h"
#include "app/text_utils.h"
#include "frontend/frontend_state.h"
#include "frontend/ranking_panel.h"
#include "gamedata/data_refs.h"
#include "gamedata/game_records.h"
#include "gamedata/ranking_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_loader.h"
#include "gamedata/system_data.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/stage/stage_files.h"
#include "play/world/play_math.h"
#include "play/world/play_services.h"
#include "scene/menu_cursor.h"
#include "scene/menu_draw.h"
#include "scene/number_text.h"
#include "scene/ranking_draw.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {

enum { MAP_WALK = 1, MAP_PROMPT, MAP_FADEOUT };
// In this scene a node of kind 0 offers a stage and one of kind 2 stops the marker; a node of
// another kind is walked over without a prompt.
enum { NODE_STAGE = 0, NODE_CLOSED = 2 };
enum { DIR_LEFT = 1, DIR_RIGHT = 2, DIR_UP = 4, DIR_DOWN = 8 };
constexpr int kMusicSlot = 1;
// 20 by 15 cells of 32 pixels fill the 640 by 480 screen. The marker's cell, column 9 and row 7,
// puts it at pixel (288, 224).
constexpr int kCell = 32, kViewCols = 20, kViewRows = 15;
constexpr int kMarkerCol = 9, kMarkerRow = 7;
constexpr int kMarkerX = kMarkerCol * kCell, kMarkerY = kMarkerRow * kCell;
constexpr int kPanelX = 367, kPanelY = 64, kPanelW = 272, kPanelH = 353;
// The middle of the marker's cell: 288 + 16.
constexpr int kPromptCentre = 304, kPromptY = 260;
constexpr int kChipsPerRow = 5;
constexpr int kMapImage = SF_WORKSCREEN2;  // opaque, the screen's size
// System texts: the score label and the prompt's two lines.
constexpr int kScoreText = 2, kEnterText = 10;

constexpr const char* kInfinity = "∞"_sjis;

// Numbers from the map data index the progress's lists only when they are inside them; anything else
// is not cleared, fails its condition, or is not drawn.
int ListEntry(const CheckedVector<std::int32_t>& list, int index, int fallback) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : fallback;
}

// Null when the tile number names no terrain. MoveMarker takes that as walkable and RenderMap
// draws nothing there.
const cWorldMapTerrain* CellTerrain(const cWorldMap& map, int x, int y) {
  const int t = ListEntry(map.m_vTile, MapCellIndex(map, x, y), -1);
  return t >= 0 && static_cast<std::size_t>(t) < map.m_vTerrain.size() ? &map.m_vTerrain[static_cast<std::size_t>(t)]
                                                                       : nullptr;
}

// A number of 32-pixel cells in pixels. Rows of the picture sheets come from the map data and can be
// any int: one far below its sheet draws nothing.
int CellPixels(int cells) { return SaturateToInt(std::int64_t{kCell} * cells); }

// The map image is rendered again only for a view it was not rendered for.
bool ViewChanged(const cFrontendState& front, int x, int y) {
  return !front.bMapViewRendered || front.nMapViewX != x || front.nMapViewY != y;
}

bool StoryRankingOn(const cSystemData& system) { return system.m_vRanking.At(PLAYMODE_STORY).m_bEnabled != 0; }

// Looks once per run for map numbers that cannot index what they name, and says so in the report.
void CheckMapData(const cGameRecords& records, cFrontendState& front) {
  if (front.bMapDataChecked) return;
  front.bMapDataChecked = true;
  int bad = 0;
  const auto terrains = static_cast<std::int64_t>(records.recWorldMap.m_vTerrain.size());
  // A map without terrains is a plain field (every cell reads as terrain 0, the loader's rule).
  if (terrains > 0)
    for (std::int32_t t : records.recWorldMap.m_vTile) bad += t < 0 || t >= terrains;
  for (const cWorldMapTerrain& t : records.recWorldMap.m_vTerrain) bad += t.m_nCell < 0;
  const auto clears = static_cast<std::int64_t>(records.recSave.m_vStageClear.size());
  const auto vars = static_cast<std::int64_t>(records.recSave.m_vCommonVar.size());
  for (const cWorldMapArea& a : records.recWorldMap.m_vArea)
    for (const cWorldMapStage& s : a.m_vStage) {
      bad += s.m_nStageNo < 0 || s.m_nStageNo >= clears;
      // A negative number is not counted, since FindStage reads zero or less as no condition. Each
      // test adds to the count by itself, so one stage can count several times.
      bad += s.m_nNeedStage >= clears;
      bad += s.m_nNeedVar < 0 || s.m_nNeedVar >= vars;
      bad += s.m_nEntryValue < 0;
    }
  if (bad) ReportDataRepair("world map: %d numbers outside their lists are treated as not set", bad);
}

}  // namespace

int MapCellIndex(const cWorldMap& map, int x, int y) {
  // Coordinates are clamped before the index is made, so an x past the width cannot slip into the
  // next row; a map of no size gives 0. Rows are a power of two apart: x 5, y 3 with a shift of 6
  // gives 5 + 192 = 197. The result may still lie outside m_vTile, which is why CellTerrain reads
  // it through ListEntry.
  x = std::clamp(x, 0, std::max(0, map.m_nWidth - 1));
  if (y < 0) return x;
  y = std::min(y, std::max(0, map.m_nHeight - 1));
  return x + (y << map.m_nPitch_Shift);
}

// Returns the first stage in the area's list whose conditions all hold, so the list order is the
// priority, or null when none does. The pointer leads into the area's own list and lasts no longer
// than that list stays unchanged.
const cWorldMapStage* cWorldMapScene::FindStage(const cSaveData& save, const cWorldMapArea* area) {
  if (!area) return nullptr;
  for (const cWorldMapStage& s : area->m_vStage) {
    // A needed stage outside the clear list counts as not cleared, so its node is not offered.
    // Zero means no condition, which leaves stage 0 unable to serve as one.
    if (s.m_nNeedStage > 0 && !ListEntry(save.m_vStageClear, s.m_nNeedStage, 0)) continue;
    // Variable 0 stands for no condition; an index past the list fails the condition instead of
    // being read.
    if (s.m_nNeedVar != 0) {
      if (s.m_nNeedVar < 0 || static_cast<std::size_t>(s.m_nNeedVar) >= save.m_vCommonVar.size()) continue;
      if (!CompareByOp(save.m_vCommonVar[static_cast<std::size_t>(s.m_nNeedVar)], s.m_nNeedValue, s.m_nNeedOp))
        continue;
    }
    if (save.m_nTotalScore < s.m_nNeedScore) continue;
    return &s;
  }
  return nullptr;
}

bool cWorldMapScene::IsCleared(const cSaveData& save, const cWorldMapStage& node) {
  return ListEntry(save.m_vStageClear, node.m_nStageNo, 0) != 0;
}

cWorldMapScene::cWorldMapScene(cGameRecords& records, cFrontendState& front)
    : cFrontScene(records, front, SCENE_WORLDMAP, 0x0F) {
  SetStates({[this] { Walk(); }, [this] { Prompt(); }});
}

// This is the top cursor level: the marker's map cell while walking, but the prompt's row once
// OpenPrompt has pushed. Code that needs the map cell must run before the Push or after the Pop.
CURSORPOS& cWorldMapScene::Marker() { return *MenuCursor.m_lpPos; }

// Null both for a cell without a node and for a node that is no stage, such as a road, so callers
// need one test.
const cWorldMapStage* cWorldMapScene::StageNode() const {
  return m_lpNode && m_lpNode->m_nKind == NODE_STAGE ? m_lpNode : nullptr;
}

bool cWorldMapScene::RankingShown() const { return StoryRankingOn(m_Records.recSystem) && m_Front.bShowRanking; }

void cWorldMapScene::FindNode() {
  const CURSORPOS& m = *MenuCursor.m_lpPos;
  m_lpArea = m_Records.recWorldMap.FindArea(m.nX, m.nY);
  m_lpNode = FindStage(m_Records.recSave, m_lpArea);
}

void cWorldMapScene::ViewFromMarker() {
  // The view's top left cell may be negative near the edges: a marker at (3, 2) gives (-6, -5).
  // RenderMap skips the cells outside the map.
  m_nViewX = Marker().nX - kMarkerCol;
  m_nViewY = Marker().nY - kMarkerRow;
  Marker().nPosX = kMarkerX;
  Marker().nPosY = kMarkerY;
}

void cWorldMapScene::Init() {
  PlayServices().PlaySceneBgm(m_Records.recSystem.m_vFrontBgm.At(kMusicSlot),
                              m_Records.recSystem.m_vFrontBgmFlag.At(kMusicSlot), kMusicSlot, 0);
  DDSURFACEDEF& back = SurfaceDefTable[SF_WORLDBACK];
  // The picture's name comes from the map data, so it has to be in the surface table before
  // LoadPictures runs. A name longer than the field is cut.
  std::snprintf(back.szFileName, sizeof back.szFileName, "%s", m_Records.recWorldMap.m_strBackPicture.c_str());
  if (!LoadPictures({SF_WORLDBACK, SF_WORLDMAPCHIP, SF_WORLDEVENT, SF_ACCESSORY, SF_WINDOW, kMapImage})) return;
  CheckMapData(m_Records, m_Front);
  MenuCursor.Reset();
  // The scores are summed before FindNode, because FindStage compares the total with the score a
  // stage needs.
  m_Records.recSave.SumStageScores(m_Records.recWorldMap);
  Marker().nX = m_Records.recSave.m_nMapX;
  Marker().nY = m_Records.recSave.m_nMapY;
  ViewFromMarker();
  m_nFacing = m_Records.recSave.m_nMenuCursor;  // the facing the marker was left with
  FindNode();
  // Until the first move the previous cell is the marker's own, so a refused prompt has a valid
  // cell to go back to.
  m_PrevPos = Marker();
  // The panel's surface must exist before SelectNode, which may redraw it.
  if (!BuildMenuSurface(kPanelW, kPanelH, 1)) return;
  if (StageNode()) SelectNode();
  // Records the cell whose stage data is loaded, so Walk selects again only after the marker
  // reaches a stage on another cell.
  m_InfoPos = Marker();
  // The automatic save belongs to the return from play; coming from the title or the map's menu
  // writes nothing.
  if (m_Records.recSave.m_nSlotMode && SceneMgr.nPrevScene == SCENE_PLAY) {
    // A slot that cannot be written has said so in its box and report line; the map goes on.
    if (!m_Records.recSave.SaveSlot(m_Records.recSave.m_nSlot)) Sound(3);
  }
  // Rendered without asking ViewChanged: a new clear can change the nodes while the view stays the
  // same.
  RenderMap();
}

void cWorldMapScene::DrawMenuSurface() {
  DDSURFACEDATA* sd = MenuSD();
  if (!sd) return;
  DDClearSurface(sd, 0);
  DrawRankingData(m_Records.recSystem, m_Records.recRanking, sd, 0, 0, m_Records.recSave.m_nRankingKind, -1);
}

// Needs a non-null m_lpNode, which the callers check through StageNode. SetStage comes first
// because the best score and the ranking are looked up by the stage it sets in the progress.
void cWorldMapScene::SelectNode() {
  const cWorldMapStage& node = *m_lpNode;
  m_Records.recSave.SetStage(node.m_strFile, node.m_bVariation, node.m_nVariationVar, node.m_nVariationValue);
  m_nBestScore = m_Records.recSave.GetStageScore(m_Records.recSave.m_strStageKey);
  // Without rankings the best score is all that is needed, and the panel is left alone.
  if (!SceneMgr.bRankingOn) return;
  LoadRanking(m_Records.recRanking, SceneMgr.nPlayMode, m_Records.recSave.m_strStage, node.m_bVariation,
              node.m_nVariationVar, node.m_nVariationValue);
  m_Records.recSave.MoveRankingKind(m_Records.recSystem, SceneMgr.nPlayMode, 0);
  RedrawMenuSurface();
}

// Call it after LoadNodeStage has succeeded: the stage is named by the path held in recStageFile,
// made relative, and not by the node's file name.
void cWorldMapScene::PrepareStage() {
  const cWorldMapStage& node = *m_lpNode;
  m_Records.recSave.m_nMapEntryValue = node.m_nClearAction;
  std::string loaded = m_Records.recStageFile.m_strPath;
  MakeRelativePath(loaded, 0);
  m_Records.recSave.SetStage(loaded, node.m_bVariation, node.m_nVariationVar, node.m_nVariationValue);
  m_Records.recSave.m_nStageCounter = 1;
  m_Records.recSave.m_nSelectStage = node.m_nStageNo;
  const bool unlimited = m_Records.recSystem.m_vNoLivesLimit.At(PLAYMODE_STORY) != 0;
  // Lives carried over start at one more than the count held: 2 gives 3. The sum is made in 64
  // bits and cut to the int range, so the largest count cannot wrap to a negative one. The
  // unlimited setting overrides either source.
  if (m_Records.recSystem.StartLivesFromCurrent())
    m_Records.recSave.m_nStartLives = unlimited ? kUnlimitedLives
                                                : SaturateToInt(std::int64_t{m_Records.recSave.m_nLives} + 1);
  else
    m_Records.recSave.m_nStartLives = unlimited ? kUnlimitedLives
                                                : m_Records.recSystem.m_vStartLives.At(PLAYMODE_STORY);
}

int cWorldMapScene::LoadNodeStage() {
  return LoadStageFile(m_Records.recStageFile, m_lpNode->m_strFile.c_str(), 1, &m_Records.recStage,
                       &m_Records.recPlayerDef);
}

void cWorldMapScene::MoveMarker(std::uint16_t dir) {
  // One direction is taken per call, tested left, right, up, down; left and up together (5) move
  // left, so the marker makes no diagonal step.
  if (!(dir & (DIR_LEFT | DIR_RIGHT | DIR_UP | DIR_DOWN))) return;
  CURSORPOS& m = Marker();
  // The prompt's "no" on a closed node puts the marker back to the cell it came from.
  m_Records.recSave.m_nCheckpoint2 = m.nX;
  // Kept in the progress as well as in m_PrevPos, so that FadeIn can still find the cell after the
  // play scene.
  m_Records.recSave.m_nCheckpoint3 = m.nY;
  m_PrevPos = m;
  if (dir & DIR_LEFT) {
    m_nFacing = 2;
    // At the edge of the map the cell stays as it is, and the tests below then run on the marker's
    // own cell.
    m.nX = std::max(0, m.nX - 1);
  } else if (dir & DIR_RIGHT) {
    m_nFacing = 3;
    m.nX = std::min(m_Records.recWorldMap.m_nWidth - 1, m.nX + 1);
  } else if (dir & DIR_UP) {
    m_nFacing = 1;
    m.nY = std::max(0, m.nY - 1);
  } else {
    m_nFacing = 0;
    m.nY = std::min(m_Records.recWorldMap.m_nHeight - 1, m.nY + 1);
  }
  // A node decides alone whether its cell can be entered, so a road node can cross ground that
  // blocks. The terrain is asked only where no node is offered.
  const cWorldMapStage* node = FindStage(m_Records.recSave, m_Records.recWorldMap.FindArea(m.nX, m.nY));
  bool walkable;
  if (node) {
    walkable = node->m_nKind != NODE_CLOSED;
  } else {
    // A cell without a terrain entry has nothing that blocks it.
    const cWorldMapTerrain* t = CellTerrain(m_Records.recWorldMap, m.nX, m.nY);
    walkable = !t || !t->m_bNoWalk;
  }
  if (!walkable) {
    // Undoes the step but not the turn: the marker faces what stopped it, while the facing kept in
    // the progress changes only with a step that is allowed.
    m = m_PrevPos;
  } else {
    ViewFromMarker();
    m_Records.recSave.m_nMenuCursor = m_nFacing;
    if (ViewChanged(m_Front, m_nViewX, m_nViewY)) RenderMap();
  }
  m.nPosX = kMarkerX;
  m.nPosY = kMarkerY;
}

// Draws from back to front: the background colour, the back picture, the terrain and then the
// nodes. A change of this order would hide one layer under another.
void cWorldMapScene::RenderMap() {
  DDSURFACEDATA* img = &SurfaceTable[kMapImage];
  DDClearSurface(img, static_cast<DWORD>(m_Records.recWorldMap.m_nBackColor));
  if (m_Records.recWorldMap.m_bBackPicture) {
    // A negative view moves the picture's place on the image, a positive one moves the start
    // inside the picture. A view column of -6 gives sx 0 and dx 192; a column of 4 gives sx 128
    // and dx 0.
    const int sx = std::max(0, CellPixels(m_nViewX)), sy = std::max(0, CellPixels(m_nViewY));
    const int dx = m_nViewX < 0 ? -kCell * m_nViewX : 0, dy = m_nViewY < 0 ? -kCell * m_nViewY : 0;
    DDBlt(img, dx, dy, 640, 480, &SurfaceTable[SF_WORLDBACK], sx, sy, 0);
  }
  DDBeginBatch(0);
  for (int i = 0; i < kViewRows; ++i)
    for (int j = 0; j < kViewCols; ++j) {
      const int x = m_nViewX + j, y = m_nViewY + i;
      if (x < 0 || y < 0 || x >= m_Records.recWorldMap.m_nWidth || y >= m_Records.recWorldMap.m_nHeight) continue;
      const cWorldMapTerrain* t = CellTerrain(m_Records.recWorldMap, x, y);
      if (!t || t->m_nCell < 0) continue;
      // Cell numbers run along a sheet of 5 per row: number 13 is column 3, row 2, taken from (96,
      // 64).
      const int c = t->m_nCell;
      DDBlt(img, kCell * j, kCell * i, kCell, kCell, &SurfaceTable[SF_WORLDMAPCHIP], kCell * (c % kChipsPerRow),
            CellPixels(c / kChipsPerRow), 1);
    }
  DDEndBatch();
  // Every node an area offers shows its picture, roads and walls as well as stages: a wall drawn as
  // bare ground would stop the marker for no reason the player can see.
  DDBeginBatch(0);
  for (const cWorldMapArea& a : m_Records.recWorldMap.m_vArea) {
    const int col = a.m_nX - m_nViewX, row = a.m_nY - m_nViewY;
    if (col < 0 || row < 0 || col >= kViewCols || row >= kViewRows) continue;
    const cWorldMapStage* node = FindStage(m_Records.recSave, &a);
    if (!node || node->m_nEntryValue < 0) continue;
    // The entry value is the row in the sheet, and the second column holds the cleared look: value
    // 2 on a cleared stage copies from (32, 64).
    DDBlt(img, kCell * col, kCell * row, kCell, kCell, &SurfaceTable[SF_WORLDEVENT],
          IsCleared(m_Records.recSave, *node) ? kCell : 0, CellPixels(node->m_nEntryValue), 1);
  }
  DDEndBatch();
  // The image is whole again, and the view is noted so that ViewChanged can spare the next
  // rendering. DrawScreen renders again when the flag comes back.
  img->bLost = 0;
  m_Front.bMapViewRendered = true;
  m_Front.nMapViewX = m_nViewX;
  m_Front.nMapViewY = m_nViewY;
}

void cWorldMapScene::DrawMarker() {
  // Each facing has two pictures side by side, shown for 40 draws each: facing 2 alternates
  // between x 64 and x 96 at y 96. The mask keeps a facing loaded from a slot inside the tables.
  static constexpr int kCellX[4] = {0, 64, 64, 0}, kCellY[4] = {64, 64, 96, 96};
  const int f = m_nFacing & 3;
  const int sx = kCellX[f] + (m_Front.nMarkerFrame >= 40 ? kCell : 0);
  if (++m_Front.nMarkerFrame >= 80) m_Front.nMarkerFrame = 0;
  DDBlt(&BackBuffer, kMarkerX, kMarkerY, kCell, kCell, &SurfaceTable[SF_ACCESSORY], sx, kCellY[f], 1);
}

void cWorldMapScene::DrawLives() {
  cFont* font = MenuFont(1);
  if (!font) return;
  const int lives = m_Records.recSave.m_nLives;
  const bool unlimited = lives == kUnlimitedLives;
  const int n = unlimited ? 1 : CountDigits(lives);
  // The right edge stays at x 621 whatever the number's length. For 12 lives n is 2: the window
  // starts at 573, with the icon there and the digits from 589.
  font->DrawWindow(&BackBuffer, 605 - 16 * n, 17, 16 * (n + 1), 20);
  DDBlt(&BackBuffer, 605 - 16 * n, 19, 16, 16, &SurfaceTable[SF_ACCESSORY], 0, 48, 1);
  if (unlimited) font->Draw(&BackBuffer, 621 - 16 * n, 19, kInfinity);
  else font->Printf(&BackBuffer, 621 - 16 * n, 19, "%d", lives);
}

void cWorldMapScene::DrawScreen(bool nodeInfo) {
  DDSURFACEDATA* img = &SurfaceTable[kMapImage];
  // The image's content may be gone although the view has not changed, so it is rendered before it
  // is copied.
  if (img->bLost) RenderMap();
  DDBlt(&BackBuffer, 0, 0, 640, 480, img, 0, 0, 0);
  DrawMarker();
  if (m_Records.recSystem.m_bMapShowLives) DrawLives();
  const cWorldMapStage* node = StageNode();
  cFont* font = MenuFont(1);
  if (!nodeInfo || !node || !font) return;
  const bool panel = RankingShown();
  if (panel) BlitMenuSurface(kPanelX, kPanelY, 0);
  const bool score = m_Records.recSystem.m_bStoryMapInfo && m_nBestScore > 0;
  // The lowest box stays at y 204: the title moves up to 184 when a score line goes below it.
  const int y = score ? 184 : 204;
  // Boxes centred on the marker stay left of the ranking panel.
  auto boxX = [&](int width) {
    int x = kPromptCentre - width / 2;
    // With the panel at x 367, a box 160 wide would span 224 to 384, so it is moved to 207 and
    // ends at the panel's edge. One too wide for that starts at x 1.
    if (panel && x + width > kPanelX) x = std::max(1, kPanelX - width);
    return x;
  };
  const int n = CountChars(node->m_strTitle);
  if (n > 0) font->PrintfBox(&BackBuffer, boxX(16 * n), y, 16 * n, 16, "%s", node->m_strTitle.c_str());
  if (score) {
    const std::string& label = m_Records.recSystem.m_vSysText.At(kScoreText);
    const int w = 16 * (CountChars(label) + CountDigits(m_nBestScore));
    font->PrintfBox(&BackBuffer, boxX(w), y + 20, w, 16, "%s%d", label.c_str(), m_nBestScore);
  }
}

void cWorldMapScene::FadeIn() {
  // The stage's title and score stay hidden after leaving a stage from its menu, because the
  // marker may be moved off this node when the fade ends.
  const bool done = FadeInStep([this] { DrawScreen(!m_Records.recSave.m_nCheckpoint1); });
  if (!done) return;
  m_nState = MAP_WALK;
  const cWorldMapStage* node = StageNode();
  if (!node) return;
  if (m_Records.recSave.m_nCheckpoint1) {
    // Left the stage from its menu: an uncleared node gives the marker back to the cell before it.
    m_Records.recSave.m_nCheckpoint1 = 0;
    if (!IsCleared(m_Records.recSave, *node)) {
      // The slot keeps that cell as any two ints; the marker goes no further than the map's edge.
      const cWorldMap& map = m_Records.recWorldMap;
      Marker().nX = std::clamp(m_Records.recSave.m_nCheckpoint2, 0, std::max(0, map.m_nWidth - 1));
      Marker().nY = std::clamp(m_Records.recSave.m_nCheckpoint3, 0, std::max(0, map.m_nHeight - 1));
      ViewFromMarker();
      FindNode();
      RenderMap();
    }
    return;
  }
  // Coming back from the map's menu does not force the stage: Walk then opens the prompt on such a
  // node.
  if (SceneMgr.nPrevScene == SCENE_WORLDMAPMENU || IsPassable(m_Records.recSave, *node)) return;
  // Standing on a closed way that is not cleared: its stage is entered at once.
  if (!LoadNodeStage()) {
    ErrorBoxf(kStageUnreadableText, node->m_strFile.c_str());
    Stop();
    return;
  }
  PrepareStage();
  // The marker did not walk here in this visit, so its own cell is noted as the one to come back
  // to.
  m_Records.recSave.m_nCheckpoint2 = Marker().nX;
  m_Records.recSave.m_nCheckpoint3 = Marker().nY;
  m_nStep = 0;
  SceneMgr.nNextScene = SCENE_PLAY;
  m_nState = MAP_FADEOUT;
}

void cWorldMapScene::RankingButtons() {
  if (RankingPanelKeys(m_Records.recSystem, m_Records.recSave, m_Front.bShowRanking, Keys()[1],
                       StoryRankingOn(m_Records.recSystem)))
    RedrawMenuSurface();
}

void cWorldMapScene::OpenPrompt() {
  // The map cell is stored before the Push, after which Marker() means the prompt's cursor.
  m_Records.recSave.m_nMapX = Marker().nX;
  m_Records.recSave.m_nMapY = Marker().nY;
  MenuCursor.Push(0);
  m_nStep = 0;
  m_nState = MAP_PROMPT;
}

void cWorldMapScene::Walk() {
  MoveMarker(Dir());
  CursorSound(3);
  FindNode();
  if (const cWorldMapStage* node = StageNode()) {
    const CURSORPOS& m = Marker();
    // Selecting a stage can load its ranking, so it is done on arrival at another cell and not on
    // each frame.
    if (m.nX != m_InfoPos.nX || m.nY != m_InfoPos.nY) {
      SelectNode();
      m_InfoPos = m;
    }
    // A stage that cannot be passed opens the prompt by itself, without a button.
    if (!IsPassable(m_Records.recSave, *node)) {
      OpenPrompt();
      return;
    }
    if (Decided()) {
      // A cleared stage that may not be replayed ignores the button.
      if (IsCleared(m_Records.recSave, *node) && !node->m_bReplayable) return;
      OpenPrompt();
      return;
    }
    RankingButtons();
  }
  if (Cancelled()) {
    Sound(4);
    // Init reads the cell back from the progress when the menu returns to the map.
    m_Records.recSave.m_nMapX = Marker().nX;
    m_Records.recSave.m_nMapY = Marker().nY;
    m_nStep = 0;
    SceneMgr.nNextScene = SCENE_WORLDMAPMENU;
    m_nState = MAP_FADEOUT;
    return;
  }
  DrawScreen(true);
}

void cWorldMapScene::Prompt() {
  if (m_nStep == 0) {
    Sound(1);
    // The stage is loaded as the prompt opens, not when it is confirmed. After a failure the
    // prompt still shows, but bNodeLoaded keeps the first row from starting play.
    bNodeLoaded = LoadNodeStage();
    if (!bNodeLoaded) ErrorBoxf(kStageUnreadableText, m_lpNode->m_strFile.c_str());
    Marker() = CURSORPOS{};
    // Starts on the refusing row; row 0 enters the stage.
    Marker().nY = 1;
    m_nStep = 1;
  }
  const int x = GetCenteredTextX(m_Records.recSystem, kPromptCentre, kEnterText, 2, 1);
  MenuCursor.Move(Keys(), x, kPromptY, 0, 16, 1, 2);
  CursorSound(2);
  if (Decided() || Cancelled()) {
    Sound(Decided() ? 1 : 2);
    if (Decided() && Marker().nY == 0 && bNodeLoaded) {
      m_Records.recSave.m_nMenuCursor = m_nFacing;
      PrepareStage();
      m_nStep = 0;
      SceneMgr.nNextScene = SCENE_PLAY;
      m_nState = MAP_FADEOUT;
      return;
    }
    if (IsPassable(m_Records.recSave, *m_lpNode)) {
      MenuCursor.Pop(1);
    } else {
      // The Pop has to come first, so that Marker() is the map's marker again. It then steps back
      // to the cell it came from: left on this node, Walk would open the prompt again on the next
      // frame.
      MenuCursor.Pop(1);
      Marker() = m_PrevPos;
      ViewFromMarker();
      FindNode();
      if (ViewChanged(m_Front, m_nViewX, m_nViewY)) RenderMap();
    }
    m_nStep = 0;
    m_nState = MAP_WALK;
    return;
  }
  RankingButtons();
  DrawScreen(true);
  DrawTextList(m_Records.recSystem, &BackBuffer, x, kPromptY, kEnterText, 2, 1);
  DrawCursor16(Marker().nPosX, Marker().nPosY);
}

void cWorldMapScene::FadeOut() {
  // This uses the view and m_lpNode, not the cursor, so the map draws correctly even when a
  // confirmed prompt has left its cursor level on top.
  DrawScreen(true);
  FadeOutStep(true);
}
