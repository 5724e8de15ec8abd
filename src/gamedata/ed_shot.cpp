/*
 * Sets up, reads, upgrades and writes the settings of a shot, and holds the parameter tables of
 * its forms and trajectories. A load reads the members, applies the version fix-ups and then
 * validates; a save validates before writing. Validation asks DataRefs for the size of the effect
 * list, so the real answers must be installed before shots are loaded or saved. While the empty
 * ones are in force, each effect index is reset to 0.
 */
#include "gamedata/ed_shot.h"

#include "app/sjis_literal.h"
#include "gamedata/data_refs.h"

void cEdShot::SetDefaults() {
  Clear();
  m_bSideOfShooter = 1;
  m_bMirrorAngle = 1;
  m_bMirrorOffsetX = 1;
  m_bMirrorOffsetY = 0;
  m_cSize = 1;
  m_cAimSlot = 0;
  m_cTargetSlot = 0;
}

// Entries stand in file order. REC_MEMBER_IN gives the lowest and highest value ahead of the
// optional first version: m_cAimSlot ranges from 0 to 3 and is stored since 767.
void cEdShot::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_cShotCount)
    REC_MEMBER_IN(m_cForm, 0, 5)
    REC_MEMBER(m_nFormParam)
    REC_MEMBER(m_cAimRef, 671)
    REC_MEMBER_IN(m_cDirection, 0, 12)
    REC_MEMBER(m_bAimTarget)
    REC_MEMBER_IN(m_cAimSlot, 0, 3, 767)
    REC_MEMBER(m_nAngle)
    REC_MEMBER(m_nAngleStep)
    REC_MEMBER(m_bMirrorAngle, 158)
    REC_MEMBER(m_nSpread)
    REC_MEMBER(m_bRotateRow)
    REC_MEMBER(m_cExtraRows)
    REC_MEMBER(m_nOffsetX)
    REC_MEMBER(m_nOffsetXStep)
    REC_MEMBER(m_nOffsetY)
    REC_MEMBER(m_nOffsetYStep)
    REC_MEMBER(m_bMirrorOffsetX)
    REC_MEMBER(m_bMirrorOffsetY)
    // The editor offers cells 0 to 119; the variable-linked parameter sets 1 to 120, and play saves
    // what it set (the carried flows of a story slot, Challenge.dat, a replay's player). Cell 120 is
    // past the sheet's 120 cells: drawing clips it to the picture like any cell, and shows nothing.
    REC_MEMBER_IN(m_nGraphic, 0, 120)
    REC_MEMBER(m_cZ)
    REC_MEMBER(m_bInvisible)
    REC_MEMBER(m_bSideOfShooter)
    REC_MEMBER_IN(m_cSide, 0, 7)  // the eight sides
    REC_MEMBER(m_cShotOpt6)
    REC_MEMBER(m_cSize)
    REC_MEMBER(m_cShotOpt7)
    REC_MEMBER(m_cPathOrSword)
    REC_MEMBER(m_nPathParam)
    REC_MEMBER_IN(m_cTargetSlot, 0, 3, 767)
    REC_MEMBER(m_bFollowScroll, 211)
    REC_MEMBER(m_nSpeed)
    REC_MEMBER(m_nSpeedStep)
    REC_MEMBER(m_bAccel, 213)
    REC_MEMBER(m_nAccel, 213)
    REC_MEMBER(m_nAccelStep, 213)
    REC_MEMBER(m_nRange)
    REC_MEMBER(m_bLimitRange)
    REC_MEMBER(m_nRangeStep)
    REC_MEMBER(m_bStopAtRange)
    REC_MEMBER(m_bLimitLife)
    REC_MEMBER(m_nLife)
    REC_MEMBER(m_nLifeStep)
    REC_MEMBER(m_bPassBlocks)
    REC_MEMBER(m_bPierceChara)
    REC_MEMBER(m_bPierceBlockChara, 636)
    REC_MEMBER(m_bBreakable)
    REC_MEMBER(m_cStrength)
    REC_MEMBER(m_nPower)
    REC_MEMBER(m_nShotValue1)
    REC_MEMBER(m_cImpact)
    REC_MEMBER(m_sEffect)
    REC_MEMBER(m_cItemPalette)
    REC_MEMBER(m_sItemIndex)
    REC_MEMBER(m_cBlockMode)
    REC_MEMBER(m_bProtectPlayer)
    REC_MEMBER(m_bProtectCharas, 197)
    REC_MEMBER(m_cPalette)
    REC_MEMBER(m_sDefIndex)
    REC_MEMBER(m_cSummonSide)
    REC_MEMBER(m_bSummonReverse)
    REC_MEMBER(m_cShotOpt15)
    REC_MEMBER(m_bShooterTriggers, 762)
    REC_MEMBER(m_cShooterTriggerArg, 762);
  // clang-format on
}

namespace {
// Most steps fill in members that old files lack. Where one flag used to cover two cases, the
// newer flag copies it, so an old shot that pierced characters also pierces block characters. For
// step 212, trajectory 5 switches m_bFollowScroll on and trajectory 3 leaves it off.
const RecordFixup<cEdShot> kShotFixups[] = {
    {158, [](cEdShot& s) { s.m_bMirrorAngle = 0; }},
    {197, [](cEdShot& s) { s.m_bProtectCharas = s.m_bProtectPlayer; }},
    // Trajectories 4..7 were the homing ones before homing became a switch of its own.
    {212, [](cEdShot& s) { s.m_bFollowScroll = s.m_cPathOrSword >= 4 && s.m_cPathOrSword <= 7; }},
    {213,
     [](cEdShot& s) {
       // Shots from before version 213 had no acceleration, so the switch and both values are
       // cleared together.
       s.m_bAccel = 0;
       s.m_nAccel = 0;
       s.m_nAccelStep = 0;
     }},
    {636, [](cEdShot& s) { s.m_bPierceBlockChara = s.m_bPierceChara; }},
    {671, [](cEdShot& s) { s.m_cAimRef = 0; }},
};
}  // namespace

int cEdShot::Load(cRecordReader& file) {
  // The short circuit matters: fix-ups must not run on members that were not fully read, and
  // validation needs the upgraded values.
  if (!cRecord::Load(file) || !ApplyFixups(*this, file, kShotFixups)) return 0;
  Validate();
  return 1;
}

void cEdShot::Save(cRecordWriter& file) {
  Validate();
  cRecord::Save(file);
}

void cEdShot::Validate() {
  // A size of 0 or less becomes 1, the same value a new shot starts with.
  if (m_cSize <= 0) m_cSize = 1;
  // With 12 effects, index 11 stays while 12 or -1 becomes 0. If the list size is kListUnknown,
  // the index is kept as it is.
  if (!HoldsRef(m_sEffect, DataRefs().ListSize(DbList::Effect))) m_sEffect = 0;
}

// One row for each form, in the order of the numbers 0 to 5 that m_cForm may hold, with up to
// three parameters as name, lowest and highest value. Row 3, for example, takes a spacing of 0 to
// 40, 1 to 50 columns and a column spacing of 0 to 40. Stored shots refer to rows by position, so
// inserting one in the middle would change the meaning of existing data.
const SHOTPARAM ShotFormParam[kShotFormCount][3] = {
    // 直進A
    {{"間隔(hbl)"_sjis, 0, 40}, {"", 0, 0}, {"", 0, 0}},
    // 直進B
    {{"間隔(hbl)"_sjis, 0, 40}, {"", 0, 0}, {"", 0, 0}},
    // 拡散
    {{"角度"_sjis, 0, 180}, {"", 0, 0}, {"", 0, 0}},
    // 落雷
    {{"間隔(hbl)"_sjis, 0, 40}, {"列の数"_sjis, 1, 50}, {"列の間隔(hbl)"_sjis, 0, 40}},
    // 爆発
    {{"", 0, 0}, {"", 0, 0}, {"", 0, 0}},
    // 包囲
    {{"距離(hbl)"_sjis, 0, 40}, {"", 0, 0}, {"", 0, 0}},
};
// Laid out like the form table, one row for each trajectory number. Rows 4 to 7 are the homing
// ones that fix-up 212 tests for, so they must keep their places. Rows 5 and 7 take the same
// parameters and differ in what happens when the target dies: 5 stops homing, 7 picks another
// target.
const SHOTPARAM ShotPathParam[kShotPathCount][3] = {
    // 直進
    {{"", 0, 0}, {"", 0, 0}, {"", 0, 0}},
    // 主人公を狙う
    {{"軌道変更(hbl)"_sjis, 0, 40}, {"", 0, 0}, {"", 0, 0}},
    // 近いキャラを狙う
    {{"軌道変更(hbl)"_sjis, 0, 40}, {"対象勢力"_sjis, 0, 7}, {"", 0, 0}},
    // ターゲットを狙う
    {{"軌道変更(hbl)"_sjis, 0, 40}, {"", 0, 0}, {"", 0, 0}},
    // 主人公へ誘導
    {{"誘導開始(hbl)"_sjis, 0, 40}, {"誘導終了(hbl)"_sjis, 0, 999}, {"", 0, 0}},
    // 近いキャラへ誘導（対象死亡時、誘導を無効化）
    {{"誘導開始(hbl)"_sjis, 0, 40}, {"誘導終了(hbl)"_sjis, 0, 999}, {"対象勢力"_sjis, 0, 7}},
    // ターゲットへ誘導
    {{"誘導開始(hbl)"_sjis, 0, 40}, {"誘導終了(hbl)"_sjis, 0, 999}, {"", 0, 0}},
    // 近いキャラへ誘導（対象死亡時、対象を変更）
    {{"誘導開始(hbl)"_sjis, 0, 40}, {"誘導終了(hbl)"_sjis, 0, 999}, {"対象勢力"_sjis, 0, 7}},
    // ウェーブ
    {{"波の最大(hbl)"_sjis, 0, 100}, {"波の速度"_sjis, 0, 100}, {"開始角度"_sjis, 0, 359}},
    // 落下
    {{"軌道変更(hbl)"_sjis, 0, 40}, {"", 0, 0}, {"", 0, 0}},
};
