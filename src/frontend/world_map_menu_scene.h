// The world map's menu: save into a chosen slot, switch auto-saving, back to the map, or back to the
// title. The map's music goes on under it.
#pragma once

#include "frontend/front_scene.h"

class cWorldMapMenuScene : public cFrontScene {
 public:
  cWorldMapMenuScene(cGameRecords& records, cFrontendState& front);
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;

  int m_nItemCount = 0;
  int m_nItemId[4] = {};
  int m_nScroll = 0;
  int m_nVisibleRows = 0;

 private:
  void Draw();
  void Menu();
  void SaveToSlot();
  void AutoSave();
  void BackToMap();
  void ToTitle();
  void DrawSlots();
  void BackToMenu();
  // A choice between two system texts from firstText, in a box centred on x 320 at y: the row
  // decided (its sound is the caller's), a negative value after cancel (its sound played) or while
  // the box is only drawn.
  int Choose(int firstText, int y);
};
