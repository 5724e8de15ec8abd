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

  std::int32_t m_bShow = 0;
  std::int32_t m_bIcon = 0;        // a 16 x 16 icon instead of the label
  std::int32_t m_nDigits = 0;      // width of the value in 16-pixel cells
  std::int32_t m_bShowNumber = 0;  // gauges: the number over the gauge too
  std::int32_t m_nLowMark = 0;     // gauges: the low mark
  std::int32_t m_bLowPercent = 0;  // gauges: the low mark is a percentage of the maximum
  std::string m_strLabel;
};

// A master flag and a list of on/off flags: per play mode, whether it keeps rankings and which of
// the five ranking kinds (score, remaining time, clear time, remaining HP, remaining SP).
class cMenuSetting : public cRecord {
 public:
  cMenuSetting();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;

  std::int32_t m_bEnabled = 0;
  CheckedVector<std::uint8_t> m_vFlag;
};

// One setting that System.ini may override, by its name.
class cSystemSetting : public cRecord {
 public:
  cSystemSetting() { Clear(); }
  void RegisterMembers(unsigned version) override;
  void SetInt(const std::string& name, std::int32_t value);
  void SetString(const std::string& name, const std::string& text);

  std::int32_t m_nType = 0;  // 0 integer, 1 text
  std::int32_t m_nValue = 0;
  std::string m_strName;
  std::string m_strValue;
};

class cDatabase;

class cSystemData : public cRecord {
 public:
  // musicList: the database whose music list the music check of Load and Save reads; the game's own
  // unless the record belongs to another game's data, as when a builder writes a whole folder.
  explicit cSystemData(const cDatabase& musicList);
  cSystemData();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;

  void SetDefaults();
  // Applied to files older than the current data version, after their last block.
  void Upgrade(std::int32_t fileVersion);
  // Front-end music numbers outside the music list of db become 0 (none).
  void CheckFrontBgm(const cDatabase& db);
  // Ranking kinds switched on for play mode m; 0 when the mode keeps no rankings.
  int CountMenuItems(int m) const;

  // The rule switches by what they do. Each restores an earlier run-time rule; the loader's upgrade
  // turns most of them on for games older than the version noted. Readers use these names.
  int OldScrollFollow() const { return m_bRule214; }           // < 214
  int ScaleKeepBoxBottom() const { return m_bRule261; }        // < 261
  int NoFlowFrameLimit() const { return m_bRule525; }          // < 525
  int ThunderNoGap() const { return m_bRule555; }              // < 555
  int KeySeqLenient() const { return m_bRule669; }             // < 669
  int KeepNegativeMoveTime() const { return m_bRule695; }      // < 695
  int WarpDiagonalFlyOnly() const { return m_bRule721; }       // < 721
  int ChargeAngleAlt() const { return m_bRule728; }            // < 728
  int FlowTryOnTrigger() const { return m_bRule744; }          // < 744
  int ExprKeepsRightOperand() const { return m_bRule752; }     // < 752
  int BodyTriggersAtOnce() const { return m_bRule763A; }       // < 763
  int IgnoreNoAxis() const { return m_bRule773; }              // < 773
  int KeepImpactOnHeadHit() const { return m_bRule781; }       // < 781
  int DistNoPartnerUpdate() const { return m_bRule782; }       // < 782
  int TurnIgnoresSign() const { return m_bRule805; }           // < 805
  int KeepImpactOnCharaHeadHit() const { return m_bRule808; }  // < 808
  int UnstickByContacts() const { return m_bRule818A; }        // < 818
  int UnlimitedLivesReadZero() const { return m_bRule819; }    // < 819
  int WarpToCell() const { return m_bRule822; }                // < 822
  int OldGiantScale() const { return m_bRule831; }             // < 831
  int LooseBlockCharaTests() const { return m_bRule839; }      // < 839
  int ImpactYAlwaysApply() const { return m_bRule841; }        // < 841
  int JumpRule() const { return m_bRule845A; }                 // < 845
  int RideYOnlyAirborne() const { return m_bRule845D; }        // 656 .. 844
  int JumpDamping() const { return m_bRule845C; }              // < 845
  int NoCharaBatch() const { return m_bRule855; }              // < 855
  int FlowTryBeforeConds() const { return m_bRule861; }        // < 861
  int KeepKeyEdgeOnStop() const { return m_bRule875; }         // < 875
  int WarpBottomAlt() const { return m_bRule894; }             // 822 .. 893
  int OldStatusPosition() const { return m_bRule895; }         // < 895
  int StatusYCentre() const { return m_bRule896; }             // 890 .. 895
  int ImpactKeepsApplied() const { return m_bRule897; }        // < 897
  int StopErasesEndedAnime() const { return m_bRule904; }      // < 904
  int OldPushRules() const { return m_bRule912; }              // < 912
  int ResultClearsFB() const { return m_bRule981; }            // 980 exactly
  int CharaPicRows16() const { return m_bRule986; }            // < 986
  // Rules and settings the stage reads as the file stores them (no upgrade, or one that keeps them off).
  int FollowTurnToPoint() const { return m_bRule783; }    // < 783
  int NoRangeHeightAdjust() const { return m_bRule733; }  // < 733
  int FlyKeepsGround() const { return m_bRule818B; }      // < 818
  int AlwaysSaveOnClear() const { return m_bRule915; }
  int SkipHarmlessShots() const { return m_bRule763B; }  // < 763
  int CharaJumpAtOnce() const { return m_bRule749; }     // < 749
  int CharaJumpAirSteps() const { return m_bRule845B; }  // < 845
  int KeepDefeated() const { return m_bRule272; }
  int FixedScreenRect() const { return m_bRule913; }             // < 913
  int LandWhileRising() const { return m_bRule677; }             // < 677
  int AltFall() const { return m_bRule793; }                     // < 793
  int FlyingObjectsInBlocks() const { return m_bRule837; }       // < 837
  int KeepPlayerChangesOnRestart() const { return m_bRule827; }  // < 827
  int StrictBlockSummon() const { return m_bRule637; }           // <= 616
  int StartAllCharacters() const { return m_bRule697; }          // < 697
  // Off (< 287): an invincible character keeps its drawing; on, Direct3D tints it from the colour cycle.
  int InvincTint() const { return m_bRule287; }
  // A clone's offset moves the character only; its placement position stays (< 768).
  int CloneKeepsHome() const { return m_bRule768; }
  // A picture on a character follows it every frame (817 .. 832, and as the file stores it).
  int PicturesFollowOwner() const { return m_bRule833; }
  // Settings of the front end and the start, read as the file stores them.
  // The title menu is drawn from the game-mode picture sheet, else as text rows (< 157 off).
  int TitleMenuPicture() const { return m_bRule157; }
  // A story stage starts with the lives the player has (plus one), else with the mode's start lives.
  int StartLivesFromCurrent() const { return m_bRule296; }
  // A stage started directly (outside test play) leads back to the title, without rankings; test
  // play without a stage on its command line drops the FreeStage setting.
  int DirectStartToTitle() const { return m_bRule880; }

  std::int32_t m_bExtraLife = 0;
  std::int32_t m_nExtraLifeScore = 0;
  std::int32_t m_bPauseKey = 0;
  std::int32_t m_bPauseMenuDraw = 0;
  std::int32_t m_nTextOption = 0;
  std::int32_t m_nFontFace = 0;
  std::int32_t m_nTextDecoration = 0;
  std::int32_t m_nDigitSheetMode = 0;
  std::int32_t m_nDamageMinPercent = 0;
  std::int32_t m_nDamageMinAdd = 0;
  std::int32_t m_nImpactMinPercent = 0;
  std::int32_t m_nImpactMinAdd = 0;
  std::int32_t m_bCmdLoadRule = 0;
  std::int32_t m_bRule855 = 0;
  std::int32_t m_bReplayRecord = 0;
  std::int32_t m_bReplayKeySave = 0;
  std::int32_t m_nReplayFileName = 0;
  std::int32_t m_bReplaySaveDialog = 0;
  std::int32_t m_bRule157 = 0;
  std::int32_t m_bChooseNewGameSlot = 0;
  std::int32_t m_bShowOptionHelp = 0;
  std::int32_t m_bRule296 = 0;
  std::int32_t m_bRetryPrompt = 0;
  std::int32_t m_bMapShowLives = 0;
  std::int32_t m_bRule915 = 0;
  std::int32_t m_nStageCount = 0;
  std::int32_t m_bStageSelectAll = 0;
  std::int32_t m_bStoryMapInfo = 0;
  std::int32_t m_bStoryShowTotal = 0;
  std::int32_t m_bStoryRestoreVars = 0;
  std::int32_t m_bStoryRetryMenu = 0;
  std::int32_t m_bChallengeSelectInfo = 0;
  std::int32_t m_bChallengeShowTotal = 0;
  std::int32_t m_bChallengeRestoreVars = 0;
  std::int32_t m_bChallengeRetryMenu = 0;
  std::int32_t m_bFreeRestoreVars = 0;
  std::int32_t m_bDirectRestoreVars = 0;
  std::int32_t m_bFullColour = 0;
  std::uint8_t m_cTransRed = 0;
  std::uint8_t m_cTransGreen = 0;
  std::uint8_t m_cTransBlue = 0;
  std::int32_t m_bRule214 = 0;
  std::int32_t m_bRule261 = 0;
  std::int32_t m_bRule272 = 0;
  std::int32_t m_bRule287 = 0;
  std::int32_t m_nColorCycleStep = 0;
  std::int32_t m_bPaletteCycle = 0;
  std::int32_t m_bStoryMapMenu = 0;
  std::int32_t m_bRule525 = 0;
  std::int32_t m_bRule555 = 0;
  std::int32_t m_bRule637 = 0;
  std::int32_t m_bRule669 = 0;
  std::int32_t m_bRule677 = 0;
  std::int32_t m_bRule695 = 0;
  std::int32_t m_bRule696 = 0;
  std::int32_t m_bRule697 = 0;
  std::int32_t m_bRule721 = 0;
  std::int32_t m_bRule728 = 0;
  std::int32_t m_bRule733 = 0;
  std::int32_t m_bRule744 = 0;
  std::int32_t m_bRule749 = 0;
  std::int32_t m_bRule752 = 0;
  std::int32_t m_bRule763A = 0;
  std::int32_t m_bRule763B = 0;
  std::int32_t m_bRule768 = 0;
  std::int32_t m_bRule773 = 0;
  std::int32_t m_bRule781 = 0;
  std::int32_t m_bRule782 = 0;
  std::int32_t m_bRule783 = 0;
  std::int32_t m_bRule793 = 0;
  std::int32_t m_bRule805 = 0;
  std::int32_t m_bRule808 = 0;
  std::int32_t m_bRule818A = 0;
  std::int32_t m_bRule818B = 0;
  std::int32_t m_bRule819 = 0;
  std::int32_t m_bRule822 = 0;
  std::int32_t m_bRule827 = 0;
  std::int32_t m_bRule831 = 0;
  std::int32_t m_bRule833 = 0;
  std::int32_t m_bRule837 = 0;
  std::int32_t m_bRule839 = 0;
  std::int32_t m_bRule841 = 0;
  std::int32_t m_bRule845A = 0;
  std::int32_t m_bRule845B = 0;
  std::int32_t m_bRule845C = 0;
  std::int32_t m_bRule845D = 0;
  std::int32_t m_bRule861 = 0;
  std::int32_t m_bRule875 = 0;
  std::int32_t m_bRule894 = 0;
  std::int32_t m_bRule895 = 0;
  std::int32_t m_bRule896 = 0;
  std::int32_t m_bRule897 = 0;
  std::int32_t m_bRule904 = 0;
  std::int32_t m_bRule912 = 0;
  std::int32_t m_bRule913 = 0;
  std::int32_t m_bRule981 = 0;
  std::int32_t m_bRule986 = 0;
  std::int32_t m_nFullDepth2 = 0;
  std::int32_t m_nFullDepth3 = 0;
  std::int32_t m_bRule880 = 0;

  std::string m_strTitle;
  std::string m_strOptionHelp;

  CheckedVector<std::uint8_t> m_vCarryOver;     // 25: statuses carried from stage to stage
  CheckedVector<std::uint8_t> m_vResetMark;     // 25: per-game values of the save data that are reset
  CheckedVector<cHudItem> m_vHudItem;           // 5
  CheckedVector<std::int32_t> m_vStartLives;    // per play mode
  CheckedVector<std::int32_t> m_vNoLivesLimit;  // per play mode: 1 unlimited
  CheckedVector<cMenuSetting> m_vRanking;       // per play mode
  CheckedVector<std::string> m_vSysText;        // 39
  CheckedVector<std::string> m_vSoundFile;      // 18
  CheckedVector<std::int32_t> m_vFrontBgm;      // 6 front-end music slots, numbers in the database's music list
  CheckedVector<std::uint8_t> m_vFrontBgmFlag;  // 6
  CheckedVector<cCmd> m_vTitleCmd;              // 7
  CheckedVector<cCmd> m_vMapMenuCmd;            // 4
  CheckedVector<cCmd> m_vOptionCmd;             // 10
  CheckedVector<std::string> m_vRankingModeText;
  CheckedVector<std::string> m_vAutoSaveText;
  CheckedVector<std::string> m_vReplayOrderText;
  CheckedVector<cSystemSetting> m_vSetting;  // 11, by the System.ini key in m_strName

 private:
  const cDatabase* m_lpMusicList;  // not stored
};

// The settings list as System.ini's reader takes it.
std::vector<SYSTEMINIENTRY> SystemIniEntries(const std::vector<cSystemSetting>& settings);

// x moved left by half the width (16 pixels a character) of the widest of count system texts from
// first, with one more character when flag is set.
int GetCenteredTextX(const cSystemData& system, int x, int first, int count, int flag);
// Whether a gauge of head-up item `item` shows its low state for value out of max.
int CheckStatusThreshold(const cSystemData& system, int item, int value, int max);

// The default option-screen help text (CR LF line breaks).
extern const char* const kDefaultOptionHelp;
