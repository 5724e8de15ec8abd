#include "play/flow/param_desc.h"

#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/world/play_math.h"

V<V<PARAMDESC>> vParamDesc;
CMDPARAMGET fnCmdParamGet[kCmdKindCount] = {};
CMDPARAMSET fnCmdParamSet[kCmdKindCount] = {};

namespace {

// The members of the move settings an arrange reaches.
enum : int { MV_POSX, MV_DOTX, MV_POSY, MV_DOTY, MV_ANGLE, MV_ANGLESTEP, MV_SECOND, MV_SECONDSTEP, MV_DIST, MV_DISTSTEP };
// The members of the shot settings an arrange reaches.
enum : int {
  SH_GRAPHIC, SH_Z, SH_FORM1, SH_FORM2, SH_FORM3, SH_COUNT, SH_ROWS, SH_ANGLE, SH_ANGLESTEP, SH_SPREAD, SH_OFFX,
  SH_OFFXSTEP, SH_OFFY, SH_OFFYSTEP, SH_SIDE, SH_PATH1, SH_PATH2, SH_PATH3, SH_SPEED, SH_SPEEDSTEP, SH_ACCEL,
  SH_ACCELSTEP, SH_RANGE, SH_RANGESTEP, SH_LIFE, SH_LIFESTEP, SH_STRENGTH, SH_POWER, SH_IMPACT, SH_EFFECT, SH_ITEM, SH_DEF,
};

struct PARAMROW {
  int nKind;
  const char* szName;
  std::int32_t nMin, nMax;
  int nTarget;
  int nField;
};

const PARAMROW kParamRows[] = {
    {2, "\x96\xda\x95WX", -16383, 16383, PARAM_MOVE, MV_POSX},  // 目標X
    {2, "\x96\xda\x95WX(dot)", -640, 640, PARAM_MOVE, MV_DOTX},  // 目標X(dot)
    {2, "\x96\xda\x95WY", -16383, 16383, PARAM_MOVE, MV_POSY},  // 目標Y
    {2, "\x96\xda\x95WY(dot)", -640, 640, PARAM_MOVE, MV_DOTY},  // 目標Y(dot)
    {2, "\x8ap\x93x", -7200, 7200, PARAM_MOVE, MV_ANGLE},  // 角度
    {2, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x91\x9d\x89\xc1\x8ap\x93x", -7200, 7200, PARAM_MOVE, MV_ANGLESTEP},  // 分身値による増加角度
    {5, "\x96\xda\x95W\x82\xcc\x83Y\x83\x8cX(bl)", -640, 640, PARAM_MOVE, MV_POSX},  // 目標のズレX(bl)
    {5, "\x96\xda\x95WX\x82\xcc\x83Y\x83\x8c(dot)", -640, 640, PARAM_MOVE, MV_DOTX},  // 目標Xのズレ(dot)
    {5, "\x96\xda\x95WY\x82\xcc\x83Y\x83\x8c(bl)", -640, 640, PARAM_MOVE, MV_POSY},  // 目標Yのズレ(bl)
    {5, "\x96\xda\x95WY\x82\xcc\x83Y\x83\x8c(dot)", -640, 640, PARAM_MOVE, MV_DOTY},  // 目標Yのズレ(dot)
    {5, "\x8ap\x93x", -7200, 7200, PARAM_MOVE, MV_ANGLE},  // 角度
    {5, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x91\x9d\x89\xc1\x8ap\x93x", -7200, 7200, PARAM_MOVE, MV_ANGLESTEP},  // 分身値による増加角度
    {6, "\x97U\x93\xb1\x90\xab\x94\x5c\x82\xcc\x88\xab\x82\xb3", 0, 10, PARAM_MOVE, MV_SECOND},  // 誘導性能の悪さ
    {6, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x91\x9d\x89\xc1\x97U\x93\xb1\x90\xab\x94\x5c\x82\xcc\x88\xab\x82\xb3", 0, 10, PARAM_MOVE, MV_SECONDSTEP},  // 分身値による増加誘導性能の悪さ
    {6, "\x96\xda\x95WX\x82\xcc\x83Y\x83\x8c(bl)", -640, 640, PARAM_MOVE, MV_POSX},  // 目標Xのズレ(bl)
    {6, "\x96\xda\x95WX\x82\xcc\x83Y\x83\x8c(dot)", -640, 640, PARAM_MOVE, MV_DOTX},  // 目標Xのズレ(dot)
    {6, "\x96\xda\x95WY\x82\xcc\x83Y\x83\x8c(bl)", -640, 640, PARAM_MOVE, MV_POSY},  // 目標Yのズレ(bl)
    {6, "\x96\xda\x95WY\x82\xcc\x83Y\x83\x8c(dot)", -640, 640, PARAM_MOVE, MV_DOTY},  // 目標Yのズレ(dot)
    {9, "\x8c\xf8\x89\xca\x89\xb9", 1, 9999, PARAM_SOUND, 0},  // 効果音
    {10, "\x8c\xf8\x89\xca\x89\xb9", 1, 9999, PARAM_SOUND, 0},  // 効果音
    {11, "\x83O\x83\x89\x83t\x83" "B\x83" "b\x83N", 1, 120, PARAM_SHOT, SH_GRAPHIC},  // グラフィック
    {11, "Z\x8d\xc0\x95W", 0, 7, PARAM_SHOT, SH_Z},  // Z座標
    {11, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L1", 0, 2147483647, PARAM_SHOT, SH_FORM1},  // フォーメーション固有1
    {11, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L2", 0, 2147483647, PARAM_SHOT, SH_FORM2},  // フォーメーション固有2
    {11, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L3", 0, 2147483647, PARAM_SHOT, SH_FORM3},  // フォーメーション固有3
    {11, "\x94\xad\x8e\xcb\x90\x94", 1, 127, PARAM_SHOT, SH_COUNT},  // 発射数
    {11, "\x94\xad\x8e\xcb\x90\x94\x82\xc9\x91\xce\x82\xb7\x82\xe9\x95\xaa\x90g\x90\x94", 0, 20, PARAM_SHOT, SH_ROWS},  // 発射数に対する分身数
    {11, "\x8ap\x93x\x82\xcc\x83Y\x83\x8c", -7200, 7200, PARAM_SHOT, SH_ANGLE},  // 角度のズレ
    {11, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x8ap\x93x\x82\xcc\x83Y\x83\x8c", -7200, 7200, PARAM_SHOT, SH_ANGLESTEP},  // 分身値による角度のズレ
    {11, "\x95\xaa\x8eU\x8ap\x93x", 0, 180, PARAM_SHOT, SH_SPREAD},  // 分散角度
    {11, "\x94\xad\x8e\xcb\x88\xca\x92u\x82\xcc\x83Y\x83\x8cX(dot)", -640, 640, PARAM_SHOT, SH_OFFX},  // 発射位置のズレX(dot)
    {11, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x94\xad\x8e\xcb\x88\xca\x92u\x82\xcc\x83Y\x83\x8cX(dot)", -640, 640, PARAM_SHOT, SH_OFFXSTEP},  // 分身値による発射位置のズレX(dot)
    {11, "\x94\xad\x8e\xcb\x88\xca\x92u\x82\xcc\x83Y\x83\x8cY(dot)", -640, 640, PARAM_SHOT, SH_OFFY},  // 発射位置のズレY(dot)
    {11, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x94\xad\x8e\xcb\x88\xca\x92u\x82\xcc\x83Y\x83\x8cY(dot)", -640, 640, PARAM_SHOT, SH_OFFYSTEP},  // 分身値による発射位置のズレY(dot)
    {11, "\x8c\xf8\x89\xca\x89\xb9", 1, 9999, PARAM_SOUND, 0},  // 効果音
    {11, "\x90\xa8\x97\xcd", 0, 7, PARAM_SHOT, SH_SIDE},  // 勢力
    {11, "\x88\xda\x93\xae\x83^\x83" "C\x83v\x8c\xc5\x97L1", 0, 2147483647, PARAM_SHOT, SH_PATH1},  // 移動タイプ固有1
    {11, "\x88\xda\x93\xae\x83^\x83" "C\x83v\x8c\xc5\x97L2", 0, 2147483647, PARAM_SHOT, SH_PATH2},  // 移動タイプ固有2
    {11, "\x88\xda\x93\xae\x83^\x83" "C\x83v\x8c\xc5\x97L3", 0, 2147483647, PARAM_SHOT, SH_PATH3},  // 移動タイプ固有3
    {11, "\x91\xac\x93x", -200, 200, PARAM_SHOT, SH_SPEED},  // 速度
    {11, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x91\x9d\x89\xc1\x91\xac\x93x", -200, 200, PARAM_SHOT, SH_SPEEDSTEP},  // 分身値による増加速度
    {11, "\x89\xc1\x91\xac\x93x", -200, 200, PARAM_SHOT, SH_ACCEL},  // 加速度
    {11, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x91\x9d\x89\xc1\x89\xc1\x91\xac\x93x", -200, 200, PARAM_SHOT, SH_ACCELSTEP},  // 分身値による増加加速度
    {11, "\x94\xf2\x8b\x97\x97\xa3(hbl)", 0, 64, PARAM_SHOT, SH_RANGE},  // 飛距離(hbl)
    {11, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x91\x9d\x89\xc1\x94\xf2\x8b\x97\x97\xa3", -40, 40, PARAM_SHOT, SH_RANGESTEP},  // 分身値による増加飛距離
    {11, "\x91\xb6\x8d\xdd\x8e\x9e\x8a\xd4(1/10s)", 1, 999, PARAM_SHOT, SH_LIFE},  // 存在時間(1/10s)
    {11, "\x95\xaa\x90g\x92l\x82\xe6\x82\xe9\x91\x9d\x89\xc1\x91\xb6\x8d\xdd\x8e\x9e\x8a\xd4", -99, 99, PARAM_SHOT, SH_LIFESTEP},  // 分身値よる増加存在時間
    {11, "\x8f\xc1\x96\xc5\x92l", 1, 9, PARAM_SHOT, SH_STRENGTH},  // 消滅値
    {11, "\x88\xd0\x97\xcd", -999999, 999999, PARAM_SHOT, SH_POWER},  // 威力
    {11, "\x8f\xd5\x8c\x82", -20, 20, PARAM_SHOT, SH_IMPACT},  // 衝撃
    {11, "\x83G\x83t\x83" "F\x83N\x83g", 1, 999, PARAM_SHOT, SH_EFFECT},  // エフェクト
    {11, "\x8e\xe6\x93\xbe\x83" "A\x83" "C\x83" "e\x83\x80", 1, 9999, PARAM_SHOT, SH_ITEM},  // 取得アイテム
    {12, "\x90\xa8\x97\xcd", 0, 7, PARAM_SHOT, SH_SIDE},  // 勢力
    {12, "Z\x8d\xc0\x95W", 0, 7, PARAM_SHOT, SH_Z},  // Z座標
    {12, "\x88\xd0\x97\xcd", -999999, 999999, PARAM_SHOT, SH_POWER},  // 威力
    {12, "\x8f\xd5\x8c\x82", -20, 20, PARAM_SHOT, SH_IMPACT},  // 衝撃
    {12, "\x83G\x83t\x83" "F\x83N\x83g", 1, 999, PARAM_SHOT, SH_EFFECT},  // エフェクト
    {12, "\x8e\xe6\x93\xbe\x83" "A\x83" "C\x83" "e\x83\x80", 1, 9999, PARAM_SHOT, SH_ITEM},  // 取得アイテム
    {12, "\x8c\xf8\x89\xca\x89\xb9", 1, 9999, PARAM_SOUND, 0},  // 効果音
    {13, "\x83u\x83\x8d\x83" "b\x83N", 1, 9999, PARAM_SHOT, SH_DEF},  // ブロック
    {13, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L1", 0, 2147483647, PARAM_SHOT, SH_FORM1},  // フォーメーション固有1
    {13, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L2", 0, 2147483647, PARAM_SHOT, SH_FORM2},  // フォーメーション固有2
    {13, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L3", 0, 2147483647, PARAM_SHOT, SH_FORM3},  // フォーメーション固有3
    {13, "\x90\x94", 1, 127, PARAM_SHOT, SH_COUNT},  // 数
    {13, "\x8f\xa2\x8a\xab\x88\xca\x92u\x82\xcc\x83Y\x83\x8cX(dot)", -640, 640, PARAM_SHOT, SH_OFFX},  // 召喚位置のズレX(dot)
    {13, "\x8f\xa2\x8a\xab\x88\xca\x92u\x82\xcc\x83Y\x83\x8cY(dot)", -640, 640, PARAM_SHOT, SH_OFFY},  // 召喚位置のズレY(dot)
    {13, "\x8c\xf8\x89\xca\x89\xb9", 1, 9999, PARAM_SOUND, 0},  // 効果音
    {14, "\x83L\x83\x83\x83\x89", 1, 9999, PARAM_SHOT, SH_DEF},  // キャラ
    {14, "\x91\xb6\x8d\xdd\x8e\x9e\x8a\xd4(1/10s)", 1, 9999, PARAM_SHOT, SH_RANGE},  // 存在時間(1/10s)
    {14, "\x90\xa8\x97\xcd", 0, 7, PARAM_SHOT, SH_SIDE},  // 勢力
    {14, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L1", 0, 2147483647, PARAM_SHOT, SH_FORM1},  // フォーメーション固有1
    {14, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L2", 0, 2147483647, PARAM_SHOT, SH_FORM2},  // フォーメーション固有2
    {14, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L3", 0, 2147483647, PARAM_SHOT, SH_FORM3},  // フォーメーション固有3
    {14, "\x90\x94", 1, 127, PARAM_SHOT, SH_COUNT},  // 数
    {14, "\x8f\xa2\x8a\xab\x88\xca\x92u\x82\xcc\x83Y\x83\x8cX(dot)", -640, 640, PARAM_SHOT, SH_OFFX},  // 召喚位置のズレX(dot)
    {14, "\x8f\xa2\x8a\xab\x88\xca\x92u\x82\xcc\x83Y\x83\x8cY(dot)", -640, 640, PARAM_SHOT, SH_OFFY},  // 召喚位置のズレY(dot)
    {14, "\x8c\xf8\x89\xca\x89\xb9", 1, 9999, PARAM_SOUND, 0},  // 効果音
    {15, "\x83" "A\x83" "C\x83" "e\x83\x80", 1, 9999, PARAM_SHOT, SH_DEF},  // アイテム
    {15, "\x91\xb6\x8d\xdd\x8e\x9e\x8a\xd4(1/10s)", 1, 9999, PARAM_SHOT, SH_RANGE},  // 存在時間(1/10s)
    {15, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L1", 0, 2147483647, PARAM_SHOT, SH_FORM1},  // フォーメーション固有1
    {15, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L2", 0, 2147483647, PARAM_SHOT, SH_FORM2},  // フォーメーション固有2
    {15, "\x83t\x83H\x81[\x83\x81\x81[\x83V\x83\x87\x83\x93\x8c\xc5\x97L3", 0, 2147483647, PARAM_SHOT, SH_FORM3},  // フォーメーション固有3
    {15, "\x90\x94", 1, 127, PARAM_SHOT, SH_COUNT},  // 数
    {15, "\x8f\xa2\x8a\xab\x88\xca\x92u\x82\xcc\x83Y\x83\x8cX(dot)", -640, 640, PARAM_SHOT, SH_OFFX},  // 召喚位置のズレX(dot)
    {15, "\x8f\xa2\x8a\xab\x88\xca\x92u\x82\xcc\x83Y\x83\x8cY(dot)", -640, 640, PARAM_SHOT, SH_OFFY},  // 召喚位置のズレY(dot)
    {15, "\x8c\xf8\x89\xca\x89\xb9", 1, 9999, PARAM_SOUND, 0},  // 効果音
    {17, "\x8e\x9f\x82\xcc\x83X\x83" "e\x81[\x83W\x82\xcc\x94\xd4\x8d\x86", 1, 99, PARAM_VALUE, 1},  // 次のステージの番号
    {17, "\x8e\x9f\x82\xcc\x83X\x83" "e\x81[\x83W\x82\xcc\x8f\x89\x8a\xfa\x88\xca\x92uX(bl)", 0, 999, PARAM_VALUE, 6},  // 次のステージの初期位置X(bl)
    {17, "\x8e\x9f\x82\xcc\x83X\x83" "e\x81[\x83W\x82\xcc\x8f\x89\x8a\xfa\x88\xca\x92uY(bl)", 0, 999, PARAM_VALUE, 7},  // 次のステージの初期位置Y(bl)
    {17, "\x83N\x83\x8a\x83" "A\x8c\xe3\x82\xcc\x83\x8f\x81[\x83\x8b\x83h\x83}\x83" "b\x83v\x82\xcc\x88\xca\x92uX", 0, 999, PARAM_VALUE, 3},  // クリア後のワールドマップの位置X
    {17, "\x83N\x83\x8a\x83" "A\x8c\xe3\x82\xcc\x83\x8f\x81[\x83\x8b\x83h\x83}\x83" "b\x83v\x82\xcc\x88\xca\x92uY", 0, 999, PARAM_VALUE, 4},  // クリア後のワールドマップの位置Y
    {19, "\x83\x81\x83" "b\x83Z\x81[\x83WID", 0, 999, PARAM_VALUE, 13},  // メッセージID
    {19, "\x8d\xc0\x95WX", 0, 16383, PARAM_VALUE, 1},  // 座標X
    {19, "\x8d\xc0\x95WY", 0, 16383, PARAM_VALUE, 2},  // 座標Y
    {19, "\x95\x5c\x8e\xa6\x88\xca\x92u\x82\xcc\x83Y\x83\x8cX(dot)", -999, 999, PARAM_VALUE, 3},  // 表示位置のズレX(dot)
    {19, "\x95\x5c\x8e\xa6\x88\xca\x92u\x82\xcc\x83Y\x83\x8cY(dot)", -999, 999, PARAM_VALUE, 4},  // 表示位置のズレY(dot)
    {20, "\x8b\x97\x97\xa3(hbl)", 0, 64, PARAM_MOVE, MV_DIST},  // 距離(hbl)
    {20, "\x95\xaa\x90g\x92l\x82\xc9\x82\xe6\x82\xe9\x91\x9d\x89\xc1\x8b\x97\x97\xa3(hbl)", -40, 40, PARAM_MOVE, MV_DISTSTEP},  // 分身値による増加距離(hbl)
    {20, "\x96\xda\x95WX", -16383, 16383, PARAM_MOVE, MV_POSX},  // 目標X
    {20, "\x96\xda\x95WY", -16383, 16383, PARAM_MOVE, MV_POSY},  // 目標Y
    {20, "\x96\xda\x95WX\x82\xcc\x83Y\x83\x8c(dot)", -640, 640, PARAM_MOVE, MV_DOTX},  // 目標Xのズレ(dot)
    {20, "\x96\xda\x95WY\x82\xcc\x83Y\x83\x8c(dot)", -640, 640, PARAM_MOVE, MV_DOTY},  // 目標Yのズレ(dot)
    {21, "\x91\xce\x8f\xdb\x90\xa8\x97\xcd", 0, 7, PARAM_VALUE, 2},  // 対象勢力
    {21, "\x91\xce\x8f\xdb\x83L\x83\x83\x83\x89ID", 0, 99, PARAM_VALUE, 10},  // 対象キャラID
    {21, "\x83L\x83\x83\x83\x89\x95\xcf\x90\x94\x82\xc6\x94\xe4\x8ar\x82\xb7\x82\xe9\x90\x94\x92l", -999999, 999999, PARAM_VALUE, 13},  // キャラ変数と比較する数値
    {22, "\x95\xcf\x90\x94\x81i\x8d\xb6\x95\xd3\x81j", 1, 999, PARAM_VALUE, 2},  // 変数（左辺）
    {22, "\x92\xe8\x90\x94", -999999, 999999, PARAM_VALUE, 8},  // 定数
    {22, "\x97\x90\x90\x94\x82\xcc\x8d\xc5\x8f\xac\x92l", -999999, 999999, PARAM_VALUE, 9},  // 乱数の最小値
    {22, "\x97\x90\x90\x94\x82\xcc\x8d\xc5\x91\xe5\x92l", -999999, 999999, PARAM_VALUE, 10},  // 乱数の最大値
    {22, "\x95\xcf\x90\x94\x81i\x89" "E\x95\xd3\x81j", 1, 999, PARAM_VALUE, 15},  // 変数（右辺）
    {24, "\x91\xce\x8f\xdb\x90\xa8\x97\xcd", 0, 7, PARAM_VALUE, 1},  // 対象勢力
    {25, "\x83" "A\x83" "C\x83" "e\x83\x80", 1, 9999, PARAM_VALUE, 1},  // アイテム
    {26, "\x83O\x83\x89\x83t\x83" "B\x83" "b\x83N", 1, 999, PARAM_VALUE, 1},  // グラフィック
    {26, "\x83Y\x83\x8c", -999, 999, PARAM_VALUE, 2},  // ズレ
    {29, "\x83G\x83t\x83" "F\x83N\x83g", 1, 999, PARAM_VALUE, 0},  // エフェクト
    {29, "\x8d\xc0\x95WX", 0, 16383, PARAM_VALUE, 2},  // 座標X
    {29, "\x8d\xc0\x95WY", 0, 16383, PARAM_VALUE, 3},  // 座標Y
    {29, "\x95\x5c\x8e\xa6\x88\xca\x92u\x82\xcc\x83Y\x83\x8cX(dot)", -999, 999, PARAM_VALUE, 4},  // 表示位置のズレX(dot)
    {29, "\x95\x5c\x8e\xa6\x88\xca\x92u\x82\xcc\x83Y\x83\x8cY(dot)", -999, 999, PARAM_VALUE, 5},  // 表示位置のズレY(dot)
    {29, "\x8ag\x91\xe5\x97\xa6(%)", 1, 1000, PARAM_VALUE, 7},  // 拡大率(%)
    {30, "\x83L\x83\x83\x83\x89\x83G\x83t\x83" "F\x83N\x83g", 1, 999, PARAM_VALUE, 0},  // キャラエフェクト
    {31, "\x89\xe6\x96\xca\x83G\x83t\x83" "F\x83N\x83g", 1, 999, PARAM_VALUE, 0},  // 画面エフェクト
    {32, "\x83s\x83N\x83`\x83\x83\x81[", 1, 9999, PARAM_VALUE, 0},  // ピクチャー
    {32, "\x83s\x83N\x83`\x83\x83\x81[ID", 0, 999, PARAM_VALUE, 13},  // ピクチャーID
    {32, "\x8d\xc0\x95WX", 0, 16383, PARAM_VALUE, 2},  // 座標X
    {32, "\x8d\xc0\x95WY", 0, 16383, PARAM_VALUE, 3},  // 座標Y
    {32, "\x95\x5c\x8e\xa6\x88\xca\x92u\x82\xcc\x83Y\x83\x8cX(dot)", -999, 999, PARAM_VALUE, 4},  // 表示位置のズレX(dot)
    {32, "\x95\x5c\x8e\xa6\x88\xca\x92u\x82\xcc\x83Y\x83\x8cY(dot)", -999, 999, PARAM_VALUE, 5},  // 表示位置のズレY(dot)
    {32, "\x8ag\x91\xe5\x97\xa6(%)", 1, 1000, PARAM_VALUE, 7},  // 拡大率(%)
    {33, "R", 0, 255, PARAM_VALUE, 0},  // R
    {33, "G", 0, 255, PARAM_VALUE, 1},  // G
    {33, "B", 0, 255, PARAM_VALUE, 2},  // B
    {33, "%", 0, 100, PARAM_VALUE, 3},  // %
    {34, "\x94w\x8ci\x94\xd4\x8d\x86", 1, 8, PARAM_VALUE, 0},  // 背景番号
    {35, "\x8c\xf8\x89\xca\x89\xb9", 1, 9999, PARAM_VALUE, 0},  // 効果音
    {36, "BGM", 1, 999, PARAM_VALUE, 0},  // BGM
};

struct FIELDREF {
  void* lpStorage = nullptr;
  int nWidth = 32;
};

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

FIELDREF ShotField(cEdShot& s, int field) {
  switch (field) {
    case SH_GRAPHIC: return {&s.m_nGraphic, 16};
    case SH_Z: return {&s.m_cZ, 8};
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
    case SH_POWER: return {&s.m_nPower, 32};
    case SH_IMPACT: return {&s.m_cImpact, 8};
    case SH_EFFECT: return {&s.m_sEffect, 16};
    case SH_ITEM: return {&s.m_sItemIndex, 16};
    case SH_DEF: return {&s.m_sDefIndex, 16};
    default: return {};
  }
}

constexpr int kStatusOpKind = 22;

// The parameter a descriptor of kind 22 names depends on the operation's own settings.
int ValueIndex(const PARAMDESC& d, const cFlowCmd& cmd) {
  if (cmd.CharaKind() != kStatusOpKind) return d.nOffset;
  if (d.nOffset == 2) return CmdParam(cmd, 0) == 2 ? 2 : 5;
  if (d.nOffset == 15) return CmdParam(cmd, 7) == 4 ? 12 : 15;
  return d.nOffset;
}

// The member or parameter a descriptor of the command's kind names; null when the command has none.
FIELDREF DescField(int index, cFlowCmd& cmd, int kind, int& target) {
  const PARAMDESC& d = vParamDesc.At(kind).At(index);
  target = d.nTarget;
  switch (d.nTarget) {
    case PARAM_MOVE: return cmd.m_spMove ? MoveField(*cmd.m_spMove, d.nOffset) : FIELDREF{};
    case PARAM_SHOT: return cmd.m_spShot ? ShotField(*cmd.m_spShot, d.nOffset) : FIELDREF{};
    case PARAM_SOUND: return {&cmd.m_nSound, 16};
    case PARAM_VALUE: {
      const int k = ValueIndex(d, cmd);
      if (k >= 0 && static_cast<std::size_t>(k) < cmd.m_vParam.size()) return {&cmd.m_vParam[static_cast<std::size_t>(k)], 32};
      ReportBadIndex('V', k, static_cast<int>(cmd.m_vParam.size()), static_cast<int>(sizeof(std::int32_t)));
      return {};
    }
    default: return {};
  }
}

int KindOf(const cFlowCmd& cmd) { return cmd.CharaKind(); }

std::int32_t GetParam(int index, const cFlowCmd& cmd) {
  int target = 0;
  const FIELDREF f = DescField(index, const_cast<cFlowCmd&>(cmd), KindOf(cmd), target);
  if (!f.lpStorage) return 0;
  if (f.nWidth == 8) return *static_cast<const std::int8_t*>(f.lpStorage);
  if (f.nWidth == 16) return *static_cast<const std::int16_t*>(f.lpStorage);
  return *static_cast<const std::int32_t*>(f.lpStorage);
}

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

void InitParamDesc() {
  vParamDesc.assign(kCmdKindCount, V<PARAMDESC>());
  for (const PARAMROW& r : kParamRows) {
    PARAMDESC d;
    d.strName = r.szName;
    d.nMin = r.nMin;
    d.nMax = r.nMax;
    d.nTarget = r.nTarget;
    d.nOffset = r.nField;
    vParamDesc[static_cast<std::size_t>(r.nKind)].push_back(d);
  }
  for (int k = 0; k < kCmdKindCount; ++k) {
    const bool has = !vParamDesc[static_cast<std::size_t>(k)].empty();
    fnCmdParamGet[k] = has ? GetParam : nullptr;
    fnCmdParamSet[k] = has ? SetParam : nullptr;
  }
  for (int k : {3, 4, 7}) {
    fnCmdParamGet[k] = GetNothing;
    fnCmdParamSet[k] = SetNothing;
  }
}
