// A play scene over the graphics layer in one of its six configurations, with a fixture stage
// whose pictures are written into a temporary game folder: background layers, blocks, characters,
// pictures, hit effects and the status bar's sheets. Frames are captured and laid out in sheets
// for the golden images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../gfx/gfx_fixture.h"
#include "app/message_box.h"
#include "gamedata/chara_def.h"
#include "gfx/dd_text.h"
#include "play/stage/stage_scene.h"
#include "play_services_fake.h"

class cChara;
class cPlayer;

class StageDrawTest : public ::testing::TestWithParam<GfxConfig> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A character of picture number `graphic` on stage cell (column, row), drawn on `layer`; 1 when
  // it is to show on the screen this frame.
  cChara& AddChara(int graphic, int column, int row, int layer = 0, int giant = 1);
  // The player on stage cell (column, row).
  cPlayer& PlacePlayer(int column, int row);
  // The view's top-left on the stage, in pixels from the stage's corner.
  void ScrollTo(double x, double y);
  // One block of picture number `graphic` on stage cell (column, row), behind (0) or in front (1).
  void PutBlock(int column, int row, int graphic, int layer);
  // The stage's background layers: a back picture with parallax and auto-scroll, a back picture
  // with holes, a front picture with holes.
  void UseLayers();
  void NoLayers();
  // The head-up items with icons (1) or labels (0), every one shown.
  void UseStatusBar(int icons);
  // A picture of the picture command and a hit effect on the given layer at screen (x, y).
  void AddPicture(int layer, int x, int y);
  void AddHitEffect(int layer, int x, int y);

  // The frame as presented.
  std::vector<std::uint32_t> Frame() { return CaptureFrame(); }
  // Compares frames laid out three to a row with the golden sheet name_<configuration>.
  void CheckSheet(const std::string& name, const std::vector<std::vector<std::uint32_t>>& frames);

  std::unique_ptr<TempGameDir> dir;
  std::unique_ptr<cStageScene> scene;
  cRecordingPlayServices services;
  cScriptedMessageBoxHost boxes;
  DDFONTDEF defs[3];
  cFont fonts[3];
  int nNextKey = 1;
};
