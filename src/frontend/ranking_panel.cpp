/*
 * Turns the two panel buttons into changes of the panel's switch and the save's ranking kind;
 * drawing is left to the caller. Both buttons can act in one call.
 */
#include "frontend/ranking_panel.h"

#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "play/world/play_services.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

bool RankingPanelKeys(const cSystemData& system, cSaveData& save, bool& showRanking, std::uint16_t buttons,
                      bool rankingOn) {
  bool redraw = false;
  if (buttons & 4) {
    if (rankingOn) {
      PlayServices().PlaySystemSound(6);
      showRanking = !showRanking;
      redraw = true;
    } else if (showRanking) {
      showRanking = 0;
      redraw = true;
    }
  }
  if ((buttons & 8) && rankingOn) {
    // With fewer than two kinds there is no sound and no move, yet a redraw is still asked for.
    if (system.CountMenuItems(SceneMgr.nPlayMode) >= 2) {
      PlayServices().PlaySystemSound(6);
      save.MoveRankingKind(system, SceneMgr.nPlayMode, 1);
    }
    redraw = true;
  }
  return redraw;
}
