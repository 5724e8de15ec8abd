// Challenge mode's stage select: the challenge stages opened so far with their cleared marks and best
// scores, the total, the highlighted stage's ranking on request, and the chosen stage started in play.
#pragma once

#include <string>

#include "frontend/front_scene.h"

// The challenge file of stage s (from 1): data\stg4\cNN-1.stg4, loaded as the newest numbered file.
std::string ChallengeStageFile(int stage);

class cStageSelectScene : public cFrontScene {
 public:
  cStageSelectScene(cGameRecords& records, cFrontendState& front);
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;

  void UpdateCount();
  // Stage s becomes the progress's current stage, with its ranking when rankings are kept.
  void SelectStage(int stage);

  int m_nScroll = 0;
  int m_nEntryCount = 0;
  int m_nVisibleRows = 0;

  static constexpr int kRows = 10;

 protected:
  void DrawMenuSurface() override { DrawScreen(); }

 private:
  bool BuildScreen();
  void DrawScreen();
  void Draw();
  void Select();
  void Start(int row);
  void RankingButtons();
};
