// The status bar along the top of the stage and the timer under it.
#include <algorithm>
#include <cstdint>

#include "app/draw_consts.h"
#include "app/text_utils.h"
#include "app/timing.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/player.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "scene/menu_draw.h"

namespace {

constexpr int kHudItems = 5;
// Places beyond this are far off the bar; kept there, the text drawn at them still fits an int.
constexpr std::int64_t kFarOff = 1 << 20;

// Narrows a 64-bit place to an int; clamping first keeps the cast from turning an extreme place
// into one on the bar.
int BarX(std::int64_t place) { return static_cast<int>(std::clamp(place, -kFarOff, kFarOff)); }

bool IsGauge(int item) { return item == 2 || item == 3; }

}  // namespace

// Works in two passes: the first measures the shown items, the second draws them left to right
// with equal gaps. An item's index fixes its value and icon, so hidden items are skipped without
// renumbering the rest.
void cStageScene::DrawStatusBar() {
  const auto& hud = Records().recSystem.m_vHudItem;
  // A shorter list leaves the later items out, and entries past kHudItems are ignored.
  const int items = std::min<int>(kHudItems, static_cast<int>(hud.size()));
  const cPlayer* player = m_World.FirstPlayer();
  // Running score total, score, HP, SP, lives; the gauges' maxima beside them.
  const int value[kHudItems] = {Records().recSave.m_nResult1, Records().recSave.m_nScore, player ? player->m_nHp : 0,
                                player ? player->m_nSp : 0, Records().recSave.m_nLives};
  const int max[kHudItems] = {0, 0, player ? player->m_CharaDef.m_nMaxHp : 0, player ? player->m_CharaDef.m_nMaxSp : 0,
                              0};
  // Widths and places in 64 bits: a stored digit count is any int, and 16 cells of it need not fit one.
  std::int64_t head[kHudItems] = {}, width[kHudItems] = {};
  std::int64_t total = 0;
  int shown = 0;
  for (int i = 0; i < items; ++i) {
    const cHudItem& h = hud[static_cast<std::size_t>(i)];
    if (!h.m_bShow) continue;
    // The head is the icon or label, and the width adds the gauge or digits: a two-character label
    // with six digits takes 32 + 96 = 128 pixels.
    head[i] = h.m_bIcon ? 16 : std::int64_t{16} * CountChars(h.m_strLabel);
    width[i] = head[i] + (IsGauge(i) ? kGaugeWidth : std::int64_t{16} * h.m_nDigits);
    total += width[i];
    ++shown;
  }
  // Gaps stand before, between and after the items, so the divisor is at least 1: three items
  // totalling 398 pixels give (638 - 398) / 4 = 60. A total above the bar's width can make the gap
  // negative.
  const std::int64_t spacing = (638 - total) / (shown + 1);
  DDSURFACEDATA* back = &BackBuffer;
  DDSURFACEDATA* accessory = &SurfaceTable[SF_ACCESSORY];
  DDBlt(back, 0, 0, 640, 20, &SurfaceTable[SF_STATUSWINDOW], 0, 0, 1);
  cFont* font = MenuFont(1);
  cFont* small = MenuFont(0);
  std::int64_t place = spacing;
  for (int i = 0; i < items; ++i) {
    const cHudItem& h = hud[static_cast<std::size_t>(i)];
    if (!h.m_bShow) continue;
    const int x = BarX(place);
    const char* label = h.m_strLabel.c_str();
    if (h.m_bIcon) DDBlt(back, x, 3, 16, 16, accessory, 16 * i, 32, 1);
    if (!IsGauge(i)) {
      const bool unlimited = i == 4 && value[i] == kUnlimitedLives;
      if (font && h.m_bIcon) {
        if (unlimited) font->Draw(back, x + 16, 3, "-");
        else font->Printf(back, x + 16, 3, "%d", value[i]);
      } else if (font) {
        if (unlimited) font->Printf(back, x, 3, "%s-", label);
        else font->Printf(back, x, 3, "%s%d", label, value[i]);
      }
    } else {
      if (font && !h.m_bIcon) font->Draw(back, x, 3, label);
      const int gx = BarX(place + head[i]), column = i == 2 ? 0 : 64;
      DDBlt(back, gx, 3, kGaugeWidth, 16, accessory, column, 128, 1);
      // A maximum of 0 gives an empty gauge instead of a division by zero; 30 of 120 fills a
      // quarter of kGaugeWidth.
      const std::int64_t fill = max[i] != 0 ? std::int64_t{value[i]} * kGaugeWidth / max[i] : 0;
      if (fill > 0)
        DDBlt(back, gx, 3, static_cast<int>(std::min<std::int64_t>(fill, 1 << 20)), 16, accessory, column,
              CheckStatusThreshold(Records().recSystem, i, value[i], max[i]) ? 160 : 144, 1);
      if (small && h.m_bShowNumber) small->Printf(back, gx, 6, "%d", value[i]);
    }
    place += width[i] + spacing;
  }
}

void cStageScene::DrawTimer(int timerSound) {
  // RestartClocks sets m_bTimerStopped for a stage without a time limit, so such a stage starts
  // with no timer drawn.
  if (m_World.m_bTimerStopped) return;
  DDDrawNumber(&BackBuffer, 272, 24, 32, 32, &SurfaceTable[SF_WORD], 0, 160, 1, m_World.m_nTimer, 3, 0);
  // With a warning of 10, the sound is limited to timer values from 10 down to 1; CountFrames
  // stands last, so it is called only then.
  if (timerSound && m_World.m_nTimer > 0 && m_World.m_nTimer <= Records().recStageFile.m_nTimeWarning &&
      CountFrames(2, 0))
    PlayServices().PlaySystemSound(14);
}
