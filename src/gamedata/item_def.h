// Item definitions (cItemDef): what the player character picks up, with its picture, conditions,
// pick-up rule and the item commands run on pick-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/cond.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/palette_def.h"
#include "records/record.h"

inline constexpr int kItemInheritGroups = 13;

// Values of m_cPickUpRule.
enum PICKUPRULE : std::uint8_t { PICKUP_ONCE = 0, PICKUP_EVERY_CONTACT = 1, PICKUP_NEVER = 2 };

class cItemDef : public cPaletteDef<cItemDef> {
 public:
  static constexpr int kInheritGroups = kItemInheritGroups;

  cItemDef() { Init(); }
  // The blank definition: everything 0, picture kind 2, message on, scale 1, thirteen switches off.
  void Init();
  void RegisterMembers(unsigned version) override;
  // After the record block: the position in blocks, the inheritance switches (a count of 0 keeps
  // the switches it had), the conditions, the item commands.
  void Blocks(cBlockVisitor& v) override;
  // Older shot cells move up by one (true: nothing it changes is ranged).
  bool UpgradeLoaded(cRecordReader& file);
  void InheritGroup(std::size_t group, const cItemDef& src);
  void Validate();
  void ValidatePaletteRefs();

  std::int16_t m_nX = 0;
  std::int16_t m_nY = 0;
  std::uint8_t m_cInheritSrc = 0;
  std::int16_t m_nInheritIdx = 0;
  std::vector<std::int8_t> m_vInherit;
  std::string m_strName;
  std::vector<cCond> m_vCond;
  std::uint8_t m_cCondMode = 0;
  std::uint8_t m_bCondOnce = 0;
  std::int16_t m_nItemOpt1 = 0;
  std::int16_t m_nItemOpt2 = 0;
  std::int16_t m_nGraphic = 0;
  std::uint8_t m_cGraphicKind = 2;
  std::int16_t m_nGraphicSub = 0;
  std::uint8_t m_cZ = 6;  // drawing layer 0..7 of the item when the stage draws by layers
  std::uint8_t m_bHidden = 0;
  std::uint8_t m_cOverlay = 0;
  std::int16_t m_nOverlayCell = 0;
  std::uint8_t m_cPickUpRule = PICKUP_ONCE;
  std::uint8_t m_bPickUpMessage = 1;
  std::int8_t m_nScale = 1;  // giant factor 1..10
  std::int16_t m_nSound = 0;
  std::vector<cFlowCmd> m_vCmd;  // item command set
};
extern template class cPaletteDef<cItemDef>;
