/*
 * Registers the stored members of the database records that name files, and sets their defaults.
 * The second argument of a member entry ties it to a file version. Records with m_nExtra load
 * through the common record code and then drop its value if the file is older than
 * kExtraValidFrom; sword types also carry their frames as a block.
 */
#include "gamedata/picture_rec.h"

#include "app/sjis_literal.h"
#include "records/record_blocks.h"

// Indexed by cSwordFrame::m_nPlace, so the order must match the range 0 to 3 registered for it.
const std::array<std::string, 5> SwordPlaceNames = {"前"_sjis, "後"_sjis, "上"_sjis, "下"_sjis, ""};

namespace {
int LoadClearingExtra(cRecord& record, cRecordReader& file, std::int32_t& extra) {
  // The qualified call skips the virtual Load; a plain record.Load would come straight back here
  // and recurse without end.
  int ok = record.cRecord::Load(file);
  // A version 152 file loses the value and a version 153 file keeps it. This runs even when the
  // load failed.
  if (file.Version() < kExtraValidFrom) extra = 0;
  return ok;
}
}  // namespace

void cPicture::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nExtra, 151)
    REC_STRING(m_strFile);
  // clang-format on
}

int cPicture::Load(cRecordReader& file) { return LoadClearingExtra(*this, file, m_nExtra); }

void cSound::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nExtra, 151)
    REC_STRING(m_strFile);
  // clang-format on
}

int cSound::Load(cRecordReader& file) { return LoadClearingExtra(*this, file, m_nExtra); }

// The volume is set after Clear so that the default of 100 percent stands.
cBgmEntry::cBgmEntry() {
  Clear();
  m_nVolume = 100;
}

void cBgmEntry::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nExtra, 151)
    REC_STRING(m_strFile)
    REC_MEMBER(m_nVolume, 814);
  // clang-format on
}

int cBgmEntry::Load(cRecordReader& file) { return LoadClearingExtra(*this, file, m_nExtra); }

// The scale of 2 means cells of 2 × 32 = 64 pixels, but counts only once m_bOwnCellSize is on;
// until then cells are 32.
cBmpCharaExc::cBmpCharaExc() {
  Clear();
  m_nCellScale = 2;
}

void cBmpCharaExc::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nExtra, 152)
    REC_STRING(m_strFile)
    REC_MEMBER(m_bOwnCellSize, 172)
    REC_MEMBER(m_nCellScale, 172);
  // clang-format on
}

int cBmpCharaExc::Load(cRecordReader& file) { return LoadClearingExtra(*this, file, m_nExtra); }

cSwordFrame::cSwordFrame() {
  Clear();
  m_bFlipOffsetX = 1;
}

void cSwordFrame::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nOffsetX)
    REC_MEMBER(m_nOffsetY)
    REC_MEMBER(m_bFlipOffsetX, 138)
    REC_MEMBER(m_bFlipOffsetY, 138)
    REC_MEMBER_IN(m_nPlace, 0, 3)  // in front, behind, above, below
    REC_MEMBER(m_nSrcX)
    REC_MEMBER(m_nSrcY)
    REC_MEMBER(m_nWidth)
    REC_MEMBER(m_nHeight)
    REC_MEMBER(m_nTime);
  // clang-format on
}

cSwordType::cSwordType() { Init(); }

// A fresh sword type has one frame, shown for 1/10 s, rather than an empty frame list.
void cSwordType::Init() {
  Clear();
  m_vFrame.assign(1, cSwordFrame());
  m_vFrame[0].m_nTime = 1;
}

void cSwordType::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nExtra, 151)
    REC_STRING(m_strFileRight)
    REC_STRING(m_strFileLeft);
  // clang-format on
}

void cSwordType::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vFrame);
  // clang-format on
}

// Follows the same version rule as LoadClearingExtra, written out here.
int cSwordType::Load(cRecordReader& file) {
  int ok = cRecord::Load(file);
  if (file.Version() < kExtraValidFrom) m_nExtra = 0;
  return ok;
}
