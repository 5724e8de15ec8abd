// The story's world map: a marker walked cell by cell over terrain chips, stage nodes that open when
// their conditions hold, the node's title, best score and ranking, the prompt that starts its stage,
// and the way to the world-map menu.
#pragma once

#include <cstdint>

#include "frontend/front_scene.h"
#include "gamedata/save_data.h"
#include "gamedata/world_map.h"
#include "scene/menu_cursor.h"

// The map cell index of (x, y): x clamped into the map, a negative y taken as row 0 of column x,
// a y past the last row as the last row.
int MapCellIndex(const cWorldMap& map, int x, int y);

class cWorldMapScene : public cFrontScene {
 public:
  cWorldMapScene(cGameRecords& records, cFrontendState& front);
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;

  // The first entry of the area whose clear switch, variable condition and minimum total all hold;
  // null for no area or no such entry.
  // Each reads the progress in save.
  static const cWorldMapStage* FindStage(const cSaveData& save, const cWorldMapArea* area);
  static bool IsCleared(const cSaveData& save, const cWorldMapStage& node);
  static bool IsPassable(const cSaveData& save, const cWorldMapStage& node) {
    return node.m_bPassable || IsCleared(save, node);
  }

  int m_nViewX = 0, m_nViewY = 0;
  const cWorldMapArea* m_lpArea = nullptr;
  const cWorldMapStage* m_lpNode = nullptr;
  int m_nFacing = 0;  // 0 down, 1 up, 2 left, 3 right
  CURSORPOS m_PrevPos;
  CURSORPOS m_InfoPos;
  int m_nBestScore = 0;
  int bNodeLoaded = 0;

 protected:
  void DrawMenuSurface() override;  // the ranking panel

 private:
  void Walk();
  void Prompt();
  void MoveMarker(std::uint16_t dir);
  void SelectNode();
  void PrepareStage();
  void RenderMap();
  void DrawScreen(bool nodeInfo);
  void DrawMarker();
  void DrawLives();
  void RankingButtons();
  void OpenPrompt();
  // The node under the marker when it is a stage node, else null.
  const cWorldMapStage* StageNode() const;
  bool RankingShown() const;
  void FindNode();
  void ViewFromMarker();
  CURSORPOS& Marker();
  int LoadNodeStage();
};
