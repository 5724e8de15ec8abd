// Flows (cFlow): a trigger, start conditions, a key-input sequence and a list of commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/cond.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/key_cond.h"
#include "records/record.h"

// Values of cFlow::m_cTrigger.
enum FLOWTRIGGER : std::int8_t {
  TRIGGER_ALWAYS = 0,
  TRIGGER_DEATH = 5,
  TRIGGER_HIT_BY_SHOT = 9,
  TRIGGER_ATTACK_HIT = 24,
  TRIGGER_BEFORE_START = 25,
  TRIGGER_NONE = 26,  // started only by the flow-operation command
};
inline constexpr int kFlowTriggerCount = 27;

class cFlow : public cRecord {
 public:
  cFlow() { Init(); }
  // All members 0, lists empty, key window 3.
  void Init();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  void Validate();
  void ValidatePaletteRefs();
  void Assign(const cFlow& source) { *this = source; }

  std::string m_strMemo;       // the editor's memo; never kept by the player
  std::int8_t m_cFlowNum = 0;  // 0 none, 1..26
  std::int8_t m_cFlowID = 0;   // 0 none, 1..26
  std::int8_t m_bTestPlayOnly = 0;
  std::vector<cCond> m_vCond;
  std::int8_t m_cCondMode = 0;  // 0 all, 1 at least one
  std::int8_t m_bCondOnce = 0;
  std::int8_t m_cTrigger = 0;  // FLOWTRIGGER
  std::int8_t m_bPartnerToTarget = 0;
  std::int8_t m_cPartnerSlot = 0;
  std::int8_t m_cKeyFrames = 3;
  std::int8_t m_bKeyHold = 0;
  std::vector<cKeyCond> m_vKeyCond;
  std::vector<cFlowCmd> m_vCmd;
};

// Drops every flow marked for test play only.
void RemoveTestPlayFlows(std::vector<cFlow>& list);
inline void AssignFlowVector(std::vector<cFlow>& target, const std::vector<cFlow>& source) { target = source; }

// Flows inside commands inside flows: deeper than this, a file is taken as damaged.
inline constexpr int kMaxFlowNesting = 16;
