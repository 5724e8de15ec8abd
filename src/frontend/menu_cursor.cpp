#include "frontend/menu_cursor.h"

#include "gamedata/gamedata_state.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "frontend/frontend_state.h"
#include "play/world/play_services.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {
const cMenuSetting* ModeSetting(const V<cMenuSetting>& list, int mode) {
  return mode >= 0 && static_cast<std::size_t>(mode) < list.size() ? &list[mode] : nullptr;
}
}  // namespace

void MoveMenuCursor(cSaveData& save, int playMode, int steps) {
  const cMenuSetting* mode = ModeSetting(recSystem.m_vRanking, playMode);
  if (!mode) return;
  const auto& flags = mode->m_vFlag;
  const int n = static_cast<int>(flags.size());
  bool any = false;
  for (auto f : flags) any = any || f;
  if (!any) return;
  auto on = [&](int k) { return flags[static_cast<std::size_t>(k)] != 0; };
  auto wrap = [&](int k) { return ((k % n) + n) % n; };
  int cur = wrap(save.m_nRankingKind);
  if (steps == 0) {
    while (!on(cur)) cur = wrap(cur + 1);
  } else {
    const int dir = steps > 0 ? 1 : -1;
    for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
      do cur = wrap(cur + dir);
      while (!on(cur));
    }
  }
  save.m_nRankingKind = cur;
}

bool RankingPanelKeys(std::uint16_t buttons, bool rankingOn) {
  bool redraw = false;
  if (buttons & 4) {
    if (rankingOn) {
      PlayServices().PlaySystemSound(6);
      bShowRanking = !bShowRanking;
      redraw = true;
    } else if (bShowRanking) {
      bShowRanking = 0;
      redraw = true;
    }
  }
  if ((buttons & 8) && rankingOn) {
    if (recSystem.CountMenuItems(SceneMgr.nPlayMode) >= 2) {
      PlayServices().PlaySystemSound(6);
      MoveMenuCursor(recSave, SceneMgr.nPlayMode, 1);
    }
    redraw = true;
  }
  return redraw;
}
