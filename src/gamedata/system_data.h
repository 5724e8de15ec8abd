// The System record (data\System.dat): the game-wide texts and settings the game author makes in
// the editor, and the rule switches that keep games made with older data versions behaving as
// they did. The player only reads it, once at start-up, right after the database.
//
// It lives with the game data rather than the record layer because its menus are menu entries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/checked.h"
#include "app/system_ini.h"
#include "gamedata/menu_cmd.h"
#include "records/record.h"

// An item of the head-up display bar: 0 total score, 1 score, 2 HP gauge, 3 SP gauge, 4 lives.
class cHudItem : public cRecord {
 public:
  cHudItem() { Clear(); }
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;

  std::int32_t m_bShow;
  std::int32_t m_bIcon;        // a 16 x 16 icon instead of the label
  std::int32_t m_nDigits;      // width of the value in 16-pixel cells
  std::int32_t m_bShowNumber;  // gauges: the number over the gauge too
  std::int32_t m_nLowMark;     // gauges: the low mark
  std::int32_t m_bLowPercent;  // gauges: the low mark is a percentage of the maximum
  std::string m_strLabel;
};

// A master flag and a list of on/off flags: per play mode, whether it keeps rankings and which of
// the five ranking kinds (score, remaining time, clear time, remaining HP, remaining SP).
class cMenuSetting : public cRecord {
 public:
  cMenuSetting();
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  void DumpBlocks(cRecordDump& dump) const override;

  std::int32_t m_bEnabled;
  V<std::uint8_t> m_vFlag;
};

// One setting that System.ini may override, by its name.
class cSystemSetting : public cRecord {
 public:
  cSystemSetting() { Clear(); }
  void RegisterMembers(unsigned version) override;
  void SetInt(const std::string& name, std::int32_t value);
  void SetString(const std::string& name, const std::string& text);

  std::int32_t m_nType;  // 0 integer, 1 text
  std::int32_t m_nValue;
  std::string m_strName;
  std::string m_strValue;
};

class cSystemData : public cRecord {
 public:
  cSystemData();
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  void DumpBlocks(cRecordDump& dump) const override;

  void SetDefaults();
  // Applied to files older than the current data version, after their last block.
  void Upgrade(std::int32_t fileVersion);
  // Front-end music numbers outside the database's music list become 0 (none).
  void CheckFrontBgm(std::size_t bgmCount);
  // Ranking kinds switched on for play mode m; 0 when the mode keeps no rankings.
  int CountMenuItems(int m);

  std::int32_t m_bExtraLife;
  std::int32_t m_nExtraLifeScore;
  std::int32_t m_bPauseKey;
  std::int32_t m_bPauseMenuDraw;
  std::int32_t m_nTextOption;
  std::int32_t m_nFontFace;
  std::int32_t m_nTextDecoration;
  std::int32_t m_nDigitSheetMode;
  std::int32_t m_nDamageMinPercent;
  std::int32_t m_nDamageMinAdd;
  std::int32_t m_nImpactMinPercent;
  std::int32_t m_nImpactMinAdd;
  std::int32_t m_bCmdLoadRule;
  std::int32_t m_bRule855;
  std::int32_t m_bReplayRecord;
  std::int32_t m_bReplayKeySave;
  std::int32_t m_nReplayFileName;
  std::int32_t m_bReplaySaveDialog;
  std::int32_t m_bRule157;
  std::int32_t m_bChooseNewGameSlot;
  std::int32_t m_bShowOptionHelp;
  std::int32_t m_bRule296;
  std::int32_t m_bRetryPrompt;
  std::int32_t m_bMapShowLives;
  std::int32_t m_bRule915;
  std::int32_t m_nStageCount;
  std::int32_t m_bStageSelectAll;
  std::int32_t m_bStoryMapInfo;
  std::int32_t m_bStoryShowTotal;
  std::int32_t m_bStoryRestoreVars;
  std::int32_t m_bStoryRetryMenu;
  std::int32_t m_bChallengeSelectInfo;
  std::int32_t m_bChallengeShowTotal;
  std::int32_t m_bChallengeRestoreVars;
  std::int32_t m_bChallengeRetryMenu;
  std::int32_t m_bFreeRestoreVars;
  std::int32_t m_bDirectRestoreVars;
  std::int32_t m_bFullColour;
  std::uint8_t m_cTransRed;
  std::uint8_t m_cTransGreen;
  std::uint8_t m_cTransBlue;
  std::int32_t m_bRule214;
  std::int32_t m_bRule261;
  std::int32_t m_bRule272;
  std::int32_t m_bRule287;
  std::int32_t m_nColorCycleStep;
  std::int32_t m_bPaletteCycle;
  std::int32_t m_bStoryMapMenu;
  std::int32_t m_bRule525;
  std::int32_t m_bRule555;
  std::int32_t m_bRule637;
  std::int32_t m_bRule669;
  std::int32_t m_bRule677;
  std::int32_t m_bRule695;
  std::int32_t m_bRule696;
  std::int32_t m_bRule697;
  std::int32_t m_bRule721;
  std::int32_t m_bRule728;
  std::int32_t m_bRule733;
  std::int32_t m_bRule744;
  std::int32_t m_bRule749;
  std::int32_t m_bRule752;
  std::int32_t m_bRule763A;
  std::int32_t m_bRule763B;
  std::int32_t m_bRule768;
  std::int32_t m_bRule773;
  std::int32_t m_bRule781;
  std::int32_t m_bRule782;
  std::int32_t m_bRule783;
  std::int32_t m_bRule793;
  std::int32_t m_bRule805;
  std::int32_t m_bRule808;
  std::int32_t m_bRule818A;
  std::int32_t m_bRule818B;
  std::int32_t m_bRule819;
  std::int32_t m_bRule822;
  std::int32_t m_bRule827;
  std::int32_t m_bRule831;
  std::int32_t m_bRule833;
  std::int32_t m_bRule837;
  std::int32_t m_bRule839;
  std::int32_t m_bRule841;
  std::int32_t m_bRule845A;
  std::int32_t m_bRule845B;
  std::int32_t m_bRule845C;
  std::int32_t m_bRule845D;
  std::int32_t m_bRule861;
  std::int32_t m_bRule875;
  std::int32_t m_bRule894;
  std::int32_t m_bRule895;
  std::int32_t m_bRule896;
  std::int32_t m_bRule897;
  std::int32_t m_bRule904;
  std::int32_t m_bRule912;
  std::int32_t m_bRule913;
  std::int32_t m_bRule981;
  std::int32_t m_bRule986;
  std::int32_t m_nFullDepth2;
  std::int32_t m_nFullDepth3;
  std::int32_t m_bRule880;

  std::string m_strTitle;
  std::string m_strOptionHelp;

  V<std::uint8_t> m_vCarryOver;    // 25: statuses carried from stage to stage
  V<std::uint8_t> m_vResetMark;    // 25: per-game values of the save data that are reset
  V<cHudItem> m_vHudItem;          // 5
  V<std::int32_t> m_vStartLives;   // per play mode
  V<std::int32_t> m_vNoLivesLimit; // per play mode: 1 unlimited
  V<cMenuSetting> m_vRanking;      // per play mode
  V<std::string> m_vSysText;       // 39
  V<std::string> m_vSoundFile;     // 18
  V<std::int32_t> m_vFrontBgm;     // 6 front-end music slots, numbers in the database's music list
  V<std::uint8_t> m_vFrontBgmFlag; // 6
  V<cCmd> m_vTitleCmd;             // 7
  V<cCmd> m_vMapMenuCmd;           // 4
  V<cCmd> m_vOptionCmd;            // 10
  V<std::string> m_vRankingModeText;
  V<std::string> m_vAutoSaveText;
  V<std::string> m_vReplayOrderText;
  V<cSystemSetting> m_vSetting;    // 11, by the System.ini key in m_strName
};

extern cSystemData recSystem;

// The settings list as System.ini's reader takes it.
std::vector<SYSTEMINIENTRY> SystemIniEntries(const std::vector<cSystemSetting>& settings);

// x moved left by half the width (16 pixels a character) of the widest of count system texts from
// first, with one more character when flag is set.
int GetCenteredTextX(int x, int first, int count, int flag);
// Whether a gauge of head-up item `item` shows its low state for value out of max.
int CheckStatusThreshold(int item, int value, int max);

// The default option-screen help text (CR LF line breaks).
extern const char* const kDefaultOptionHelp;
