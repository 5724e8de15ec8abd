// The System record as a new game has it: every default text, menu and setting.
#include "app/sjis_literal.h"
#include "gamedata/system_data.h"

// The upgrade step for files below 932 assigns this same text, so an edit here changes new records
// and upgraded ones alike. The adjacent pieces join into one string, and the line breaks are only
// those written as \r\n inside them.
const char* const kDefaultOptionHelp =
    "「手動登録」によるランキング登録はステージクリア時にF3キーを押しましょう。\r\n"_sjis
    "\r\nリプレイは自動保存の設定に関係なくF1・F2キーでも手動保存できます。\r\n"_sjis
    "F1キー:現在プレイ中のステージにおける今回のプレイを保存\r\n"_sjis
    "F2キー:現在プレイ中のステージにおける1つ前のプレイを保存\r\n"_sjis
    "\r\n「リプレイ再生順」の「ソート順＆ステージクリアのみ」では、ファイル名の最後が\r\n"_sjis
    "「_CLEAR_」となっているリプレイのみが再生対象となります。"_sjis;

namespace {
// Position is the only key of a text, so the order must agree with where the upgrade steps leave
// their insertions. For example, an old file gets "残りHP" at 8, the autosave texts end at 14 to 16,
// and the replay list texts fill 32 to 38. The length 39 is repeated in InsertText().
const char* const kSysText[39] = {
    "ワールド"_sjis,
    "ステージ"_sjis,
    "スコア"_sjis,
    "ハイスコア"_sjis,
    "トータルスコア"_sjis,
    "スコア"_sjis,
    "残り時間"_sjis,
    "クリア時間"_sjis,
    "残りHP"_sjis,
    "残りSP"_sjis,
    "ステージに挑む"_sjis,
    "やっぱりやめる"_sjis,
    "セーブする"_sjis,
    "やっぱりやめる"_sjis,
    "オートセーブＯＮ"_sjis,
    "オートセーブＯＦＦ"_sjis,
    "保存先が不明です！一度は「セーブ」して下さい！"_sjis,
    "タイトルへ戻る"_sjis,
    "やっぱりやめる"_sjis,
    "しゅうりょう"_sjis,
    "つづける"_sjis,
    "リトライ"_sjis,
    "マップへ戻る"_sjis,
    "次のリプレイへ"_sjis,
    "前のリプレイへ"_sjis,
    "リプレイの選択へ"_sjis,
    "リトライ"_sjis,
    "マップへ戻る"_sjis,
    "Vキーでジャンルの切り替え"_sjis,
    "スペースキーでタイトルへ戻る"_sjis,
    "スペースキーで終了"_sjis,
    "F3キーでランキングへ登録"_sjis,
    "Cキー：ソートの切り替え"_sjis,
    "Vキー：エクスプローラーで開く"_sjis,
    "Aキー：ファイル情報の更新"_sjis,
    "更新日時順↓（推奨）"_sjis,
    "更新日時順↑"_sjis,
    "ファイル名順↓"_sjis,
    "ファイル名順↑"_sjis,
};

const char* const kTitleCmd[7] = {"はじめから"_sjis, "つづきから"_sjis, "チャレンジ"_sjis,  "フリー"_sjis,
                                  "リプレイ"_sjis,   "オプション"_sjis, "しゅうりょう"_sjis};
const char* const kMapMenuCmd[4] = {"セーブ"_sjis, "オートセーブ"_sjis, "もどる"_sjis, "タイトルへ"_sjis};
// The upgrade steps for files below 932, 934 and 952 open entries of this menu by index and end
// with the same order: gamepad at 1, the three replay entries at 6 to 8.
const char* const kOptionCmd[10] = {"カラー"_sjis,
                                    "ゲームパッド"_sjis,
                                    "BGM",
                                    "SE",
                                    "ランキング登録"_sjis,
                                    "ランキング登録名"_sjis,
                                    "リプレイ自動保存"_sjis,
                                    "リプレイ再生順"_sjis,
                                    "リプレイのメッセージ自動進行秒数"_sjis,
                                    "もどる"_sjis};
const char* const kRankingModeText[4] = {"手動登録（登録名入力）"_sjis, "手動登録（登録名固定）"_sjis,
                                         "自動登録（登録名入力）"_sjis, "自動登録（登録名固定）"_sjis};
const char* const kAutoSaveText[3] = {"自動保存しない"_sjis, "ステージクリア時のみ"_sjis, "全て保存"_sjis};
const char* const kReplayOrderText[3] = {"ソート順"_sjis, "ソート順＆ステージクリアのみ"_sjis,
                                         "同じリプレイをリピート"_sjis};

struct HudDefault {
  const char* label;
  std::int32_t digits;
};
// One row for each HUD item, in index order. Rows 2 and 3, HP and SP, are the ones the upgrade
// step for files below 587 gives a low mark.
const HudDefault kHud[5] = {{"スコア"_sjis, 4}, {"スコア"_sjis, 3}, {"HP", 0}, {"SP", 0}, {"人"_sjis, 2}};

template <class T>
void MakeLong(CheckedVector<T>& list, std::size_t n, const T& fill = T()) {
  list.resize(n, fill);
}

// N is deduced from the caption table, so the menu always gets as many entries as the table has.
// Only the enabled flag and the caption are written.
template <std::size_t N>
void SetCaptions(CheckedVector<cCmd>& menu, const char* const (&captions)[N]) {
  MakeLong(menu, N);
  for (std::size_t i = 0; i < N; ++i) {
    menu[i].m_bEnabled = 1;
    menu[i].m_strCaption = captions[i];
  }
}

template <std::size_t N>
void SetTexts(CheckedVector<std::string>& texts, const char* const (&values)[N]) {
  texts.assign(std::begin(values), std::end(values));
}
}  // namespace

void cSystemData::SetDefaults() {
  // Clearing comes first so that the assignments below have the last word.
  Clear();
  m_nExtraLifeScore = 100;
  m_bPauseMenuDraw = 1;
  m_nFontFace = 60;
  m_nTextDecoration = 1;
  m_bReplayRecord = 1;
  // The value for a new game may be the opposite of the one for an old file: this switch, the slot
  // choice, the retry prompt, the lives on the map and the story map menu are 1 here, while their
  // upgrade steps set 0.
  m_bRule157 = 1;
  m_bChooseNewGameSlot = 1;
  m_bRule296 = 1;
  m_bRetryPrompt = 1;
  m_bMapShowLives = 1;
  m_nStageCount = 40;
  m_bStageSelectAll = 1;
  m_nColorCycleStep = 16;
  m_bStoryMapMenu = 1;

  MakeLong<std::uint8_t>(m_vCarryOver, 25);
  for (std::size_t i = 0; i < 25; ++i) m_vCarryOver[i] = 0;
  // Nine of the 25 entries are carried over, and the other 16 stay 0 from the loop above.
  for (int i : {0, 1, 13, 14, 16, 17, 19, 20, 21}) m_vCarryOver.At(i) = 1;
  MakeLong<std::uint8_t>(m_vResetMark, 25);
  for (std::size_t i = 0; i < 25; ++i) m_vResetMark[i] = 0;
  m_vResetMark.At(11) = 1;
  m_vResetMark.At(12) = 1;

  MakeLong(m_vHudItem, 5);
  for (int i = 0; i < 5; ++i) {
    cHudItem& hud = m_vHudItem.At(i);
    hud.m_bShow = 1;
    hud.m_bIcon = 1;
    hud.m_nDigits = kHud[i].digits;
    hud.m_bShowNumber = 0;
    hud.m_nLowMark = 0;
    hud.m_bLowPercent = 0;
    hud.m_strLabel = kHud[i].label;
  }

  // Entries 0 to 2 are enabled with all five flags set; entry 3 is disabled and its flags are 0.
  MakeLong(m_vRanking, 4);
  for (int m = 0; m < 4; ++m) {
    cMenuSetting& r = m_vRanking.At(m);
    r.m_bEnabled = m < 3;
    r.m_vFlag.assign(5, m < 3 ? 1 : 0);
  }

  SetCaptions(m_vTitleCmd, kTitleCmd);
  SetCaptions(m_vMapMenuCmd, kMapMenuCmd);
  SetCaptions(m_vOptionCmd, kOptionCmd);
  SetTexts(m_vRankingModeText, kRankingModeText);
  SetTexts(m_vAutoSaveText, kAutoSaveText);
  SetTexts(m_vReplayOrderText, kReplayOrderText);

  m_bShowOptionHelp = 1;
  m_strOptionHelp = kDefaultOptionHelp;
  m_bStoryMapInfo = m_bStoryShowTotal = m_bStoryRestoreVars = m_bStoryRetryMenu = 1;
  m_bChallengeSelectInfo = m_bChallengeShowTotal = m_bChallengeRestoreVars = m_bChallengeRetryMenu = 1;
  m_bFreeRestoreVars = 1;

  // Four entries each, the last with 99 lives. Files below 191 get 0, 0, 0, 1 as their no-limit
  // flags instead.
  m_vStartLives.assign({5, 5, 5, 99});
  m_vNoLivesLimit.assign({1, 1, 1, 1});
  SetTexts(m_vSysText, kSysText);
  m_vSoundFile.assign(18, std::string());
  m_vFrontBgm.assign(6, 0);
  m_vFrontBgmFlag.assign(6, 1);

  // The index of each setting must match the upgrade steps, which open or set 0, 4, 5, 9 and 10 by
  // number.
  m_vSetting.assign(11, cSystemSetting());
  m_vSetting[0].SetInt("Direct3D", 2);
  m_vSetting[1].SetInt("WindowMode", 0);
  m_vSetting[2].SetInt("Bpp", 0);
  m_vSetting[3].SetInt("VSync", 2);
  m_vSetting[4].SetInt("D3D_FontCache", 0);
  m_vSetting[5].SetInt("DD_FontCache", 1);
  m_vSetting[6].SetInt("DD_VideoStretch", 0);
  m_vSetting[7].SetInt("ShowFps", 1);
  m_vSetting[8].SetString("FreeStage", "");
  m_vSetting[9].SetInt("English", 0);
  m_vSetting[10].SetInt("Midi_DirectMusic", 1);

  m_nFullDepth2 = 0;
  m_nFullDepth3 = 2;
  m_bRule880 = 0;
}
