/*
 * Sets up, registers and loads the records for animated pictures, character effects and screen
 * effects, and holds the tables of parameter limits, defaults and kind names. Constructors give
 * usable starting values; a load then overwrites them through the registered members and corrects
 * what older files left out. Character effects reuse the screen effect's members and Load, and
 * differ only in two virtual hooks, which pick the kind count and the defaults to fill in. Those
 * defaults come from the same tables that give the editor its limits, so changing a default also
 * changes how old files load.
 */
#include "gamedata/effect_rec.h"

#include "app/sjis_literal.h"
#include "gamedata/data_refs.h"
#include "records/record_blocks.h"

cEffectFrame::cEffectFrame() {
  Clear();
  // Set after Clear, which would otherwise undo it; a new frame lasts a tenth of a second rather
  // than no time.
  m_nTime = 1;
}

void cEffectFrame::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nPicture)
    REC_MEMBER(m_nTime);
  // clang-format on
}

cEffect::cEffect() { Init(); }

// Also resets an effect already in use: assign replaces the whole frame list, so exactly one frame
// remains, with picture 0 and time 1. The cell size has to follow Clear for the same reason as the
// frame time.
void cEffect::Init() {
  Clear();
  m_nCellW = 32;
  m_nCellH = 32;
  m_bScaleWithGiant = 0;
  m_vFrame.assign(1, cEffectFrame());
}

void cEffect::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nExtra, 151)
    REC_STRING(m_strFile)
    REC_MEMBER(m_nCellW)
    REC_MEMBER(m_nCellH)
    REC_MEMBER(m_bScaleWithGiant);
  // clang-format on
}

// The frames form a block of their own, apart from the plain members, so a change to the frame
// layout belongs in cEffectFrame and not here.
void cEffect::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vFrame);
  // clang-format on
}

int cEffect::Load(cRecordReader& file) {
  int ok = cRecord::Load(file);
  // The cutoff is 153 although the member is registered with 151: whatever a file of version 151
  // or 152 put here is dropped, while one of 153 keeps its value. This runs after the base load,
  // which could otherwise fill the member again.
  if (file.Version() < 153) m_nExtra = 0;
  return ok;
}

cScrEffect::cScrEffect() {
  Clear();
  // Kind 1 is the first real effect, as 0 means none. Character effects get the same start, since
  // cCharaEffect adds no constructor; the parameters are not taken from the tables.
  m_nKind = 1;
}

void cScrEffect::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nKind)
    REC_MEMBER(m_nParam);
  // clang-format on
}

namespace {
// The parameter's default in a kind table; kinds outside the table have none.
template <std::size_t N>
bool TableDefault(const std::array<OPTPARAM, N>& table, int kind, int param, std::int32_t& value) {
  // The sign is tested first because a negative kind cast to size_t would become huge. The whole
  // group of five rows must fit: with 70 rows, kind 13 ends at 70 and passes, kind 14 would need
  // 75 and fails. Only the kind is checked, so param must be 0 to 4. On failure value is left as
  // it was.
  if (kind < 0 || static_cast<std::size_t>(kind) * 5 + 5 > N) return false;
  value = table[static_cast<std::size_t>(kind) * 5 + static_cast<std::size_t>(param)].m_sDefault;
  return true;
}
}  // namespace

// Works for both lists through the virtual hooks. Old parameters are filled in first, by the kind
// as stored, and then the kind is checked against the list's own count: 14 stays in a character
// effect but becomes 0 in a screen effect.
int cScrEffect::Load(cRecordReader& file) {
  int ok = cRecord::Load(file);
  // The wave and circle coarseness arrived after version 510.
  if (file.Version() < 511) UpgradeParams();
  // The drawing handlers are tables by kind: a kind they do not have plays as no effect.
  if (ok && (m_nKind < 0 || m_nKind >= KindCount())) {
    // Reported before the reset so that the message shows the kind the file held.
    ReportDataRepair("effect kind %d is unknown; the effect does nothing", m_nKind);
    m_nKind = 0;
  }
  // An unknown kind is repaired, not refused, so the result is still that of the record read.
  return ok;
}

int cScrEffect::KindCount() const { return kScrEffectKinds; }
int cCharaEffect::KindCount() const { return kCharaEffectKinds; }

void cScrEffect::UpgradeParams() {
  // Overwrites the coarseness whatever was read. Kind 6 takes row 6 * 5 + 4 = 34, default 8; kind
  // 7 takes row 39, default 10; kind 10 keeps its coarseness in parameter 3, row 53, default 8.
  // The results can be ignored because these kinds are all in the table.
  if (m_nKind == 6 || m_nKind == 7) TableDefault(ScrEffectParams, m_nKind, 4, m_nParam[4]);
  else if (m_nKind == 10) TableDefault(ScrEffectParams, m_nKind, 3, m_nParam[3]);
}

// Needed because the kinds are numbered differently here: waves are 4 and 5, while 6 and 7 are
// blinking and a rotation, which have no parameter 4. All three coarseness defaults are 2 in this
// table.
void cCharaEffect::UpgradeParams() {
  if (m_nKind == 4 || m_nKind == 5) TableDefault(CharaEffectParams, m_nKind, 4, m_nParam[4]);
  else if (m_nKind == 10) TableDefault(CharaEffectParams, m_nKind, 3, m_nParam[3]);
}

// Kinds with fewer than five parameters are padded with empty rows, and kind 0 has five as well,
// because lookups compute the row from the kind. A new kind needs its five rows, a name and a
// higher kind count together. The rows hold strings built at run time, so no record should be
// loaded during static initialization.
const std::array<OPTPARAM, 85> CharaEffectParams = {{
    // 0 none
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 1 破裂
    {"実行時間(1/10s)"_sjis, 1, 9999, 5},
    {"開始位置(dot)"_sjis, 0, 999, 0},
    {"終了位置(dot)"_sjis, 0, 999, 32},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 2 分割（横）
    {"実行時間(1/10s)"_sjis, 1, 9999, 5},
    {"開始位置(dot)"_sjis, 0, 999, 0},
    {"終了位置(dot)"_sjis, 0, 999, 32},
    {"分割数"_sjis, 2, 16, 4},
    {"", 0, 0, 0},
    // 3 分割（縦）
    {"実行時間(1/10s)"_sjis, 1, 9999, 5},
    {"開始位置(dot)"_sjis, 0, 999, 0},
    {"終了位置(dot)"_sjis, 0, 999, 32},
    {"分割数"_sjis, 2, 16, 4},
    {"", 0, 0, 0},
    // 4 波（横）
    {"実行時間(1/10s)"_sjis, 1, 9999, 5},
    {"開始幅(dot)"_sjis, 0, 999, 0},
    {"終了幅(dot)"_sjis, 0, 999, 32},
    {"波の数"_sjis, 2, 16, 2},
    {"波の粗さ(dot)"_sjis, 1, 4, 2},
    // 5 波（縦）
    {"実行時間(1/10s)"_sjis, 1, 9999, 5},
    {"開始幅(dot)"_sjis, 0, 999, 0},
    {"終了幅(dot)"_sjis, 0, 999, 32},
    {"波の数"_sjis, 2, 16, 2},
    {"波の粗さ(dot)"_sjis, 1, 4, 2},
    // 6 点滅
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"点滅間隔(1/60s)"_sjis, 1, 9999, 2},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 7 回転A
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始角度"_sjis, 0, 9999, 0},
    {"終了角度"_sjis, 0, 9999, 1440},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 8 回転B
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始角度"_sjis, 0, 9999, 0},
    {"終了角度"_sjis, 0, 9999, 1440},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 9 回転（奥）
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始位置(dot)"_sjis, 0, 9999, 0},
    {"終了位置(dot)"_sjis, 0, 9999, 256},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 10 円
    {"実行時間(1/10s)"_sjis, 1, 9999, 5},
    {"開始半径(dot)"_sjis, 0, 32, 32},
    {"終了半径(dot)"_sjis, 0, 32, 0},
    {"円の粗さ(dot)"_sjis, 1, 4, 2},
    {"", 0, 0, 0},
    // 11 拡大
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始幅(dot)"_sjis, 0, 320, 32},
    {"終了幅(dot)"_sjis, 0, 320, 64},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 12 レンズ
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始距離"_sjis, 0, 100, 100},
    {"終了距離"_sjis, 0, 100, 5},
    {"ズレX(dot)"_sjis, -16, 16, 0},
    {"ズレY(dot)"_sjis, -16, 16, 0},
    // 13 色変化
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始合成度"_sjis, 1, 4, 1},
    {"終了合成度"_sjis, 1, 4, 1},
    {"色"_sjis, 16, 207, 16},
    {"", 0, 0, 0},
    // 14 半透明
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"点滅間隔(1/60s)"_sjis, 1, 9999, 9999},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 15 モザイク
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始強度"_sjis, 1, 16, 1},
    {"終了強度"_sjis, 1, 16, 8},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 16 ぼかし
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始強度"_sjis, 1, 4, 1},
    {"終了強度"_sjis, 1, 4, 4},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
}};
// clang-format off
const std::array<std::string, 17> CharaEffectNames = {
    "破裂"_sjis,
    "分割（横）"_sjis,
    "分割（縦）"_sjis,
    "波（横）"_sjis,
    "波（縦）"_sjis,
    "点滅"_sjis,
    "回転A"_sjis,
    "回転B"_sjis,
    "回転（奥）"_sjis,
    "円"_sjis,
    "拡大"_sjis,
    "レンズ"_sjis,
    "色変化"_sjis,
    "半透明"_sjis,
    "モザイク"_sjis,
    "ぼかし"_sjis,
    ""};
// clang-format on
const std::array<OPTPARAM, 70> ScrEffectParams = {{
    // 0 none
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 1 移動
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始座標X(dot)"_sjis, -640, 640, 0},
    {"開始座標Y(dot)"_sjis, -480, 480, 0},
    {"終了座標X(dot)"_sjis, -640, 640, 640},
    {"終了座標Y(dot)"_sjis, -480, 480, 0},
    // 2 振動（横）
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"振動幅(dot)"_sjis, 1, 640, 4},
    {"振動回数"_sjis, 1, 9999, 4},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 3 振動（縦）
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"振動幅(dot)"_sjis, 1, 480, 4},
    {"振動回数"_sjis, 1, 9999, 4},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 4 分割（横）
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始位置(dot)"_sjis, 0, 640, 0},
    {"終了位置(dot)"_sjis, 0, 640, 640},
    {"分割数"_sjis, 2, 240, 15},
    {"", 0, 0, 0},
    // 5 分割（縦）
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始位置(dot)"_sjis, 0, 480, 0},
    {"終了位置(dot)"_sjis, 0, 480, 480},
    {"分割数"_sjis, 2, 320, 20},
    {"", 0, 0, 0},
    // 6 波（横）
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始幅(dot)"_sjis, 0, 640, 0},
    {"終了幅(dot)"_sjis, 0, 640, 640},
    {"波の数"_sjis, 2, 240, 4},
    {"波の粗さ(dot)"_sjis, 1, 48, 8},
    // 7 波（縦）
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始幅(dot)"_sjis, 0, 480, 0},
    {"終了幅(dot)"_sjis, 0, 480, 480},
    {"波の数"_sjis, 2, 320, 4},
    {"波の粗さ(dot)"_sjis, 1, 64, 10},
    // 8 点滅
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"点滅間隔(1/60s)"_sjis, 1, 9999, 10},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 9 回転
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始角度"_sjis, 0, 9999, 0},
    {"終了角度"_sjis, 0, 9999, 1440},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 10 円
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始半径(dot)"_sjis, 0, 640, 640},
    {"終了半径(dot)"_sjis, 0, 640, 0},
    {"円の粗さ(dot)"_sjis, 1, 48, 8},
    {"", 0, 0, 0},
    // 11 拡大
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始幅(dot)"_sjis, 0, 6400, 640},
    {"終了幅(dot)"_sjis, 0, 6400, 1280},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 12 レンズ
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始距離"_sjis, 0, 1500, 1500},
    {"終了距離"_sjis, 0, 1500, 5},
    {"ズレX(dot)"_sjis, -320, 320, 0},
    {"ズレY(dot)"_sjis, -240, 240, 0},
    // 13 モザイク
    {"実行時間(1/10s)"_sjis, 1, 9999, 10},
    {"開始強度"_sjis, 1, 240, 1},
    {"終了強度"_sjis, 1, 240, 60},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
}};
// clang-format off
const std::array<std::string, 14> ScrEffectNames = {
    "移動"_sjis,
    "振動（横）"_sjis,
    "振動（縦）"_sjis,
    "分割（横）"_sjis,
    "分割（縦）"_sjis,
    "波（横）"_sjis,
    "波（縦）"_sjis,
    "点滅"_sjis,
    "回転"_sjis,
    "円"_sjis,
    "拡大"_sjis,
    "レンズ"_sjis,
    "モザイク"_sjis,
    ""};
// clang-format on
