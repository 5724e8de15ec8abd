/*
 * Describes how the game-wide settings record and its parts are stored, and answers a few
 * questions the front end asks of them. Each record class lists its plain members in
 * RegisterMembers and its lists in Blocks, and the record layer walks both to read or write a
 * file. A cSystemData starts from its defaults; Load then replaces them, upgrades older data and
 * checks the music numbers against a database that has to be filled first. The functions at the
 * end only read the finished record, to count ranking kinds, place text and judge gauges.
 */
#include "gamedata/system_data.h"

#include <algorithm>

#include "app/text_utils.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "records/record_blocks.h"

void cHudItem::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bShow)
    REC_MEMBER(m_bIcon)
    REC_MEMBER(m_nDigits)
    REC_MEMBER(m_bShowNumber, 204)
    REC_MEMBER(m_nLowMark, 587)
    REC_MEMBER(m_bLowPercent, 587)
    REC_STRING(m_strLabel);
  // clang-format on
}

// Files before version 204 hold no m_bShowNumber, so it is switched on after the base load, where
// reading can no longer change it. A version 203 file gives 1, while a version 204 file keeps what
// it stored.
int cHudItem::Load(cRecordReader& file) {
  int ok = cRecord::Load(file);
  if (file.Version() < 204) m_bShowNumber = 1;
  return ok;
}

// The five flags exist before Clear runs, because members are built ahead of the constructor's
// body.
cMenuSetting::cMenuSetting() : m_vFlag(5, 0) { Clear(); }

void cMenuSetting::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bEnabled);
  // clang-format on
}

void cMenuSetting::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_VALUES(m_vFlag, EmptyBlock::KeepsOld);
  // clang-format on
}

// The number and the text are both stored whatever m_nType says, so integer and text settings
// share one layout.
void cSystemSetting::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nType)
    REC_MEMBER(m_nValue)
    REC_STRING(m_strName)
    REC_STRING(m_strValue);
  // clang-format on
}

// Only the number is replaced: m_strValue keeps any earlier text, and m_nType = 0 is what marks
// the number as the valid one.
void cSystemSetting::SetInt(const std::string& name, std::int32_t value) {
  m_strName = name;
  m_nType = 0;
  m_nValue = value;
}

// The counterpart of SetInt: m_nValue keeps its earlier number, and m_nType = 1 marks the text as
// valid.
void cSystemSetting::SetString(const std::string& name, const std::string& text) {
  m_strName = name;
  m_nType = 1;
  m_strValue = text;
}

// Only the address of musicList is kept, so that database must outlive this record; Load and Save
// both read through it.
cSystemData::cSystemData(const cDatabase& musicList) : m_lpMusicList(&musicList) { SetDefaults(); }

cSystemData::cSystemData() : cSystemData(GameRecords().recDatabase) {}

// A number after a member is the data version that first stores it; a member without one is in
// every version. The numbers do not rise down the list (670 comes after 986), so they say nothing
// about a member's position.
void cSystemData::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_bExtraLife, 185)
    REC_MEMBER(m_nExtraLifeScore)
    REC_MEMBER(m_bPauseKey, 838)
    REC_MEMBER(m_bPauseMenuDraw)
    REC_MEMBER(m_nTextOption)
    REC_MEMBER(m_nFontFace, 205)
    REC_MEMBER(m_nTextDecoration, 966)
    REC_MEMBER(m_nDigitSheetMode, 170)
    REC_MEMBER(m_nDamageMinPercent, 989)
    REC_MEMBER(m_nDamageMinAdd, 989)
    REC_MEMBER(m_nImpactMinPercent, 991)
    REC_MEMBER(m_nImpactMinAdd, 991)
    REC_MEMBER(m_bCmdLoadRule, 113)
    REC_MEMBER(m_bRule855, 855)
    REC_MEMBER(m_bReplayRecord, 184)
    REC_MEMBER(m_bReplayKeySave, 943)
    REC_MEMBER(m_nReplayFileName, 933)
    REC_MEMBER(m_bReplaySaveDialog, 943)
    REC_MEMBER(m_bRule157, 157)
    REC_MEMBER(m_bChooseNewGameSlot, 821)
    REC_MEMBER(m_bShowOptionHelp, 932)
    REC_MEMBER(m_bRule296)
    REC_MEMBER(m_bRetryPrompt, 191)
    REC_MEMBER(m_bMapShowLives, 191)
    REC_MEMBER(m_bRule915, 915)
    // A stage number indexes the progress's per-stage cleared flags; a game has no more stages than that.
    REC_MEMBER_IN(m_nStageCount, 0, kStageClearFlags)
    REC_MEMBER(m_bStageSelectAll)
    REC_MEMBER(m_bStoryMapInfo, 167)
    REC_MEMBER(m_bStoryShowTotal, 167)
    REC_MEMBER(m_bStoryRestoreVars, 188)
    REC_MEMBER(m_bStoryRetryMenu, 224)
    REC_MEMBER(m_bChallengeSelectInfo, 167)
    REC_MEMBER(m_bChallengeShowTotal, 167)
    REC_MEMBER(m_bChallengeRestoreVars, 188)
    REC_MEMBER(m_bChallengeRetryMenu, 224)
    REC_MEMBER(m_bFreeRestoreVars, 188)
    REC_MEMBER(m_bDirectRestoreVars, 192)
    REC_MEMBER(m_bFullColour, 187)
    REC_MEMBER(m_cTransRed, 187)
    REC_MEMBER(m_cTransGreen, 187)
    REC_MEMBER(m_cTransBlue, 187)
    REC_MEMBER(m_bRule214, 214)
    REC_DROPPED(std::int32_t, "unused 221", 221, 260)
    REC_MEMBER(m_bRule261, 261)
    REC_MEMBER(m_bRule272, 272)
    REC_MEMBER(m_bRule287, 287)
    REC_MEMBER(m_nColorCycleStep, 515)
    REC_MEMBER(m_bPaletteCycle, 289)
    REC_MEMBER(m_bStoryMapMenu, 757)
    REC_MEMBER(m_bRule525, 525)
    REC_MEMBER(m_bRule555, 555)
    REC_MEMBER(m_bRule637, 637)
    REC_MEMBER(m_bRule669, 669)
    REC_MEMBER(m_bRule677, 677)
    REC_MEMBER(m_bRule695, 695)
    REC_MEMBER(m_bRule696, 696)
    REC_MEMBER(m_bRule697, 697)
    REC_MEMBER(m_bRule721, 721)
    REC_MEMBER(m_bRule728, 728)
    REC_MEMBER(m_bRule733, 733)
    REC_MEMBER(m_bRule744, 744)
    REC_MEMBER(m_bRule749, 749)
    REC_MEMBER(m_bRule752, 752)
    REC_MEMBER(m_bRule763A, 763)
    REC_MEMBER(m_bRule763B, 763)
    REC_MEMBER(m_bRule768, 768)
    REC_MEMBER(m_bRule773, 773)
    REC_MEMBER(m_bRule781, 781)
    REC_MEMBER(m_bRule782, 782)
    REC_MEMBER(m_bRule783, 783)
    REC_MEMBER(m_bRule793, 793)
    REC_MEMBER(m_bRule805, 805)
    REC_MEMBER(m_bRule808, 808)
    REC_MEMBER(m_bRule818A, 818)
    REC_MEMBER(m_bRule818B, 818)
    REC_MEMBER(m_bRule819, 819)
    REC_MEMBER(m_bRule822, 822)
    REC_MEMBER(m_bRule827, 827)
    REC_MEMBER(m_bRule831, 831)
    REC_MEMBER(m_bRule833, 833)
    REC_MEMBER(m_bRule837, 837)
    REC_MEMBER(m_bRule839, 839)
    REC_MEMBER(m_bRule841, 841)
    REC_MEMBER(m_bRule845A, 845)
    REC_MEMBER(m_bRule845B, 845)
    REC_MEMBER(m_bRule845C, 845)
    REC_MEMBER(m_bRule845D, 845)
    REC_MEMBER(m_bRule861, 861)
    REC_MEMBER(m_bRule875, 875)
    REC_MEMBER(m_bRule894, 894)
    REC_MEMBER(m_bRule895, 895)
    REC_MEMBER(m_bRule896, 896)
    REC_MEMBER(m_bRule897, 897)
    REC_MEMBER(m_bRule904, 904)
    REC_MEMBER(m_bRule912, 912)
    REC_MEMBER(m_bRule913, 913)
    REC_MEMBER(m_bRule981, 981)
    REC_MEMBER(m_bRule986, 986)
    REC_MEMBER(m_nFullDepth2, 670)
    REC_MEMBER(m_nFullDepth3, 670)
    REC_MEMBER(m_bRule880, 880)
    REC_STRING(m_strTitle)
    REC_STRING(m_strOptionHelp, 932);
  // clang-format on
}

// The record blocks use freshly cleared elements; texts keep their carriage returns.
void cSystemData::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_VALUES(m_vCarryOver, EmptyBlock::KeepsOld)
    BLOCK_VALUES(m_vResetMark, EmptyBlock::KeepsOld, 501)
    BLOCK_RECORDS(m_vHudItem)
    BLOCK_VALUES(m_vStartLives, EmptyBlock::KeepsOld)
    BLOCK_VALUES(m_vNoLivesLimit, EmptyBlock::KeepsOld, 191)
    BLOCK_RECORDS(m_vRanking, EmptyBlock::Clears, 186)
    BLOCK_TEXTS(m_vSysText)
    BLOCK_TEXTS(m_vSoundFile)
    BLOCK_VALUES(m_vFrontBgm, EmptyBlock::KeepsOld)
    BLOCK_VALUES(m_vFrontBgmFlag, EmptyBlock::KeepsOld, 202)
    BLOCK_RECORDS(m_vTitleCmd)
    BLOCK_RECORDS(m_vMapMenuCmd)
    BLOCK_RECORDS(m_vOptionCmd)
    BLOCK_TEXTS(m_vRankingModeText, 674)
    BLOCK_TEXTS(m_vAutoSaveText, 961)
    BLOCK_TEXTS(m_vReplayOrderText, 961)
    BLOCK_RECORDS(m_vSetting);
  // clang-format on
}

int cSystemData::Load(cRecordReader& file) {
  const std::int32_t version = file.Version();
  // A damaged file must not leave some blocks replaced and others not.
  if (!LoadWhole(*this, file)) return 0;
  // Runs only after a complete read, since the upgrade works on the stored values. A failed read
  // has already returned 0 above, with neither upgrade nor music check.
  if (version < kCurrentDataVersion) Upgrade(version);
  // Comes after the upgrade so that the numbers it checks are the final ones. Were the database
  // still empty here, every front-end music slot would become 0.
  CheckFrontBgm(*m_lpMusicList);
  return 1;
}

// The check corrects the record in memory as well as the file, so saving can change the front-end
// music of a live record.
void cSystemData::Save(cRecordWriter& file) {
  CheckFrontBgm(*m_lpMusicList);
  cRecord::Save(file);
}

// With 12 pieces in the list, 0 to 11 stay, while 12 and -1 become 0. The test for negatives has
// to come first, because the cast would turn -1 into a huge unsigned number.
void cSystemData::CheckFrontBgm(const cDatabase& db) {
  const std::size_t bgmCount = db.m_vBgm.size();
  // Negative numbers are outside the list too and would reach the music list's checked access.
  for (std::int32_t& bgm : m_vFrontBgm)
    if (bgm < 0 || static_cast<std::size_t>(bgm) >= bgmCount) bgm = 0;
}

// The master flag wins: a mode with m_bEnabled 0 gives 0 even if kinds are still marked. Otherwise
// each nonzero flag counts once, so 1, 0, 1, 1, 0 gives 3.
int cSystemData::CountMenuItems(int m) const {
  const cMenuSetting& ranking = m_vRanking.At(m);
  if (!ranking.m_bEnabled) return 0;
  return static_cast<int>(
      std::count_if(ranking.m_vFlag.begin(), ranking.m_vFlag.end(), [](std::uint8_t f) { return f != 0; }));
}

// The type is not passed on, so an entry carries both values, including one left over from an
// earlier SetInt or SetString.
std::vector<SYSTEMINIENTRY> SystemIniEntries(const std::vector<cSystemSetting>& settings) {
  std::vector<SYSTEMINIENTRY> entries;
  for (const cSystemSetting& s : settings) entries.push_back({s.m_strName, s.m_nValue, s.m_strValue});
  return entries;
}

// One left edge serves all the rows, so the widest decides it. With x 320, a widest text of 7
// characters and flag set, the result is 320 - 8 * 16 / 2 = 256. A count of 0 without flag returns
// x unchanged.
int GetCenteredTextX(const cSystemData& system, int x, int first, int count, int flag) {
  int widest = 0;
  for (int i = 0; i < count; ++i) widest = std::max(widest, CountChars(system.m_vSysText.At(first + i)));
  return x - ((widest + (flag ? 1 : 0)) * 16) / 2;
}

// Reaching the mark already counts as low, in both modes. Without m_bLowPercent the mark is
// compared with value itself and max is not used.
int CheckStatusThreshold(const cSystemData& system, int item, int value, int max) {
  const cHudItem& hud = system.m_vHudItem.At(item);
  if (!hud.m_bLowPercent) return value <= hud.m_nLowMark ? 1 : 0;
  // value * 100 / max as a double; a maximum of 0 gives +inf, -inf or NaN as the division would.
  if (max == 0) return value < 0 ? 1 : 0;
  // With a mark of 25 and max 120, a value of 30 is exactly 25 percent and gives 1; 31 is about
  // 25.8 and gives 0, where integer division would cut it to 25 and give 1. Working in double also
  // keeps value * 100 from overflowing.
  return hud.m_nLowMark >= static_cast<double>(value) * 100.0 / max ? 1 : 0;
}
