// The upgrade steps of System.dat files older than the current data version: texts, menu entries
// and settings that were inserted into the middle of lists over the versions, and the rule switches
// that keep the behaviour of games made before each change.
#include "gamedata/system_data.h"

namespace {
// make n long: append copies of fill, or drop the entries from n on.
template <class T>
void MakeLong(V<T>& list, int n, const T& fill = T()) {
  list.resize(static_cast<std::size_t>(n), fill);
}
// open at k: entries k .. size-2 move one place up (the last one is lost); entry k keeps its value
// until the step sets it.
template <class T>
void Open(V<T>& list, int k) {
  for (int i = static_cast<int>(list.size()) - 1; i > k; --i) list.At(i) = list.At(i - 1);
}
template <class T>
void Insert(V<T>& list, int n, int k, const T& value) {
  MakeLong(list, n);
  Open(list, k);
  list.At(k) = value;
}
void InsertText(V<std::string>& list, int k, const char* text) { Insert(list, 39, k, std::string(text)); }
void OpenSetting(V<cSystemSetting>& list, int k, const char* name, std::int32_t value) {
  MakeLong(list, 11);
  Open(list, k);
  list.At(k) = cSystemSetting();
  list.At(k).SetInt(name, value);
}
void SetSetting(V<cSystemSetting>& list, int k, const char* name, std::int32_t value) {
  MakeLong(list, 11);
  list.At(k) = cSystemSetting();
  list.At(k).SetInt(name, value);
}
void OpenCmd(V<cCmd>& list, int n, int k, std::int32_t enabled, const char* caption) {
  MakeLong(list, n, cCmd(1, ""));
  Open(list, k);
  list.At(k) = cCmd(enabled, caption);
}

// One step: applied when the file's version is below `before` (and the step's own test, if any,
// holds), in table order.
struct SystemUpgrade {
  std::int32_t before;
  void (*apply)(cSystemData& s, std::int32_t version);
};

const SystemUpgrade kSystemUpgrades[] = {
    {113, [](cSystemData& s, std::int32_t) { s.m_bCmdLoadRule = 0; }},
    {157, [](cSystemData& s, std::int32_t) { s.m_bRule157 = 0; }},
    {167, [](cSystemData& s, std::int32_t) {
       s.m_bStoryMapInfo = s.m_bStoryShowTotal = s.m_bChallengeSelectInfo = s.m_bChallengeShowTotal = 1;
     }},
    {168, [](cSystemData& s, std::int32_t) { Insert<std::uint8_t>(s.m_vCarryOver, 25, 16, 1); }},
    {169, [](cSystemData& s, std::int32_t) {
       OpenCmd(s.m_vMapMenuCmd, 4, 1, 1, "\x83I\x81[\x83g\x83Z\x81[\x83u" /* オートセーブ */);
       InsertText(s.m_vSysText, 12, "\x95\xDB\x91\xB6\x90\xE6\x82\xAA\x95s\x96\xBE\x82\xC5\x82\xB7\x81I\x88\xEA\x93x\x82\xCD\x81u\x83Z\x81[\x83u\x81v\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81I" /* 保存先が不明です！一度は「セーブ」して下さい！ */);
       InsertText(s.m_vSysText, 12, "\x83I\x81[\x83g\x83Z\x81[\x83u\x82n\x82" "e\x82" "e" /* オートセーブＯＦＦ */);
       InsertText(s.m_vSysText, 12, "\x83I\x81[\x83g\x83Z\x81[\x83u\x82n\x82m" /* オートセーブＯＮ */);
     }},
    {170, [](cSystemData& s, std::int32_t) { s.m_nDigitSheetMode = 0; }},
    {181, [](cSystemData& s, std::int32_t) {
       for (int m = 0; m < 4; ++m) {
         cMenuSetting& r = s.m_vRanking.At(m);
         MakeLong<std::uint8_t>(r.m_vFlag, 5);
         r.m_vFlag.At(3) = 0;
         r.m_vFlag.At(4) = 0;
       }
       InsertText(s.m_vSysText, 8, "\x8E" "c\x82\xE8HP" /* 残りHP */);
       InsertText(s.m_vSysText, 9, "\x8E" "c\x82\xE8SP" /* 残りSP */);
     }},
    {184, [](cSystemData& s, std::int32_t) { s.m_bReplayRecord = 1; }},
    {185, [](cSystemData& s, std::int32_t) { s.m_bExtraLife = 1; }},
    {187, [](cSystemData& s, std::int32_t) {
       s.m_bFullColour = 0;
       s.m_cTransRed = 0;
       s.m_cTransGreen = 177;
       s.m_cTransBlue = 0;
     }},
    {188, [](cSystemData& s, std::int32_t) { s.m_bStoryRestoreVars = s.m_bChallengeRestoreVars = s.m_bFreeRestoreVars = 1; }},
    {191, [](cSystemData& s, std::int32_t) {
       MakeLong(s.m_vNoLivesLimit, 4);
       s.m_vNoLivesLimit.At(0) = 0;
       s.m_vNoLivesLimit.At(1) = 0;
       s.m_vNoLivesLimit.At(2) = 0;
       s.m_vNoLivesLimit.At(3) = 1;
       s.m_bRetryPrompt = 0;
       s.m_bMapShowLives = 0;
     }},
    {192, [](cSystemData& s, std::int32_t) { s.m_bDirectRestoreVars = 1; }},
    {193, [](cSystemData& s, std::int32_t) {
       InsertText(s.m_vSysText, 22, "\x83\x8A\x83g\x83\x89\x83" "C" /* リトライ */);
       InsertText(s.m_vSysText, 23, "\x83}\x83" "b\x83v\x82\xD6\x96\xDF\x82\xE9" /* マップへ戻る */);
     }},
    {201, [](cSystemData& s, std::int32_t) { Insert<std::uint8_t>(s.m_vCarryOver, 25, 14, 0); }},
    {202, [](cSystemData& s, std::int32_t) {
       MakeLong<std::uint8_t>(s.m_vFrontBgmFlag, 6);
       s.m_vFrontBgmFlag.Fill(1);
     }},
    {205, [](cSystemData& s, std::int32_t) { s.m_nFontFace = 60; }},
    {210, [](cSystemData& s, std::int32_t) { Insert<std::uint8_t>(s.m_vCarryOver, 25, 9, 0); }},
    {214, [](cSystemData& s, std::int32_t) { s.m_bRule214 = 1; }},
    {224, [](cSystemData& s, std::int32_t) { s.m_bStoryRetryMenu = s.m_bChallengeRetryMenu = 0; }},
    {261, [](cSystemData& s, std::int32_t) { s.m_bRule261 = 1; }},
    {272, [](cSystemData& s, std::int32_t) { s.m_bRule272 = 0; }},
    {286, [](cSystemData& s, std::int32_t) {
       OpenSetting(s.m_vSetting, 0, "Direct3D", 1);
       if (s.m_vSetting.At(3).m_nValue >= 3) s.m_vSetting.At(3).m_nValue = 2;
     }},
    {287, [](cSystemData& s, std::int32_t) { s.m_bRule287 = 0; }},
    {289, [](cSystemData& s, std::int32_t) { s.m_bPaletteCycle = s.m_bFullColour == 0 ? 1 : 0; }},
    {501, [](cSystemData& s, std::int32_t) {
       MakeLong<std::uint8_t>(s.m_vResetMark, 25);
       s.m_vResetMark.Fill(0);
     }},
    {515, [](cSystemData& s, std::int32_t) { s.m_nColorCycleStep = 16; }},
    {525, [](cSystemData& s, std::int32_t) { s.m_bRule525 = 1; }},
    {555, [](cSystemData& s, std::int32_t) { s.m_bRule555 = 1; }},
    {567, [](cSystemData& s, std::int32_t) { OpenSetting(s.m_vSetting, 4, "DD_VideoStretch", 0); }},
    {568, [](cSystemData& s, std::int32_t) {
       OpenSetting(s.m_vSetting, 4, "D3D_FontCache", 0);
       OpenSetting(s.m_vSetting, 5, "DD_FontCache", 1);
     }},
    {587, [](cSystemData& s, std::int32_t) {
       MakeLong(s.m_vHudItem, 5);
       for (int i : {2, 3}) {
         s.m_vHudItem.At(i).m_nLowMark = 33;
         s.m_vHudItem.At(i).m_bLowPercent = 1;
       }
     }},
    {637, [](cSystemData& s, std::int32_t v) { s.m_bRule637 = v <= 616 ? 1 : 0; }},
    {669, [](cSystemData& s, std::int32_t) { s.m_bRule669 = 1; }},
    {670, [](cSystemData& s, std::int32_t) {
       s.m_nFullDepth2 = 0;
       s.m_nFullDepth3 = 2;
     }},
    {672, [](cSystemData& s, std::int32_t) { SetSetting(s.m_vSetting, 9, "English", 0); }},
    {677, [](cSystemData& s, std::int32_t) { s.m_bRule677 = 1; }},
    {695, [](cSystemData& s, std::int32_t) { s.m_bRule695 = 1; }},
    {696, [](cSystemData& s, std::int32_t) { s.m_bRule696 = 1; }},
    {697, [](cSystemData& s, std::int32_t) { s.m_bRule697 = 1; }},
    {721, [](cSystemData& s, std::int32_t) { s.m_bRule721 = 1; }},
    {728, [](cSystemData& s, std::int32_t) { s.m_bRule728 = 1; }},
    {733, [](cSystemData& s, std::int32_t) { s.m_bRule733 = 1; }},
    {744, [](cSystemData& s, std::int32_t) { s.m_bRule744 = 1; }},
    {749, [](cSystemData& s, std::int32_t) { s.m_bRule749 = 1; }},
    {752, [](cSystemData& s, std::int32_t) { s.m_bRule752 = 1; }},
    {756, [](cSystemData& s, std::int32_t) { InsertText(s.m_vSysText, 22, "\x83}\x83" "b\x83v\x82\xD6\x96\xDF\x82\xE9" /* マップへ戻る */); }},
    {757, [](cSystemData& s, std::int32_t) { s.m_bStoryMapMenu = 0; }},
    {763, [](cSystemData& s, std::int32_t) { s.m_bRule763A = s.m_bRule763B = 1; }},
    {768, [](cSystemData& s, std::int32_t) { s.m_bRule768 = 1; }},
    {773, [](cSystemData& s, std::int32_t) { s.m_bRule773 = 1; }},
    {781, [](cSystemData& s, std::int32_t) { s.m_bRule781 = 1; }},
    {782, [](cSystemData& s, std::int32_t) { s.m_bRule782 = 1; }},
    {783, [](cSystemData& s, std::int32_t) { s.m_bRule783 = 1; }},
    {793, [](cSystemData& s, std::int32_t) { s.m_bRule793 = 1; }},
    {805, [](cSystemData& s, std::int32_t) { s.m_bRule805 = 1; }},
    {808, [](cSystemData& s, std::int32_t) { s.m_bRule808 = 1; }},
    {818, [](cSystemData& s, std::int32_t) { s.m_bRule818A = 1; }},
    {818, [](cSystemData& s, std::int32_t) { s.m_bRule818B = 1; }},
    {819, [](cSystemData& s, std::int32_t) { s.m_bRule819 = 1; }},
    {821, [](cSystemData& s, std::int32_t) { s.m_bChooseNewGameSlot = 0; }},
    {822, [](cSystemData& s, std::int32_t) { s.m_bRule822 = 1; }},
    {827, [](cSystemData& s, std::int32_t) { s.m_bRule827 = 1; }},
    {831, [](cSystemData& s, std::int32_t) { s.m_bRule831 = 1; }},
    {833, [](cSystemData& s, std::int32_t v) { if (v >= 817) s.m_bRule833 = 1; }},
    {837, [](cSystemData& s, std::int32_t) { s.m_bRule837 = 1; }},
    {838, [](cSystemData& s, std::int32_t) { s.m_bPauseKey = 1; }},
    {839, [](cSystemData& s, std::int32_t) { s.m_bRule839 = 1; }},
    {841, [](cSystemData& s, std::int32_t) { s.m_bRule841 = 1; }},
    {842, [](cSystemData& s, std::int32_t) { SetSetting(s.m_vSetting, 10, "Midi_DirectMusic", 1); }},
    {845, [](cSystemData& s, std::int32_t v) {
       s.m_bRule845A = s.m_bRule845B = s.m_bRule845C = 1;
       s.m_bRule845D = v >= 656 ? 1 : 0;
     }},
    {855, [](cSystemData& s, std::int32_t) { s.m_bRule855 = 1; }},
    {861, [](cSystemData& s, std::int32_t) { s.m_bRule861 = 1; }},
    {875, [](cSystemData& s, std::int32_t) { s.m_bRule875 = 1; }},
    {894, [](cSystemData& s, std::int32_t v) { if (v >= 822) s.m_bRule894 = 1; }},
    {895, [](cSystemData& s, std::int32_t) { s.m_bRule895 = 1; }},
    {896, [](cSystemData& s, std::int32_t v) { if (v >= 890) s.m_bRule896 = 1; }},
    {897, [](cSystemData& s, std::int32_t) { s.m_bRule897 = 1; }},
    {904, [](cSystemData& s, std::int32_t) { s.m_bRule904 = 1; }},
    {912, [](cSystemData& s, std::int32_t) { s.m_bRule912 = 1; }},
    {913, [](cSystemData& s, std::int32_t) { s.m_bRule913 = 1; }},
    {932, [](cSystemData& s, std::int32_t) {
       OpenCmd(s.m_vOptionCmd, 10, 5, 0, "\x83\x8A\x83v\x83\x8C\x83" "C\x8E\xA9\x93\xAE\x95\xDB\x91\xB6" /* リプレイ自動保存 */);
       OpenCmd(s.m_vOptionCmd, 10, 6, 0, "\x83\x8A\x83v\x83\x8C\x83" "C\x8D\xC4\x90\xB6\x8F\x87" /* リプレイ再生順 */);
       InsertText(s.m_vSysText, 23, "\x8E\x9F\x82\xCC\x83\x8A\x83v\x83\x8C\x83" "C\x82\xD6" /* 次のリプレイへ */);
       InsertText(s.m_vSysText, 24, "\x91O\x82\xCC\x83\x8A\x83v\x83\x8C\x83" "C\x82\xD6" /* 前のリプレイへ */);
       s.m_bShowOptionHelp = 0;
       s.m_strOptionHelp = kDefaultOptionHelp;
     }},
    {934, [](cSystemData& s, std::int32_t) { OpenCmd(s.m_vOptionCmd, 10, 7, 0, "\x83\x8A\x83v\x83\x8C\x83" "C\x82\xCC\x83\x81\x83" "b\x83Z\x81[\x83W\x8E\xA9\x93\xAE\x90i\x8Ds\x95" "b\x90\x94" /* リプレイのメッセージ自動進行秒数 */); }},
    {942, [](cSystemData& s, std::int32_t) {
       // The two new music slots start as copies of slot 3.
       MakeLong(s.m_vFrontBgm, 6);
       Open(s.m_vFrontBgm, 3);
       Open(s.m_vFrontBgm, 4);
       MakeLong<std::uint8_t>(s.m_vFrontBgmFlag, 6);
       Open(s.m_vFrontBgmFlag, 3);
       Open(s.m_vFrontBgmFlag, 4);
     }},
    {943, [](cSystemData& s, std::int32_t) {
       s.m_bReplayKeySave = s.m_bReplayRecord;
       s.m_bReplaySaveDialog = 1;
       InsertText(s.m_vSysText, 25, "\x83\x8A\x83v\x83\x8C\x83" "C\x82\xCC\x91I\x91\xF0\x82\xD6" /* リプレイの選択へ */);
       const char* const replayList[7] = {"C\x83L\x81[\x81" "F\x83\x5C\x81[\x83g\x82\xCC\x90\xD8\x82\xE8\x91\xD6\x82\xA6" /* Cキー：ソートの切り替え */, "V\x83L\x81[\x81" "F\x83G\x83N\x83X\x83v\x83\x8D\x81[\x83\x89\x81[\x82\xC5\x8AJ\x82\xAD" /* Vキー：エクスプローラーで開く */,
                                          "A\x83L\x81[\x81" "F\x83t\x83@\x83" "C\x83\x8B\x8F\xEE\x95\xF1\x82\xCC\x8DX\x90V" /* Aキー：ファイル情報の更新 */, "\x8DX\x90V\x93\xFA\x8E\x9E\x8F\x87\x81\xAB\x81i\x90\x84\x8F\xA7\x81j" /* 更新日時順↓（推奨） */,
                                          "\x8DX\x90V\x93\xFA\x8E\x9E\x8F\x87\x81\xAA" /* 更新日時順↑ */, "\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x8F\x87\x81\xAB" /* ファイル名順↓ */, "\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x8F\x87\x81\xAA" /* ファイル名順↑ */};
       for (int i = 0; i < 7; ++i) s.m_vSysText.At(32 + i) = replayList[i];
     }},
    {952, [](cSystemData& s, std::int32_t) { OpenCmd(s.m_vOptionCmd, 10, 1, 1, "\x83Q\x81[\x83\x80\x83p\x83" "b\x83h" /* ゲームパッド */); }},
    {966, [](cSystemData& s, std::int32_t) { s.m_nTextDecoration = 0; }},
    {981, [](cSystemData& s, std::int32_t v) { if (v == 980) s.m_bRule981 = 1; }},
    {986, [](cSystemData& s, std::int32_t) { s.m_bRule986 = 1; }},
    {990, [](cSystemData& s, std::int32_t) {
       MakeLong(s.m_vSoundFile, 18);
       Open(s.m_vSoundFile, 8);
       s.m_vSoundFile.At(8) = s.m_vSoundFile.At(7);
     }},
};
}  // namespace

void cSystemData::Upgrade(std::int32_t fileVersion) {
  for (const SystemUpgrade& step : kSystemUpgrades)
    if (fileVersion < step.before) step.apply(*this, fileVersion);
}
