// The database lists that name files: pictures, sounds, music tracks, sword types with their
// frames, and character-specific bitmaps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/record.h"

// m_nExtra of these classes is the editor's own; the player keeps it and writes it back. Files
// before version 153 held something else there, so it is cleared after loading one.
inline constexpr std::int32_t kExtraValidFrom = 153;

class cPicture : public cRecord {
 public:
  cPicture() { Clear(); }
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;

  std::string m_strName;
  std::int32_t m_nExtra = 0;
  std::string m_strFile;
};

class cSound : public cRecord {
 public:
  cSound() { Clear(); }
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;

  std::string m_strName;
  std::string m_strFile;  // WAV file
  std::int32_t m_nExtra = 0;
};

class cBgmEntry : public cRecord {
 public:
  cBgmEntry();
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;

  std::string m_strName;
  std::int32_t m_nExtra = 0;
  std::string m_strFile;       // OGG or MIDI, by its extension
  std::int32_t m_nVolume = 0;  // percent
};

class cBmpCharaExc : public cRecord {
 public:
  cBmpCharaExc();
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;

  std::string m_strName;
  std::int32_t m_nExtra = 0;
  std::string m_strFile;
  std::int32_t m_bOwnCellSize = 0;  // cells of m_nCellScale x 32 pixels instead of 32
  std::int32_t m_nCellScale = 0;
};

class cSwordFrame : public cRecord {
 public:
  cSwordFrame();
  void RegisterMembers(unsigned version) override;

  std::int32_t m_nOffsetX = 0;
  std::int32_t m_nOffsetY = 0;
  std::int32_t m_bFlipOffsetX = 0;  // facing right subtracts the offset
  std::int32_t m_bFlipOffsetY = 0;
  std::int32_t m_nPlace = 0;  // 0 in front, 1 behind, 2 above, 3 below
  std::int32_t m_nSrcX = 0;
  std::int32_t m_nSrcY = 0;
  std::int32_t m_nWidth = 0;
  std::int32_t m_nHeight = 0;
  std::int32_t m_nTime = 0;  // 1/10 s
};

class cSwordType : public cRecord {
 public:
  cSwordType();
  void Init();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;

  std::string m_strName;
  std::int32_t m_nExtra = 0;
  std::string m_strFileRight;
  std::string m_strFileLeft;
  std::vector<cSwordFrame> m_vFrame;
};

// The editor's placement names for 0..3, then "".
extern const std::array<std::string, 5> SwordPlaceNames;
