// The upgrade steps of System.dat files older than the current data version: texts, menu entries
// and settings that were inserted into the middle of lists over the versions, and the rule switches
// that keep the behaviour of games made before each change.
#include "app/sjis_literal.h"
#include "gamedata/system_data.h"

namespace {
// make n long: append copies of fill, or drop the entries from n on.
template <class T>
void MakeLong(CheckedVector<T>& list, int n, const T& fill = T()) {
  list.resize(static_cast<std::size_t>(n), fill);
}
// open at k: entries k .. size-2 move one place up (the last one is lost); entry k keeps its value
// until the step sets it.
template <class T>
void Open(CheckedVector<T>& list, int k) {
  // Runs from the top down so that each entry is read before it is overwritten; going upwards
  // would copy entry k over the whole rest of the list. With k at the last index nothing moves.
  for (int i = static_cast<int>(list.size()) - 1; i > k; --i) list.At(i) = list.At(i - 1);
}
// Growing comes before opening, so the entry pushed off the end is filler when the list was
// shorter than n. The steps pass the final length rather than the one of their own version: the
// first step on a list grows it, and later ones find it long enough.
template <class T>
void Insert(CheckedVector<T>& list, int n, int k, const T& value) {
  MakeLong(list, n);
  Open(list, k);
  list.At(k) = value;
}
// 39 is the length of the default system texts; both must change together.
void InsertText(CheckedVector<std::string>& list, int k, const char* text) { Insert(list, 39, k, std::string(text)); }
// Moves the settings from k on one place up, for a setting that belongs in the middle of the list.
// A setting that takes a place of its own at the end goes through SetSetting().
void OpenSetting(CheckedVector<cSystemSetting>& list, int k, const char* name, std::int32_t value) {
  MakeLong(list, 11);
  Open(list, k);
  // After Open() this entry still holds the old setting that was copied up, so it is replaced by a
  // fresh record before the name and value go in.
  list.At(k) = cSystemSetting();
  list.At(k).SetInt(name, value);
}
// Overwrites entry k and moves nothing. This suits indices 9 and 10, the last two of the 11
// settings, which have no later setting that would need to move.
void SetSetting(CheckedVector<cSystemSetting>& list, int k, const char* name, std::int32_t value) {
  MakeLong(list, 11);
  list.At(k) = cSystemSetting();
  list.At(k).SetInt(name, value);
}
// Entries added by the growth are enabled with an empty caption; the given enabled value applies
// to entry k alone.
void OpenCmd(CheckedVector<cCmd>& list, int n, int k, std::int32_t enabled, const char* caption) {
  MakeLong(list, n, cCmd(1, ""));
  Open(list, k);
  list.At(k) = cCmd(enabled, caption);
}

// One step: applied when the file's version is below `before` (and the step's own test, if any,
// holds), in table order.
struct SystemUpgrade {
  // Exclusive limit: a file of exactly this version already has the change and skips the step.
  std::int32_t before;
  // version is the number stored in the file and stays the same through all steps, so a step can
  // tell apart files from different ranges, as the one for 833 does with v >= 817.
  void (*apply)(cSystemData& s, std::int32_t version);
};

// Entries stand in ascending order of `before`, and that order carries meaning: an index in a step
// counts positions as the earlier steps leave them, and some steps read fields that earlier ones
// set. Inserting a step out of order would shift the wrong entries. Two entries may share a
// number, as with 818; both then run.
const SystemUpgrade kSystemUpgrades[] = {
    {113, [](cSystemData& s, std::int32_t) { s.m_bCmdLoadRule = 0; }},
    {157, [](cSystemData& s, std::int32_t) { s.m_bRule157 = 0; }},
    {167, [](cSystemData& s, std::int32_t) {
       s.m_bStoryMapInfo = s.m_bStoryShowTotal = s.m_bChallengeSelectInfo = s.m_bChallengeShowTotal = 1;
     }},
    {168, [](cSystemData& s, std::int32_t) { Insert<std::uint8_t>(s.m_vCarryOver, 25, 16, 1); }},
    {169, [](cSystemData& s, std::int32_t) {
       OpenCmd(s.m_vMapMenuCmd, 4, 1, 1, "オートセーブ"_sjis);
       // The three texts go in at the same index in reverse, each pushing the previous one up: ON
       // ends at 12, OFF at 13 and the message at 14. The two inserts of the step for 181 then
       // move them to 14, 15 and 16, their places in the default texts.
       InsertText(s.m_vSysText, 12, "保存先が不明です！一度は「セーブ」して下さい！"_sjis);
       InsertText(s.m_vSysText, 12, "オートセーブＯＦＦ"_sjis);
       InsertText(s.m_vSysText, 12, "オートセーブＯＮ"_sjis);
     }},
    {170, [](cSystemData& s, std::int32_t) { s.m_nDigitSheetMode = 0; }},
    {181, [](cSystemData& s, std::int32_t) {
       for (int m = 0; m < 4; ++m) {
         cMenuSetting& r = s.m_vRanking.At(m);
         // The first three flags of each mode keep their stored values; entries 3 and 4 are the
         // added ones and start off.
         MakeLong<std::uint8_t>(r.m_vFlag, 5);
         r.m_vFlag.At(3) = 0;
         r.m_vFlag.At(4) = 0;
       }
       // The lower index goes first, so the second insert lands directly behind it and the old
       // entry 8 ends at 10.
       InsertText(s.m_vSysText, 8, "残りHP"_sjis);
       InsertText(s.m_vSysText, 9, "残りSP"_sjis);
     }},
    {184, [](cSystemData& s, std::int32_t) { s.m_bReplayRecord = 1; }},
    {185, [](cSystemData& s, std::int32_t) { s.m_bExtraLife = 1; }},
    {187, [](cSystemData& s, std::int32_t) {
       // The step for 289 derives m_bPaletteCycle from this field, so files below 187 come out
       // with palette cycling on.
       s.m_bFullColour = 0;
       s.m_cTransRed = 0;
       s.m_cTransGreen = 177;
       s.m_cTransBlue = 0;
     }},
    {188, [](cSystemData& s, std::int32_t) {
       s.m_bStoryRestoreVars = s.m_bChallengeRestoreVars = s.m_bFreeRestoreVars = 1;
     }},
    {191, [](cSystemData& s, std::int32_t) {
       MakeLong(s.m_vNoLivesLimit, 4);
       // The first three entries keep a lives limit and only the last has none, unlike a new game,
       // where all four are 1.
       s.m_vNoLivesLimit.At(0) = 0;
       s.m_vNoLivesLimit.At(1) = 0;
       s.m_vNoLivesLimit.At(2) = 0;
       s.m_vNoLivesLimit.At(3) = 1;
       s.m_bRetryPrompt = 0;
       s.m_bMapShowLives = 0;
     }},
    {192, [](cSystemData& s, std::int32_t) { s.m_bDirectRestoreVars = 1; }},
    {193, [](cSystemData& s, std::int32_t) {
       // Later steps push this pair up: to 23 and 24 by the step for 756, to 25 and 26 by the one
       // for 932, and to 26 and 27 by the one for 943, where the default texts have them.
       InsertText(s.m_vSysText, 22, "リトライ"_sjis);
       InsertText(s.m_vSysText, 23, "マップへ戻る"_sjis);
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
       // The open above moved every setting up by one, so entry 3 is the one stored at 2. Values
       // of 3 and more are cut to 2; 0 to 2 stay.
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
       // Both opens together push "DD_VideoStretch", placed at 4 by the step before, to 6. The
       // font cache settings take 4 and 5, as in the defaults.
       OpenSetting(s.m_vSetting, 4, "D3D_FontCache", 0);
       OpenSetting(s.m_vSetting, 5, "DD_FontCache", 1);
     }},
    {587, [](cSystemData& s, std::int32_t) {
       MakeLong(s.m_vHudItem, 5);
       // Entries 2 and 3 are HP and SP in the default HUD. Their low mark becomes 33 with the
       // percent flag on, where a new game has 0 and off.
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
    {756, [](cSystemData& s, std::int32_t) { InsertText(s.m_vSysText, 22, "マップへ戻る"_sjis); }},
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
       // Three of the switches go on for every file below 845, the fourth only from version 656
       // on: a file of 700 gets all four, one of 600 gets the fourth as 0.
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
       // Both entries start disabled, while a new game enables its whole option menu. The step for
       // 952 later opens index 1 and so moves them from 5 and 6 to 6 and 7.
       OpenCmd(s.m_vOptionCmd, 10, 5, 0, "リプレイ自動保存"_sjis);
       OpenCmd(s.m_vOptionCmd, 10, 6, 0, "リプレイ再生順"_sjis);
       InsertText(s.m_vSysText, 23, "次のリプレイへ"_sjis);
       InsertText(s.m_vSysText, 24, "前のリプレイへ"_sjis);
       // The help stays hidden for these files, but its text is filled in all the same.
       s.m_bShowOptionHelp = 0;
       s.m_strOptionHelp = kDefaultOptionHelp;
     }},
    {934, [](cSystemData& s, std::int32_t) { OpenCmd(s.m_vOptionCmd, 10, 7, 0, "リプレイのメッセージ自動進行秒数"_sjis); }},
    {942, [](cSystemData& s, std::int32_t) {
       // The two new music slots start as copies of slot 3.
       MakeLong(s.m_vFrontBgm, 6);
       // For a list of 7, 8, 9, 4 the growth gives 7, 8, 9, 4, 0, 0. The first open makes it 7, 8,
       // 9, 4, 4, 0 and the second 7, 8, 9, 4, 4, 4.
       Open(s.m_vFrontBgm, 3);
       Open(s.m_vFrontBgm, 4);
       MakeLong<std::uint8_t>(s.m_vFrontBgmFlag, 6);
       // Moved in step with the music numbers so that each flag stays with its slot. Files below
       // 202 already have six flags of 1 here, and the moves change nothing for them.
       Open(s.m_vFrontBgmFlag, 3);
       Open(s.m_vFrontBgmFlag, 4);
     }},
    {943, [](cSystemData& s, std::int32_t) {
       // Copies the switch as it stands now; for files below 184 that is the 1 set by their
       // earlier step.
       s.m_bReplayKeySave = s.m_bReplayRecord;
       s.m_bReplaySaveDialog = 1;
       InsertText(s.m_vSysText, 25, "リプレイの選択へ"_sjis);
       const char* const replayList[7] = {"Cキー：ソートの切り替え"_sjis, "Vキー：エクスプローラーで開く"_sjis,
                                          "Aキー：ファイル情報の更新"_sjis, "更新日時順↓（推奨）"_sjis,
                                          "更新日時順↑"_sjis, "ファイル名順↓"_sjis, "ファイル名順↑"_sjis};
       // These overwrite the last seven places, 32 to 38, instead of moving anything. The insert
       // above has already made the list 39 long, so index 38 exists.
       for (int i = 0; i < 7; ++i) s.m_vSysText.At(32 + i) = replayList[i];
     }},
    {952, [](cSystemData& s, std::int32_t) { OpenCmd(s.m_vOptionCmd, 10, 1, 1, "ゲームパッド"_sjis); }},
    {966, [](cSystemData& s, std::int32_t) { s.m_nTextDecoration = 0; }},
    {981, [](cSystemData& s, std::int32_t v) { if (v == 980) s.m_bRule981 = 1; }},
    {986, [](cSystemData& s, std::int32_t) { s.m_bRule986 = 1; }},
    {990, [](cSystemData& s, std::int32_t) {
       MakeLong(s.m_vSoundFile, 18);
       Open(s.m_vSoundFile, 8);
       // The open left the old entry 8 in both 8 and 9. The new slot takes the file name of slot 7
       // instead, so it starts out with the same sound as its neighbour.
       s.m_vSoundFile.At(8) = s.m_vSoundFile.At(7);
     }},
};
}  // namespace

// Brings a record of an older version up to date in one pass over the table. As the limits ascend,
// a file skips the steps up to its own version and runs all the rest: version 950 starts with the
// step for 952, and version 990 or above runs none. Running it twice with the same old version
// would insert the list entries twice.
void cSystemData::Upgrade(std::int32_t fileVersion) {
  for (const SystemUpgrade& step : kSystemUpgrades)
    if (fileVersion < step.before) step.apply(*this, fileVersion);
}
