// Effect records of the database: animated pictures (Effect.dat), character effects
// (CharaEffect.dat) and screen effects (ScrEffect.dat), with the kind and parameter tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/record.h"

class cEffectFrame : public cRecord {
 public:
  cEffectFrame();
  void RegisterMembers(unsigned version) override;

  std::int32_t m_nPicture = 0;  // cell in the effect's bitmap
  std::int32_t m_nTime = 0;     // 1/10 s
};

class cEffect : public cRecord {
 public:
  cEffect();
  void Init();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;

  std::string m_strName;
  std::int32_t m_nExtra = 0;  // the editor's; kept and written back
  std::string m_strFile;
  std::int32_t m_nCellW = 0;
  std::int32_t m_nCellH = 0;
  std::int32_t m_bScaleWithGiant = 0;  // hit effects of a giant character are drawn at its scale
  std::vector<cEffectFrame> m_vFrame;
};

// A character or screen effect: a kind and its five parameters. Both lists store the same record.
class cScrEffect : public cRecord {
 public:
  cScrEffect();
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;

  std::string m_strName;
  std::int32_t m_nKind = 0;  // 0 none
  std::array<std::int32_t, 5> m_nParam{};

 protected:
  // The kind's parameter defaults that files of version 510 and older lacked.
  virtual void UpgradeParams();
  virtual int KindCount() const;
};

class cCharaEffect : public cScrEffect {
 protected:
  void UpgradeParams() override;
  int KindCount() const override;
};

// One row of a parameter table: what the editor shows and allows; the player reads the default.
struct OPTPARAM {
  OPTPARAM(const char* label, std::int16_t min, std::int16_t max, std::int16_t def)
      : m_strLabel(label ? label : ""), m_sMin(min), m_sMax(max), m_sDefault(def) {}
  std::string m_strLabel;
  std::int16_t m_sMin = 0;
  std::int16_t m_sMax = 0;
  std::int16_t m_sDefault = 0;
};

inline constexpr int kCharaEffectKinds = 17;  // 0 none, 1..16
inline constexpr int kScrEffectKinds = 14;    // 0 none, 1..13

// Row kind * 5 + parameter.
extern const std::array<OPTPARAM, kCharaEffectKinds * 5> CharaEffectParams;
extern const std::array<OPTPARAM, kScrEffectKinds * 5> ScrEffectParams;
// The editor's kind names, kinds 1.. in order, then "".
extern const std::array<std::string, kCharaEffectKinds> CharaEffectNames;
extern const std::array<std::string, kScrEffectKinds> ScrEffectNames;
