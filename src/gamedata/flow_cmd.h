// Flow commands (cFlowCmd): one step of a flow or of an item's command list, with its optional
// move, shot and condition-list parts and, for the item set's flow change, nested flows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/cond.h"
#include "gamedata/ed_move.h"
#include "gamedata/ed_shot.h"
#include "records/record.h"

class cFlow;

class cFlowCmd : public cRecord {
 public:
  // Defined where cFlow is complete: a command holds flows, and flows hold commands.
  cFlowCmd();
  cFlowCmd(const cFlowCmd& source);
  cFlowCmd& operator=(const cFlowCmd& source);
  ~cFlowCmd() override;
  // The default command: everything 0 and empty, no parts, m_bSoundWhenActive 1.
  void Init();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;
  void Save(cRecordWriter& file) override;
  // Repairs references into the database and the kind tables; recurses into nested flows.
  void ValidateRefs();
  // Repairs references into the palettes; recurses into nested flows.
  void ValidatePaletteRefs();
  // Copies are deep: a copy owns parts of its own with the source's contents.
  void Assign(const cFlowCmd& source) { *this = source; }

  bool IsItemSet() const { return m_cCmdSet != 0; }
  // The character kind this command runs as (item kinds from 2 on are character kinds + 15);
  // -1 for the item set's own kinds.
  int CharaKind() const;
  // The item kind this command runs as in an item's list (character kinds from 17 on are item kinds
  // + 15); -1 for the character kinds the item set does not have.
  int ItemKind() const;

  std::int8_t m_cCmdSet = 0;  // 0 CMD, anything else ITEMCMD
  std::int8_t m_cKind = 0;
  std::vector<std::int32_t> m_vParam;
  std::string m_strCode;
  // The parts are held by value (absent when empty): every copy owns parts of its own.
  std::optional<cEdMove> m_spMove;
  std::optional<cEdShot> m_spShot;
  std::int16_t m_nTime = 0;      // tenths of a second
  std::int16_t m_nTimeStep = 0;  // per unit of the object's multiplier
  std::int8_t m_bNoHold = 0;
  std::int16_t m_nSound = 0;
  std::int8_t m_bSoundWhenActive = 1;
  std::int16_t m_nAnime = 0;
  std::optional<cCondList> m_spCondList;
  std::vector<cFlow> m_vFlow;
};

inline void NewCondListPart(std::optional<cCondList>& part) { part.emplace(); }

inline void AssignFlowCmdVector(std::vector<cFlowCmd>& target, const std::vector<cFlowCmd>& source) { target = source; }

// Brings a command read from a file of an older data version up to the current layout.
void MigrateFlowCmd(cFlowCmd& cmd, std::int32_t fileVersion);

#include "gamedata/flow.h"
