#include "gamedata/effect_rec.h"

#include "gamedata/data_refs.h"
#include "records/record_blocks.h"

cEffectFrame::cEffectFrame() {
  Clear();
  m_nTime = 1;
}

void cEffectFrame::RegisterMembers(unsigned version) {
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nPicture)
    REC_MEMBER(m_nTime);
}

cEffect::cEffect() { Init(); }

void cEffect::Init() {
  Clear();
  m_nCellW = 32;
  m_nCellH = 32;
  m_bScaleWithGiant = 0;
  m_vFrame.assign(1, cEffectFrame());
}

void cEffect::RegisterMembers(unsigned version) {
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nExtra, 151)
    REC_STRING(m_strFile)
    REC_MEMBER(m_nCellW)
    REC_MEMBER(m_nCellH)
    REC_MEMBER(m_bScaleWithGiant);
}

void cEffect::Blocks(cBlockVisitor& v) {
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vFrame);
}

int cEffect::Load(cRecordReader& file) {
  int ok = cRecord::Load(file);
  if (file.Version() < 153) m_nExtra = 0;
  return ok;
}

cScrEffect::cScrEffect() {
  Clear();
  m_nKind = 1;
}

void cScrEffect::RegisterMembers(unsigned version) {
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nKind)
    REC_MEMBER(m_nParam);
}

namespace {
// The parameter's default in a kind table; kinds outside the table have none.
template <std::size_t N>
bool TableDefault(const std::array<OPTPARAM, N>& table, int kind, int param, std::int32_t& value) {
  if (kind < 0 || static_cast<std::size_t>(kind) * 5 + 5 > N) return false;
  value = table[static_cast<std::size_t>(kind) * 5 + static_cast<std::size_t>(param)].m_sDefault;
  return true;
}
}  // namespace

int cScrEffect::Load(cRecordReader& file) {
  int ok = cRecord::Load(file);
  // The wave and circle coarseness arrived after version 510.
  if (file.Version() < 511) UpgradeParams();
  // The drawing handlers are tables by kind: a kind they do not have plays as no effect.
  if (ok && (m_nKind < 0 || m_nKind >= KindCount())) {
    ReportDataRepair("effect kind %d is unknown; the effect does nothing", m_nKind);
    m_nKind = 0;
  }
  return ok;
}

int cScrEffect::KindCount() const { return kScrEffectKinds; }
int cCharaEffect::KindCount() const { return kCharaEffectKinds; }

void cScrEffect::UpgradeParams() {
  if (m_nKind == 6 || m_nKind == 7) TableDefault(ScrEffectParams, m_nKind, 4, m_nParam[4]);
  else if (m_nKind == 10) TableDefault(ScrEffectParams, m_nKind, 3, m_nParam[3]);
}

void cCharaEffect::UpgradeParams() {
  if (m_nKind == 4 || m_nKind == 5) TableDefault(CharaEffectParams, m_nKind, 4, m_nParam[4]);
  else if (m_nKind == 10) TableDefault(CharaEffectParams, m_nKind, 3, m_nParam[3]);
}

const std::array<OPTPARAM, 85> CharaEffectParams = {{
    // 0 none
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 1 破裂
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 5},
    {"\x8AJ\x8En\x88\xCA\x92u(dot)", 0, 999, 0},
    {"\x8FI\x97\xB9\x88\xCA\x92u(dot)", 0, 999, 32},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 2 分割（横）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 5},
    {"\x8AJ\x8En\x88\xCA\x92u(dot)", 0, 999, 0},
    {"\x8FI\x97\xB9\x88\xCA\x92u(dot)", 0, 999, 32},
    {"\x95\xAA\x8A\x84\x90\x94", 2, 16, 4},
    {"", 0, 0, 0},
    // 3 分割（縦）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 5},
    {"\x8AJ\x8En\x88\xCA\x92u(dot)", 0, 999, 0},
    {"\x8FI\x97\xB9\x88\xCA\x92u(dot)", 0, 999, 32},
    {"\x95\xAA\x8A\x84\x90\x94", 2, 16, 4},
    {"", 0, 0, 0},
    // 4 波（横）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 5},
    {"\x8AJ\x8En\x95\x9D(dot)", 0, 999, 0},
    {"\x8FI\x97\xB9\x95\x9D(dot)", 0, 999, 32},
    {"\x94g\x82\xCC\x90\x94", 2, 16, 2},
    {"\x94g\x82\xCC\x91" "e\x82\xB3(dot)", 1, 4, 2},
    // 5 波（縦）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 5},
    {"\x8AJ\x8En\x95\x9D(dot)", 0, 999, 0},
    {"\x8FI\x97\xB9\x95\x9D(dot)", 0, 999, 32},
    {"\x94g\x82\xCC\x90\x94", 2, 16, 2},
    {"\x94g\x82\xCC\x91" "e\x82\xB3(dot)", 1, 4, 2},
    // 6 点滅
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x93_\x96\xC5\x8A\xD4\x8Au(1/60s)", 1, 9999, 2},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 7 回転A
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8Ap\x93x", 0, 9999, 0},
    {"\x8FI\x97\xB9\x8Ap\x93x", 0, 9999, 1440},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 8 回転B
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8Ap\x93x", 0, 9999, 0},
    {"\x8FI\x97\xB9\x8Ap\x93x", 0, 9999, 1440},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 9 回転（奥）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x88\xCA\x92u(dot)", 0, 9999, 0},
    {"\x8FI\x97\xB9\x88\xCA\x92u(dot)", 0, 9999, 256},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 10 円
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 5},
    {"\x8AJ\x8En\x94\xBC\x8C" "a(dot)", 0, 32, 32},
    {"\x8FI\x97\xB9\x94\xBC\x8C" "a(dot)", 0, 32, 0},
    {"\x89~\x82\xCC\x91" "e\x82\xB3(dot)", 1, 4, 2},
    {"", 0, 0, 0},
    // 11 拡大
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x95\x9D(dot)", 0, 320, 32},
    {"\x8FI\x97\xB9\x95\x9D(dot)", 0, 320, 64},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 12 レンズ
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8B\x97\x97\xA3", 0, 100, 100},
    {"\x8FI\x97\xB9\x8B\x97\x97\xA3", 0, 100, 5},
    {"\x83Y\x83\x8CX(dot)", -16, 16, 0},
    {"\x83Y\x83\x8CY(dot)", -16, 16, 0},
    // 13 色変化
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8D\x87\x90\xAC\x93x", 1, 4, 1},
    {"\x8FI\x97\xB9\x8D\x87\x90\xAC\x93x", 1, 4, 1},
    {"\x90" "F", 16, 207, 16},
    {"", 0, 0, 0},
    // 14 半透明
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x93_\x96\xC5\x8A\xD4\x8Au(1/60s)", 1, 9999, 9999},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 15 モザイク
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8B\xAD\x93x", 1, 16, 1},
    {"\x8FI\x97\xB9\x8B\xAD\x93x", 1, 16, 8},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 16 ぼかし
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8B\xAD\x93x", 1, 4, 1},
    {"\x8FI\x97\xB9\x8B\xAD\x93x", 1, 4, 4},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
}};
const std::array<std::string, 17> CharaEffectNames = {
    "\x94j\x97\xF4",  // 破裂
    "\x95\xAA\x8A\x84\x81i\x89\xA1\x81j",  // 分割（横）
    "\x95\xAA\x8A\x84\x81i\x8F" "c\x81j",  // 分割（縦）
    "\x94g\x81i\x89\xA1\x81j",  // 波（横）
    "\x94g\x81i\x8F" "c\x81j",  // 波（縦）
    "\x93_\x96\xC5",  // 点滅
    "\x89\xF1\x93]A",  // 回転A
    "\x89\xF1\x93]B",  // 回転B
    "\x89\xF1\x93]\x81i\x89\x9C\x81j",  // 回転（奥）
    "\x89~",  // 円
    "\x8Ag\x91\xE5",  // 拡大
    "\x83\x8C\x83\x93\x83Y",  // レンズ
    "\x90" "F\x95\xCF\x89\xBB",  // 色変化
    "\x94\xBC\x93\xA7\x96\xBE",  // 半透明
    "\x83\x82\x83U\x83" "C\x83N",  // モザイク
    "\x82\xDA\x82\xA9\x82\xB5",  // ぼかし
    ""};
const std::array<OPTPARAM, 70> ScrEffectParams = {{
    // 0 none
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 1 移動
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8D\xC0\x95WX(dot)", -640, 640, 0},
    {"\x8AJ\x8En\x8D\xC0\x95WY(dot)", -480, 480, 0},
    {"\x8FI\x97\xB9\x8D\xC0\x95WX(dot)", -640, 640, 640},
    {"\x8FI\x97\xB9\x8D\xC0\x95WY(dot)", -480, 480, 0},
    // 2 振動（横）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x90U\x93\xAE\x95\x9D(dot)", 1, 640, 4},
    {"\x90U\x93\xAE\x89\xF1\x90\x94", 1, 9999, 4},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 3 振動（縦）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x90U\x93\xAE\x95\x9D(dot)", 1, 480, 4},
    {"\x90U\x93\xAE\x89\xF1\x90\x94", 1, 9999, 4},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 4 分割（横）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x88\xCA\x92u(dot)", 0, 640, 0},
    {"\x8FI\x97\xB9\x88\xCA\x92u(dot)", 0, 640, 640},
    {"\x95\xAA\x8A\x84\x90\x94", 2, 240, 15},
    {"", 0, 0, 0},
    // 5 分割（縦）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x88\xCA\x92u(dot)", 0, 480, 0},
    {"\x8FI\x97\xB9\x88\xCA\x92u(dot)", 0, 480, 480},
    {"\x95\xAA\x8A\x84\x90\x94", 2, 320, 20},
    {"", 0, 0, 0},
    // 6 波（横）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x95\x9D(dot)", 0, 640, 0},
    {"\x8FI\x97\xB9\x95\x9D(dot)", 0, 640, 640},
    {"\x94g\x82\xCC\x90\x94", 2, 240, 4},
    {"\x94g\x82\xCC\x91" "e\x82\xB3(dot)", 1, 48, 8},
    // 7 波（縦）
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x95\x9D(dot)", 0, 480, 0},
    {"\x8FI\x97\xB9\x95\x9D(dot)", 0, 480, 480},
    {"\x94g\x82\xCC\x90\x94", 2, 320, 4},
    {"\x94g\x82\xCC\x91" "e\x82\xB3(dot)", 1, 64, 10},
    // 8 点滅
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x93_\x96\xC5\x8A\xD4\x8Au(1/60s)", 1, 9999, 10},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 9 回転
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8Ap\x93x", 0, 9999, 0},
    {"\x8FI\x97\xB9\x8Ap\x93x", 0, 9999, 1440},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 10 円
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x94\xBC\x8C" "a(dot)", 0, 640, 640},
    {"\x8FI\x97\xB9\x94\xBC\x8C" "a(dot)", 0, 640, 0},
    {"\x89~\x82\xCC\x91" "e\x82\xB3(dot)", 1, 48, 8},
    {"", 0, 0, 0},
    // 11 拡大
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x95\x9D(dot)", 0, 6400, 640},
    {"\x8FI\x97\xB9\x95\x9D(dot)", 0, 6400, 1280},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    // 12 レンズ
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8B\x97\x97\xA3", 0, 1500, 1500},
    {"\x8FI\x97\xB9\x8B\x97\x97\xA3", 0, 1500, 5},
    {"\x83Y\x83\x8CX(dot)", -320, 320, 0},
    {"\x83Y\x83\x8CY(dot)", -240, 240, 0},
    // 13 モザイク
    {"\x8E\xC0\x8Ds\x8E\x9E\x8A\xD4(1/10s)", 1, 9999, 10},
    {"\x8AJ\x8En\x8B\xAD\x93x", 1, 240, 1},
    {"\x8FI\x97\xB9\x8B\xAD\x93x", 1, 240, 60},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
}};
const std::array<std::string, 14> ScrEffectNames = {
    "\x88\xDA\x93\xAE",  // 移動
    "\x90U\x93\xAE\x81i\x89\xA1\x81j",  // 振動（横）
    "\x90U\x93\xAE\x81i\x8F" "c\x81j",  // 振動（縦）
    "\x95\xAA\x8A\x84\x81i\x89\xA1\x81j",  // 分割（横）
    "\x95\xAA\x8A\x84\x81i\x8F" "c\x81j",  // 分割（縦）
    "\x94g\x81i\x89\xA1\x81j",  // 波（横）
    "\x94g\x81i\x8F" "c\x81j",  // 波（縦）
    "\x93_\x96\xC5",  // 点滅
    "\x89\xF1\x93]",  // 回転
    "\x89~",  // 円
    "\x8Ag\x91\xE5",  // 拡大
    "\x83\x8C\x83\x93\x83Y",  // レンズ
    "\x83\x82\x83U\x83" "C\x83N",  // モザイク
    ""};
