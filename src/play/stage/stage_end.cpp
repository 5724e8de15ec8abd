// The end of a stage: the run's values added to the progress, extra lives for the score, the ranks
// reached, the end wait with its caption and result panel, and the ranking registration.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/input.h"
#include "app/text_utils.h"
#include "gamedata/game_records.h"
#include "gamedata/ranking_data.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_effect_strip.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/player.h"
#include "play/stage/message_wnd.h"
#include "play/stage/replay_play.h"
#include "play/stage/stage_files.h"
#include "play/stage/stage_scene.h"
#include "play/world/play_services.h"
#include "records/option_data.h"
#include "records/records_state.h"
#include "scene/menu_draw.h"
#include "scene/ranking_draw.h"

namespace {

constexpr int kStageEndSound = 15;
constexpr int kExtraLifeSound = 16;
constexpr int kRegisterSound = 17;
constexpr int kMaxLives = 99;
constexpr int kExtraLifeFrames = 30;
// At most this many extra-life displays (half a second each) at one stage end; a score that crosses
// more multiples still gives every life.
constexpr std::int64_t kMaxExtraLifeDisplays = 99;
// The caption grows by this much a frame; the wait takes the decide button from kCaptionDone on.
constexpr int kCaptionStep = 4;
constexpr int kCaptionWhole = 100;
constexpr int kCaptionDone = 200;
constexpr int kRegisterHintText = 31;
constexpr int kResultPanelX = 336;
constexpr int kResultPanelY = 224;

std::int32_t ClampToInt(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void AddResult(std::int32_t& total, std::int64_t value) { total = ClampToInt(std::int64_t{total} + value); }

bool ManualRegistration(const cGameRecords& records) {
  return records.recOption.m_nRankingMode == 0 || records.recOption.m_nRankingMode == 1;
}

// Ranking kind k counts for this stage when the play mode shows it and the stage switches it on.
bool RankedKind(const cGameRecords& records, int mode, int k) {
  if (mode < 0 || static_cast<std::size_t>(mode) >= records.recSystem.m_vRanking.size()) return false;
  const auto& shown = records.recSystem.m_vRanking[static_cast<std::size_t>(mode)].m_vFlag;
  const auto& stage = records.recStageFile.m_vResultSwitch;
  const auto i = static_cast<std::size_t>(k);
  return i < shown.size() && shown[i] && i < stage.size() && stage[i];
}

}  // namespace

void cStageScene::EndStage() {
  PlayServices().PlaySystemSound(kStageEndSound);
  if (Records().recSave.m_bClearSwitch) Records().recReplay.m_bClear = 1;
  ShowStageEnd();
  m_bRegistered = 0;
  m_bRankable = 0;
  m_vRank.assign(kResultValues, -1);
  if (!Settings().bDirectStart) {
    if (!Settings().bRankingOn) return;
    // A stage that goes on into a further part is ranked at its last part.
    std::string next;
    if (BuildStageFileName(Records().recSave, next, Records().recSave.m_nNextStage, 0)) return;
  }
  m_vResult.assign({Records().recSave.m_nResult1, Records().recSave.m_nResult2, Records().recSave.m_nResult3,
                    Records().recSave.m_nResult4, Records().recSave.m_nResult5});
  if (Settings().bTestPlay) return;
  for (int k = 0; k < kResultValues; ++k) {
    if (!RankedKind(Records(), Settings().nPlayMode, k) ||
        static_cast<std::size_t>(k) >= Records().recRanking.m_vRanking.size())
      continue;
    const int rank = Records().recRanking.m_vRanking[static_cast<std::size_t>(k)].FindRank(m_vResult.At(k));
    m_vRank.At(k) = rank;
    if (rank != -1) m_bRankable = 1;
  }
}

void cStageScene::ShowStageEnd() {
  cSaveData& save = Records().recSave;
  const std::int64_t oldTotal = save.m_nResult1;
  AddResult(save.m_nResult1, save.m_nScore);
  const std::int64_t newTotal = save.m_nResult1;
  if (!m_World.m_bTimerStopped) AddResult(save.m_nResult2, m_World.m_nTimer);
  AddResult(save.m_nResult3, m_World.m_nPlayTime);
  cPlayer* player = m_World.FirstPlayer();
  if (player) {
    AddResult(save.m_nResult4, player->m_nHp);
    AddResult(save.m_nResult5, player->m_nSp);
  }

  const std::int64_t perLife = Records().recSystem.m_nExtraLifeScore;
  if (save.m_nLives == kUnlimitedLives || !Records().recSystem.m_bExtraLife || perLife == 0) return;
  const std::int64_t lives = newTotal / perLife - oldTotal / perLife;
  // Lives stop at kMaxLives (a player who has more keeps them).
  auto give = [&save](std::int64_t n) {
    if (save.m_nLives < kMaxLives)
      save.m_nLives = static_cast<std::int32_t>(std::min<std::int64_t>(save.m_nLives + n, kMaxLives));
  };
  // Each crossed multiple gives its life, its sound and its display, also to a player who already has
  // kMaxLives. A huge score would hold the stage for thousands of displays: the lives past
  // kMaxExtraLifeDisplays are given without them.
  const std::int64_t shown = std::min(lives, kMaxExtraLifeDisplays);
  if (lives > shown) give(lives - shown);
  for (std::int64_t i = 0; i < shown; ++i) {
    give(1);
    PlayServices().PlaySystemSound(kExtraLifeSound);
    cMessageWnd& wnd = m_lstMsgWnd.emplace_back(m_MsgStore);
    // The icon rises while the stage is held for it.
    wnd.Setup({.nKind = MSGWND_SYSTEMICON,
               .lpText = "",
               .nPlace = MSGPLACE_ABOVE_PLAYER,
               .nUnit = MSGUNIT_PIXELS,
               .nMode = MSGMODE_TIMED,
               .nFrames = kExtraLifeFrames,
               .bCountWhileHeld = 1,
               .nOwnerKey = player ? player->m_nKey : 0});
    m_MsgRequest.Set(MSGREQ_EXTRALIFE, 0, kExtraLifeFrames, 0, nullptr);
    HoldGame(&wnd);
    if (m_bCloseRequest.load()) return;
  }
}

void cStageScene::EndWait() {
  const bool skip = Records().recStageFile.m_bResultAutoEnd != 0;
  if (!skip) {
    if (TestPauseKey()) return;
    CheckReplaySaveKeys(Records(), Settings(), FirstInput());
    if (ManualRegistration(Records()) && (FirstInput().m_wStageKeys & STAGEKEY_F3)) RegisterRanking();
  }
  if (m_nStep == 0) {
    m_nCaptionCount = 0;
    AutoSaveReplay(Records(), Settings(), m_bReplayAutoSaved);
    m_nStep = 1;
  } else if (m_nStep != 1) {
    return;
  }
  cInputState& in = FirstInput();
  in.RepeatDirection();
  in.TriggerButtons(3);
  bool ends = false;
  if (m_nCaptionCount >= kCaptionDone) {
    if (skip) {
      ends = true;
    } else if (in.m_wButton & 1) {
      ends = true;
      if (m_bRankable && !ManualRegistration(Records())) RegisterRanking();
      else PlayServices().PlaySystemSound(1);
    }
  }
  if (ends) {
    m_Host.SetNextScene(UpdateProgress());
    m_nCaptionCount = 0;
    m_nStep = 0;
    m_nState = STAGE_FADEOUT;
    return;
  }
  DrawEndWait();
}

void cStageScene::DrawEndWait() {
  const bool skip = Records().recStageFile.m_bResultAutoEnd != 0;
  const bool ranked = std::any_of(m_vRank.begin(), m_vRank.end(), [](std::int32_t r) { return r != -1; });
  if (!Settings().bDirectStartToTitle && !skip && !m_bRegistered && ranked && ManualRegistration(Records())) {
    Draw(0, 1, 0, 0);
    cFont* font = MenuFont(1);
    if (font && static_cast<std::size_t>(kRegisterHintText) < Records().recSystem.m_vSysText.size()) {
      const std::string& s = Records().recSystem.m_vSysText[kRegisterHintText];
      font->Draw(&BackBuffer, 320 - 16 * CountChars(s) / 2, 456, s.c_str());
    }
  } else {
    Draw(0, 1, 0, 1);
  }
  if (Records().recStageFile.m_bResultPanel) {
    m_nCaptionCount += kCaptionStep;
    DDSURFACEDATA* sheet = &SurfaceTable[SF_WORD];
    if (m_nCaptionCount < kCaptionWhole)
      DDEffectSplit(&BackBuffer, 256, 192, 128, 32, 4, kCaptionWhole - m_nCaptionCount, sheet, 0, 64, 1, 0);
    else DDBlt(&BackBuffer, 256, 192, 128, 32, sheet, 0, 64, 1);
  } else {
    m_nCaptionCount = kCaptionDone;
  }
  if (m_nCaptionCount >= kCaptionDone && Settings().bRankingOn && !skip)
    DrawStageResult(Records(), &BackBuffer, kResultPanelX, kResultPanelY, m_vRank);
}

void cStageScene::RegisterRanking() {
  if (!Settings().bRankingOn || !m_bRankable || m_bRegistered) return;
  const int mode = Records().recOption.m_nRankingMode;
  if (mode == 1 || mode == 3) {
    m_strRankName = Records().recOption.m_strRankingName;
  } else {
    m_strRankName = Records().recSave.m_strPlayerName;
    // Cancelled (or refused while the program ends), the name stays as it was.
    PlayServices().AskWindow({WINDOWTASK::EnterRankingName});
    Records().recSave.m_strPlayerName = m_strRankName;
  }
  PlayServices().PlaySystemSound(kRegisterSound);
  for (int k = 0; k < kResultValues; ++k) {
    if (m_vRank.At(k) == -1 || static_cast<std::size_t>(k) >= Records().recRanking.m_vRanking.size()) continue;
    Records().recRanking.m_vRanking[static_cast<std::size_t>(k)].Insert(m_strRankName, m_vResult.At(k));
  }
  // A file that cannot be written keeps its old rows and is named in the report; play goes on.
  SaveRanking(Records().recRanking, Settings().nPlayMode, Records().recSave.m_strStage, Records().recSave.m_bVariation,
              Records().recSave.m_nVariationVar, Records().recSave.m_nVariationValue);
  m_bRegistered = 1;
  RunRankingView(*this);
}
