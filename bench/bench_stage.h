// What the play benchmarks share: a floor stage with the program's records back at their defaults,
// and the builder's game folder with the graphics layer started on its pictures, for benchmarks that
// run the play scene as the program does, drawing included.
#pragma once

#include <filesystem>
#include <memory>

#include "../tests/play/stage_world_access.h"
#include "gamedata/game_records.h"

class cCharaDef;
class cStageData;

namespace benchstage {

// recSystem, recDatabase and the play state reset; recStageFile a floor stage that runs `subSteps`
// sub-steps a frame, its extent the stage's own size (the view may go anywhere on it).
cStageData& FloorStage(int width, int height, int subSteps);
// The player character placed on the stage at cell (x, y); the caller may change it further.
cCharaDef& PlacePlayer(cStageData& stage, int x, int y);

// The builder's game folder, the current folder while it lives, and the graphics layer on one back
// end at one depth with every picture of the surface table loaded; quiet play services; one player's
// input. Everything is given back when it goes.
class cStageDevice {
 public:
  cStageDevice(int direct3D, int bpp);
  ~cStageDevice();
  cStageDevice(const cStageDevice&) = delete;
  cStageDevice& operator=(const cStageDevice&) = delete;
  // Empty when the folder or the device could not be made.
  const char* Error() const { return m_pError; }
  const std::filesystem::path& Dir() const { return m_Dir; }

  // The play scene of a stage started on its own (free play, from the title) for recStageFile:
  // pictures loaded, set up, in play. gameType 4 plays recReplay back.
  template <class SCENE>
  std::unique_ptr<SCENE> Start(int gameType) {
    PrepareScene(gameType);
    auto scene = std::make_unique<SCENE>(GameRecords(), TestSceneHost());
    StartScene(*scene);
    return scene;
  }
  // Objects and the scene go while the device still lives.
  void Finish(std::unique_ptr<cStageScene> scene);

 private:
  void PrepareScene(int gameType);
  void StartScene(cStageScene& scene);
  std::filesystem::path m_Dir, m_Previous;
  const char* m_pError = nullptr;
  bool m_bDevice = false;
};

}  // namespace benchstage
