// The title: the title picture with the main menu, the save-slot lists of a new and a continued story
// game, and the way into every other front-end scene and into play.
#pragma once

#include "frontend/front_scene.h"

class cTitleScene : public cFrontScene {
 public:
  cTitleScene(cGameRecords& records, cFrontendState& front);
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;

  int m_nItemCount = 0;
  int m_nItemId[7] = {};
  int m_nScroll = 0;
  int m_nVisibleRows = 0;

 protected:
  void DrawMenuSurface() override { DrawMenu(); }

 private:
  void BuildMenu();
  void DrawMenu();
  void DrawScreen();
  void MainMenu();
  void Decide(int id);
  void SlotList(bool newGame);
  void DrawSlotList();
};

// A fresh progress for a new story game: lives, the world map's start cell.
void InitNewGame(cGameRecords& records);
