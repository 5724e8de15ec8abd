/*
 * Builds one table that lists, for each command kind, the parameters an arrange can reach by
 * index, each with its name and range, and the functions that read and write them. The rows of
 * kParamRows are grouped by kind on first use, and a row's place within its kind is the index
 * GetParam and SetParam take. Both go through DescField, which turns kind and index into an
 * address and a width, in the move settings, the shot settings, the sound number or the parameter
 * list. The range is only stored with the descriptor; no function here holds a value to it.
 */
#include "play/flow/param_desc.h"

#include "app/sjis_literal.h"
#include "gamedata/cmd_kind_tables.h"
#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/world/play_math.h"

namespace {

// The members of the move settings an arrange reaches.
enum : int {
  // These numbers are what the PARAM_MOVE rows hold and what MoveField switches on. A new one
  // needs a case there, or it resolves to no storage: reads give 0 and writes are dropped.
  MV_POSX,
  MV_DOTX,
  MV_POSY,
  MV_DOTY,
  MV_ANGLE,
  MV_ANGLESTEP,
  MV_SECOND,
  MV_SECONDSTEP,
  MV_DIST,
  MV_DISTSTEP
};
// The members of the shot settings an arrange reaches.
enum : int {
  // The numbering starts at 0 again, as in the move list above, so a field number means something
  // only together with its row's target: 0 is MV_POSX under PARAM_MOVE and SH_GRAPHIC under
  // PARAM_SHOT.
  SH_GRAPHIC,
  SH_Z,
  SH_FORM1,
  SH_FORM2,
  SH_FORM3,
  // Shared by kinds 11, 13, 14 and 15: the number of shots for the first, the number of things
  // summoned for the others.
  SH_COUNT,
  SH_ROWS,
  SH_ANGLE,
  SH_ANGLESTEP,
  SH_SPREAD,
  SH_OFFX,
  SH_OFFXSTEP,
  SH_OFFY,
  SH_OFFYSTEP,
  SH_SIDE,
  SH_PATH1,
  SH_PATH2,
  SH_PATH3,
  SH_SPEED,
  SH_SPEEDSTEP,
  SH_ACCEL,
  SH_ACCELSTEP,
  // A flight distance for kind 11, but kinds 14 and 15 keep their time of existence here and not
  // in SH_LIFE.
  SH_RANGE,
  SH_RANGESTEP,
  SH_LIFE,
  SH_LIFESTEP,
  SH_STRENGTH,
  SH_POWER,
  SH_IMPACT,
  SH_EFFECT,
  SH_ITEM,
  // One member with three uses: the rows name it a block in kind 13, a character in kind 14 and an
  // item in kind 15.
  SH_DEF,
};

// One line of the static table. How nField is read depends on nTarget: an MV_ or SH_ number for
// the move and shot settings, a position in the command's parameter list for PARAM_VALUE, and
// nothing for PARAM_SOUND, which has a single member.
struct PARAMROW {
  int nKind;
  const char* szName;
  std::int32_t nMin, nMax;
  int nTarget;
  int nField;
};

// The order of the rows within a kind matters, since it gives them their indices: in kind 2 the
// first row is index 0 and the angle is index 4. A row inserted or moved shifts those after it in
// its kind, and an index kept elsewhere would then reach another member. The order of the kinds
// among themselves has no effect. Each nKind must be below kCmdKindCount, because it indexes the
// table directly.
const PARAMROW kParamRows[] = {
    {2, "目標X"_sjis, -16383, 16383, PARAM_MOVE, MV_POSX},
    {2, "目標X(dot)"_sjis, -640, 640, PARAM_MOVE, MV_DOTX},
    {2, "目標Y"_sjis, -16383, 16383, PARAM_MOVE, MV_POSY},
    {2, "目標Y(dot)"_sjis, -640, 640, PARAM_MOVE, MV_DOTY},
    {2, "角度"_sjis, -7200, 7200, PARAM_MOVE, MV_ANGLE},
    {2, "分身値による増加角度"_sjis, -7200, 7200, PARAM_MOVE, MV_ANGLESTEP},
    {5, "目標のズレX(bl)"_sjis, -640, 640, PARAM_MOVE, MV_POSX},
    {5, "目標Xのズレ(dot)"_sjis, -640, 640, PARAM_MOVE, MV_DOTX},
    {5, "目標Yのズレ(bl)"_sjis, -640, 640, PARAM_MOVE, MV_POSY},
    {5, "目標Yのズレ(dot)"_sjis, -640, 640, PARAM_MOVE, MV_DOTY},
    {5, "角度"_sjis, -7200, 7200, PARAM_MOVE, MV_ANGLE},
    {5, "分身値による増加角度"_sjis, -7200, 7200, PARAM_MOVE, MV_ANGLESTEP},
    {6, "誘導性能の悪さ"_sjis, 0, 10, PARAM_MOVE, MV_SECOND},
    {6, "分身値による増加誘導性能の悪さ"_sjis, 0, 10, PARAM_MOVE, MV_SECONDSTEP},
    {6, "目標Xのズレ(bl)"_sjis, -640, 640, PARAM_MOVE, MV_POSX},
    {6, "目標Xのズレ(dot)"_sjis, -640, 640, PARAM_MOVE, MV_DOTX},
    {6, "目標Yのズレ(bl)"_sjis, -640, 640, PARAM_MOVE, MV_POSY},
    {6, "目標Yのズレ(dot)"_sjis, -640, 640, PARAM_MOVE, MV_DOTY},
    {9, "効果音"_sjis, 1, 9999, PARAM_SOUND, 0},
    {10, "効果音"_sjis, 1, 9999, PARAM_SOUND, 0},
    {11, "グラフィック"_sjis, 1, 120, PARAM_SHOT, SH_GRAPHIC},
    {11, "Z座標"_sjis, 0, 7, PARAM_SHOT, SH_Z},
    {11, "フォーメーション固有1"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM1},
    {11, "フォーメーション固有2"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM2},
    {11, "フォーメーション固有3"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM3},
    {11, "発射数"_sjis, 1, 127, PARAM_SHOT, SH_COUNT},
    {11, "発射数に対する分身数"_sjis, 0, 20, PARAM_SHOT, SH_ROWS},
    {11, "角度のズレ"_sjis, -7200, 7200, PARAM_SHOT, SH_ANGLE},
    {11, "分身値による角度のズレ"_sjis, -7200, 7200, PARAM_SHOT, SH_ANGLESTEP},
    {11, "分散角度"_sjis, 0, 180, PARAM_SHOT, SH_SPREAD},
    {11, "発射位置のズレX(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFX},
    {11, "分身値による発射位置のズレX(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFXSTEP},
    {11, "発射位置のズレY(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFY},
    {11, "分身値による発射位置のズレY(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFYSTEP},
    {11, "効果音"_sjis, 1, 9999, PARAM_SOUND, 0},
    {11, "勢力"_sjis, 0, 7, PARAM_SHOT, SH_SIDE},
    {11, "移動タイプ固有1"_sjis, 0, 2147483647, PARAM_SHOT, SH_PATH1},
    {11, "移動タイプ固有2"_sjis, 0, 2147483647, PARAM_SHOT, SH_PATH2},
    {11, "移動タイプ固有3"_sjis, 0, 2147483647, PARAM_SHOT, SH_PATH3},
    {11, "速度"_sjis, -200, 200, PARAM_SHOT, SH_SPEED},
    {11, "分身値による増加速度"_sjis, -200, 200, PARAM_SHOT, SH_SPEEDSTEP},
    {11, "加速度"_sjis, -200, 200, PARAM_SHOT, SH_ACCEL},
    {11, "分身値による増加加速度"_sjis, -200, 200, PARAM_SHOT, SH_ACCELSTEP},
    {11, "飛距離(hbl)"_sjis, 0, 64, PARAM_SHOT, SH_RANGE},
    {11, "分身値による増加飛距離"_sjis, -40, 40, PARAM_SHOT, SH_RANGESTEP},
    {11, "存在時間(1/10s)"_sjis, 1, 999, PARAM_SHOT, SH_LIFE},
    {11, "分身値よる増加存在時間"_sjis, -99, 99, PARAM_SHOT, SH_LIFESTEP},
    {11, "消滅値"_sjis, 1, 9, PARAM_SHOT, SH_STRENGTH},
    {11, "威力"_sjis, -999999, 999999, PARAM_SHOT, SH_POWER},
    {11, "衝撃"_sjis, -20, 20, PARAM_SHOT, SH_IMPACT},
    {11, "エフェクト"_sjis, 1, 999, PARAM_SHOT, SH_EFFECT},
    {11, "取得アイテム"_sjis, 1, 9999, PARAM_SHOT, SH_ITEM},
    {12, "勢力"_sjis, 0, 7, PARAM_SHOT, SH_SIDE},
    {12, "Z座標"_sjis, 0, 7, PARAM_SHOT, SH_Z},
    {12, "威力"_sjis, -999999, 999999, PARAM_SHOT, SH_POWER},
    {12, "衝撃"_sjis, -20, 20, PARAM_SHOT, SH_IMPACT},
    {12, "エフェクト"_sjis, 1, 999, PARAM_SHOT, SH_EFFECT},
    {12, "取得アイテム"_sjis, 1, 9999, PARAM_SHOT, SH_ITEM},
    {12, "効果音"_sjis, 1, 9999, PARAM_SOUND, 0},
    {13, "ブロック"_sjis, 1, 9999, PARAM_SHOT, SH_DEF},
    {13, "フォーメーション固有1"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM1},
    {13, "フォーメーション固有2"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM2},
    {13, "フォーメーション固有3"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM3},
    {13, "数"_sjis, 1, 127, PARAM_SHOT, SH_COUNT},
    {13, "召喚位置のズレX(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFX},
    {13, "召喚位置のズレY(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFY},
    {13, "効果音"_sjis, 1, 9999, PARAM_SOUND, 0},
    {14, "キャラ"_sjis, 1, 9999, PARAM_SHOT, SH_DEF},
    {14, "存在時間(1/10s)"_sjis, 1, 9999, PARAM_SHOT, SH_RANGE},
    {14, "勢力"_sjis, 0, 7, PARAM_SHOT, SH_SIDE},
    {14, "フォーメーション固有1"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM1},
    {14, "フォーメーション固有2"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM2},
    {14, "フォーメーション固有3"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM3},
    {14, "数"_sjis, 1, 127, PARAM_SHOT, SH_COUNT},
    {14, "召喚位置のズレX(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFX},
    {14, "召喚位置のズレY(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFY},
    {14, "効果音"_sjis, 1, 9999, PARAM_SOUND, 0},
    {15, "アイテム"_sjis, 1, 9999, PARAM_SHOT, SH_DEF},
    {15, "存在時間(1/10s)"_sjis, 1, 9999, PARAM_SHOT, SH_RANGE},
    {15, "フォーメーション固有1"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM1},
    {15, "フォーメーション固有2"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM2},
    {15, "フォーメーション固有3"_sjis, 0, 2147483647, PARAM_SHOT, SH_FORM3},
    {15, "数"_sjis, 1, 127, PARAM_SHOT, SH_COUNT},
    {15, "召喚位置のズレX(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFX},
    {15, "召喚位置のズレY(dot)"_sjis, -640, 640, PARAM_SHOT, SH_OFFY},
    {15, "効果音"_sjis, 1, 9999, PARAM_SOUND, 0},
    {17, "次のステージの番号"_sjis, 1, 99, PARAM_VALUE, 1},
    {17, "次のステージの初期位置X(bl)"_sjis, 0, 999, PARAM_VALUE, 6},
    {17, "次のステージの初期位置Y(bl)"_sjis, 0, 999, PARAM_VALUE, 7},
    {17, "クリア後のワールドマップの位置X"_sjis, 0, 999, PARAM_VALUE, 3},
    {17, "クリア後のワールドマップの位置Y"_sjis, 0, 999, PARAM_VALUE, 4},
    {19, "メッセージID"_sjis, 0, 999, PARAM_VALUE, 13},
    {19, "座標X"_sjis, 0, 16383, PARAM_VALUE, 1},
    {19, "座標Y"_sjis, 0, 16383, PARAM_VALUE, 2},
    {19, "表示位置のズレX(dot)"_sjis, -999, 999, PARAM_VALUE, 3},
    {19, "表示位置のズレY(dot)"_sjis, -999, 999, PARAM_VALUE, 4},
    {20, "距離(hbl)"_sjis, 0, 64, PARAM_MOVE, MV_DIST},
    {20, "分身値による増加距離(hbl)"_sjis, -40, 40, PARAM_MOVE, MV_DISTSTEP},
    {20, "目標X"_sjis, -16383, 16383, PARAM_MOVE, MV_POSX},
    {20, "目標Y"_sjis, -16383, 16383, PARAM_MOVE, MV_POSY},
    {20, "目標Xのズレ(dot)"_sjis, -640, 640, PARAM_MOVE, MV_DOTX},
    {20, "目標Yのズレ(dot)"_sjis, -640, 640, PARAM_MOVE, MV_DOTY},
    {21, "対象勢力"_sjis, 0, 7, PARAM_VALUE, 2},
    {21, "対象キャラID"_sjis, 0, 99, PARAM_VALUE, 10},
    {21, "キャラ変数と比較する数値"_sjis, -999999, 999999, PARAM_VALUE, 13},
    {22, "変数（左辺）"_sjis, 1, 999, PARAM_VALUE, 2},
    {22, "定数"_sjis, -999999, 999999, PARAM_VALUE, 8},
    {22, "乱数の最小値"_sjis, -999999, 999999, PARAM_VALUE, 9},
    {22, "乱数の最大値"_sjis, -999999, 999999, PARAM_VALUE, 10},
    {22, "変数（右辺）"_sjis, 1, 999, PARAM_VALUE, 15},
    {24, "対象勢力"_sjis, 0, 7, PARAM_VALUE, 1},
    {25, "アイテム"_sjis, 1, 9999, PARAM_VALUE, 1},
    {26, "グラフィック"_sjis, 1, 999, PARAM_VALUE, 1},
    {26, "ズレ"_sjis, -999, 999, PARAM_VALUE, 2},
    {29, "エフェクト"_sjis, 1, 999, PARAM_VALUE, 0},
    {29, "座標X"_sjis, 0, 16383, PARAM_VALUE, 2},
    {29, "座標Y"_sjis, 0, 16383, PARAM_VALUE, 3},
    {29, "表示位置のズレX(dot)"_sjis, -999, 999, PARAM_VALUE, 4},
    {29, "表示位置のズレY(dot)"_sjis, -999, 999, PARAM_VALUE, 5},
    {29, "拡大率(%)"_sjis, 1, 1000, PARAM_VALUE, 7},
    {30, "キャラエフェクト"_sjis, 1, 999, PARAM_VALUE, 0},
    {31, "画面エフェクト"_sjis, 1, 999, PARAM_VALUE, 0},
    {32, "ピクチャー"_sjis, 1, 9999, PARAM_VALUE, 0},
    {32, "ピクチャーID"_sjis, 0, 999, PARAM_VALUE, 13},
    {32, "座標X"_sjis, 0, 16383, PARAM_VALUE, 2},
    {32, "座標Y"_sjis, 0, 16383, PARAM_VALUE, 3},
    {32, "表示位置のズレX(dot)"_sjis, -999, 999, PARAM_VALUE, 4},
    {32, "表示位置のズレY(dot)"_sjis, -999, 999, PARAM_VALUE, 5},
    {32, "拡大率(%)"_sjis, 1, 1000, PARAM_VALUE, 7},
    {33, "R", 0, 255, PARAM_VALUE, 0},  // R
    {33, "G", 0, 255, PARAM_VALUE, 1},  // G
    {33, "B", 0, 255, PARAM_VALUE, 2},  // B
    {33, "%", 0, 100, PARAM_VALUE, 3},  // %
    {34, "背景番号"_sjis, 1, 8, PARAM_VALUE, 0},
    {35, "効果音"_sjis, 1, 9999, PARAM_VALUE, 0},
    {36, "BGM", 1, 999, PARAM_VALUE, 0},  // BGM
};

// An address without a type, plus the width in bits that tells GetParam and SetParam which signed
// integer to treat it as. The width must match the member's real size, since a wider one would
// read and overwrite its neighbours. A null address means the command has no such field. The
// address points into the command's own data, so it is to be used at once and not kept.
struct FIELDREF {
  void* lpStorage = nullptr;
  int nWidth = 32;
};

// Every member here is reached as 16 bits, and the ranges in the move rows fit that; a row with a
// wider range would need a wider member as well.
FIELDREF MoveField(cEdMove& m, int field) {
  switch (field) {
    case MV_POSX: return {&m.m_nPosX, 16};
    case MV_DOTX: return {&m.m_nDotX, 16};
    case MV_POSY: return {&m.m_nPosY, 16};
    case MV_DOTY: return {&m.m_nDotY, 16};
    case MV_ANGLE: return {&m.m_nAngle, 16};
    case MV_ANGLESTEP: return {&m.m_nAngleStep, 16};
    case MV_SECOND: return {&m.m_nSecond, 16};
    case MV_SECONDSTEP: return {&m.m_nSecondStep, 16};
    case MV_DIST: return {&m.m_nDistance, 16};
    case MV_DISTSTEP: return {&m.m_nDistanceStep, 16};
    default: return {};
  }
}

// Widths differ from member to member here, so each case must state the size of its own member:
// small counts and codes take 8 bits, most others 16.
FIELDREF ShotField(cEdShot& s, int field) {
  switch (field) {
    case SH_GRAPHIC: return {&s.m_nGraphic, 16};
    case SH_Z: return {&s.m_cZ, 8};
    // The rows for this member, its two neighbours and the three path parameters allow values up
    // to 2147483647, but the storage has 16 bits, so SetParam passes the value through Wrap16 and
    // a larger one is not kept whole.
    case SH_FORM1: return {&s.m_nFormParam[0], 16};
    case SH_FORM2: return {&s.m_nFormParam[1], 16};
    case SH_FORM3: return {&s.m_nFormParam[2], 16};
    case SH_COUNT: return {&s.m_cShotCount, 8};  // the number of shots
    case SH_ROWS: return {&s.m_cExtraRows, 8};
    case SH_ANGLE: return {&s.m_nAngle, 16};
    case SH_ANGLESTEP: return {&s.m_nAngleStep, 16};
    case SH_SPREAD: return {&s.m_nSpread, 16};
    case SH_OFFX: return {&s.m_nOffsetX, 16};
    case SH_OFFXSTEP: return {&s.m_nOffsetXStep, 16};
    case SH_OFFY: return {&s.m_nOffsetY, 16};
    case SH_OFFYSTEP: return {&s.m_nOffsetYStep, 16};
    case SH_SIDE: return {&s.m_cSide, 8};
    case SH_PATH1: return {&s.m_nPathParam[0], 16};
    case SH_PATH2: return {&s.m_nPathParam[1], 16};
    case SH_PATH3: return {&s.m_nPathParam[2], 16};
    case SH_SPEED: return {&s.m_nSpeed, 16};
    case SH_SPEEDSTEP: return {&s.m_nSpeedStep, 16};
    case SH_ACCEL: return {&s.m_nAccel, 16};
    case SH_ACCELSTEP: return {&s.m_nAccelStep, 16};
    case SH_RANGE: return {&s.m_nRange, 16};
    case SH_RANGESTEP: return {&s.m_nRangeStep, 16};
    case SH_LIFE: return {&s.m_nLife, 16};
    case SH_LIFESTEP: return {&s.m_nLifeStep, 16};
    // The author's "vanish value" is the strength two colliding shots compare.
    case SH_STRENGTH: return {&s.m_cStrength, 8};
    // The rows allow -999999 to 999999, which 16 bits cannot hold.
    case SH_POWER: return {&s.m_nPower, 32};
    case SH_IMPACT: return {&s.m_cImpact, 8};
    case SH_EFFECT: return {&s.m_sEffect, 16};
    case SH_ITEM: return {&s.m_sItemIndex, 16};
    case SH_DEF: return {&s.m_sDefIndex, 16};
    default: return {};
  }
}

// The parameter a descriptor of kind 22 names depends on the operation's own settings.
int ValueIndex(const PARAMDESC& d, const cFlowCmd& cmd) {
  // For the other kinds the row's field is already the position in the parameter list.
  if (cmd.CharaKind() != CMD_STATUS) return d.nOffset;
  // The left-hand variable is parameter 2 when parameter 0 is 2, and parameter 5 otherwise. The
  // same index can therefore reach different storage after parameter 0 has changed.
  if (d.nOffset == 2) return CmdParam(cmd, 0) == 2 ? 2 : 5;
  // The right-hand variable is parameter 12 when parameter 7 is 4, and parameter 15 otherwise. The
  // constant and the two random limits (8, 9 and 10) have fixed places and fall through to the
  // last line.
  if (d.nOffset == 15) return CmdParam(cmd, 7) == 4 ? 12 : 15;
  return d.nOffset;
}

// The member or parameter a descriptor of the command's kind names; null when the command has none.
FIELDREF DescField(int index, cFlowCmd& cmd, int kind, int& target) {
  // The kind must be the command's own: it selects the list of descriptors, and the same index
  // names another member in another kind.
  const PARAMDESC& d = ParamTable().vDesc.At(kind).At(index);
  target = d.nTarget;
  switch (d.nTarget) {
    // Move and shot settings are optional parts of a command. Without them the field has no
    // address, so a read gives 0 and a write does nothing.
    case PARAM_MOVE: return cmd.m_spMove ? MoveField(*cmd.m_spMove, d.nOffset) : FIELDREF{};
    case PARAM_SHOT: return cmd.m_spShot ? ShotField(*cmd.m_spShot, d.nOffset) : FIELDREF{};
    // The sound number is a member of the command itself, so it needs no null check, and the row's
    // field is not looked at.
    case PARAM_SOUND: return {&cmd.m_nSound, 16};
    case PARAM_VALUE: {
      const int k = ValueIndex(d, cmd);
      // The table names fixed positions, but the length of the list is the command's own, so a
      // position may be absent. Testing for a negative first matters, since the cast would turn -1
      // into a huge index.
      if (k >= 0 && static_cast<std::size_t>(k) < cmd.m_vParam.size())
        return {&cmd.m_vParam[static_cast<std::size_t>(k)], 32};
      // Unlike CmdParam, this does not fall back to the first parameter: SetParam writes through
      // the result and would overwrite an unrelated value.
      ReportBadIndex('V', k, static_cast<int>(cmd.m_vParam.size()), static_cast<int>(sizeof(std::int32_t)));
      return {};
    }
    default: return {};
  }
}

// The same number ExecCmd dispatches on, so a command of the item set uses the rows of the kind it
// runs as.
int KindOf(const cFlowCmd& cmd) { return cmd.CharaKind(); }

std::int32_t GetParam(int index, const cFlowCmd& cmd) {
  int target = 0;
  // The cast lets reading share DescField with SetParam; this function only reads through the
  // address it gets back.
  const FIELDREF f = DescField(index, const_cast<cFlowCmd&>(cmd), KindOf(cmd), target);
  if (!f.lpStorage) return 0;
  // Reading through signed types keeps the sign when the value is widened: a stored byte of -20
  // comes back as -20, not 236.
  if (f.nWidth == 8) return *static_cast<const std::int8_t*>(f.lpStorage);
  if (f.nWidth == 16) return *static_cast<const std::int16_t*>(f.lpStorage);
  return *static_cast<const std::int32_t*>(f.lpStorage);
}

// The counterpart of GetParam, with the same lookup. The value is not compared with the row's nMin
// and nMax, so a caller that wants the range kept must apply it first. The width decides the type
// of the store, so that only the bytes of the named member change.
void SetParam(std::int32_t value, int index, cFlowCmd& cmd) {
  int target = 0;
  const FIELDREF f = DescField(index, cmd, KindOf(cmd), target);
  if (!f.lpStorage) return;
  if (f.nWidth == 8) {
    *static_cast<std::int8_t*>(f.lpStorage) = Wrap8(value);
  } else if (f.nWidth == 16) {
    *static_cast<std::int16_t*>(f.lpStorage) = Wrap16(value);
  } else {
    *static_cast<std::int32_t*>(f.lpStorage) = value;
  }
}

// The kinds whose settings an arrange reaches without changing anything.
std::int32_t GetNothing(int, const cFlowCmd&) { return 0; }
void SetNothing(std::int32_t, int, cFlowCmd&) {}

}  // namespace

namespace {
PARAMTABLE BuildParamTable() {
  PARAMTABLE t;
  // Each kind gets a list, empty or not, before any row is added, because the loop below indexes
  // by kind without growing the table.
  t.vDesc.assign(kCmdKindCount, CheckedVector<PARAMDESC>());
  for (const PARAMROW& r : kParamRows) {
    PARAMDESC d;
    d.strName = r.szName;
    d.nMin = r.nMin;
    d.nMax = r.nMax;
    d.nTarget = r.nTarget;
    d.nOffset = r.nField;
    // Appending is what gives a row its index within its kind.
    t.vDesc[static_cast<std::size_t>(r.nKind)].push_back(d);
  }
  // A kind without rows, such as 8 or 16, gets null functions, so whoever calls through fnGet or
  // fnSet must test them first.
  for (int k = 0; k < kCmdKindCount; ++k) {
    const bool has = !t.vDesc[static_cast<std::size_t>(k)].empty();
    // Only the address is stored. Calling GetParam during the build would enter ParamTable again
    // while its static table is still being initialised.
    t.fnGet[k] = has ? GetParam : nullptr;
    t.fnSet[k] = has ? SetParam : nullptr;
  }
  // These kinds have no rows, so the loop above left them null, and this has to come after it.
  // Their functions ignore the index and look up no descriptor, as there is none to find.
  for (int k : {3, 4, 7}) {
    t.fnGet[k] = GetNothing;
    t.fnSet[k] = SetNothing;
  }
  return t;
}
}  // namespace

const PARAMTABLE& ParamTable() {
  // Built on the first call and kept for the life of the program; the language lets only one
  // thread build it while others wait. The reference stays valid and the table does not change
  // afterwards.
  static const PARAMTABLE table = BuildParamTable();
  return table;
}

// Builds the table ahead of its first use, so that the first lookup does not pay for it. Leaving
// the call out or repeating it does no harm.
void InitParamDesc() { ParamTable(); }
