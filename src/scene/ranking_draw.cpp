/*
 * Draws a ranking table and the result panel of a stage as text rows 16 pixels apart. A kind is an
 * index shared by the ranking set, the result values, the switches and the label texts, so their
 * orders have to agree. Both panels need the fonts of menu_draw installed and draw nothing without
 * them. They measure their texts first and derive the column positions from the widest, and the
 * clear time kind is written by FormatTime instead of as a plain number.
 */
#include "scene/ranking_draw.h"

#include <algorithm>
#include <string>

#include "app/app_state.h"
#include "app/sjis_literal.h"
#include "app/text_utils.h"
#include "gamedata/game_records.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "scene/menu_draw.h"
#include "scene/number_text.h"
#include "scene/scene_state.h"

namespace {

constexpr int kKindTextBase = 5;     // System texts 5-9 name the kinds
constexpr int kKindSwitchHint = 28;  // "Vキーでジャンルの切り替え"
constexpr int kClearTimeKind = 2;
constexpr int kClearTimeWidth = 8;  // "mm:ss.hh"
// "ランキング    " and the English form, each followed by the kind's name.
constexpr const char* kTitle = "ランキング    "_sjis;
constexpr const char* kTitleEnglish = "Ranking  ";

void DrawMark(DDSURFACEDATA* target, int x, int y) {
  DDBlt(target, x, y, 16, 16, &SurfaceTable[SF_ACCESSORY], 16, 48, 1);
}

std::string Decimal(int value) { return std::to_string(value); }

// A kind past the end of the play mode's flag list counts as switched off, so a short list is
// never read beyond its end.
bool KindOn(const cSystemData& sys, int playMode, int kind) {
  const cMenuSetting& setting = sys.m_vRanking.At(playMode);
  return kind >= 0 && static_cast<std::size_t>(kind) < setting.m_vFlag.size() && setting.m_vFlag[kind] != 0;
}

}  // namespace

// Checks kind against the size of this set before indexing it; DrawRanking then checks it against
// kRankingKinds, so a set with too few tables draws nothing.
void DrawRankingData(const cSystemData& sys, const cRankingData& set, DDSURFACEDATA* target, int x, int y, int kind,
                     int row) {
  if (kind < 0 || static_cast<std::size_t>(kind) >= set.m_vRanking.size()) return;
  DrawRanking(sys, set.m_vRanking[static_cast<std::size_t>(kind)], target, x, y, kind, row);
}

void DrawRanking(const cSystemData& sys, const cRanking& ranking, DDSURFACEDATA* target, int x, int y, int kind,
                 int row) {
  cFont* font = MenuFont(1);
  if (!font || kind < 0 || kind >= kRankingKinds) return;
  font->DrawWindow(target, x + 1, y + 1, 270, 351);

  // Names and the English title are words: with symbol pictures on, their lower-case letters would
  // turn into pictures.
  const int english = SystemIni.nEnglish ? 1 : 0;
  const std::string title = (english ? kTitleEnglish : kTitle) + sys.m_vSysText.At(kind + kKindTextBase);
  font->Draw(target, x, y, title.c_str(), english);

  const std::size_t rows = std::min<std::size_t>(ranking.m_vEntry.size(), kRankingRows);
  // Entry 0 sets the width of the value column; an empty table falls back to 1 because there is no
  // entry to measure.
  const int width = kind == kClearTimeKind ? kClearTimeWidth
                                           : (rows ? CountDigits(ranking.m_vEntry[0].m_nRankValue) : 1);
  for (std::size_t i = 0; i < rows; ++i) {
    const cRankEntry& e = ranking.m_vEntry[i];
    // An unused entry leaves a gap: rank number and row both come from i, so later entries keep
    // their places.
    if (!e.m_bUsed) continue;
    const int rowY = y + 16 * (static_cast<int>(i) + 1);
    font->Draw(target, x + 16, rowY, Decimal(static_cast<int>(i) + 1).c_str());
    font->Draw(target, x + 64, rowY, e.m_strEntryName.c_str(), 1);
    if (kind == kClearTimeKind) {
      std::string time;
      FormatTime(time, e.m_nRankValue);
      font->Draw(target, x + 144, rowY, time.c_str());
    } else {
      // Right-aligned on the last digit of the widest (best) value.
      const int digits = CountDigits(e.m_nRankValue);
      // With width 5, a 5-digit value starts at x + 144 and a 3-digit one at x + 176; both have
      // their last digit at x + 208.
      font->Draw(target, x + 16 * (width - digits + 9), rowY, Decimal(e.m_nRankValue).c_str());
    }
  }

  if (sys.CountMenuItems(SceneMgr.nPlayMode) > 1) {
    const std::string& hint = sys.m_vSysText.At(kKindSwitchHint);
    // x + 136 is the middle of the 270-pixel window that starts at x + 1, and 8 pixels per
    // character is half the hint's width. The line lies just below the last of the 20 rows.
    font->Draw(target, x + 136 - 8 * CountChars(hint), y + 336, hint.c_str());
  }
  if (row >= 0 && row < kRankingRows) DrawMark(target, x, y + 16 * row + 16);
}

void DrawStageResult(const cGameRecords& records, DDSURFACEDATA* target, int x, int y,
                     const std::vector<std::int32_t>& ranks) {
  cFont* font = MenuFont(1);
  if (!font) return;
  // The index is the kind, so m_nResult3 at index 2 is the one formatted as a clear time.
  const int values[kRankingKinds] = {records.recSave.m_nResult1, records.recSave.m_nResult2, records.recSave.m_nResult3,
                                     records.recSave.m_nResult4, records.recSave.m_nResult5};
  const CheckedVector<std::int32_t>& stageShows = records.recStage.m_vResultSwitch;
  bool shown[kRankingKinds] = {};
  int count = 0, labelWidth = 1, valueWidth = 1;
  for (int k = 0; k < kRankingKinds; ++k) {
    const bool stageOn = static_cast<std::size_t>(k) < stageShows.size() && stageShows[k] != 0;
    // A directly started stage ignores the play mode's flags, but the stage's own switches still
    // decide. The result is kept in shown so that measuring and drawing use the same rows.
    shown[k] = stageOn && (bDirectStart.load() || KindOn(records.recSystem, SceneMgr.nPlayMode, k));
    if (!shown[k]) continue;
    ++count;
    labelWidth = std::max(labelWidth, CountChars(records.recSystem.m_vSysText.At(k + kKindTextBase)));
    valueWidth = std::max(valueWidth, k == kClearTimeKind ? kClearTimeWidth : CountDigits(values[k]));
  }
  if (!count) return;

  // The two extra columns are the mark's column on the left and the gap between label and value.
  // Labels of 4 characters and values of 8 give 16 * 14 = 224 pixels, with the values starting at
  // x + 96.
  font->DrawWindow(target, x, y, 16 * (valueWidth + labelWidth + 2), 16 * count);
  int rowY = y;
  for (int k = 0; k < kRankingKinds; ++k) {
    if (!shown[k]) continue;
    font->Draw(target, x + 16, rowY, records.recSystem.m_vSysText.At(k + kKindTextBase).c_str());
    std::string value = Decimal(values[k]);
    if (k == kClearTimeKind) FormatTime(value, values[k]);
    font->Draw(target, x + 32 + 16 * labelWidth, rowY, value.c_str());
    rowY += 16;
  }
  int markY = y;
  for (std::int32_t rank : ranks)
    if (rank != -1) {
      DrawMark(target, x, markY);
      markY += 16;
    }
}
