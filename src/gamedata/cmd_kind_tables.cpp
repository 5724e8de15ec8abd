#include "gamedata/cmd_kind_tables.h"

#include "app/sjis_literal.h"

constexpr CMDKIND CMD[kCmdKindCount] = {
    {"", 0},                             // 0
    {"ウエイト"_sjis, 0},                // 1 ウエイト
    {"直線移動"_sjis, 0},                // 2 直線移動
    {"地上折り返し移動"_sjis, 0},        // 3 地上折り返し移動
    {"円移動"_sjis, 0},                  // 4 円移動
    {"突撃移動"_sjis, 0},                // 5 突撃移動
    {"誘導移動"_sjis, 0},                // 6 誘導移動
    {"画面外回避移動"_sjis, 0},          // 7 画面外回避移動
    {"移動の無効化"_sjis, 0},            // 8 移動の無効化
    {"向き変更"_sjis, 1},                // 9 向き変更
    {"ジャンプ"_sjis, 5},                // 10 ジャンプ
    {"ショット"_sjis, 0},                // 11 ショット
    {"ソード"_sjis, 0},                  // 12 ソード
    {"ブロック召喚"_sjis, 1},            // 13 ブロック召喚
    {"キャラ召喚"_sjis, 1},              // 14 キャラ召喚
    {"アイテム召喚"_sjis, 0},            // 15 アイテム召喚
    {"フローの操作"_sjis, 5},            // 16 フローの操作
    {"ステージクリア"_sjis, 11},         // 17 ステージクリア
    {"ゲームウエイト"_sjis, 1},          // 18 ゲームウエイト
    {"メッセージ"_sjis, 21},             // 19 メッセージ
    {"ワープ"_sjis, 1},                  // 20 ワープ
    {"ターゲットの設定"_sjis, 17},       // 21 ターゲットの設定
    {"ステータスの操作"_sjis, 25},       // 22 ステータスの操作
    {"ステータスの操作2"_sjis, 6},       // 23 ステータスの操作2
    {"消滅"_sjis, 4},                    // 24 消滅
    {"アイテムの取得"_sjis, 2},          // 25 アイテムの取得
    {"グラフィックの変更"_sjis, 3},      // 26 グラフィックの変更
    {"基本アニメセットの変更"_sjis, 1},  // 27 基本アニメセットの変更
    {"アニメの実行"_sjis, 2},            // 28 アニメの実行
    {"エフェクトの実行"_sjis, 10},       // 29 エフェクトの実行
    {"キャラエフェクトの実行"_sjis, 3},  // 30 キャラエフェクトの実行
    {"画面エフェクトの実行"_sjis, 3},    // 31 画面エフェクトの実行
    {"ピクチャーの表示"_sjis, 16},       // 32 ピクチャーの表示
    {"画面の色を変更"_sjis, 8},          // 33 画面の色を変更
    {"背景の変更"_sjis, 2},              // 34 背景の変更
    {"効果音の再生"_sjis, 1},            // 35 効果音の再生
    {"BGMの再生"_sjis, 2},               // 36 BGMの再生
    {"コードの実行"_sjis, 0},            // 37 コードの実行
    {"アレンジ"_sjis, 5},                // 38 アレンジ
    {"ループ"_sjis, 2},                  // 39 ループ
};

// Item kind k from 2 on is character kind k + 15.
// Built at compile time, so no other table's initialisation can see it empty.
constinit const CMDKIND ITEMCMD[kItemCmdKindCount] = {
    {"", 0}, {"フローの変更"_sjis, 2},  // 1 フローの変更
    CMD[17], CMD[18],
    CMD[19], CMD[20],
    CMD[21], CMD[22],
    CMD[23], CMD[24],
    CMD[25], CMD[26],
    CMD[27], CMD[28],
    CMD[29], CMD[30],
    CMD[31], CMD[32],
    CMD[33], CMD[34],
    CMD[35], CMD[36],
    CMD[37], CMD[38],
    CMD[39],
};

const CMDKIND* FindCmdKind(std::int8_t set, std::int8_t kind) {
  if (kind < 0) return nullptr;
  if (set == 0) return kind < kCmdKindCount ? &CMD[kind] : nullptr;
  return kind < kItemCmdKindCount ? &ITEMCMD[kind] : nullptr;
}
