// Conditions (cCond), condition lists (cCondList, the condition part of the flow-operation
// command) and their file forms. Evaluating them belongs to the flow interpreter and the stage.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

// Values of cCond::m_cKind.
enum CONDKIND : std::int8_t {
  COND_NONE = 0,  // never holds
  COND_COMMONVAR = 1,
  COND_STAGEVAR = 2,
  COND_CHARAVAR = 3,
  COND_STATUS = 4,
  COND_STATUS2 = 5,
  COND_STATUS3 = 6,
  COND_DISTANCE = 7,
};
inline constexpr int kCondKindCount = 8;

class cCond : public cRecord {
 public:
  cCond() { Clear(); }
  void RegisterMembers(unsigned version) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  // A kind outside CONDKIND becomes COND_NONE, so evaluators can switch on it safely.
  void Validate();
  void Assign(const cCond& source) { *this = source; }

  std::int8_t m_cKind = 0;
  std::int8_t m_cLeftType = 0;     // status condition: 0 status, 1 variable, 2 flow variable
  std::int8_t m_cLeftVarKind = 0;  // 0 common, 1 stage
  std::int8_t m_cLeftObject = 0;   // 0 self, 1..4 target 1..4, 5 system
  std::int8_t m_cLeftStatus = 0;
  std::int16_t m_nVarIndex = 0;
  std::int8_t m_cLeftFlowVar = 0;  // 1 fA, 2 fB
  std::int8_t m_cRightType = 0;    // 0 constant, 1 random, 2 status, 3 variable, 4 flow variable
  std::int32_t m_nValue = 0;
  std::int32_t m_nRandMin = 0;
  std::int32_t m_nRandMax = 0;
  std::int8_t m_cRightObject = 0;
  std::int8_t m_cRightStatus = 0;
  std::int8_t m_cRightVarKind = 0;
  std::int16_t m_nRightVarIndex = 0;
  std::int8_t m_cRightFlowVar = 0;
  std::int8_t m_cCompare = 0;   // 0 =, 1 ≠, 2 ≥, 3 ≤, 4 >, 5 <, 6 divisible, 7 not divisible
  std::int8_t m_cCalcMode = 0;  // 0 plain, 1 percent of maximum, 2 percent of current
  std::int8_t m_cLeftCoordMode = 0;
  std::int8_t m_cRightCoordMode = 0;
  std::int8_t m_cLeftYAnchor = 0;
  std::int8_t m_cRightYAnchor = 0;
  std::int8_t m_cDistMode = 0;
};

class cCondList : public cRecord {
 public:
  cCondList() { Clear(); }
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  void Validate();

  std::int8_t m_bUse = 0;   // 0: the list counts as holding
  std::int8_t m_cMode = 0;  // 0 all must hold, 1 at least one
  std::vector<cCond> m_vCond;
};

inline void AssignCondVector(std::vector<cCond>& target, const std::vector<cCond>& source) { target = source; }
